#pragma once
// The points of a conversion as a map shows them: each point's position in
// both systems, its line, and whether it lies in the served territory or
// failed; the plane the map is drawn in (S-JTSK's own X east and Y north, or
// WGS84 longitude and latitude with the longitude shortened to the
// country's parallel, so that a kilometre is as long both ways), north up;
// and the frame that puts a part of that plane onto a picture of so many
// pixels. The dialogs' map and the report's picture both draw by these, so
// a point lands on the same spot in both.

#include "core/formats/point_list.h"
#include "core/geo/territory.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace prevod {

enum class MapSystem {
    Jtsk, // the program's X (east) and Y (north), metres
    Wgs, // longitude and latitude, degrees
};

enum class MapMark : std::uint8_t {
    Good, // in the territory, converted
    Outside, // outside the served territory
    Failed, // a line that failed but has a position
};

struct MapPoint {
    double Latitude = 0, Longitude = 0; // WGS84, degrees
    double X = 0, Y = 0; // the program's S-JTSK, metres
    std::uint64_t Line = 0; // 1-based line of its file; the point's number where there are no lines
    MapMark Mark = MapMark::Good;
};

struct PointMap {
    std::vector<MapPoint> Points;
    // How the file gave the points: the diagnosis of a point outside is
    // told in its own numbers.
    geo::PointSystem Input = geo::PointSystem::Wgs;
    // Why a failed line failed, by its line.
    std::unordered_map<std::uint64_t, std::string> Reasons;
    // The file holds more points than were read.
    bool Cut = false;

    std::size_t Count(MapMark mark) const;
    // What a tooltip says of the point: its line, and for a point outside
    // or a failed line why (DescribeOutside, the failure's reason).
    std::string Describe(const MapPoint& point) const;
    // Marks the point of the line as failed, unless it lies outside (which
    // is why it failed), and keeps the reason.
    void MarkFailed(std::uint64_t line, const std::string& reason);
};

// The point in the plane of the map.
struct PlanePoint {
    double E = 0, N = 0;
};

// The longitude's shortening in the WGS84 plane: cos 49.75°, the parallel
// through the middle of the two countries.
inline constexpr double kWgsPlaneAspect = 0.64612;
// Metres of a degree of latitude on the mean sphere, for the WGS84 plane's
// scale bar (good to 0.5 % over the country).
inline constexpr double kMetresPerDegree = 111195.0;

PlanePoint ToPlane(MapSystem system, const MapPoint& point);
// A WGS84 position in the plane; for S-JTSK by the program's own
// transformation.
PlanePoint ToPlane(MapSystem system, double latitude, double longitude);

struct PlaneBox {
    double West = 0, South = 0, East = 0, North = 0;
    bool Empty = true;
    void Add(PlanePoint p);
    void Add(const PlaneBox& other);
};

// The borders and towns of geo/map_borders.h in the plane, computed once.
struct PlaneRing {
    std::string Country; // ISO alpha-3
    std::vector<PlanePoint> Points;
};
const std::vector<PlaneRing>& BorderPlane(MapSystem system);
struct PlaneTown {
    std::string Name; // UTF-8
    PlanePoint At;
};
const std::vector<PlaneTown>& TownPlane(MapSystem system);

// The Czech Republic and Slovakia.
PlaneBox TerritoryBox(MapSystem system);
// The points' box; empty without points.
PlaneBox PointsBox(const PointMap& map, MapSystem system);

// A part of the plane on a picture of Width x Height pixels, north up: x to
// the east, y down.
class MapFrame {
public:
    MapFrame(MapSystem system = MapSystem::Jtsk, int width = 400, int height = 300);

    MapSystem System() const { return system_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Resize(int width, int height);

    // The box whole in the picture with `margin` pixels around, its middle
    // in the middle; a box of a point or none gets a view of 2 km.
    void Fit(const PlaneBox& box, int margin = 16);
    void ToPixel(PlanePoint p, double& x, double& y) const;
    PlanePoint ToPlane(double x, double y) const;
    // The plane's point under pixel (x, y) stays there.
    void ZoomAt(double factor, double x, double y);
    // The picture follows the mouse by (dx, dy) pixels.
    void Pan(double dx, double dy);
    // Plane units per pixel; metres per pixel on the ground.
    double UnitsPerPixel() const { return unitsPerPixel_; }
    double MetresPerPixel() const;

private:
    MapSystem system_;
    int width_, height_;
    double centreE_ = 0, centreN_ = 0;
    double unitsPerPixel_ = 1;
};

// A scale bar at most `maxPixels` long: 1, 2 or 5 times a power of ten of
// metres, and its text ("50 km", "200 m").
struct ScaleBar {
    double Pixels = 0;
    std::string Text;
};
ScaleBar ScaleBarFor(const MapFrame& frame, double maxPixels);

// The values along the picture's bottom (eastings: the program's X or the
// longitude) and left side (the program's Y or the latitude), in round
// steps at least `minPixels` apart, written as Czech text ("−740 000",
// "14,5°").
struct AxisTick {
    double Pixel = 0;
    std::string Text;
};
std::vector<AxisTick> HorizontalTicks(const MapFrame& frame, double minPixels);
std::vector<AxisTick> VerticalTicks(const MapFrame& frame, double minPixels);

// The points of a list read by `layout`, up to `limit` of them, in both
// systems by the own method; a line that cannot be read has no position
// and is left out. Throws
// InOutError when the file cannot be read.
PointMap ListPointMap(const std::string& input, const ListLayout& layout, std::uint64_t limit);

// The waypoints of a waypoint CSV or GPX file (GPX by its content), up to
// `limit` of them, numbered from 1 in file order; a waypoint that cannot be
// read is left out, and a fault of a GPX file ends the reading with the
// points before it. Throws InOutError when the file cannot be read.
PointMap WaypointPointMap(const std::string& path, std::uint64_t limit);

// The points of a point shapefile (its .shp), up to `limit`, numbered from
// 1: S-JTSK as the program's X Y, or the surveyors' positive Y X (EPSG:5513,
// taken negated), or WGS84 longitude and latitude where both numbers are
// degrees. A point that cannot be read ends the reading. Throws InOutError
// when the file cannot be read.
PointMap LayerPointMap(const std::string& shp, std::uint64_t limit);

// The points of a GeoPackage's S-JTSK point layer (EPSG:5514, x the
// program's X), up to `limit`, numbered from 1 in the layer's order. Throws
// InOutError when the GeoPackage cannot be read, Error for a layer it does
// not hold.
PointMap GeoPackagePointMap(const std::string& path, const std::string& layer, std::uint64_t limit);

// One point: where a point dialog's point lies.
PointMap SinglePointMap(double latitude, double longitude);

// A point by its WGS84 position or its S-JTSK one, the other computed by
// the own method; marked outside when it lies outside the territory.
MapPoint MapPointAtWgs(double latitude, double longitude, std::uint64_t line);
MapPoint MapPointAtJtsk(double x, double y, std::uint64_t line);

} // namespace prevod
