/*
 * Turns a plane point X, Y and a height into WGS84 latitude, longitude and height, by way of a
 * sphere, the Bessel ellipsoid and geocentric coordinates on both ellipsoids. Each stage writes
 * its results to one TransformState record through the store callback, and later stages read those
 * fields back, so the stages must run in the order JtskToWgs calls them. The Bessel longitude in
 * radians travels beside the record as a long double.
 */
#include "core/geo/transform.h"

#include "core/geo/constants.h"
#include "core/geo/ellipsoid.h"
#include "core/geo/krovak.h"
#include "core/geo/store.h"
#include "core/geo/transform_state.h"
#include "core/geo/xmath.h"

#include <cmath>

namespace prevod {
namespace {

using namespace geo;

// From the plane to the sphere. Returns the Bessel longitude in radians,
// which no field keeps.
long double StoreSphere(struct TransformState& r, const FieldStore& store, double X, double Y)
{
    // The plane formulas take both coordinates with the sign reversed: X = -1043000 enters as
    // 1043000.
    const long double x = -static_cast<long double>(X);
    const long double y = -static_cast<long double>(Y);
    store(r.Rho, PlaneRadiusOf(x, y));
    store(r.Epsilon, PlaneAngleOf(x, y));
    store(r.ConeLongitude, ConeLongitudeOf(r.Epsilon));
    store(r.ConeLatitude, ConeLatitudeOf(r.Rho));
    const SinCos S = SinCosOf(r.ConeLatitude);
    const SinCos D = SinCosOf(r.ConeLongitude);
    store(r.SphereLatitude, SphereLatitudeOf(S, D));
    // Reads the sphere latitude back from the record, so that store has to come first.
    store(r.SphereLongitude, SphereLongitudeOf(S, D, r.SphereLatitude));
    return BesselLongitudeOf(r.SphereLongitude);
}

void StoreBesselGeodetic(struct TransformState& r, const FieldStore& store, long double lambdaB)
{
    store(r.SphereLatitudeOffset, SphereLatitudeOffsetOf(r.SphereLatitude));
    store(r.BesselLatitude, BesselLatitudeOf(r.SphereLatitudeOffset));
    store(r.BesselLongitude, Degrees(lambdaB));
    StoreBesselMinutesAndSeconds(r, store);
}

void StoreBesselGeocentric(
    struct TransformState& r, const FieldStore& store, long double lambdaB, double height)
{
    // The stored latitude is in degrees and needs converting; the longitude comes from lambdaB,
    // free of the rounding in the stored BesselLongitude.
    const SinCos phiB = SinCosOf(Radians(r.BesselLatitude));
    store(r.NormalRadius, NormalRadius(kBessel1841, phiB.Sin));
    const SinCos lambda = SinCosOf(lambdaB);
    store(r.BesselX, GeocentricX(phiB, lambda, r.NormalRadius, height));
    store(r.BesselY, GeocentricY(phiB, lambda, r.NormalRadius, height));
    store(r.BesselZ, GeocentricZ(kBessel1841, phiB, r.NormalRadius, height));
}

void StoreWgsGeocentric(struct TransformState& r, const FieldStore& store)
{
    // Each inverse row mixes all three reduced values, so all are computed before the first row.
    const long double ex = HelmertReduced(r.BesselX, kHelmertTx);
    const long double ey = HelmertReduced(r.BesselY, kHelmertTy);
    const long double ez = HelmertReduced(r.BesselZ, kHelmertTz);
    store(r.WgsZ, InverseHelmertZ(ex, ey, ez));
    store(r.WgsY, InverseHelmertY(ex, ey, ez));
    store(r.WgsX, InverseHelmertX(ex, ey, ez));
}

// Three iterations, no test of convergence; then the height and the result.
void StoreWgsGeodetic(struct TransformState& r, const FieldStore& store)
{
    const long double p = AxisDistance(r.WgsX, r.WgsY);
    store(r.LatitudeStep0, FirstLatitude(kWgs84, r.WgsZ, p));
    store(r.LatitudeStep1, NextLatitude(kWgs84, r.LatitudeStep0, r.WgsZ, p));
    store(r.LatitudeStep2, NextLatitude(kWgs84, r.LatitudeStep1, r.WgsZ, p));
    // The quotient loses the quadrant: negating both X and Y gives the same longitude, so the
    // result holds only for positive X.
    const long double lambda = GeocentricLongitude(r.WgsX, r.WgsY);
    // Divides by the sine of the latitude, so a point on the equator has no usable height here.
    store(r.OutputHeight, EllipsoidalHeight(kWgs84, r.WgsZ, xmath::Sin(r.LatitudeStep2)));
    store(r.Latitude, Degrees(r.LatitudeStep2));
    store(r.Longitude, Degrees(lambda));
    // Replaces the unrounded height: 245.6784 becomes 245.678. Latitude and longitude stay
    // unrounded.
    store(r.OutputHeight, RoundToStep(r.OutputHeight, kMillimetresPerMetre));
}

} // namespace

void JtskToWgs(double X, double Y, double Height)
{
    JtskToWgs(TransformState, X, Y, Height);
}

void JtskToWgs(struct TransformState& record, double X, double Y, double Height)
{
    RunSteps(record, [=](struct TransformState& r, const FieldStore& store) {
        // Set directly, so a reused record keeps no values from an earlier run.
        r.TabDx = 0;
        r.TabDy = 0;
        const long double lambdaB = StoreSphere(r, store, X, Y);
        StoreBesselGeodetic(r, store, lambdaB);
        StoreBesselGeocentric(r, store, lambdaB, Height);
        StoreWgsGeocentric(r, store);
        StoreWgsGeodetic(r, store);
    });
}

} // namespace prevod
