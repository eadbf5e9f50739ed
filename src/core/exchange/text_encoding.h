#pragma once
// Which code page a waypoint file's names are in. GPS software of the region
// writes code page 1250, newer software UTF-8; GIS software needs to be told
// which one through a .cpg file beside the table.

#include <cstddef>
#include <string>
#include <string_view>

namespace prevod {

// True when the text is valid UTF-8 and holds at least one byte above 127.
// Pure ASCII is left to the program's own code page.
bool IsUtf8WithNonAscii(std::string_view text);
// The same for a whole file, read in pieces. Throws InOutError.
bool FileIsUtf8WithNonAscii(const std::string& path);

// The longest prefix of at most maxBytes bytes that ends on a character
// boundary of UTF-8 text.
std::string Utf8Prefix(std::string_view text, std::size_t maxBytes);

} // namespace prevod
