#include "core/base/errors.h"

#include <cfenv>

namespace prevod {

void ClearFloatingPointFlags()
{
#if defined(__x86_64__)
    // feclearexcept rewrites the whole x87 environment (fnstenv and fldenv),
    // which costs as much as a step of a transformation. fnclex clears the
    // x87 flags in one instruction, also inexact, underflow and denormal,
    // which nothing reads; the SSE flags are written only when one is up.
    asm volatile("fnclex" ::: "memory");
    constexpr unsigned kSseFailures = 0x1 | 0x4 | 0x8; // invalid, division by zero, overflow
    unsigned csr;
    asm volatile("stmxcsr %0" : "=m"(csr)::"memory");
    if ((csr & kSseFailures) != 0) {
        csr &= ~kSseFailures;
        asm volatile("ldmxcsr %0" ::"m"(csr) : "memory");
    }
#else
    std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
#endif
}

void CheckFloatingPointFlags()
{
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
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
    const double stored = static_cast<double>(value);
    CheckFloatingPointFlags();
    return stored;
}

std::string QuotedText(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('\'');
    for (const char c : text) {
        if (c == '\0')
            quoted.append("\\0");
        else
            quoted.push_back(c);
    }
    quoted.push_back('\'');
    return quoted;
}

std::string WithFullStop(const std::string& message)
{
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + '.';
}

} // namespace prevod
