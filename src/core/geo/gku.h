#pragma once
// GKÚ's official transformation ETRS89 <-> S-JTSK of Slovakia, beside
// ČÚZK's (official.h), which covers the Czech Republic: ETRS89 on GRS 80 ->
// Helmert (EPSG:8365) to S-JTSK [JTSK03] on Bessel 1841 -> the classic
// Krovak (JTSK03 E N, EPSG:8353) -> GKÚ's shift grid on the Bessel latitude
// and longitude (EPSG:8364) -> Krovak again: S-JTSK. Backward the same in
// reverse, with the Helmert that GKÚ publishes for that direction
// (EPSG:8367). Heights are normal heights in the Baltic system (Bpv) through
// the quasigeoid DVRM05: H = h - zeta. The numbers are in gku_constants.h.
//
// The calls need GKÚ's two grids (gku_grids.h), loaded on the first call,
// and throw as ČÚZK's chain does (official.h): DataFileError,
// OutsideTableError (kOutsideGkuGrid, kOutsideGkuGeoid), MathError.
//
// Fields of TransformState that the chain writes, beside the results:
//   - WgsX/Y/Z: ETRS89 geocentric; BesselX/Y/Z: JTSK03 geocentric on Bessel;
//     NormalRadius and LatitudeStep0..2 as in ČÚZK's chain;
//   - Jtsk03X, Jtsk03Y: JTSK03 E and N in the program's signs (negative);
//   - GridDLatitude, GridDLongitude: the grid's offsets at the point, in
//     seconds of arc (longitude positive east);
//   - BesselLatitude/Longitude (with minutes and seconds): the S-JTSK
//     position on Bessel, JTSK03's plus the offsets;
//   - the Krovak quantities U, V, T, D, rho, theta (forward also rho cos
//     theta, rho sin theta) of the S-JTSK position;
//   - TabDx, TabDy, JungDx, JungDy: 0, the chain has neither step.

namespace prevod {
struct TransformState;
}

namespace prevod::geo {

// ETRS89 -> S-JTSK and Bpv, not rounded. Throws as above; a throw leaves the
// record in an unspecified state.
void GkuForward(struct TransformState& record, double latitude, double longitude, double height);
// S-JTSK (X, Y in the record's signs) and Bpv -> ETRS89, not rounded.
void GkuBackward(struct TransformState& record, double X, double Y, double height);

// A point of the Krovak plane in the program's signs (X = E, Y = N, both
// negative).
struct PlanePoint {
    double X, Y;
};

// JTSK03 (EPSG:8353) <-> S-JTSK (EPSG:5514) alone: the inverse Krovak, the
// grid (or its inverse, by iteration), the Krovak. Throws DataFileError or
// OutsideTableError (kOutsideGkuGrid).
PlanePoint Jtsk03ToJtsk(double X, double Y);
PlanePoint JtskToJtsk03(double X, double Y);

// ETRS89 <-> JTSK03 alone, the Helmerts and the Krovak: for layers and
// lists in EPSG:8353. The heights are ellipsoidal on ETRS89 and pass
// unchanged (JTSK03 has no height of its own).
PlanePoint EtrsToJtsk03(double latitude, double longitude, double height);
struct GeographicPoint {
    double latitude, longitude; // degrees
};
GeographicPoint Jtsk03ToEtrs(double X, double Y, double height);

} // namespace prevod::geo
