// GeoPackages through prevod-cli, checked by GDAL: validate_gpkg.py finds
// nothing wrong with a written file, ogrinfo reads both layers with their
// systems, fields and Czech names and the shapefiles' points, and layers
// written by ogr2ogr convert to the waypoints the shapefile gives. Skipped
// where GDAL's tools are missing.

#include "support/exchange_test_support.h"
#include "support/gis_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;

// Runs prevod-cli on generated waypoints and small surveyors' lists, then lets GDAL read the
// GeoPackages it wrote or write the ones it has to read. Expected values mostly come from a second
// conversion of the same data, the list as text or the waypoints as shapefiles, and the two
// results must agree. CountryCsv supplies the waypoints, while OgrInfo and ListCells bring GDAL's
// report and the converted text into comparable form. The steps of a test build on files left by
// the steps before them, so their order matters. Refused runs are checked by comparing a file's
// content before and after.
constexpr const char* kValidateGpkg = "/usr/lib/python3/dist-packages/osgeo_utils/samples/validate_gpkg.py";

// `count` waypoints over the Czech Republic with long Czech names.
std::string CountryCsv(int count)
{
    std::string csv = kCsvHeader;
    for (int i = 0; i < count; ++i) {
        // Steps of two fixed fractions, reduced modulo 1, scatter the points without a random
        // generator: the same count gives the same text, and a shorter list is the start of a
        // longer one. Latitudes lie between 48.6 and 51.0, longitudes between 12.1 and 18.8. For i
        // = 1, u is about 0.6180 and v about 0.8549, which gives 50.0833 and 17.8277.
        const double u = std::fmod(i * 0.6180339887498949, 1.0);
        const double v = std::fmod(i * 0.7548776662466927 + 0.1, 1.0);
        char lat[32], lon[32];
        std::snprintf(lat, sizeof lat, "%.8f", 48.6 + 2.4 * u);
        std::snprintf(lon, sizeof lon, "%.8f", 12.1 + 6.7 * v);
        csv += WaypointLine("Křižovatka u Žďáru č. " + std::to_string(i), lat, lon, std::to_string(i % 900));
    }
    return csv;
}

class GpkgGdal : public ToolsFixture {
protected:
    // The validator script is not among the tools asked for here. The tests that use it look for
    // the file themselves, so the others still run without it.
    void SetUp() override { SkipWithout({ "ogrinfo", "ogr2ogr" }, "GDAL"); }

    std::string OgrInfo(const std::string& file, const std::string& layer = {})
    {
        // Opens the file read-only, so that looking at a result cannot change it. Without a layer
        // name the report covers all layers of the file, which for a shapefile is its single one.
        return Tool("ogrinfo -ro -al -nomd " + Quoted(file) + (layer.empty() ? "" : " " + Quoted(layer)));
    }
};

// The numbers of a converted list's text: its cells split at `separator`,
// decimal commas read as points.
std::vector<std::vector<std::string>> ListCells(const std::string& text, char separator)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        // Empty cells are dropped, so a run of separators counts as one and columns padded with
        // spaces still split cleanly. The price is that an empty cell in the middle of a line
        // would shift the cells after it; the callers read cells 0 to 3, which are filled in these
        // lists.
        for (std::string cell; std::getline(cellsIn, cell, separator);)
            if (!cell.empty())
                cells.push_back(cell);
        lines.push_back(cells);
    }
    return lines;
}

double Number(std::string text)
{
    // The text is taken by value because it is changed here. std::stod stops at the first
    // character that is no part of a number and throws when there is no number at the start, which
    // fails the test.
    std::replace(text.begin(), text.end(), ',', '.');
    return std::stod(text);
}

