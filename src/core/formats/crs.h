#pragma once
// The WKT text beside a layer (a shapefile's .prj, a GeoPackage's
// definition) read into what it says (core/base/crs_definition.h): its
// name, its code and the parts that tell systems apart. Which system that
// is, the systems of core/geo/systems.h tell.
//
// Read: ESRI's WKT1 (.prj files of ArcGIS, GDAL and of this program), OGC
// WKT1 and WKT2 as GDAL and PROJ write them. Of a compound or bound system,
// its horizontal part.

#include "core/base/crs_definition.h"

#include <string_view>

namespace prevod {

// A text that is no WKT has no code and a definition of Shape::Other, and is
// named by its first characters.
CrsText ReadCrs(std::string_view wkt);

} // namespace prevod
