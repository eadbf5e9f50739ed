// The bulk conversions with GPX on the waypoint side: a GPX file, known by
// its content, becomes the same two layers a waypoint CSV file does, and an
// S-JTSK layer becomes GPX waypoints when the output is called *.gpx.
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/text_encoding.h"
#include "core/convert/bulk_conversion.h"
#include "core/convert/gpkg_conversion.h"
#include "core/formats/class_dbf.h"
#include "core/formats/gpx.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;

// Checks the bulk conversion in both directions through files on disk. A test writes its text into
// a temporary folder and converts it to the layers body_wgs and body_jtsk; the tests of the way
// back then turn body_jtsk into a waypoint file, so the first step has to come before the second.
// Results are judged by reading the produced bytes, table rows and points again, not by asking the
// converter. The opening text here takes up exactly two lines, and the line numbers expected in
// the error messages count on that.
const std::string kGpxStart
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";

struct ReadPoint {
    std::string name;
    double lat, lon;
};

// Reads a written file back with the program's own reader, so a test that gets its points has also
// shown that the file can be read to its end. One Waypoint serves the whole loop, hence the copy
// of name and position before the next call.
std::vector<ReadPoint> GpxPoints(const std::string& path)
{
    std::vector<ReadPoint> points;
    GpxReader reader(path);
    Waypoint w;
    while (reader.Next(w))
        points.push_back({ w.Name, w.Latitude, w.Longitude });
    reader.Close();
    return points;
}

// GoogleTest builds a new fixture object for each test, so folder, tables and messages start empty
// there. Inside one test, repeated conversions replace the same body_* files.
class GpxConversion : public ::testing::Test {
protected:
    // The extension of fileName is part of what is tested, while the layers are named from "body"
    // whatever the input is called. Errors thrown by the conversion pass through to the test.
    ConversionResult ToLayers(const std::string& fileName, const std::string& text)
    {
        WriteText(dir / fileName, text);
        return StartConversion(ConversionDirection::CsvToShp,
            { dir / fileName, dir.Path().string() + "/", "body" }, 0, wgsTable, jtskTable, messages);
    }

    // Needs the body_jtsk layer from an earlier ToLayers. The ending of output picks the format:
    // zpet.GPX gives GPX, zpet.gpx.csv a waypoint CSV file.
    ConversionResult ToWaypoints(const std::string& output)
    {
        return ShpToCsv(
            { dir / "body_jtsk.shp", dir / "body_jtsk.dbf", dir / output }, 0, jtskTable, messages);
    }

    TempFolder dir;
    cdbf wgsTable;
    cdbf jtskTable;
    RecordedMessages messages;
};

// The name field of a table in UTF-8 as it is read: room for 10 characters
// of up to 4 bytes, padded with spaces.
std::string Utf8NameField(std::string name)
{
    name.resize(40, ' ');
    return name;
}

TEST_F(GpxConversion, WaypointsAndTrackBecomeTwoLayersWithUtf8Names)
{
    const std::string gpx = kGpxStart
        + "  <wpt lat=\"50.38\" lon=\"14.3\"><ele>456.5</ele><time>2024-05-01T08:30:00Z</time>"
          "<name>Říp</name><sym>Flag</sym></wpt>\n"
          "  <trk><name>Cesta na Sněžku</name><trkseg>\n"
          "    <trkpt lat=\"50.7\" lon=\"15.7\"/>\n"
          "    <trkpt lat=\"50.73\" lon=\"15.74\"><ele>1603</ele></trkpt>\n"
          "  </trkseg></trk>\n"
          "  <rte><rtept lat=\"49.2\" lon=\"16.6\"/></rte>\n"
          "</gpx>\n";
    ASSERT_EQ(ToLayers("vylet.gpx", gpx), ConversionResult::Done);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(wgsTable.IsOpen);
    EXPECT_FALSE(jtskTable.IsOpen);
    EXPECT_EQ(ReadText(dir / "body_wgs.cpg"), "UTF-8");
    EXPECT_EQ(ReadText(dir / "body_jtsk.cpg"), "UTF-8");

    const auto wgs = MainFilePoints(dir / "body_wgs.shp");
    const auto jtsk = MainFilePoints(dir / "body_jtsk.shp");
    const double expected[][3]
        = { { 50.38, 14.3, 456.5 }, { 50.7, 15.7, 0 }, { 50.73, 15.74, 1603 }, { 49.2, 16.6, 0 } };
    ASSERT_EQ(wgs.size(), 4u);
    ASSERT_EQ(jtsk.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wgs[i].y, expected[i][0]);
        EXPECT_EQ(wgs[i].x, expected[i][1]);
        WgsToJtsk(expected[i][1], expected[i][0], expected[i][2]);
        EXPECT_EQ(jtsk[i].x, TransformState.JtskX);
        EXPECT_EQ(jtsk[i].y, TransformState.JtskY);
    }

    // Names cut to the 10 characters of the field, which holds them in
    // UTF-8; a track point is named after its track, the name cut so its
    // number fits.
    const auto rows = TableRows(dir / "body_wgs.dbf");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
        (std::vector<std::string> {
            Utf8NameField("Říp"), "50.38", "14.3", "1.5.2024   ", "8:30:0   ", "", "456.5" }));
    EXPECT_EQ(rows[1][0], Utf8NameField("Cesta na 1"));
    EXPECT_EQ(rows[2][0], Utf8NameField("Cesta na 2"));
    EXPECT_EQ(rows[2][6], "1603");
    EXPECT_EQ(rows[3][0], Utf8NameField("R1"));
    EXPECT_EQ(rows[3][3], "           ");
    EXPECT_EQ(TableRows(dir / "body_jtsk.dbf")[3][0], Utf8NameField("R1"));
}

