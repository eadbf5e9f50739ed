/*
 * Turns WGS longitude, latitude and height into plane coordinates and a Bessel height. WgsToJtsk
 * puts the input angles into the shared TransformState, and the steps then run in a fixed order:
 * geocentric coordinates, the Helmert shift, Bessel latitude and longitude, the sphere, the cone
 * and the plane. Each step reads the doubles stored before it, so a step moved or skipped would
 * work on values of an earlier call. Rounding to millimetres comes last.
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

bool OutsideArea(double longitude, double latitude)
{
    // The limits themselves belong to the area: a latitude equal to kAreaNorth is accepted.
    return latitude < kAreaSouth || latitude > kAreaNorth || longitude < kAreaWest
        || longitude > kAreaEast;
}

void StoreWgsGeocentric(double height)
{
    TransformRecord& r = TransformState;
    const SinCos phi = SinCosOf(Radians(r.Latitude));
    Store(r.NormalRadius, NormalRadius(kWgs84, phi.Sin));
    const SinCos lambda = SinCosOf(Radians(r.Longitude));
    Store(r.WgsX, GeocentricX(phi, lambda, r.NormalRadius, height));
    Store(r.WgsY, GeocentricY(phi, lambda, r.NormalRadius, height));
    Store(r.WgsZ, GeocentricZ(kWgs84, phi, r.NormalRadius, height));
}

void StoreBesselGeocentric()
{
    TransformRecord& r = TransformState;
    // Every row needs all three WGS coordinates, so StoreWgsGeocentric must have finished.
    Store(r.BesselX, HelmertX(r.WgsX, r.WgsY, r.WgsZ));
    Store(r.BesselY, HelmertY(r.WgsX, r.WgsY, r.WgsZ));
    Store(r.BesselZ, HelmertZ(r.WgsX, r.WgsY, r.WgsZ));
}

// Three iterations, no test of convergence.
void StoreBesselLatitudeSteps()
{
    TransformRecord& r = TransformState;
    const long double p = AxisDistance(r.BesselX, r.BesselY);
    Store(r.LatitudeStep0, FirstLatitude(kBessel1841, r.BesselZ, p));
    // The distance p stays fixed while the latitude alone is refined, each time from the rounded
    // double of the step before.
    Store(r.LatitudeStep1, NextLatitude(kBessel1841, r.LatitudeStep0, r.BesselZ, p));
    Store(r.LatitudeStep2, NextLatitude(kBessel1841, r.LatitudeStep1, r.BesselZ, p));
}

void StoreBesselGeodetic()
{
    TransformRecord& r = TransformState;
    // Must come first, since LatitudeStep2 supplies the degrees stored below.
    StoreBesselLatitudeSteps();
    const long double lambdaB = GeocentricLongitude(r.BesselX, r.BesselY);
    Store(r.BesselLatitude, Degrees(r.LatitudeStep2));
    Store(r.BesselLongitude, Degrees(lambdaB));
    StoreBesselMinutesAndSeconds();
}

// The Bessel height and the sphere latitude both take sin phiB.
void StoreHeightAndSphere()
{
    TransformRecord& r = TransformState;
    const long double sinPhiB = sinl(r.LatitudeStep2);
    // Kept unrounded here; StoreRoundedResults brings it to millimetres.
    Store(r.OutputHeight, EllipsoidalHeight(kBessel1841, r.BesselZ, sinPhiB));
    // The units differ: the latitude goes in as radians, the longitude as the stored degrees.
    Store(r.SphereLatitude, SphereLatitude(r.LatitudeStep2, sinPhiB));
    Store(r.SphereLongitude, SphereLongitude(r.BesselLongitude));
}

void StoreKrovakPlane()
{
    TransformRecord& r = TransformState;
    const SinCos U = SinCosOf(r.SphereLatitude);
    const SinCos dV = SinCosOf(r.SphereLongitude);
    Store(r.ConeLatitude, ConeLatitude(U, dV));
    // Takes the cone latitude just stored, so these two lines cannot change places.
    Store(r.ConeLongitude, ConeLongitude(U, dV, r.ConeLatitude));
    Store(r.Rho, PlaneRadius(r.ConeLatitude));
    Store(r.Epsilon, PlaneAngle(r.ConeLongitude));
    const SinCos eps = SinCosOf(r.Epsilon);
    Store(r.RhoSinEpsilon, RhoSinEps(r.Rho, eps));
    Store(r.RhoCosEpsilon, RhoCosEps(r.Rho, eps));
}

// The plane coordinates in the system's signs, then the results to 0.001 m.
void StoreRoundedResults()
{
    TransformRecord& r = TransformState;
    // Plain assignments suffice, because changing the sign of a double neither rounds nor fails. A
    // RhoSinEpsilon of 700000.1234 becomes -700000.1234 and then -700000.123.
    r.JtskX = -r.RhoSinEpsilon;
    r.JtskY = -r.RhoCosEpsilon;
    Store(r.JtskX, RoundToStep(r.JtskX, kMillimetresPerMetre));
    Store(r.JtskY, RoundToStep(r.JtskY, kMillimetresPerMetre));
    Store(r.OutputHeight, RoundToStep(r.OutputHeight, kMillimetresPerMetre));
}

} // namespace

void WgsToJtsk(double Longitude, double Latitude, double Height, AreaRefusal* refusal)
{
    // A null refusal switches the area check off, and the point is converted wherever it lies. A
    // refused point returns before TransformState is touched, so the fields still hold the earlier
    // results.
    if (refusal != nullptr && OutsideArea(Longitude, Latitude)) {
        refusal->Refuse(kOutsideArea);
        return;
    }
    // A step that passes its check leaves the flags clear, so one clear here
    // serves every step of the call.
    ClearFloatingPointFlags();
    TransformState.Latitude = Latitude;
    TransformState.Longitude = Longitude;
    StoreWgsGeocentric(Height);
    StoreBesselGeocentric();
    StoreBesselGeodetic();
    StoreHeightAndSphere();
    StoreKrovakPlane();
    StoreRoundedResults();
}

} // namespace prevod
