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
    void Feed(const unsigned char* data, std::size_t size)
    {
        std::size_t i = 0;
        while (i < size && valid_) {
            if (pending_ == 0) {
                // Runs of ASCII go eight bytes at a time.
                while (i + 8 <= size) {
                    std::uint64_t word;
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
                lower_ = 0x80;
                upper_ = 0xBF;
                --pending_;
            }
        }
    }

    bool Utf8WithNonAscii() const { return valid_ && pending_ == 0 && sawNonAscii_; }

private:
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
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut));
}

} // namespace prevod