TEST_F(GpxConversion, ATimeHoldingOnlyADateNoLongerEndsTheConversion)
{
    // As some apps export a point they have no time of day for.
    const std::string gpx = kGpxStart
        + "<wpt lat=\"50.1\" lon=\"14.1\"><time>2024-05-01</time><name>A</name></wpt>\n"
          "<wpt lat=\"50.2\" lon=\"14.2\"><time>2024-05-02T08:30:00Z</time><name>B</name></wpt>\n"
          "</gpx>\n";
    ASSERT_EQ(ToLayers("body.gpx", gpx), ConversionResult::Done);
    const auto rows = TableRows(dir / "body_jtsk.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][3], "1.5.2024   ");
    EXPECT_EQ(rows[0][4], "         ");
    EXPECT_EQ(rows[1][3], "2.5.2024   ");
    EXPECT_EQ(rows[1][4], "8:30:0   ");
}

TEST_F(GpxConversion, TheContentDecidesNotTheName)
{
    const std::string gpx = kGpxStart + "<wpt lat=\"50.1\" lon=\"14.1\"><name>G</name></wpt></gpx>\n";
    const std::string csv = kCsvHeader + WaypointLine("C", "50.2", "14.2", "0");
    struct Case {
        const char* file;
        std::string text;
        const char* name;
    };
    const Case cases[] = {
        { "body.csv", gpx, "G" },
        { "body.txt", gpx, "G" },
        { "body.gpx", csv, "C" },
        { "body.GPX", gpx, "G" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(ToLayers(c.file, c.text), ConversionResult::Done);
        const auto rows = TableRows(dir / "body_jtsk.dbf");
        ASSERT_EQ(rows.size(), 1u);
        // A GPX file's names are UTF-8, with the wider field.
        EXPECT_EQ(rows[0][0], c.text == gpx ? Utf8NameField(c.name) : c.name + std::string(9, ' '));
    }
}

TEST_F(GpxConversion, BadPointStopsWithItsLineAndTheLayersKeepThePointsBefore)
{
    std::string gpx = kGpxStart; // two lines
    for (int i = 1; i <= 3; ++i)
        gpx += "<wpt lat=\"50." + std::to_string(i) + "\" lon=\"14.5\"><name>P" + std::to_string(i)
            + "</name></wpt>\n";
    gpx += "<wpt lat=\"5O.4\" lon=\"14.5\"><name>P4</name></wpt>\n"; // line 6
    gpx += "<wpt lat=\"50.5\" lon=\"14.5\"><name>P5</name></wpt>\n</gpx>\n";
    try {
        ToLayers("body.gpx", gpx);
        FAIL() << "no error";
    } catch (const GpxError& e) {
        EXPECT_EQ(e.what(), dir / "body.gpx: řádek 6: lat '5O.4' is not a valid floating point value");
    }
    EXPECT_FALSE(wgsTable.IsOpen);
    EXPECT_FALSE(jtskTable.IsOpen);
    for (const char* layer : { "body_wgs", "body_jtsk" }) {
        SCOPED_TRACE(layer);
        const Bytes shp = ReadBytes(dir / (std::string(layer) + ".shp"));
        EXPECT_EQ(shp.size(), 100u + 3 * 28);
        EXPECT_EQ(BigEndian32At(shp, 24), 50u + 3 * 14);
        const auto rows = TableRows(dir / (std::string(layer) + ".dbf"));
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[2][0], Utf8NameField("P3"));
    }
    EXPECT_EQ(DoubleAt(ReadBytes(dir / "body_wgs.shp"), 60), 50.3); // Ymax of the three

    // Broken XML after a point: the point stays, the message names the line.
    try {
        ToLayers("body.gpx",
            kGpxStart + "<wpt lat=\"50.1\" lon=\"14.1\"/>\n<wpt lat=\"50.2\" lon=\"14.2\">\n</gpx>\n");
        FAIL() << "no error";
    } catch (const GpxError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(dir / "body.gpx: řádek 5: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(TableRows(dir / "body_jtsk.dbf").size(), 1u);
}

TEST_F(GpxConversion, LayerBecomesGpxWaypointsWithNamesFromTheTablesCodePage)
{
    struct Case {
        const char* codePage;
        std::string name; // as the waypoint file and so the table holds it
    };
    // The same name in both encodings. The bytes D8 ED are the first two letters in code page 1250
    // and do not form valid UTF-8.
    const Case cases[] = {
        { "1250",
            "\xD8\xED"
            "p&<B>" },
        { "UTF-8", "Říp&<B>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        ASSERT_EQ(ToLayers("body.csv",
                      kCsvHeader + WaypointLine(c.name, "50.38", "14.3", "0")
                          + WaypointLine("Most", "49.2", "16.6", "0")),
            ConversionResult::Done);
        // A precondition of the way back: the .cpg file is what tells it how to decode the names
        // in the table.
        ASSERT_EQ(ReadText(dir / "body_jtsk.cpg"), c.codePage);
        ASSERT_EQ(ToWaypoints("zpet.GPX"), ConversionResult::Done);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(jtskTable.IsOpen);
        const std::string text = ReadText(dir / "zpet.GPX");
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\"", 0), 0u)
            << text;
        // Whichever code page the table has, the output is UTF-8, and the characters & and < > are
        // written as XML entities.
        EXPECT_NE(text.find("<name>Říp&amp;&lt;B&gt;</name>"), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - 7), "</gpx>\n");
        const auto points = GpxPoints(dir / "zpet.GPX");
        ASSERT_EQ(points.size(), 2u);
        // Reading turns the entities back, so the name has made the whole round trip unchanged.
        EXPECT_EQ(points[0].name, "Říp&<B>");
        EXPECT_EQ(points[1].name, "Most");
        // Back within a few millimetres: the layer holds millimetres, and the
        // way back takes every point at 500 m.
        EXPECT_NEAR(points[0].lat, 50.38, 1e-7);
        EXPECT_NEAR(points[0].lon, 14.3, 1e-7);
        EXPECT_NEAR(points[1].lat, 49.2, 1e-7);
        EXPECT_NEAR(points[1].lon, 16.6, 1e-7);
    }
    // Without a .cpg the table is taken to be in 1250.
    std::filesystem::remove(dir / "body_jtsk.cpg");
    // The table is still the one of the last case and holds UTF-8 bytes. Read as 1250, each byte
    // becomes a character of its own, so the expected name is the wrongly decoded one.
    ASSERT_EQ(ToWaypoints("bez.gpx"), ConversionResult::Done);
    EXPECT_NE(ReadText(dir / "bez.gpx").find("<name>" + Cp1250ToUtf8("Říp") + "&amp;&lt;B&gt;</name>"),
        std::string::npos);
}

