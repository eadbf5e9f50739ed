#pragma once
// The two grids of GKÚ (the Geodetic and Cartographic Institute Bratislava)
// that the Slovak official chain needs, read from the program's data folder
// (cuzk_grids.h: DataDirectory) once, on first use: the shift grid S-JTSK
// [JTSK03] -> S-JTSK and the quasigeoid DVRM05. Both are (c) GKÚ Bratislava,
// licensed CC BY 4.0.

#include "core/base/errors.h"

#include <string>
#include <vector>

namespace prevod {

// A point outside the area that a grid of GKÚ covers.
inline constexpr const char* kOutsideGkuGrid
    = "Bod leží mimo oblast mřížky GKÚ (JTSK03 ⇄ S-JTSK), oficiální transformace ho nepřevede";
inline constexpr const char* kOutsideGkuGeoid
    = "Bod leží mimo oblast modelu kvazigeoidu GKÚ DVRM05, oficiální transformace pro něj nezná výšku Bpv";

// The names of the two files in the data folder.
inline constexpr const char* kGkuShiftFile = "sk_gku_JTSK03_to_JTSK.tif";
inline constexpr const char* kGkuGeoidFile = "sk_gku_Slovakia_ETRS89h_to_Baltic1957.tif";

} // namespace prevod

namespace prevod::geo {

// The grid's offsets at a point, seconds of arc: phi(S-JTSK) = phi(JTSK03) +
// dLatitude, lambda(S-JTSK) = lambda(JTSK03) + dLongitude (positive east).
struct ShiftOffsets {
    double dLatitude;
    double dLongitude;
};

// The shift grid: 257 x 126 nodes from 16.4 E, 49.7 N every 0.025 deg east
// and 0.0168 deg south, the two offsets of a node together.
class ShiftGrid {
public:
    explicit ShiftGrid(std::vector<float> interleaved);
    // Bilinear at the JTSK03 latitude and longitude, degrees. Throws
    // OutsideTableError (kOutsideGkuGrid) beyond the nodes.
    ShiftOffsets At(double latitude, double longitude) const;

private:
    std::vector<float> values_;
};

// DVRM05: 780 x 450 nodes from 16.50417 E, 49.99722 N every 15" east and
// 10" south (as the file holds them), the quasigeoid's height in metres.
class HeightModel {
public:
    explicit HeightModel(std::vector<float> heights);
    // Bilinear at the ETRS89 latitude and longitude, degrees. Throws
    // OutsideTableError (kOutsideGkuGeoid) beyond the nodes.
    double UndulationAt(double latitude, double longitude) const;

private:
    std::vector<float> values_;
};

// Whether both grids cover the position (their areas are rectangles
// without gaps, known without reading the files).
bool SlovakGridsCover(double latitude, double longitude);

struct GkuGrids {
    ShiftGrid Shift;
    HeightModel Geoid;
};

// Reads both grids from the folder. A missing or damaged file throws
// DataFileError with a message that names the file and says what to do.
GkuGrids LoadGkuGrids(const std::string& directory);

// The grids of DataDirectory(), loaded on the first call (safe from several
// threads at once). A failed load throws as LoadGkuGrids does, and the next
// call tries again.
const GkuGrids& SlovakGrids();

} // namespace prevod::geo
