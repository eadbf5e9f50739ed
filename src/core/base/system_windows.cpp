#include "core/base/system.h"

#include <windows.h>

#include <cstdlib>
#include <io.h>
#include <string>

namespace prevod {

char UserDecimalMark()
{
    wchar_t mark[8] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8);
    // A mark of more than one character, or not ASCII, cannot be the
    // single-byte separator.
    if (length != 2 || mark[0] == L'\0' || mark[0] > 0x7F)
        return '.';
    return static_cast<char>(mark[0]);
}

// mingw-w64's strtold is its own exact conversion (the same bits as
// glibc's); the program never sets a locale, so the mark is '.'.
long double CLocaleTextToReal(const char* literal)
{
    return std::strtold(literal, nullptr);
}

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\' || c == ':';
}

std::tm LocalTime(std::time_t moment)
{
    std::tm local {};
    ::localtime_s(&local, &moment);
    return local;
}

bool IsTerminal(int descriptor)
{
    return ::_isatty(descriptor) != 0;
}

std::string ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos)
        path.resize(separator);
    const int bytes = ::WideCharToMultiByte(
        CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0, nullptr, nullptr);
    std::string folder(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(
        CP_UTF8, 0, path.data(), static_cast<int>(path.size()), folder.data(), bytes, nullptr, nullptr);
    return folder;
}

} // namespace prevod
