#include "core/geo/chain_math.h"

#include "core/geo/xmath.h"

#include <cmath>

namespace prevod::geo::chain {

double Sin(double x)
{
    return static_cast<double>(xmath::Sin(x));
}

double Cos(double x)
{
    return static_cast<double>(xmath::Cos(x));
}

double Tan(double x)
{
    return static_cast<double>(xmath::Tan(x));
}

double Asin(double x)
{
    const long double e = x;
    return static_cast<double>(xmath::Atan2(e, std::sqrt((1.0L - e) * (1.0L + e))));
}

double Atan(double x)
{
    return static_cast<double>(xmath::Atan(x));
}

double Atan2(double y, double x)
{
    return static_cast<double>(xmath::Atan2(y, x));
}

double Pow(double x, double y)
{
    return static_cast<double>(xmath::Exp(static_cast<long double>(y) * xmath::Log(x)));
}

double Hypot(double x, double y)
{
    // Exact squares in the 64-bit significand for the chains' metres; the
    // one square root of sqrtl is correctly rounded everywhere.
    const long double a = x, b = y;
    return static_cast<double>(std::sqrt(a * a + b * b));
}

} // namespace prevod::geo::chain
