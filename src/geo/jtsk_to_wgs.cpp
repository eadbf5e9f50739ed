/*
 * Turns a plane point and its height into WGS latitude, longitude and height, by way of the
 * sphere, the Bessel ellipsoid and geocentric coordinates. JtskToWgs runs the steps in a fixed
 * order over the shared TransformState, where each step reads fields that earlier ones stored,
 * already rounded to double. The results stay in Latitude, Longitude and OutputHeight.
 */
#include "geo/transform.h"

#include "app/errors.h"
#include "geo/constants.h"
#include "geo/ellipsoid.h"
#include "geo/krovak.h"
#include "geo/store.h"
#include "geo/transform_state.h"

#include <cmath>

namespace prevod {
namespace {

using namespace geo;

// From the plane to the sphere. Returns the Bessel longitude in radians,
// which no field keeps.
long double StoreSphere(double X, double Y)
{
    TransformRecord& r = TransformState;
    // The plane formulas take the opposite signs: an X of -700000 enters as 700000.
    const long double x = -static_cast<long double>(X);
    const long double y = -static_cast<long double>(Y);
    Store(r.Rho, PlaneRadiusOf(x, y));
    Store(r.Epsilon, PlaneAngleOf(x, y));
    Store(r.ConeLongitude, ConeLongitudeOf(r.Epsilon));
    Store(r.ConeLatitude, ConeLatitudeOf(r.Rho));
    const SinCos S = SinCosOf(r.ConeLatitude);
    const SinCos D = SinCosOf(r.ConeLongitude);
    // The latitude must be stored first, because the longitude is computed from its rounded value
    // as well as from S and D.
    Store(r.SphereLatitude, SphereLatitudeOf(S, D));
    Store(r.SphereLongitude, SphereLongitudeOf(S, D, r.SphereLatitude));
    return BesselLongitudeOf(r.SphereLongitude);
}

void StoreBesselGeodetic(long double lambdaB)
{
    TransformRecord& r = TransformState;
    Store(r.SphereLatitudeOffset, SphereLatitudeOffsetOf(r.SphereLatitude));
    Store(r.BesselLatitude, BesselLatitudeOf(r.SphereLatitudeOffset));
    Store(r.BesselLongitude, Degrees(lambdaB));
    StoreBesselMinutesAndSeconds();
}

void StoreBesselGeocentric(long double lambdaB, double height)
{
    TransformRecord& r = TransformState;
    // The latitude returns from its stored degrees, while lambdaB is still the extended value in
    // radians; changing either source can alter the last digits.
    const SinCos phiB = SinCosOf(Radians(r.BesselLatitude));
    Store(r.NormalRadius, NormalRadius(kBessel1841, phiB.Sin));
    const SinCos lambda = SinCosOf(lambdaB);
    Store(r.BesselX, GeocentricX(phiB, lambda, r.NormalRadius, height));
    Store(r.BesselY, GeocentricY(phiB, lambda, r.NormalRadius, height));
    Store(r.BesselZ, GeocentricZ(kBessel1841, phiB, r.NormalRadius, height));
}

void StoreWgsGeocentric()
{
    TransformRecord& r = TransformState;
    // Translation and scale come off first, the reverse of the forward shift, and each inverse row
    // then needs all three reduced values.
    const long double ex = HelmertReduced(r.BesselX, kHelmertTx);
    const long double ey = HelmertReduced(r.BesselY, kHelmertTy);
    const long double ez = HelmertReduced(r.BesselZ, kHelmertTz);
    Store(r.WgsZ, InverseHelmertZ(ex, ey, ez));
    Store(r.WgsY, InverseHelmertY(ex, ey, ez));
    Store(r.WgsX, InverseHelmertX(ex, ey, ez));
}

// Three iterations, no test of convergence; then the height and the result.
void StoreWgsGeodetic()
{
    TransformRecord& r = TransformState;
    const long double p = AxisDistance(r.WgsX, r.WgsY);
    Store(r.LatitudeStep0, FirstLatitude(kWgs84, r.WgsZ, p));
    Store(r.LatitudeStep1, NextLatitude(kWgs84, r.LatitudeStep0, r.WgsZ, p));
    Store(r.LatitudeStep2, NextLatitude(kWgs84, r.LatitudeStep1, r.WgsZ, p));
    const long double lambda = GeocentricLongitude(r.WgsX, r.WgsY);
    Store(r.OutputHeight, EllipsoidalHeight(kWgs84, r.WgsZ, sinl(r.LatitudeStep2)));
    Store(r.Latitude, Degrees(r.LatitudeStep2));
    Store(r.Longitude, Degrees(lambda));
    // The height is rounded from its stored double, so 235.12345 ends as 235.123; latitude and
    // longitude are not rounded to a step.
    Store(r.OutputHeight, RoundToStep(r.OutputHeight, kMillimetresPerMetre));
}

} // namespace

// If a step throws, the fields stored before it keep this call's values and the later ones still
// hold those of an earlier call.
void JtskToWgs(double X, double Y, double Height)
{
    // A step that passes its check leaves the flags clear, so one clear here
    // serves every step of the call.
    ClearFloatingPointFlags();
    // No step of this direction sets these two, so a value left by earlier work would otherwise
    // remain.
    TransformState.TabDx = 0;
    TransformState.TabDy = 0;
    const long double lambdaB = StoreSphere(X, Y);
    StoreBesselGeodetic(lambdaB);
    StoreBesselGeocentric(lambdaB, Height);
    StoreWgsGeocentric();
    StoreWgsGeodetic();
}

} // namespace prevod
