// The coordinate systems: a point of each from an independent source, the
// names and codes each answers to, and the ways between them that no other
// program takes (S-JTSK/05, the official chain).

#include "core/base/errors.h"
#include "core/geo/systems.h"
#include "core/geo/tmerc.h"
#include "core/geo/transform_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace prevod {
namespace {

using geo::CoordinateSystem;
using geo::SystemId;
using geo::SystemOf;
using geo::SystemPoint;

SystemPoint Convert(
    SystemId from, SystemId to, const SystemPoint& p, TransformMethod method = TransformMethod::Own)
{
    struct TransformState record { };
    return geo::ConvertPoint(SystemOf(from), SystemOf(to), method, p, record);
}

struct PointCase {
    const char* what;
    SystemId from;
    SystemPoint in;
    SystemId to;
    SystemPoint out;
    double tolerance; // in the output's units: m, or degrees
    bool official;
    bool heights; // compare the third coordinate too
    const char* source;
};

// 50.0875231 N, 14.4213456 E, 291.532 m (the README's GNSS point).
constexpr SystemPoint kPrague { 50.0875231, 14.4213456, 291.532 };

const PointCase kCases[] = {
    { "ETRS89 to TM33, northing first", SystemId::Etrs89, kPrague, SystemId::Tm33,
        { 5548522.3310, 458604.9905, 291.532 }, 0.0005, false, true, "cs2cs EPSG:4937 EPSG:3045" },
    { "ETRS89 to UTM 33N, easting first", SystemId::Etrs89, kPrague, SystemId::Tm33En,
        { 458604.9905, 5548522.3310, 291.532 }, 0.0005, false, true, "cs2cs EPSG:4937 EPSG:25833" },
    { "TM34 far west of its meridian", SystemId::Etrs89, kPrague, SystemId::Tm34,
        { 5569119.0773, 29567.2348, 291.532 }, 0.0005, false, true, "cs2cs EPSG:4937 EPSG:3046" },
    { "WGS84 UTM 33N back to degrees", SystemId::Utm33, { 458604.9905, 5548522.3310, 291.532 },
        SystemId::Wgs84, kPrague, 1e-8, false, true, "cs2cs EPSG:32633 EPSG:4326" },
    { "the north pole stays north: its cosine came out below zero and turned it south", SystemId::Wgs84,
        { 90, 15, 0 }, SystemId::Utm33, { 500000, 9997964.943, 0 }, 0.0005, false, true,
        "cs2cs EPSG:4326 EPSG:32633" },
    { "Košice in UTM 34N on WGS 84", SystemId::Wgs84, { 48.7164, 21.2611, 206 }, SystemId::Utm34,
        { 519205.6958, 5395962.9785, 206 }, 0.0005, false, true, "cs2cs EPSG:4979 EPSG:32634" },
    { "Košice in ETRS89 / UTM 34N: GRS 80's 0.1 mm", SystemId::Etrs89, { 48.7164, 21.2611, 206 },
        SystemId::Tm34En, { 519205.6958, 5395962.9784, 206 }, 0.0005, false, true,
        "cs2cs EPSG:4937 EPSG:25834" },
    { "Košice geocentric on WGS 84", SystemId::Wgs84, { 48.7164, 21.2611, 206 }, SystemId::XyzWgs84,
        { 3929348.9798, 1528916.6728, 4769963.7363 }, 0.0005, false, true, "cs2cs EPSG:4979 EPSG:4978" },
    { "ETRS89 geocentric", SystemId::Etrs89, kPrague, SystemId::Xyz,
        { 3971381.0503, 1021254.5741, 4869264.6088 }, 0.0005, false, true, "cs2cs EPSG:4937 EPSG:4936" },
    { "geocentric back", SystemId::Xyz, { 3971381.0503, 1021254.5741, 4869264.6088 }, SystemId::Etrs89,
        kPrague, 1e-8, false, true, "cs2cs EPSG:4936 EPSG:4937" },
    { "WGS84 and ETRS89 are the same numbers", SystemId::Wgs84, kPrague, SystemId::Etrs89, kPrague, 0, false,
        true, "the program's definition, as PROJ's EPSG:4326 -> 4258" },
    { "ČÚZK's example to S-JTSK", SystemId::Etrs89, { 50, 15, 100 }, SystemId::Jtsk,
        { -703011.900, -1058147.294, 55.562 }, 0.0005, true, true, "ČÚZK's published example (README)" },
    { "ČÚZK's example to the surveyors' Y X", SystemId::Etrs89, { 50, 15, 100 }, SystemId::JtskYx,
        { 703011.900, 1058147.294, 55.562 }, 0.0005, true, true, "ČÚZK's published example (README)" },
    { "ČÚZK's calculator to S-JTSK/05 East North", SystemId::Etrs89, { 50.208297081, 16.848326835, 143.762 },
        SystemId::Jtsk05, { -5568990.91, -6050538.71, 100 }, 0.006, true, false,
        "ČÚZK's online calculator, to 1 cm (quoted in PROJ's test of mod_krovak)" },
    { "S-JTSK/05 Y X to ETRS89 as EPSG defines it", SystemId::Jtsk05Yx, { 5568990.91, 6050538.71, 100 },
        SystemId::Etrs89, { 50.208297081, 16.848326833, 143.143233569 }, 1e-9, false, true,
        "PROJ 9.4's cs2cs EPSG:5516 EPSG:4937 (PROJ's mod_krovak test)" },
};

TEST(Systems, APointOfEachSystemAgreesWithAnIndependentSource)
{
    for (const PointCase& c : kCases) {
        SCOPED_TRACE(std::string(c.what) + ", from " + c.source);
        const SystemPoint got
            = Convert(c.from, c.to, c.in, c.official ? TransformMethod::Official : TransformMethod::Own);
        EXPECT_NEAR(got.A, c.out.A, c.tolerance);
        EXPECT_NEAR(got.B, c.out.B, c.tolerance);
        if (c.heights) {
            EXPECT_NEAR(got.C, c.out.C, SystemOf(c.to).Degrees ? 0.0005 : std::max(c.tolerance, 0.0005));
        }
    }
}

// EPSG Guidance Note 7-2, Transverse Mercator worked example (OSGB 1936 /
// British National Grid, Airy 1830): 50°30' N, 0°30' E gives E 577274.99 m,
// N 69740.50 m by the note's own series, which are good to about a
// centimetre this far from the meridian; cs2cs's exact tmerc gives
// 577274.9838, 69740.4923. A non-zero latitude of origin, a false northing.
TEST(Systems, TransverseMercatorGivesTheGuidanceNotesWorkedExample)
{
    const geo::TransverseMercator osgb(
        { 6377563.396L, 299.3249646L, 49.0L, -2.0L, 0.9996012717L, 400000.0L, -100000.0L });
    long double E = 0, N = 0;
    osgb.Forward(50.5L, 0.5L, E, N);
    EXPECT_NEAR(static_cast<double>(E), 577274.99, 0.01);
    EXPECT_NEAR(static_cast<double>(N), 69740.50, 0.01);
    EXPECT_NEAR(static_cast<double>(E), 577274.9838, 0.0001);
    EXPECT_NEAR(static_cast<double>(N), 69740.4923, 0.0001);
    long double latitude = 0, longitude = 0;
    osgb.Inverse(E, N, latitude, longitude);
    EXPECT_NEAR(static_cast<double>(latitude), 50.5, 1e-11);
    EXPECT_NEAR(static_cast<double>(longitude), 0.5, 1e-11);
}

// The chain's S-JTSK/05 values are those S-JTSK gets from the table: the
// way through ETRS89 and the table's own step meet within a millimetre.
TEST(Systems, OfficialJtsk05IsTheChainsOwnValues)
{
    for (const SystemPoint& p : { SystemPoint { 50.198291873, 16.507602050, 747.447 },
             SystemPoint { 48.972595778, 15.240502128, 194.978 },
             SystemPoint { 50.897946030, 14.147651207, 1177.353 } }) {
        const SystemPoint direct = Convert(SystemId::Etrs89, SystemId::Jtsk05, p, TransformMethod::Official);
        const SystemPoint jtsk = Convert(SystemId::Etrs89, SystemId::Jtsk, p, TransformMethod::Official);
        const SystemPoint table = Convert(SystemId::Jtsk, SystemId::Jtsk05, jtsk, TransformMethod::Official);
        EXPECT_NEAR(direct.A, table.A, 0.0011);
        EXPECT_NEAR(direct.B, table.B, 0.0011);
        EXPECT_NEAR(direct.C, jtsk.C, 0.0005); // both normal heights Bpv
        const SystemPoint back = Convert(SystemId::Jtsk05, SystemId::Jtsk, table, TransformMethod::Official);
        EXPECT_NEAR(back.A, jtsk.A, 0.0011);
        EXPECT_NEAR(back.B, jtsk.B, 0.0011);
        // The own method has no table: the way through ETRS89 and back, within
        // the millimetre that EPSG's reverse Helmert (the definition) and
        // forward one (its transpose, as ČÚZK computes) leave between them.
        const SystemPoint own = Convert(SystemId::Etrs89, SystemId::Jtsk05, p);
        const SystemPoint ownBack = Convert(SystemId::Jtsk05, SystemId::Etrs89, own);
        EXPECT_NEAR(ownBack.A, p.A, 1e-8);
        EXPECT_NEAR(ownBack.B, p.B, 1e-8);
        EXPECT_NEAR(ownBack.C, p.C, 0.001);
    }
}

// S-JTSK [JTSK03] was refused by its name until GKÚ's chain was in the
// program; now it goes to S-JTSK through GKÚ's grid and back. Expected
// values: PROJ's cct on EPSG:8365, the classic Krovak and EPSG:8364
// (tests/core/data/gku_check_points.tsv).
TEST(Systems, Jtsk03GoesThroughGkusGridAsProjComputesIt)
{
    struct Case {
        const char* name;
        SystemPoint jtsk03, jtsk;
        double latitude, longitude;
    };
    const Case cases[] = {
        { "Bratislava", { -573572.15873, -1280867.97627, 0 }, { -573570.72817, -1280868.36049, 0 }, 48.14382,
            17.10997 },
        { "Košice", { -262807.84059, -1239557.14797, 0 }, { -262808.68322, -1239557.49495, 0 }, 48.72063,
            21.25771 },
        { "Žilina", { -443265.26005, -1172168.42548, 0 }, { -443265.08913, -1172168.29063, 0 }, 49.22315,
            18.73941 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SystemPoint jtsk = Convert(SystemId::Jtsk03, SystemId::Jtsk, c.jtsk03);
        EXPECT_NEAR(jtsk.A, c.jtsk.A, 0.001);
        EXPECT_NEAR(jtsk.B, c.jtsk.B, 0.001);
        const SystemPoint back = Convert(SystemId::Jtsk, SystemId::Jtsk03, c.jtsk);
        EXPECT_NEAR(back.A, c.jtsk03.A, 0.001);
        EXPECT_NEAR(back.B, c.jtsk03.B, 0.001);
        // ETRS89 by GKÚ's chain: the S-JTSK point rounded to the millimetre,
        // then the grid back.
        const SystemPoint official = Convert(
            SystemId::Etrs89, SystemId::Jtsk03, { c.latitude, c.longitude, 200 }, TransformMethod::Official);
        EXPECT_NEAR(official.A, c.jtsk03.A, 0.002);
        EXPECT_NEAR(official.B, c.jtsk03.B, 0.002);
    }
    // Beyond GKÚ's grid (Praha): no JTSK03 there, with GKÚ's word.
    EXPECT_THROW(Convert(SystemId::Jtsk, SystemId::Jtsk03, { -743000, -1043000, 0 }), OutsideTableError);
}

TEST(Systems, EachAnswersToItsNameAndCodes)
{
    for (const CoordinateSystem& s : geo::Systems()) {
        SCOPED_TRACE(s.ShortName);
        EXPECT_EQ(geo::FindSystem(s.ShortName), &s);
        const CoordinateSystem* byCode = geo::FindSystem("EPSG:" + std::to_string(s.Epsg));
        ASSERT_NE(byCode, nullptr);
        EXPECT_EQ(byCode->Epsg, s.Epsg);
        EXPECT_NE(geo::SystemsHelp().find(std::string(s.ShortName) + " "), std::string::npos);
        EXPECT_NE(geo::SystemsHelp().find("EPSG:" + std::to_string(s.Epsg)), std::string::npos);
    }
    EXPECT_EQ(geo::FindSystem("TM33"), &SystemOf(SystemId::Tm33));
    EXPECT_EQ(geo::FindSystem("5514"), &SystemOf(SystemId::Jtsk));
    EXPECT_EQ(geo::FindSystem("4979"), &SystemOf(SystemId::Wgs84));
    EXPECT_EQ(geo::SystemOfCode("ESRI", "102067"), &SystemOf(SystemId::Jtsk));
    EXPECT_EQ(geo::SystemOfCode("EPSG", "8352"), &SystemOf(SystemId::Jtsk03));
    EXPECT_EQ(geo::FindSystem("gauss-kruger"), nullptr);
    EXPECT_EQ(geo::FindSystem("EPSG:3857"), nullptr);
}

// The surveyors' Y X are the program's X Y with the signs changed and the
// columns swapped; S-JTSK/05's grids carry 5,000,000 m on both.
TEST(Systems, AxesAndSignsOfTheSJtskForms)
{
    const SystemPoint own { -742802.273, -1043007.407, 246.247 };
    const SystemPoint yx = Convert(SystemId::Jtsk, SystemId::JtskYx, own);
    EXPECT_EQ(yx.A, 742802.273);
    EXPECT_EQ(yx.B, 1043007.407);
    EXPECT_EQ(yx.C, 246.247);
    const SystemPoint east = Convert(SystemId::Jtsk05Yx, SystemId::Jtsk05, { 5741350.45, 6043300.00, 0 });
    EXPECT_DOUBLE_EQ(east.A, -5741350.45);
    EXPECT_DOUBLE_EQ(east.B, -6043300.00);
}

} // namespace
} // namespace prevod
