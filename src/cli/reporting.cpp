#include "cli/reporting.h"

#include <cstdio>
#include <string>

namespace prevod::cli {

void WriteStderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void WriteMessage(std::string_view message)
{
    // One write per message, so that messages of programs sharing the
    // standard error do not interleave within a line.
    WriteStderr("prevod-cli: " + std::string(message) + "\n");
}

} // namespace prevod::cli
