// Independent checks by GDAL: a layer and table written by this program are
// read by ogrinfo, and a layer and table written by ogr2ogr are read by this
// program. Skipped where GDAL's command-line tools are not installed.
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/system.h"
#include "core/formats/class_dbf.h"
#include "core/formats/shapefile.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <ctime>

namespace prevod {
namespace {

using testing::RunCommand;
using testing::TempFolder;

// Checks the shapefile and table code against GDAL by running its command-line tools and comparing
// what each side makes of the other's files. One fixture has WriteWgsLayer build a layer and
// searches ogrinfo's text for the expected lines. The fixture derived from it has ogr2ogr build
// the layer, which PointLayerReader and cdbf then read. Both share the set-up that skips without
// the tools and fixes the decimal separator. Paths go to the shell in single quotes, so a path
// must not contain one.
std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// The position is kept as numbers because it goes both to the point file and, as text, to the
// table. The other values are texts handed to SetFieldValue as they stand, so a test can leave
// them empty.
struct Row {
    std::string name;
    double lat;
    double lon;
    std::string date;
    std::string time;
    std::string symbol;
    std::string altitude;
};

// A WGS84 layer as the CSV conversion writes it: the point pair and the
// table of seven fields, filled through SetFieldValue from number texts.
void WriteWgsLayer(const std::string& base, const std::vector<Row>& rows)
{
    CreateLayerPair(base + ".shp", base + ".shx");
    cdbf table;
    // The ASSERT macros leave only this helper, not the test that called it, which runs on with
    // whatever files exist by then.
    ASSERT_TRUE(testing::DefineWaypointFields(table));
    ASSERT_TRUE(table.CreateFile(base + ".dbf")) << table.LastError;
    ASSERT_TRUE(table.OpenFile(base + ".dbf")) << table.LastError;

    LayerPairAppender appender(base + ".shp", base + ".shx");
    BoundingBox box;
    std::int32_t number = 0;
    for (const Row& row : rows) {
        box.Add(row.lon, row.lat);
        // Record numbers start at 1 while `number` starts at 0, and offsets count 16-bit words. In
        // the shapefile format the header takes 50 words and a point record 14, so the third
        // record starts at word 50 + 14 * 2 = 78.
        appender.Append(number + 1, kFirstRecordOffsetWords + kPointRecordWords * number, row.lon, row.lat);
        ++number;
        ASSERT_TRUE(table.AppendRecord()) << table.LastError;
        // The order must be that of the fields defined by DefineWaypointFields, since values are
        // set by index.
        const std::string values[] = { row.name, RealToText(row.lat), RealToText(row.lon), row.date, row.time,
            row.symbol, row.altitude };
        for (int i = 0; i < 7; ++i)
            table.SetFieldValue(i, values[i]);
        ASSERT_TRUE(table.WriteRecord()) << table.LastError;
    }
    // The appender has to let go of the files before FinishLayerPair works on them by name. The
    // box is complete only after the last point, so the headers come last.
    appender.Close();
    FinishLayerPair(base + ".shp", base + ".shx", box);
    table.CloseFile();
}

class GdalExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp here, so the separator is neither saved nor changed.
        if (!testing::HaveTool("ogrinfo") || !testing::HaveTool("ogr2ogr"))
            GTEST_SKIP() << "GDAL's ogrinfo and ogr2ogr are not installed";
        // The separator is shared by the whole program, so it is put back after each test.
        saved_ = DecimalSeparator;
        DecimalSeparator = '.';
    }
    void TearDown() override { DecimalSeparator = saved_; }

    static std::string OgrInfo(const std::string& path)
    {
        // Error output is merged into the result so that a failure message shows why the tool
        // failed. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        const auto result = RunCommand("ogrinfo -ro -al -nomd " + Quoted(path) + " 2>&1");
        EXPECT_TRUE(result.ok && result.status == 0) << result.output;
        return result.output;
    }

private:
    // The initial value matters: TearDown runs after a skipped SetUp too, and then assigns it.
    char saved_ = '.';
};

