// GPX through prevod-cli against programs written elsewhere: GPX files made
// by GDAL's ogr2ogr and by GPSBabel become layers whose points PROJ's cs2cs
// confirms, and the GPX that shp2csv writes is read back by ogrinfo and by
// GPSBabel with every point and name. Skipped where a tool is missing.

#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;

constexpr const char* kProjKrovak
    = "+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 "
      "+x_0=0 +y_0=0 +ellps=bessel "
      "+towgs84=570.8285,85.6769,462.842,4.9984,1.5867,5.2611,3.5623 +units=m +no_defs";
constexpr const char* kProjWgs84 = "+proj=longlat +datum=WGS84";

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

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

// One feature as ogrinfo prints it: its field values as text and its point.
struct Feature {
    std::map<std::string, std::string> values;
    double x = NAN, y = NAN;
};

std::vector<Feature> Features(const std::string& info)
{
    std::vector<Feature> features;
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("OGRFeature(", 0) == 0) {
            features.emplace_back();
        } else if (!features.empty() && line.rfind("  POINT ", 0) == 0) {
            std::sscanf(line.c_str() + line.find('('), "(%lf %lf", &features.back().x, &features.back().y);
        } else if (!features.empty() && line.rfind("  ", 0) == 0) {
            const std::size_t type = line.find(" (");
            const std::size_t equals = line.find(") = ");
            if (type != std::string::npos && equals != std::string::npos)
                features.back().values[line.substr(2, type - 2)] = line.substr(equals + 4);
        }
    }
    return features;
}

class GpxTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : { "ogrinfo", "ogr2ogr", "cs2cs", "gpsbabel" }) {
            if (!HaveTool(tool))
                GTEST_SKIP() << tool << " (GDAL, PROJ or GPSBabel) is not installed";
        }
    }

    int Cli(const std::string& arguments, std::string* err = nullptr)
    {
        const std::string errPath = dir / "stderr.txt";
        const std::string command = "cd " + Quoted(dir.Path().string()) + " && " + PREVOD_CLI + " "
            + arguments + " </dev/null >/dev/null 2>" + Quoted(errPath);
        const int raw = std::system(command.c_str());
        if (err != nullptr)
            *err = ReadText(errPath);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string Tool(const std::string& command)
    {
        const CommandResult result
            = RunCommand("cd " + Quoted(dir.Path().string()) + " && " + command + " 2>&1");
        EXPECT_TRUE(result.ok && result.status == 0) << command << "\n" << result.output;
        return result.output;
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

    TempFolder dir;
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

} // namespace
} // namespace prevod
