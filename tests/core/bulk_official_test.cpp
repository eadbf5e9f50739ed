// Both bulk conversions by ČÚZK's official transformation: the S-JTSK layer
// holds what the official point function gives, its height field H(Bpv);
// a point outside ČÚZK's table ends the run as a bad waypoint line does.
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/convert/bulk_conversion.h"
#include "core/formats/class_dbf.h"
#include "core/geo/cuzk_grids.h"
#include "core/geo/official.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;

struct Waypoint3 {
    const char* name;
    const char* lat;
    const char* lon;
    const char* altitude;
};

// ČÚZK's example point, Prague, the Sněžka summit and the south-east corner
// of Moravia: the last lies outside the own method's area box, inside the table.
constexpr Waypoint3 kWaypoints[] = {
    { "Cuzk", "50", "15", "100" },
    { "Praha", "50.0870", "14.4210", "290.5" },
    { "Snezka", "50.7360", "15.7400", "1646" },
    { "Lanzhot", "48.6500", "16.9700", "200" },
};

class BulkOfficial : public ::testing::Test {
protected:
    void WriteCsv(const std::string& lines) { WriteText(dir / "body.csv", kCsvHeader + lines); }

    ConversionResult CsvToShp(TransformMethod method)
    {
        CsvToShpPaths paths = CsvToShpPathsFor(dir / "body.csv", { dir.Path().string() + "/", "body" });
        paths.Method = method;
        return prevod::CsvToShp(paths, wgsTable, jtskTable, messages);
    }

    TempFolder dir;
    cdbf wgsTable;
    cdbf jtskTable;
    RecordedMessages messages;
};

TEST_F(BulkOfficial, JtskLayerHoldsTheOfficialCoordinatesAndBpvHeights)
{
    std::string lines;
    for (const Waypoint3& w : kWaypoints)
        lines += WaypointLine(w.name, w.lat, w.lon, w.altitude);
    WriteCsv(lines);
    ASSERT_EQ(CsvToShp(TransformMethod::Official), ConversionResult::Done);
    EXPECT_TRUE(messages.shown.empty());

    const auto jtsk = MainFilePoints(dir / "body_jtsk.shp");
    const auto rows = TableRows(dir / "body_jtsk.dbf");
    ASSERT_EQ(jtsk.size(), std::size(kWaypoints));
    ASSERT_EQ(rows.size(), std::size(kWaypoints));
    double largestMove = 0;
    for (std::size_t i = 0; i < std::size(kWaypoints); ++i) {
        const Waypoint3& w = kWaypoints[i];
        SCOPED_TRACE(w.name);
        const double lat = std::stod(w.lat), lon = std::stod(w.lon), h = std::stod(w.altitude);
        OfficialWgsToJtsk(lon, lat, h);
        const struct TransformState official = TransformState;
        EXPECT_NEAR(jtsk[i].x, official.JtskX, 0.001);
        EXPECT_NEAR(jtsk[i].y, official.JtskY, 0.001);
        // "vyska" N(8,2), its text cut after two decimals: the normal
        // height, not the height above Bessel (0.2 to 0.6 m from it here).
        EXPECT_NEAR(std::stod(rows[i][6]), official.OutputHeight, 0.01);
        WgsToJtsk(lon, lat, h);
        EXPECT_GT(std::fabs(std::stod(rows[i][6]) - TransformState.OutputHeight), 0.1);
        largestMove = std::max(
            largestMove, std::hypot(jtsk[i].x - TransformState.JtskX, jtsk[i].y - TransformState.JtskY));
    }
    EXPECT_GT(largestMove, 0.05); // the own method's numbers would not be within 5 cm
    // ČÚZK's published example.
    EXPECT_NEAR(jtsk[0].x, -703011.900, 0.0005);
    EXPECT_NEAR(jtsk[0].y, -1058147.294, 0.0005);
    EXPECT_EQ(rows[0][6], "55.56");

    // The WGS84 layer is the same whichever the method.
    const auto officialWgs = ReadBytes(dir / "body_wgs.shp");
    ASSERT_EQ(CsvToShp(TransformMethod::Own), ConversionResult::Done);
    EXPECT_EQ(ReadBytes(dir / "body_wgs.shp"), officialWgs);
}

