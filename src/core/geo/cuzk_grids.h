#pragma once
// The two grids of ČÚZK that the official chain needs, read from the
// program's data folder once, on first use: the correction table S-JTSK ->
// S-JTSK/05 (table_-y-x_3_v1710) and the quasigeoid CR-2005. Both are
// (c) ČÚZK - Czech Republic, licensed CC BY 4.0.
//
// Where the data folder is: the folder the environment variable PREVOD_DATA
// names, if it is set; else, for a program run from its build tree, the
// source tree's data/; else share/prevod beside the installed program's bin/.

#include "core/base/errors.h"

#include <string>
#include <vector>

namespace prevod {

// A point outside the area that a grid of ČÚZK covers.
inline constexpr const char* kOutsideCuzkTable
    = "Bod leží mimo oblast opravné tabulky ČÚZK (S-JTSK ⇄ S-JTSK/05), oficiální transformace ho "
      "nepřevede";
inline constexpr const char* kOutsideCuzkGeoid
    = "Bod leží mimo oblast modelu kvazigeoidu ČÚZK CR-2005, oficiální transformace pro něj nezná výšku "
      "Bpv";

// The names of the two files in the data folder.
inline constexpr const char* kCuzkTableFile = "cz_cuzk_table_-y-x_3_v1710.tif";
inline constexpr const char* kCuzkGeoidFile = "cz_cuzk_CR-2005.tif";
// The environment variable that names the data folder.
inline constexpr const char* kDataEnvironmentVariable = "PREVOD_DATA";

} // namespace prevod

namespace prevod::geo {

// The table's correction at a point, m: E05 = E + dE, N05 = N + dN.
struct TableCorrection {
    double dE;
    double dN;
};

// The quadratic through f0, f1, f2 at equal steps, at t steps from f0
// (NOAA Technical Memorandum NOS NGS 84).
double QuadraticThrough(double f0, double f1, double f2, double t);

// The correction table: 241 x 152 nodes from E -908000, N -930000 every 2 km
// (columns east, rows south), dE and dN interleaved row by row.
class CorrectionTable {
public:
    explicit CorrectionTable(std::vector<float> interleaved);
    // Biquadratic over the 3 x 3 nodes whose middle node is nearest the point
    // (at the edge the first or last three). Throws OutsideTableError
    // (kOutsideCuzkTable) beyond the nodes or with a NoData node in the window.
    TableCorrection At(double E, double N) const;
    // Whether At(E, N) gives a correction.
    bool Covers(double E, double N) const;

private:
    std::vector<float> values_;
};

// CR-2005: 306 x 175 nodes from 11.7 E, 51.2 N every 0.025 deg east and 1'
// south, the undulation in metres.
class GeoidModel {
public:
    explicit GeoidModel(std::vector<float> undulations);
    // Bilinear at the ETRS89 latitude and longitude, degrees. Throws
    // OutsideTableError (kOutsideCuzkGeoid) beyond the nodes.
    double UndulationAt(double latitude, double longitude) const;

private:
    std::vector<float> values_;
};

struct CuzkGrids {
    CorrectionTable Table;
    GeoidModel Geoid;
};

// The data folder, found as described at the top; need not exist.
std::string DataDirectory();

// Reads both grids from the folder. A missing or damaged file throws
// DataFileError with a message that names the file and says what to do.
CuzkGrids LoadCuzkGrids(const std::string& directory);

// The grids of DataDirectory(), loaded on the first call (safe from several
// threads at once). A failed load throws as LoadCuzkGrids does, and the next
// call tries again.
const CuzkGrids& OfficialGrids();

} // namespace prevod::geo
