#pragma once
// The bodies of the fuzz targets. The libFuzzer programs call them on
// generated inputs; the ordinary tests call them on every input that once
// found a fault (fuzz/regressions/<target>/).

#include <cstddef>
#include <cstdint>
#include <string>

namespace prevod::fuzz {

// Each returns normally for any input; a fault is a crash, a sanitizer report
// or an abort from a broken invariant.
void NumberText(const std::uint8_t* data, std::size_t size);
// The input as a dBASE table: opened, walked, rewritten, appended to.
void TableFile(const std::uint8_t* data, std::size_t size);
// The input as a point shapefile main file: shape type and every point.
void PointLayerFile(const std::uint8_t* data, std::size_t size);
// The input as a waypoint CSV file, read to its end.
void WaypointFile(const std::uint8_t* data, std::size_t size);
// The input as a GPX file: told apart, then read to its end.
void GpxFile(const std::uint8_t* data, std::size_t size);

// The input as an S-JTSK layer's main file and table, converted to waypoints.
void ShapefileToCsv(const std::uint8_t* data, std::size_t size);

// The input as a GeoPackage geometry blob: read as a point, or refused.
void GeoPackageBlob(const std::uint8_t* data, std::size_t size);

// The named body, or nullptr.
using Body = void (*)(const std::uint8_t*, std::size_t);
Body FindBody(const std::string& name);

} // namespace prevod::fuzz
