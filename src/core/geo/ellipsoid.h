#pragma once
// The ellipsoid and datum steps of the two transformations, and the numeric
// rules that every step shares, as plain functions of long double values.
// WgsToJtsk and JtskToWgs call them one field at a time, store each result in
// TransformState and pass the stored double on. Each step is a function of
// its own, compiled apart from its callers, so that the floating-point flags
// a step raises belong to that step and no other.
// Angles are radians unless a name says degrees; lengths are metres.

#include "core/geo/constants.h"
#include "core/geo/xmath.h"

#include <cmath>

namespace prevod::geo {

struct Ellipsoid {
    long double A; // semi-major axis, m
    long double E2; // first eccentricity squared
    long double OneMinusE2; // 1 - e^2, a constant of its own
};

inline constexpr Ellipsoid kWgs84 { kWgsA, kWgsE2, kWgsOneMinusE2 };
inline constexpr Ellipsoid kBessel1841 { kBesselA, kBesselE2, kBesselOneMinusE2 };

// Shared numeric rules ------------------------------------------------------

inline long double Radians(long double degrees)
{
    return degrees * kDegree;
}

inline long double Degrees(long double radians)
{
    return radians * kRadianInDegrees;
}

// atan2(x, sqrt(1 - x^2)): an invalid operation outside -1..1.
inline long double Arcsin(long double x)
{
    return xmath::Atan2(x, sqrtl(1.0L - x * x));
}

// b^x as exp(x ln b).
inline long double Power(long double base, long double exponent)
{
    return xmath::Exp(exponent * xmath::Log(base));
}

// nearest(value * stepsPerUnit) / stepsPerUnit, ties to even.
long double RoundToStep(long double value, long double stepsPerUnit);
// (value - trunc(value)) * 60: degrees to minutes, or minutes to seconds,
// with the whole part dropped.
long double FractionTimesSixty(long double value);

// The sine and cosine of one angle, taken together: the argument is reduced
// once for both, and each equals what xmath::Sin and xmath::Cos give.
struct SinCos {
    long double Sin;
    long double Cos;
};
SinCos SinCosOf(long double x);

// Geodetic <-> geocentric --------------------------------------------------

// Prime-vertical radius of curvature a / sqrt(1 - e^2 sin^2 phi).
long double NormalRadius(const Ellipsoid& ellipsoid, long double sinPhi);
// cos phi (N + h) cos lambda, cos phi (N + h) sin lambda, (N (1 - e^2) + h) sin phi.
long double GeocentricX(const SinCos& phi, const SinCos& lambda, long double N, long double h);
long double GeocentricY(const SinCos& phi, const SinCos& lambda, long double N, long double h);
long double GeocentricZ(const Ellipsoid& ellipsoid, const SinCos& phi, long double N, long double h);

// Distance from the polar axis, sqrt(X^2 + Y^2).
long double AxisDistance(long double X, long double Y);
// First latitude of the fixed iteration: atan(Z / (p (1 - e^2))).
long double FirstLatitude(const Ellipsoid& ellipsoid, long double Z, long double p);
// One iteration: atan((N(phi) e^2 sin phi + Z) / p).
long double NextLatitude(const Ellipsoid& ellipsoid, long double phi, long double Z, long double p);
// Longitude atan(Y / X), between -90 and 90 degrees.
long double GeocentricLongitude(long double X, long double Y);
// Z / sin phi - N(phi) (1 - e^2).
long double EllipsoidalHeight(const Ellipsoid& ellipsoid, long double Z, long double sinPhi);

// Helmert transformation (see the sign conventions in constants.h) -----------

// WGS84 -> Bessel: one row of s R W + T.
long double HelmertX(long double X, long double Y, long double Z);
long double HelmertY(long double X, long double Y, long double Z);
long double HelmertZ(long double X, long double Y, long double Z);
// Bessel -> WGS84: (B - T) / s per coordinate, then one row of adj(R) / det(R)
// applied to the three reduced values.
long double HelmertReduced(long double bessel, long double translation);
long double InverseHelmertX(long double ex, long double ey, long double ez);
long double InverseHelmertY(long double ex, long double ey, long double ez);
long double InverseHelmertZ(long double ex, long double ey, long double ez);

} // namespace prevod::geo
