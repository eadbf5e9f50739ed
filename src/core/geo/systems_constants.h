#pragma once
// The numbers of the coordinate systems beside S-JTSK (systems.h): the two
// ellipsoids of the global systems, exactly as defined, and the Transverse
// Mercator zones. None of them enters the own method's WGS84 <-> S-JTSK
// steps (constants.h), whose ellipsoid values are its own.

namespace prevod::geo {

// ---------------------------------------------------------------------------
// Ellipsoids, by semi-major axis and inverse flattening.

// GRS 80, the ellipsoid of ETRS89 (EPSG:7019). Source: Moritz, Geodetic
// Reference System 1980.
inline constexpr long double kGrs80SemiMajor = 6378137.0L; // m
inline constexpr long double kGrs80InverseFlattening = 298.257222101L;
// WGS 84 (EPSG:7030). Source: NIMA TR8350.2. The two differ by 0.1 mm in
// the semi-minor axis.
inline constexpr long double kWgs84SemiMajor = 6378137.0L; // m
inline constexpr long double kWgs84InverseFlattening = 298.257223563L;

// ---------------------------------------------------------------------------
// Transverse Mercator (EPSG method 9807). Source: EPSG:16033, 16034
// (UTM zones 33N and 34N), which ETRS89-TM33 and TM34 (EPSG:3045, 3046)
// use on GRS 80 and WGS 84 / UTM 33N and 34N (EPSG:32633, 32634) on WGS 84.
inline constexpr long double kUtmScale = 0.9996L; // k0 on the central meridian
inline constexpr long double kUtmFalseEasting = 500000.0L; // m
inline constexpr long double kUtmFalseNorthing = 0.0L; // m, northern zones
inline constexpr long double kZone33CentralMeridian = 15.0L; // degrees east
inline constexpr long double kZone34CentralMeridian = 21.0L; // degrees east

// ---------------------------------------------------------------------------
// S-JTSK/05 grid coordinates (EPSG:5515, 5516) carry a false origin of
// 5,000,000 m on both axes, so that they never pass for S-JTSK's.
inline constexpr long double kJtsk05FalseOrigin = 5000000.0L; // m

} // namespace prevod::geo
