#pragma once
// Which code page a waypoint file's names are in. GPS software of the region
// writes code page 1250, newer software UTF-8; GIS software needs to be told
// which one through a .cpg file beside the table.

#include <cstddef>
#include <string>
#include <string_view>

namespace prevod {

// True when the text is valid UTF-8 and holds at least one byte above 127.
bool IsUtf8WithNonAscii(std::string_view text);

// The UTF-8 byte-order mark, which some software writes at the start of a
// file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// True when a waypoint file's names are UTF-8, false when they are code page
// 1250: the file begins with a byte-order mark, or it is valid UTF-8 holding
// a character above U+007F, and every such character is one names of the
// region use: Latin (U+0080 to U+024F), the accents and punctuation of code
// page 1250. Code page 1250 bytes can form valid UTF-8 by chance ("Ú" and
// "Ž" make an Arabic letter), which the names never hold. Pure ASCII is left
// to the program's own code page.
bool LooksLikeUtf8Names(std::string_view text);
// The same for a whole file, read in pieces. Throws InOutError.
bool FileLooksLikeUtf8Names(const std::string& path);

// The longest prefix of at most maxBytes bytes that ends on a character
// boundary of UTF-8 text.
std::string Utf8Prefix(std::string_view text, std::size_t maxBytes);
// The first maxChars characters of UTF-8 text (a byte that begins no valid
// character counts as one).
std::string Utf8PrefixChars(std::string_view text, std::size_t maxChars);

// The Unicode code point of a code page 1250 byte. The five bytes the code
// page leaves unassigned (0x81, 0x83, 0x88, 0x90, 0x98) keep their value, as
// Windows maps them, so that no byte of a name is lost.
char32_t Cp1250CodePoint(unsigned char byte);
// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);
// The code point of the UTF-8 character at `at`, which moves past it. A byte
// that does not begin a valid character gives U+FFFD and moves one byte.
char32_t NextUtf8(std::string_view text, std::size_t& at);
// Code page 1250 text as UTF-8.
std::string Cp1250ToUtf8(std::string_view text);

// UTF-8 text with its capital letters of ASCII, Latin-1 and Latin
// Extended-A (every capital of Czech and Slovak: Č, Ř, Ž, Ů, Ľ, ...) made
// small; every other character as it stands.
std::string LowerLatinUtf8(std::string_view text);

// The code page a layer's .cpg file names, by the name iconv knows it by:
// "UTF-8", "CP1250", "ISO-8859-2", "CP852", ... GIS software writes a
// Windows or DOS code page number ("1250", "852"; "65001" is UTF-8), "ANSI
// 1250", "88592" for ISO 8859-2 (as ArcGIS and GDAL write it), "8859-2",
// "ISO-8859-2", "UTF-8", "Windows-1250", "CP1250", and "ANSI", "System" or
// "OEM" for the code page of the Windows they were made on, taken as the
// Czech and Slovak one (1250, 852 for OEM); any other name is given as it
// stands, in capitals. The text is trimmed; empty when it holds nothing.
std::string CodePageOfCpg(std::string_view cpg);

// True for the code page's name of code page 1250 (CodePageOfCpg's "CP1250").
bool IsCp1250Name(std::string_view iconvName);

// Converts texts from one code page to another through iconv, one text at a
// time (a converter is for one thread). A byte that does not decode becomes
// U+FFFD in UTF-8 and '?' in any other code page, as does a character the
// target code page has no place for; nothing else is lost.
class CodePageConverter {
public:
    // Throws std::invalid_argument when iconv knows either name not, or when
    // the code page is no superset of ASCII (a table's texts could not be in
    // it).
    CodePageConverter(const std::string& from, const std::string& to);
    ~CodePageConverter();
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    std::string Convert(std::string_view text);

private:
    void* descriptor_;
    bool fromUtf8_;
    bool toUtf8_;
};

// True when the texts are equal but for the case of the ASCII letters, as
// file suffixes and field names are compared.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace prevod
