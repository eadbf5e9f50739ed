#include "support/test_system.h"

#include "core/base/file_io.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <process.h>
#include <stdexcept>
#include <string>

namespace prevod::testing {

std::filesystem::path MakeTempFolder()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path folder
            = base / ("prevod-" + std::to_string(::_getpid()) + "-" + std::to_string(++counter));
        if (std::filesystem::create_directory(folder))
            return folder;
    }
    throw std::runtime_error("no temporary folder could be made");
}

CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::_popen(command.c_str(), "rb");
    if (pipe == nullptr)
        return result;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        result.output.append(chunk, got);
    result.status = ::_pclose(pipe);
    result.ok = true;
    return result;
}

// The independent programs the results are checked against (cs2cs,
// ogr2ogr, GPSBabel) are those of the Linux machine that builds and runs
// the Windows tests: the checks that need them skip here and run in the
// Linux build.
bool HaveTool(const std::string&)
{
    return false;
}

int ThreadsOfThisProcess()
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD self = ::GetCurrentProcessId();
    int threads = 0;
    THREADENTRY32 entry {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == self)
            ++threads;
    }
    ::CloseHandle(snapshot);
    return threads;
}

bool ThreadCountIsOurs()
{
    return false;
}

std::shared_ptr<void> HoldOpenWithoutSharing(const std::string& path)
{
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
    const HANDLE handle = ::CreateFileW(
        wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::shared_ptr<void>(handle, [](void* h) { ::CloseHandle(h); });
}

// Windows sets no limit on a file's size: the file layer's fault hook makes
// the writes fail past the bytes given, counted over all files.
FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    FailWritesAfter(static_cast<std::int64_t>(bytes));
}

FileSizeLimit::~FileSizeLimit()
{
    FailWritesAfter(-1);
}

} // namespace prevod::testing
