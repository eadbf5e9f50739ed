/*
 * Recognises a coordinate system by short name, code or parsed definition, and converts points
 * between any two of the systems in one constant table. A conversion runs in three steps: ToHub
 * brings the input to one of three common forms, Between changes the form where source and target
 * differ, and FromHub gives the result the target's axes, signs and projection. Only the middle
 * step depends on the chosen method, and it may write the caller's TransformState. The territory
 * checks come apart from the conversion and turn a position outside the covered area into an error
 * worded for the source system.
 */
#include "core/geo/systems.h"

#include "core/geo/gku.h"

#include "core/base/errors.h"
#include "core/base/position.h"
#include "core/geo/constants.h"
#include "core/geo/official.h"
#include "core/geo/systems_constants.h"
#include "core/geo/territory.h"
#include "core/geo/tmerc.h"
#include "core/geo/transform_state.h"
#include "core/geo/xmath.h"

#include <array>
#include <cmath>
#include <string>

namespace prevod::geo {

namespace {

using D = AxisDirection;

// Areas of use as EPSG gives them (south, west, north, east).
constexpr AreaOfUse kWorld { -90, -180, 90, 180 };
constexpr AreaOfUse kEurope { 32.88, -16.1, 84.73, 40.18 }; // ETRS89
constexpr AreaOfUse kCzechSlovak { 47.73, 12.09, 51.06, 22.56 }; // S-JTSK
constexpr AreaOfUse kCzechia { 48.58, 12.09, 51.06, 18.86 }; // S-JTSK/05
constexpr AreaOfUse kSlovakia { 47.73, 16.84, 49.61, 22.56 }; // JTSK03
constexpr AreaOfUse kEurope12To18 { 46.4, 12.0, 84.42, 18.01 }; // ETRS89 zone 33
constexpr AreaOfUse kEurope18To24 { 46.54, 18.0, 84.73, 24.0 }; // ETRS89 zone 34
constexpr AreaOfUse kNorth12To18 { 0, 12, 84, 18 }; // WGS 84 zone 33N
constexpr AreaOfUse kNorth18To24 { 0, 18, 84, 24 }; // WGS 84 zone 34N

// The order of the axes in a row decides what a SystemPoint's A and B hold. Where one kind of
// system comes in two orders, ToHub and FromHub tell them apart by the direction of the first axis
// alone, so a row's axes steer the arithmetic as well as the labels.
constexpr SystemAxis kLat { "B", D::North, false };
constexpr SystemAxis kLon { "L", D::East, false };
constexpr SystemAxis kH { "h", D::Up, false };
constexpr SystemAxis kN { "N", D::North, false };
constexpr SystemAxis kE { "E", D::East, false };
constexpr SystemAxis kBpvOrBessel { "H", D::Up, false };

// Fills the column in rows that are not transverse Mercator; Projection reads the meridian, and
// only for rows of that kind.
constexpr double kNoMeridian = 0;

// clang-format off
constexpr CoordinateSystem kSystems[] = {
    { SystemId::Wgs84, "wgs84", "WGS84 latitude, longitude (decimal degrees)", "WGS84 B, L (stupně desetinně)", 4326, 4979,
        SystemKind::Geographic, EllipsoidId::Wgs84, { kLat, kLon, kH }, true, false, kWorld, kNoMeridian, nullptr },
    { SystemId::Wgs84Dms, "wgs84-dms", "WGS84 latitude, longitude (degrees, minutes, seconds)", "WGS84 B, L (° ′ ″)", 4326, 4979,
        SystemKind::Geographic, EllipsoidId::Wgs84, { kLat, kLon, kH }, true, true, kWorld, kNoMeridian, nullptr },
    { SystemId::Etrs89, "etrs89", "ETRS89 latitude, longitude (decimal degrees)", "ETRS89 B, L (stupně desetinně)", 4258, 4937,
        SystemKind::Geographic, EllipsoidId::Grs80, { kLat, kLon, kH }, true, false, kEurope, kNoMeridian, nullptr },
    { SystemId::Etrs89Dms, "etrs89-dms", "ETRS89 latitude, longitude (degrees, minutes, seconds)", "ETRS89 B, L (° ′ ″)", 4258, 4937,
        SystemKind::Geographic, EllipsoidId::Grs80, { kLat, kLon, kH }, true, true, kEurope, kNoMeridian, nullptr },
    { SystemId::Xyz, "xyz", "ETRS89 geocentric X, Y, Z", "ETRS89 geocentrické X, Y, Z", 4936, 0, SystemKind::Geocentric, EllipsoidId::Grs80,
        { { "X", D::GeocentricX, false }, { "Y", D::GeocentricY, false }, { "Z", D::GeocentricZ, false } },
        false, false, kEurope, kNoMeridian, nullptr },
    { SystemId::XyzWgs84, "xyz-wgs84", "WGS84 geocentric X, Y, Z", "WGS84 geocentrické X, Y, Z", 4978, 0, SystemKind::Geocentric,
        EllipsoidId::Wgs84,
        { { "X", D::GeocentricX, false }, { "Y", D::GeocentricY, false }, { "Z", D::GeocentricZ, false } },
        false, false, kWorld, kNoMeridian, nullptr },
    { SystemId::Jtsk, "jtsk", "S-JTSK X, Y (the program's, east and north, negative)", "S-JTSK X Y záporné", 5514, 0,
        SystemKind::Jtsk, EllipsoidId::Bessel,
        { { "X", D::East, true }, { "Y", D::North, true }, kBpvOrBessel }, false, false, kCzechSlovak,
        kNoMeridian, nullptr },
    { SystemId::JtskYx, "jtsk-yx", "S-JTSK Y, X (the surveyors', westing and southing, positive)", "S-JTSK Y X kladné", 5513, 0,
        SystemKind::Jtsk, EllipsoidId::Bessel,
        { { "Y", D::West, false }, { "X", D::South, false }, kBpvOrBessel }, false, false, kCzechSlovak,
        kNoMeridian, nullptr },
    { SystemId::Jtsk05, "jtsk05", "S-JTSK/05 X, Y (east and north, negative)", "S-JTSK/05 X Y záporné", 5516, 0, SystemKind::Jtsk05,
        EllipsoidId::Bessel, { { "X", D::East, true }, { "Y", D::North, true }, kBpvOrBessel }, false, false,
        kCzechia, kNoMeridian, nullptr },
    { SystemId::Jtsk05Yx, "jtsk05-yx", "S-JTSK/05 Y, X (westing and southing, positive)", "S-JTSK/05 Y X kladné", 5515, 0,
        SystemKind::Jtsk05, EllipsoidId::Bessel,
        { { "Y", D::West, false }, { "X", D::South, false }, kBpvOrBessel }, false, false, kCzechia,
        kNoMeridian, nullptr },
    { SystemId::Tm33, "tm33", "ETRS89-TM33 N, E", "ETRS89-TM33 N, E", 3045, 0, SystemKind::TransverseMercator, EllipsoidId::Grs80,
        { kN, kE, kH }, false, false, kEurope12To18, 15, nullptr },
    { SystemId::Tm33En, "tm33-en", "ETRS89 / UTM 33N E, N", "ETRS89 / UTM 33N E, N", 25833, 0, SystemKind::TransverseMercator,
        EllipsoidId::Grs80, { kE, kN, kH }, false, false, kEurope12To18, 15, nullptr },
    { SystemId::Tm34, "tm34", "ETRS89-TM34 N, E", "ETRS89-TM34 N, E", 3046, 0, SystemKind::TransverseMercator, EllipsoidId::Grs80,
        { kN, kE, kH }, false, false, kEurope18To24, 21, nullptr },
    { SystemId::Tm34En, "tm34-en", "ETRS89 / UTM 34N E, N", "ETRS89 / UTM 34N E, N", 25834, 0, SystemKind::TransverseMercator,
        EllipsoidId::Grs80, { kE, kN, kH }, false, false, kEurope18To24, 21, nullptr },
    { SystemId::Utm33, "utm33", "WGS84 / UTM 33N E, N", "WGS84 / UTM 33N E, N", 32633, 0, SystemKind::TransverseMercator,
        EllipsoidId::Wgs84, { kE, kN, kH }, false, false, kNorth12To18, 15, nullptr },
    { SystemId::Utm34, "utm34", "WGS84 / UTM 34N E, N", "WGS84 / UTM 34N E, N", 32634, 0, SystemKind::TransverseMercator,
        EllipsoidId::Wgs84, { kE, kN, kH }, false, false, kNorth18To24, 21, nullptr },
    { SystemId::Jtsk03, "jtsk03", "S-JTSK [JTSK03] X, Y (Slovakia)", "S-JTSK [JTSK03] X Y (Slovensko)", 8353, 0, SystemKind::Jtsk03,
        EllipsoidId::Bessel, { { "X", D::East, true }, { "Y", D::North, true }, kBpvOrBessel }, false, false,
        kSlovakia, kNoMeridian, nullptr },
};
// clang-format on

// Further codes of the same systems: Ferro variants, ESRI's numbers, the
// geographic and south-west forms of JTSK03.
struct OtherCode {
    // Authority is compared without regard to case, Code as exact text, so "05221" would not find
    // "5221".
    const char* Authority;
    const char* Code;
    SystemId Id;
};
constexpr OtherCode kOtherCodes[] = {
    { "EPSG", "5221", SystemId::Jtsk }, // S-JTSK (Ferro) / Krovak East North
    { "ESRI", "102067", SystemId::Jtsk }, // S-JTSK_Krovak_East_North
    { "EPSG", "2065", SystemId::JtskYx }, // S-JTSK (Ferro) / Krovak
    { "ESRI", "102065", SystemId::JtskYx }, // S-JTSK_Krovak
    { "EPSG", "5225", SystemId::Jtsk05 }, // S-JTSK/05 (Ferro) / Modified Krovak East North
    { "EPSG", "5224", SystemId::Jtsk05Yx }, // S-JTSK/05 (Ferro) / Modified Krovak
    { "EPSG", "8352", SystemId::Jtsk03 }, // S-JTSK [JTSK03] / Krovak
    { "EPSG", "8351", SystemId::Jtsk03 }, // S-JTSK [JTSK03] geographic
};

// A plain, case-sensitive substring search. The definition's texts must already be folded to lower
// case without separators, as the patterns below are, or nothing matches.
bool Has(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// Folds ASCII letters only, whatever the locale: 'G' is 6 past 'A' and becomes 'g', while digits,
// punctuation and the bytes of accented letters pass unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // Equal lengths are required first, which also keeps the index into b within its range in the
    // loop.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// The tolerance itself still counts as near. A NaN value compares false, so a parameter that is
// NaN never matches, and callers need no separate test for it.
bool Near(double value, double wanted, double tolerance)
{
    return std::fabs(value - wanted) <= tolerance;
}

// Datums by their names in ESRI's, EPSG's and GDAL's spellings (folded).
bool IsEtrsDatum(const std::string& datum)
{
    // A part of the name is enough, so prefixes and suffixes around the datum's name do not hinder
    // the match.
    return Has(datum, "etrs1989") || Has(datum, "etrs89") || Has(datum, "europeanterrestrialreference");
}

bool IsWgsDatum(const std::string& datum)
{
    return Has(datum, "wgs1984") || Has(datum, "wgs84") || Has(datum, "worldgeodeticsystem1984");
}

// The datum or the system's own name may carry the mark, since either text alone is enough to tell
// the realisation.
bool IsJtsk03(const CrsDefinition& d)
{
    return Has(d.Datum, "jtsk03") || Has(d.Name, "jtsk03");
}

// Besides the datum and the name, a "modified" method is proof enough here: Krovak asks this only
// after it has found a Křovák method on Bessel's ellipsoid.
bool IsJtsk05(const CrsDefinition& d)
{
    return Has(d.Datum, "jtsk05") || Has(d.Datum, "network05") || Has(d.Name, "jtsk05")
        || Has(d.Method, "modified");
}

bool OnBessel(const CrsDefinition& d)
{
    // Either the name or the size will do: a semi-major axis within a centimetre of 6377397.155 m
    // counts as Bessel even when the ellipsoid is named otherwise.
    return Has(d.Ellipsoid, "bessel") || Near(d.SemiMajor, 6377397.155, 0.01);
}

// The axes of a Křovák system: the first axis named, else ESRI's X_Scale
// (-1 with a rotation of 90° turns the south-west axes into east and north),
// else WKT2's method name; east-north where nothing says.
bool SouthWest(const CrsDefinition& d)
{
    if (d.FirstAxis == "south" || d.FirstAxis == "west")
        return true;
    if (d.FirstAxis == "east" || d.FirstAxis == "north")
        return false;
    // NaN means that the text gave no X_Scale. A scale of 1 answers south-west, -1 answers
    // east-north.
    if (!std::isnan(d.EsriXScale))
        return d.EsriXScale > 0;
    // EPSG's and ESRI's method names: "Krovak (North Orientated)", "Krovak
    // Modified" and its "(North Orientated)" form. A plain Křovák that says
    // nothing of its axes is taken as the program's east-north.
    if (Has(d.Method, "north"))
        return false;
    // Asked after "north", because the north-orientated modified method contains both words and
    // must come out as east-north.
    return Has(d.Method, "modified");
}

// Gives null for a definition that is no Křovák on Bessel, so that SystemOfDefinition can go on to
// Mercator. Past these two tests it always finds a system: plain S-JTSK is the answer when nothing
// marks JTSK03 or S-JTSK/05.
const CoordinateSystem* Krovak(const CrsDefinition& d)
{
    if (!Has(d.Method, "krovak") && !Has(d.Method, "kovk")) // "Křovák" folded drops ř and á
        return nullptr;
    if (!OnBessel(d))
        return nullptr;
    const bool southWest = SouthWest(d);
    if (IsJtsk03(d))
        return &SystemOf(SystemId::Jtsk03);
    if (IsJtsk05(d))
        return &SystemOf(southWest ? SystemId::Jtsk05Yx : SystemId::Jtsk05);
    return &SystemOf(southWest ? SystemId::JtskYx : SystemId::Jtsk);
}

// Accepts only the exact parameters of UTM zones 33 and 34 on ETRS89 or WGS84. Anything else gives
// null, because Projection has no other grids and a near match would yield wrong coordinates
// without any error.
const CoordinateSystem* Mercator(const CrsDefinition& d)
{
    // The system's name can stand in for the method; the parameters are still checked one by one
    // below.
    if (!Has(d.Method, "transversemercator") && d.Method != "utm" && !Has(d.Name, "utm"))
        return nullptr;
    const bool etrs = IsEtrsDatum(d.Datum);
    if (!etrs && !IsWgsDatum(d.Datum))
        return nullptr;
    // The comparisons that follow use plain numbers, which mean metres and degrees from Greenwich
    // only when these two flags hold.
    if (!d.MetresUnit || !d.Greenwich)
        return nullptr;
    // A UTM zone: k0 0.9996, 500 km false easting, the equator's northing.
    if (!Near(d.Scale, 0.9996, 1e-9) || !Near(d.FalseEasting, 500000, 1e-6)
        || !(Near(d.FalseNorthing, 0, 1e-6)) || !(std::isnan(d.OriginLatitude) || d.OriginLatitude == 0))
        return nullptr;
    // ESRI's texts name no axes: its "ETRS_1989_ETRS-TM33" is EPSG:3045.
    const bool northFirst
        = d.FirstAxis == "north" || (d.FirstAxis.empty() && (Has(d.Name, "etrstm3") || Has(d.Name, "89tm3")));
    // Zone 33 has its central meridian at 15° and zone 34 at 21°, six degrees on. The axis order
    // chooses between two forms for ETRS89 only, since the WGS84 zones have a single row each.
    if (Near(d.CentralMeridian, 15, 1e-9))
        return &SystemOf(etrs ? (northFirst ? SystemId::Tm33 : SystemId::Tm33En) : SystemId::Utm33);
    if (Near(d.CentralMeridian, 21, 1e-9))
        return &SystemOf(etrs ? (northFirst ? SystemId::Tm34 : SystemId::Tm34En) : SystemId::Utm34);
    return nullptr;
}

// Ellipsoids ---------------------------------------------------------------

struct Shape {
    // Semi-major axis in metres and the squared first eccentricity.
    long double A, E2;
};

// Knows two ellipsoids: every id but Wgs84 gets GRS80's shape. Bessel must therefore not be
// passed; the callers hand over the ellipsoid of a geocentric system, which in the table is one of
// these two.
Shape ShapeOf(EllipsoidId id)
{
    const long double inverseF = id == EllipsoidId::Wgs84 ? kWgs84InverseFlattening : kGrs80InverseFlattening;
    const long double f = 1.0L / inverseF;
    // From e² = f(2 - f): with 1/f near 298.257, f is about 0.0033528 and e² about 0.0066944.
    return { id == EllipsoidId::Wgs84 ? kWgs84SemiMajor : kGrs80SemiMajor, f * (2.0L - f) };
}

// Takes latitude and longitude in degrees and the ellipsoidal height in metres. The work is done
// in long double and rounded once, on return. Latitude 0, longitude 0 and height 0 give N equal to
// the semi-major axis, hence X = 6378137, Y = 0, Z = 0.
SystemPoint Geocentric(EllipsoidId id, const SystemPoint& geographic)
{
    const Shape s = ShapeOf(id);
    long double sinPhi = 0, cosPhi = 1, sinL = 0, cosL = 1;
    xmath::SinCos(geographic.A * kDegree, sinPhi, cosPhi);
    xmath::SinCos(geographic.B * kDegree, sinL, cosL);
    // The prime-vertical radius of curvature, the distance along the normal from the surface to
    // the minor axis.
    const long double N = s.A / sqrtl(1.0L - s.E2 * sinPhi * sinPhi);
    const long double h = geographic.C;
    // Z uses N(1 - e²) because the normal meets the equatorial plane nearer to the surface than
    // the minor axis.
    return { static_cast<double>((N + h) * cosPhi * cosL), static_cast<double>((N + h) * cosPhi * sinL),
        static_cast<double>((N * (1.0L - s.E2) + h) * sinPhi) };
}

// Latitude by iteration on tan phi from the exact relation
// tan phi = (Z + e^2 N sin phi) / p, to the last bit; the height from the
// larger of cos phi and sin phi.
SystemPoint Geographic(EllipsoidId id, const SystemPoint& xyz)
{
    const Shape s = ShapeOf(id);
    const long double X = xyz.A, Y = xyz.B, Z = xyz.C;
    // Distance from the Earth's axis; it is 0 at the poles, which is why Atan2 is used below in
    // place of a division by p.
    const long double p = sqrtl(X * X + Y * Y);
    // This start is already exact for a point on the ellipsoid (height 0), so near the surface few
    // rounds are needed.
    long double phi = xmath::Atan2(Z, p * (1.0L - s.E2));
    long double sinPhi = 0, cosPhi = 1, N = s.A;
    // The bound of 12 ends the loop even if the last bits keep alternating and the difference
    // never falls under the limit.
    for (int i = 0; i < 12; ++i) {
        xmath::SinCos(phi, sinPhi, cosPhi);
        N = s.A / sqrtl(1.0L - s.E2 * sinPhi * sinPhi);
        const long double next = xmath::Atan2(Z + s.E2 * N * sinPhi, p);
        // Written as "not greater or equal" so that a NaN, which fails every comparison, counts as
        // settled and ends the loop at once.
        const bool settled = !(std::fabs(next - phi) >= 1e-19L);
        phi = next;
        if (settled)
            break;
    }
    // phi moved after the loop last computed its sine, cosine and N, so all three are taken again
    // for the final latitude before the height uses them.
    xmath::SinCos(phi, sinPhi, cosPhi);
    N = s.A / sqrtl(1.0L - s.E2 * sinPhi * sinPhi);
    // Dividing by the larger of the two keeps the height accurate everywhere: at a pole p and cos
    // phi are both about 0 and their quotient is useless, while at the equator the same holds for
    // Z and sin phi.
    const long double h
        = std::fabs(cosPhi) > std::fabs(sinPhi) ? p / cosPhi - N : Z / sinPhi - N * (1.0L - s.E2);
    return { static_cast<double>(phi * kRadianInDegrees),
        static_cast<double>(xmath::Atan2(Y, X) * kRadianInDegrees), static_cast<double>(h) };
}

// For transverse Mercator systems only. The returned reference stays valid for the rest of the
// program, as the four projections are function statics.
const TransverseMercator& Projection(const CoordinateSystem& system)
{
    const auto make = [](EllipsoidId e, long double meridian) {
        return TransverseMercator({ e == EllipsoidId::Wgs84 ? kWgs84SemiMajor : kGrs80SemiMajor,
            e == EllipsoidId::Wgs84 ? kWgs84InverseFlattening : kGrs80InverseFlattening, 0.0L, meridian,
            kUtmScale, kUtmFalseEasting, kUtmFalseNorthing });
    };
    // Built once, on the first call; the language makes the initialisation of such statics safe
    // between threads, so workers can share them.
    static const TransverseMercator grs33 = make(EllipsoidId::Grs80, kZone33CentralMeridian);
    static const TransverseMercator grs34 = make(EllipsoidId::Grs80, kZone34CentralMeridian);
    static const TransverseMercator wgs33 = make(EllipsoidId::Wgs84, kZone33CentralMeridian);
    static const TransverseMercator wgs34 = make(EllipsoidId::Wgs84, kZone34CentralMeridian);
    // Exact comparison is sound here, as the table holds the literals 15 and 21, both exact in
    // double. Whatever is not 15 is taken as zone 34.
    const bool zone33 = system.CentralMeridian == 15;
    if (system.Ellipsoid == EllipsoidId::Wgs84)
        return zone33 ? wgs33 : wgs34;
    return zone33 ? grs33 : grs34;
}

// The hubs a conversion passes: latitude and longitude with the ellipsoidal
// height; S-JTSK X Y H (EPSG:5514's signs); S-JTSK/05 E N H without the
// false origin.
enum class Hub { Geographic, Jtsk, Jtsk05 };

// What A and B mean follows from Kind: latitude and longitude in degrees, or east and north in
// metres. C is a height, and each hub has its own kind of it, so a point must not be relabelled
// without being converted.
struct HubPoint {
    Hub Kind;
    double A, B, C;
};

bool NorthFirst(const CoordinateSystem& s)
{
    return s.Axes[0].Direction == D::North;
}

// Undoes the source's axis order, signs, false origin or projection, with no change between hubs;
// FromHub is its mirror, and a change to a sign or offset in one needs the same in the other. The
// height passes through except for geocentric input, where it is computed.
HubPoint ToHub(const CoordinateSystem& from, const SystemPoint& p)
{
    switch (from.Kind) {
    case SystemKind::Geographic:
        CheckPosition(p.A, p.B);
        return { Hub::Geographic, p.A, p.B, p.C };
    case SystemKind::Geocentric: {
        // WGS84 and ETRS89 share the geographic hub, so their latitudes and longitudes are carried
        // over as equal; the ellipsoid matters only in this step from X, Y, Z.
        const SystemPoint g = Geographic(from.Ellipsoid, p);
        return { Hub::Geographic, g.A, g.B, g.C };
    }
    case SystemKind::TransverseMercator: {
        const double E = NorthFirst(from) ? p.B : p.A;
        const double N = NorthFirst(from) ? p.A : p.B;
        // Flags left by earlier arithmetic on this thread would otherwise be blamed on the
        // projection and make the checks below throw for a good point.
        ClearFloatingPointFlags();
        long double latitude = 0, longitude = 0;
        Projection(from).Inverse(E, N, latitude, longitude);
        const double lat = StoreDouble(latitude), lon = StoreDouble(longitude);
        CheckFloatingPointFlags();
        return { Hub::Geographic, lat, lon, p.C };
    }
    case SystemKind::Jtsk:
        // A surveyors' pair Y 740000, X 1040000 becomes -740000, -1040000.
        if (from.Axes[0].Direction == D::West) // Y X: westing = -X, southing = -Y
            return { Hub::Jtsk, -p.A, -p.B, p.C };
        return { Hub::Jtsk, p.A, p.B, p.C };
    case SystemKind::Jtsk05: {
        // Both forms must reach the same hub values. With the false origin written as F, westing F
        // + 700000 gives -(F + 700000 - F) = -700000, and easting -F - 700000 gives -F - 700000 +
        // F = -700000.
        const double origin = static_cast<double>(kJtsk05FalseOrigin);
        if (from.Axes[0].Direction == D::West)
            return { Hub::Jtsk05, -(p.A - origin), -(p.B - origin), p.C };
        return { Hub::Jtsk05, p.A + origin, p.B + origin, p.C };
    }
    case SystemKind::Jtsk03: {
        // GKÚ's grid to S-JTSK, whatever the method: the realisations differ
        // by the grid alone; the height is S-JTSK's.
        const PlanePoint jtsk = Jtsk03ToJtsk(p.A, p.B);
        return { Hub::Jtsk, jtsk.X, jtsk.Y, p.C };
    }
    case SystemKind::Refused:
        break;
    }
    // ConvertPoint turns refused systems away before it gets here; this covers a direct call and
    // lets the function end without a value.
    throw SystemRefusal(from.Refusal);
}

// Expects a point already in the hub that HubOf names for the target. It does not look at h.Kind,
// so a point from another hub would be read as the wrong quantities.
SystemPoint FromHub(const CoordinateSystem& to, const HubPoint& h)
{
    switch (to.Kind) {
    case SystemKind::Geographic:
        return { h.A, h.B, h.C };
    case SystemKind::Geocentric:
        return Geocentric(to.Ellipsoid, { h.A, h.B, h.C });
    case SystemKind::TransverseMercator: {
        // The same frame as in ToHub: clear, project, store, check, so that only a failure of this
        // projection is reported.
        ClearFloatingPointFlags();
        long double E = 0, N = 0;
        Projection(to).Forward(h.A, h.B, E, N);
        const double e = StoreDouble(E), n = StoreDouble(N);
        CheckFloatingPointFlags();
        // The projection gives easting first; systems that name north first get the pair swapped.
        return NorthFirst(to) ? SystemPoint { n, e, h.C } : SystemPoint { e, n, h.C };
    }
    case SystemKind::Jtsk:
        if (to.Axes[0].Direction == D::West)
            return { -h.A, -h.B, h.C };
        return { h.A, h.B, h.C };
    case SystemKind::Jtsk05: {
        // The inverse of ToHub's shift: hub value -700000 becomes F + 700000 as a westing and -F -
        // 700000 as an easting, F being the false origin.
        const double origin = static_cast<double>(kJtsk05FalseOrigin);
        if (to.Axes[0].Direction == D::West)
            return { -h.A + origin, -h.B + origin, h.C };
        return { h.A - origin, h.B - origin, h.C };
    }
    case SystemKind::Jtsk03: {
        const PlanePoint jtsk03 = JtskToJtsk03(h.A, h.B);
        return { jtsk03.X, jtsk03.Y, h.C };
    }
    case SystemKind::Refused:
        break;
    }
    throw SystemRefusal(to.Refusal);
}

// For S-JTSK, and for S-JTSK/05 by the official method, the result is read back from r, which then
// holds that run's fields. The own method's way from S-JTSK/05 does not touch r, so r must not be
// read as this point's record after it.
HubPoint ToGeographic(const HubPoint& h, TransformMethod method, struct TransformState& r)
{
    switch (h.Kind) {
    case Hub::Geographic:
        return h;
    case Hub::Jtsk:
        JtskToWgs(r, method, h.A, h.B, h.C);
        return { Hub::Geographic, r.Latitude, r.Longitude, r.OutputHeight };
    case Hub::Jtsk05: {
        if (method == TransformMethod::Official) {
            // The chain from its S-JTSK/05 values: the table back to S-JTSK,
            // then the chain with its heights in Bpv.
            double X = 0, Y = 0;
            TableJtsk05ToJtsk(h.A, h.B, X, Y);
            JtskToWgs(r, method, X, Y, h.C);
            return { Hub::Geographic, r.Latitude, r.Longitude, r.OutputHeight };
        }
        HubPoint g { Hub::Geographic, 0, 0, 0 };
        EtrsOfJtsk05({ h.A, h.B, h.C }, g.A, g.B, g.C);
        return g;
    }
    }
    // Reached only by a Kind outside the enumeration, since each case above returns.
    return h;
}

// The counterpart of ToGeographic. The position is checked before either S-JTSK form is computed,
// because g may be the user's input or the result of a previous step.
HubPoint FromGeographic(const HubPoint& g, Hub to, TransformMethod method, struct TransformState& r)
{
    switch (to) {
    case Hub::Geographic:
        return g;
    case Hub::Jtsk:
        CheckPosition(g.A, g.B);
        // Longitude goes first here, while CheckPosition and Jtsk05OfEtrs take latitude first;
        // swapping them would still compile, as both are doubles.
        WgsToJtsk(r, method, g.B, g.A, g.C);
        return { Hub::Jtsk, r.JtskX, r.JtskY, r.OutputHeight };
    case Hub::Jtsk05: {
        CheckPosition(g.A, g.B);
        const Jtsk05Plane p = Jtsk05OfEtrs(g.A, g.B, g.C);
        double height = p.Height;
        if (method == TransformMethod::Official) {
            // The chain's height H(Bpv) at the point, from its own run.
            WgsToJtsk(r, method, g.B, g.A, g.C);
            // The plane coordinates stay those computed above; the chain's run replaces the height
            // alone, and it leaves its fields in r.
            height = r.OutputHeight;
        }
        return { Hub::Jtsk05, p.E, p.N, height };
    }
    }
    return g;
}

// `geographic`, when given, gets the latitude and longitude the way passed
// through, and stays of its kind Jtsk where it passed through none.
HubPoint Between(const HubPoint& h, Hub to, TransformMethod method, struct TransformState& r,
    HubPoint* geographic = nullptr)
{
    // Systems of one hub need no method at all: tm33 to etrs89, or jtsk to jtsk-yx, leaves r and
    // *geographic untouched.
    if (h.Kind == to)
        return h;
    // The official method has a direct table between the two realisations, so the way by latitude
    // is skipped in both directions and the height is kept as it is.
    if (method == TransformMethod::Official && h.Kind == Hub::Jtsk && to == Hub::Jtsk05) {
        HubPoint out { Hub::Jtsk05, 0, 0, h.C };
        TableJtskToJtsk05(h.A, h.B, out.A, out.B);
        return out;
    }
    if (method == TransformMethod::Official && h.Kind == Hub::Jtsk05 && to == Hub::Jtsk) {
        HubPoint out { Hub::Jtsk, 0, 0, h.C };
        TableJtsk05ToJtsk(h.A, h.B, out.A, out.B);
        return out;
    }
    // Every other pair goes by latitude and longitude. When one end is geographic already, the
    // matching half simply returns its input, so one pair of calls serves all cases.
    const HubPoint g = ToGeographic(h, method, r);
    if (geographic != nullptr)
        *geographic = g;
    return FromGeographic(g, to, method, r);
}

// Must agree with the hubs that ToHub returns. JTSK03 belongs to S-JTSK's hub because its grid is
// applied inside ToHub and FromHub.
Hub HubOf(const CoordinateSystem& s)
{
    switch (s.Kind) {
    case SystemKind::Jtsk:
    case SystemKind::Jtsk03:
        return Hub::Jtsk;
    case SystemKind::Jtsk05:
        return Hub::Jtsk05;
    default:
        return Hub::Geographic;
    }
}

// Evaluated at compile time: a row put in the wrong place, or an id inserted in the enumeration
// without its row at the same place, stops the build.
constexpr bool InIdOrder()
{
    for (std::size_t i = 0; i < std::size(kSystems); ++i) {
        if (static_cast<std::size_t>(kSystems[i].Id) != i)
            return false;
    }
    return true;
}
static_assert(InIdOrder(), "SystemOf finds a system at its id's place");

} // namespace

std::span<const CoordinateSystem> Systems()
{
    return kSystems;
}

const CoordinateSystem& SystemOf(SystemId id)
{
    // The id is used directly as an index, so it must have a row in the table.
    return kSystems[static_cast<std::size_t>(id)];
}

// Accepts a short name in any case, a bare EPSG number, or a number after "epsg:". Thus "TM33",
// "3045" and "EPSG:3045" all find tm33; an empty or unknown name gives null.
const CoordinateSystem* FindSystem(std::string_view name)
{
    for (const CoordinateSystem& s : kSystems) {
        if (SameIgnoringCase(name, s.ShortName))
            return &s;
    }
    // The length test leaves a bare "epsg:" whole; it then matches no code and gives null.
    if (name.size() > 5 && SameIgnoringCase(name.substr(0, 5), "epsg:"))
        name.remove_prefix(5);
    return SystemOfCode("EPSG", name);
}

const CoordinateSystem* SystemOfCode(std::string_view authority, std::string_view code)
{
    if (code.empty())
        return nullptr;
    if (SameIgnoringCase(authority, "EPSG")) {
        for (const CoordinateSystem& s : kSystems) {
            // The first of a code's forms answers (wgs84 before wgs84-dms).
            if (s.Dms)
                continue;
            // The 3D code counts as well, so "4979" finds wgs84 just as "4326" does. An Epsg3d of
            // 0 means there is none, and without that test the text "0" would match such rows.
            if (code == std::to_string(s.Epsg) || (s.Epsg3d != 0 && code == std::to_string(s.Epsg3d)))
                return &s;
        }
    }
    // Searched for EPSG too, as the list holds further EPSG numbers beside ESRI's.
    for (const OtherCode& other : kOtherCodes) {
        if (SameIgnoringCase(authority, other.Authority) && code == other.Code)
            return &SystemOf(other.Id);
    }
    return nullptr;
}

// Judges by the definition's content when no code decides. A null answer means that the system is
// not one of the table's, and the caller has to handle it.
const CoordinateSystem* SystemOfDefinition(const CrsDefinition& d)
{
    switch (d.What) {
    case CrsDefinition::Shape::Projected:
        if (const CoordinateSystem* s = Krovak(d))
            return s;
        return Mercator(d);
    case CrsDefinition::Shape::Geographic:
        // The geographic systems here count in degrees from Greenwich; a Ferro longitude or
        // another unit would be misread, so it is not accepted.
        if (!d.Greenwich || !d.DegreesUnit)
            return nullptr;
        if (IsJtsk03(d))
            return &SystemOf(SystemId::Jtsk03);
        if (IsEtrsDatum(d.Datum))
            return &SystemOf(SystemId::Etrs89);
        if (IsWgsDatum(d.Datum))
            return &SystemOf(SystemId::Wgs84);
        return nullptr;
    case CrsDefinition::Shape::Geocentric:
        if (IsEtrsDatum(d.Datum))
            return &SystemOf(SystemId::Xyz);
        if (IsWgsDatum(d.Datum))
            return &SystemOf(SystemId::XyzWgs84);
        return nullptr;
    case CrsDefinition::Shape::Other:
        break;
    }
    return nullptr;
}

// A known code wins over the definition. An unknown one is no failure: the definition still gets
// its chance.
const CoordinateSystem* SystemOfCrs(const CrsText& crs)
{
    if (crs.Code) {
        if (const CoordinateSystem* s = SystemOfCode(crs.Code->Authority, crs.Code->Code))
            return s;
    }
    return SystemOfDefinition(crs.Definition);
}

std::string SystemLabel(const CoordinateSystem& system)
{
    return std::string(system.ShortName) + " (EPSG:" + std::to_string(system.Epsg) + ")";
}

std::string SystemsHelp()
{
    std::string text;
    for (const CoordinateSystem& s : kSystems) {
        std::string name = s.ShortName;
        // Pads the names to one column: "tm33" gets seven spaces. The longest name now,
        // "etrs89-dms", has ten characters; one of eleven or more would touch the title or be cut.
        name.resize(11, ' ');
        text += "  " + name + s.Title + ", EPSG:" + std::to_string(s.Epsg);
        if (s.Epsg3d != 0)
            text += " (" + std::to_string(s.Epsg3d) + " with h)";
        if (s.Refusal != nullptr)
            text += ", recognised, not converted";
        text += '\n';
    }
    return text;
}

// True exactly when the two systems lie in different hubs, which is when Between does any work and
// the method can change the result: etrs89 to jtsk does, jtsk to jtsk03 and etrs89 to utm33 do
// not.
bool CrossesMethod(const CoordinateSystem& from, const CoordinateSystem& to)
{
    const Hub a = HubOf(from), b = HubOf(to);
    return (a == Hub::Jtsk) != (b == Hub::Jtsk) || (a == Hub::Jtsk05) != (b == Hub::Jtsk05);
}

// Throws for a refused system, and lets errors of the steps through. The record is written only
// where the way between hubs runs a transformation that fills it; otherwise it keeps its former
// content.
SystemPoint ConvertPoint(const CoordinateSystem& from, const CoordinateSystem& to, TransformMethod method,
    const SystemPoint& point, struct TransformState& record)
{
    // Both ends are checked before any arithmetic, so a refused target is reported even when the
    // point itself is bad.
    if (from.Kind == SystemKind::Refused)
        throw SystemRefusal(from.Refusal);
    if (to.Kind == SystemKind::Refused)
        throw SystemRefusal(to.Refusal);
    const HubPoint start = ToHub(from, point);
    return FromHub(to, Between(start, HubOf(to), method, record));
}

// Converts as the overload above does and also gives the point's latitude, longitude and height in
// `position`, for the territory check. `position` is assigned only after the conversion between
// hubs has succeeded.
SystemPoint ConvertPoint(const CoordinateSystem& from, const CoordinateSystem& to, TransformMethod method,
    const SystemPoint& point, struct TransformState& record, SystemPoint& position)
{
    if (from.Kind == SystemKind::Refused)
        throw SystemRefusal(from.Refusal);
    if (to.Kind == SystemKind::Refused)
        throw SystemRefusal(to.Refusal);
    const HubPoint start = ToHub(from, point);
    // The kind Jtsk serves as the mark for "no latitude known yet"; the zeros are never read as a
    // position.
    HubPoint geographic { Hub::Jtsk, 0, 0, 0 };
    if (start.Kind == Hub::Geographic)
        geographic = start;
    const HubPoint end = Between(start, HubOf(to), method, record, &geographic);
    // Covers S-JTSK input with geographic output, and any way that ends in latitude and longitude.
    if (end.Kind == Hub::Geographic)
        geographic = end;
    if (geographic.Kind != Hub::Geographic) {
        // Between two S-JTSK forms, by no latitude: the own method's, on
        // purpose.
        struct TransformState scratch { };
        // The separate scratch record keeps this side calculation out of the caller's record,
        // which must describe the conversion that was asked for.
        geographic = ToGeographic(start, TransformMethod::Own, scratch);
    }
    position = { geographic.A, geographic.B, geographic.C };
    return FromHub(to, end);
}

// The position decides; `in` serves only for the message, so that the user sees the numbers as
// entered, in the source's own axis order and signs. Returns quietly when the position lies inside
// the territory.
void CheckConvertedTerritory(const CoordinateSystem& from, const SystemPoint& in, const SystemPoint& position)
{
    if (InTerritory(position.A, position.B))
        return;
    switch (from.Id) {
    case SystemId::Wgs84:
    case SystemId::Wgs84Dms:
    case SystemId::Etrs89:
    case SystemId::Etrs89Dms:
        throw OutsideTerritoryError(DescribeOutside(PointSystem::Wgs, in.A, in.B));
    case SystemId::Jtsk:
        throw OutsideTerritoryError(DescribeOutside(PointSystem::Jtsk, in.A, in.B));
    case SystemId::JtskYx:
        throw OutsideTerritoryError(DescribeOutside(PointSystem::SurveyJtsk, in.A, in.B));
    default:
        break;
    }
    // Named by its short name and code: the title is English.
    throw OutsideTerritoryError(DescribeOutsideAt(position.A, position.B) + " (" + SystemLabel(from) + ")");
}

// Meant for a point whose conversion was refused: it throws the territory error if the point lies
// outside, and returns otherwise, so that the caller can report the first refusal.
void CheckRefusedTerritory(const CoordinateSystem& from, const SystemPoint& in)
{
    SystemPoint position = in;
    // Input in degrees already is the position. Anything else is converted by the own method into
    // a scratch record, so the caller's record stays as it was.
    if (!from.Degrees) {
        try {
            struct TransformState scratch { };
            position = ConvertPoint(from, SystemOf(SystemId::Wgs84), TransformMethod::Own, in, scratch);
        } catch (const std::exception&) {
            return; // no position to tell: the chain's refusal stands
        }
    }
    // Stands outside the try block so that its error reaches the caller and is not taken for a
    // failed conversion.
    CheckConvertedTerritory(from, in, position);
}

} // namespace prevod::geo
