// Independent checks of the bulk conversions, run through prevod-cli: GDAL's
// ogrinfo reads the layers back, PROJ's cs2cs recomputes the S-JTSK points,
// gdalsrsinfo identifies the .prj files, and a layer written by ogr2ogr is
// turned into waypoints. Skipped where GDAL's or PROJ's tools are missing.

#include "support/exchange_test_support.h"
#include "support/gis_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;

// The same datum shift as a 3D pipeline, for the height above Bessel that
// cs2cs leaves alone: WGS84 longitude, latitude and height to Bessel ones.
constexpr const char* kProjWgsToBessel3d
    = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=WGS84 "
      "+step +inv +proj=helmert +x=570.8285 +y=85.6769 +z=462.842 +rx=4.9984 +ry=1.5867 +rz=5.2611 "
      "+s=3.5623 +convention=position_vector +step +inv +proj=cart +ellps=bessel "
      "+step +proj=unitconvert +xy_in=rad +xy_out=deg";

struct Waypoint {
    std::string name;
    std::string lat, lon, altitude; // as written in the CSV
};

std::string WaypointLine(const Waypoint& w)
{
    return "W," + w.name + "," + w.lat + "," + w.lon + ",6,15,99,9,5,7,,18,Default Color,S+N," + w.altitude
        + ",0\r\n";
}

std::string Fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// `count` waypoints spread evenly over the Czech Republic (48.6..51.0 N,
// 12.1..18.8 E) by two incommensurate strides, altitudes 0..1500 m.
std::vector<Waypoint> CountryWaypoints(int count)
{
    std::vector<Waypoint> points;
    for (int i = 0; i < count; ++i) {
        const double u = std::fmod(i * 0.6180339887498949, 1.0);
        const double v = std::fmod(i * 0.7548776662466927 + 0.1, 1.0);
        char name[16];
        std::snprintf(name, sizeof name, "B%03d", i);
        points.push_back(
            { name, Fixed(48.6 + 2.4 * u, 8), Fixed(12.1 + 6.7 * v, 8), Fixed((i * 37) % 1500 + 0.5, 1) });
    }
    return points;
}

std::string CsvOf(const std::vector<Waypoint>& points)
{
    std::string csv = kCsvHeader;
    for (const Waypoint& w : points)
        csv += WaypointLine(w);
    return csv;
}

class BulkGdal : public ToolsFixture {
protected:
    void SetUp() override
    {
        SkipWithout({ "ogrinfo", "ogr2ogr", "gdalsrsinfo", "cs2cs", "cct" }, "GDAL or PROJ");
    }

    std::string OgrInfo(const std::string& file) { return Tool("ogrinfo -ro -al -nomd " + Quoted(file)); }
};

