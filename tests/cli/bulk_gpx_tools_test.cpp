// GPX through prevod-cli against programs written elsewhere: GPX files made
// by GDAL's ogr2ogr and by GPSBabel become layers whose points PROJ's cs2cs
// confirms, and the GPX that shp2csv writes is read back by ogrinfo and by
// GPSBabel with every point and name. Skipped where a tool is missing.

#include "support/exchange_test_support.h"
#include "support/gis_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;

struct Place {
    std::string name;
    std::string lat, lon, ele; // as the input gives them
};

// `count` places spread over the Czech Republic, with names of Czech letters
// and of the characters XML escapes.
std::vector<Place> CountryPlaces(int count)
{
    const char* const stems[] = { "Říp", "Šumava", "Ďáblice", "A&B", "Kůň<5>" };
    std::vector<Place> places;
    for (int i = 0; i < count; ++i) {
        const double u = std::fmod(i * 0.6180339887498949, 1.0);
        const double v = std::fmod(i * 0.7548776662466927 + 0.1, 1.0);
        char lat[32], lon[32], ele[32];
        std::snprintf(lat, sizeof lat, "%.8f", 48.6 + 2.4 * u);
        std::snprintf(lon, sizeof lon, "%.8f", 12.1 + 6.7 * v);
        std::snprintf(ele, sizeof ele, "%.1f", (i * 37) % 1500 + 0.5);
        places.push_back({ std::string(stems[i % 5]) + std::to_string(i), lat, lon, ele });
    }
    return places;
}

class GpxTools : public ToolsFixture {
protected:
    void SetUp() override
    {
        SkipWithout({ "ogrinfo", "ogr2ogr", "cs2cs", "gpsbabel" }, "GDAL, PROJ or GPSBabel");
    }

    // The layers made from `gpx` hold the places: the WGS84 one exactly, the
    // S-JTSK one within a centimetre of cs2cs at each point's height.
    void ExpectLayersOf(const std::vector<Place>& places, bool withHeights)
    {
        ASSERT_EQ(Cli("csv2shp body.gpx"), 0);
        EXPECT_EQ(ReadText(dir / "body_jtsk.cpg"), "UTF-8");
        const std::vector<Feature> wgs = Features(Tool("ogrinfo -ro -al -nomd body_wgs.shp"));
        ASSERT_EQ(wgs.size(), places.size());
        std::string lonLat;
        for (const Place& p : places)
            lonLat += p.lon + " " + p.lat + " " + (withHeights ? p.ele : "0") + "\n";
        WriteText(dir / "lonlat.txt", lonLat);
        std::istringstream proj(
            Tool(std::string("cs2cs -f %.6f ") + kProjWgs84 + " +to " + kProjKrovak + " lonlat.txt"));
        const std::vector<Feature> jtsk = Features(Tool("ogrinfo -ro -al -nomd body_jtsk.shp"));
        ASSERT_EQ(jtsk.size(), places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(places[i].name);
            EXPECT_EQ(wgs[i].x, std::stod(places[i].lon));
            EXPECT_EQ(wgs[i].y, std::stod(places[i].lat));
            double x = 0, y = 0, h = 0;
            ASSERT_TRUE(proj >> x >> y >> h);
            EXPECT_NEAR(jtsk[i].x, x, 0.01);
            EXPECT_NEAR(jtsk[i].y, y, 0.01);
            // The field holds the name's first 10 bytes, whole characters.
            const std::string& name = jtsk[i].values.at("name");
            EXPECT_EQ(places[i].name.rfind(name, 0), 0u) << name;
            EXPECT_GE(name.size(), std::min<std::size_t>(places[i].name.size(), 9));
        }
    }
};

TEST_F(GpxTools, GpxWrittenByOgr2ogrBecomesLayersThatCs2csConfirms)
{
    const std::vector<Place> places = CountryPlaces(120);
    std::string json = R"({"type":"FeatureCollection","features":[)";
    for (std::size_t i = 0; i < places.size(); ++i) {
        json += std::string(i > 0 ? "," : "") + R"({"type":"Feature","properties":{"name":")" + places[i].name
            + R"("},"geometry":{"type":"Point","coordinates":[)" + places[i].lon + "," + places[i].lat
            + "]}}";
    }
    json += "]}";
    WriteText(dir / "body.geojson", json);
    Tool("ogr2ogr -f GPX body.gpx body.geojson");
    ExpectLayersOf(places, false);
}

TEST_F(GpxTools, GpxWrittenByGpsbabelFromCsvBecomesLayersThatCs2csConfirms)
{
    const std::vector<Place> places = CountryPlaces(120);
    std::string csv = "lat,lon,alt,name\n";
    for (const Place& p : places)
        csv += p.lat + "," + p.lon + "," + p.ele + ",\"" + p.name + "\"\n";
    WriteText(dir / "mista.csv", csv);
    Tool("gpsbabel -i unicsv -f mista.csv -o gpx,gpxver=1.1 -F body.gpx");
    ExpectLayersOf(places, true);
}

