#pragma once
// The program's paths are UTF-8 byte strings; std::filesystem's own narrow
// strings are the system's code page on Windows. These two go between them
// the same way everywhere.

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

} // namespace prevod
