#pragma once
// What the tests ask of the operating system: other programs run through the
// shell, and a limit on the size of files that makes a write fail as on a
// full disk. test_system_posix.cpp answers it; on Windows
// test_system_windows.cpp runs commands through cmd.exe, finds none of the
// Linux tools the checks against other programs need (those tests skip),
// and stands in the file layer's fault hook for a file size limit.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace prevod::testing {

// A new folder of its own under the system's temporary folder.
std::filesystem::path MakeTempFolder();

// What a shell command printed on its standard output, and its exit status.
struct CommandResult {
    bool ok = false;
    int status = -1;
    std::string output;
};
CommandResult RunCommand(const std::string& command);

// True when a program of that name is on the PATH.
bool HaveTool(const std::string& name);

// The threads this process holds, as the system counts them.
int ThreadsOfThisProcess();
// True where that count holds only the threads the program starts (Linux);
// Windows (wine above all) starts waiting threads of its own during a run.
bool ThreadCountIsOurs();

// Holds a file open as another program may, without sharing it (Windows:
// no other program may write, rename or delete it meanwhile); null where
// the system has no such hold (POSIX).
std::shared_ptr<void> HoldOpenWithoutSharing(const std::string& path);

// While it lives, a write that would make a file larger than `bytes` fails
// with EFBIG, which the program reports like a full disk (on Windows, which
// has no such limit, the file layer's fault hook fails the writes past
// `bytes` written in all, as ENOSPC).
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    std::uint64_t saved_ = 0;
    void (*previous_)(int) = nullptr;
};

} // namespace prevod::testing
