#pragma once
// What prevod-cli tells the user: messages on the standard error, each as
// "prevod-cli: <message>" on a line of its own, and the exit status.

#include <string_view>

namespace prevod::cli {

inline constexpr int kExitOk = 0; // every line converted, the conversion ran to its end
inline constexpr int kExitFailed = 1; // some line failed, the conversion was refused or ended early
inline constexpr int kExitUsage = 2; // a usage or file error: a file that refused the run, a missing grid

// Writes to the standard error as it stands, such as the progress line.
void WriteStderr(std::string_view text);

// One message to the user.
void WriteMessage(std::string_view message);

} // namespace prevod::cli
