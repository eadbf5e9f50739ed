// GKÚ's official chain of Slovakia against PROJ (an independent
// implementation of the same EPSG operations on the same grids, fixture
// gku_check_points.tsv made by tests/reference/gku_reference.py), the tiled
// quasigeoid read right against GDAL, which chain a point takes, and the
// refusals.

#include "core/base/errors.h"
#include "core/geo/gku.h"
#include "core/geo/gku_constants.h"
#include "core/geo/gku_grids.h"
#include "core/geo/official.h"
#include "core/geo/transform_state.h"

#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace prevod {
namespace {

using testing::TempFolder;

constexpr double kMillimetre = 0.001;
constexpr double kDegreeTolerance = 1e-8;

// One line of gku_check_points.tsv.
struct CheckPoint {
    std::string name;
    double latitude, longitude, height; // ETRS89
    double X, Y, X03, Y03, H; // S-JTSK, JTSK03, H(Bpv), unrounded
    double backX, backY, backH; // the input of the backward direction (1 mm)
    double backLatitude, backLongitude, backHeight; // and its result
};

std::vector<CheckPoint> ReadCheckPoints()
{
    std::ifstream file(std::string(PREVOD_CORE_TEST_DATA) + "/gku_check_points.tsv");
    std::vector<CheckPoint> points;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        CheckPoint p;
        std::getline(fields, p.name, '\t');
        fields >> p.latitude >> p.longitude >> p.height >> p.X >> p.Y >> p.X03 >> p.Y03 >> p.H >> p.backX
            >> p.backY >> p.backH >> p.backLatitude >> p.backLongitude >> p.backHeight;
        if (fields)
            points.push_back(p);
    }
    return points;
}

TEST(GkuChain, AgreesWithProjBothWaysAcrossSlovakia)
{
    const std::vector<CheckPoint> points = ReadCheckPoints();
    ASSERT_EQ(points.size(), 47u);
    for (const CheckPoint& p : points) {
        SCOPED_TRACE(p.name);
        struct TransformState r { };
        geo::GkuForward(r, p.latitude, p.longitude, p.height);
        EXPECT_NEAR(r.JtskX, p.X, kMillimetre);
        EXPECT_NEAR(r.JtskY, p.Y, kMillimetre);
        EXPECT_NEAR(r.Jtsk03X, p.X03, kMillimetre);
        EXPECT_NEAR(r.Jtsk03Y, p.Y03, kMillimetre);
        EXPECT_NEAR(r.OutputHeight, p.H, kMillimetre);

        struct TransformState b { };
        geo::GkuBackward(b, p.backX, p.backY, p.backH);
        EXPECT_NEAR(b.Latitude, p.backLatitude, kDegreeTolerance);
        EXPECT_NEAR(b.Longitude, p.backLongitude, kDegreeTolerance);
        EXPECT_NEAR(b.OutputHeight, p.backHeight, kMillimetre);
    }
}

