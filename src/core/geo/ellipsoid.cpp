#include "core/geo/ellipsoid.h"
#include "core/geo/xmath.h"

#include "core/geo/geocentric.h"

#include <cmath>

namespace prevod::geo {

long double RoundToStep(long double value, long double stepsPerUnit)
{
    // rintl rounds to nearest with ties to even under the default rounding
    // mode, which nothing in the program changes.
    return rintl(value * stepsPerUnit) / stepsPerUnit;
}

namespace {

// The whole part toward zero, as truncl gives it (but for the sign of a zero
// result, which the fraction below does not see). truncl switches the x87
// rounding mode twice, which costs more than the rest of the step.
long double WholePart(long double value)
{
    long double whole = rintl(value);
    if (std::isgreater(fabsl(whole), fabsl(value))) // quiet: a NaN raises nothing
        whole -= copysignl(1.0L, value);
    return whole;
}

} // namespace

long double FractionTimesSixty(long double value)
{
    return (value - WholePart(value)) * kMinutesPerDegree;
}

SinCos SinCosOf(long double x)
{
    SinCos result;
    xmath::SinCos(x, result.Sin, result.Cos);
    return result;
}

long double NormalRadius(const Ellipsoid& ellipsoid, long double sinPhi)
{
    return PrimeVerticalRadius(ellipsoid.A, ellipsoid.E2, sinPhi);
}

long double GeocentricX(const SinCos& phi, const SinCos& lambda, long double N, long double h)
{
    return GeocentricXOf(phi.Cos, lambda.Cos, N, h);
}

long double GeocentricY(const SinCos& phi, const SinCos& lambda, long double N, long double h)
{
    return GeocentricYOf(phi.Cos, lambda.Sin, N, h);
}

long double GeocentricZ(const Ellipsoid& ellipsoid, const SinCos& phi, long double N, long double h)
{
    return GeocentricZOf(phi.Sin, ellipsoid.OneMinusE2, N, h);
}

long double AxisDistance(long double X, long double Y)
{
    return sqrtl(X * X + Y * Y);
}

long double FirstLatitude(const Ellipsoid& ellipsoid, long double Z, long double p)
{
    return xmath::Atan(Z / (p * ellipsoid.OneMinusE2));
}

long double NextLatitude(const Ellipsoid& ellipsoid, long double phi, long double Z, long double p)
{
    const long double sinPhi = xmath::Sin(phi);
    return xmath::Atan((NormalRadius(ellipsoid, sinPhi) * ellipsoid.E2 * sinPhi + Z) / p);
}

long double GeocentricLongitude(long double X, long double Y)
{
    return xmath::Atan(Y / X);
}

long double EllipsoidalHeight(const Ellipsoid& ellipsoid, long double Z, long double sinPhi)
{
    return Z / sinPhi - NormalRadius(ellipsoid, sinPhi) * ellipsoid.OneMinusE2;
}

long double HelmertX(long double X, long double Y, long double Z)
{
    return (X + kHelmertA * Y - kHelmertB * Z) * kHelmertScale + kHelmertTx;
}

long double HelmertY(long double X, long double Y, long double Z)
{
    return (-kHelmertA * X + Y + kHelmertC * Z) * kHelmertScale + kHelmertTy;
}

long double HelmertZ(long double X, long double Y, long double Z)
{
    return (kHelmertB * X - kHelmertC * Y + Z) * kHelmertScale + kHelmertTz;
}

long double HelmertReduced(long double bessel, long double translation)
{
    return (bessel - translation) / kHelmertScale;
}

long double InverseHelmertX(long double ex, long double ey, long double ez)
{
    return (kInverseXx * ex + kInverseXy * ey + kInverseXz * ez) / kHelmertDeterminant;
}

long double InverseHelmertY(long double ex, long double ey, long double ez)
{
    return (kInverseYx * ex + kInverseYy * ey + kInverseYz * ez) / kHelmertDeterminant;
}

long double InverseHelmertZ(long double ex, long double ey, long double ez)
{
    return (kInverseZx * ex + kInverseZy * ey + kInverseZz * ez) / kHelmertDeterminant;
}

} // namespace prevod::geo
