// The map's plane and frame: towns land where PROJ puts them, a fitted frame
// holds them all, zoom keeps the point under the pointer, and the scale bar
// and the axes' values are round numbers in the system shown; a list read
// for the map marks the points outside the territory.

#include "core/convert/point_map.h"

#include "core/base/numtext.h"
#include "core/convert/list_conversion.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace prevod;
using namespace prevod::testing;

namespace {

// Town centres (towns.tsv) and their S-JTSK by PROJ's cs2cs EPSG:4326 ->
// EPSG:5514 (PROJ 9, its Křovák with the towgs84 seven parameters).
struct TownCase {
    const char* name;
    double latitude, longitude;
    double x, y; // metres
};
const TownCase kTowns[] = {
    { "Praha", 50.0755, 14.4378, -741817.8, -1044492.6 },
    { "Bratislava", 48.1486, 17.1077, -573686.7, -1280322.1 },
    { "Brno", 49.1951, 16.6068, -598248.7, -1160744.7 },
};

TEST(MapPlane, TownsLandWhereProjPutsThemInSJtsk)
{
    for (const TownCase& town : kTowns) {
        const PlanePoint p = ToPlane(MapSystem::Jtsk, town.latitude, town.longitude);
        // The own method and PROJ agree to about a metre.
        EXPECT_NEAR(p.E, town.x, 2.0) << town.name;
        EXPECT_NEAR(p.N, town.y, 2.0) << town.name;
        const PlanePoint w = ToPlane(MapSystem::Wgs, town.latitude, town.longitude);
        EXPECT_DOUBLE_EQ(w.N, town.latitude) << town.name;
        EXPECT_DOUBLE_EQ(w.E, town.longitude * kWgsPlaneAspect) << town.name;
    }
}

TEST(MapFrame, FittedToTheTerritoryHoldsEveryTownNorthUp)
{
    for (MapSystem system : { MapSystem::Jtsk, MapSystem::Wgs }) {
        MapFrame frame(system, 600, 400);
        frame.Fit(TerritoryBox(system), 20);
        for (const PlaneTown& town : TownPlane(system)) {
            double x, y;
            frame.ToPixel(town.At, x, y);
            EXPECT_GE(x, 20 - 1e-6) << town.Name;
            EXPECT_LE(x, 580 + 1e-6) << town.Name;
            EXPECT_GE(y, 20 - 1e-6) << town.Name;
            EXPECT_LE(y, 380 + 1e-6) << town.Name;
            const PlanePoint back = frame.ToPlane(x, y);
            EXPECT_NEAR(back.E, town.At.E, 1e-6 * std::fabs(town.At.E) + 1e-9);
            EXPECT_NEAR(back.N, town.At.N, 1e-6 * std::fabs(town.At.N) + 1e-9);
        }
        // North up, east to the right: Praha above and left of Brno.
        double px, py, bx, by;
        frame.ToPixel(ToPlane(system, 50.0755, 14.4378), px, py);
        frame.ToPixel(ToPlane(system, 49.1951, 16.6068), bx, by);
        EXPECT_LT(px, bx);
        EXPECT_LT(py, by);
        // From Aš (12.09 E) to the Ukrainian border (22.56 E) the two
        // countries are some 750 km across, the width filling the frame.
        EXPECT_NEAR(frame.MetresPerPixel() * 560, 745000, 25000);
    }
}

TEST(MapFrame, ZoomKeepsThePointUnderThePointerAndPanFollowsTheMouse)
{
    MapFrame frame(MapSystem::Jtsk, 500, 400);
    const PlanePoint under = frame.ToPlane(123, 77);
    const double before = frame.MetresPerPixel();
    frame.ZoomAt(4, 123, 77);
    EXPECT_NEAR(frame.MetresPerPixel(), before / 4, 1e-9 * before);
    double x, y;
    frame.ToPixel(under, x, y);
    EXPECT_NEAR(x, 123, 1e-6);
    EXPECT_NEAR(y, 77, 1e-6);
    frame.Pan(10, -5);
    frame.ToPixel(under, x, y);
    EXPECT_NEAR(x, 133, 1e-6);
    EXPECT_NEAR(y, 72, 1e-6);
}

TEST(MapFrame, OnePointGetsAViewOfTwoKilometres)
{
    PlaneBox box;
    box.Add(PlanePoint { -741817.8, -1044492.6 });
    MapFrame frame(MapSystem::Jtsk, 216, 216);
    frame.Fit(box, 8);
    EXPECT_NEAR(frame.MetresPerPixel(), 2000.0 / 200, 1e-9);
}

TEST(MapScaleBar, IsOneTwoOrFiveTimesAPowerOfTenThatFits)
{
    struct Case {
        double metresPerPixel, maxPixels;
        const char* text;
        double pixels;
    };
    const Case cases[] = {
        { 1000, 150, "100 km", 100 },
        { 1000, 250, "200 km", 200 },
        { 3, 150, "200 m", 200.0 / 3 },
        { 7, 150, "1 km", 1000.0 / 7 },
        { 0.05, 150, "5 m", 100 },
    };
    for (const Case& c : cases) {
        MapFrame frame(MapSystem::Jtsk, 400, 300);
        frame.ZoomAt(frame.MetresPerPixel() / c.metresPerPixel, 200, 150);
        const ScaleBar bar = ScaleBarFor(frame, c.maxPixels);
        EXPECT_EQ(bar.Text, c.text) << c.metresPerPixel;
        EXPECT_NEAR(bar.Pixels, c.pixels, 1e-6) << c.metresPerPixel;
        EXPECT_LE(bar.Pixels, c.maxPixels);
    }
    // In degrees the bar is still metres on the ground.
    MapFrame wgs(MapSystem::Wgs, 400, 300);
    EXPECT_NE(ScaleBarFor(wgs, 150).Text.find("km"), std::string::npos);
}

TEST(MapAxes, TellTheValuesOfTheSystemShown)
{
    MapFrame jtsk(MapSystem::Jtsk, 800, 600);
    jtsk.Fit(TerritoryBox(MapSystem::Jtsk));
    const std::vector<AxisTick> eastings = HorizontalTicks(jtsk, 100);
    ASSERT_GE(eastings.size(), 3u);
    bool seen = false;
    for (const AxisTick& tick : eastings) {
        // The program's X, negative, in metres grouped by three.
        EXPECT_EQ(tick.Text.rfind("\u2212", 0), 0u) << tick.Text;
        seen = seen || tick.Text == "\u2212700\u00a0000";
        const PlanePoint at = jtsk.ToPlane(tick.Pixel, 0);
        EXPECT_NEAR(std::fmod(std::fabs(at.E) + 1, 100000), 1, 1e-3) << tick.Text;
    }
    EXPECT_TRUE(seen);

    MapFrame wgs(MapSystem::Wgs, 800, 600);
    wgs.Fit(TerritoryBox(MapSystem::Wgs));
    bool fifty = false;
    for (const AxisTick& tick : VerticalTicks(wgs, 60)) {
        fifty = fifty || tick.Text == "50\u00b0";
        const PlanePoint at = wgs.ToPlane(0, tick.Pixel);
        EXPECT_NEAR(at.N * 2, std::round(at.N * 2), 1e-9) << tick.Text;
    }
    EXPECT_TRUE(fifty);
}

// A surveyor's list whose Y and X the user told the wrong way round: every
// point lies outside, and its tooltip says which mistake would put it inside.
TEST(ListPointMap, SwappedAxesAreOutsideWithTheirDiagnosis)
{
    TempFolder folder;
    const std::string list = folder / "body.txt";
    WriteText(list, "1 743712.55 1043220.10\n2 598412.20 1160450.00\n# konec\n3 x 1\n");
    ListLayout layout;
    layout.Columns = { { ColumnRole::Number, 1 }, { ColumnRole::SurveyX, 1 }, { ColumnRole::SurveyY, 1 } };
    layout.Kind = ListInputKind::SurveyJtsk;
    const PointMap swapped = ListPointMap(list, layout, 100);
    ASSERT_EQ(swapped.Points.size(), 2u); // the bad line has no position
    EXPECT_EQ(swapped.Count(MapMark::Outside), 2u);
    EXPECT_NE(swapped.Describe(swapped.Points[0]).find("prohozené souřadnice"), std::string::npos)
        << swapped.Describe(swapped.Points[0]);
    EXPECT_EQ(swapped.Describe(swapped.Points[1]).rfind("řádek 2: ", 0), 0u);

    layout.Columns = { { ColumnRole::Number, 1 }, { ColumnRole::SurveyY, 1 }, { ColumnRole::SurveyX, 1 } };
    const PointMap right = ListPointMap(list, layout, 1);
    ASSERT_EQ(right.Points.size(), 1u);
    EXPECT_TRUE(right.Cut);
    EXPECT_EQ(right.Points[0].Mark, MapMark::Good);
    EXPECT_NEAR(right.Points[0].X, -743712.55, 1e-6);
    EXPECT_NEAR(right.Points[0].Y, -1043220.10, 1e-6);
    EXPECT_NEAR(right.Points[0].Latitude, 50.08, 0.01);
}

} // namespace