TEST_F(BulkOfficial, PointOutsideTheTableEndsTheRunWithTheOnesBeforeKept)
{
    WriteCsv(WaypointLine("Praha", "50.0870", "14.4210", "290.5")
        + WaypointLine("Brno", "49.1950", "16.6080", "237")
        + WaypointLine("Wien", "48.2080", "16.3730", "171")
        + WaypointLine("Olomouc", "49.5940", "17.2510", "219"));
    try {
        CsvToShp(TransformMethod::Official);
        FAIL() << "no error";
    } catch (const OutsideTableError& e) {
        EXPECT_EQ(std::string(e.what()), dir / "body.csv: 3. bod: " + kOutsideCuzkTable);
    }
    EXPECT_EQ(MainFilePoints(dir / "body_jtsk.shp").size(), 2u);
    EXPECT_EQ(MainFilePoints(dir / "body_wgs.shp").size(), 2u);
    EXPECT_EQ(TableRows(dir / "body_jtsk.dbf").size(), 2u);
    EXPECT_EQ(TableRows(dir / "body_wgs.dbf").size(), 2u);
    EXPECT_FALSE(wgsTable.IsOpen);
    EXPECT_FALSE(jtskTable.IsOpen);
}

// As the waypoint file's point is named by its file, so the layer's.
TEST_F(BulkOfficial, LayerPointOutsideTheTableIsNamedByItsLayer)
{
    WriteCsv(WaypointLine("Praha", "50.0870", "14.4210", "290.5")
        + WaypointLine("Wien", "48.2080", "16.3730", "171"));
    ASSERT_EQ(CsvToShp(TransformMethod::Own), ConversionResult::Done);
    const ShpToCsvPaths paths { dir / "body_jtsk.shp", dir / "body_jtsk.dbf", dir / "zpet.csv",
        TransformMethod::Official };
    try {
        ShpToCsv(paths, 0, jtskTable, messages);
        FAIL() << "no error";
    } catch (const OutsideTableError& e) {
        EXPECT_EQ(std::string(e.what()), dir / "body_jtsk.shp: 2. bod: " + kOutsideCuzkTable);
    }
}

TEST_F(BulkOfficial, ShapefileBackToWaypointsByTheOfficialInverse)
{
    WriteCsv(WaypointLine("Praha", "50.0870", "14.4210", "290.5")
        + WaypointLine("Lanzhot", "48.6500", "16.9700", "200"));
    ASSERT_EQ(CsvToShp(TransformMethod::Official), ConversionResult::Done);
    const auto jtsk = MainFilePoints(dir / "body_jtsk.shp");
    ASSERT_EQ(jtsk.size(), 2u);

    const std::string csv = dir / "zpet.csv";
    const ShpToCsvPaths paths { dir / "body_jtsk.shp", dir / "body_jtsk.dbf", csv,
        TransformMethod::Official };
    ASSERT_EQ(ShpToCsv(paths, 0, jtskTable, messages), ConversionResult::Done);
    const auto points = CsvPoints(csv);
    ASSERT_EQ(points.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        OfficialJtskToWgs(jtsk[i].x, jtsk[i].y, 500.0); // the fixed height, taken as H(Bpv)
        EXPECT_NEAR(points[i].lat, TransformState.Latitude, 1e-7);
        EXPECT_NEAR(points[i].lon, TransformState.Longitude, 1e-7);
    }
    // And so back where the waypoints were, to about a centimetre.
    EXPECT_NEAR(points[0].lat, 50.0870, 2e-7);
    EXPECT_NEAR(points[0].lon, 14.4210, 2e-7);
    EXPECT_NEAR(points[1].lat, 48.6500, 2e-7);
    EXPECT_NEAR(points[1].lon, 16.9700, 2e-7);
}

} // namespace
} // namespace prevod
