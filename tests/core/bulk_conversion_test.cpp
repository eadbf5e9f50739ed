// The two bulk conversions as the dialog runs them: the three texts, the
// chosen name field, the two tables, and what the user is told.
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/convert/bulk_conversion.h"
#include "core/formats/class_dbf.h"
#include "core/formats/shapefile.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;

// Fixture for both directions. Every test gets its own folder, two closed tables and an empty
// message list, and hands the same objects to each run it makes. The tables are passed in from
// here so that a test can look at IsOpen after a run and see that success, refusal and exception
// alike leave them closed.
class BulkConversion : public ::testing::Test {
protected:
    // The three texts as the dialog would hold them: source, folder with its final '/', base name.
    // Changing csvName changes the source alone; the outputs stay body_wgs.* and body_jtsk.* in
    // the test folder.
    ConversionTexts CsvTexts(const std::string& csvName = "body.csv")
    {
        return { dir / csvName, dir.Path().string() + "/", "body" };
    }

    // Inside the fixture this helper hides the free function of the same name, so tests that need
    // its paths, progress or thread count write prevod::CsvToShp. Each call overwrites body.csv
    // and converts into the same names, so a second call in one test replaces the layers of the
    // first.
    ConversionResult CsvToShp(const std::string& csv)
    {
        WriteText(dir / "body.csv", csv);
        return StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages);
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the tables
    // must be gone before the folder their files lie in.
    TempFolder dir;
    cdbf wgsTable;
    cdbf jtskTable;
    // Gathers what the user is told across all the runs of a test. A test that compares the whole
    // list after several runs clears it in between.
    RecordedMessages messages;
};

TEST_F(BulkConversion, CsvBecomesTwoLayersWithTheirTables)
{
    // Starts from the wrong separator on purpose. The CSV writes its numbers with '.', so the run
    // has to set this global itself before it reads or writes a number; the check after the run
    // sees that it did.
    DecimalSeparator = ',';
    // The track line between the waypoints must be passed over without taking a place: "Most" is
    // still point 1 and table row 1, and four data lines give three points. The fourth argument is
    // the altitude, here one just above the 10000 m limit and one below zero.
    const std::string csv = kCsvHeader + WaypointLine("Kostel", "50.5", "14.5") + "T,track line\r\n"
        + WaypointLine("Most", "49.2", "16.6", "10000.5") + WaypointLine("Vrch", "50.08333", "17.25", "-3.5");
    ASSERT_EQ(CsvToShp(csv), ConversionResult::Done);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(DecimalSeparator, '.'); // left as the conversion set it
    EXPECT_FALSE(wgsTable.IsOpen);
    EXPECT_FALSE(jtskTable.IsOpen);

    // The WGS84 layer holds the numbers as read, longitude first.
    const auto wgs = MainFilePoints(dir / "body_wgs.shp");
    // An assertion, not an expectation, because the lines below index the points and would read
    // past the end of a shorter list.
    ASSERT_EQ(wgs.size(), 3u);
    EXPECT_EQ(wgs[0].x, 14.5);
    EXPECT_EQ(wgs[0].y, 50.5);
    EXPECT_EQ(wgs[2].x, 17.25);

    // The S-JTSK layer holds what the transformation gives for each waypoint
    // at its height (0 for an altitude above 10000 m).
    const auto jtsk = MainFilePoints(dir / "body_jtsk.shp");
    ASSERT_EQ(jtsk.size(), 3u);
    // One height for each case: 245 where the line is made without an altitude argument, 0 in
    // place of 10000.5, and -3.5 kept although it is negative.
    const double heights[] = { 245.0, 0.0, -3.5 };
    for (std::size_t i = 0; i < 3; ++i) {
        // Longitude goes first, then latitude and height. The result comes back in the shared
        // TransformState, so it must be read before the next call overwrites it. Exact equality is
        // right here: the same function gets the same doubles the run gave it.
        WgsToJtsk(wgs[i].x, wgs[i].y, heights[i]);
        EXPECT_EQ(jtsk[i].x, TransformState.JtskX);
        EXPECT_EQ(jtsk[i].y, TransformState.JtskY);
    }

    const auto wgsRows = TableRows(dir / "body_wgs.dbf");
    ASSERT_EQ(wgsRows.size(), 3u);
    // The table has latitude before longitude, the reverse of x and y in the point layer. Text
    // fields come back with their padding, so "Kostel" fills its 10 bytes with four blanks, while
    // the numbers are compared without any.
    EXPECT_EQ(wgsRows[0],
        (std::vector<std::string> { "Kostel    ", "50.5", "14.5", "15.6.99    ", "9:5:7    ", "18", "245" }));
    // The replaced altitude reads "0.0", not 10000.5: the table and the S-JTSK point must agree on
    // the height used.
    EXPECT_EQ(wgsRows[1][6], "0.0");
    EXPECT_EQ(wgsRows[2][6], "-3.5");
    EXPECT_EQ(wgsRows[2][1], "50.08333");

    const auto jtskRows = TableRows(dir / "body_jtsk.dbf");
    ASSERT_EQ(jtskRows.size(), 3u);
    // The loop above left TransformState at the third waypoint, so the first one is transformed
    // again before its X is read.
    WgsToJtsk(14.5, 50.5, 245.0);
    DecimalSeparator = '.';
    // The text depends on DecimalSeparator, and the cut below looks for '.', hence the line above.
    // The cut takes the point and two digits and does not round: a text of 1234.5678 has its point
    // at index 4, so 7 characters are kept, 1234.56.
    const std::string x = RealToText(TransformState.JtskX);
    // The number field keeps two decimals of the general-format text.
    EXPECT_EQ(jtskRows[0][1], x.substr(0, x.find('.') + 3));
    EXPECT_EQ(jtskRows[0][0], "Kostel    ");
    // The S-JTSK table holds name, X, Y and then the date, so the date has index 3 here as it does
    // in the WGS84 table. The tests of the way back choose this field by the same number.
    EXPECT_EQ(jtskRows[0][3], "15.6.99    ");
}

TEST_F(BulkConversion, LayersAreFinishedWithLengthsAndTheirOwnRanges)
{
    // No extreme comes from the first point, and no single point gives a whole corner. X runs from
    // 13 (B) to 15 (C), Y from 49.5 (C) to 51 (B), so a range that was started from A and never
    // widened, or widened in one axis, would be seen.
    const std::string csv = kCsvHeader + WaypointLine("A", "50.0", "14.0") + WaypointLine("B", "51.0", "13.0")
        + WaypointLine("C", "49.5", "15.0");
    ASSERT_EQ(CsvToShp(csv), ConversionResult::Done);
    for (const char* name : { "body_wgs", "body_jtsk" }) {
        SCOPED_TRACE(name);
        const Bytes shp = ReadBytes(dir / (std::string(name) + ".shp"));
        const Bytes shx = ReadBytes(dir / (std::string(name) + ".shx"));
        // A main file is a header of 100 bytes and 28 bytes a point: 8 of record header, 4 of
        // shape type and 16 of coordinates. An index has the same header and 8 bytes a record.
        ASSERT_EQ(shp.size(), 100u + 3 * 28);
        ASSERT_EQ(shx.size(), 100u + 3 * 8);
        // The length in the header counts 16-bit words, most significant byte first: (100 + 84) /
        // 2 = 92 for the main file and (100 + 24) / 2 = 62 for the index. It can be known once the
        // last point is written, so it shows that the layer was finished.
        EXPECT_EQ(BigEndian32At(shp, 24), 92u);
        EXPECT_EQ(BigEndian32At(shx, 24), 62u);
        // The 32 bytes from offset 36 are four doubles, Xmin, Ymin, Xmax and Ymax. The index must
        // repeat those of the main file.
        EXPECT_EQ(Slice(shp, 36, 32), Slice(shx, 36, 32));
    }
    const Bytes wgs = ReadBytes(dir / "body_wgs.shp");
    EXPECT_EQ(DoubleAt(wgs, 36), 13.0);
    EXPECT_EQ(DoubleAt(wgs, 44), 49.5);
    EXPECT_EQ(DoubleAt(wgs, 52), 15.0);
    EXPECT_EQ(DoubleAt(wgs, 60), 51.0);
    const Bytes jtsk = ReadBytes(dir / "body_jtsk.shp");
    const auto points = MainFilePoints(dir / "body_jtsk.shp");
    // The S-JTSK extremes have no round values to write down, so they are taken from the points
    // read back. They must be this layer's own and not the WGS84 range copied into both headers.
    double xmin = points[0].x, xmax = points[0].x;
    for (const LayerPoint& p : points) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
    }
    EXPECT_EQ(DoubleAt(jtsk, 36), xmin);
    EXPECT_EQ(DoubleAt(jtsk, 52), xmax);
}

