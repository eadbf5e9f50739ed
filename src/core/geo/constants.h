#pragma once
// Every number of the two transformations, as the system holds it. A literal
// without the L suffix would be a double and lose the digits that the stored
// fields depend on, so every one carries it. Values marked "run time" are
// computed once at start-up (constants.cpp) from the literals here, in long
// double, by the C library's functions that the steps use, never folded by
// the compiler with its own rounding.

namespace prevod::geo {

// ---------------------------------------------------------------------------
// Angles

// pi to the precision of long double. Readable: 3.14159265358979...
inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
// Degrees to radians is a multiplication by pi/180, radians to degrees by
// 180/pi, both rounded once in long double.
inline constexpr long double kDegree = kPi / 180.0L;
inline constexpr long double kRadianInDegrees = 180.0L / kPi;
// 45 degrees, the quarter-circle term of tan(45 deg + x/2), in degrees.
inline constexpr long double kHalfRightAngleDegrees = 45.0L;

// ---------------------------------------------------------------------------
// Ellipsoids

// WGS84 semi-major axis, m. Source: NIMA TR8350.2.
inline constexpr long double kWgsA = 6378137.0L;
// WGS84 first eccentricity squared. The system's own value, deliberately not
// the 0.00669437999014 that the WGS84 flattening 1/298.257223563 gives.
inline constexpr long double kWgsE2 = 0.0066943800229L;
// 1 - e^2 for WGS84, held as a constant of its own (not computed).
inline constexpr long double kWgsOneMinusE2 = 0.9933056199771L;

// Bessel 1841 semi-major axis, m. Source: Bessel 1841, the ellipsoid of S-JTSK.
inline constexpr long double kBesselA = 6377397.15508L;
// Bessel 1841 first eccentricity squared.
inline constexpr long double kBesselE2 = 0.0066743722306L;
// 1 - e^2 for Bessel 1841, held as a constant of its own.
inline constexpr long double kBesselOneMinusE2 = 0.9933256277694L;
// Bessel first eccentricity e = sqrt(e^2), run time. Readable: 0.0816968312151701...
extern const long double kBesselE;
// e/2, the exponent of the eccentricity term of the sphere step, run time.
extern const long double kBesselHalfE;

// ---------------------------------------------------------------------------
// Seven-parameter Helmert transformation between the geocentric systems.
// Source: the published S-JTSK / WGS84 set that PROJ also carries as
// +towgs84=570.8285,85.6769,462.842,4.9984,1.5867,5.2611,3.5623, turned into
// the WGS84 -> Bessel direction.
//
// Sign conventions:
//   - Direction: the parameters take WGS84 to Bessel 1841 (S-JTSK):
//       Bessel = s * R * WGS84 + T
//     PROJ's +towgs84=570.8285,85.6769,462.842,4.9984,1.5867,5.2611,3.5623
//     describes the same datum in the opposite direction (Bessel -> WGS84),
//     hence the negated translations and the scale below 1 here.
//   - Rotation: R has the rows ( 1,  a, -b)
//                              (-a,  1,  c)
//                              ( b, -c,  1)
//     with c, b, a the small rotations about the X, Y and Z axes in radians
//     (c = 4.9984", b = 1.5867", a = 5.2611"); in PROJ's terms the
//     position-vector convention of +towgs84 applied from Bessel to WGS84,
//     here applied backwards.
//   - Units: translations in metres, rotations in radians, scale unitless.
//   - The inverse multiplies by adj(R) / det(R): the nine entries below, each
//     row's sum divided by kHelmertDeterminant.

// Translations WGS84 -> Bessel, m.
inline constexpr long double kHelmertTx = -570.8285L;
inline constexpr long double kHelmertTy = -85.6769L;
inline constexpr long double kHelmertTz = -462.842L;
// Scale factor WGS84 -> Bessel, unitless. Readable: 1 - 3.5625 ppm
// (close to, not exactly, 1 / (1 + 3.5623 ppm) of the PROJ set).
inline constexpr long double kHelmertScale = 0.999996437496281L;
// Rotation coefficients, rad. Readable: a = 5.2611", b = 1.5867", c = 4.9984".
inline constexpr long double kHelmertA = 2.55065325768538e-5L;
inline constexpr long double kHelmertB = 7.692538678165e-6L;
inline constexpr long double kHelmertC = 2.4232927036579e-5L;

// adj(R): rows give WGS84 X, Y, Z from e_x, e_y, e_z (the Bessel coordinates
// less T, divided by s).
inline constexpr long double kInverseXx = 1.0000000005872347528L;
inline constexpr long double kInverseXy = -0.000025506346164125285966L;
inline constexpr long double kInverseXz = 0.000007693156776107891023L;
inline constexpr long double kInverseYx = 0.000025506718989582314034L;
inline constexpr long double kInverseYy = 1.0000000000591751513L;
inline constexpr long double kInverseYz = -0.000024232730826590606676L;
inline constexpr long double kInverseZx = -0.0000076919205802221089761L;
inline constexpr long double kInverseZy = 0.000024233123246567393324L;
inline constexpr long double kInverseZz = 1.0000000006505832041L;
// det(R), the divisor of every row of adj(R).
inline constexpr long double kHelmertDeterminant = 1.0000000012969931082L;

// ---------------------------------------------------------------------------
// Krovak projection (Bessel ellipsoid -> Gaussian sphere -> oblique cone).
// Source: Krovak's projection as EPSG Guidance Note 7-2 derives it (method
// 9819): alpha is its B, k its t0, n and rho0 its n and r0, Uk is 90 deg less
// its alpha_c.

// alpha, exponent of the ellipsoid-to-sphere step, unitless.
inline constexpr long double kAlpha = 1.000597498372L;
// k, factor of the ellipsoid-to-sphere step, unitless.
inline constexpr long double kSphereK = 1.0034191641473068312L;
// n, cone constant, unitless: sin S0. Readable: sin 78 deg 30', rounded.
inline constexpr long double kN = 0.9799247046208L;
// 1/n, held as a constant of its own: the quotient 1 / 0.9799247046208.
inline constexpr long double kInverseN = 1.020486569309392508L;
// S0, cartographic latitude of the standard parallel on the sphere, rad:
// arcsin(n), run time (as atan2(n, sqrt(1 - n^2)), the arcsin of the steps).
// Close to, but not exactly, 78 deg 30'.
extern const long double kS0;
// tan(S0/2 + 45 deg), the standard parallel's term of rho, run time.
extern const long double kTanStandardParallelTerm;
// rho0, radius of the standard parallel in the plane, m (scale 0.9999 applied).
inline constexpr long double kRho0 = 1298039.0046L;
// Uk, latitude of the cartographic pole on the sphere, degrees.
// Readable: 59 deg 42' 42.69689"; 90 deg less the azimuth of the cone axis
// 30 deg 17' 17.30311".
inline constexpr long double kPoleLatitudeDegrees = 59.711860247222222225L;
// sin Uk and cos Uk, run time (each step would compute the same values).
extern const long double kSinPoleLatitude;
extern const long double kCosPoleLatitude;
// lambda0, central meridian, degrees east of Ferro. Readable: 42 deg 30'.
inline constexpr long double kCentralMeridianFerroDegrees = 42.5L;
// Ferro lies 17 deg 40' west of Greenwich, degrees: 17.666... repeating.
inline constexpr long double kFerroDegrees = 17.666666666666666666666666666666667L;

// ---------------------------------------------------------------------------
// Sign conventions of the plane coordinates
//
// rho and eps are the polar coordinates of the Krovak plane: rho from the cone
// apex, eps from the central meridian, growing toward the east. The system
// carries
//   X = -rho * sin(eps)   (grows toward the east)
//   Y = -rho * cos(eps)   (grows toward the north)
// both negative in the country: the usual positive S-JTSK westing and southing
// with their signs changed, X the smaller in magnitude.

// ---------------------------------------------------------------------------
// Sphere latitude back to Bessel latitude (the inverse direction), degrees.
// Source: the system's own series, fitted over the country; it stands in for
// the iteration of the exact inverse of the sphere step.
//
// B = 49.5 + c1*D - c2*D^2 + c3*D^3 + c4*D^4 degrees, D = U - 49.4599572916667
// degrees, U the sphere latitude.
inline constexpr long double kSphereLatitudeOrigin = 49.4599572916667L;
inline constexpr long double kBesselLatitudeOrigin = 49.5L;
inline constexpr long double kLatitudePolynomial1 = 1.001416022789L;
inline constexpr long double kLatitudePolynomial2 = 0.00008687150417L;
inline constexpr long double kLatitudePolynomial3 = 0.0000001670197873L;
inline constexpr long double kLatitudePolynomial4 = 0.00000001175089L;

// ---------------------------------------------------------------------------
// Rounding steps: a value v becomes nearest(v * step) / step, ties to even.
inline constexpr long double kMillimetresPerMetre = 1000.0L; // 0.001 m
// Seconds of arc go to 0.00001" through RoundSeconds (core/base/numtext.h).
// Minutes in a degree, and seconds in a minute.
inline constexpr long double kMinutesPerDegree = 60.0L;

} // namespace prevod::geo
