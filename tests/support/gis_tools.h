#pragma once
// What the tests that check prevod-cli's files with GDAL, PROJ and GPSBabel
// share: the projections as PROJ spells them, ogrinfo's features read back,
// and a fixture that runs prevod-cli and the tools in a scratch folder.
// PREVOD_CLI is the path of the program under test.

#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace prevod::testing {

// S-JTSK as PROJ defines it; its output is the system's X and Y directly
// (both negative).
inline constexpr const char* kProjKrovak
    = "+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 "
      "+x_0=0 +y_0=0 +ellps=bessel "
      "+towgs84=570.8285,85.6769,462.842,4.9984,1.5867,5.2611,3.5623 +units=m +no_defs";
inline constexpr const char* kProjWgs84 = "+proj=longlat +datum=WGS84";

// A word for the shell, in single quotes.
inline std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// One feature as ogrinfo prints it: its field values as text and its point.
struct Feature {
    std::map<std::string, std::string> values;
    double x = NAN, y = NAN;
};

// The features of `ogrinfo -al` output; a point may be "POINT (x y)" or
// "POINT Z (x y z)".
inline std::vector<Feature> Features(const std::string& info)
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

// A scratch folder where prevod-cli and the outside tools run; the test is
// skipped when one of the tools it names is missing.
class ToolsFixture : public ::testing::Test {
protected:
    void SkipWithout(std::initializer_list<const char*> tools, const char* packages)
    {
        for (const char* tool : tools) {
            if (!HaveTool(tool))
                GTEST_SKIP() << tool << " (" << packages << ") is not installed";
        }
    }

    // prevod-cli in the folder; its standard error, and its exit status.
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

    // A tool's output and messages; the test fails unless it succeeds.
    std::string Tool(const std::string& command)
    {
        const CommandResult result
            = RunCommand("cd " + Quoted(dir.Path().string()) + " && " + command + " 2>&1");
        EXPECT_TRUE(result.ok && result.status == 0) << command << "\n" << result.output;
        return result.output;
    }

    TempFolder dir;
};

} // namespace prevod::testing
