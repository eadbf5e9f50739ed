// The code page converter through iconv (glibc's).
#include "core/base/text_encoding.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace prevod {

CodePageConverter::CodePageConverter(const std::string& from, const std::string& to)
    : descriptor_(nullptr)
    , fromUtf8_(from == "UTF-8")
    , toUtf8_(to == "UTF-8")
{
    const iconv_t d = iconv_open(to.c_str(), from.c_str());
    if (d == reinterpret_cast<iconv_t>(-1))
        throw std::invalid_argument("iconv does not convert " + from + " to " + to);
    descriptor_ = d;
    // Every byte below 128 of a table is ASCII: a code page that differs
    // there (UTF-16, EBCDIC) holds no table's text.
    constexpr std::string_view kAscii = "AZaz09 ,.;:-_/()'\"";
    if (Convert(kAscii) != kAscii) {
        iconv_close(d);
        descriptor_ = nullptr;
        throw std::invalid_argument(from + " is no superset of ASCII");
    }
}

CodePageConverter::~CodePageConverter()
{
    if (descriptor_ != nullptr)
        iconv_close(static_cast<iconv_t>(descriptor_));
}

std::string CodePageConverter::Convert(std::string_view text)
{
    const auto d = static_cast<iconv_t>(descriptor_);
    iconv(d, nullptr, nullptr, nullptr, nullptr); // the initial shift state
    std::string out;
    char buffer[1024];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t done = iconv(d, &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // A byte that does not decode, or a character the target lacks
        // (EILSEQ), or a character cut at the end (EINVAL): one mark for it.
        out += toUtf8_ ? "\xEF\xBF\xBD" : "?";
        std::size_t skip = 1;
        if (fromUtf8_) {
            std::size_t at = 0;
            NextUtf8(std::string_view(in, inLeft), at);
            skip = at;
        }
        in += skip;
        inLeft -= skip;
    }
    // What a stateful code page still holds back.
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    iconv(d, nullptr, nullptr, &to, &toLeft);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    return out;
}

} // namespace prevod