TEST_F(GpxTools, GpxWrittenByShp2csvIsReadByOgrinfoAndGpsbabel)
{
    // A layer from a waypoint CSV file in UTF-8, then back as GPX.
    const std::vector<Place> places = CountryPlaces(60);
    std::string gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"t\">\n";
    for (const Place& p : places) {
        std::string name;
        for (const char c : p.name)
            name += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        gpx += "<wpt lat=\"" + p.lat + "\" lon=\"" + p.lon + "\"><ele>" + p.ele + "</ele><name>" + name
            + "</name></wpt>\n";
    }
    WriteText(dir / "body.gpx", gpx + "</gpx>\n");
    ASSERT_EQ(Cli("csv2shp body.gpx"), 0);
    std::string err;
    ASSERT_EQ(Cli("shp2csv body_jtsk.shp zpet.gpx", &err), 0) << err;
    EXPECT_EQ(err, "");
    const std::vector<Feature> jtsk = Features(Tool("ogrinfo -ro -al -nomd body_jtsk.shp"));
    ASSERT_EQ(jtsk.size(), places.size());

    // Back within the few millimetres of the layer and of the 500 m every
    // point goes back at: through the Helmert rotation 1.5e-10 degree per
    // metre of height.
    const auto tolerance = [](const Place& p) { return 2e-8 + 3e-10 * std::fabs(std::stod(p.ele) - 500.0); };

    const std::vector<Feature> read = Features(Tool("ogrinfo -ro -nomd zpet.gpx waypoints"));
    ASSERT_EQ(read.size(), places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(places[i].name);
        EXPECT_EQ(read[i].values.at("name"), jtsk[i].values.at("name"));
        EXPECT_NEAR(read[i].y, std::stod(places[i].lat), tolerance(places[i]));
        EXPECT_NEAR(read[i].x, std::stod(places[i].lon), tolerance(places[i]));
    }

    // GPSBabel, as a GPS app's import would read it: one line per point.
    std::istringstream lines(Tool("gpsbabel -i gpx -f zpet.gpx -o unicsv -F -"));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("No,Latitude,Longitude,Name", 0), 0u) << line;
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(places[i].name);
        ASSERT_TRUE(std::getline(lines, line));
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (const char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                cells.push_back(std::exchange(cell, std::string()));
            else if (c != '\r')
                cell += c;
        }
        cells.push_back(cell);
        ASSERT_GE(cells.size(), 4u) << line;
        EXPECT_NEAR(std::stod(cells[1]), std::stod(places[i].lat), 1e-6);
        EXPECT_NEAR(std::stod(cells[2]), std::stod(places[i].lon), 1e-6);
        EXPECT_EQ(cells[3], jtsk[i].values.at("name"));
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

// GPSBabel's GPX of a receiver's points with heights and times: the layers
// keep both, and the GPX shp2csv writes gives them back, the height as the
// WGS84 height of the point (the layer's vyska above Bessel, to the
// centimetre, transformed back), as GPSBabel reads it; the waypoint file
// keeps its fixed tail.
TEST_F(GpxTools, TheLayersHeightsAndTimesReachTheGpxAsGpsbabelReadsThem)
{
    WriteText(dir / "mista.csv",
        "lat,lon,alt,name,utc_d,utc_t\n50.0875231,14.4213456,291.5,Kostel,2024/05/01,08:30:05\n"
        "49.19522,16.60796,230.25,Brno,2024/05/02,23:59:58\n49.8,18.2,,Bez,,\n");
    Tool("gpsbabel -i unicsv,utc -f mista.csv -o gpx,gpxver=1.1 -F body.gpx");
    ASSERT_NE(ReadText(dir / "body.gpx").find("<time>2024-05-01T08:30:05Z</time>"), std::string::npos);
    ASSERT_EQ(Cli("csv2shp body.gpx"), 0);
    std::string err;
    ASSERT_EQ(Cli("shp2csv body_jtsk.shp zpet.gpx", &err), 0) << err;
    const std::string gpx = ReadText(dir / "zpet.gpx");
    EXPECT_NE(gpx.find("<time>2024-05-01T08:30:05Z</time><name>Kostel</name>"), std::string::npos) << gpx;
    EXPECT_NE(gpx.find("<time>2024-05-02T23:59:58Z</time><name>Brno</name>"), std::string::npos) << gpx;
    // A point without an altitude has none: not the 0 m the layers hold for it.
    EXPECT_NE(gpx.find("\"><name>Bez</name></wpt>"), std::string::npos) << gpx;

    std::istringstream lines(Tool("gpsbabel -i gpx -f zpet.gpx -o unicsv,utc -F -"));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("No,Latitude,Longitude,Name,Altitude,Date,Time", 0), 0u) << line;
    const double heights[] = { 291.5, 230.25 };
    for (const double height : heights) {
        ASSERT_TRUE(std::getline(lines, line));
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        ASSERT_GE(cells.size(), 5u) << line;
        EXPECT_NEAR(std::stod(cells[4]), height, 0.1) << line; // GPSBabel prints a decimal
    }
    // The exact heights, as the file has them.
    const std::size_t ele = gpx.find("<ele>");
    ASSERT_NE(ele, std::string::npos);
    EXPECT_NEAR(std::stod(gpx.substr(ele + 5)), 291.5, 0.02) << gpx;

    ASSERT_EQ(Cli("shp2csv body_jtsk.shp zpet.csv"), 0);
    EXPECT_NE(ReadText(dir / "zpet.csv").find(",12,31,1989,23,59,59,,18,Default Color,S+N,0,0\r\nW,Brno,"),
        std::string::npos);
}

} // namespace
} // namespace prevod
