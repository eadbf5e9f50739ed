/*
 * Turns lists, waypoint files, shapefiles and GeoPackage layers into points with both WGS84 and
 * S-JTSK coordinates, then lays out the plane, frame, scale bar and axis ticks they are drawn
 * with. Readers pass positions through MapPointAtWgs or MapPointAtJtsk, which compute the missing
 * pair and mark the point; lists bring both pairs and need just the mark. ToPlane picks the pair
 * for the chosen system, PlaneBox gathers extents, and MapFrame turns a box into a centre and a
 * scale that pixels, ticks and the scale bar share. Borders and towns are projected once for each
 * system and kept for the whole run.
 */
#include "core/convert/point_map.h"

#include "core/base/numtext.h"
#include "core/convert/bulk_conversion.h"
#include "core/convert/list_conversion.h"
#include "core/formats/geopackage.h"
#include "core/formats/gpx.h"
#include "core/formats/shapefile.h"
#include "core/formats/waypoint_csv.h"
#include "core/geo/map_borders.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace prevod {

namespace {

// Decides in which numbers Describe explains a point outside. A named system has no diagnosis of
// its own here, so its points are told in the program's X Y.
geo::PointSystem SystemOf(ListInputKind kind)
{
    switch (kind) {
    case ListInputKind::Geographic:
        return geo::PointSystem::Wgs;
    case ListInputKind::SurveyJtsk:
        return geo::PointSystem::SurveyJtsk;
    case ListInputKind::OwnJtsk:
    case ListInputKind::NamedSystem: // drawn on S-JTSK's map
        break;
    }
    return geo::PointSystem::Jtsk;
}

MapMark MarkAt(double latitude, double longitude)
{
    return geo::InTerritory(latitude, longitude) ? MapMark::Good : MapMark::Outside;
}

// Digits in groups of three parted by a space, a minus sign for a negative
// value: "−1 043 000".
std::string GroupedMetres(double value)
{
    // Rounding before the sign is looked at keeps −0.4 from becoming "−0": the whole part is 0, so
    // no minus is put before it.
    const long long whole = std::llround(std::fabs(value));
    std::string digits = std::to_string(whole);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so the short group falls at the front: of the 7 digits
        // of 1043000, a space goes in before indexes 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += "\u00a0"; // no-break space
        out += digits[i];
    }
    return whole != 0 && value < 0 ? "\u2212" + out : out;
}

// Degrees with as many places as the step needs and a decimal comma.
std::string CzechDegrees(double value, double step)
{
    int places = 0;
    // Raises the places until the step is a whole number in the last one: 0.05 gives 0.5, then 5,
    // so 2 places; a step of 20 needs none. The tolerance absorbs the binary error of decimal
    // steps.
    while (places < 6
        && std::fabs(step * std::pow(10.0, places) - std::round(step * std::pow(10.0, places))) > 1e-6)
        ++places;
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', ',');
    if (!out.empty() && out[0] == '-')
        out = "\u2212" + out.substr(1);
    return out + "\u00b0";
}

// 1, 2 or 5 times a power of ten, the least not below `at`.
double RoundStep(double at)
{
    // `at` must be positive for the logarithm. For 0.03 the power is 0.01; 0.01 and 0.02 are too
    // small, so the step is 0.05. The slight slack below keeps a value that is already round from
    // jumping to the next step through rounding error.
    const double power = std::pow(10.0, std::floor(std::log10(at)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 }) {
        if (m * power >= at * (1 - 1e-9))
            return m * power;
    }
    return 10 * power;
}

std::vector<AxisTick> Ticks(double from, double to, double pixelsPerUnit, double minPixels, bool degrees,
    bool vertical, double origin)
{
    std::vector<AxisTick> ticks;
    // Written as negations so that NaN bounds or scales also end here with no ticks.
    if (!(to > from) || !(pixelsPerUnit > 0))
        return ticks;
    // The least distance in pixels becomes a least distance in units before rounding up, so labels
    // come out no closer than asked.
    const double step = RoundStep(minPixels / pixelsPerUnit);
    // Starts at the first multiple of the step inside the range: from −1043200 by 50000, the
    // ceiling is −20 steps, that is −1000000.
    for (double v = std::ceil(from / step) * step; v <= to; v += step) {
        // Repeated adding can leave a tiny remainder where zero belongs, which would be written
        // with a minus sign and decimals.
        const double value = std::fabs(v) < step * 1e-9 ? 0.0 : v;
        // Pixels grow downwards while values grow upwards, so a vertical axis counts back from
        // `origin`, the pixel of `from`.
        const double pixel
            = vertical ? origin - (value - from) * pixelsPerUnit : (value - from) * pixelsPerUnit;
        ticks.push_back({ pixel, degrees ? CzechDegrees(value, step) : GroupedMetres(value) });
    }
    return ticks;
}

} // namespace

