#pragma once
// The coordinate system of a layer, as its .prj or GeoPackage CRS row names
// it, and its points turned into WGS84 waypoints: what the two directions
// SHP>>CSV (shapefile and GeoPackage) share.

#include "core/geo/systems.h"
#include "core/geo/transform.h"

#include <string>
#include <string_view>

namespace prevod {

struct TransformState;

struct LayerSystem {
    // Null for a system the program does not know.
    const geo::CoordinateSystem* System = nullptr;
    // The text's own name with its code, for messages.
    std::string Name;
};

// By the WKT text of a .prj or a GeoPackage definition.
LayerSystem SystemOfLayerWkt(std::string_view wkt);
// By a GeoPackage's organization and code where they name one of ours, else
// by its definition.
LayerSystem SystemOfLayerCode(std::string_view organization, long long code, std::string_view definition);

// Why a layer in `system` cannot become waypoints, empty when it can: an
// unknown system (ForeignCrsMessage) or a refused one (its refusal).
std::string LayerRefusal(const LayerSystem& system);

// A layer point (x and y as GIS software stores them: x the easting or the
// longitude, the southing of a south-west S-JTSK system) in the order of the
// system's axes.
geo::SystemPoint LayerPointInAxisOrder(
    const geo::CoordinateSystem& system, double x, double y, double height);

// The layer point's WGS84 latitude, longitude and height by the method,
// through `r`, the point taken at `height` in its own system; a damaged
// layer's NaN or infinity throws MathError.
void LayerPointToWgs(struct TransformState& r, const geo::CoordinateSystem& system, TransformMethod method,
    double x, double y, double height, double& latitude, double& longitude, double& wgsHeight);

} // namespace prevod
