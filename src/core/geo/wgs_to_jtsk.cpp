/*
 * Computes S-JTSK coordinates from a WGS84 position by the program's own method. The position
 * becomes geocentric coordinates, is shifted to the Bessel ellipsoid, turned back into latitude
 * and longitude, and carried over sphere and cone to the plane. Each step reads what earlier steps
 * left in the record, already rounded to double, so both the order of the steps and the storing
 * between them affect the result.
 */
#include "core/geo/transform.h"

#include "core/geo/constants.h"
#include "core/geo/ellipsoid.h"
#include "core/geo/krovak.h"
#include "core/geo/store.h"
#include "core/geo/territory.h"
#include "core/geo/transform_state.h"
#include "core/geo/xmath.h"

#include <cmath>

namespace prevod {
namespace {

using namespace geo;

// The area check is the served territory's, the one the whole program asks.
bool OutsideArea(double longitude, double latitude)
{
    // The arguments change places: this function takes longitude first, InTerritory latitude
    // first, and with two doubles the compiler cannot notice a mix-up. NaN counts as outside.
    return !InTerritory(latitude, longitude);
}

void StoreWgsGeocentric(struct TransformState& r, const FieldStore& store, double height)
{
    const SinCos phi = SinCosOf(Radians(r.Latitude));
    // Stored first because the three coordinates below read it back.
    store(r.NormalRadius, NormalRadius(kWgs84, phi.Sin));
    const SinCos lambda = SinCosOf(Radians(r.Longitude));
    store(r.WgsX, GeocentricX(phi, lambda, r.NormalRadius, height));
    store(r.WgsY, GeocentricY(phi, lambda, r.NormalRadius, height));
    store(r.WgsZ, GeocentricZ(kWgs84, phi, r.NormalRadius, height));
}

void StoreBesselGeocentric(struct TransformState& r, const FieldStore& store)
{
    // Each Bessel coordinate depends on all three WGS ones, so those must be complete; separate
    // output fields keep the inputs intact.
    store(r.BesselX, HelmertX(r.WgsX, r.WgsY, r.WgsZ));
    store(r.BesselY, HelmertY(r.WgsX, r.WgsY, r.WgsZ));
    store(r.BesselZ, HelmertZ(r.WgsX, r.WgsY, r.WgsZ));
}

// Three iterations, no test of convergence.
void StoreBesselLatitudeSteps(struct TransformState& r, const FieldStore& store)
{
    const long double p = AxisDistance(r.BesselX, r.BesselY);
    // Each iteration starts from the stored value of the one before; later steps use
    // LatitudeStep2.
    store(r.LatitudeStep0, FirstLatitude(kBessel1841, r.BesselZ, p));
    store(r.LatitudeStep1, NextLatitude(kBessel1841, r.LatitudeStep0, r.BesselZ, p));
    store(r.LatitudeStep2, NextLatitude(kBessel1841, r.LatitudeStep1, r.BesselZ, p));
}

void StoreBesselGeodetic(struct TransformState& r, const FieldStore& store)
{
    StoreBesselLatitudeSteps(r, store);
    const long double lambdaB = GeocentricLongitude(r.BesselX, r.BesselY);
    store(r.BesselLatitude, Degrees(r.LatitudeStep2));
    store(r.BesselLongitude, Degrees(lambdaB));
    StoreBesselMinutesAndSeconds(r, store);
}

// The Bessel height and the sphere latitude both take sin phiB.
void StoreHeightAndSphere(struct TransformState& r, const FieldStore& store)
{
    const long double sinPhiB = xmath::Sin(r.LatitudeStep2);
    store(r.OutputHeight, EllipsoidalHeight(kBessel1841, r.BesselZ, sinPhiB));
    store(r.SphereLatitude, SphereLatitude(r.LatitudeStep2, sinPhiB));
    // Takes degrees, unlike the latitude above, which is in radians.
    store(r.SphereLongitude, SphereLongitude(r.BesselLongitude));
}

void StoreKrovakPlane(struct TransformState& r, const FieldStore& store)
{
    const SinCos U = SinCosOf(r.SphereLatitude);
    const SinCos dV = SinCosOf(r.SphereLongitude);
    // A chain: the cone longitude needs the cone latitude, Rho comes from the latitude and Epsilon
    // from the longitude.
    store(r.ConeLatitude, ConeLatitude(U, dV));
    store(r.ConeLongitude, ConeLongitude(U, dV, r.ConeLatitude));
    store(r.Rho, PlaneRadius(r.ConeLatitude));
    store(r.Epsilon, PlaneAngle(r.ConeLongitude));
    const SinCos eps = SinCosOf(r.Epsilon);
    store(r.RhoSinEpsilon, RhoSinEps(r.Rho, eps));
    store(r.RhoCosEpsilon, RhoCosEps(r.Rho, eps));
}

// The plane coordinates in the system's signs, then the results to 0.001 m.
void StoreRoundedResults(struct TransformState& r, const FieldStore& store)
{
    // RhoSinEpsilon keeps the unrounded value: 743011.2346 there gives -743011.235 in JtskX.
    r.JtskX = -r.RhoSinEpsilon;
    r.JtskY = -r.RhoCosEpsilon;
    store(r.JtskX, RoundToStep(r.JtskX, kMillimetresPerMetre));
    store(r.JtskY, RoundToStep(r.JtskY, kMillimetresPerMetre));
    store(r.OutputHeight, RoundToStep(r.OutputHeight, kMillimetresPerMetre));
}

} // namespace

void WgsToJtsk(double Longitude, double Latitude, double Height, AreaRefusal* refusal)
{
    // Without a refusal object the territory is not looked up at all. The function returns
    // nothing, so a caller learns of a refusal through that object.
    if (refusal != nullptr && OutsideArea(Longitude, Latitude)) {
        refusal->Refuse(kOutsideArea);
        return;
    }
    // Writes the shared record; concurrent callers need the overload below.
    WgsToJtsk(TransformState, Longitude, Latitude, Height);
}

void WgsToJtsk(struct TransformState& record, double Longitude, double Latitude, double Height)
{
    RunSteps(record, [=](struct TransformState& r, const FieldStore& store) {
        // Both angles must be in the record before the first step, which reads them there; the
        // height travels as an argument.
        r.Latitude = Latitude;
        r.Longitude = Longitude;
        StoreWgsGeocentric(r, store, Height);
        StoreBesselGeocentric(r, store);
        StoreBesselGeodetic(r, store);
        StoreHeightAndSphere(r, store);
        StoreKrovakPlane(r, store);
        // Must come last, as it rounds the OutputHeight that StoreHeightAndSphere left.
        StoreRoundedResults(r, store);
    });
}

} // namespace prevod
