// Agreement of every pair of coordinate systems with PROJ's cs2cs on the
// same definitions, both ways, over the Czech and Slovak territory: the
// projections and axes exactly (1 mm, 1e-8 degree), the own method's datum
// step as its seven parameters define it. S-JTSK/05 is not among them: the
// Modified Krovak came to PROJ after 9.1; its table test is in
// systems_test.cpp.

#include "core/geo/systems.h"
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

using geo::CoordinateSystem;
using geo::SystemId;
using geo::SystemOf;
using geo::SystemPoint;

// The own method's S-JTSK as PROJ writes it (tests/core/transform_proj_test.cpp).
constexpr const char* kProjKrovak
    = "+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 "
      "+x_0=0 +y_0=0 +ellps=bessel "
      "+towgs84=570.8285,85.6769,462.842,4.9984,1.5867,5.2611,3.5623 +units=m +no_defs";

struct ProjForm {
    SystemId Id;
    std::string Definition;
    bool Swapped; // PROJ's first two coordinates are ours the other way round
};

// Each system in PROJ's words. ETRS89 is WGS84's numbers in both (a null
// datum shift), as the program takes them.
const std::vector<ProjForm>& Forms()
{
    static const std::vector<ProjForm> forms = {
        { SystemId::Wgs84, "+proj=longlat +datum=WGS84", true },
        { SystemId::Etrs89, "+proj=longlat +ellps=GRS80 +towgs84=0,0,0", true },
        { SystemId::Xyz, "+proj=geocent +ellps=GRS80 +towgs84=0,0,0", false },
        { SystemId::XyzWgs84, "+proj=geocent +datum=WGS84", false },
        { SystemId::Jtsk, kProjKrovak, false },
        { SystemId::JtskYx, std::string(kProjKrovak) + " +axis=wsu", false },
        { SystemId::Tm33, "+proj=utm +zone=33 +ellps=GRS80 +towgs84=0,0,0", true },
        { SystemId::Tm33En, "+proj=utm +zone=33 +ellps=GRS80 +towgs84=0,0,0", false },
        { SystemId::Tm34, "+proj=utm +zone=34 +ellps=GRS80 +towgs84=0,0,0", true },
        { SystemId::Tm34En, "+proj=utm +zone=34 +ellps=GRS80 +towgs84=0,0,0", false },
        { SystemId::Utm33, "+proj=utm +zone=33 +datum=WGS84", false },
        { SystemId::Utm34, "+proj=utm +zone=34 +datum=WGS84", false },
    };
    return forms;
}

// What the own method's step may add beyond the projections' 1 mm: its
// constants are rounded to the digits its definition gives (the sphere's
// alpha, k and rho0), its inverse latitude is a series and its results are
// rounded to the millimetre; against PROJ's exact Krovak on the same seven
// parameters that makes up to 5.4 mm (RecordProperty below).
constexpr double kOwnStepMetres = 0.005;
constexpr double kOwnStepDegrees = 5e-8;

bool HaveCs2cs()
{
    return std::system("command -v cs2cs >/dev/null 2>&1") == 0;
}

struct PipeCloser {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

std::vector<SystemPoint> RunCs2cs(const std::string& arguments, const std::vector<SystemPoint>& input)
{
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("prevod_systems_" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream file(path);
        file.precision(17);
        for (const SystemPoint& p : input)
            file << p.A << ' ' << p.B << ' ' << p.C << '\n';
    }
    const std::string command = "cs2cs -f %.12f " + arguments + " < " + path.string();
    std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    std::vector<SystemPoint> output;
    char line[256];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
        SystemPoint p;
        if (std::sscanf(line, "%lf %lf %lf", &p.A, &p.B, &p.C) == 3)
            output.push_back(p);
    }
    pipe.reset();
    std::filesystem::remove(path);
    return output;
}

SystemPoint InProjOrder(const ProjForm& form, const SystemPoint& p)
{
    return form.Swapped ? SystemPoint { p.B, p.A, p.C } : p;
}

// 15 x 24 points over 47.75..51.05 N, 12.1..22.5 E, at heights up to 1600 m.
std::vector<SystemPoint> TerritoryPoints()
{
    std::vector<SystemPoint> points;
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 24; ++j)
            points.push_back(
                { 47.75 + 3.3 * i / 14, 12.1 + 10.4 * j / 23, 1600.0 * ((i * 7 + j * 3) % 11) / 10 });
    return points;
}

