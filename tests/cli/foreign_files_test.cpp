// Files that other programs wrote, as a user brings them to prevod-cli:
// layers in other coordinate systems and of other point types written by
// ogr2ogr, tables with deleted records or without their end mark, names that
// the waypoint file cannot hold as they stand, and inputs that hold no
// waypoint at all. Skipped where GDAL's tools are missing.

#include "support/exchange_test_support.h"
#include "support/gis_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;

struct Place {
    const char* name;
    double lat, lon;
};

// Brno, Ostrava and Plzeň: south of the old area box, and far apart.
const std::vector<Place> kPlaces = {
    { "Brno", 49.19522, 16.60796 },
    { "Ostrava", 49.83465, 18.28204 },
    { "Plzen", 49.74747, 13.37759 },
};

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.8f", value);
    return text;
}

// The places as GeoJSON, each at `height` when one is given.
std::string GeoJson(const std::vector<Place>& places, const char* height = nullptr)
{
    std::string json = R"({"type":"FeatureCollection","features":[)";
    for (std::size_t i = 0; i < places.size(); ++i) {
        json += std::string(i > 0 ? "," : "") + R"({"type":"Feature","properties":{"nazev":")"
            + places[i].name + R"("},"geometry":{"type":"Point","coordinates":[)" + Number(places[i].lon)
            + "," + Number(places[i].lat) + (height != nullptr ? std::string(",") + height : std::string())
            + "]}}";
    }
    return json + "]}";
}

class ForeignFiles : public ToolsFixture {
protected:
    void SetUp() override { SkipWithout({ "ogr2ogr", "ogrinfo" }, "GDAL"); }

    // The places as a layer that ogr2ogr writes from WGS84 in `srs`, with
    // its further options.
    void Layer(const std::string& name, const std::string& srs, const std::string& options = "",
        const char* height = nullptr)
    {
        WriteText(dir / "places.geojson", GeoJson(kPlaces, height));
        Tool("ogr2ogr -f 'ESRI Shapefile' -s_srs EPSG:4326 -t_srs " + Quoted(srs) + " " + options + " " + name
            + ".shp places.geojson");
    }

    // The waypoints of a CSV file against the places, within `tolerance`
    // degrees.
    void ExpectPlaces(const std::string& csv, double tolerance, const std::vector<Place>& places = kPlaces)
    {
        const std::vector<CsvPoint> back = CsvPoints(dir / csv);
        ASSERT_EQ(back.size(), places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(places[i].name);
            EXPECT_EQ(back[i].name, places[i].name);
            EXPECT_NEAR(back[i].lat, places[i].lat, tolerance);
            EXPECT_NEAR(back[i].lon, places[i].lon, tolerance);
        }
    }

    bool Exists(const std::string& name) { return std::filesystem::exists(dir / name); }
};

// The CSV keeps 8 decimals, cut: a layer in degrees comes back to 1e-8.
constexpr double kCutTo8Decimals = 1.01e-8;

TEST_F(ForeignFiles, Wgs84AndEtrs89LayersBecomeWaypointsWithoutTransformation)
{
    for (const char* srs : { "EPSG:4326", "EPSG:4258", "EPSG:4979" }) {
        SCOPED_TRACE(srs);
        Layer("stupne", srs);
        std::string err;
        ASSERT_EQ(Cli("shp2csv --name-field nazev stupne.shp", &err), 0) << err;
        EXPECT_EQ(err, "");
        ExpectPlaces("stupne.csv", kCutTo8Decimals);
    }
}

// A layer GDAL wrote in S-JTSK [JTSK03] (EPSG:8353, from ETRS89 by PROJ's
// EPSG:8365) was refused by its system's name; by the official method its
// points come back through GKÚ's chain to about a centimetre (EPSG:8367 is
// not the exact inverse of 8365).
TEST_F(ForeignFiles, Jtsk03LayerFromSlovakiaComesBackByGkusChain)
{
    const std::vector<Place> slovak
        = { { "Bratislava", 48.14382, 17.10997 }, { "Kosice", 48.72063, 21.25771 } };
    WriteText(dir / "places.geojson", GeoJson(slovak));
    Tool("ogr2ogr -f 'ESRI Shapefile' -s_srs EPSG:4258 -t_srs EPSG:8353 j03.shp places.geojson");
    std::string err;
    ASSERT_EQ(Cli("--official shp2csv --name-field nazev j03.shp", &err), 0) << err;
    ExpectPlaces("j03.csv", 2e-7, slovak);
}

