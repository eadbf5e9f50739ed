/*
 * Runs shell commands, reads the thread count from /proc and caps file sizes through setrlimit.
 * The cap and its signal setting belong to the whole process, so overlapping limits must end in
 * reverse order. A folder that can't be made throws; a pipe that can't be opened leaves ok false.
 */
#include "support/test_system.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>

namespace prevod::testing {

std::filesystem::path MakeTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "prevod-XXXXXX").string();
    // Overwrites the six X's in place, so pattern then holds the folder's name.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        result.output.append(chunk, got);
    // A wait status, not the bare exit code: exit 1 arrives as 256.
    result.status = ::pclose(pipe);
    result.ok = true;
    return result;
}

bool HaveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

int ThreadsOfThisProcess()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    }
    return 0;
}

bool ThreadCountIsOurs()
{
    return true;
}

std::shared_ptr<void> HoldOpenWithoutSharing(const std::string&)
{
    return nullptr;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    saved_ = limit.rlim_cur;
    // Unless ignored first, SIGXFSZ would kill the process instead of letting the write fail.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit stays, so the destructor may raise this one again.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = saved_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous_);
}

} // namespace prevod::testing
