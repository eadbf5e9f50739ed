#include "core/base/text_encoding.h"

#include "core/base/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace prevod {

namespace {

// The bytes of the UTF-8 character a lead byte begins, as NextUtf8 decodes
// it when the lead is valid. An invalid lead is refused by NextUtf8, which
// then moves a single byte.
std::size_t CharacterLength(char lead)
{
    const auto c = static_cast<unsigned char>(lead);
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
}

// Judges UTF-8 text read in pieces: a character cut by the end of a piece
// waits in `carry_` for the rest. The text passes while it is valid and
// `accepts` takes each of its characters above U+007F.
class Utf8Judge {
public:
    explicit Utf8Judge(bool (*accepts)(char32_t))
        : accepts_(accepts)
    {
    }

    void Feed(std::string_view piece)
    {
        if (!carry_.empty()) {
            const std::size_t length = CharacterLength(carry_[0]);
            const std::size_t take = std::min(piece.size(), length - carry_.size());
            carry_.append(piece.substr(0, take));
            piece.remove_prefix(take);
            if (carry_.size() < length)
                return;
            Judge(carry_, 0);
            carry_.clear();
        }
        std::size_t i = 0;
        while (i < piece.size() && passes_) {
            // Runs of ASCII go eight bytes at a time.
            while (i + 8 <= piece.size()) {
                std::uint64_t word;
                std::memcpy(&word, piece.data() + i, 8);
                if (word & 0x8080808080808080ULL)
                    break;
                i += 8;
            }
            if (i >= piece.size())
                break;
            if (static_cast<unsigned char>(piece[i]) < 0x80) {
                ++i;
                continue;
            }
            if (piece.size() - i < CharacterLength(piece[i])) {
                carry_.assign(piece.substr(i));
                break;
            }
            i = Judge(piece, i);
        }
    }

    bool Passes() const { return passes_ && carry_.empty() && sawNonAscii_; }

private:
    // The character at `at`, whose bytes are all in `text`; where it ends.
    std::size_t Judge(std::string_view text, std::size_t at)
    {
        const std::size_t start = at;
        const char32_t c = NextUtf8(text, at);
        sawNonAscii_ = true;
        // A refused sequence moves a single byte (its U+FFFD is no
        // character of the text).
        if (at - start != CharacterLength(text[start]) || !accepts_(c))
            passes_ = false;
        return at;
    }

    bool (*accepts_)(char32_t);
    std::string carry_;
    bool passes_ = true;
    bool sawNonAscii_ = false;
};

bool AnyCharacter(char32_t)
{
    return true;
}

// The characters of names of the region: every character of code page 1250
// and the rest of the Latin letters.
bool UsedInNames(char32_t c)
{
    return (c >= 0x80 && c <= 0x24F) // Latin-1 Supplement, Latin Extended-A and -B
        || (c >= 0x2C7 && c <= 0x2DD) // accents alone: caron, breve, dot above, ogonek, double acute
        || (c >= 0x2000 && c <= 0x206F) // dashes, quotation marks, ellipsis, bullet, per mille
        || c == 0x20AC // euro sign
        || c == 0x2122; // trade mark sign
}

// Code page 1250 from 0x80 on; below that it is ASCII.
// clang-format off
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// clang-format on

} // namespace

bool IsUtf8WithNonAscii(std::string_view text)
{
    Utf8Judge judge(AnyCharacter);
    judge.Feed(text);
    return judge.Passes();
}

bool LooksLikeUtf8Names(std::string_view text)
{
    if (text.starts_with(kUtf8ByteOrderMark))
        return true;
    Utf8Judge judge(UsedInNames);
    judge.Feed(text);
    return judge.Passes();
}

bool FileLooksLikeUtf8Names(const std::string& path)
{
    BinaryFile file(path, FileMode::Read);
    std::vector<char> buffer(1 << 20);
    Utf8Judge judge(UsedInNames);
    std::int64_t offset = 0;
    for (;;) {
        const std::size_t got = file.ReadSomeAt(offset, buffer.data(), buffer.size());
        if (got == 0)
            break;
        const std::string_view piece(buffer.data(), got);
        if (offset == 0 && piece.starts_with(kUtf8ByteOrderMark)) {
            file.Close();
            return true;
        }
        judge.Feed(piece);
        offset += static_cast<std::int64_t>(got);
    }
    file.Close();
    return judge.Passes();
}

std::string Utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut));
}

std::string Utf8PrefixChars(std::string_view text, std::size_t maxChars)
{
    std::size_t at = 0;
    for (std::size_t chars = 0; chars < maxChars && at < text.size(); ++chars)
        NextUtf8(text, at);
    return std::string(text.substr(0, at));
}