TEST_F(ForeignFiles, LayerInAnotherSystemIsRefusedWithItsName)
{
    struct Case {
        const char* srs;
        const char* named;
    };
    for (const Case& c : { Case { "EPSG:32632", "WGS_1984_UTM_Zone_32N" }, Case { "EPSG:3857", "Mercator" },
             Case { "EPSG:4156", "GCS_S_JTSK" } }) {
        SCOPED_TRACE(c.srs);
        Layer("cizi", c.srs);
        std::string err;
        EXPECT_EQ(Cli("shp2csv cizi.shp", &err), 2);
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        EXPECT_FALSE(Exists("cizi.csv"));
    }
}

// A layer that GDAL projected into TM33, TM34, UTM 33N or 34N (either axis
// order) gives the places back to the CSV's 8 decimals: both sides compute
// the projection exactly, and WGS84 and ETRS89 are the same numbers.
TEST_F(ForeignFiles, LayersInTransverseMercatorBecomeTheirPlaces)
{
    for (const char* srs :
        { "EPSG:3045", "EPSG:25833", "EPSG:3046", "EPSG:25834", "EPSG:32633", "EPSG:32634" }) {
        SCOPED_TRACE(srs);
        Layer("tm", srs);
        std::string err;
        ASSERT_EQ(Cli("shp2csv --name-field nazev tm.shp", &err), 0) << err;
        EXPECT_EQ(err, "");
        ExpectPlaces("tm.csv", kCutTo8Decimals);
    }
}

// The surveyors' S-JTSK (EPSG:5513, southing and westing, positive) and the
// program's (5514) give the same places. GDAL goes to S-JTSK by EPSG's own
// datum shift, which differs from the program's by a few centimetres (1e-6
// degree); the axes taken wrong would put the places hundreds of km away.
TEST_F(ForeignFiles, KrovakLayersOfBothAxesBecomeTheSamePlaces)
{
    for (const char* srs : { "EPSG:5514", "EPSG:5513", "ESRI:102067" }) {
        SCOPED_TRACE(srs);
        Layer("jtsk", srs);
        std::string err;
        ASSERT_EQ(Cli("shp2csv --name-field nazev jtsk.shp", &err), 0) << err;
        ExpectPlaces("jtsk.csv", 2e-6);
    }
}

TEST_F(ForeignFiles, LayerWithoutPrjIsRefusedWhenItsPointsCannotBeJtsk)
{
    Layer("bez", "EPSG:4326");
    std::filesystem::remove(dir / "bez.prj");
    std::string err;
    EXPECT_EQ(Cli("shp2csv bez.shp", &err), 2);
    EXPECT_NE(err.find(".prj"), std::string::npos) << err;
    EXPECT_FALSE(Exists("bez.csv"));

    // The surveyors' positive coordinates cannot be the program's either.
    Layer("bez", "EPSG:5513");
    std::filesystem::remove(dir / "bez.prj");
    EXPECT_EQ(Cli("shp2csv bez.shp", &err), 2);
    EXPECT_NE(err.find(".prj"), std::string::npos) << err;

    // An S-JTSK layer without its .prj converts as before.
    Layer("bez", kProjKrovak);
    std::filesystem::remove(dir / "bez.prj");
    ASSERT_EQ(Cli("shp2csv --name-field nazev bez.shp", &err), 0) << err;
    ExpectPlaces("bez.csv", 3e-7);
}