// A layer's heights and times went nowhere: the GPX had names and
// positions only. The height is the WGS84 height of the point transformed
// back from the layer's vyska (H above Bessel, to the centimetre); a point
// without a time gets none. The same from a GeoPackage.
TEST_F(GpxConversion, TheLayersHeightAndTimeBecomeTheGpxElevationAndTime)
{
    const std::string gpx = kGpxStart
        + "<wpt lat=\"50.38\" lon=\"14.3\"><ele>456.5</ele><time>2024-05-01T08:30:00Z</time>"
          "<name>Rip</name></wpt>\n<wpt lat=\"49.2\" lon=\"16.6\"><ele>230.25</ele><name>Brno</name></wpt>\n"
          "<wpt lat=\"49.8\" lon=\"18.2\"><name>Bez</name></wpt>\n</gpx>\n";
    ASSERT_EQ(ToLayers("body.gpx", gpx), ConversionResult::Done);
    CsvToGpkgPaths gpkg = CsvToGpkgPathsFor(dir / "body.gpx", dir / "body.gpkg");
    ASSERT_EQ(CsvToGpkg(gpkg, messages), ConversionResult::Done);
    const auto check = [](const std::string& text) {
        SCOPED_TRACE(text);
        const std::size_t first = text.find("<ele>");
        const std::size_t second = text.find("<ele>", first + 1);
        ASSERT_NE(second, std::string::npos);
        EXPECT_NEAR(std::stod(text.substr(first + 5)), 456.5, 0.01);
        EXPECT_NEAR(std::stod(text.substr(second + 5)), 230.25, 0.01);
        EXPECT_NE(
            text.find("</ele><time>2024-05-01T08:30:00Z</time><name>Rip</name></wpt>"), std::string::npos);
        EXPECT_NE(text.find("</ele><name>Brno</name></wpt>"), std::string::npos);
        // Without an altitude, none: not the 0 m the layers hold for it.
        EXPECT_NE(text.find("\"><name>Bez</name></wpt>"), std::string::npos);
    };
    ASSERT_EQ(ToWaypoints("zpet.gpx"), ConversionResult::Done);
    check(ReadText(dir / "zpet.gpx"));
    ASSERT_EQ(GpkgToCsv({ dir / "body.gpkg", "body_jtsk", dir / "zpet_gpkg.gpx" }, 0, messages),
        ConversionResult::Done);
    check(ReadText(dir / "zpet_gpkg.gpx"));

    // A waypoint file keeps its fixed tail.
    ASSERT_EQ(ToWaypoints("zpet.csv"), ConversionResult::Done);
    EXPECT_NE(ReadText(dir / "zpet.csv").find("\r\nW,Rip,50.3"), std::string::npos);
    EXPECT_NE(ReadText(dir / "zpet.csv").find(",12,31,1989,23,59,59,,18,Default Color,S+N,0,0\r\nW,Brno,"),
        std::string::npos);
}

