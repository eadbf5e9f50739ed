#pragma once
// ČÚZK's official transformation ETRS89 <-> S-JTSK, the program's second
// method beside its own (transform.h, which stays the default): ETRS89 on
// GRS 80 -> Helmert to S-JTSK/05 on Bessel 1841 -> Krovak -> the Modified
// Krovak polynomial -> ČÚZK's correction table back to S-JTSK; heights are
// normal heights in the Baltic system (Bpv) through the quasigeoid CR-2005.
// Reaches the table's accuracy (about 3 cm) where the own method is off by
// 0.2 m on average. The steps run in double.
//
// Both calls need ČÚZK's two grids (cuzk_grids.h), loaded on the first call.
// Either call may throw:
//   - DataFileError: a grid file is missing or damaged (the message names the
//     file and tells what to do); the own method keeps working;
//   - OutsideTableError (kOutsideCuzkTable, kOutsideCuzkGeoid): the point lies
//     outside the area of ČÚZK's table;
//   - MathError: a floating-point failure (a non-finite input).
// On any of them TransformState is left exactly as it was.
//
// Fields of TransformState that the calls write, beside the results:
//   - TabDx, TabDy: the table's correction at the point, m, the amounts
//     added to the S-JTSK X (easting) and Y (northing) to give S-JTSK/05
//     without its false origin: X05 = JtskX + TabDx, Y05 = JtskY + TabDy.
//   - JungDx, JungDy: always 0. The official chain has no such step: Jung
//     corrections are a local fit to a user's own identical points.
//   - WgsX/Y/Z: ETRS89 geocentric; BesselX/Y/Z: S-JTSK/05 geocentric on
//     Bessel; BesselLatitude/Longitude (and their minutes and seconds):
//     geodetic on Bessel (S-JTSK/05); NormalRadius: prime-vertical radius on
//     the input's ellipsoid (GRS 80 forward, Bessel backward);
//     LatitudeStep0..2: the first three latitudes of the geocentric-to-
//     geodetic iteration (on Bessel forward, on GRS 80 backward), which runs
//     on to convergence.
//   - SphereLatitude U, SphereLongitude V, ConeLatitude T, ConeLongitude D,
//     Rho r, Epsilon theta: the Krovak quantities of EPSG method 9819; forward
//     also RhoSinEpsilon = Yp (westing) and RhoCosEpsilon = Xp (southing) of
//     the Krovak plane before the polynomial and the table.
//   - SphereLatitudeOffset is the own method's series alone and stays as it
//     was.

#include "core/geo/cuzk_grids.h"

namespace prevod {

struct TransformState;

// The official chains: ČÚZK's (this file) for the Czech Republic, GKÚ's
// (gku.h) for Slovakia. The calls below choose one per point.
enum class OfficialChain { Automatic, Cuzk, Gku };

// Which chain converts a point at this ETRS89 position (a few hundred metres
// off make no difference): `requested` when the user named one; else, for
// Automatic, ČÚZK's where its table covers the point (its area wins where
// both cover it: the table ends a little beyond the Czech border, GKÚ's
// rectangles reach far into Moravia), else GKÚ's where both of its grids
// cover it, else ČÚZK's (whose refusal then says that the point is outside).
// May throw DataFileError when ČÚZK's grids cannot be read.
OfficialChain ChooseOfficialChain(double latitude, double longitude, OfficialChain requested);

// The chain the user named for the official calls below (prevod-cli
// --official cz|sk), Automatic unless set. Set it before converting; worker
// threads read it.
void SetRequestedOfficialChain(OfficialChain chain);
OfficialChain RequestedOfficialChain();

// The chain's name for captions and messages: "ČÚZK" or "GKÚ"; and its
// short name, "cz" or "sk", as prevod-cli takes and prints it.
const char* OfficialChainOwner(OfficialChain chain);
const char* OfficialChainCode(OfficialChain chain);
// The chain the last official call into `record` took (its OfficialChain
// field); Automatic before any.
OfficialChain ChainOf(const struct TransformState& record);

// The calls below take the chain ChooseOfficialChain gives for the point
// and RequestedOfficialChain(), write its number into the record's field
// OfficialChain and throw as that chain does (gku.h for GKÚ's).
//
// ETRS89 (the program's WGS84 input) -> S-JTSK and Bpv. Longitude first, as
// WgsToJtsk. Writes Latitude, Longitude, InputHeight = Height (ellipsoidal,
// m), JtskX and JtskY (m, rounded to 0.001) and OutputHeight = the normal
// height H(Bpv) (m, rounded to 0.001). The area of the method is the table's:
// no area box.
void OfficialWgsToJtsk(double Longitude, double Latitude, double Height);

// S-JTSK and Bpv -> ETRS89. X and Y in the record's sign convention (both
// negative in the country), Height the normal height H(Bpv). Writes JtskX,
// JtskY, InputHeight = Height, Latitude, Longitude (degrees) and OutputHeight
// = the ETRS89 ellipsoidal height (m, rounded to 0.001).
void OfficialJtskToWgs(double X, double Y, double Height);

// The same two, rounded alike, into a record of the caller's (a worker
// thread's own); a throw leaves the record as it was.
void OfficialWgsToJtsk(struct TransformState& record, double Longitude, double Latitude, double Height);
void OfficialJtskToWgs(struct TransformState& record, double X, double Y, double Height);

namespace geo {

// The same steps into a record of the caller's, for callers that keep their
// own (worker threads): the results are NOT rounded (JtskX, JtskY and
// OutputHeight as computed). Throws as above; a throw leaves the record in
// an unspecified state.
void OfficialForward(struct TransformState& record, double latitude, double longitude, double height);
void OfficialBackward(struct TransformState& record, double X, double Y, double height);

// S-JTSK/05 as EPSG defines it: ETRS89 -> the Helmert transformation of
// EPSG:5226 (as the chain applies it) -> Bessel 1841 -> Krovak -> the
// Modified Krovak polynomial (method 1042). The chain's own S-JTSK/05 values
// are these. E and N in the program's signs (E = -Y05, N = -X05, both
// negative) without the 5,000,000 m false origin; Height the ellipsoidal
// height on Bessel in S-JTSK/05. Needs no grid. Throws MathError.
struct Jtsk05Plane {
    double E = 0, N = 0, Height = 0;
};
Jtsk05Plane Jtsk05OfEtrs(double latitude, double longitude, double height);
void EtrsOfJtsk05(const Jtsk05Plane& point, double& latitude, double& longitude, double& height);

// ČÚZK's correction table between S-JTSK (EPSG:5514's X, Y) and S-JTSK/05
// (E, N as above), the chain's own step; inverted by the chain's iteration.
// Throw DataFileError, OutsideTableError, MathError as the chain does.
void TableJtskToJtsk05(double X, double Y, double& E05, double& N05);
void TableJtsk05ToJtsk(double E05, double N05, double& X, double& Y);

} // namespace geo

} // namespace prevod