std::size_t PointMap::Count(MapMark mark) const
{
    return static_cast<std::size_t>(
        std::count_if(Points.begin(), Points.end(), [mark](const MapPoint& p) { return p.Mark == mark; }));
}

std::string PointMap::Describe(const MapPoint& point) const
{
    std::string text = "řádek " + std::to_string(point.Line);
    if (point.Mark == MapMark::Failed) {
        // A failed point without a kept reason is told by its line alone.
        const auto reason = Reasons.find(point.Line);
        if (reason != Reasons.end())
            text += ": " + reason->second;
    } else if (point.Mark == MapMark::Outside) {
        double first = point.Latitude, second = point.Longitude;
        if (Input == geo::PointSystem::Jtsk) {
            first = point.X;
            second = point.Y;
        } else if (Input == geo::PointSystem::SurveyJtsk) {
            // The surveyors' order is Y X, both positive: the program's X −743000, Y −1043000 is
            // told as 743000, 1043000, the pair in the file's own order.
            first = -point.X;
            second = -point.Y;
        }
        text += ": " + geo::DescribeOutside(Input, first, second);
    }
    return text;
}

void PointMap::MarkFailed(std::uint64_t line, const std::string& reason)
{
    // Kept even when the line has no point on the map, as when its position was unreadable or lay
    // past the limit. A second failure of the same line replaces the first reason.
    Reasons[line] = reason;
    // The binary search needs Points in rising order of Line; code that adds points must append
    // them in that order.
    const auto at = std::lower_bound(
        Points.begin(), Points.end(), line, [](const MapPoint& p, std::uint64_t l) { return p.Line < l; });
    // A point outside stays one: that is why it failed.
    if (at != Points.end() && at->Line == line && at->Mark == MapMark::Good)
        at->Mark = MapMark::Failed;
}

PlanePoint ToPlane(MapSystem system, const MapPoint& point)
{
    if (system == MapSystem::Jtsk)
        return { point.X, point.Y };
    // Only the longitude is shortened, so one scale serves both axes; HorizontalTicks divides by
    // the same factor to get degrees back.
    return { point.Longitude * kWgsPlaneAspect, point.Latitude };
}

PlanePoint ToPlane(MapSystem system, double latitude, double longitude)
{
    if (system == MapSystem::Wgs)
        return { longitude * kWgsPlaneAspect, latitude };
    struct TransformState record { };
    // The transformation takes the longitude first, the reverse of this function's parameters. The
    // height is 0 because only the plane position is used.
    WgsToJtsk(record, longitude, latitude, 0);
    return { record.JtskX, record.JtskY };
}

void PlaneBox::Add(PlanePoint p)
{
    // A NaN taken as the first point would stay in the bounds for good, since comparisons with it
    // are false; an infinite one would ruin the scale.
    if (!std::isfinite(p.E) || !std::isfinite(p.N))
        return;
    // The first point sets all four sides. Starting from the zeros would stretch the box to the
    // plane's origin, far from the country's negative S-JTSK values.
    if (Empty) {
        West = East = p.E;
        South = North = p.N;
        Empty = false;
        return;
    }
    West = std::min(West, p.E);
    East = std::max(East, p.E);
    South = std::min(South, p.N);
    North = std::max(North, p.N);
}

void PlaneBox::Add(const PlaneBox& other)
{
    // An empty box still holds zeros, which would count as a real corner.
    if (other.Empty)
        return;
    Add(PlanePoint { other.West, other.South });
    Add(PlanePoint { other.East, other.North });
}

const std::vector<PlaneRing>& BorderPlane(MapSystem system)
{
    static std::array<std::vector<PlaneRing>, 2> rings;
    static std::once_flag once[2];
    // The enum's value is the index into both arrays, so a further MapSystem needs them enlarged.
    const auto k = static_cast<std::size_t>(system);
    // Threads asking at once wait for a single computation. The vector is not changed afterwards,
    // so the returned reference stays good for the whole run.
    std::call_once(once[k], [&] {
        for (const geo::BorderRing& ring : geo::BorderRings()) {
            PlaneRing plane { ring.Iso, {} };
            plane.Points.reserve(ring.Count);
            for (std::size_t i = 0; i < ring.Count; ++i)
                plane.Points.push_back(ToPlane(system, ring.Vertices[i].Lat, ring.Vertices[i].Lon));
            rings[k].push_back(std::move(plane));
        }
    });
    return rings[k];
}