bool IsJtsk(const CoordinateSystem& s)
{
    return s.Kind == geo::SystemKind::Jtsk;
}

TEST(SystemsProjAgreement, EveryPairAgreesWithCs2csBothWays)
{
    if (!HaveCs2cs())
        GTEST_SKIP() << "cs2cs (PROJ) is not installed";
    struct TransformState record { };
    const CoordinateSystem& wgs84 = SystemOf(SystemId::Wgs84);
    double worstOwnMethod = 0;
    for (const ProjForm& fromForm : Forms()) {
        const CoordinateSystem& from = SystemOf(fromForm.Id);
        std::vector<SystemPoint> inputs, projInputs;
        for (const SystemPoint& g : TerritoryPoints()) {
            inputs.push_back(geo::ConvertPoint(wgs84, from, TransformMethod::Own, g, record));
            projInputs.push_back(InProjOrder(fromForm, inputs.back()));
        }
        for (const ProjForm& toForm : Forms()) {
            const CoordinateSystem& to = SystemOf(toForm.Id);
            if (&from == &to)
                continue;
            SCOPED_TRACE(std::string(from.ShortName) + " -> " + to.ShortName);
            // Between the two geocentric systems PROJ's legacy path has no
            // way: their codes instead.
            const bool geocentric
                = from.Kind == geo::SystemKind::Geocentric && to.Kind == geo::SystemKind::Geocentric;
            // PROJ's legacy path from a geocentric or projected system
            // straight to its 2D S-JTSK is no datum step of the method's:
            // through WGS84 latitude and longitude, by cs2cs both times.
            const bool ownStep = IsJtsk(from) != IsJtsk(to);
            const bool throughWgs = ownStep && !(IsJtsk(from) ? to.Degrees : from.Degrees);
            const std::string& wgs = Forms().front().Definition;
            std::vector<SystemPoint> expected;
            if (geocentric) {
                expected = RunCs2cs(
                    "EPSG:" + std::to_string(from.Epsg) + " EPSG:" + std::to_string(to.Epsg), projInputs);
            } else if (throughWgs) {
                std::vector<SystemPoint> middle = RunCs2cs(fromForm.Definition + " +to " + wgs, projInputs);
                ASSERT_EQ(middle.size(), inputs.size());
                // The height of S-JTSK's side is the method's: PROJ's 2D
                // S-JTSK keeps the number as it was.
                if (IsJtsk(from)) {
                    for (std::size_t i = 0; i < middle.size(); ++i)
                        middle[i].C
                            = geo::ConvertPoint(from, wgs84, TransformMethod::Own, inputs[i], record).C;
                }
                expected = RunCs2cs(wgs + " +to " + toForm.Definition, middle);
            } else {
                expected = RunCs2cs(fromForm.Definition + " +to " + toForm.Definition, projInputs);
            }
            ASSERT_EQ(expected.size(), inputs.size());
            // PROJ's S-JTSK is two-dimensional: its height is not compared.
            const bool heights = !IsJtsk(from) && !IsJtsk(to);
            const double metres = 0.001;
            const double degrees = 1e-8;
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                const SystemPoint got = InProjOrder(
                    toForm, geo::ConvertPoint(from, to, TransformMethod::Own, inputs[i], record));
                const SystemPoint& want = expected[i];
                const double tolerance = to.Degrees ? degrees : metres;
                double miss = std::max(std::fabs(got.A - want.A), std::fabs(got.B - want.B));
                if (to.Degrees) // as metres on the ground, for the record
                    worstOwnMethod = ownStep ? std::max(worstOwnMethod, miss * 111000) : worstOwnMethod;
                else if (ownStep)
                    worstOwnMethod = std::max(worstOwnMethod, miss);
                if (ownStep) // the own method's series and rounding: see below
                    miss -= to.Degrees ? kOwnStepDegrees : kOwnStepMetres;
                EXPECT_LE(miss, tolerance) << "point " << i << ": " << got.A << " " << got.B << " against "
                                           << want.A << " " << want.B;
                if (heights) {
                    EXPECT_LE(std::fabs(got.C - want.C), metres) << "point " << i << " height";
                }
            }
        }
    }
    RecordProperty("worst_own_step_metres", std::to_string(worstOwnMethod));
    std::printf("worst difference across the own method's step: %.5f m\n", worstOwnMethod);
}

} // namespace
} // namespace prevod
