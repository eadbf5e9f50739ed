/*
 * Answers the program's questions to the system through POSIX and Linux calls, falling back to '.'
 * for the decimal mark and to an empty folder when a lookup fails.
 */
#include "core/base/system.h"

#include <cstdlib>
#include <filesystem>
#include <langinfo.h>
#include <locale.h>
#include <system_error>
#include <unistd.h>

namespace prevod {

char UserDecimalMark()
{
    locale_t user = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
    if (user == locale_t(0))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    // A mark of more than one byte cannot be the single-character separator.
    const char mark = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    // The radix string can belong to the locale, so its byte is copied before this frees it.
    freelocale(user);
    return mark;
}

long double CLocaleTextToReal(const char* literal)
{
    // Made once, on the first call, and kept for all later ones.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtold_l(literal, nullptr, c_locale);
}

bool IsPathSeparator(char c)
{
    return c == '/';
}

std::tm LocalTime(std::time_t moment)
{
    std::tm local {};
    // Fills the caller's own struct, where localtime would share one buffer between threads.
    localtime_r(&moment, &local);
    return local;
}

bool IsTerminal(int descriptor)
{
    return ::isatty(descriptor) == 1;
}

std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return self.parent_path().string();
}

} // namespace prevod
