#pragma once
// The Krovak projection steps: Bessel ellipsoid -> Gaussian conformal sphere
// -> oblique (cartographic) coordinates -> polar coordinates in the plane, and
// back. The symbols are those of the projection: U and dV on the sphere, S and
// D on the cone, rho and eps in the plane. Angles are radians unless a name
// says degrees. The sign conventions of the plane are in constants.h.
// An angle whose sine and cosine both enter comes as a SinCos, taken once.

#include "core/geo/ellipsoid.h"

namespace prevod::geo {

// Forward -------------------------------------------------------------------

// U = 2 (atan(k (tan(45 deg + phi/2) q^(e/2))^alpha) - 45 deg), with
// q = (1 - e sin phi) / (1 + e sin phi), phi the Bessel latitude.
long double SphereLatitude(long double phi, long double sinPhi);
// dV = alpha (42.5 deg - (lambda + 17 deg 40')) in radians, lambda the Bessel
// longitude in degrees east of Greenwich: positive west of the central meridian.
long double SphereLongitude(long double lambdaDegrees);
// S = arcsin(sin Uk sin U + cos Uk cos U cos dV).
long double ConeLatitude(const SinCos& U, const SinCos& dV);
// D = arcsin(cos U sin dV / cos S).
long double ConeLongitude(const SinCos& U, const SinCos& dV, long double S);
// rho = rho0 (tan(S0/2 + 45 deg) / tan(45 deg + S/2))^n.
long double PlaneRadius(long double S);
// eps = n D.
long double PlaneAngle(long double D);
// rho sin eps and rho cos eps.
long double RhoSinEps(long double rho, const SinCos& eps);
long double RhoCosEps(long double rho, const SinCos& eps);

// Inverse -------------------------------------------------------------------

// rho = sqrt(x^2 + y^2) and eps = atan(x / y) of the plane point with the
// system's signs changed (x = -X, y = -Y). y = 0 divides by zero.
long double PlaneRadiusOf(long double x, long double y);
long double PlaneAngleOf(long double x, long double y);
// D = eps / n.
long double ConeLongitudeOf(long double eps);
// S = 2 (atan((rho0 / rho)^(1/n) tan(S0/2 + 45 deg)) - 45 deg).
long double ConeLatitudeOf(long double rho);
// U = arcsin(sin Uk sin S - cos Uk cos S cos D).
long double SphereLatitudeOf(const SinCos& S, const SinCos& D);
// dV = arcsin(cos S sin D / cos U).
long double SphereLongitudeOf(const SinCos& S, const SinCos& D, long double U);
// Bessel longitude in radians east of Greenwich: 42.5 deg - dV / alpha - 17 deg 40'.
long double BesselLongitudeOf(long double dV);
// U in degrees less the sphere latitude of the series origin, degrees.
long double SphereLatitudeOffsetOf(long double U);
// The series from the sphere latitude offset to the Bessel latitude, degrees.
long double BesselLatitudeOf(long double offsetDegrees);

} // namespace prevod::geo
