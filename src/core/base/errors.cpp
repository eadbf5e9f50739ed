#include "core/base/errors.h"

#include <cfenv>

namespace prevod {

void ClearFloatingPointFlags()
{
    std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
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

std::string WithFullStop(const std::string& message)
{
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + '.';
}

} // namespace prevod