TEST_F(GdalExchange, GdalReadsOurLayerAndTable)
{
    TempFolder folder;
    const std::string base = folder / "body_wgs";
    // The rows are chosen for their edges. The first latitude has nine decimals: the table keeps
    // eight, cut and not rounded (50.12345678), while the point keeps them all. "Most nad Labem"
    // is cut to the ten characters "Most nad L". Empty texts and a negative altitude fill the
    // rest.
    WriteWgsLayer(base,
        {
            { "Kostel", 50.123456789, 14.5, "15.6.99", "9:5:7", "18", "245" },
            { "Most nad Labem", 49.9, 14.125, "", "", "7", "0.0" },
            { "", 50.5, 13.75, "31.12.1989", "23:59:59", "18", "-12.5" },
        });
    const std::string info = OgrInfo(base + ".shp");
    SCOPED_TRACE(info);

    EXPECT_NE(info.find("Geometry: Point\n"), std::string::npos);
    EXPECT_NE(info.find("Feature Count: 3\n"), std::string::npos);
    // Longitude comes first, and the corners mix rows: the west edge 13.75 is the third row's, the
    // south edge 49.9 the second's.
    EXPECT_NE(info.find("Extent: (13.750000, 49.900000) - (14.500000, 50.500000)"), std::string::npos);
    for (const char* field : { "name: String (10.0)", "lat: Real (12.8)", "longit: Real (12.8)",
             "datum: String (11.0)", "cas: String (9.0)", "typ: Integer (6.0)", "vyska: Real (8.2)" })
        EXPECT_NE(info.find(std::string(field) + "\n"), std::string::npos) << field;

    // Each feature's values in order, as ogrinfo prints them.
    const std::vector<std::vector<std::string>> features = {
        { "name (String) = Kostel", "lat (Real) = 50.12345678", "longit (Real) = 14.50000000",
            "datum (String) = 15.6.99", "cas (String) = 9:5:7", "typ (Integer) = 18", "vyska (Real) = 245.00",
            "POINT (14.5 50.123456789)" },
        { "name (String) = Most nad L", "lat (Real) = 49.90000000", "longit (Real) = 14.12500000",
            "typ (Integer) = 7", "vyska (Real) = 0.00", "POINT (14.125 49.9)" },
        { "lat (Real) = 50.50000000", "datum (String) = 31.12.1989", "cas (String) = 23:59:59",
            "vyska (Real) = -12.50", "POINT (13.75 50.5)" },
    };
    std::size_t at = 0;
    for (std::size_t f = 0; f < features.size(); ++f) {
        // Feature numbers start at 0. Each search starts from the previous feature, so the
        // features must also come in order.
        at = info.find("OGRFeature(body_wgs):" + std::to_string(f), at);
        ASSERT_NE(at, std::string::npos) << "feature " << f;
        // For the last feature find gives npos, the largest size, and min turns that into the end
        // of the text.
        const std::size_t end = std::min(info.find("OGRFeature(", at + 1), info.size());
        const std::string feature = info.substr(at, end - at);
        // The two leading spaces and the line end make each value match up to the end of its line,
        // so a longer number with the same beginning fails.
        for (const std::string& value : features[f])
            EXPECT_NE(feature.find("  " + value + "\n"), std::string::npos) << value << " in\n" << feature;
    }
}

TEST_F(GdalExchange, TableDateReadsAsThisYear)
{
    TempFolder folder;
    const std::string base = folder / "body_wgs";
    // No rows are needed, as the date stands in the table's header.
    WriteWgsLayer(base, {});
    const std::time_t now = std::time(nullptr);
    const std::tm today = prevod::LocalTime(now);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &today);
    // OgrInfo is not used here because its -nomd would suppress the metadata, where the date is
    // printed.
    const auto result = RunCommand("ogrinfo -ro -so -al " + Quoted(base + ".dbf") + " 2>&1");
    EXPECT_NE(result.output.find(std::string("DBF_DATE_LAST_UPDATE=") + date), std::string::npos)
        << result.output;
}

TEST_F(GdalExchange, GdalReadsAnEmptyLayer)
{
    TempFolder folder;
    const std::string base = folder / "empty_wgs";
    // The bounding box gets no point at all, and the headers must still give a layer GDAL opens.
    WriteWgsLayer(base, {});
    const std::string info = OgrInfo(base + ".shp");
    EXPECT_NE(info.find("Geometry: Point\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Feature Count: 0\n"), std::string::npos) << info;
}