const std::vector<PlaneTown>& TownPlane(MapSystem system)
{
    static std::array<std::vector<PlaneTown>, 2> towns;
    static std::once_flag once[2];
    const auto k = static_cast<std::size_t>(system);
    // Same scheme as BorderPlane, with its own flags, so that borders and towns are computed
    // independently.
    std::call_once(once[k], [&] {
        for (const geo::territory_data::Town& town : geo::MapTowns())
            towns[k].push_back({ town.Name, ToPlane(system, town.Lat, town.Lon) });
    });
    return towns[k];
}

PlaneBox TerritoryBox(MapSystem system)
{
    PlaneBox box;
    for (const PlaneRing& ring : BorderPlane(system)) {
        // BorderPlane can hold other countries' rings too; they are drawn but must not widen the
        // starting view.
        if (ring.Country != "CZE" && ring.Country != "SVK")
            continue;
        for (PlanePoint p : ring.Points)
            box.Add(p);
    }
    return box;
}

// Outside and failed points count as well, so one far point makes the fitted view much wider.
PlaneBox PointsBox(const PointMap& map, MapSystem system)
{
    PlaneBox box;
    for (const MapPoint& p : map.Points)
        box.Add(ToPlane(system, p));
    return box;
}

// The sizes are set before Fit, which divides by them, and are at least 1 so that a window not yet
// laid out still gives a usable scale.
MapFrame::MapFrame(MapSystem system, int width, int height)
    : system_(system)
    , width_(std::max(width, 1))
    , height_(std::max(height, 1))
{
    Fit(TerritoryBox(system));
}

