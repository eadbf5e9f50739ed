/*
 * Computes the projection one step per function and keeps no state, so the caller chains them.
 * Forward, the sphere angles lead to the cone angles, then to a radius and angle in the plane,
 * then to their two components. The functions ending in Of undo these steps in reverse order.
 * Steps that take an earlier result, such as S in ConeLongitude, need the one computed from the
 * same point.
 */
#include "core/geo/krovak.h"

#include "core/geo/constants.h"
#include "core/geo/ellipsoid.h"
#include "core/geo/xmath.h"

#include <cmath>

namespace prevod::geo {
namespace {

// tan(45 deg + x/2), the conformal latitude term of the sphere and the cone.
long double TanHalfAngleFromQuarter(long double x)
{
    return xmath::Tan(Radians(kHalfRightAngleDegrees) + x / 2.0L);
}

} // namespace

long double SphereLatitude(long double phi, long double sinPhi)
{
    const long double eSinPhi = kBesselE * sinPhi;
    const long double t = TanHalfAngleFromQuarter(phi);
    const long double q = (1.0L - eSinPhi) / (1.0L + eSinPhi);
    const long double conformal = Power(t * Power(q, kBesselHalfE), kAlpha);
    return 2.0L * (xmath::Atan(kSphereK * conformal) - Radians(kHalfRightAngleDegrees));
}

long double SphereLongitude(long double lambdaDegrees)
{
    // The difference is taken in degrees, then scaled and converted; at 24 deg 50' east it is
    // zero.
    return Radians((kCentralMeridianFerroDegrees - lambdaDegrees - kFerroDegrees) * kAlpha);
}

long double ConeLatitude(const SinCos& U, const SinCos& dV)
{
    return Arcsin(kSinPoleLatitude * U.Sin + kCosPoleLatitude * U.Cos * dV.Cos);
}

long double ConeLongitude(const SinCos& U, const SinCos& dV, long double S)
{
    return Arcsin(U.Cos * dV.Sin / xmath::Cos(S));
}

long double PlaneRadius(long double S)
{
    // At S = S0 the quotient is 1, so the radius is exactly kRho0.
    return kRho0 * Power(kTanStandardParallelTerm / TanHalfAngleFromQuarter(S), kN);
}

long double PlaneAngle(long double D)
{
    return kN * D;
}

long double RhoSinEps(long double rho, const SinCos& eps)
{
    return rho * eps.Sin;
}

long double RhoCosEps(long double rho, const SinCos& eps)
{
    return rho * eps.Cos;
}

long double PlaneRadiusOf(long double x, long double y)
{
    return sqrtl(x * x + y * y);
}

long double PlaneAngleOf(long double x, long double y)
{
    return xmath::Atan(x / y);
}

long double ConeLongitudeOf(long double eps)
{
    return eps / kN;
}

long double ConeLatitudeOf(long double rho)
{
    // The power kInverseN undoes the kN of PlaneRadius; rho must not be zero.
    const long double scaled = Power(kRho0 / rho, kInverseN) * kTanStandardParallelTerm;
    return 2.0L * (xmath::Atan(scaled) - Radians(kHalfRightAngleDegrees));
}

long double SphereLatitudeOf(const SinCos& S, const SinCos& D)
{
    // The cosine term is subtracted, unlike in ConeLatitude, because D is zero on the side of the
    // cone's pole away from the sphere's north pole.
    return Arcsin(kSinPoleLatitude * S.Sin - kCosPoleLatitude * S.Cos * D.Cos);
}

long double SphereLongitudeOf(const SinCos& S, const SinCos& D, long double U)
{
    return Arcsin(S.Cos * D.Sin / xmath::Cos(U));
}

long double BesselLongitudeOf(long double dV)
{
    return Radians(kCentralMeridianFerroDegrees) - dV / kAlpha - Radians(kFerroDegrees);
}

long double SphereLatitudeOffsetOf(long double U)
{
    return Degrees(U) - kSphereLatitudeOrigin;
}

long double BesselLatitudeOf(long double offsetDegrees)
{
    const long double d = offsetDegrees;
    // An offset of 0 gives kBesselLatitudeOrigin itself, in degrees.
    return kLatitudePolynomial1 * d + kBesselLatitudeOrigin - kLatitudePolynomial2 * d * d
        + kLatitudePolynomial3 * d * d * d + kLatitudePolynomial4 * d * d * d * d;
}

} // namespace prevod::geo