TEST_F(BulkGdal, WaypointsBecomeLayersThatGdalReadsWithTheirPointsAndValues)
{
    const std::vector<Waypoint> points = CountryWaypoints(300);
    WriteText(dir / "body.csv", CsvOf(points));
    ASSERT_EQ(Cli("csv2shp body.csv"), 0);

    const std::string wgsInfo = OgrInfo("body_wgs.shp");
    EXPECT_NE(wgsInfo.find("Geometry: Point\nFeature Count: 300\n"), std::string::npos) << wgsInfo;
    for (const char* field : { "name: String (10.0)", "lat: Real (12.8)", "longit: Real (12.8)",
             "datum: String (11.0)", "cas: String (9.0)", "typ: Integer (6.0)", "vyska: Real (8.2)" })
        EXPECT_NE(wgsInfo.find(std::string(field) + "\n"), std::string::npos) << field;
    const std::vector<Feature> wgs = Features(wgsInfo);
    ASSERT_EQ(wgs.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(points[i].name);
        const Waypoint& w = points[i];
        const Feature& f = wgs[i];
        // The WGS84 layer holds the numbers read, exactly.
        EXPECT_EQ(f.x, std::stod(w.lon));
        EXPECT_EQ(f.y, std::stod(w.lat));
        const std::map<std::string, std::string> expected = {
            { "name", w.name },
            { "lat", w.lat },
            { "longit", w.lon },
            { "datum", "15.6.99" },
            { "cas", "9:5:7" },
            { "typ", "18" },
            { "vyska", Fixed(std::stod(w.altitude), 2) },
        };
        EXPECT_EQ(f.values, expected);
    }

    // The S-JTSK layer against PROJ, each point from its longitude, latitude
    // and altitude, as the conversion transforms it; its height from cct.
    std::string lonLatHeight;
    for (const Waypoint& w : points)
        lonLatHeight += w.lon + " " + w.lat + " " + w.altitude + "\n";
    WriteText(dir / "lonlat.txt", lonLatHeight);
    std::istringstream proj(
        Tool(std::string("cs2cs -f %.6f ") + kProjWgs84 + " +to " + kProjKrovak + " lonlat.txt"));
    std::istringstream bessel(Tool(std::string("cct -d 6 ") + kProjWgsToBessel3d + " lonlat.txt"));
    const std::string jtskInfo = OgrInfo("body_jtsk.shp");
    EXPECT_NE(jtskInfo.find("Geometry: Point\nFeature Count: 300\n"), std::string::npos) << jtskInfo;
    const std::vector<Feature> jtsk = Features(jtskInfo);
    ASSERT_EQ(jtsk.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(points[i].name);
        double x = 0, y = 0, h = 0, lon = 0, lat = 0, height = 0;
        std::string time;
        ASSERT_TRUE(proj >> x >> y >> h);
        ASSERT_TRUE(bessel >> lon >> lat >> height >> time);
        const Feature& f = jtsk[i];
        EXPECT_NEAR(f.x, x, 0.01);
        EXPECT_NEAR(f.y, y, 0.01);
        // The table holds the same X and Y cut to the cm, and the height
        // above Bessel cut to the cm: the transformation's closed-form height
        // stays within 5 mm of the 3D Helmert (4 mm below it here).
        for (const auto& [field, value] : { std::pair { "x", f.x }, std::pair { "y", f.y } }) {
            const double stored = std::stod(f.values.at(field));
            EXPECT_LT(std::fabs(stored - value), 0.01) << field;
            EXPECT_LE(std::fabs(stored), std::fabs(value)) << field;
        }
        EXPECT_NEAR(std::stod(f.values.at("vyska")), height, 0.015);
        EXPECT_EQ(f.values.at("name"), points[i].name);
    }

    // And back: the S-JTSK layer becomes the starting waypoints again, to the
    // mm of X and Y and the 8 decimals of the CSV (2e-8 degree), and for the
    // difference between the point's height above Bessel and the 500 m that
    // every point goes back at: through the Helmert rotation (about 5") a
    // point moves by 1.5e-10 degree per metre of height, 1e-7 degree in all.
    ASSERT_EQ(Cli("shp2csv body_jtsk.shp zpet.csv"), 0);
    const std::vector<CsvPoint> back = CsvPoints(dir / "zpet.csv");
    ASSERT_EQ(back.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(points[i].name);
        EXPECT_EQ(back[i].name, points[i].name);
        const double tolerance = 2e-8 + 3e-10 * std::fabs(std::stod(jtsk[i].values.at("vyska")) - 500.0);
        EXPECT_NEAR(back[i].lat, std::stod(points[i].lat), tolerance);
        EXPECT_NEAR(back[i].lon, std::stod(points[i].lon), tolerance);
    }
}

TEST_F(BulkGdal, ProjectionFilesAreIdentifiedAsWgs84AndKrovakEastNorth)
{
    WriteText(dir / "body.csv", CsvOf(CountryWaypoints(2)));
    ASSERT_EQ(Cli("csv2shp body.csv"), 0);
    EXPECT_NE(Tool("gdalsrsinfo -e body_wgs.prj").find("\nEPSG:4326\n"), std::string::npos);
    EXPECT_NE(Tool("gdalsrsinfo -e body_jtsk.prj").find("\nEPSG:5514\n"), std::string::npos);
}

