#pragma once
// The steps that both official chains share (official.cpp): geodetic <->
// geocentric coordinates in double, and the classic Krovak projection (EPSG
// method 9819) on Bessel 1841 with EPSG:5514's parameters, which EPSG:8353
// shares. Each writes the fields of TransformState that official.h lists.

#include "core/geo/official_constants.h"

namespace prevod {
struct TransformState;
}

namespace prevod::geo::official {

struct Geocentric {
    double X, Y, Z;
};

// Radians and metres.
struct Geodetic {
    double phi, lambda, h;
};

struct EllipsoidShape {
    double a, e2;
};

inline constexpr EllipsoidShape kGrs80 { kGrs80A, kGrs80E2 };
inline constexpr EllipsoidShape kBessel { kBesselA, kBesselE2 };

// Southing Xp and westing Yp of the Krovak plane.
struct Plane {
    double Xp, Yp;
};

// normalRadius gets the prime-vertical radius at the point.
Geocentric ToGeocentric(const EllipsoidShape& ellipsoid, const Geodetic& g, double& normalRadius);
// Iterated to convergence; steps[] keeps the first three latitudes.
Geodetic ToGeodetic(const EllipsoidShape& ellipsoid, const Geocentric& c, double steps[3]);

// Bessel latitude and longitude (rad) -> the plane; writes U, V, T, D, rho,
// theta, rho cos theta and rho sin theta.
Plane KrovakForward(struct TransformState& r, double phi, double lambda);
// The plane -> Bessel latitude and longitude (rad, h 0); writes rho,
// theta, D, T, U and V.
Geodetic KrovakBackward(struct TransformState& r, const Plane& plane);

// BesselLatitude and BesselLongitude (degrees) with their minutes and
// seconds, as the own method shows them.
void StoreBesselPosition(struct TransformState& r, const Geodetic& bessel);

} // namespace prevod::geo::official
