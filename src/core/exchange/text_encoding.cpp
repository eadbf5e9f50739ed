/*
 * Tells by its bytes whether a text or a file is UTF-8 with something beyond ASCII, cuts UTF-8 at
 * a character boundary, and turns code page 1250 into UTF-8. Both tests share one validator: a
 * string goes in as a single piece, a file as consecutive pieces, and the verdict is asked for
 * after the last one. The conversion looks each byte up as a code point and appends its UTF-8
 * form. Reading code points back uses the validator's bounds, but a bad byte yields U+FFFD instead
 * of ending the work.
 */
#include "core/exchange/text_encoding.h"

#include "core/exchange/file_io.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace prevod {

namespace {

// Validates UTF-8 across piece boundaries: `pending` counts the continuation
// bytes the last lead byte still waits for, `lower`/`upper` bound the first of
// them (to refuse overlong forms, surrogates and values above U+10FFFF).
class Utf8Validator {
public:
    // Pieces must come in file order, without gaps: a character split between two of them is
    // finished from the fields the previous call left. After the first bad byte, further calls do
    // nothing.
    void Feed(const unsigned char* data, std::size_t size)
    {
        std::size_t i = 0;
        while (i < size && valid_) {
            if (pending_ == 0) {
                // Runs of ASCII go eight bytes at a time.
                while (i + 8 <= size) {
                    std::uint64_t word;
                    // Copied because data + i need not be aligned for a 64-bit read. The mask
                    // tests the top bit of all eight bytes, so byte order does not matter.
                    std::memcpy(&word, data + i, 8);
                    if (word & 0x8080808080808080ULL)
                        break;
                    i += 8;
                }
                if (i >= size)
                    break;
                const unsigned char c = data[i++];
                if (c < 0x80)
                    continue;
                sawNonAscii_ = true;
                Lead(c);
            } else {
                const unsigned char c = data[i++];
                if (c < lower_ || c > upper_) {
                    valid_ = false;
                    break;
                }
                // Only the first continuation byte can have narrower bounds; those after it take
                // the full range.
                lower_ = 0x80;
                upper_ = 0xBF;
                --pending_;
            }
        }
    }

    // A character still waiting for bytes at the end makes the text invalid. Pure ASCII gives
    // false too, as it reads the same in either encoding.
    bool Utf8WithNonAscii() const { return valid_ && pending_ == 0 && sawNonAscii_; }

private:
    // C0 and C1 could only start overlong forms. E0 9F BF would be U+07FF, which fits two bytes,
    // so E0 needs at least A0 next; ED A0 80 would be the surrogate U+D800, so ED allows at most
    // 9F.
    void Lead(unsigned char c)
    {
        lower_ = 0x80;
        upper_ = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            pending_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            pending_ = 2;
            if (c == 0xE0)
                lower_ = 0xA0;
            else if (c == 0xED)
                upper_ = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            pending_ = 3;
            if (c == 0xF0)
                lower_ = 0x90;
            else if (c == 0xF4)
                upper_ = 0x8F;
        } else {
            valid_ = false;
        }
    }

    int pending_ = 0;
    unsigned char lower_ = 0x80;
    unsigned char upper_ = 0xBF;
    bool valid_ = true;
    bool sawNonAscii_ = false;
};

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
    Utf8Validator v;
    v.Feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return v.Utf8WithNonAscii();
}

bool FileIsUtf8WithNonAscii(const std::string& path)
{
    BinaryFile file(path, FileMode::Read);
    std::vector<unsigned char> buffer(1 << 20);
    Utf8Validator v;
    std::int64_t offset = 0;
    for (;;) {
        // The offset advances by what was really read, so a short read loses nothing; only zero
        // bytes means the end.
        const std::size_t got = file.ReadSomeAt(offset, buffer.data(), buffer.size());
        if (got == 0)
            break;
        v.Feed(buffer.data(), got);
        offset += static_cast<std::int64_t>(got);
    }
    file.Close();
    return v.Utf8WithNonAscii();
}

std::string Utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // text[cut] is the first byte left out, and it exists because the text is longer than
    // maxBytes. With nine ASCII letters, a two-byte letter and a limit of 10, text[10] is a
    // continuation byte, so the cut moves to 9 and the whole letter goes.
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut));
}

char32_t Cp1250CodePoint(unsigned char byte)
{
    // Byte 0x8A takes entry 10, U+0160. Bytes without a character, such as 0x81, map to the same
    // number, so no input fails.
    return byte < 0x80 ? char32_t { byte } : char32_t { kCp1250High[byte - 0x80] };
}

// U+0160 becomes C5 A0: 0x160 >> 6 is 5, and the low six bits are 0x20. The value is not checked,
// so surrogates and numbers above U+10FFFF are the caller's to keep out.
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

// Needs at < text.size(). Each call moves `at` by at least one byte, so a loop up to the end of
// the text finishes on any input.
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
    // The lead and its `count` continuation bytes must all fit in what is left.
    if (count == 0 || text.size() - at <= count) {
        ++at;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k <= count; ++k) {
        const unsigned char c = byte(at + k);
        if (c < (k == 1 ? lower : 0x80) || c > (k == 1 ? upper : 0xBF)) {
            // Steps over the lead alone, so the byte that broke the sequence is read again as a
            // possible start: E2 41 42 gives U+FFFD, then "A" and "B".
            ++at;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C5 99 starts with 5 and gives 5 * 64 + 0x19,
        // U+0159.
        value = (value << 6) | (c & 0x3F);
    }
    at += count + 1;
    return value;
}

std::string Cp1250ToUtf8(std::string_view text)
{
    std::string out;
    // Two bytes for each input byte is an estimate; a few characters, such as the euro sign, take
    // three, and the string then grows if it must.
    out.reserve(text.size() * 2);
    for (const char c : text)
        AppendUtf8(out, Cp1250CodePoint(static_cast<unsigned char>(c)));
    return out;
}

} // namespace prevod