char32_t Cp1250CodePoint(unsigned char byte)
{
    return byte < 0x80 ? char32_t { byte } : char32_t { kCp1250High[byte - 0x80] };
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

char32_t NextUtf8(std::string_view text, std::size_t& at)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The same bounds as the validator: no overlong forms, no surrogates,
    // nothing above U+10FFFF.
    std::size_t count = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        value = lead & 0x0F;
        lower = lead == 0xE0 ? 0xA0 : 0x80;
        upper = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        value = lead & 0x07;
        lower = lead == 0xF0 ? 0x90 : 0x80;
        upper = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (count == 0 || text.size() - at <= count) {
        ++at;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k <= count; ++k) {
        const unsigned char c = byte(at + k);
        if (c < (k == 1 ? lower : 0x80) || c > (k == 1 ? upper : 0xBF)) {
            ++at;
            return 0xFFFD;
        }
        value = (value << 6) | (c & 0x3F);
    }
    at += count + 1;
    return value;
}

std::string Cp1250ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text)
        AppendUtf8(out, Cp1250CodePoint(static_cast<unsigned char>(c)));
    return out;
}

namespace {

char32_t LowerLatin(char32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    // Latin Extended-A pairs each capital with the small letter after it;
    // the pairs start on an even code point but for U+0139 to U+0148 and
    // U+0179 to U+017E. U+0130 (İ), U+0138 (ĸ) and U+0149 (ŉ) have no pair.
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool evenPairs = (c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177);
    if ((oddPairs && c % 2 == 1) || (evenPairs && c % 2 == 0))
        return c + 1;
    if (c == 0x178) // Ÿ
        return 0xFF;
    return c;
}

} // namespace

std::string LowerLatinUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t c = NextUtf8(text, at);
        if (c == 0xFFFD && at - start == 1) // not UTF-8: the byte as it stands
            out.push_back(text[start]);
        else
            AppendUtf8(out, LowerLatin(c));
    }
    return out;
}

namespace {

bool AllDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "8859-2", "ISO 8859-2", "ISO_8859-2", "ISO88592" as "ISO-8859-2"; empty
// when the name is none of those.
std::string Iso8859Name(std::string_view name)
{
    if (name.starts_with("ISO"))
        name.remove_prefix(3);
    while (!name.empty() && (name.front() == ' ' || name.front() == '-' || name.front() == '_'))
        name.remove_prefix(1);
    if (!name.starts_with("8859"))
        return {};
    name.remove_prefix(4);
    if (!name.empty() && (name.front() == '-' || name.front() == '_'))
        name.remove_prefix(1);
    return AllDigits(name) ? "ISO-8859-" + std::string(name) : std::string();
}

} // namespace

std::string CodePageOfCpg(std::string_view cpg)
{
    if (cpg.starts_with(kUtf8ByteOrderMark))
        cpg.remove_prefix(kUtf8ByteOrderMark.size());
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!cpg.empty() && blank(cpg.front()))
        cpg.remove_prefix(1);
    while (!cpg.empty() && blank(cpg.back()))
        cpg.remove_suffix(1);
    std::string name(cpg);
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::string_view n = name;
    // The code page of Windows itself, as ArcGIS and QGIS name it without a
    // number: on the Czech and Slovak Windows the layers come from, 1250,
    // and 852 in the console (OEM).
    if (n == "ANSI" || n == "SYSTEM")
        return "CP1250";
    if (n == "OEM")
        return "CP852";
    if (n.starts_with("ANSI "))
        n.remove_prefix(5);
    if (n == "UTF8" || n == "UTF-8" || n == "UTF_8" || n == "65001")
        return "UTF-8";
    if (AllDigits(n)) // "88592" is ISO 8859-2; the rest are Windows and DOS code pages
        return n.starts_with("8859") && n.size() > 4 ? "ISO-8859-" + std::string(n.substr(4))
                                                     : "CP" + std::string(n);
    if (std::string iso = Iso8859Name(n); !iso.empty())
        return iso;
    for (std::string_view prefix : { "WINDOWS-", "WINDOWS", "WIN", "CP-", "CP", "IBM", "MS" })
        if (n.starts_with(prefix) && AllDigits(n.substr(prefix.size())))
            return "CP" + std::string(n.substr(prefix.size()));
    return std::string(n);
}

bool IsCp1250Name(std::string_view iconvName)
{
    return iconvName == "CP1250";
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&lower](char x, char y) {
        return lower(x) == lower(y);
    });
}

} // namespace prevod