namespace {

// The point dialogs leave the user's decimal comma in DecimalSeparator; the
// waypoint files' numbers are written with '.' all the same.
TEST(WaypointPointMap, ReadsTheFilesPointAfterADialogsDecimalComma)
{
    TempFolder folder;
    const std::string csv = folder / "prijimac.csv";
    WriteText(csv,
        "W,P1,50.0875231,14.4212547,6,15,2024,9,5,7,,18,Default Color,S+N,300,0\r\n"
        "W,P2,bad,14.4,6,15,2024,9,5,7,,18,Default Color,S+N,300,0\r\n"
        "W,P3,14.4212547,50.0875231,6,15,2024,9,5,7,,18,Default Color,S+N,250,0\r\n");
    const char kept = prevod::DecimalSeparator;
    prevod::DecimalSeparator = ',';
    const PointMap map = WaypointPointMap(csv, 100);
    EXPECT_EQ(prevod::DecimalSeparator, ',');
    prevod::DecimalSeparator = kept;
    ASSERT_EQ(map.Points.size(), 2u);
    EXPECT_EQ(map.Points[0].Line, 1u);
    EXPECT_EQ(map.Points[1].Line, 3u); // numbered as the file's waypoints
    EXPECT_EQ(map.Points[1].Mark, MapMark::Outside);
    EXPECT_NEAR(map.Points[0].X, -742833, 50);
}

} // namespace