TEST_F(GpkgGdal, AListBecomesOnePointLayerWithItsNumbersHeightsAndKeptColumns)
{
    // A surveyor's list in code page 1250 with a header and decimal commas
    // (to WGS84), and a GNSS list without a header (to S-JTSK); one line
    // of each fails and is left out.
    struct Case {
        const char* name;
        std::string list;
        char separator;
        const char* epsg;
        std::vector<std::string> fields; // in the layer's order, with types
        bool header;
        std::string keptText; // the last field of the first point, in UTF-8
    };
    const std::vector<Case> cases = {
        { "cp1250.txt",
            "cislo;Y;X;H;popis\r\n1001;741234,12;1043210,55;245,30;K\xF8\xED\x9E\r\n"
            "1002;741300,50;1043100,00;250,00;\r\n1003;7413x0,50;1043100,00;250,00;z\r\n"
            "1004;741400,50;1043000,00;251,00;st\xF9l\r\n",
            ';', "ID[\"EPSG\",4326]]", { "cislo: String", "h: Real", "popis: String" }, true, "Kříž" },
        { "gnss.txt",
            "P1 50.087633679 14.443442230 290.57 a\nP2 50.1 14.5 300.5 b\nP3 50.x 14.5 300 c\n"
            "P4 49.2 16.6 210 d e\n",
            ' ', "ID[\"EPSG\",5514]]", { "cislo: String", "vyska: Real", "sloupec_5: String" }, false, "a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = std::string(c.name).substr(0, std::string(c.name).find('.'));
        WriteText(dir / c.name, c.list);
        ASSERT_EQ(Cli(std::string("list ") + c.name + " out.txt"), 1); // the failed line
        ASSERT_EQ(Cli(std::string("list ") + c.name + " " + base + ".gpkg"), 1);
        if (std::filesystem::exists(kValidateGpkg)) {
            EXPECT_EQ(Tool(std::string("python3 ") + kValidateGpkg + " " + base + ".gpkg"), "");
        }

        const std::string info = OgrInfo(base + ".gpkg", base);
        EXPECT_NE(info.find("Feature Count: 3\n"), std::string::npos) << info;
        EXPECT_NE(info.find(c.epsg), std::string::npos);
        std::size_t at = 0;
        for (const std::string& field : c.fields) {
            const std::size_t found = info.find("\n" + field + " (0.0)\n", at);
            EXPECT_NE(found, std::string::npos) << field << "\n" << info;
            at = found == std::string::npos ? at : found;
        }

        std::vector<std::vector<std::string>> text = ListCells(ReadText(dir / "out.txt"), c.separator);
        if (c.header)
            text.erase(text.begin());
        const std::vector<Feature> features = Features(info);
        ASSERT_EQ(features.size(), 3u);
        ASSERT_EQ(text.size(), 3u);
        const bool wgs = c.header;
        for (std::size_t i = 0; i < features.size(); ++i) {
            const Feature& f = features[i];
            EXPECT_EQ(f.values.at("cislo"), text[i][0]);
            // The field holds the converted height: named as the text renames it.
            EXPECT_DOUBLE_EQ(Number(f.values.at(wgs ? "h" : "vyska")), Number(text[i][3]));
            if (wgs) { // 9 places in the text
                EXPECT_NEAR(f.x, Number(text[i][2]), 5.1e-10);
                EXPECT_NEAR(f.y, Number(text[i][1]), 5.1e-10);
            } else { // the program's X and Y, as ogrinfo prints them
                EXPECT_NEAR(f.x, Number(text[i][1]), 1e-8);
                EXPECT_NEAR(f.y, Number(text[i][2]), 1e-8);
            }
        }
        EXPECT_EQ(features[0].values.at(wgs ? "popis" : "sloupec_5"), c.keptText);
        if (wgs) {
            EXPECT_EQ(features[1].values.at("popis"), "");
            EXPECT_EQ(features[2].values.at("popis"), "stůl");
        } else {
            // The rest of a line of blanks is one text, as the text output keeps it.
            EXPECT_EQ(features[0].values.count("sloupec_6"), 0u);
            EXPECT_EQ(features[2].values.at("sloupec_5"), "d e");
        }
    }
}

TEST_F(GpkgGdal, AListReplacesItsLayerKeepsTheOthersAndARefusedRunChangesNothing)
{
    // The two lists differ in length so that the count tells what happened: 1 means replaced, 2
    // would be the old layer left alone, and 3 both lists together. The layer is called body after
    // the GeoPackage, also when the list is dva.txt.
    WriteText(dir / "body.txt", "1 741234.12 1043210.55\n2 741300.50 1043100.00\n");
    WriteText(dir / "dva.txt", "1 741234.12 1043210.55\n");
    WriteText(dir / "body.csv", CountryCsv(5));
    ASSERT_EQ(Cli("csv2shp body.csv other"), 0);
    Tool("ogr2ogr -f GPKG body.gpkg other_jtsk.shp -nln cesty");
    ASSERT_EQ(Cli("list body.txt body.gpkg"), 0);
    ASSERT_EQ(Cli("list dva.txt body.gpkg"), 0); // the layer replaced, not doubled
    std::string summary = Tool("ogrinfo -ro -so body.gpkg");
    EXPECT_NE(summary.find("cesty (Point)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("body (Point)"), std::string::npos) << summary;
    EXPECT_NE(Tool("ogrinfo -ro -so body.gpkg body").find("Feature Count: 1\n"), std::string::npos);

    // A list whose layout cannot be told writes nothing, and a file that is
    // no GeoPackage is never overwritten.
    const std::string before = ReadText(dir / "body.gpkg");
    WriteText(dir / "nic.txt", "a b c\n");
    // Status 2 marks a run refused as a whole, unlike the 1 that a list with a single failed line
    // gives.
    EXPECT_EQ(Cli("list nic.txt body.gpkg"), 2);
    EXPECT_EQ(ReadText(dir / "body.gpkg"), before);
    WriteText(dir / "text.gpkg", "not a GeoPackage\n");
    EXPECT_EQ(Cli("list body.txt text.gpkg"), 2);
    EXPECT_EQ(ReadText(dir / "text.gpkg"), "not a GeoPackage\n");
}

TEST_F(GpkgGdal, WaypointsBecomeTwoLayersThatGdalValidatesAndReadsAsTheShapefiles)
{
    WriteText(dir / "body.csv", CountryCsv(300));
    // The extension is recognised in capitals too, and the layers take their prefix from the
    // output's name as typed: Body, not the input's body.
    ASSERT_EQ(Cli("csv2shp body.csv Body.GPKG"), 0);
    ASSERT_EQ(Cli("csv2shp body.csv"), 0);

    const std::string summary = Tool("ogrinfo -ro -so Body.GPKG");
    EXPECT_NE(summary.find("1: Body_wgs (Point)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("2: Body_jtsk (Point)"), std::string::npos) << summary;
    // The two layers differ in the names of their coordinate fields: lat and longit in WGS84, x
    // and y in S-JTSK. The remaining fields are the same.
    for (const auto& [layer, epsg, shapefile, x, y] :
        { std::tuple { "Body_wgs", "ID[\"EPSG\",4326]]", "body_wgs.shp", "lat", "longit" },
            std::tuple { "Body_jtsk", "ID[\"EPSG\",5514]]", "body_jtsk.shp", "x", "y" } }) {
        SCOPED_TRACE(layer);
        const std::string info = OgrInfo("Body.GPKG", layer);
        EXPECT_NE(info.find("Feature Count: 300\n"), std::string::npos);
        EXPECT_NE(info.find(epsg), std::string::npos);
        for (const std::string& field : { std::string("name: String (0.0)"), std::string(x) + ": Real (0.0)",
                 std::string(y) + ": Real (0.0)", std::string("datum: String (0.0)"),
                 std::string("cas: String (0.0)"), std::string("typ: Integer (0.0)"),
                 std::string("vyska: Real (0.0)") })
            EXPECT_NE(info.find(field + "\n"), std::string::npos) << field;
        const std::vector<Feature> features = Features(info);
        const std::vector<Feature> shapes = Features(OgrInfo(shapefile));
        ASSERT_EQ(features.size(), 300u);
        ASSERT_EQ(shapes.size(), 300u);
        for (std::size_t i = 0; i < features.size(); ++i) {
            // No tolerance here: both formats were written from the same CSV, so a coordinate
            // rounded differently on one of the two paths would show. The index in the name also
            // proves that the features keep the order of the CSV.
            EXPECT_EQ(features[i].x, shapes[i].x);
            EXPECT_EQ(features[i].y, shapes[i].y);
            // The whole name, where the shapefile keeps 10 bytes of it.
            EXPECT_EQ(features[i].values.at("name"), "Křižovatka u Žďáru č. " + std::to_string(i));
            EXPECT_EQ(features[i].values.at("datum"), "15.6.99");
            EXPECT_EQ(features[i].values.at("typ"), "18");
        }
    }
}

TEST_F(GpkgGdal, GdalsValidatorFindsNothingWrongInANewOrAnUpdatedGeoPackage)
{
    // Validation is all this test does, so it is skipped as a whole without the script.
    if (!std::filesystem::exists(kValidateGpkg))
        GTEST_SKIP() << kValidateGpkg << " (python3-gdal) is not installed";
    WriteText(dir / "body.csv", CountryCsv(3000));
    WriteText(dir / "one.csv", CountryCsv(1));
    ASSERT_EQ(Cli("csv2shp body.csv body.gpkg"), 0);
    EXPECT_EQ(Tool(std::string("python3 ") + kValidateGpkg + " body.gpkg"), "");
    ASSERT_EQ(Cli("csv2shp body.csv other"), 0);
    Tool("ogr2ogr -update body.gpkg other_jtsk.shp -nln cesty");
    // One waypoint takes the place of 3000 while a layer added by ogr2ogr stays in the file.
    // Anything left over from the larger layers, in the tables or their indexes, is there for the
    // validator to find.
    ASSERT_EQ(Cli("csv2shp one.csv body.gpkg"), 0);
    EXPECT_EQ(Tool(std::string("python3 ") + kValidateGpkg + " body.gpkg"), "");
}

TEST_F(GpkgGdal, LayersOgr2ogrWroteConvertToTheShapefilesWaypointsAlsoOneInWgs84)
{
    WriteText(dir / "body.csv", CountryCsv(200));
    ASSERT_EQ(Cli("csv2shp body.csv"), 0);
    ASSERT_EQ(Cli("shp2csv body_jtsk.shp from_shp.csv"), 0);
    Tool("ogr2ogr -f GPKG east.gpkg body_jtsk.shp");
    Tool("ogr2ogr -f GPKG -t_srs EPSG:5513 south.gpkg body_jtsk.shp");
    Tool("ogr2ogr -f GPKG wgs.gpkg body_wgs.shp");

    ASSERT_EQ(Cli("shp2csv east.gpkg from_east.csv"), 0);
    EXPECT_EQ(ReadText(dir / "from_east.csv"), ReadText(dir / "from_shp.csv"));
    // Southing and westing, as GDAL turns the points: the same places.
    ASSERT_EQ(Cli("shp2csv south.gpkg"), 0);
    const std::vector<CsvPoint> south = CsvPoints(dir / "body_jtsk.csv");
    const std::vector<CsvPoint> expected = CsvPoints(dir / "from_shp.csv");
    ASSERT_EQ(south.size(), expected.size());
    for (std::size_t i = 0; i < south.size(); ++i) {
        EXPECT_EQ(south[i].name, expected[i].name);
        EXPECT_NEAR(south[i].lat, expected[i].lat, 1e-8);
        EXPECT_NEAR(south[i].lon, expected[i].lon, 1e-8);
    }

    // A GeoPackage without an S-JTSK layer: its only point layer, in
    // WGS84, gives its waypoints as they stand.
    std::string err;
    ASSERT_EQ(Cli("shp2csv wgs.gpkg", &err), 0) << err;
    const std::vector<CsvPoint> wgs = CsvPoints(dir / "body_wgs.csv");
    ASSERT_EQ(wgs.size(), expected.size());
    for (std::size_t i = 0; i < wgs.size(); ++i)
        EXPECT_NEAR(wgs[i].lat, expected[i].lat, 1e-6);
    // One in a system the program does not know is refused with its name.
    Tool("ogr2ogr -f GPKG merc.gpkg body_wgs.shp -t_srs EPSG:3857");
    EXPECT_EQ(Cli("shp2csv merc.gpkg", &err), 2);
    EXPECT_NE(err.find("není žádná bodová vrstva v systému, který program převádí"), std::string::npos)
        << err;
    // A layer in S-JTSK [JTSK03] is no plain S-JTSK layer, 2 m off: its
    // points go through GKÚ's grid first. The waypoints lie in Czechia,
    // beyond that grid, so they are refused with its word.
    Tool("ogr2ogr -f GPKG j03.gpkg body_jtsk.shp -a_srs EPSG:8353");
    EXPECT_EQ(Cli("shp2csv --layer body_jtsk j03.gpkg", &err), 1);
    EXPECT_NE(err.find("GKÚ"), std::string::npos) << err;
}

TEST_F(GpkgGdal, AnotherProgramsLayersStayAndAFailedOrRefusedRunChangesNothing)
{
    WriteText(dir / "body.csv", CountryCsv(50));
    ASSERT_EQ(Cli("csv2shp body.csv other"), 0);
    Tool("ogr2ogr -f GPKG body.gpkg other_jtsk.shp -nln cesty");
    ASSERT_EQ(Cli("csv2shp body.csv body.gpkg"), 0);
    ASSERT_EQ(Cli("csv2shp body.csv body.gpkg"), 0); // the two layers replaced, not doubled
    const std::string summary = Tool("ogrinfo -ro -so body.gpkg");
    for (const char* layer : { "cesty (Point)", "body_wgs (Point)", "body_jtsk (Point)" })
        EXPECT_NE(summary.find(layer), std::string::npos) << summary;
    EXPECT_NE(OgrInfo("body.gpkg", "body_jtsk").find("Feature Count: 50\n"), std::string::npos);

    // Several S-JTSK layers now: listed, and the run stops.
    std::string err;
    EXPECT_EQ(Cli("shp2csv body.gpkg", &err), 2);
    EXPECT_NE(err.find("  'body_jtsk' (POINT, EPSG:5514)\n  'cesty' (POINT, EPSG:5514)"), std::string::npos)
        << err;
    EXPECT_EQ(Cli("shp2csv --layer CESTY --name-field NAME body.gpkg cesty.gpx"), 0);
    // The shapefile kept 10 characters of each name (not the 10 bytes
    // "Křižovat"), ogr2ogr copied them.
    EXPECT_NE(ReadText(dir / "cesty.gpx").find("<name>Křižovatka</name>"), std::string::npos);

    const Bytes before = ReadBytes(dir / "body.gpkg");
    WriteText(
        dir / "bad.csv", CountryCsv(20) + "W,Zlom,50.1,nic,6,15,99,9,5,7,,18,Default Color,S+N,1,0\r\n");
    EXPECT_EQ(Cli("csv2shp bad.csv body.gpkg", &err), 1);
    EXPECT_NE(err.find("bad.csv: řádek 25: zeměpisná délka: 'nic' is not a valid floating point value"),
        std::string::npos)
        << err;
    EXPECT_EQ(ReadBytes(dir / "body.gpkg"), before);

    WriteText(dir / "notes.gpkg", "not a database\n");
    EXPECT_EQ(Cli("csv2shp body.csv notes.gpkg", &err), 2);
    EXPECT_NE(err.find("není GeoPackage"), std::string::npos) << err;
    EXPECT_EQ(ReadText(dir / "notes.gpkg"), "not a database\n");
    EXPECT_EQ(Cli("csv2shp bad.csv new.gpkg"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.gpkg"));
}

} // namespace
} // namespace prevod
