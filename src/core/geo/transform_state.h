#pragma once
// The one record of inputs, intermediate values and results of the last
// transformation in either direction. Every field is a double: values are
// computed in extended precision and rounded to double where they are stored.
// Angles that callers read are decimal degrees (north and east positive,
// longitudes from Greenwich); working angles are radians; lengths are metres.

#include <span>

namespace prevod {

struct TransformState {
    // Inputs and results
    double Latitude = 0; // degrees, WGS84
    double Longitude = 0; // degrees east, WGS84
    double JtskX = 0; // m, -rho*sin(eps): negative, grows east
    double JtskY = 0; // m, -rho*cos(eps): negative, grows north
    double InputHeight = 0; // m, what the caller passed
    double OutputHeight = 0; // m, rounded to 0.001

    // Geocentric cartesian coordinates
    double WgsX = 0, WgsY = 0, WgsZ = 0;
    double BesselX = 0, BesselY = 0, BesselZ = 0;

    // Geodetic position on Bessel 1841
    double BesselLatitude = 0; // degrees
    double BesselLongitude = 0; // degrees east of Greenwich
    double BesselLatMinutes = 0; // minutes, fraction kept
    double BesselLonMinutes = 0;
    double BesselLatSeconds = 0; // seconds, rounded to 0.00001
    double BesselLonSeconds = 0;

    // Corrections shown by the JTSK -> WGS dialog; always 0
    double TabDx = 0, TabDy = 0;
    double JungDx = 0, JungDy = 0;

    // Working values of the two transformations
    double NormalRadius = 0; // m, prime-vertical radius on the input ellipsoid
    double LatitudeStep0 = 0; // rad, geocentric-to-geodetic iterations
    double LatitudeStep1 = 0;
    double LatitudeStep2 = 0;
    double SphereLatitude = 0; // rad, U on the Gaussian sphere
    double SphereLongitude = 0; // rad, dV from 24 deg 50' E, positive west
    double ConeLatitude = 0; // rad, S
    double ConeLongitude = 0; // rad, D
    double Rho = 0; // m
    double Epsilon = 0; // rad
    double RhoSinEpsilon = 0; // m, forward only
    double RhoCosEpsilon = 0; // m, forward only
    double SphereLatitudeOffset = 0; // degrees, inverse only: U - 49.4599572916667

    // GKÚ's official chain of Slovakia (gku.h)
    double Jtsk03X = 0; // m, S-JTSK [JTSK03] E, in JtskX's signs
    double Jtsk03Y = 0; // m, S-JTSK [JTSK03] N, in JtskY's signs
    double GridDLatitude = 0; // seconds of arc, the shift grid's offset JTSK03 -> S-JTSK
    double GridDLongitude = 0; // seconds of arc, positive east
    // Which official chain the last official call took: 0 none yet, 1 ČÚZK's,
    // 2 GKÚ's (official.h: OfficialChain).
    double OfficialChain = 0;
};

// The program-wide instance, zero at start-up, never reset. It bears the
// record's own name, as `struct stat` and stat() do in POSIX: the name alone
// is the instance, `struct TransformState` the type, and `TransformState::`
// still names the type's members.
extern struct TransformState TransformState;

// A field of the record by its name, as prevod-cli --fields prints it.
struct TransformStateField {
    const char* Name;
    double TransformState::*Member;
};

// Every field of the record, in the order the record declares them.
extern const std::span<const TransformStateField> kTransformStateFields;
// The fields each transformation writes, in the order it writes them.
extern const std::span<const TransformStateField> kWgsToJtskFields;
extern const std::span<const TransformStateField> kJtskToWgsFields;
// Those of ČÚZK's official chain (official.h): the table's correction in both
// directions, not the own method's sphere latitude series.
extern const std::span<const TransformStateField> kOfficialWgsToJtskFields;
extern const std::span<const TransformStateField> kOfficialJtskToWgsFields;
// Those of GKÚ's chain (gku.h): JTSK03 and the shift grid's offsets in place
// of ČÚZK's table.
extern const std::span<const TransformStateField> kGkuWgsToJtskFields;
extern const std::span<const TransformStateField> kGkuJtskToWgsFields;

} // namespace prevod