// The intermediate values tie together: JTSK03 is the Krovak of the Bessel
// position less the grid's offsets, and the round trip closes to the
// centimetre that GKÚ's two published Helmerts leave between them.
TEST(GkuChain, IntermediateValuesAndRoundTrip)
{
    struct TransformState r { };
    geo::GkuForward(r, 48.72063, 21.25771, 250.0); // Košice
    EXPECT_NE(r.GridDLatitude, 0.0);
    EXPECT_NE(r.GridDLongitude, 0.0);
    EXPECT_LT(std::fabs(r.GridDLatitude), 0.1);
    EXPECT_LT(std::fabs(r.GridDLongitude), 0.1);
    const geo::PlanePoint direct = geo::EtrsToJtsk03(48.72063, 21.25771, 250.0);
    EXPECT_EQ(direct.X, r.Jtsk03X);
    EXPECT_EQ(direct.Y, r.Jtsk03Y);
    EXPECT_EQ(r.TabDx, 0.0);
    EXPECT_EQ(r.JungDx, 0.0);

    struct TransformState b { };
    geo::GkuBackward(b, r.JtskX, r.JtskY, r.OutputHeight);
    EXPECT_NEAR(b.Jtsk03X, r.Jtsk03X, 1e-6);
    EXPECT_NEAR(b.Jtsk03Y, r.Jtsk03Y, 1e-6);
    EXPECT_NEAR(b.GridDLatitude, r.GridDLatitude, 1e-9);
    EXPECT_NEAR(b.GridDLongitude, r.GridDLongitude, 1e-9);
    EXPECT_NEAR(b.Latitude, 48.72063, 2e-7); // 2 cm
    EXPECT_NEAR(b.Longitude, 21.25771, 2e-7);
    EXPECT_NEAR(b.OutputHeight, 250.0, 0.01);
    // JTSK03 -> ETRS89 alone lands where the whole chain does.
    const geo::GeographicPoint etrs = geo::Jtsk03ToEtrs(b.Jtsk03X, b.Jtsk03Y, b.OutputHeight);
    EXPECT_NEAR(etrs.latitude, b.Latitude, 1e-10);
    EXPECT_NEAR(etrs.longitude, b.Longitude, 1e-10);
}

TEST(GkuChain, Jtsk03ToSjtskAloneAgreesWithProjAndInvertsItself)
{
    for (const CheckPoint& p : ReadCheckPoints()) {
        SCOPED_TRACE(p.name);
        const geo::PlanePoint sjtsk = geo::Jtsk03ToJtsk(p.X03, p.Y03);
        EXPECT_NEAR(sjtsk.X, p.X, kMillimetre);
        EXPECT_NEAR(sjtsk.Y, p.Y, kMillimetre);
        const geo::PlanePoint back = geo::JtskToJtsk03(sjtsk.X, sjtsk.Y);
        EXPECT_NEAR(back.X, p.X03, 1e-5);
        EXPECT_NEAR(back.Y, p.Y03, 1e-5);
    }
}