class GdalWrittenLayer : public GdalExchange {
protected:
    // Two S-JTSK points with a text, an integer and a real attribute, written
    // by ogr2ogr from GeoJSON; `options` can change the geometry type.
    std::string Convert(const TempFolder& folder, const std::string& options = "")
    {
        const std::string source = folder / "points.geojson";
        testing::WriteText(source,
            R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"Kostel","code":12,"h":245.5},"geometry":{"type":"Point","coordinates":[-743123.25,-1043987.5]}},
{"type":"Feature","properties":{"name":"Most","code":7,"h":-3.25},"geometry":{"type":"Point","coordinates":[-700000.0,-1100000.0]}}
]})");
        const std::string target = folder / "gdal.shp";
        // The options stay unquoted so that the shell splits "-nlt MULTIPOINT" into two arguments.
        const auto result = RunCommand(
            "ogr2ogr -f 'ESRI Shapefile' " + options + " " + Quoted(target) + " " + Quoted(source) + " 2>&1");
        EXPECT_TRUE(result.ok && result.status == 0) << result.output;
        // The path comes back without a suffix, for callers to add .shp or .dbf.
        return folder / "gdal";
    }
};

TEST_F(GdalWrittenLayer, OurReaderReadsGdalsPointsAndTable)
{
    TempFolder folder;
    const std::string base = Convert(folder);

    PointLayerReader reader(base + ".shp");
    EXPECT_EQ(reader.ShapeType(), kShapeTypePoint);
    // The coordinates are exact binary fractions, so they are compared without a tolerance.
    EXPECT_EQ(reader.Point(0).X, -743123.25);
    EXPECT_EQ(reader.Point(0).Y, -1043987.5);
    EXPECT_EQ(reader.Point(1).X, -700000.0);
    EXPECT_EQ(reader.Point(1).Y, -1100000.0);
    // Points count from 0, so index 2 is the first one past the end.
    EXPECT_THROW(reader.Point(2), InOutError);
    reader.Close();

    cdbf table;
    ASSERT_TRUE(table.OpenFile(base + ".dbf")) << table.LastError;
    ASSERT_EQ(table.FieldCount, 3);
    EXPECT_EQ(table.RecordCount, 2);
    EXPECT_EQ(table.Fields[0].Name, "name");
    EXPECT_EQ(table.Fields[0].FieldType, 'C');
    EXPECT_EQ(table.Fields[1].Name, "code");
    EXPECT_EQ(table.Fields[1].FieldType, 'N');
    EXPECT_EQ(table.Fields[1].Decimals, 0);
    EXPECT_EQ(table.Fields[2].Name, "h");
    EXPECT_EQ(table.Fields[2].FieldType, 'N');
    EXPECT_GT(table.Fields[2].Decimals, 0);

    // Fields come padded with spaces. A text of spaces alone becomes empty: the first erase takes
    // it all, and the second then starts at npos + 1 = 0.
    const auto trimmed = [](std::string text) {
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    const struct {
        const char* name;
        long double code;
        long double h;
    } expected[] = { { "Kostel", 12.0L, 245.5L }, { "Most", 7.0L, -3.25L } };
    for (const auto& row : expected) {
        ASSERT_TRUE(table.ReadRecord());
        // Moving on does not disturb the record just read: the fields below still give its values.
        // After the second move the table is at its end.
        table.Next();
        EXPECT_EQ(trimmed(table.GetFieldValue(0)), row.name);
        EXPECT_EQ(TextToReal(table.GetFieldValue(1)), row.code);
        EXPECT_EQ(TextToReal(table.GetFieldValue(2)), row.h);
    }
    EXPECT_TRUE(table.AtEnd());
    table.CloseFile();
}

TEST_F(GdalWrittenLayer, OtherShapeTypesShowInTheHeader)
{
    struct Case {
        const char* name;
        const char* options;
        std::int32_t shapeType;
    };
    // The numbers are the shapefile codes for MultiPoint and PointZ. The reader opens such files
    // and reports the type, leaving it to the caller to turn them down.
    for (const Case c :
        { Case { "multipoint", "-nlt MULTIPOINT", 8 }, Case { "point with Z", "-dim XYZ", 11 } }) {
        SCOPED_TRACE(c.name);
        // Each case needs its own folder, because Convert uses the same file names every time.
        TempFolder folder;
        const std::string base = Convert(folder, c.options);
        PointLayerReader reader(base + ".shp");
        EXPECT_EQ(reader.ShapeType(), c.shapeType);
    }
}

} // namespace
} // namespace prevod
