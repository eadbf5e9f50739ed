#pragma once
// The coordinate systems the program takes and gives, one value each: its
// short name (what a surveyor types), the EPSG codes and WKT names it answers
// to, its axes (order, direction, sign), units and area of use; and the
// conversion of a point between any two of them through the program's own
// method or ČÚZK's official chain. Every reader of a .prj or a GeoPackage
// CRS, the command line's --from and --to and the dialogs ask here; no other
// place knows an axis order.
//
// How the systems meet (both methods alike unless said):
//   - WGS84 and ETRS89 latitude and longitude are the same numbers. The own
//     method's seven parameters start from WGS84, the official chain from
//     ETRS89, and each takes the other's coordinates as its own (PROJ's
//     EPSG:4326 <-> 4258 is the identity too); they differ by well under a
//     metre, less than either method's own error.
//   - Geocentric X Y Z, TM33/TM34 and UTM 33N/34N are exact functions of
//     latitude, longitude and ellipsoidal height on their ellipsoid (GRS 80
//     for ETRS89's, WGS 84 for WGS84's): no method enters.
//   - S-JTSK (X Y, Y X) <-> latitude and longitude is the method's
//     transformation (WgsToJtsk, JtskToWgs, or the official chain); heights
//     are above Bessel by the own method, normal heights Bpv by the official.
//   - S-JTSK/05 is, under both methods, EPSG's definition: ETRS89 -> the
//     Helmert transformation of EPSG:5226 -> Krovak -> the Modified Krovak
//     polynomial (official.h, Jtsk05OfEtrs): the official chain's own values
//     of S-JTSK/05. S-JTSK <-> S-JTSK/05 is ČÚZK's table under the official
//     method, and the way through ETRS89 under the own one. Its height is a
//     normal height Bpv under the official method, the ellipsoidal height on
//     Bessel in S-JTSK/05 under the own.
//   - S-JTSK [JTSK03] (EPSG:8353), Slovakia's realisation, is S-JTSK
//     through GKÚ's shift grid (EPSG:8364), whatever the method.

#include "core/base/crs_definition.h"
#include "core/geo/transform.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace prevod {
struct TransformState;
}

namespace prevod::geo {

enum class SystemId {
    Wgs84,
    Wgs84Dms,
    Etrs89,
    Etrs89Dms,
    Xyz, // ETRS89 geocentric
    XyzWgs84,
    Jtsk,
    JtskYx,
    Jtsk05,
    Jtsk05Yx,
    Tm33,
    Tm33En,
    Tm34,
    Tm34En,
    Utm33,
    Utm34,
    Jtsk03,
};

// How a system's coordinates are made, and so which way they go.
enum class SystemKind {
    Geographic, // latitude, longitude (degrees), ellipsoidal height
    Geocentric, // X, Y, Z (m)
    Jtsk, // S-JTSK Krovak on Bessel 1841
    Jtsk05, // S-JTSK/05 Modified Krovak
    Jtsk03, // S-JTSK [JTSK03], Slovakia's realisation: S-JTSK through GKÚ's grid
    TransverseMercator,
    Refused, // known, not converted
};

enum class EllipsoidId { Grs80, Wgs84, Bessel };

enum class AxisDirection { North, East, South, West, Up, GeocentricX, GeocentricY, GeocentricZ };

struct SystemAxis {
    const char* Name; // "N", "E", "Y", "X", "h", "H"
    AxisDirection Direction;
    // The program's numbers are negative where the system's are (S-JTSK
    // X Y: east and north, both negative in the country).
    bool Negative;
};

struct AreaOfUse {
    double South, West, North, East; // degrees
};

struct CoordinateSystem {
    SystemId Id;
    const char* ShortName; // what --from and --to take: "tm33"
    const char* Title; // "ETRS89-TM33 N, E", as --help lists it
    const char* Caption; // the dialogs' Czech name: "S-JTSK/05 Y X kladné"
    int Epsg; // the horizontal (or geocentric) system, 0 for none
    int Epsg3d; // the same with the ellipsoidal height, 0 for none
    SystemKind Kind;
    EllipsoidId Ellipsoid;
    SystemAxis Axes[3]; // in the order the coordinates are written
    bool Degrees; // the first two axes are degrees, else metres
    bool Dms; // written in degrees, minutes and seconds
    AreaOfUse Area;
    // Of a Transverse Mercator system: its zone's central meridian.
    double CentralMeridian;
    // Of a refused system: why, as the user reads it.
    const char* Refusal;
};

// Every system, in the order --help lists them.
std::span<const CoordinateSystem> Systems();
const CoordinateSystem& SystemOf(SystemId id);
// By short name, any case; also by "EPSG:N" or N alone. Null when none.
const CoordinateSystem* FindSystem(std::string_view name);
// By an authority's code ("EPSG", "5514"; "ESRI", "102067"). Null when none.
const CoordinateSystem* SystemOfCode(std::string_view authority, std::string_view code);

// The system a CRS text names: by its code where it gives one of ours, else
// by its definition. Null for a system that is none of these.
const CoordinateSystem* SystemOfDefinition(const CrsDefinition& definition);
const CoordinateSystem* SystemOfCrs(const CrsText& crs);

// The systems --help and the README list: "  tm33  ETRS89 / TM33 (N, E), EPSG:3045".
std::string SystemsHelp();
// "jtsk05 (EPSG:5516)"
std::string SystemLabel(const CoordinateSystem& system);

// A point in a system: the three coordinates in its axis order; the third is
// the height (ellipsoidal, above Bessel or Bpv, as above) or the geocentric Z.
struct SystemPoint {
    double A = 0, B = 0, C = 0;
};

// Converts a point between two systems by the method; `record` gets the
// method's fields where a WGS84 <-> S-JTSK step runs. A refused system
// throws SystemRefusal; the transformations throw as they do (MathError,
// OutsideTableError, DataFileError).
SystemPoint ConvertPoint(const CoordinateSystem& from, const CoordinateSystem& to, TransformMethod method,
    const SystemPoint& point, struct TransformState& record);

class SystemRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The same, and where the point lies in WGS84 degrees (`position`: A
// latitude, B longitude): the latitude and longitude the conversion passed
// through, or, between two S-JTSK forms, the input's by the own method.
SystemPoint ConvertPoint(const CoordinateSystem& from, const CoordinateSystem& to, TransformMethod method,
    const SystemPoint& point, struct TransformState& record, SystemPoint& position);

// Whether the conversion runs the method's WGS84 <-> S-JTSK step, whose
// fields --fields can list.
bool CrossesMethod(const CoordinateSystem& from, const CoordinateSystem& to);

// Throws OutsideTerritoryError when that position lies outside the served
// territory: with the diagnosis of territory.h for the systems it knows
// (degrees, the program's X Y, the surveyors' Y X), else how far it lies.
void CheckConvertedTerritory(
    const CoordinateSystem& from, const SystemPoint& in, const SystemPoint& position);

// For a point the official chain refused as lying outside its grids, which
// the territory is checked after: throws OutsideTerritoryError when the
// point, placed by the own method, lies outside the territory as well, so
// that the message says which mistake would put it inside (swapped axes, a
// sign, a digit) rather than only that the chain's table does not reach it.
// Returns otherwise, and the chain's refusal stands.
void CheckRefusedTerritory(const CoordinateSystem& from, const SystemPoint& in);

} // namespace prevod::geo