struct PipeCloser {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

// GDAL's value of a node of a file, "" without gdallocationinfo.
std::string GdalValue(const std::string& file, int band, int column, int row)
{
    const std::string command = "gdallocationinfo -valonly -b " + std::to_string(band) + " " + file + " "
        + std::to_string(column) + " " + std::to_string(row) + " 2>/dev/null";
    std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    char text[64] = "";
    if (!pipe || std::fgets(text, sizeof text, pipe.get()) == nullptr)
        return "";
    return text;
}

// The quasigeoid is stored in 256 x 256 tiles, the last ones padded; the
// shift grid in one plane per offset. A node on either side of a tile's
// edge, and the far corner, read as GDAL reads them.
TEST(GkuGridFiles, TiledAndPlanarGridsReadAsGdalReadsThem)
{
    using namespace geo::gku;
    const geo::GkuGrids grids = geo::LoadGkuGrids(PREVOD_SOURCE_DATA);
    const std::string geoid = std::string(PREVOD_SOURCE_DATA) + "/" + kGkuGeoidFile;
    const std::string shift = std::string(PREVOD_SOURCE_DATA) + "/" + kGkuShiftFile;
    if (GdalValue(geoid, 1, 0, 0).empty())
        GTEST_SKIP() << "gdallocationinfo is not installed";
    const int heightNodes[][2] = { { 0, 0 }, { 255, 0 }, { 256, 0 }, { 255, 255 }, { 256, 256 }, { 511, 257 },
        { 512, 300 }, { 779, 449 }, { 770, 449 } };
    for (const auto& [column, row] : heightNodes) {
        SCOPED_TRACE(std::to_string(column) + ", " + std::to_string(row));
        // The last row and column a hair inside, where the arithmetic of the
        // node's position could put it a hair outside.
        const double latitude
            = kHeightNorthLatitude - (row - (row == kHeightRows - 1 ? 1e-9 : 0)) * kHeightLatitudeStep;
        const double longitude = kHeightWestLongitude
            + (column - (column == kHeightColumns - 1 ? 1e-9 : 0)) * kHeightLongitudeStep;
        EXPECT_NEAR(
            grids.Geoid.UndulationAt(latitude, longitude), std::stod(GdalValue(geoid, 1, column, row)), 1e-6);
    }
    const int shiftNodes[][2] = { { 0, 0 }, { 100, 50 }, { 256, 125 }, { 3, 124 } };
    for (const auto& [column, row] : shiftNodes) {
        SCOPED_TRACE(std::to_string(column) + ", " + std::to_string(row));
        const geo::ShiftOffsets d = grids.Shift.At(
            kShiftNorthLatitude - (row - (row == kShiftRows - 1 ? 1e-9 : 0)) * kShiftLatitudeStep,
            kShiftWestLongitude + (column - (column == kShiftColumns - 1 ? 1e-9 : 0)) * kShiftLongitudeStep);
        EXPECT_NEAR(d.dLatitude, std::stod(GdalValue(shift, 1, column, row)), 1e-9);
        EXPECT_NEAR(d.dLongitude, std::stod(GdalValue(shift, 2, column, row)), 1e-9);
    }
}

TEST(GkuGridFiles, MissingOrDamagedFileIsNamedAsGkus)
{
    TempFolder folder;
    std::string message;
    try {
        geo::LoadGkuGrids(folder.Path().string());
    } catch (const DataFileError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("Chybí soubor s daty GKÚ"), std::string::npos) << message;
    EXPECT_NE(message.find(folder / kGkuShiftFile), std::string::npos) << message;

    // The quasigeoid under the shift grid's name: the wrong shape.
    testing::WriteBytes(
        folder / kGkuShiftFile, testing::ReadBytes(std::string(PREVOD_SOURCE_DATA) + "/" + kGkuGeoidFile));
    try {
        geo::LoadGkuGrids(folder.Path().string());
    } catch (const DataFileError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("je poškozený (nečekaný počet"), std::string::npos) << message;

    // The tiled quasigeoid cut short: its last tiles cannot be read.
    testing::Bytes geoid = testing::ReadBytes(std::string(PREVOD_SOURCE_DATA) + "/" + kGkuGeoidFile);
    geoid.resize(geoid.size() * 3 / 4);
    testing::WriteBytes(
        folder / kGkuShiftFile, testing::ReadBytes(std::string(PREVOD_SOURCE_DATA) + "/" + kGkuShiftFile));
    testing::WriteBytes(folder / kGkuGeoidFile, geoid);
    message.clear();
    try {
        geo::LoadGkuGrids(folder.Path().string());
    } catch (const DataFileError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("je poškozený"), std::string::npos) << message;
    EXPECT_NE(message.find(folder / kGkuGeoidFile), std::string::npos) << message;
}

// Restores the requested chain when a test ends.
struct RequestedChain {
    explicit RequestedChain(OfficialChain chain) { SetRequestedOfficialChain(chain); }
    ~RequestedChain() { SetRequestedOfficialChain(OfficialChain::Automatic); }
};

// Which chain a point takes on its own: its country's, where the borders
// tell the country (ČÚZK's table reaches some way into western Slovakia,
// GKÚ's grids into Moravia); next to the Czech-Slovak border, where they
// cannot, the Czech table where it covers the point; both directions choose
// alike.
TEST(OfficialChainChoice, PointsOfBothCountriesTakeTheChainThatCoversThem)
{
    struct Case {
        const char* name;
        double latitude, longitude, height;
        OfficialChain expected;
    };
    const Case cases[] = {
        { "Bratislava", 48.14382, 17.10997, 180.0, OfficialChain::Gku },
        { "Košice", 48.72063, 21.25771, 250.0, OfficialChain::Gku },
        { "Žilina", 49.22315, 18.73941, 380.0, OfficialChain::Gku },
        { "Lomnický štít, High Tatras", 49.19528, 20.21333, 2674.0, OfficialChain::Gku },
        { "Turzovka, Slovak side of the border", 49.40480, 18.62370, 480.0, OfficialChain::Gku },
        { "Velké Karlovice, Czech side of the border", 49.36000, 18.28300, 600.0, OfficialChain::Cuzk },
        { "Brno, in both grids' areas", 49.19500, 16.60800, 237.0, OfficialChain::Cuzk },
        { "Skalica, at the border and in the Czech table", 48.84533, 17.22815, 220.0, OfficialChain::Cuzk },
        { "Senica, Slovak and in the Czech table", 48.67970, 17.36670, 210.0, OfficialChain::Gku },
        { "Praha", 50.08700, 14.42100, 290.0, OfficialChain::Cuzk },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseOfficialChain(c.latitude, c.longitude, OfficialChain::Automatic), c.expected);
        struct TransformState r { };
        OfficialWgsToJtsk(r, c.longitude, c.latitude, c.height);
        EXPECT_EQ(ChainOf(r), c.expected);
        struct TransformState b { };
        OfficialJtskToWgs(b, r.JtskX, r.JtskY, r.OutputHeight);
        EXPECT_EQ(ChainOf(b), c.expected);
        EXPECT_NEAR(b.Latitude, c.latitude, 3e-7);
        EXPECT_NEAR(b.Longitude, c.longitude, 3e-7);
    }
}

