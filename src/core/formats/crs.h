#pragma once
// What coordinate reference system the WKT text beside a layer names (a
// shapefile's .prj, a GeoPackage's definition), told apart as far as the
// conversions need it: S-JTSK, whose points the transformations take;
// WGS84 or ETRS89 latitude and longitude, which are waypoints already; and
// everything else, which the program cannot convert.
//
// Read: ESRI's WKT1 (.prj files of ArcGIS, GDAL and of this program), OGC
// WKT1 and WKT2 as GDAL and PROJ write them. An authority code decides where
// there is one at the top (EPSG 5514, 5513, 5221, 2065 and ESRI 102067 are
// S-JTSK; EPSG 4326, 4979, 4258, 4937 are WGS84 and ETRS89); else the text
// does: any Křovák projection on the Bessel ellipsoid is S-JTSK, and a
// geographic system on the WGS84 or ETRS89 datum with Greenwich and degrees
// is WGS84.

#include <string>
#include <string_view>

namespace prevod {

enum class CrsKind {
    Jtsk, // S-JTSK, Křovák on Bessel 1841
    Geographic, // WGS84 or ETRS89 latitude and longitude in degrees
    Other,
};

struct CrsClass {
    CrsKind Kind = CrsKind::Other;
    // The system's own name for messages, with its authority code where the
    // text gives one: "WGS_1984_UTM_Zone_33N", "WGS 84 / UTM zone 33N
    // (EPSG:32633)". Never empty.
    std::string Name;
    // Of an S-JTSK system: its axes are the surveyors' southing and westing,
    // both positive (EPSG:5513, the Ferro variant 2065), so the first
    // coordinate is the program's −Y and the second its −X. False for the
    // east-north axes of EPSG:5514, whose coordinates are the program's X
    // and Y as they stand, and where the text says nothing of the axes.
    bool SouthWestAxes = false;
};

// The class of a WKT text. A text that is no WKT is Other, named by its
// first characters.
CrsClass ClassifyCrs(std::string_view wkt);

} // namespace prevod