TEST_F(BulkGdal, CzechNamesReachGdalFromCodePage1250AndFromUtf8)
{
    struct Case {
        const char* name;
        std::string reka, sumava; // the two names as the CSV file holds them
        const char* codePage;
    };
    const Case cases[] = {
        { "code page 1250",
            "\xD8"
            "eka",
            "\x8A"
            "umava",
            "1250" },
        { "UTF-8", "Řeka", "Šumava", "UTF-8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(dir / "jmena.csv",
            kCsvHeader + WaypointLine({ c.reka, "50.1", "14.4", "200" })
                + WaypointLine({ c.sumava, "49.0", "13.6", "900" }));
        ASSERT_EQ(Cli("csv2shp jmena.csv"), 0);
        for (const char* layer : { "jmena_wgs", "jmena_jtsk" }) {
            SCOPED_TRACE(layer);
            EXPECT_EQ(ReadText(dir / (std::string(layer) + ".cpg")), c.codePage);
            const std::vector<Feature> features = Features(OgrInfo(std::string(layer) + ".shp"));
            ASSERT_EQ(features.size(), 2u);
            EXPECT_EQ(features[0].values.at("name"), "Řeka");
            EXPECT_EQ(features[1].values.at("name"), "Šumava");
        }
    }
}

TEST_F(BulkGdal, PartlyConvertedLayersOpenWithTheWaypointsBeforeTheBadLine)
{
    std::vector<Waypoint> points = CountryWaypoints(400);
    points[296].lat = "49.5O"; // a letter O for a zero: the line 301 of the file
    WriteText(dir / "body.csv", CsvOf(points));
    std::string err;
    EXPECT_EQ(Cli("csv2shp body.csv", &err), 1);
    EXPECT_EQ(err,
        "prevod-cli: body.csv: řádek 301: zeměpisná šířka: '49.5O' is not a valid floating point value\n");
    for (const char* layer : { "body_wgs.shp", "body_jtsk.shp" }) {
        SCOPED_TRACE(layer);
        const std::string info = OgrInfo(layer);
        EXPECT_NE(info.find("Feature Count: 296\n"), std::string::npos) << info;
        EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
        EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
        const std::vector<Feature> features = Features(info);
        ASSERT_EQ(features.size(), 296u);
        EXPECT_EQ(features.back().values.at("name"), "B295");
    }
}

TEST_F(BulkGdal, PointLayerWrittenByOgr2ogrBecomesWaypoints)
{
    // WGS84 points with a number and a name, projected by GDAL to S-JTSK.
    const std::vector<Waypoint> points = CountryWaypoints(50);
    std::string json = R"({"type":"FeatureCollection","features":[)";
    for (std::size_t i = 0; i < points.size(); ++i) {
        json += std::string(i > 0 ? "," : "") + R"({"type":"Feature","properties":{"cislo":)"
            + std::to_string(i) + R"(,"nazev":"  )" + points[i].name
            + R"( "},"geometry":{"type":"Point","coordinates":[)" + points[i].lon + "," + points[i].lat
            + "]}}";
    }
    json += "]}";
    WriteText(dir / "body.geojson", json);
    Tool(std::string("ogr2ogr -f 'ESRI Shapefile' -s_srs EPSG:4326 -t_srs '") + kProjKrovak
        + "' gdal.shp body.geojson");

    std::string err;
    ASSERT_EQ(Cli("shp2csv --name-field NAZEV gdal.shp", &err), 0) << err;
    EXPECT_EQ(err, "");
    const std::vector<CsvPoint> back = CsvPoints(dir / "gdal.csv");
    ASSERT_EQ(back.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(points[i].name);
        EXPECT_EQ(back[i].name, points[i].name); // the spaces around it trimmed
        // PROJ projects at height 0, the conversion goes back at 500 m above
        // Bessel: through the Helmert rotation that moves a point by about a
        // centimetre, 1.5e-7 degree.
        EXPECT_NEAR(back[i].lat, std::stod(points[i].lat), 3e-7);
        EXPECT_NEAR(back[i].lon, std::stod(points[i].lon), 3e-7);
    }
}

} // namespace
} // namespace prevod
