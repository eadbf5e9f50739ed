// The code page converter through Win32 (MultiByteToWideChar and back), for
// the code pages CodePageOfCpg names: "UTF-8", "CPnnn", "ISO-8859-n".
#include "core/base/text_encoding.h"

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace prevod {

namespace {

struct CodePages {
    UINT from;
    UINT to;
};

// The Windows code page of a name; 0 for a name it has no number for.
UINT CodePageNumber(const std::string& name)
{
    const auto digits = [](std::string_view text) -> UINT {
        if (text.empty() || text.size() > 5)
            return 0;
        UINT number = 0;
        for (const char c : text) {
            if (c < '0' || c > '9')
                return 0;
            number = number * 10 + static_cast<UINT>(c - '0');
        }
        return number;
    };
    const std::string_view n = name;
    if (n == "UTF-8")
        return CP_UTF8;
    if (n.starts_with("ISO-8859-")) {
        const UINT part = digits(n.substr(9));
        return part >= 1 && part <= 16 ? 28590 + part : 0;
    }
    if (n.starts_with("CP"))
        return digits(n.substr(2));
    return 0;
}

} // namespace

CodePageConverter::CodePageConverter(const std::string& from, const std::string& to)
    : descriptor_(nullptr)
    , fromUtf8_(from == "UTF-8")
    , toUtf8_(to == "UTF-8")
{
    const UINT fromPage = CodePageNumber(from);
    const UINT toPage = CodePageNumber(to);
    if (fromPage == 0 || toPage == 0 || !::IsValidCodePage(fromPage) || !::IsValidCodePage(toPage))
        throw std::invalid_argument("Windows does not convert " + from + " to " + to);
    auto pages = std::make_unique<CodePages>(CodePages { fromPage, toPage });
    descriptor_ = pages.get();
    // Every byte below 128 of a table is ASCII: a code page that differs
    // there holds no table's text.
    constexpr std::string_view kAscii = "AZaz09 ,.;:-_/()'\"";
    if (Convert(kAscii) != kAscii) {
        descriptor_ = nullptr;
        throw std::invalid_argument(from + " is no superset of ASCII");
    }
    pages.release();
}

CodePageConverter::~CodePageConverter()
{
    delete static_cast<CodePages*>(descriptor_);
}

std::string CodePageConverter::Convert(std::string_view text)
{
    if (text.empty())
        return {};
    const CodePages& pages = *static_cast<const CodePages*>(descriptor_);
    // Bytes that do not decode become U+FFFD, as the system does it.
    const int wide
        = ::MultiByteToWideChar(pages.from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring middle(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(pages.from, 0, text.data(), static_cast<int>(text.size()), middle.data(), wide);
    // A character the target lacks becomes '?' (UTF-8 lacks none), never
    // the "best fit" Windows would choose (à as a).
    const char* mark = toUtf8_ ? nullptr : "?";
    const DWORD flags = toUtf8_ ? 0 : WC_NO_BEST_FIT_CHARS;
    const int bytes = ::WideCharToMultiByte(pages.to, flags, middle.data(), wide, nullptr, 0, mark, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(pages.to, flags, middle.data(), wide, out.data(), bytes, mark, nullptr);
    return out;
}

} // namespace prevod
