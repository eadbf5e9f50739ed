#pragma once
// Every number of ČÚZK's official chain ETRS89 <-> S-JTSK (through S-JTSK/05
// and ČÚZK's correction table, heights in the Baltic system "Bpv"). The chain
// runs in double: its table is good to about 3 cm and its published values to
// 0.1 mm, so the extended precision of the program's own method buys nothing
// here. None of these numbers enters the own method.

#include <numbers>

namespace prevod::geo::official {

// ---------------------------------------------------------------------------
// Angles

inline constexpr double kDegree = std::numbers::pi / 180.0; // rad per degree
inline constexpr double kArcSecond = kDegree / 3600.0; // rad per second of arc
inline constexpr double kQuarterPi = std::numbers::pi / 4.0; // 45 deg, rad

// ---------------------------------------------------------------------------
// Ellipsoids, as defined (semi-major axis and inverse flattening).

// GRS 80, the ellipsoid of ETRS89. Source: Moritz, Geodetic Reference System
// 1980. a equals the program's own WGS84 axis; e^2 = f (2 - f).
inline constexpr double kGrs80A = 6378137.0; // m
inline constexpr double kGrs80InverseFlattening = 298.257222101;
inline constexpr double kGrs80F = 1.0 / kGrs80InverseFlattening;
inline constexpr double kGrs80E2 = kGrs80F * (2.0 - kGrs80F); // Readable: 0.00669438002290
// Bessel 1841, the ellipsoid of S-JTSK and S-JTSK/05, as EPSG:7004 defines
// it (the program's own method holds a of its own, 6377397.15508 m).
inline constexpr double kBesselA = 6377397.155; // m
inline constexpr double kBesselInverseFlattening = 299.1528128;
inline constexpr double kBesselF = 1.0 / kBesselInverseFlattening;
inline constexpr double kBesselE2 = kBesselF * (2.0 - kBesselF); // Readable: 0.00667437223063

// ---------------------------------------------------------------------------
// Helmert transformation S-JTSK/05 <-> ETRS89. Source: EPSG:5226 (method 9607,
// coordinate frame rotation), exact by definition.
//
// Sign conventions:
//   - Direction: the parameters take S-JTSK/05 (Bessel) to ETRS89 (GRS 80):
//       X(ETRS89) = T + (1 + s) R X(S-JTSK/05)
//   - Rotation (coordinate frame): R has the rows ( 1,   rz, -ry)
//                                                 (-rz,  1,   rx)
//                                                 ( ry, -rx,  1)
//     with rx, ry, rz the rotations about the X, Y and Z axes in radians,
//     signs exactly as EPSG publishes them (no flip).
//   - Forward (ETRS89 -> S-JTSK/05) applies the transposed matrix,
//       X(S-JTSK/05) = R^T (X(ETRS89) - T) / (1 + s),
//     which is what ČÚZK's published values use (solving the 3 x 3 system
//     exactly moves N by up to 0.9 mm). Backward applies the definition, so a
//     round trip moves a point by up to about 0.9 mm.
//   - Units: translations in metres, rotations in radians, scale unitless.
inline constexpr double kHelmertTx = 572.213; // m
inline constexpr double kHelmertTy = 85.334; // m
inline constexpr double kHelmertTz = 461.94; // m
inline constexpr double kHelmertRx = -4.9732 * kArcSecond; // rad. Readable: -4.9732"
inline constexpr double kHelmertRy = -1.529 * kArcSecond; // rad. Readable: -1.529"
inline constexpr double kHelmertRz = -5.2484 * kArcSecond; // rad. Readable: -5.2484"
inline constexpr double kHelmertScale = 3.5378e-6; // s, unitless. Readable: +3.5378 ppm

// ---------------------------------------------------------------------------
// Krovak projection on Bessel 1841. Source: EPSG Guidance Note 7-2, method
// 9819 (Krovak), with the parameters of EPSG:5513/5514. The derived values
// A, B, gamma0, t0, n and r0 of the guidance note are computed once at first
// use (official.cpp) from these.
inline constexpr double kProjectionCentreLatitude = 49.5 * kDegree; // phiC, rad. Readable: 49 deg 30' N
// lambda0, rad east of Greenwich. Readable: 24 deg 50' E (42 deg 30' E of Ferro).
inline constexpr double kOriginLongitude = (24.0 + 50.0 / 60.0) * kDegree;
// alphaC, co-latitude of the cone axis, rad. Readable: 30 deg 17' 17.30311".
inline constexpr double kConeAxisColatitude = (30.0 + 17.0 / 60.0 + 17.30311 / 3600.0) * kDegree;
// phiP, latitude of the pseudo standard parallel, rad. Readable: 78 deg 30'.
inline constexpr double kPseudoStandardParallel = 78.5 * kDegree;
inline constexpr double kPseudoStandardParallelScale = 0.9999; // kP, unitless
// Convergence of the inverse's latitude iteration, rad.
inline constexpr double kLatitudeTolerance = 1e-12;

// ---------------------------------------------------------------------------
// Modified Krovak correction S-JTSK/05 (EPSG method 1042), the polynomial
// that EPSG:5516 adds to the Krovak plane. Source: EPSG Guidance Note 7-2.
// Evaluated at Xr = Xp - X0, Yr = Yp - Y0 (southing, westing), m.
inline constexpr double kModifiedOriginX = 1089000.0; // X0, m (southing)
inline constexpr double kModifiedOriginY = 654000.0; // Y0, m (westing)
inline constexpr double kC1 = 2.946529277E-02;
inline constexpr double kC2 = 2.515965696E-02;
inline constexpr double kC3 = 1.193845912E-07;
inline constexpr double kC4 = -4.668270147E-07;
inline constexpr double kC5 = 9.233980362E-12;
inline constexpr double kC6 = 1.523735715E-12;
inline constexpr double kC7 = 1.696780024E-18;
inline constexpr double kC8 = 4.408314235E-18;
inline constexpr double kC9 = -8.331083518E-24;
inline constexpr double kC10 = -3.689471323E-24;

// ---------------------------------------------------------------------------
// Sign conventions of the plane coordinates
//
// The guidance note's Krovak gives Xp = r cos(theta) (southing, positive) and
// Yp = r sin(theta) (westing, positive). EPSG:5514 (S-JTSK / Krovak East
// North) and the correction table use E = -Yp and N = -Xp. The program carries
//   X = E = -Yp   (grows toward the east)
//   Y = N = -Xp   (grows toward the north)
// both negative in the country, the same numbers as its own method's
// X = -rho sin(eps), Y = -rho cos(eps). S-JTSK/05 (EPSG:5516) is held here
// without its 5,000,000 m false origin: E05 = -Y05, N05 = -X05.

// ---------------------------------------------------------------------------
// The correction table S-JTSK -> S-JTSK/05, table_-y-x_3_v1710 of ČÚZK
// (data/cz_cuzk_table_-y-x_3_v1710.tif): nodes at S-JTSK positions (EPSG:5514),
// E05 = E + dE(E, N), N05 = N + dN(E, N), biquadratic over 3 x 3 nodes.
inline constexpr int kTableColumns = 241;
inline constexpr int kTableRows = 152;
inline constexpr double kTableWestE = -908000.0; // E of column 0, m
inline constexpr double kTableNorthN = -930000.0; // N of row 0, m (rows go south)
inline constexpr double kTableStep = 2000.0; // m, both directions
// The file's NoData value (GDAL tag 42113), outside the country.
inline constexpr float kTableNoData = -9999.0f;
// The forward direction inverts the table by fixed-point iteration: it stops
// when a step moves less than this, or after kTableMaxIterations.
inline constexpr double kTableTolerance = 1e-4; // m
inline constexpr int kTableMaxIterations = 10;

// ---------------------------------------------------------------------------
// The quasigeoid CR-2005 of ČÚZK (data/cz_cuzk_CR-2005.tif): the undulation
// zeta at ETRS89 latitude and longitude, bilinear; H(Bpv) = h(ETRS89) - zeta.
inline constexpr int kGeoidColumns = 306;
inline constexpr int kGeoidRows = 175;
inline constexpr double kGeoidWestLongitude = 11.7; // degrees E of column 0
inline constexpr double kGeoidNorthLatitude = 51.2; // degrees N of row 0 (rows go south)
inline constexpr double kGeoidLongitudeStep = 0.025; // degrees
inline constexpr double kGeoidRowsPerDegree = 60.0; // a step of 1' in latitude
// The backward direction finds the Bessel height whose ETRS89 height is
// H + zeta; it stops when the difference is below this, or after the maximum.
inline constexpr double kHeightTolerance = 1e-5; // m
inline constexpr int kHeightMaxRounds = 10;

} // namespace prevod::geo::official
