#include "core/base/errors.h"

#include <cfenv>

namespace prevod {

#if defined(__x86_64__)

namespace {

// Invalid, division by zero, overflow: the same bits in the x87 status word
// and in MXCSR.
constexpr unsigned kFailures = 0x1 | 0x4 | 0x8;
static_assert(kFailures == (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));

unsigned short X87Status()
{
    unsigned short status;
    asm volatile("fnstsw %0" : "=am"(status)::"memory");
    return status;
}

unsigned SseStatus()
{
    unsigned csr;
    asm volatile("stmxcsr %0" : "=m"(csr)::"memory");
    return csr;
}

// What fetestexcept reads, without the call into the C library: every
// number read and every stored field of a failing step comes here.
int RaisedFailures()
{
    return static_cast<int>((X87Status() | SseStatus()) & kFailures);
}

} // namespace

void ClearFloatingPointFlags()
{
    // feclearexcept rewrites the whole x87 environment (fnstenv and fldenv),
    // which costs as much as a step of a transformation; even fnclex takes
    // longer than reading the flags. So each unit's flags are cleared only
    // when a failure is up: fnclex clears the x87 flags in one instruction,
    // also inexact, underflow and denormal, which nothing reads.
    if ((X87Status() & kFailures) != 0)
        asm volatile("fnclex" ::: "memory");
    unsigned csr = SseStatus();
    if ((csr & kFailures) != 0) {
        csr &= ~kFailures;
        asm volatile("ldmxcsr %0" ::"m"(csr) : "memory");
    }
}

#else

void ClearFloatingPointFlags()
{
    std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

namespace {

int RaisedFailures()
{
    return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

} // namespace

#endif

void CheckFloatingPointFlags()
{
    const int raised = RaisedFailures();
    if (raised == 0)
        return;
    ClearFloatingPointFlags();
    if (raised & FE_INVALID)
        throw MathError(kInvalidOperation);
    if (raised & FE_DIVBYZERO)
        throw MathError(kDivisionByZero);
    throw MathError(kOverflow);
}

double StoreDouble(long double value)
{
    // The flags are read by instructions the compiler sees no tie to the
    // rounding: a plain local let mingw-w64's GCC round after the check, at
    // the return, so that an overflow of the rounding went unseen. A
    // volatile store must happen where it stands.
    volatile double stored = static_cast<double>(value);
    CheckFloatingPointFlags();
    return stored;
}

namespace {

// The text between apostrophes, control characters escaped; "..." inside
// them when `cut`.
std::string Quoted(std::string_view text, bool cut)
{
    std::string quoted;
    quoted.reserve(text.size() + 5);
    quoted.push_back('\'');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            quoted.append("\\0");
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789ABCDEF";
            quoted.append("\\x");
            quoted.push_back(kHex[byte >> 4]);
            quoted.push_back(kHex[byte & 0xF]);
        } else {
            quoted.push_back(c);
        }
    }
    if (cut)
        quoted.append("...");
    quoted.push_back('\'');
    return quoted;
}

} // namespace

std::string QuotedText(std::string_view text)
{
    const bool cut = text.size() > kQuotedBytes;
    if (cut) {
        std::size_t keep = kQuotedBytes;
        // Back over continuation bytes to the start of the cut character.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
            --keep;
        text = text.substr(0, keep);
    }
    return Quoted(text, cut);
}

std::string QuotedName(std::string_view name)
{
    return Quoted(name, false);
}

std::string AboutFile(std::string_view path, std::string_view what)
{
    // A text that names the file already, from a step below, keeps it once.
    if (what.size() > path.size() + 1 && what.starts_with(path) && what.substr(path.size(), 2) == ": ")
        return std::string(what);
    std::string text;
    text.reserve(path.size() + 2 + what.size());
    text.append(path).append(": ").append(what);
    return text;
}

std::string WithFullStop(const std::string& message)
{
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + '.';
}

} // namespace prevod