TEST_F(GpxConversion, GpxKeepsTheWholeNameOfAWideFieldAndTheCsvStaysAsItWas)
{
    // Supplies the .shp with its one point; the table beside it is replaced below by one with a
    // wider name field and one row to match.
    ASSERT_EQ(
        ToLayers("body.csv", kCsvHeader + WaypointLine("A", "50.1", "14.1", "0")), ConversionResult::Done);
    cdbf table;
    ASSERT_TRUE(table.InitFields(1));
    table.Fields[0].Define("nazev", 'C', 30, 0);
    ASSERT_TRUE(table.CreateFile(dir / "body_jtsk.dbf"));
    ASSERT_TRUE(table.OpenFile(dir / "body_jtsk.dbf"));
    ASSERT_TRUE(table.AppendRecord());
    // 30 bytes hold the whole name. The spaces around it are there to show that they are removed
    // on output.
    table.SetFieldValue(0, " Rozhledna na Klinovci ");
    ASSERT_TRUE(table.WriteRecord());
    // The table has to be released before the conversion opens the same file, because an open
    // table is held exclusively.
    table.CloseFile();
    ASSERT_EQ(ToWaypoints("zpet.gpx"), ConversionResult::Done);
    EXPECT_NE(
        ReadText(dir / "zpet.gpx").find("\"><name>Rozhledna na Klinovci</name></wpt>\n"), std::string::npos);
    // Any other name is a waypoint file's, with the 10 bytes a receiver shows.
    ASSERT_EQ(ToWaypoints("zpet.gpx.csv"), ConversionResult::Done);
    // The spaces go first, then the cut: "Rozhledna" and the space after it make 10 bytes.
    EXPECT_NE(ReadText(dir / "zpet.gpx.csv").find("\r\nW,Rozhledna ,"), std::string::npos);
}

TEST_F(GpxConversion, AFaultLeavesAWellFormedGpxWithThePointsBefore)
{
    ASSERT_EQ(
        ToLayers("body.csv",
            kCsvHeader + WaypointLine("A", "50.1", "14.1", "0") + WaypointLine("B", "50.2", "14.2", "0")),
        ConversionResult::Done);
    Bytes shp = ReadBytes(dir / "body_jtsk.shp");
    // A quiet NaN as a little-endian double, its high bytes 7F F8 standing last.
    const Bytes nan = { 0, 0, 0, 0, 0, 0, 0xF8, 0x7F };
    // Skips the 100-byte header, the 28 bytes of point 0, then 8 bytes of record header and 4 of
    // shape type: the X to damage begins at byte 140.
    std::copy(nan.begin(), nan.end(), shp.begin() + 100 + 28 + 12); // X of point 1
    WriteBytes(dir / "body_jtsk.shp", shp);
    EXPECT_THROW(ToWaypoints("zpet.gpx"), MathError);
    EXPECT_FALSE(jtskTable.IsOpen);
    // Reading to the end works only if the closing tag was written although the conversion threw.
    // Point A, converted before the fault, has to be in the file.
    const auto points = GpxPoints(dir / "zpet.gpx");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].name, "A");
}

} // namespace
} // namespace prevod