// Keeps the centre and the scale: a larger picture shows more of the plane rather than the same
// part enlarged. Call Fit afterwards to fill it.
void MapFrame::Resize(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void MapFrame::Fit(const PlaneBox& box, int margin)
{
    // The territory's box must not be empty, as this call would otherwise repeat without end.
    if (box.Empty) {
        Fit(TerritoryBox(system_), margin);
        return;
    }
    centreE_ = (box.West + box.East) / 2;
    centreN_ = (box.South + box.North) / 2;
    // A single point has no span, and a zero scale would break the division in ToPixel. In the
    // WGS84 plane 2 km is about 0.018 degrees.
    const double minimum = system_ == MapSystem::Jtsk ? 2000.0 : 2000.0 / kMetresPerDegree;
    const double spanE = std::max(box.East - box.West, minimum);
    const double spanN = std::max(box.North - box.South, minimum);
    // Margins wider than the picture would leave nothing or less to divide by, hence at least one
    // pixel.
    const double w = std::max(width_ - 2.0 * margin, 1.0);
    const double h = std::max(height_ - 2.0 * margin, 1.0);
    // The tighter direction decides. A box 400 by 200 km in 400 x 300 pixels with margin 16 needs
    // 1087 m a pixel across and 746 up, so 1087 is taken and the height has room to spare.
    unitsPerPixel_ = std::max(spanE / w, spanN / h);
}

void MapFrame::ToPixel(PlanePoint p, double& x, double& y) const
{
    x = width_ / 2.0 + (p.E - centreE_) / unitsPerPixel_;
    y = height_ / 2.0 - (p.N - centreN_) / unitsPerPixel_;
}

// The exact inverse of ToPixel; the two must change together, or zooming and ticks drift from what
// is drawn.
PlanePoint MapFrame::ToPlane(double x, double y) const
{
    return { centreE_ + (x - width_ / 2.0) * unitsPerPixel_,
        centreN_ - (y - height_ / 2.0) * unitsPerPixel_ };
}

void MapFrame::ZoomAt(double factor, double x, double y)
{
    // Taken before the scale changes, since it depends on the old one. A factor above 1 zooms in.
    const PlanePoint under = ToPlane(x, y);
    // From a street to a continent.
    const double least = system_ == MapSystem::Jtsk ? 0.05 : 0.05 / kMetresPerDegree;
    // Limits the scale to between 5 cm and 50 km a pixel.
    unitsPerPixel_ = std::clamp(unitsPerPixel_ / factor, least, least * 1e6);
    // Solves ToPlane for the centre with the scale after clamping, so the point holds still at the
    // limits too. With centre 0, 100 pixels right of the middle and 10 units a pixel, the point is
    // at 1000; at 5 units the centre moves to 500, and 500 + 100 * 5 is again 1000.
    centreE_ = under.E - (x - width_ / 2.0) * unitsPerPixel_;
    centreN_ = under.N + (y - height_ / 2.0) * unitsPerPixel_;
}

void MapFrame::Pan(double dx, double dy)
{
    // Dragging right brings in what lies west, so the centre goes west; dragging down moves it
    // north, as y grows downwards.
    centreE_ -= dx * unitsPerPixel_;
    centreN_ += dy * unitsPerPixel_;
}

double MapFrame::MetresPerPixel() const
{
    // A unit of the WGS84 plane is a degree of latitude, and the shortened longitude matches it,
    // so one factor serves both directions.
    return system_ == MapSystem::Jtsk ? unitsPerPixel_ : unitsPerPixel_ * kMetresPerDegree;
}

ScaleBar ScaleBarFor(const MapFrame& frame, double maxPixels)
{
    const double metresPerPixel = frame.MetresPerPixel();
    // The longest of 1, 2 or 5 times a power of ten that fits.
    double metres = std::pow(10.0, std::floor(std::log10(maxPixels * metresPerPixel)));
    // 5 is tried before 2 so that the longest fitting bar wins. For 120 pixels at 500 m each,
    // 60000 m gives a power of 10000; five times that takes 100 pixels, so the bar is 50 km. At
    // 1000 m a pixel neither fits and the bar stays 100 km.
    for (double m : { 5.0, 2.0 }) {
        if (m * metres / metresPerPixel <= maxPixels) {
            metres *= m;
            break;
        }
    }
    char text[40];
    if (metres >= 1000)
        std::snprintf(text, sizeof text, "%g km", metres / 1000);
    else
        std::snprintf(text, sizeof text, "%g m", metres);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', ',');
    return { metres / metresPerPixel, out };
}

std::vector<AxisTick> HorizontalTicks(const MapFrame& frame, double minPixels)
{
    const PlanePoint west = frame.ToPlane(0, 0);
    const PlanePoint east = frame.ToPlane(frame.Width(), 0);
    if (frame.System() == MapSystem::Jtsk)
        return Ticks(west.E, east.E, 1 / frame.UnitsPerPixel(), minPixels, false, false, 0);
    // Both ends go back from plane units to true degrees, and the pixels per unit are multiplied
    // by the same factor, so ticks still fall where ToPixel puts that longitude.
    return Ticks(west.E / kWgsPlaneAspect, east.E / kWgsPlaneAspect, kWgsPlaneAspect / frame.UnitsPerPixel(),
        minPixels, true, false, 0);
}

std::vector<AxisTick> VerticalTicks(const MapFrame& frame, double minPixels)
{
    const PlanePoint top = frame.ToPlane(0, 0);
    const PlanePoint bottom = frame.ToPlane(0, frame.Height());
    // Passed from the bottom up because Ticks wants rising values; the picture's height is the
    // pixel of the lowest one.
    return Ticks(bottom.N, top.N, 1 / frame.UnitsPerPixel(), minPixels, frame.System() == MapSystem::Wgs,
        true, frame.Height());
}

PointMap ListPointMap(const std::string& input, const ListLayout& layout, std::uint64_t limit)
{
    PointMap map;
    // Set from the layout so that Describe answers in the numbers the list itself holds.
    map.Input = SystemOf(layout.Kind);
    map.Cut = ForEachListPosition(
        input, layout, limit, [&](std::uint64_t line, double latitude, double longitude, double x, double y) {
            map.Points.push_back({ latitude, longitude, x, y, line, MarkAt(latitude, longitude) });
        });
    return map;
}

MapPoint MapPointAtWgs(double latitude, double longitude, std::uint64_t line)
{
    struct TransformState record { };
    WgsToJtsk(record, longitude, latitude, 0);
    // The given pair is kept as it came and only the other is computed, so the round trip adds no
    // error to it.
    return { latitude, longitude, record.JtskX, record.JtskY, line, MarkAt(latitude, longitude) };
}

MapPoint MapPointAtJtsk(double x, double y, std::uint64_t line)
{
    struct TransformState record { };
    JtskToWgs(record, x, y, 0);
    // The territory is tested by latitude and longitude, so the mark has to wait for the
    // transformation.
    return { record.Latitude, record.Longitude, x, y, line, MarkAt(record.Latitude, record.Longitude) };
}

PointMap WaypointPointMap(const std::string& path, std::uint64_t limit)
{
    // The files' decimal mark, as the bulk conversions set it; the user's
    // is back at the end.
    const struct KeptSeparator {
        char kept = DecimalSeparator;
        // A destructor restores the mark on each way out, including an exception from opening or
        // reading the file.
        ~KeptSeparator() { DecimalSeparator = kept; }
    } keep;
    DecimalSeparator = '.';
    PointMap map;
    std::uint64_t number = 0;
    const auto add = [&](const Waypoint& w) {
        // Counted before the conversion, so a waypoint without a position still uses up its
        // number: if the second fails, the points are 1 and 3.
        ++number;
        try {
            MapPoint p = MapPointAtWgs(w.Latitude, w.Longitude, number);
            map.Points.push_back(p);
        } catch (const Error&) {
            // No position: nothing to draw.
        }
    };
    Waypoint waypoint;
    if (ReadsAsGpx(path)) {
        GpxReader reader(path);
        try {
            while (number < limit && reader.Next(waypoint))
                add(waypoint);
        } catch (const GpxError&) {
        }
        // Once the limit is reached, one more read tells a cut file from one holding exactly
        // `limit` waypoints. A file that ended or broke off earlier has a lower number and is not
        // read again.
        map.Cut = number == limit && reader.Next(waypoint);
        return map;
    }
    WaypointReader reader(path);
    std::string_view line;
    while (reader.NextLine(line)) {
        // Tested only after another line was read, so Cut means that there really was more.
        if (number == limit) {
            map.Cut = true;
            break;
        }
        try {
            ParseWaypointLine(line, waypoint);
        } catch (const Error&) {
            // An unreadable line takes a number and counts towards the limit, which keeps later
            // waypoints' numbers in step with the file.
            ++number;
            continue;
        }
        add(waypoint);
    }
    return map;
}

PointMap LayerPointMap(const std::string& shp, std::uint64_t limit)
{
    PointMap map;
    map.Input = geo::PointSystem::Jtsk;
    PointLayerReader reader(shp);
    // The reader counts from 0, while the points are numbered from 1, hence k + 1 below.
    for (std::uint64_t k = 0;; ++k) {
        ShapePoint point;
        try {
            point = reader.Point(static_cast<std::int64_t>(k));
        } catch (const Error&) {
            break; // the end of the layer, or a point it does not hold whole
        }
        // Comes after the read, so a layer of exactly `limit` points is not marked as cut.
        if (k == limit) {
            map.Cut = true;
            break;
        }
        try {
            // S-JTSK coordinates in the two countries run to hundreds of thousands of metres, so
            // two numbers this small are taken as degrees, X being the longitude.
            if (std::fabs(point.X) <= 180 && std::fabs(point.Y) <= 90) {
                map.Input = geo::PointSystem::Wgs;
                map.Points.push_back(MapPointAtWgs(point.Y, point.X, k + 1));
            } else if (point.X > 0 && point.Y > 0) {
                // The surveyors' 743000, 1043000 becomes −743000, −1043000. Input stays the
                // program's system, so a point outside is described by the negated values.
                map.Points.push_back(MapPointAtJtsk(-point.X, -point.Y, k + 1));
            } else {
                map.Points.push_back(MapPointAtJtsk(point.X, point.Y, k + 1));
            }
        } catch (const Error&) {
            // No position.
        }
    }
    return map;
}

PointMap GeoPackagePointMap(const std::string& path, const std::string& layer, std::uint64_t limit)
{
    PointMap map;
    map.Input = geo::PointSystem::Jtsk;
    GeoPackageReader reader(path);
    for (const GeoPackageLayer& candidate : reader.Layers()) {
        if (candidate.Name != layer)
            continue;
        const std::unique_ptr<GeoPackageFeatureReader> features = reader.Features(candidate, -1);
        GeoPackageFeature feature;
        std::uint64_t number = 0;
        while (features->Next(feature)) {
            if (number == limit) {
                map.Cut = true;
                break;
            }
            // Empty features are counted too, so a point's number is its place in the layer and
            // not among the drawn points.
            ++number;
            if (feature.Point.Empty)
                continue;
            try {
                map.Points.push_back(MapPointAtJtsk(feature.Point.X, feature.Point.Y, number));
            } catch (const Error&) {
                // No position.
            }
        }
        // Returned even with no points: a layer that exists but is empty is not an error, unlike a
        // name that matches none.
        return map;
    }
    throw Error("no layer " + layer + " in " + path);
}

PointMap SinglePointMap(double latitude, double longitude)
{
    PointMap map;
    // Nothing is caught here, unlike in the file readers: if the position cannot be transformed,
    // the caller gets the exception.
    map.Points.push_back(MapPointAtWgs(latitude, longitude, 1));
    return map;
}

} // namespace prevod
