#include "core/geo/cuzk_grids.h"

#include "core/base/paths.h"
#include "core/base/system.h"
#include "core/geo/grid_file.h"
#include "core/geo/official_constants.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace prevod::geo {

using namespace official;
namespace fs = std::filesystem;

double QuadraticThrough(double f0, double f1, double f2, double t)
{
    return f0 + t * (f1 - f0) + t * (t - 1.0) / 2.0 * ((f2 - f1) - (f1 - f0));
}

namespace {

// The first of the three nodes of a biquadratic window along one direction,
// for a position counted in steps from node 0: the window's middle node is
// the node nearest the position, or at the edge the first or last three
// nodes. Returns -1 beyond the nodes (also for a NaN position).
int WindowStart(double position, int nodes)
{
    if (!(position >= 0.0 && position <= nodes - 1))
        return -1;
    const int nearest = static_cast<int>(std::floor(position + 0.5));
    if (nearest < 1)
        return 0;
    if (nearest > nodes - 2)
        return nodes - 3;
    return nearest - 1;
}

} // namespace

CorrectionTable::CorrectionTable(std::vector<float> interleaved)
    : values_(std::move(interleaved))
{
}

TableCorrection CorrectionTable::At(double E, double N) const
{
    const double column = (E - kTableWestE) / kTableStep;
    const double row = (kTableNorthN - N) / kTableStep;
    const int c0 = WindowStart(column, kTableColumns);
    const int r0 = WindowStart(row, kTableRows);
    if (c0 < 0 || r0 < 0)
        throw OutsideTableError(kOutsideCuzkTable);
    const double tc = column - c0;
    const double tr = row - r0;
    double across[2][3];
    for (int j = 0; j < 3; ++j) {
        const float* node = &values_[2 * ((r0 + j) * kTableColumns + c0)];
        for (int k = 0; k < 6; ++k) {
            if (node[k] == kTableNoData)
                throw OutsideTableError(kOutsideCuzkTable);
        }
        for (int band = 0; band < 2; ++band)
            across[band][j] = QuadraticThrough(node[band], node[2 + band], node[4 + band], tc);
    }
    return { QuadraticThrough(across[0][0], across[0][1], across[0][2], tr),
        QuadraticThrough(across[1][0], across[1][1], across[1][2], tr) };
}

bool CorrectionTable::Covers(double E, double N) const
{
    const int c0 = WindowStart((E - kTableWestE) / kTableStep, kTableColumns);
    const int r0 = WindowStart((kTableNorthN - N) / kTableStep, kTableRows);
    if (c0 < 0 || r0 < 0)
        return false;
    for (int j = 0; j < 3; ++j) {
        const float* node = &values_[2 * ((r0 + j) * kTableColumns + c0)];
        for (int k = 0; k < 6; ++k) {
            if (node[k] == kTableNoData)
                return false;
        }
    }
    return true;
}

GeoidModel::GeoidModel(std::vector<float> undulations)
    : values_(std::move(undulations))
{
}

double GeoidModel::UndulationAt(double latitude, double longitude) const
{
    const GridPosition p { (longitude - kGeoidWestLongitude) / kGeoidLongitudeStep,
        (kGeoidNorthLatitude - latitude) * kGeoidRowsPerDegree };
    double undulation = 0;
    if (!Bilinear(values_, kGeoidColumns, kGeoidRows, 1, 0, p, undulation))
        throw OutsideTableError(kOutsideCuzkGeoid);
    return undulation;
}

// Reading the files ---------------------------------------------------------

namespace {

std::vector<float> ReadTable(GridFile& file)
{
    const GridShape shape { kTableColumns, kTableRows, 2, kTableWestE, kTableNorthN, kTableStep, kTableStep };
    std::vector<float> values = ReadSamples(file, shape);
    // The values are offsets from the constant -5,000,000 m of EPSG:5516's
    // false origin, which the chain leaves out, and -9999 marks no data.
    const std::string noData = TextTag(file, kGdalNoDataTag);
    const std::string metadata = TextTag(file, kGdalMetadataTag);
    if (std::strtod(noData.c_str(), nullptr) != kTableNoData
        || metadata.find("name=\"constant_offset\" sample=\"0\">-5000000<") == std::string::npos
        || metadata.find("name=\"constant_offset\" sample=\"1\">-5000000<") == std::string::npos)
        RefuseDamagedGrid("nečekaná značka chybějících hodnot nebo posun");
    for (float v : values) {
        if (v != kTableNoData && !(std::fabs(v) < 1.0f))
            RefuseDamagedGrid("nečekaná hodnota opravy");
    }
    return values;
}

std::vector<float> ReadGeoid(GridFile& file)
{
    const GridShape shape { kGeoidColumns, kGeoidRows, 1, kGeoidWestLongitude, kGeoidNorthLatitude,
        kGeoidLongitudeStep, 1.0 / kGeoidRowsPerDegree };
    return ReadSamplesWithin(file, shape, 100.0f, "nečekaná hodnota výšky kvazigeoidu");
}

} // namespace

CuzkGrids LoadCuzkGrids(const std::string& directory)
{
    return { CorrectionTable(ReadGridFile(directory, kCuzkTableFile, "ČÚZK", ReadTable)),
        GeoidModel(ReadGridFile(directory, kCuzkGeoidFile, "ČÚZK", ReadGeoid)) };
}

std::string DataDirectory()
{
    if (const char* named = std::getenv(kDataEnvironmentVariable); named != nullptr && *named != '\0')
        return named;
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return PREVOD_INSTALL_FULL_DATA_DIR;
    const fs::path program = PathOf(folder);
    std::error_code error;
    // A program of the build tree reads the source tree's data/, while
    // that still exists.
    const fs::path buildTree = fs::weakly_canonical(PREVOD_BUILD_TREE, error);
    const auto [end, unused]
        = std::mismatch(buildTree.begin(), buildTree.end(), program.begin(), program.end());
    if (!error && end == buildTree.end() && fs::is_directory(PREVOD_SOURCE_DATA_DIR, error))
        return PREVOD_SOURCE_DATA_DIR;
    return TextOf((program / PREVOD_INSTALL_RELATIVE_DATA_DIR).lexically_normal());
}

const CuzkGrids& OfficialGrids()
{
    // A static's initialisation runs once, under the compiler's lock; when
    // it throws, the next call tries again.
    static const CuzkGrids grids = LoadCuzkGrids(DataDirectory());
    return grids;
}

} // namespace prevod::geo
