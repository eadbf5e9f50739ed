#pragma once
// The program's paths are UTF-8 byte strings; std::filesystem's own narrow
// strings are the system's code page on Windows. These two go between them
// the same way everywhere.

#include "core/base/system.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace prevod {

inline std::filesystem::path PathOf(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string TextOf(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Where the file name of a path starts: after its last separator
// (IsPathSeparator), npos + 1 = 0 when it has none, so that
// path.substr(0, start) is its folder with the separator.
inline std::size_t LastSeparator(std::string_view path)
{
    const auto at = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
    return at == path.rend() ? std::string_view::npos : static_cast<std::size_t>(path.rend() - at) - 1;
}

} // namespace prevod
