/*
 * Pure formulas that take geodetic coordinates to geocentric ones and back, shift geocentric
 * coordinates between two systems and undo that shift, with two helpers for rounding and for
 * minutes and seconds. Nothing here stores a result. The way back to a latitude is iterative:
 * FirstLatitude starts it from Z and AxisDistance, and NextLatitude refines the value before.
 */
#include "geo/ellipsoid.h"

#include <cmath>

namespace prevod::geo {

// With 1000 steps per unit, 12.3456 becomes 12345.6, then 12346, and returns 12.346.
long double RoundToStep(long double value, long double stepsPerUnit)
{
    // rintl rounds to nearest with ties to even under the default rounding
    // mode, which nothing in the program changes.
    return rintl(value * stepsPerUnit) / stepsPerUnit;
}

long double FractionTimesSixty(long double value)
{
    // Truncation goes toward zero, so the sign survives: 14.5 gives 30 and -14.5 gives -30.
    return (value - truncl(value)) * kMinutesPerDegree;
}

long double NormalRadius(const Ellipsoid& ellipsoid, long double phi)
{
    const long double sinPhi = sinl(phi);
    return ellipsoid.A / sqrtl(1.0L - ellipsoid.E2 * (sinPhi * sinPhi));
}

long double GeocentricX(long double phi, long double lambda, long double N, long double h)
{
    return cosl(phi) * (N + h) * cosl(lambda);
}

long double GeocentricY(long double phi, long double lambda, long double N, long double h)
{
    return cosl(phi) * (N + h) * sinl(lambda);
}

long double GeocentricZ(const Ellipsoid& ellipsoid, long double phi, long double N, long double h)
{
    return (N * ellipsoid.OneMinusE2 + h) * sinl(phi);
}

long double AxisDistance(long double X, long double Y)
{
    return sqrtl(X * X + Y * Y);
}

// Exact at height zero, where Z / p is OneMinusE2 times the tangent of the latitude.
long double FirstLatitude(const Ellipsoid& ellipsoid, long double Z, long double p)
{
    return atanl(Z / (p * ellipsoid.OneMinusE2));
}

long double NextLatitude(const Ellipsoid& ellipsoid, long double phi, long double Z, long double p)
{
    return atanl((NormalRadius(ellipsoid, phi) * ellipsoid.E2 * sinl(phi) + Z) / p);
}

long double GeocentricLongitude(long double X, long double Y)
{
    // The arc tangent of a quotient spans only -90 to 90 degrees, so X must be positive.
    return atanl(Y / X);
}

long double EllipsoidalHeight(const Ellipsoid& ellipsoid, long double Z, long double phi)
{
    // GeocentricZ solved for h; it divides by the sine, so the latitude must not be zero.
    return Z / sinl(phi) - NormalRadius(ellipsoid, phi) * ellipsoid.OneMinusE2;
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

// Undoes the rotation only: HelmertReduced must already have taken the translation and the scale
// off all three arguments.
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
