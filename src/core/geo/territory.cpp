#include "core/geo/territory.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/position.h"
#include "core/geo/territory_data.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace prevod::geo {
namespace {

using territory_data::kRings;
using territory_data::kTerritoryRingCount;
using territory_data::kTownCount;
using territory_data::kTowns;
using territory_data::LonLat;
using territory_data::Ring;

constexpr double kPi = 3.14159265358979323846;
// The mean radius R1 of GRS80 (IUGG), km: a sphere is good to 0.5 % for
// the distances the messages tell.
constexpr double kEarthRadiusKm = 6371.0088;
constexpr double kKmPerDegree = kEarthRadiusKm * kPi / 180;
// Beyond this the plane about the point is no longer good to 0.1 km and the
// distance is taken on the sphere to the nearest vertex (some km apart, a
// small part of the distance then).
constexpr double kPlaneLimitKm = 300;

// The table of cells: 0.02 degrees (1.4 km by 2.2 km), a frame beyond the
// borders wider than the margin (0.15 degrees of longitude at 51 N).
constexpr double kCellDegrees = 0.02;
constexpr double kFrameDegrees = 0.3;

double Radians(double degrees)
{
    return degrees * (kPi / 180);
}

// Great-circle distance, km (haversine).
double SphereDistanceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double sinLat = std::sin(Radians(lat2 - lat1) / 2);
    const double sinLon = std::sin(Radians(lon2 - lon1) / 2);
    const double a = sinLat * sinLat + std::cos(Radians(lat1)) * std::cos(Radians(lat2)) * sinLon * sinLon;
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

// A side of a ring with its box, degrees.
struct Segment {
    Country Owner;
    LonLat P, Q;
    double South, North, West, East;
};

const std::vector<Segment>& Segments()
{
    static const std::vector<Segment> segments = [] {
        std::vector<Segment> list;
        for (std::size_t r = 0; r < kTerritoryRingCount; ++r) {
            const Ring& ring = kRings[r];
            for (std::size_t i = 1; i < ring.Count; ++i) {
                const LonLat p = ring.Vertices[i - 1], q = ring.Vertices[i];
                list.push_back({ ring.Owner, p, q, std::min(p.Lat, q.Lat), std::max(p.Lat, q.Lat),
                    std::min(p.Lon, q.Lon), std::max(p.Lon, q.Lon) });
            }
        }
        return list;
    }();
    return segments;
}

// The squared distance from the point to the segment, in degrees of
// latitude, in the plane of longitude times cos(latitude) and latitude about
// the point.
double SegmentDistance2(double lat, double lon, double cosLat, const Segment& s)
{
    const double px = (s.P.Lon - lon) * cosLat, py = s.P.Lat - lat;
    const double dx = (s.Q.Lon - s.P.Lon) * cosLat, dy = s.Q.Lat - s.P.Lat;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(-(px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    const double x = px + t * dx, y = py + t * dy;
    return x * x + y * y;
}

// The distance to the nearest side of the rings of `owner` (of both
// countries for Country::None), km: the plane about the point near the
// borders, the sphere to the nearest vertex far away. A side whose box lies
// farther than the nearest side so far is passed over.
double DistanceToSidesKm(Country owner, double lat, double lon)
{
    const double cosLat = std::cos(Radians(lat));
    double best2 = std::numeric_limits<double>::infinity();
    for (const Segment& s : Segments()) {
        if (owner != Country::None && s.Owner != owner)
            continue;
        const double bx = std::max({ 0.0, s.West - lon, lon - s.East }) * cosLat;
        const double by = std::max({ 0.0, s.South - lat, lat - s.North });
        if (bx * bx + by * by >= best2)
            continue;
        best2 = std::min(best2, SegmentDistance2(lat, lon, cosLat, s));
    }
    const double km = std::sqrt(best2) * kKmPerDegree;
    if (km <= kPlaneLimitKm)
        return km;
    double sphere = std::numeric_limits<double>::infinity();
    for (const Segment& s : Segments())
        if (owner == Country::None || s.Owner == owner)
            sphere = std::min(sphere, SphereDistanceKm(lat, lon, s.P.Lat, s.P.Lon));
    return sphere;
}

// Crossing number of a ray to the east.
bool RingContains(const Ring& ring, double lat, double lon)
{
    bool inside = false;
    for (std::size_t i = 0, j = ring.Count - 1; i < ring.Count; j = i++) {
        const LonLat a = ring.Vertices[i], b = ring.Vertices[j];
        if ((a.Lat > lat) != (b.Lat > lat) && lon < a.Lon + (lat - a.Lat) * (b.Lon - a.Lon) / (b.Lat - a.Lat))
            inside = !inside;
    }
    return inside;
}

// Whether the point lies inside a ring of `owner` (of either country for
// Country::None).
bool InsideRings(Country owner, double lat, double lon)
{
    for (std::size_t r = 0; r < kTerritoryRingCount; ++r)
        if ((owner == Country::None || kRings[r].Owner == owner) && RingContains(kRings[r], lat, lon))
            return true;
    return false;
}

// The distance to the edges of the rings of `owner`, km, and whether the
// point lies inside one of them.
struct EdgeDistance {
    double Km;
    bool Inside;
};

EdgeDistance DistanceToEdges(Country owner, double lat, double lon)
{
    return { DistanceToSidesKm(owner, lat, lon), InsideRings(owner, lat, lon) };
}

// The countries' borders (and the margin with them) cut into cells, each
// told on its first use: wholly inside, wholly outside, or at the margin's
// edge, where a point is measured. Blocks of 7 x 7 cells are told first, so
// that most cells far from the margin's edge are never told one by one.
class CellTable {
public:
    enum State : unsigned char { Unknown, Inside, Outside, Edge };

    CellTable()
    {
        south_ = west_ = std::numeric_limits<double>::infinity();
        double north = -south_, east = -west_;
        for (const Segment& s : Segments()) {
            south_ = std::min(south_, s.South);
            north = std::max(north, s.North);
            west_ = std::min(west_, s.West);
            east = std::max(east, s.East);
        }
        south_ -= kFrameDegrees;
        west_ -= kFrameDegrees;
        const auto whole = [](double degrees) {
            return kBlockCells * static_cast<int>(std::ceil(degrees / (kBlockCells * kCellDegrees)));
        };
        rows_ = whole(north + kFrameDegrees - south_);
        columns_ = whole(east + kFrameDegrees - west_);
        cells_ = std::make_unique<std::atomic<unsigned char>[]>(static_cast<std::size_t>(rows_) * columns_);
        blocks_ = std::make_unique<std::atomic<unsigned char>[]>(
            static_cast<std::size_t>(rows_ / kBlockCells) * (columns_ / kBlockCells));
    }

    bool Contains(double lat, double lon) const
    {
        const double row = (lat - south_) / kCellDegrees, column = (lon - west_) / kCellDegrees;
        // Negated so that NaN falls outside.
        if (!(row >= 0 && row < rows_ && column >= 0 && column < columns_))
            return false;
        const int i = static_cast<int>(row), j = static_cast<int>(column);
        const int bi = i / kBlockCells, bj = j / kBlockCells;
        const unsigned char block = StateOf(
            blocks_[static_cast<std::size_t>(bi) * (columns_ / kBlockCells) + bj], bi, bj, kBlockCells);
        if (block != Edge)
            return block == Inside;
        const unsigned char cell = StateOf(cells_[static_cast<std::size_t>(i) * columns_ + j], i, j, 1);
        // A cell at the edge lies wholly outside both countries (farther
        // from them than its size): the distance to their sides decides.
        if (cell == Edge)
            return DistanceToSidesKm(Country::None, lat, lon) <= kTerritoryMarginKm;
        return cell == Inside;
    }

private:
    static constexpr int kBlockCells = 7; // a block's half diagonal stays below the margin

    unsigned char StateOf(std::atomic<unsigned char>& cell, int i, int j, int size) const
    {
        unsigned char state = cell.load(std::memory_order_relaxed);
        if (state == Unknown) {
            state = Tell(i, j, size); // the same on every thread: a race only repeats it
            cell.store(state, std::memory_order_relaxed);
        }
        return state;
    }

    // The cell (size 1) or block (kBlockCells) at row i, column j of its
    // own size.
    State Tell(int i, int j, int size) const
    {
        const double step = size * kCellDegrees;
        const double lat = south_ + (i + 0.5) * step, lon = west_ + (j + 0.5) * step;
        // Half the diagonal, widest at the southern side, and 50 m for the
        // plane's own error.
        const double cosSouth = std::cos(Radians(lat - step / 2));
        const double halfDiagonal = 0.5 * step * kKmPerDegree * std::sqrt(1 + cosSouth * cosSouth) + 0.05;
        const double d = DistanceOutsideKm(lat, lon);
        if (d + halfDiagonal <= kTerritoryMarginKm)
            return Inside;
        if (d - halfDiagonal > kTerritoryMarginKm)
            return Outside;
        return Edge;
    }

    double south_, west_;
    int rows_ = 0, columns_ = 0;
    std::unique_ptr<std::atomic<unsigned char>[]> cells_, blocks_;
};

const CellTable& Cells()
{
    static const CellTable table;
    return table;
}

// The towns of towns.tsv in the genitive case, for "u Kolína".
struct Genitive {
    std::string_view Name, Form;
};
constexpr std::array kGenitives {
    Genitive { "Praha", "Prahy" },
    Genitive { "Brno", "Brna" },
    Genitive { "Ostrava", "Ostravy" },
    Genitive { "Plzeň", "Plzně" },
    Genitive { "Liberec", "Liberce" },
    Genitive { "Olomouc", "Olomouce" },
    Genitive { "České Budějovice", "Českých Budějovic" },
    Genitive { "Hradec Králové", "Hradce Králové" },
    Genitive { "Ústí nad Labem", "Ústí nad Labem" },
    Genitive { "Pardubice", "Pardubic" },
    Genitive { "Zlín", "Zlína" },
    Genitive { "Jihlava", "Jihlavy" },
    Genitive { "Karlovy Vary", "Karlových Varů" },
    Genitive { "Cheb", "Chebu" },
    Genitive { "Děčín", "Děčína" },
    Genitive { "Opava", "Opavy" },
    Genitive { "Znojmo", "Znojma" },
    Genitive { "Tábor", "Tábora" },
    Genitive { "Klatovy", "Klatov" },
    Genitive { "Náchod", "Náchoda" },
    Genitive { "Bratislava", "Bratislavy" },
    Genitive { "Košice", "Košic" },
    Genitive { "Žilina", "Žiliny" },
    Genitive { "Banská Bystrica", "Banské Bystrice" },
    Genitive { "Nitra", "Nitry" },
    Genitive { "Prešov", "Prešova" },
    Genitive { "Trnava", "Trnavy" },
    Genitive { "Trenčín", "Trenčína" },
    Genitive { "Poprad", "Popradu" },
    Genitive { "Komárno", "Komárna" },
};

} // namespace

bool InTerritory(double latitude, double longitude)
{
    return Cells().Contains(latitude, longitude);
}

double DistanceOutsideKm(double latitude, double longitude)
{
    if (!IsLatitude(latitude) || !IsLongitude(longitude))
        return std::numeric_limits<double>::infinity();
    const EdgeDistance d = DistanceToEdges(Country::None, latitude, longitude);
    return d.Inside ? 0.0 : d.Km;
}

Country CountryAt(double latitude, double longitude)
{
    if (!InTerritory(latitude, longitude))
        return Country::None;
    // Signed distances, negative inside: a point is one country's when it
    // lies nearer that country by twice the borders' accuracy.
    const auto signedKm = [&](Country c) {
        const EdgeDistance d = DistanceToEdges(c, latitude, longitude);
        return d.Inside ? -d.Km : d.Km;
    };
    const double czechia = signedKm(Country::Czechia), slovakia = signedKm(Country::Slovakia);
    if (slovakia - czechia > 2 * kBorderAccuracyKm)
        return Country::Czechia;
    if (czechia - slovakia > 2 * kBorderAccuracyKm)
        return Country::Slovakia;
    return Country::Undecided;
}

std::string NearestTown(double latitude, double longitude)
{
    std::size_t best = 0;
    double bestKm = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < kTownCount; ++i) {
        const double d = SphereDistanceKm(latitude, longitude, kTowns[i].Lat, kTowns[i].Lon);
        if (d < bestKm) {
            bestKm = d;
            best = i;
        }
    }
    return kTownCount > 0 ? kTowns[best].Name : "";
}

std::string NearTownText(double latitude, double longitude)
{
    const std::string town = NearestTown(latitude, longitude);
    for (const Genitive& g : kGenitives)
        if (g.Name == town)
            return "u " + std::string(g.Form);
    return "u města " + town;
}

bool PointPosition(PointSystem system, double first, double second, double& latitude, double& longitude)
{
    if (system == PointSystem::Wgs) {
        latitude = first;
        longitude = second;
        return IsLatitude(latitude) && IsLongitude(longitude);
    }
    const double x = system == PointSystem::Jtsk ? first : -first;
    const double y = system == PointSystem::Jtsk ? second : -second;
    // The territory lies where both are negative; the inverse projection
    // takes the angle of X / Y, so X and Y both positive would come back as
    // the point of -X, -Y.
    if (!(x < 0 && y < 0))
        return false;
    struct TransformState record { };
    try {
        JtskToWgs(record, x, y, 0.0);
    } catch (const Error&) {
        return false;
    }
    latitude = record.Latitude;
    longitude = record.Longitude;
    return IsLatitude(latitude) && IsLongitude(longitude);
}

bool PointInTerritory(PointSystem system, double first, double second)
{
    double latitude = 0, longitude = 0;
    return PointPosition(system, first, second, latitude, longitude) && InTerritory(latitude, longitude);
}

namespace {

// A reading of the two numbers that a mistake would explain.
struct Correction {
    std::string Mistake;
    PointSystem System;
    double First, Second;
};

bool IsJtskFamily(PointSystem s)
{
    return s != PointSystem::Wgs;
}

PointSystem OtherJtsk(PointSystem s)
{
    return s == PointSystem::Jtsk ? PointSystem::SurveyJtsk : PointSystem::Jtsk;
}

std::string_view FirstName(PointSystem s)
{
    return s == PointSystem::Wgs ? "šířky" : s == PointSystem::Jtsk ? "X" : "Y";
}

std::string_view SecondName(PointSystem s)
{
    return s == PointSystem::Wgs ? "délky" : s == PointSystem::Jtsk ? "Y" : "X";
}

// The same as the subject of a phrase.
std::string_view FirstSubject(PointSystem s)
{
    return s == PointSystem::Wgs ? "šířka" : FirstName(s);
}

std::string_view SecondSubject(PointSystem s)
{
    return s == PointSystem::Wgs ? "délka" : SecondName(s);
}

std::string_view FormName(PointSystem s)
{
    return s == PointSystem::Jtsk ? "záporné X Y programu" : "kladné Y X zeměměřičů";
}

// The same after "místo".
std::string_view FormInsteadOf(PointSystem s)
{
    return s == PointSystem::Jtsk ? "záporných X Y programu" : "kladných Y X zeměměřičů";
}

// The mistakes in the order they are tried.
std::vector<Correction> Corrections(PointSystem s, double a, double b)
{
    std::vector<Correction> list;
    const auto add = [&](std::string mistake, PointSystem system, double first, double second) {
        list.push_back({ std::move(mistake), system, first, second });
    };
    // The readings of metres as any S-JTSK form, the given one first.
    const auto jtskReadings = [&](const std::string& mistake, double first, double second,
                                  PointSystem given) {
        const PointSystem other = OtherJtsk(given);
        add(mistake, given, first, second);
        add(mistake + " a prohozené souřadnice", given, second, first);
        add(mistake + " a " + std::string(FormName(other)) + " místo " + std::string(FormInsteadOf(given)),
            other, first, second);
        add(mistake + " a " + std::string(FormName(other)) + " v opačném pořadí", other, second, first);
    };

    add(s == PointSystem::Wgs ? "prohozená zeměpisná šířka a délka" : "prohozené souřadnice", s, b, a);
    add("opačné znaménko " + std::string(FirstName(s)), s, -a, b);
    add("opačné znaménko " + std::string(SecondName(s)), s, a, -b);
    if (IsJtskFamily(s)) {
        // Before both signs, which give the same point: the surveyors'
        // form is what the numbers are.
        const PointSystem other = OtherJtsk(s);
        add(std::string(FormName(other)) + " místo " + std::string(FormInsteadOf(s)), other, a, b);
        add(std::string(FormName(other)) + " v opačném pořadí místo " + std::string(FormInsteadOf(s)), other,
            b, a);
    }
    add("opačná znaménka obou souřadnic", s, -a, -b);
    if (IsJtskFamily(s)) {
        add("stupně WGS84 místo metrů S-JTSK", PointSystem::Wgs, a, b);
        add("stupně WGS84 (délka první) místo metrů S-JTSK", PointSystem::Wgs, b, a);
    } else {
        const PointSystem jtsk = a > 0 && b > 0 ? PointSystem::SurveyJtsk : PointSystem::Jtsk;
        jtskReadings("metry S-JTSK místo stupňů", a, b, jtsk);
    }
    constexpr double kJtsk05Offset = 5000000;
    if (std::fabs(a) >= kJtsk05Offset && std::fabs(b) >= kJtsk05Offset) {
        const double a05 = std::copysign(std::fabs(a) - kJtsk05Offset, a);
        const double b05 = std::copysign(std::fabs(b) - kJtsk05Offset, b);
        jtskReadings("souřadnice S-JTSK/05 (o 5 000 000 m větší)", a05, b05,
            s == PointSystem::Wgs ? (a05 > 0 ? PointSystem::SurveyJtsk : PointSystem::Jtsk) : s);
    }
    const auto tenTimes = [&](const std::string& what, double first, double second) {
        if (s == PointSystem::Wgs)
            add(what, s, first, second);
        else
            jtskReadings(what, first, second, s);
    };
    tenTimes(std::string(FirstSubject(s)) + " desetkrát menší (chybí číslice)", a * 10, b);
    tenTimes(std::string(SecondSubject(s)) + " desetkrát menší (chybí číslice)", a, b * 10);
    tenTimes(std::string(FirstSubject(s)) + " desetkrát větší (číslice navíc)", a / 10, b);
    tenTimes(std::string(SecondSubject(s)) + " desetkrát větší (číslice navíc)", a, b / 10);
    return list;
}

} // namespace

std::string DescribeOutsideAt(double latitude, double longitude)
{
    const double km = DistanceOutsideKm(latitude, longitude);
    return std::string("bod leží mimo Českou republiku a Slovensko")
        + (std::isfinite(km) ? ", " + GroupedWholeText(km) + " km od jejich hranic"
                             : " a není to poloha na Zemi");
}

std::string DescribeOutside(PointSystem system, double first, double second)
{
    std::string text = "bod leží mimo Českou republiku a Slovensko";
    double latitude = 0, longitude = 0;
    if (PointPosition(system, first, second, latitude, longitude))
        text += ", " + GroupedWholeText(DistanceOutsideKm(latitude, longitude)) + " km od jejich hranic";
    else if (system == PointSystem::Wgs)
        text += " (šířka nebo délka není úhel na Zemi)";
    else
        text += system == PointSystem::Jtsk ? " (X a Y programu jsou v obou zemích záporné)"
                                            : " (Y a X zeměměřičů jsou v obou zemích kladné)";
    for (const Correction& c : Corrections(system, first, second)) {
        if (PointPosition(c.System, c.First, c.Second, latitude, longitude)
            && InTerritory(latitude, longitude))
            return text + "; " + c.Mistake + "? pak by ležel " + NearTownText(latitude, longitude);
    }
    return text;
}

TerritoryRanges RangesIn(PointSystem system)
{
    static const std::array<TerritoryRanges, 3> ranges = [] {
        constexpr double inf = std::numeric_limits<double>::infinity();
        ValueRange lat { inf, -inf }, lon { inf, -inf }, x { inf, -inf }, y { inf, -inf };
        const auto widen = [](ValueRange& r, double v) {
            r.Min = std::min(r.Min, v);
            r.Max = std::max(r.Max, v);
        };
        struct TransformState record { };
        for (std::size_t r = 0; r < kTerritoryRingCount; ++r) {
            for (std::size_t i = 0; i < kRings[r].Count; ++i) {
                const LonLat v = kRings[r].Vertices[i];
                widen(lat, v.Lat);
                widen(lon, v.Lon);
                WgsToJtsk(record, v.Lon, v.Lat, 0.0);
                widen(x, record.JtskX);
                widen(y, record.JtskY);
            }
        }
        // The margin beyond the extreme vertices, rounded outward: 0.01
        // degree, 1 km (Křovák's scale stays within 1 +- 0.0001 here).
        const auto outward = [](ValueRange r, double margin, double step) {
            return ValueRange { std::floor((r.Min - margin) / step) * step,
                std::ceil((r.Max + margin) / step) * step };
        };
        const double latMargin = kTerritoryMarginKm / kKmPerDegree;
        const double lonMargin = kTerritoryMarginKm
            / (kKmPerDegree * std::cos(Radians(std::max(std::fabs(lat.Min), std::fabs(lat.Max)))));
        const double metres = kTerritoryMarginKm * 1000 * 1.001;
        const ValueRange xs = outward(x, metres, 1000), ys = outward(y, metres, 1000);
        return std::array<TerritoryRanges, 3> {
            TerritoryRanges { outward(lat, latMargin, 0.01), outward(lon, lonMargin, 0.01) },
            TerritoryRanges { xs, ys },
            TerritoryRanges { { -xs.Max, -xs.Min }, { -ys.Max, -ys.Min } },
        };
    }();
    return ranges[static_cast<std::size_t>(system)];
}

void CheckTerritory(PointSystem system, double first, double second)
{
    if (!PointInTerritory(system, first, second))
        throw OutsideTerritoryError(DescribeOutside(system, first, second));
}

void CheckTransformedTerritory(
    PointSystem system, double first, double second, double latitude, double longitude)
{
    const bool negative = system == PointSystem::Jtsk ? first < 0 && second < 0
        : system == PointSystem::SurveyJtsk           ? first > 0 && second > 0
                                                      : true;
    if (!negative || !InTerritory(latitude, longitude))
        throw OutsideTerritoryError(DescribeOutside(system, first, second));
}

} // namespace prevod::geo