// The user names the chain: every point goes by it, covered or not.
TEST(OfficialChainChoice, NamedChainIsTakenWhereBothCover)
{
    {
        const RequestedChain sk(OfficialChain::Gku);
        struct TransformState r { };
        OfficialWgsToJtsk(r, 17.22815, 48.84533, 220.0); // Skalica
        EXPECT_EQ(ChainOf(r), OfficialChain::Gku);
        struct TransformState g { };
        geo::GkuForward(g, 48.84533, 17.22815, 220.0);
        EXPECT_EQ(r.JtskX, std::round(g.JtskX * 1000) / 1000);
        OfficialJtskToWgs(r, r.JtskX, r.JtskY, r.OutputHeight);
        EXPECT_EQ(ChainOf(r), OfficialChain::Gku);
    }
    const RequestedChain cz(OfficialChain::Cuzk);
    struct TransformState r { };
    EXPECT_THROW(OfficialWgsToJtsk(r, 21.25771, 48.72063, 250.0), OutsideTableError); // Košice
    EXPECT_EQ(r.OfficialChain, 0.0); // the record as it was
}

// Outside both: refused with the Czech table's words unless the user named
// GKÚ's chain; the quasigeoid, narrower in the west than the shift grid,
// refuses with its own.
TEST(OfficialChainChoice, PointOutsideTheGridsIsRefusedWithAWord)
{
    const auto refusal = [](double latitude, double longitude) {
        try {
            struct TransformState r { };
            OfficialWgsToJtsk(r, longitude, latitude, 200.0);
        } catch (const OutsideTableError& e) {
            return std::string(e.what());
        }
        return std::string("converted");
    };
    EXPECT_EQ(refusal(47.4979, 19.0402), kOutsideCuzkTable); // Budapest
    const RequestedChain sk(OfficialChain::Gku);
    EXPECT_EQ(refusal(47.4979, 19.0402), kOutsideGkuGrid);
    EXPECT_EQ(refusal(48.2080, 16.3730), kOutsideGkuGrid); // Wien
    EXPECT_EQ(refusal(48.6000, 16.4500), kOutsideGkuGeoid);
    EXPECT_EQ(refusal(48.6000, 16.5500), "converted");
    struct TransformState b { };
    EXPECT_THROW(OfficialJtskToWgs(b, -300000.0, -1000000.0, 0.0), OutsideTableError);
}

} // namespace
} // namespace prevod