// GDAL writes PointZ for points with heights (GPS points), with or without
// the measure, and PointM for measures. The layers are projected by PROJ
// with the program's own datum shift. The z is the height the point goes
// back at: 3000 m given, about 2955 m above Bessel after GDAL's datum shift.
// At the fixed 500 m instead the places would move by 3.7e-7 degree (1.5e-10
// degree a metre through the Helmert rotation); the closed-form height and
// the CSV's 8 decimals leave 5e-8.
TEST_F(ForeignFiles, PointZAndPointMLayersAreReadAsPointsWithTheirHeights)
{
    struct Case {
        const char* options;
        const char* height;
        double tolerance;
    };
    const Case cases[] = {
        { "-dim XYZ", "3000", 1e-7 },
        { "-dim XYZM -lco SHPT=POINTZM", "3000", 1e-7 },
        { "-dim XYM", nullptr, 3e-7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Layer("vyska", kProjKrovak, c.options, c.height);
        std::string err;
        ASSERT_EQ(Cli("shp2csv --name-field nazev vyska.shp", &err), 0) << err;
        ExpectPlaces("vyska.csv", c.tolerance);
    }
    Layer("vyska", "EPSG:4979", "-dim XYZ", "3000");
    ASSERT_EQ(Cli("shp2csv --name-field nazev vyska.shp"), 0);
    ExpectPlaces("vyska.csv", kCutTo8Decimals);
}

// The same places as a PointZ GeoPackage of ogr2ogr: they went back at the
// fixed 500 m, 3.7e-7 degree off; now at their z, as from a shapefile. The
// GPX gets the WGS84 height of the point, the same from both (GDAL keeps the
// z of 3000 m, taken as above Bessel: about 45 m more above WGS84).
TEST_F(ForeignFiles, GeoPackagePointZGoesBackAtItsZAsAShapefilesDoes)
{
    WriteText(dir / "places.geojson", GeoJson(kPlaces, "3000"));
    Tool(std::string("ogr2ogr -f GPKG -s_srs EPSG:4326 -t_srs '") + kProjKrovak
        + "' -dim XYZ -nln vyska vyska.gpkg places.geojson");
    ASSERT_NE(Tool("ogrinfo -ro -so vyska.gpkg vyska").find("3D Point"), std::string::npos);
    std::string err;
    ASSERT_EQ(Cli("shp2csv --name-field nazev vyska.gpkg", &err), 0) << err;
    ExpectPlaces("vyska.csv", 1e-7);
    ASSERT_EQ(Cli("shp2csv --name-field nazev vyska.gpkg vyska.gpx", &err), 0) << err;

    Layer("vyska", kProjKrovak, "-dim XYZ", "3000");
    ASSERT_EQ(Cli("shp2csv --name-field nazev vyska.shp vyska_shp.gpx", &err), 0) << err;
    const std::string gpx = ReadText(dir / "vyska.gpx");
    EXPECT_EQ(gpx, ReadText(dir / "vyska_shp.gpx"));
    for (std::size_t at = 0, n = 0; n < kPlaces.size(); ++n) {
        at = gpx.find("<ele>", at);
        ASSERT_NE(at, std::string::npos) << gpx;
        at += 5;
        const double ele = std::stod(gpx.substr(at));
        EXPECT_GT(ele, 3040.0) << gpx;
        EXPECT_LT(ele, 3050.0) << gpx;
    }
}

TEST_F(ForeignFiles, RecordsDeletedByGdalAreSkippedAndTheEndMarkIsOptional)
{
    // GDAL marks a deleted feature's record in the table and leaves its
    // point in the main file until the layer is packed.
    if (std::system("/usr/bin/python3 -c 'import osgeo' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GDAL's Python bindings (python3-gdal) are not installed";
    Layer("smazane", kProjKrovak);
    Tool("/usr/bin/python3 -c \"from osgeo import gdal; "
         "ds = gdal.OpenEx('smazane.shp', gdal.OF_VECTOR | gdal.OF_UPDATE, open_options=['AUTO_REPACK=NO']); "
         "assert ds.GetLayer(0).DeleteFeature(1) == 0; ds = None\"");
    ASSERT_EQ(ReadBytes(dir / "smazane.shp").size(), 100u + 3 * 28);
    std::string err;
    ASSERT_EQ(Cli("shp2csv --name-field nazev smazane.shp", &err), 0) << err;
    ExpectPlaces("smazane.csv", 3e-7, { kPlaces[0], kPlaces[2] });

    Layer("bezkonce", kProjKrovak, "-lco DBF_EOF_CHAR=NO");
    ASSERT_NE(ReadBytes(dir / "bezkonce.dbf").back(), 0x1A);
    ASSERT_EQ(Cli("shp2csv --name-field nazev bezkonce.shp", &err), 0) << err;
    ExpectPlaces("bezkonce.csv", 3e-7);
}

// ogr2ogr writes the table in the code page its ENCODING names, and a .cpg
// that says so; each used to be read as 1250 ("Žižkov věž" became "®iľkov
// věľ" in the GPX of an ISO 8859-2 layer). A GPX file gets the names in
// UTF-8, a waypoint file in 1250.
TEST_F(ForeignFiles, NamesAreReadInTheCodePageTheCpgNames)
{
    struct Case {
        const char* encoding;
        const char* name; // what the code page holds of Czech
    };
    const Case cases[] = {
        { "ISO-8859-2", "Žižkov věž" },
        { "CP852", "Žižkov věž" },
        { "CP1252", "Café Noël" },
        { "CP1250", "Žižkov věž" },
        { "UTF-8", "Žižkov věž" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const std::vector<Place> places = { { c.name, 50.0886, 14.4324 } };
        WriteText(dir / "places.geojson", GeoJson(places));
        Tool(std::string("ogr2ogr -f 'ESRI Shapefile' -s_srs EPSG:4326 -t_srs '") + kProjKrovak
            + "' -lco ENCODING=" + c.encoding + " kod.shp places.geojson");
        ASSERT_EQ(ReadText(dir / "kod.cpg"), c.encoding);
        std::string err;
        ASSERT_EQ(Cli("shp2csv --name-field nazev kod.shp kod.gpx", &err), 0) << err;
        EXPECT_NE(
            ReadText(dir / "kod.gpx").find(std::string("<name>") + c.name + "</name>"), std::string::npos)
            << ReadText(dir / "kod.gpx");
        ASSERT_EQ(Cli("shp2csv --name-field nazev kod.shp kod.csv", &err), 0) << err;
        const std::string csv = ReadText(dir / "kod.csv");
        const std::string expected = std::string(c.encoding) == "UTF-8" ? std::string("\r\nW,Žižkov věž,")
                                                                        : "\r\nW,"
                + Tool(std::string("printf '%s' '") + c.name + "' | iconv -f UTF-8 -t CP1250").substr(0, 10)
                + ",";
        EXPECT_NE(csv.find(expected), std::string::npos) << csv;
    }

    // A code page no converter knows is refused by its name before anything
    // is written (exit status 2).
    WriteText(dir / "kod.cpg", "X-NEZNAMA\r\n");
    std::string err;
    EXPECT_EQ(Cli("shp2csv --name-field nazev kod.shp nic.gpx", &err), 2);
    EXPECT_NE(err.find("'kod.cpg'"), std::string::npos) << err;
    EXPECT_NE(err.find("'X-NEZNAMA'"), std::string::npos) << err;
    EXPECT_FALSE(Exists("nic.gpx"));
}

// A comma or a line end in a name would shift the columns of its line, or
// start a line of its own that reads as a waypoint.
TEST_F(ForeignFiles, NamesWithCommasAndLineEndsReadBackAsTheSameWaypoints)
{
    const std::vector<Place> odd = { { "Brno,hl.n.", 49.19, 16.61 }, { "X\\r\\nW,Y,1", 49.8, 18.2 } };
    WriteText(dir / "places.geojson", GeoJson(odd));
    Tool(std::string("ogr2ogr -f 'ESRI Shapefile' -s_srs EPSG:4326 -t_srs '") + kProjKrovak
        + "' divne.shp places.geojson");
    std::string err;
    ASSERT_EQ(Cli("shp2csv --name-field nazev divne.shp", &err), 0) << err;
    ExpectPlaces("divne.csv", 3e-7, { { "Brno hl.n.", 49.19, 16.61 }, { "X  W Y 1", 49.8, 18.2 } });

    // And from a GPX file through both layers.
    WriteText(dir / "vylet.gpx",
        R"(<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">)"
        R"(<wpt lat="49.19" lon="16.61"><name>Brno,hl.n.</name></wpt></gpx>)");
    ASSERT_EQ(Cli("csv2shp vylet.gpx"), 0);
    ASSERT_EQ(Cli("shp2csv vylet_jtsk.shp zpet.csv"), 0);
    ExpectPlaces("zpet.csv", 3e-7, { { "Brno hl.n.", 49.19, 16.61 } });
}

// Each is told with a word and makes no layers: a file without waypoints is
// refused before anything is written (exit status 2), a fault found in
// reading the file fails the run (1).
TEST_F(ForeignFiles, InputsWithoutWaypointsAreToldAndMakeNoLayers)
{
    const std::string gpxStart = R"(<?xml version="1.0"?>)"
                                 "\n";
    const std::string gpxBody = R"(<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">)"
                                R"(<wpt lat="49.19" lon="16.61"><name>A</name></wpt></gpx>)";
    struct Case {
        const char* what;
        std::string content;
        const char* told;
        int status;
    };
    const std::vector<Case> cases = {
        { "a GPX with a DOCTYPE", gpxStart + "<!DOCTYPE gpx>\n" + gpxBody, "DOCTYPE", 1 },
        { "a GPX with entities", gpxStart + "<!DOCTYPE gpx [<!ENTITY a \"b\">]>\n" + gpxBody, "DOCTYPE", 1 },
        { "KML", gpxStart + "<kml><Placemark/></kml>", "<kml>", 1 },
        { "XML that is not well formed", gpxStart + "<gpx><wpt></gpx>",
            "vstup.gpx: řádek 2: <wpt> bez atributu lat", 1 },
        { "a gzip file", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "binary", "gzip", 2 },
        { "a plain CSV", "name,lat,lon\nA,49.19,16.61\n", "žádný bod", 2 },
        { "an empty file", "", "žádný bod", 2 },
        { "a binary file", std::string("\x00\x01\x02\xFF\xFE\x80", 6), "žádný bod", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(dir / "vstup.gpx", c.content);
        std::string err;
        EXPECT_EQ(Cli("csv2shp vstup.gpx", &err), c.status);
        EXPECT_NE(err.find(c.told), std::string::npos) << err;
        EXPECT_FALSE(Exists("vstup_wgs.shp"));
        EXPECT_FALSE(Exists("vstup_jtsk.dbf"));
    }

    // A long comment before the root element is no reason to refuse a GPX.
    WriteText(dir / "dlouhy.gpx", gpxStart + "<!--" + std::string(1100000, 'x') + "-->\n" + gpxBody);
    std::string err;
    EXPECT_EQ(Cli("csv2shp dlouhy.gpx", &err), 0) << err;
    EXPECT_TRUE(Exists("dlouhy_jtsk.shp"));
}

TEST_F(ForeignFiles, BadWaypointLineIsNamedByItsLineNumber)
{
    WriteText(dir / "body.csv",
        kCsvHeader + WaypointLine("A", "49.19", "16.61") + "\r\n" + WaypointLine("B", "abc", "16.6"));
    std::string err;
    EXPECT_EQ(Cli("csv2shp body.csv", &err), 1);
    EXPECT_NE(err.find("body.csv: řádek 7: zeměpisná šířka: 'abc' is not a valid floating point value"),
        std::string::npos)
        << err;
}

// shp2csv writes waypoints only: a GeoPackage or a layer's file named as
// its output, or one of its input layer's own files, is refused before
// anything is touched (exit 2), and GDAL still reads them after.
TEST_F(ForeignFiles, Shp2csvNeverWritesOverAGeoPackageOrItsInputLayersFiles)
{
    Layer("t", "EPSG:5514");
    Tool("ogr2ogr -f GPKG -s_srs EPSG:4326 -t_srs EPSG:5514 projekt.gpkg places.geojson");
    const std::string gpkg = ReadText(dir / "projekt.gpkg");
    std::map<std::string, std::string> layer;
    for (const char* name : { "t.shp", "t.shx", "t.dbf", "t.prj", "t.cpg" })
        layer[name] = ReadText(dir / name);
    std::filesystem::create_hard_link(dir / "t.prj", dir / "prj-link.csv");
    for (const char* arguments : { "shp2csv t.shp projekt.gpkg", "shp2csv t.shp t.prj", "shp2csv t.shp t.shx",
             "shp2csv t.shp t.cpg", "shp2csv t.shp prj-link.csv", "shp2csv t.shp other.shp",
             "shp2csv projekt.gpkg projekt.gpkg-journal", "shp2csv projekt.gpkg out.GPKG" }) {
        SCOPED_TRACE(arguments);
        std::string err;
        EXPECT_EQ(Cli(arguments, &err), 2) << err;
        EXPECT_NE(err, "");
    }
    EXPECT_EQ(ReadText(dir / "projekt.gpkg"), gpkg);
    for (const auto& [name, bytes] : layer)
        EXPECT_EQ(ReadText(dir / name), bytes) << name;
    EXPECT_FALSE(Exists("other.shp"));
    EXPECT_FALSE(Exists("out.GPKG"));
    EXPECT_FALSE(Exists("projekt.gpkg-journal"));
    EXPECT_NE(Tool("ogrinfo -so projekt.gpkg").find("places"), std::string::npos);
    EXPECT_EQ(Cli("shp2csv --name-field nazev t.shp"), 0);
    ExpectPlaces("t.csv", 1e-6);
}

// A layer whose table another run of ogr2ogr wrote for fewer features: its
// names would go with other points. Refused, naming each file's count.
TEST_F(ForeignFiles, ALayerWhoseTableHoldsFewerRecordsIsRefusedNamingTheCounts)
{
    Layer("t", "EPSG:5514");
    WriteText(dir / "two.geojson", GeoJson({ kPlaces[0], kPlaces[1] }));
    Tool("ogr2ogr -f 'ESRI Shapefile' -s_srs EPSG:4326 -t_srs EPSG:5514 two.shp two.geojson");
    std::filesystem::copy_file(
        dir / "two.dbf", dir / "t.dbf", std::filesystem::copy_options::overwrite_existing);
    std::string err;
    EXPECT_EQ(Cli("shp2csv t.shp", &err), 2);
    EXPECT_EQ(err,
        "prevod-cli: Vrstva t.shp je poškozená nebo zapsaná jen zčásti: její soubory mají různý počet "
        "záznamů (t.shp 3, t.shx 3, t.dbf 2)\n");
    EXPECT_FALSE(Exists("t.csv"));
}

} // namespace
} // namespace prevod
