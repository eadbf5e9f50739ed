// Agreement of both transformations with PROJ's cs2cs, an independent
// implementation of the same datum and projection, over the whole country.

#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace prevod {
namespace {

// S-JTSK as PROJ defines it; its output is the system's X and Y directly
// (both negative).
constexpr const char* kProjKrovak
    = "+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 "
      "+x_0=0 +y_0=0 +ellps=bessel "
      "+towgs84=570.8285,85.6769,462.842,4.9984,1.5867,5.2611,3.5623 +units=m +no_defs";
// With this definition cs2cs reads and writes longitude before latitude, the reverse of the pairs
// from CountryPoints.
constexpr const char* kProjWgs84 = "+proj=longlat +datum=WGS84";

constexpr double kToleranceMetres = 0.01;
// Metres per radian along a meridian and a parallel, near enough for a
// 1 cm tolerance.
constexpr double kEarthRadius = 6378137.0;
constexpr double kPi = 3.14159265358979323846;

// The shell's "command -v" ends with status 0 when cs2cs is on the path. Both tests skip
// themselves otherwise, so a machine without PROJ reports no failure.
bool HaveCs2cs()
{
    return std::system("command -v cs2cs >/dev/null 2>&1") == 0;
}

// A stream from popen has to be closed with pclose, which also waits for the child. unique_ptr
// does not call its deleter on null, so a failed popen needs no case here.
struct PipeCloser {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

// Runs cs2cs on lines of "A B" and returns its first two numbers per line.
std::vector<std::pair<double, double>> RunCs2cs(
    const std::string& arguments, const std::vector<std::pair<double, double>>& input)
{
    // The process id keeps test processes that run side by side from overwriting each other's
    // input.
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("prevod_cs2cs_" + std::to_string(getpid()) + ".txt");
    {
        // The block around the stream ends before the command starts, so the file is flushed and
        // closed when cs2cs opens it.
        std::ofstream file(path);
        // 17 significant digits bring back the same double; the default six would turn 48.614359
        // into 48.6144, an error of metres.
        file.precision(17);
        for (const auto& [a, b] : input)
            file << a << ' ' << b << '\n';
    }
    const std::string command = "cs2cs " + arguments + " < " + path.string();
    std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    std::vector<std::pair<double, double>> output;
    char line[256];
    // A pipe that did not open gives an empty result, and a line without two leading numbers is
    // left out. Either way the callers' ASSERT_EQ on the sizes fails.
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
        double a = 0, b = 0;
        if (std::sscanf(line, "%lf %lf", &a, &b) == 2)
            output.emplace_back(a, b);
    }
    // Closing waits for cs2cs to end, so its input is not removed while it is still being read.
    pipe.reset();
    std::filesystem::remove(path);
    return output;
}

// 40 x 30 latitude, longitude points over 48.55..51.06 N, 12.09..18.87 E.
std::vector<std::pair<double, double>> CountryPoints()
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 30; ++j)
            points.emplace_back(48.55 + 2.51 * i / 39, 12.09 + 6.78 * j / 29);
    return points;
}

TEST(ProjAgreement, WgsToJtskMatchesCs2csWithinOneCentimetre)
{
    if (!HaveCs2cs())
        GTEST_SKIP() << "cs2cs (PROJ) is not installed";
    const std::vector<std::pair<double, double>> points = CountryPoints();
    std::vector<std::pair<double, double>> lonLat;
    for (const auto& [latitude, longitude] : points)
        lonLat.emplace_back(longitude, latitude);
    const auto expected = RunCs2cs(std::string("-f %.6f ") + kProjWgs84 + " +to " + kProjKrovak, lonLat);
    ASSERT_EQ(expected.size(), points.size());
    double worst = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The arguments are longitude first, while the points hold latitude first; the result
        // arrives in the global TransformState.
        WgsToJtsk(points[i].second, points[i].first, 0.0);
        const double dX = TransformState.JtskX - expected[i].first;
        const double dY = TransformState.JtskY - expected[i].second;
        worst = std::max(worst, std::hypot(dX, dY));
        EXPECT_LE(std::hypot(dX, dY), kToleranceMetres)
            << "at " << points[i].first << " N " << points[i].second << " E: dX " << dX << " dY " << dY;
    }
    RecordProperty("worst_metres", std::to_string(worst));
}

TEST(ProjAgreement, JtskToWgsMatchesCs2csWithinOneCentimetre)
{
    if (!HaveCs2cs())
        GTEST_SKIP() << "cs2cs (PROJ) is not installed";
    // The plane points come from the forward transformation, rounded to a millimetre. Both
    // programs then start from the same rounded numbers, so that rounding does not count as a
    // difference.
    std::vector<std::pair<double, double>> plane;
    for (const auto& [latitude, longitude] : CountryPoints()) {
        WgsToJtsk(longitude, latitude, 0.0);
        plane.emplace_back(TransformState.JtskX, TransformState.JtskY);
    }
    // Ten decimals of a degree are about 0.01 mm. Without -f cs2cs writes degrees, minutes and
    // seconds, which RunCs2cs could not read as two numbers.
    const auto expected = RunCs2cs(std::string("-f %.10f ") + kProjKrovak + " +to " + kProjWgs84, plane);
    ASSERT_EQ(expected.size(), plane.size());
    double worst = 0;
    for (std::size_t i = 0; i < plane.size(); ++i) {
        JtskToWgs(plane[i].first, plane[i].second, 0.0);
        const double latitude = TransformState.Latitude;
        const double north = (latitude - expected[i].second) * kPi / 180 * kEarthRadius;
        // A degree of longitude shrinks with the cosine of the latitude, to about 0.64 of its
        // length at the equator at 50 N.
        const double east = (TransformState.Longitude - expected[i].first) * kPi / 180 * kEarthRadius
            * std::cos(latitude * kPi / 180);
        worst = std::max(worst, std::hypot(north, east));
        EXPECT_LE(std::hypot(north, east), kToleranceMetres)
            << "at X " << plane[i].first << " Y " << plane[i].second << ": north " << north << " m, east "
            << east << " m";
    }
    RecordProperty("worst_metres", std::to_string(worst));
}

} // namespace
} // namespace prevod
