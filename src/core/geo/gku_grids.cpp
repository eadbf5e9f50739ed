/*
 * Turns the two files into in-memory models and answers queries for a position from them. A query
 * converts latitude and longitude to steps from node (0, 0), and Bilinear then blends the four
 * nodes around it; outside the nodes the query throws. SlovakGrids loads both files on the first
 * call that succeeds and hands out the same pair from then on.
 */
#include "core/geo/gku_grids.h"

#include "core/geo/cuzk_grids.h"
#include "core/geo/gku_constants.h"
#include "core/geo/grid_file.h"

#include <cmath>
#include <utility>

namespace prevod::geo {

using namespace gku;

namespace {

// Rows count southward, so the latitude is taken from the north edge: 49.532 N, 17.4 E gives
// column 40, row 10.
GridPosition ShiftPosition(double latitude, double longitude)
{
    return { (longitude - kShiftWestLongitude) / kShiftLongitudeStep,
        (kShiftNorthLatitude - latitude) / kShiftLatitudeStep };
}

GridPosition HeightPosition(double latitude, double longitude)
{
    return { (longitude - kHeightWestLongitude) / kHeightLongitudeStep,
        (kHeightNorthLatitude - latitude) / kHeightLatitudeStep };
}

} // namespace

ShiftGrid::ShiftGrid(std::vector<float> interleaved)
    : values_(std::move(interleaved))
{
}

ShiftOffsets ShiftGrid::At(double latitude, double longitude) const
{
    const GridPosition p = ShiftPosition(latitude, longitude);
    ShiftOffsets offsets {};
    // Both samples come from the same cell: sample 0 of a node is the latitude offset, sample 1
    // the longitude offset.
    if (!Bilinear(values_, kShiftColumns, kShiftRows, 2, 0, p, offsets.dLatitude)
        || !Bilinear(values_, kShiftColumns, kShiftRows, 2, 1, p, offsets.dLongitude))
        throw OutsideTableError(kOutsideGkuGrid);
    return offsets;
}

HeightModel::HeightModel(std::vector<float> heights)
    : values_(std::move(heights))
{
}

double HeightModel::UndulationAt(double latitude, double longitude) const
{
    double zeta = 0;
    if (!Bilinear(values_, kHeightColumns, kHeightRows, 1, 0, HeightPosition(latitude, longitude), zeta))
        throw OutsideTableError(kOutsideGkuGeoid);
    return zeta;
}

bool SlovakGridsCover(double latitude, double longitude)
{
    // CellStart is the test that Bilinear applies too, so the outermost nodes count as covered and
    // NaN does not. Together the grids leave about 16.504 to 22.8 E and 47.6 to 49.7 N.
    const GridPosition shift = ShiftPosition(latitude, longitude);
    const GridPosition height = HeightPosition(latitude, longitude);
    return CellStart(shift.column, kShiftColumns) >= 0 && CellStart(shift.row, kShiftRows) >= 0
        && CellStart(height.column, kHeightColumns) >= 0 && CellStart(height.row, kHeightRows) >= 0;
}

// Reading the files ---------------------------------------------------------

namespace {

std::vector<float> ReadShift(GridFile& file)
{
    const GridShape shape { kShiftColumns, kShiftRows, 2, kShiftWestLongitude, kShiftNorthLatitude,
        kShiftLongitudeStep, kShiftLatitudeStep };
    // Offsets of some hundredths of a second; a wrong file shows far more.
    return ReadSamplesWithin(file, shape, 1.0f, "nečekaná hodnota posunu");
}

std::vector<float> ReadHeights(GridFile& file)
{
    const GridShape shape { kHeightColumns, kHeightRows, 1, kHeightWestLongitude, kHeightNorthLatitude,
        kHeightLongitudeStep, kHeightLatitudeStep };
    return ReadSamplesWithin(file, shape, 100.0f, "nečekaná hodnota výšky kvazigeoidu");
}

} // namespace

GkuGrids LoadGkuGrids(const std::string& directory)
{
    // Braced initialisers run in order, so when both files are missing the message names the shift
    // grid.
    return { ShiftGrid(ReadGridFile(directory, kGkuShiftFile, "GKÚ", ReadShift)),
        HeightModel(ReadGridFile(directory, kGkuGeoidFile, "GKÚ", ReadHeights)) };
}

const GkuGrids& SlovakGrids()
{
    // A static's initialisation runs once, under the compiler's lock; when
    // it throws, the next call tries again.
    static const GkuGrids grids = LoadGkuGrids(DataDirectory());
    return grids;
}

} // namespace prevod::geo
