#pragma once
// Every number of GKÚ's official chain ETRS89 <-> S-JTSK of Slovakia (through
// S-JTSK [JTSK03] and GKÚ's shift grid, heights in the Baltic system "Bpv"
// through the quasigeoid DVRM05). GKÚ is the Geodetic and Cartographic
// Institute Bratislava (Geodetický a kartografický ústav). Like ČÚZK's
// chain (official_constants.h) it runs in double. None of these numbers
// enters the own method or ČÚZK's chain.

#include "core/geo/official_constants.h"

namespace prevod::geo::gku {

// The ellipsoids (GRS 80 of ETRS89, Bessel 1841 of S-JTSK and JTSK03) and
// the classic Krovak projection (EPSG method 9819) are ČÚZK's chain's, to
// the digit: EPSG:8353 (S-JTSK [JTSK03] / Krovak East North) and EPSG:5514
// share lat_0 49.5, lon_0 24 deg 50', alpha 30.2881397527778 deg (30 deg 17'
// 17.30311"), the pseudo standard parallel 78.5 deg and k 0.9999. There is no
// Modified Krovak polynomial in this chain.
using official::kArcSecond;
using official::kDegree;

// ---------------------------------------------------------------------------
// Helmert transformations between ETRS89 and JTSK03, as coordinate frame
// rotations (EPSG method 9607) on the geocentric coordinates:
//     X(target) = T + (1 + s) R X(source),
//     R = ( 1,   rz, -ry)
//         (-rz,  1,   rx)
//         ( ry, -rx,  1)      (rx, ry, rz in radians, signs as published)
// GKÚ publishes each direction with its own parameters, which are not each
// other's exact inverse; each direction uses its own (a round trip moves a
// point by a few millimetres).
//
// The chain is 2D plus a height model: the ETRS89 ellipsoidal height enters
// the geocentric coordinates forward and the Bessel height that comes out is
// dropped; backward, the Bessel height is the one whose ETRS89 height comes
// out as H + zeta (as in ČÚZK's chain, a few rounds).

// ETRS89 -> JTSK03. Source: EPSG:8365 (ETRS89 to S-JTSK [JTSK03] (1)).
inline constexpr double kForwardTx = -485.014055; // m
inline constexpr double kForwardTy = -169.473618; // m
inline constexpr double kForwardTz = -483.842943; // m
inline constexpr double kForwardRx = 7.78625453 * kArcSecond; // rad. Readable: +7.78625453"
inline constexpr double kForwardRy = 4.39770887 * kArcSecond; // rad. Readable: +4.39770887"
inline constexpr double kForwardRz = 4.10248899 * kArcSecond; // rad. Readable: +4.10248899"
inline constexpr double kForwardScale = 0.0; // unitless

// JTSK03 -> ETRS89. Source: EPSG:8367 (S-JTSK [JTSK03] to ETRS89 (1)).
inline constexpr double kBackwardTx = 485.021; // m
inline constexpr double kBackwardTy = 169.465; // m
inline constexpr double kBackwardTz = 483.839; // m
inline constexpr double kBackwardRx = -7.786342 * kArcSecond; // rad. Readable: -7.786342"
inline constexpr double kBackwardRy = -4.397554 * kArcSecond; // rad. Readable: -4.397554"
inline constexpr double kBackwardRz = -4.102655 * kArcSecond; // rad. Readable: -4.102655"
inline constexpr double kBackwardScale = 0.0; // unitless

// ---------------------------------------------------------------------------
// The shift grid JTSK03 -> S-JTSK. Source: EPSG:8364 (S-JTSK [JTSK03] to
// S-JTSK (1)), GKÚ's Slovakia_JTSK03_to_JTSK, data/sk_gku_JTSK03_to_JTSK.tif:
// offsets of the Bessel latitude (band 1) and longitude (band 2, positive
// east) in seconds of arc at JTSK03 positions, bilinear:
//     phi(S-JTSK) = phi(JTSK03) + dphi,  lambda(S-JTSK) = lambda(JTSK03) + dlambda.
// The file's nodes are points (AREA_OR_POINT=Point): its tie point is node
// (0, 0), at 16.4 E, 49.7 N (GDAL shows the corner of that node's cell, half a
// step further out: 16.3875 E, 49.7084 N).
inline constexpr int kShiftColumns = 257;
inline constexpr int kShiftRows = 126;
inline constexpr double kShiftWestLongitude = 16.4; // degrees E of column 0
inline constexpr double kShiftNorthLatitude = 49.7; // degrees N of row 0 (rows go south)
inline constexpr double kShiftLongitudeStep = 0.025; // degrees
inline constexpr double kShiftLatitudeStep = 0.0168; // degrees
// The backward direction inverts the grid by fixed-point iteration: it stops
// when a step moves less than this, or after kShiftMaxIterations.
inline constexpr double kShiftTolerance = 1e-12; // rad (6 micrometres)
inline constexpr int kShiftMaxIterations = 10;

// ---------------------------------------------------------------------------
// The quasigeoid DVRM05 of GKÚ. Source: GKÚ's Slovakia_ETRS89h_to_Baltic1957
// (EPSG:8360, ETRS89 + Baltic 1957 height), data/
// sk_gku_Slovakia_ETRS89h_to_Baltic1957.tif: the height of the quasigeoid
// above GRS 80 in metres at the ETRS89 latitude and longitude, bilinear;
// H(Bpv) = h(ETRS89) - zeta. 780 x 450 nodes in 256 x 256 tiles; its tie
// point (node (0, 0), the file's nodes being points) and its steps as the
// file holds them, the 15" x 10" of the original grid as converted.
inline constexpr int kHeightColumns = 780;
inline constexpr int kHeightRows = 450;
inline constexpr double kHeightWestLongitude = 16.50417; // degrees E of column 0
inline constexpr double kHeightNorthLatitude = 49.99722; // degrees N of row 0 (rows go south)
inline constexpr double kHeightLongitudeStep = 0.008333324775; // degrees
inline constexpr double kHeightLatitudeStep = 0.005555545657; // degrees
// The backward direction finds the Bessel height whose ETRS89 height is
// H + zeta; it stops when the difference is below this, or after the maximum.
inline constexpr double kHeightTolerance = 1e-5; // m
inline constexpr int kHeightMaxRounds = 10;

} // namespace prevod::geo::gku
