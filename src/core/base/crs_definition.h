#pragma once
// What the text of a coordinate reference system says, as a reader of WKT
// (a shapefile's .prj, a GeoPackage's definition) finds it: the system's
// name and code and the parts that tell one system from another. It knows
// no system: core/geo/systems.h tells which one the text describes.

#include <limits>
#include <optional>
#include <string>

namespace prevod {

struct CrsCode {
    std::string Authority; // "EPSG", "ESRI", as written
    std::string Code; // "5514"
};

struct CrsDefinition {
    enum class Shape { Geographic, Geocentric, Projected, Other };
    Shape What = Shape::Other;
    // Names folded to lower-case letters and digits ("D_S_JTSK" -> "dsjtsk").
    std::string Name; // the system's own
    std::string Datum;
    std::string Method; // of a projected system
    std::string Ellipsoid;
    double SemiMajor = 0; // m, 0 where not given
    bool Greenwich = true; // longitudes from Greenwich
    bool DegreesUnit = true; // a geographic system's angles are degrees
    bool MetresUnit = true; // a projected system's lengths are metres
    // The first axis' direction, folded ("north", "east", "south", "west"),
    // empty where the text names none.
    std::string FirstAxis;
    // ESRI's Křovák parameter X_Scale (-1 turns its south-west axes into
    // east-north), NaN where absent; likewise the projection's parameters.
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    double EsriXScale = kNone;
    double CentralMeridian = kNone; // degrees
    double Scale = kNone;
    double FalseEasting = kNone; // m
    double FalseNorthing = kNone; // m
    double OriginLatitude = kNone; // degrees
};

// A CRS text as read: its name for messages (with its code where the text
// gives one: "WGS 84 / UTM zone 33N (EPSG:32633)"), never empty; the code of
// the system itself; and its definition.
struct CrsText {
    std::string Name;
    std::optional<CrsCode> Code;
    CrsDefinition Definition;
};

} // namespace prevod