// A file without a waypoint once gave two empty layers without a word.
TEST_F(BulkConversion, CsvWithoutWaypointsIsRefusedAndMakesNoLayers)
{
    ASSERT_EQ(CsvToShp(kCsvHeader), ConversionResult::Refused);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Compared by a phrase so that the rest of the message may change; the whole text is printed
    // when the phrase is absent.
    EXPECT_NE(messages.shown[0].find("není žádný bod"), std::string::npos) << messages.shown[0];
    // One file each of four kinds, from both layers: the refusal must come before an output
    // appears under its final name.
    for (const char* file : { "body_wgs.shp", "body_wgs.dbf", "body_jtsk.shp", "body_jtsk.prj" })
        EXPECT_FALSE(std::filesystem::exists(dir / file)) << file;
}

TEST_F(BulkConversion, AnEmptyTextTouchesNothing)
{
    // The source exists and is convertible, so the empty text is the one thing that can stop the
    // run.
    WriteText(dir / "body.csv", kCsvHeader + WaypointLine("A", "50", "14"));
    const ConversionTexts full = CsvTexts();
    const ConversionTexts cases[] = {
        { "", full.Folder, full.BaseName },
        { full.Source, "", full.BaseName },
        { full.Source, full.Folder, "" },
    };
    // For the second direction the source is no shapefile, which does not matter: the texts are
    // checked before the source is looked at, and both directions give the same answer.
    for (ConversionDirection direction : { ConversionDirection::CsvToShp, ConversionDirection::ShpToCsv }) {
        for (const ConversionTexts& texts : cases) {
            messages.shown.clear();
            EXPECT_EQ(StartConversion(direction, texts, 0, wgsTable, jtskTable, messages),
                ConversionResult::MissingInformation);
            // Comparing the whole list also proves that the user is told once and not once for
            // each empty text.
            EXPECT_EQ(
                messages.shown, std::vector<std::string> { "Nejsou zadány všechny potřebné informace" });
        }
    }
    // The one entry is body.csv itself, so none of the six runs made a file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(BulkConversion, FileNamesAreJoinedAsTheyStand)
{
    // A folder text that names no folder is joined as it stands; one that
    // names a folder but lacks its final '/' gets it, in both directions.
    std::filesystem::create_directory(dir / "out");
    WriteText(dir / "body.csv", kCsvHeader + WaypointLine("A", "50", "14"));
    // Each pair is the folder text and the start expected of every output path. "pre" is no
    // folder, so it simply runs on into the name, "premoje"; "out" was created above, so a '/' is
    // put between, "out/moje".
    const std::pair<std::string, std::string> cases[] = {
        { dir / "pre", dir / "premoje" },
        { dir / "out", dir / "out/moje" },
    };
    for (const auto& [folder, base] : cases) {
        SCOPED_TRACE(folder);
        const ConversionTexts texts { dir / "body.csv", folder, "moje" };
        ASSERT_EQ(StartConversion(ConversionDirection::CsvToShp, texts, 0, wgsTable, jtskTable, messages),
            ConversionResult::Done);
        // All ten files of a run, five to each layer, must take the same joined start; a suffix
        // joined by another rule would show here.
        for (const char* suffix : { "_wgs.shp", "_wgs.shx", "_wgs.dbf", "_wgs.prj", "_wgs.cpg", "_jtsk.shp",
                 "_jtsk.shx", "_jtsk.dbf", "_jtsk.prj", "_jtsk.cpg" })
            EXPECT_TRUE(std::filesystem::exists(base + suffix)) << suffix;
    }
    // The name that plain joining would have given for the existing folder. Without this check the
    // run could have written both.
    EXPECT_FALSE(std::filesystem::exists(dir / "outmoje_wgs.shp"));
    // The way back gets the folder without its final '/' as well, and has to complete it by the
    // same rule.
    const ConversionTexts back { dir / "out/moje_jtsk.shp", dir / "out", "zpet" };
    ASSERT_EQ(StartConversion(ConversionDirection::ShpToCsv, back, 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    EXPECT_TRUE(std::filesystem::exists(dir / "out/zpet.csv"));
}

TEST_F(BulkConversion, BadNumberStopsWithAgreeingOutputs)
{
    std::string csv = kCsvHeader;
    for (int i = 1; i <= 4; ++i)
        csv += WaypointLine("P" + std::to_string(i), "50." + std::to_string(i), "14.5");
    csv += WaypointLine("P5", "5O.5", "14.5");
    csv += WaypointLine("P6", "50.6", "14.5");
    WriteText(dir / "body.csv", csv);
    // The dialog tells how many points the layers hold after the error.
    std::int64_t points = -1;
    try {
        // The count goes out through a pointer because the call ends with an exception and returns
        // nothing. The empty braces stand for no progress function.
        StartConversion(
            ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages, {}, &points);
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.what(),
            dir / "body.csv" + ": řádek 9: zeměpisná šířka: '5O.5' is not a valid floating point value");
    }
    // Set although the run failed, and equal to what both layers hold. It started at -1, so 4 can
    // only come from the run.
    EXPECT_EQ(points, 4);
    EXPECT_FALSE(wgsTable.IsOpen);
    EXPECT_FALSE(jtskTable.IsOpen);
    for (const char* layer : { "body_wgs", "body_jtsk" }) {
        SCOPED_TRACE(layer);
        const Bytes shp = ReadBytes(dir / (std::string(layer) + ".shp"));
        EXPECT_EQ(shp.size(), 100u + 4 * 28);
        // In 16-bit words: 50 for the header and 14 for each of the four points, 106 in all. A
        // header left from before the error would disagree with the size of the file.
        EXPECT_EQ(BigEndian32At(shp, 24), 50u + 4 * 14);
        EXPECT_EQ(TableRows(dir / (std::string(layer) + ".dbf")).size(), 4u);
    }
    // The ranges too stop at the last good point: 50.4 and not the 50.6 of the waypoint behind the
    // bad line.
    EXPECT_EQ(DoubleAt(ReadBytes(dir / "body_wgs.shp"), 60), 50.4); // Ymax of the four
}

// A run the user cancels (its progress throws) goes as a killed one: the
// earlier layers stay as they were, no file of the run is left, and no
// count of points is given.
TEST_F(BulkConversion, CancelledRunLeavesTheEarlierLayersAsTheyWere)
{
    WriteText(dir / "body.csv", kCsvHeader + WaypointLine("Stary", "50.1", "14.4"));
    ASSERT_EQ(StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    std::filesystem::remove(dir / "body_jtsk.cpg"); // one file the run would make anew
    const Bytes before = ReadBytes(dir / "body_wgs.shp");
    std::string csv = kCsvHeader;
    // The cancel can happen only where the run calls its progress function, so the file is made
    // long enough for that. The earlier layers hold one point, so a replaced file could not pass
    // for the old one.
    for (int i = 0; i < 70000; ++i)
        csv += WaypointLine("P", "50.1", "14.4");
    WriteText(dir / "body.csv", csv);
    // Through the free function, because StartConversion is given no thread count here. One thread
    // and two must leave the same state behind.
    for (int threads : { 1, 2 }) {
        SCOPED_TRACE(threads);
        // Must still be -1 afterwards. A bad number keeps the points before it and reports how
        // many; a cancel keeps nothing, so there is no count to give.
        std::int64_t points = -1;
        const ConversionProgress cancel = [](std::int64_t) { throw CancelledError("zrušeno"); };
        CsvToShpPaths paths = CsvToShpPathsFor(dir / "body.csv", { dir.Path().string() + "/", "body" });
        EXPECT_THROW(
            prevod::CsvToShp(paths, wgsTable, jtskTable, messages, cancel, &points, threads), CancelledError);
        EXPECT_EQ(points, -1);
        EXPECT_FALSE(wgsTable.IsOpen);
        EXPECT_EQ(ReadBytes(dir / "body_wgs.shp"), before);
        // The file removed above must stay away. Were the files put in place one by one as they
        // are finished, it might be back while the others are old.
        EXPECT_FALSE(std::filesystem::exists(dir / "body_jtsk.cpg"));
        // The files a run works in have names starting with '.', so this finds one left behind
        // whatever the rest of its name is.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path(); // no file of the run
    }

    // Back into a waypoint file: none is left.
    ASSERT_EQ(StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    // The layer being read is the full one of 70000 points just made, so this direction too has
    // time to report progress. There was no zpet.csv before, and none may appear.
    const ConversionProgress cancel = [](std::int64_t) { throw CancelledError("zrušeno"); };
    EXPECT_THROW(StartConversion(ConversionDirection::ShpToCsv,
                     { dir / "body_jtsk.shp", dir.Path().string() + "/", "zpet" }, 0, wgsTable, jtskTable,
                     messages, cancel),
        CancelledError);
    EXPECT_FALSE(std::filesystem::exists(dir / "zpet.csv"));
}

// A name that says its kind is the whole file name: "zpět.gpx" once became
// "zpět.gpx.csv".
TEST(WaypointOutputName, ANameEndingWithGpxOrCsvIsTheWholeFileName)
{
    EXPECT_EQ(CsvOutputPath({ "/d/", "zpět" }), "/d/zpět.csv");
    // The ending decides, whatever its case, and the name is kept as typed, "GPX" included. Only
    // the last ending counts: "zpět.gpx.txt" ends with neither, so it gets ".csv" like a bare
    // name.
    EXPECT_EQ(CsvOutputPath({ "/d/", "zpět.gpx" }), "/d/zpět.gpx");
    EXPECT_EQ(CsvOutputPath({ "/d/", "zpět.GPX" }), "/d/zpět.GPX");
    EXPECT_EQ(CsvOutputPath({ "/d/", "zpět.csv" }), "/d/zpět.csv");
    EXPECT_EQ(CsvOutputPath({ "/d/", "zpět.gpx.txt" }), "/d/zpět.gpx.txt.csv");
}

TEST_F(BulkConversion, FullDiskLeavesTheEarlierLayersAsTheyWere)
{
    // The earlier layers, of one waypoint.
    WriteText(dir / "body.csv", kCsvHeader + WaypointLine("Stary", "50.1", "14.4"));
    ASSERT_EQ(StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    // Every file of both layers with its bytes, ten in all. The names serve a second time as the
    // list of what the folder may hold after the failure.
    std::map<std::string, Bytes> before;
    for (const char* layer : { "body_wgs", "body_jtsk" }) {
        for (const char* suffix : { ".shp", ".shx", ".dbf", ".prj", ".cpg" })
            before[std::string(layer) + suffix] = ReadBytes(dir / (std::string(layer) + suffix));
    }

    std::string csv = kCsvHeader;
    for (int i = 0; i < 2000; ++i)
        csv += WaypointLine("P" + std::to_string(i), "50." + std::to_string(1000 + i), "14.5");
    WriteText(dir / "body.csv", csv);
    // The order matters: the first round needs the earlier layers in place, the second removes
    // them and wants to find nothing in their stead.
    for (const bool earlier : { true, false }) {
        SCOPED_TRACE(earlier ? "earlier layers" : "no earlier layers");
        if (!earlier) {
            for (const auto& [name, bytes] : before)
                std::filesystem::remove(dir / name);
        }
        std::string message;
        {
            // Room for about 290 table records; the layers would fit.
            FileSizeLimit limit(20000);
            // The limit lives in the block around this, so it is lifted before the checks read the
            // files. If nothing is thrown the message stays empty and the comparison after the
            // block fails.
            try {
                StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages);
            } catch (const InOutError& e) {
                message = e.what();
            }
        }
        EXPECT_EQ(message, "Disk full");
        EXPECT_FALSE(wgsTable.IsOpen);
        EXPECT_FALSE(jtskTable.IsOpen);
        // Every file of both layers as it was, and nothing beside them.
        std::set<std::string> names;
        // All names are collected and compared as a set, so a leftover is seen under any name and
        // not just under one a working file is known to have.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.insert(entry.path().filename().string());
        // The source remains in both rounds. Without earlier layers it is the only file expected;
        // with them the ten old names join it.
        std::set<std::string> expected { "body.csv" };
        for (const auto& [name, bytes] : before) {
            if (earlier) {
                EXPECT_EQ(ReadBytes(dir / name), bytes) << name;
                expected.insert(name);
            }
        }
        EXPECT_EQ(names, expected);
    }
}

// A layer file another program holds open without sharing it (Excel or a
// GIS on Windows) cannot be replaced: the run is refused before any file is
// moved, so the earlier layers stay whole, none half new, and nothing is
// left beside them. POSIX has no such hold: a rename replaces a file open
// elsewhere.
TEST_F(BulkConversion, ALayerFileInUseByAnotherProgramLeavesTheEarlierLayersWhole)
{
    WriteText(dir / "body.csv", kCsvHeader + WaypointLine("Stary", "50.1", "14.4"));
    ASSERT_EQ(StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    std::map<std::string, Bytes> before;
    for (const char* layer : { "body_wgs", "body_jtsk" }) {
        for (const char* suffix : { ".shp", ".shx", ".dbf", ".prj", ".cpg" })
            before[std::string(layer) + suffix] = ReadBytes(dir / (std::string(layer) + suffix));
    }
    // The held file belongs to the second layer. A run that replaced files in turn would have
    // renewed the WGS84 layer before it met the hold, which is the half-new state this test rules
    // out.
    std::shared_ptr<void> hold = HoldOpenWithoutSharing(dir / "body_jtsk.dbf");
    if (!hold)
        GTEST_SKIP() << "no file is held against a rename here";
    // Two points in place of one, so each renewed main file, index or table would differ from the
    // bytes saved above.
    WriteText(dir / "body.csv",
        kCsvHeader + WaypointLine("Novy", "50.2", "14.5") + WaypointLine("Dalsi", "50.3", "14.6"));
    std::string message;
    try {
        StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages);
    } catch (const InOutError& e) {
        message = e.what();
    }
    // Let go before the comparison: a file held without sharing could not be opened to read its
    // bytes.
    hold.reset();
    // The wording is left open, but there has to be an error. This line also fails the test when
    // the run ends without an exception.
    EXPECT_NE(message, "");
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(ReadBytes(dir / name), bytes) << name;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

TEST_F(BulkConversion, TableThatCannotBeCreatedIsReportedAndStops)
{
    // A folder under the table's name cannot be overwritten by a file, which makes the creation
    // fail without touching any rights. It is the second table that fails, so the checks below
    // also show that the first one leaves nothing behind.
    std::filesystem::create_directory(dir / "body_jtsk.dbf");
    ASSERT_EQ(CsvToShp(kCsvHeader + WaypointLine("A", "50", "14")), ConversionResult::TableFailed);
    EXPECT_EQ(messages.shown,
        std::vector<std::string> { "Cant create new file: \"" + CsvTexts().Folder + "body_jtsk.dbf\"" });
    EXPECT_FALSE(wgsTable.IsOpen);
    EXPECT_FALSE(jtskTable.IsOpen);
    // Refused before any output is written: no layer is made.
    EXPECT_FALSE(std::filesystem::exists(dir / "body_wgs.shp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "body_wgs.dbf"));
}

TEST_F(BulkConversion, MissingCsvOrFolderIsAnInputOutputError)
{
    // This source is never written. A missing source is thrown as an exception with its path,
    // while the missing folder below is shown to the user and returned as Refused.
    ConversionTexts texts = CsvTexts("none.csv");
    try {
        StartConversion(ConversionDirection::CsvToShp, texts, 0, wgsTable, jtskTable, messages);
        FAIL();
    } catch (const InOutError& e) {
        EXPECT_EQ(e.what(), texts.Source + ": File not found");
    }
    // A missing output folder is named, not taken for the missing input.
    WriteText(dir / "body.csv", kCsvHeader);
    texts = { dir / "body.csv", dir / "missing/", "body" };
    EXPECT_EQ(StartConversion(ConversionDirection::CsvToShp, texts, 0, wgsTable, jtskTable, messages),
        ConversionResult::Refused);
    // This source has no waypoint, which would be a reason to refuse it as well. That the folder
    // message is the only one shows that the folder is checked first, and that the failure above
    // was thrown without being shown.
    EXPECT_EQ(messages.shown, std::vector<std::string> { MissingFolderMessage(dir / "missing/") });
    EXPECT_FALSE(wgsTable.IsOpen);
    EXPECT_FALSE(jtskTable.IsOpen);
}

TEST_F(BulkConversion, CodePageFollowsTheCsvText)
{
    // "Říp" in code page 1250, then in UTF-8 with a name longer than the field.
    ASSERT_EQ(CsvToShp(kCsvHeader
                  + WaypointLine("\xD8\xED"
                                 "p",
                      "50.38", "14.3")),
        ConversionResult::Done);
    // The .cpg names the encoding the table's bytes are in, so a wrong one garbles the names in
    // other programs. Both layers get their names from the same text and must agree.
    EXPECT_EQ(ReadText(dir / "body_wgs.cpg"), "1250");
    EXPECT_EQ(ReadText(dir / "body_jtsk.cpg"), "1250");
    // The bytes are copied unchanged: in a single-byte code page three characters are 3 bytes, and
    // seven blanks fill the field of 10.
    EXPECT_EQ(TableRows(dir / "body_wgs.dbf")[0][0], "\xD8\xEDp       ");

    ASSERT_EQ(CsvToShp(kCsvHeader + WaypointLine("Hradř šř", "50.38", "14.3")), ConversionResult::Done);
    EXPECT_EQ(ReadText(dir / "body_wgs.cpg"), "UTF-8");
    // Its 8 characters are 11 bytes: a field of 10 bytes once cut the last
    // "ř". The UTF-8 field holds 10 characters of up to 4 bytes.
    EXPECT_EQ(TableRows(dir / "body_wgs.dbf")[0][0], "Hradř šř" + std::string(40 - 11, ' '));
    EXPECT_EQ(TableRows(dir / "body_jtsk.dbf")[0][0], "Hradř šř" + std::string(40 - 11, ' '));
    // Thirteen characters are cut to the first ten, "Plešné jez". Two of these take 2 bytes each,
    // so the text has 12 bytes and 28 blanks follow in the field of 40.
    ASSERT_EQ(CsvToShp(kCsvHeader + WaypointLine("Plešné jezero", "48.78", "13.87")), ConversionResult::Done);
    EXPECT_EQ(TableRows(dir / "body_wgs.dbf")[0][0], "Plešné jez" + std::string(40 - 12, ' '));

    ASSERT_EQ(CsvToShp(kCsvHeader + WaypointLine("Kostel", "50.38", "14.3")), ConversionResult::Done);
    // A name of plain ASCII letters gives no sign of UTF-8, so the code page falls back to 1250,
    // and the "UTF-8" written by the run before must be replaced.
    EXPECT_EQ(ReadText(dir / "body_wgs.cpg"), "1250");
}

TEST_F(BulkConversion, CodePageOfNamesThatAreUtf8ByChanceOrMarked)
{
    // "ÚŽLABINA" in code page 1250: its first two bytes happen to be the
    // UTF-8 of an Arabic letter.
    ASSERT_EQ(CsvToShp(kCsvHeader + WaypointLine("\xDA\x8ELABINA", "49.9", "16.4")), ConversionResult::Done);
    EXPECT_EQ(ReadText(dir / "body_wgs.cpg"), "1250");
    EXPECT_EQ(ReadText(dir / "body_jtsk.cpg"), "1250");
    // Eight bytes and two blanks: the field keeps its width of 10, so it was the single-byte
    // layout that was chosen and not just the text in the .cpg.
    EXPECT_EQ(TableRows(dir / "body_wgs.dbf")[0][0], "\xDA\x8ELABINA  ");

    // A byte-order mark makes the file UTF-8, ASCII names and all, and hides
    // no waypoint.
    ASSERT_EQ(CsvToShp("\xEF\xBB\xBF" + WaypointLine("Prvni", "50.1", "14.1")
                  + WaypointLine("Druhy", "50.2", "14.2")),
        ConversionResult::Done);
    // The names are plain ASCII, which alone would give "1250" as in the test above, so the mark
    // by itself decides here. The CSV has no header lines: the mark stands directly before the
    // first waypoint, where it could keep that line from being recognised.
    EXPECT_EQ(ReadText(dir / "body_wgs.cpg"), "UTF-8");
    EXPECT_EQ(ReadText(dir / "body_jtsk.cpg"), "UTF-8");
    const auto rows = TableRows(dir / "body_jtsk.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "Prvni" + std::string(40 - 5, ' '));
    EXPECT_EQ(MainFilePoints(dir / "body_wgs.shp").size(), 2u);
}

TEST_F(BulkConversion, ImpossiblePositionStopsWithAgreeingOutputs)
{
    struct Case {
        const char* name;
        const char* latitude;
        const char* longitude;
        const char* message;
    };
    const Case cases[] = {
        { "north of the pole", "91", "15", "řádek 8: zeměpisná šířka 91 leží mimo -90 až 90" },
        { "south of the pole", "-95", "15", "řádek 8: zeměpisná šířka -95 leží mimo -90 až 90" },
        { "beyond the antimeridian", "50", "180.5", "řádek 8: zeměpisná délka 180.5 leží mimo -180 až 180" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string csv = kCsvHeader;
        for (int i = 1; i <= 3; ++i)
            csv += WaypointLine("P" + std::to_string(i), "50." + std::to_string(i), "14.5");
        csv += WaypointLine("Bad", c.latitude, c.longitude);
        csv += WaypointLine("P5", "50.5", "14.5");
        WriteText(dir / "body.csv", csv);
        try {
            StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages);
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the whole test.
            ADD_FAILURE() << "no error";
        } catch (const PositionError& e) {
            EXPECT_EQ(e.what(), dir / "body.csv" + ": " + c.message);
        }
        EXPECT_FALSE(wgsTable.IsOpen);
        EXPECT_FALSE(jtskTable.IsOpen);
        // The three points before the bad one are kept, and the main file, index and table must
        // all hold exactly those: a point written before its table row was checked would make them
        // disagree.
        for (const char* layer : { "body_wgs", "body_jtsk" }) {
            SCOPED_TRACE(layer);
            EXPECT_EQ(MainFilePoints(dir / (std::string(layer) + ".shp")).size(), 3u);
            EXPECT_EQ(ReadBytes(dir / (std::string(layer) + ".shx")).size(), 100u + 3 * 8);
            EXPECT_EQ(TableRows(dir / (std::string(layer) + ".dbf")).size(), 3u);
        }
        EXPECT_EQ(DoubleAt(ReadBytes(dir / "body_wgs.shp"), 60), 50.3); // Ymax of the three
    }
}

// Lines are parsed where the points are transformed, a block at a time: the
// first line or point that fails still ends the run, whichever kind of
// failure comes after it in the same block, on one thread or several.
TEST_F(BulkConversion, TheFirstFailureEndsTheRunWhateverFollowsInTheBlock)
{
    struct Case {
        const char* name;
        // Strings and not const char*, because the lines are built by WaypointLine and have to be
        // owned by the case.
        std::string third; // the third waypoint's line
        std::string fourth;
        const char* message;
    };
    const Case cases[] = {
        { "a bad number before an impossible position", WaypointLine("Bad", "50.3", "14.x5"),
            WaypointLine("Pole", "91", "15"),
            "řádek 7: zeměpisná délka: '14.x5' is not a valid floating point value" },
        { "an impossible position before a bad number", WaypointLine("Pole", "91", "15"),
            WaypointLine("Bad", "50.3", "14.x5"), "řádek 7: zeměpisná šířka 91 leží mimo -90 až 90" },
        { "a number beyond a double's range before a bad one", WaypointLine("Huge", "1e400", "15"),
            WaypointLine("Bad", "50.3", "14.x5"), "řádek 7: Floating point overflow" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string csv = kCsvHeader + WaypointLine("P1", "50.1", "14.5") + WaypointLine("P2", "50.2", "14.5")
            + c.third + c.fourth;
        // Forty-six good waypoints follow, so that with several threads there is work behind the
        // failure which may be finished before it. None of it may reach the layers.
        for (int i = 5; i <= 50; ++i)
            csv += WaypointLine("P" + std::to_string(i), "49.5", "15.5");
        WriteText(dir / "body.csv", csv);
        // The result must not depend on how the block is divided, so each case has to give the
        // same message and the same two points for every thread count.
        for (const int threads : { 1, 2, 3 }) {
            SCOPED_TRACE(threads);
            std::string message;
            try {
                prevod::CsvToShp({ dir / "body.csv", dir / "body_wgs", dir / "body_jtsk" }, wgsTable,
                    jtskTable, messages, {}, nullptr, threads);
            } catch (const Error& e) {
                // Caught by the common base class, since the three cases throw different kinds of
                // error; the text tells them apart.
                message = e.what();
            }
            EXPECT_EQ(message, dir / "body.csv" + ": " + c.message);
            for (const char* layer : { "body_wgs", "body_jtsk" }) {
                EXPECT_EQ(MainFilePoints(dir / (std::string(layer) + ".shp")).size(), 2u) << layer;
                EXPECT_EQ(TableRows(dir / (std::string(layer) + ".dbf")).size(), 2u) << layer;
            }
        }
    }
}

// The S-JTSK layer of a CSV conversion, converted back.
class ShpToCsvConversion : public BulkConversion {
protected:
    // Makes the layer to convert back and drops the messages of that first step, so that a test
    // sees those of the way back alone. A failed assertion here returns from this helper and not
    // from the test that called it.
    void MakeLayer(const std::string& csv)
    {
        ASSERT_EQ(CsvToShp(csv), ConversionResult::Done);
        messages.shown.clear();
    }

    // The output takes the layer's own base name, so the waypoints go to body_jtsk.csv beside the
    // layer. Tests that put a user's file under that name rely on this.
    ConversionTexts LayerTexts() { return { dir / "body_jtsk.shp", dir.Path().string() + "/", "body_jtsk" }; }

    // Cuts at each CR LF and steps 2 past it. For "a\r\nb\r\n" the ends are found at 1 and 4 and
    // start finishes at 6, the size of the text. An unfinished last line or a bare LF would leave
    // start short of it. EXPECT is used since ASSERT cannot stand in a function that returns a
    // value.
    std::vector<std::string> CsvLines()
    {
        const std::string text = ReadText(dir / "body_jtsk.csv");
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
        return lines;
    }
};

TEST_F(ShpToCsvConversion, LayerBecomesWaypointsAtTheirPlaces)
{
    // The altitude is 0 for both, so that the height used on the way there is known when the
    // places are compared below.
    MakeLayer(
        kCsvHeader + WaypointLine("Kostel", "50.5", "14.5", "0") + WaypointLine("Most", "49.2", "16.6", "0"));
    ASSERT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(jtskTable.IsOpen);
    const auto lines = CsvLines();
    // Four header lines and one line for each point, so the waypoint of record i is at index 4 +
    // i.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Version 2");
    EXPECT_EQ(lines[1], "Version 2");
    EXPECT_EQ(lines[2], "ZoneOffset:,0.000000");
    EXPECT_EQ(lines[3].substr(0, 14), "\"Type\",\"Name\",");
    // The end of the line is the same whatever the position, so it is compared from the back and
    // does not depend on how long the coordinates are.
    const std::string tail = ",12,31,1989,23,59,59,,18,Default Color,S+N,0,0";
    EXPECT_EQ(lines[4].substr(0, 9), "W,Kostel,");
    EXPECT_EQ(lines[4].substr(lines[4].size() - tail.size()), tail);

    // Back within a few millimetres of where the waypoints were: the layer
    // holds millimetres, and the way back takes every point at 500 m.
    const double expected[][2] = { { 50.5, 14.5 }, { 49.2, 16.6 } };
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& line = lines[4 + i];
        // The search starts at 2, past "W,". In "W,Kostel," a is then 8, the comma after the name;
        // b closes the latitude and c the longitude. This holds as long as the name itself has no
        // comma.
        const std::size_t a = line.find(',', 2), b = line.find(',', a + 1), c = line.find(',', b + 1);
        EXPECT_EQ(b - a - 1, 11u) << "latitude cut to 11 characters";
        // 1e-7 of a degree is about a centimetre on the ground, room enough for the rounding to
        // millimetres and for the different height.
        EXPECT_NEAR(std::stod(line.substr(a + 1, b - a - 1)), expected[i][0], 1e-7);
        EXPECT_NEAR(std::stod(line.substr(b + 1, c - b - 1)), expected[i][1], 1e-7);
    }
}

TEST_F(ShpToCsvConversion, EmptyNamesAreListedInOneMessage)
{
    // Records 2 and 5 have no usable name: one is empty, the other is blanks, which count as empty
    // once trimmed. The message counts records from 1 and lists both in one text.
    MakeLayer(kCsvHeader + WaypointLine("A", "50.1", "14.1") + WaypointLine("", "50.2", "14.2")
        + WaypointLine("C", "50.3", "14.3") + WaypointLine("D", "50.4", "14.4")
        + WaypointLine("     ", "50.5", "14.5"));
    ASSERT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    EXPECT_EQ(messages.shown,
        std::vector<std::string> { "V záznamech 2,5 je pole s názvem prázdné. Tyto záznamy "
                                   "nebude možné importovat do GPS přístroje." });
    const auto lines = CsvLines();
    ASSERT_EQ(lines.size(), 9u);
    // The unnamed points are still written, with nothing between the commas, so the later records
    // do not move up: record 2 is at index 5 and record 5 at index 8.
    EXPECT_EQ(lines[5].substr(0, 3), "W,,");
    EXPECT_EQ(lines[8].substr(0, 3), "W,,");
}

TEST_F(ShpToCsvConversion, NamesComeFromTheChosenFieldTrimmedToTen)
{
    MakeLayer(kCsvHeader + WaypointLine("A", "50.1", "14.1"));
    // Field 3 is "datum": "15.6.99" plus padding.
    ASSERT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 3, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    // The date field is padded to 11 bytes. The blanks have to go before the name is written, or
    // they would stand before the comma.
    EXPECT_EQ(CsvLines()[4].substr(0, 10), "W,15.6.99,");

    // A table of another program: a 20-character name between blanks in a
    // wide second field.
    cdbf table;
    // The order is fixed: fields are defined before the file is created, the file is opened before
    // a record is appended, and the values are set before the record is written. The table is
    // closed at the end because the conversion opens the same file through another object.
    ASSERT_TRUE(table.InitFields(2));
    table.Fields[0].Define("id", 'N', 4, 0);
    table.Fields[1].Define("nazev", 'C', 30, 0);
    ASSERT_TRUE(table.CreateFile(dir / "body_jtsk.dbf"));
    ASSERT_TRUE(table.OpenFile(dir / "body_jtsk.dbf"));
    ASSERT_TRUE(table.AppendRecord());
    table.SetFieldValue(0, "1");
    // Blanks, a tab and a carriage return must be trimmed before the cut to ten. Cut first, the
    // two leading characters would use up two places and leave "ABCDEFGH".
    table.SetFieldValue(1, " \tABCDEFGHIJKLMNOPQRST\r ");
    ASSERT_TRUE(table.WriteRecord());
    table.CloseFile();
    ASSERT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 1, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    EXPECT_EQ(CsvLines()[4].substr(0, 13), "W,ABCDEFGHIJ,");
}

// A token of half a megabyte went to the user whole, and an escape sequence
// of the input reached the terminal raw.
TEST_F(ShpToCsvConversion, HugeOrControlTextsOfTheInputsAreQuotedShortAndEscaped)
{
    MakeLayer(kCsvHeader + WaypointLine("A", "50.1", "14.1"));
    // The projection is checked before any point is converted, and its name appears in the
    // refusal. The name is half a megabyte, so the text shown has to be shortened.
    WriteText(dir / "body_jtsk.prj",
        "PROJCS[\"" + std::string(500000, 'A') + "\",GEOGCS[\"x\",DATUM[\"y\",SPHEROID[\"z\",1,2]]]]");
    EXPECT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::Refused);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_LT(messages.shown[0].size(), 400u);
    EXPECT_NE(messages.shown[0].find("AAAAAAAAAA...'"), std::string::npos)
        << messages.shown[0].substr(0, 400);

    // The final "x" is what makes this no number; the digits before it only make it long.
    WriteText(dir / "body.csv", kCsvHeader + WaypointLine("Dlouhy", std::string(500000, '5') + "x", "14.5"));
    // The first round reads the file written above, the second writes its own with a bell and an
    // escape sequence in the latitude. Both go through the same error message.
    for (const std::string& csv : { std::string("body.csv"), std::string("bell.csv") }) {
        SCOPED_TRACE(csv);
        if (csv == "bell.csv")
            WriteText(dir / csv, kCsvHeader + WaypointLine("Zvonek", "50.1\a\x1B[2J", "14.5"));
        std::string message;
        try {
            StartConversion(ConversionDirection::CsvToShp, CsvTexts(csv), 0, wgsTable, jtskTable, messages);
        } catch (const ConvertError& e) {
            message = e.what();
        }
        // The message opens with the path of the file, so the length of the test folder's path is
        // allowed for on top of the 200.
        EXPECT_LT(message.size(), 200u + dir.Path().string().size());
        EXPECT_EQ(message.find('\x1B'), std::string::npos);
        EXPECT_EQ(message.find('\a'), std::string::npos);
        // The control bytes must be shown as visible \x07 and \x1B, so the quoted text still tells
        // what the file held. The long token keeps its first 40 digits, followed by three dots
        // inside the quotes.
        if (csv == "bell.csv")
            EXPECT_NE(message.find("'50.1\\x07\\x1B[2J'"), std::string::npos) << message;
        else
            EXPECT_NE(message.find("'" + std::string(40, '5') + "...'"), std::string::npos) << message;
    }
}

TEST_F(ShpToCsvConversion, RefusingALayerThatIsNotPointsKeepsTheUsersCsv)
{
    MakeLayer(kCsvHeader + WaypointLine("A", "50.1", "14.1"));
    Bytes shp = ReadBytes(dir / "body_jtsk.shp");
    // The shape type is a little-endian number at offset 32 of the header, so changing its lowest
    // byte is enough. The records themselves still hold points: the header alone must cause the
    // refusal.
    shp[32] = 8; // multipoint
    WriteBytes(dir / "body_jtsk.shp", shp);
    WriteText(dir / "body_jtsk.csv", "the user's own file");
    EXPECT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::NotPointLayer);
    EXPECT_EQ(messages.shown, std::vector<std::string> { NotPointLayerMessage(dir / "body_jtsk.shp", 8) });
    // rfind with position 0 can match only at the very start, so this asks whether the message
    // begins with the path and the type's name and number.
    EXPECT_EQ(messages.shown.at(0).rfind(
                  dir / "body_jtsk.shp: Tento shapefile není bodový! Vrstva je typu MultiPoint (8): ", 0),
        0u);
    // The output must not be opened for writing before the layer is accepted, since opening would
    // already empty the user's file.
    EXPECT_EQ(ReadText(dir / "body_jtsk.csv"), "the user's own file");
    EXPECT_FALSE(jtskTable.IsOpen);
}

TEST_F(ShpToCsvConversion, TableThatCannotBeOpenedIsReportedBeforeTheCsvIsTouched)
{
    MakeLayer(kCsvHeader + WaypointLine("A", "50.1", "14.1"));
    // The points are intact and the table is gone. The conversion needs the names, so it must stop
    // here with TableFailed rather than write unnamed waypoints.
    std::filesystem::remove(dir / "body_jtsk.dbf");
    WriteText(dir / "body_jtsk.csv", "the user's own file");
    EXPECT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::TableFailed);
    EXPECT_EQ(messages.shown, std::vector<std::string> { dir / "body_jtsk.dbf: File not found." });
    EXPECT_EQ(ReadText(dir / "body_jtsk.csv"), "the user's own file");
    EXPECT_FALSE(jtskTable.IsOpen);
}

// A layer whose .shp, .shx and .dbf hold different numbers of records (a
// kill between the renames of a replaced layer, another program's partial
// write) would pair names with other points, or end half-way: it is refused
// before the waypoint file is touched, by shp2csv and by the dialog's field
// list alike, naming each file's count.
TEST_F(ShpToCsvConversion, ALayerWhoseFilesDisagreeOnTheRecordsIsRefusedNamingTheCounts)
{
    MakeLayer(kCsvHeader + WaypointLine("A", "50.1", "14.1") + WaypointLine("B", "50.2", "14.2")
        + WaypointLine("C", "50.3", "14.3"));
    const std::string shp = dir / "body_jtsk.shp";
    const std::string shx = dir / "body_jtsk.shx";
    const std::string dbf = dir / "body_jtsk.dbf";
    // A good run first: its output is the earlier file that each refusal must leave as it is, and
    // at the end the result to be reached again without an index.
    ASSERT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    const std::string earlier = ReadText(dir / "body_jtsk.csv");
    // The sound bytes of the three files. Each case starts by writing them back, so that one
    // damage does not add to the next.
    const std::map<std::string, Bytes> layer
        = { { shp, ReadBytes(shp) }, { shx, ReadBytes(shx) }, { dbf, ReadBytes(dbf) } };
    struct Case {
        const char* what;
        // Spoils one of the three files; the other two keep their three records. The functions
        // refer to the paths and bytes above instead of copying them.
        std::function<void()> damage;
        std::string counts;
    };
    const Case cases[] = {
        { "a table of two records",
            [&] {
                cdbf table;
                ASSERT_TRUE(table.OpenFile(dbf));
                ASSERT_TRUE(table.KeepRecords(2));
                table.CloseFile();
            },
            shp + " 3, " + shx + " 3, " + dbf + " 2" },
        { "a main file of one point",
            [&] {
                // The file is cut to its header and one record, while the header still states the
                // old length of 92 words. The count told is 1, so it has to come from what the
                // file really holds.
                Bytes bytes = layer.at(shp);
                bytes.resize(100 + 28);
                WriteBytes(shp, bytes);
            },
            shp + " 1, " + shx + " 3, " + dbf + " 3" },
        { "an index of two points",
            [&] {
                Bytes bytes = layer.at(shx);
                bytes.resize(100 + 2 * 8);
                WriteBytes(shx, bytes);
            },
            shp + " 3, " + shx + " 2, " + dbf + " 3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [path, bytes] : layer)
            WriteBytes(path, bytes);
        c.damage();
        const std::string expected = "Vrstva " + shp
            + " je poškozená nebo zapsaná jen zčásti: její soubory mají různý počet záznamů (" + c.counts
            + ")";
        try {
            StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages);
            FAIL() << "not refused";
        } catch (const FileRefusal& e) {
            EXPECT_EQ(e.what(), expected);
        }
        EXPECT_FALSE(jtskTable.IsOpen);
        EXPECT_EQ(ReadText(dir / "body_jtsk.csv"), earlier);
        // The CSV source, five files to each of the two layers, and the earlier waypoint file make
        // 12. One more would be something the refused run left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 12);

        // The dialog's field list: told, and no fields.
        messages.shown.clear();
        // The same text reaches the user by two ways: StartConversion throws it, while
        // OpenLayerTable shows it, returns false and leaves the table closed.
        EXPECT_FALSE(OpenLayerTable(jtskTable, shp, messages));
        EXPECT_EQ(messages.shown, std::vector<std::string> { expected });
        EXPECT_FALSE(jtskTable.IsOpen);
    }
    // A layer without an index is read by its main file and table.
    for (const auto& [path, bytes] : layer)
        WriteBytes(path, bytes);
    std::filesystem::remove(shx);
    EXPECT_TRUE(OpenLayerTable(jtskTable, shp, messages));
    // On success OpenLayerTable leaves the table open for its caller, so it has to be closed
    // before the conversion opens the same object.
    jtskTable.CloseFile();
    EXPECT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    EXPECT_EQ(ReadText(dir / "body_jtsk.csv"), earlier);
}

TEST_F(ShpToCsvConversion, LayerWithNotANumberIsRefusedNotWrittenAsText)
{
    MakeLayer(kCsvHeader + WaypointLine("A", "50.1", "14.1") + WaypointLine("B", "50.2", "14.2"));
    Bytes shp = ReadBytes(dir / "body_jtsk.shp");
    // A quiet NaN with its least significant byte first: the exponent bits are all set, and so is
    // the top bit of the fraction.
    const Bytes nan = { 0, 0, 0, 0, 0, 0, 0xF8, 0x7F };
    // The header takes 100 bytes and point 0 takes 28; then come 8 of record header and 4 of shape
    // type, which puts the X of point 1 at byte 140.
    std::copy(nan.begin(), nan.end(), shp.begin() + 100 + 28 + 12); // X of point 1
    WriteBytes(dir / "body_jtsk.shp", shp);
    try {
        StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages);
        FAIL();
    } catch (const MathError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    // Four header lines and the point before the faulty one: an error inside the layer keeps what
    // was already converted, unlike a cancelled run, which leaves no file.
    const auto lines = CsvLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4].substr(0, 4), "W,A,");
}

TEST_F(ShpToCsvConversion, PointWithYZeroEndsWithTheDivisionMessage)
{
    MakeLayer(kCsvHeader + WaypointLine("A", "50.1", "14.1"));
    Bytes shp = ReadBytes(dir / "body_jtsk.shp");
    // The Y of the first point follows its X: 100 + 8 + 4 + 8 = 120. Eight zero bytes are the
    // double 0.0.
    std::fill(shp.begin() + 120, shp.begin() + 128, 0); // Y of point 0
    WriteBytes(dir / "body_jtsk.shp", shp);
    try {
        StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages);
        FAIL();
    } catch (const MathError& e) {
        // The user gets a message of its own for this, not the one for an invalid number, and no
        // infinite value goes into the waypoint file.
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    EXPECT_FALSE(jtskTable.IsOpen);
}

TEST_F(ShpToCsvConversion, PathsNameEachFileWhereverItLies)
{
    // Layers in two folders under names of their own, then the S-JTSK one
    // back into a third folder; a file under the name the dialog would
    // propose stays as the user has it.
    std::filesystem::create_directory(dir / "w");
    std::filesystem::create_directory(dir / "j");
    std::filesystem::create_directory(dir / "out");
    WriteText(
        dir / "body.csv", kCsvHeader + WaypointLine("A", "50.1", "14.1") + WaypointLine("B", "50.2", "14.2"));
    // The layers are given by path without an ending, one path for each, so the run must not
    // assume a common folder or the suffixes _wgs and _jtsk.
    ASSERT_EQ(prevod::CsvToShp(
                  { dir / "body.csv", dir / "w/vrstva", dir / "j/druha" }, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    EXPECT_EQ(MainFilePoints(dir / "w/vrstva.shp").size(), 2u);
    EXPECT_EQ(TableRows(dir / "j/druha.dbf").size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir / "j/druha.cpg"));

    WriteText(dir / "j/druha.csv", "mine\n");
    // Here main file, table and output are all named by the caller. Nothing may be derived from
    // the layer's path, so druha.csv beside it keeps the user's text.
    ASSERT_EQ(
        ShpToCsv({ dir / "j/druha.shp", dir / "j/druha.dbf", dir / "out/zpet.csv" }, 0, jtskTable, messages),
        ConversionResult::Done);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(jtskTable.IsOpen);
    EXPECT_EQ(ReadText(dir / "j/druha.csv"), "mine\n");
    EXPECT_NE(ReadText(dir / "out/zpet.csv").find("\r\nW,B,"), std::string::npos);
}

TEST_F(ShpToCsvConversion, ALayerWithTwoDotsReadsItsOwnTable)
{
    WriteText(dir / "a.csv", kCsvHeader + WaypointLine("Pravy", "50.1", "14.1"));
    WriteText(dir / "b.csv", kCsvHeader + WaypointLine("Cizi", "49.1", "15.1"));
    ASSERT_EQ(prevod::CsvToShp({ dir / "a.csv", dir / "moje.body_wgs", dir / "moje.body_jtsk" }, wgsTable,
                  jtskTable, messages),
        ConversionResult::Done);
    // The S-JTSK layer of this second run is named "moje", so its table is moje.dbf, the very name
    // that the other layer's path gives when it is cut at its first dot.
    ASSERT_EQ(
        prevod::CsvToShp({ dir / "b.csv", dir / "cizi_wgs", dir / "moje" }, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    // The dialog proposes "moje" as the output; moje.dbf belongs to another layer.
    const ConversionTexts texts { dir / "moje.body_jtsk.shp", dir.Path().string() + "/", "moje" };
    ASSERT_EQ(StartConversion(ConversionDirection::ShpToCsv, texts, 0, wgsTable, jtskTable, messages),
        ConversionResult::Done);
    const std::vector<CsvPoint> points = CsvPoints(dir / "moje.csv");
    ASSERT_EQ(points.size(), 1u);
    // The name tells which table was read: "Cizi" would mean that the table was looked for under
    // the output's name and not under the layer's.
    EXPECT_EQ(points[0].name, "Pravy");

    // Only the last ending is exchanged, and in the case it is written in. A dot in a folder name
    // or at the start of the file name is no ending, so there ".dbf" is added.
    const std::pair<const char*, const char*> tables[] = {
        { "/d/moje.body_jtsk.shp", "/d/moje.body_jtsk.dbf" },
        { "/d/BODY.SHP", "/d/BODY.DBF" },
        { "/a.b/vrstva", "/a.b/vrstva.dbf" },
        { "/d/.skryta", "/d/.skryta.dbf" },
        { "body.shp", "body.dbf" },
    };
    for (const auto& [layer, table] : tables)
        EXPECT_EQ(TableOfLayer(layer), table) << layer;
}

TEST_F(ShpToCsvConversion, LongNamesAreCutAtTenCharactersNotBytes)
{
    MakeLayer(kCsvHeader + WaypointLine("A", "50.1", "14.1") + WaypointLine("B", "50.2", "14.2")
        + WaypointLine("C", "50.3", "14.3"));
    // A table of longer names, as other software writes them: UTF-8 whose
    // tenth byte is the first of "ď", and code page 1250 bytes.
    const std::string utf8Name = "  H\xC5\xAFrka \xC5\xBD\xC4\x8F\xC3\xA1r ";
    // In this code page each byte is a character, so ten bytes give "Hrad Čásla". As UTF-8 it is
    // invalid: \xC8 would have to be followed by a continuation byte, and \xE1 is none. The bytes
    // alone can therefore tell the two encodings apart.
    const std::string cp1250Name = "Hrad \xC8\xE1slav Kostelec";
    // Replaces the layer's table with one of three names, the second of them chosen by the caller.
    // There must be three, one for each point, or the layer would be refused for differing record
    // counts.
    const auto writeTable = [&](const std::string& second) {
        std::filesystem::remove(dir / "body_jtsk.dbf");
        cdbf table;
        ASSERT_TRUE(table.InitFields(1));
        table.Fields[0].Define("nazev", 'C', 40, 0);
        ASSERT_TRUE(table.CreateFile(dir / "body_jtsk.dbf") && table.OpenFile(dir / "body_jtsk.dbf"));
        for (const std::string& name : { utf8Name, second, std::string("Obyčejný") })
            ASSERT_TRUE(table.AppendRecordWith(&name, 1));
        table.CloseFile();
    };
    // Converts the layer as it stands now and reads the names back from the waypoint file, so each
    // call shows the effect of the .cpg and table set just before it.
    const auto names = [&] {
        EXPECT_EQ(
            StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
            ConversionResult::Done);
        std::vector<std::string> found;
        for (const CsvPoint& p : CsvPoints(dir / "body_jtsk.csv"))
            found.push_back(p.name);
        return found;
    };
    // The .cpg says UTF-8: every name keeps 10 characters, as a name in
    // code page 1250 does (a cut at 10 bytes once gave "Hůrka Ž").
    writeTable("P\xC5\x99\xC3\xAD"
               "bram-n\xC3\xA1"
               "dra\xC5\xBE\xC3\xAD");
    WriteText(dir / "body_jtsk.cpg", "UTF-8");
    EXPECT_EQ(names(),
        (std::vector<std::string> { "H\xC5\xAFrka \xC5\xBD\xC4\x8F\xC3\xA1r",
            "P\xC5\x99\xC3\xAD"
            "bram-n\xC3\xA1",
            "Obyčejný" }));
    // Without a .cpg the bytes decide, name by name.
    writeTable(cp1250Name);
    std::filesystem::remove(dir / "body_jtsk.cpg");
    // The first and last names are taken as UTF-8 and the middle one as single bytes, in the same
    // table: the decision for one name does not bind the others.
    EXPECT_EQ(names(),
        (std::vector<std::string> {
            "H\xC5\xAFrka \xC5\xBD\xC4\x8F\xC3\xA1r", "Hrad \xC8\xE1sla", "Obyčejný" }));
    // A .cpg of another code page: bytes are characters, cut at 10.
    WriteText(dir / "body_jtsk.cpg", "1250");
    EXPECT_EQ(names()[1], "Hrad \xC8\xE1sla");
    // The same first name as above, now cut after ten bytes: \xC4 is the first half of "ď", kept
    // alone because the .cpg says that every byte is a character. The stated code page outranks
    // what the bytes look like.
    EXPECT_EQ(names()[0], std::string("H\xC5\xAFrka \xC5\xBD\xC4"));
}

TEST(ConversionNames, ProposedFolderAndNameOfASource)
{
    struct Case {
        const char* source;
        const char* folder;
        const char* name;
    };
    // The name ends at the first dot after the last '/', unlike the table's path, where the last
    // ending counts. Without a dot, or with one at the start, the proposed name is empty, and an
    // empty name makes StartConversion answer that information is missing.
    const Case cases[] = {
        { "/data/body.csv", "/data/", "body" },
        { "/data/moje.body.csv", "/data/", "moje" }, // up to the first '.'
        { "body_jtsk.shp", "", "body_jtsk" }, // no folder in the path
        { "/data/nodot", "/data/", "" },
        { "/a.b/c", "/a.b/", "" }, // a '.' in a folder is not the name's
        { "/data/.skryty.csv", "/data/", "" },
        { "/data/", "/data/", "" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const OutputName proposed = ProposedOutput(c.source);
        EXPECT_EQ(proposed.Folder, c.folder);
        EXPECT_EQ(proposed.BaseName, c.name);
    }
    // Joined as they stand.
    const OutputName output { "out", "x" };
    EXPECT_EQ(TableOfLayer("outx.shp"), "outx.dbf");
    // These functions join the texts without looking at the disk, so "out" and "x" give "outx". It
    // is StartConversion that adds a '/' to an existing folder before it comes to this.
    EXPECT_EQ(CsvOutputPath(output), "outx.csv");
    const CsvToShpPaths paths = CsvToShpPathsFor("in.csv", output);
    EXPECT_EQ(paths.Csv, "in.csv");
    // The layer paths carry no ending, since LayerFiles adds the five endings later to whatever
    // path it is given.
    EXPECT_EQ(paths.WgsLayer, "outx_wgs");
    EXPECT_EQ(paths.JtskLayer, "outx_jtsk");
    const LayerNames files = LayerFiles("d/v");
    EXPECT_EQ(
        std::vector<std::string>({ files.Main, files.Index, files.Table, files.Projection, files.CodePage }),
        std::vector<std::string>({ "d/v.shp", "d/v.shx", "d/v.dbf", "d/v.prj", "d/v.cpg" }));
}

} // namespace
} // namespace prevod
