#include "core/geo/cuzk_grids.h"

#include "core/base/paths.h"
#include "core/base/system.h"
#include "core/geo/official_constants.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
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

// The first node of the cell holding the position for bilinear
// interpolation, the last cell at the far edge; -1 beyond the nodes.
int CellStart(double position, int nodes)
{
    if (!(position >= 0.0 && position <= nodes - 1))
        return -1;
    const int start = static_cast<int>(position);
    return start < nodes - 2 ? start : nodes - 2;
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

GeoidModel::GeoidModel(std::vector<float> undulations)
    : values_(std::move(undulations))
{
}

double GeoidModel::UndulationAt(double latitude, double longitude) const
{
    const double column = (longitude - kGeoidWestLongitude) / kGeoidLongitudeStep;
    const double row = (kGeoidNorthLatitude - latitude) * kGeoidRowsPerDegree;
    const int c0 = CellStart(column, kGeoidColumns);
    const int r0 = CellStart(row, kGeoidRows);
    if (c0 < 0 || r0 < 0)
        throw OutsideTableError(kOutsideCuzkGeoid);
    const double tc = column - c0;
    const double tr = row - r0;
    const float* north = &values_[r0 * kGeoidColumns + c0];
    const float* south = north + kGeoidColumns;
    const double alongNorth = north[0] + tc * (north[1] - north[0]);
    const double alongSouth = south[0] + tc * (south[1] - south[0]);
    return alongNorth + tr * (alongSouth - alongNorth);
}

// Reading the files ---------------------------------------------------------

namespace {

// GeoTIFF and GDAL tags that libtiff does not know: it reads them as
// anonymous fields, with a count of type uint32_t.
constexpr ttag_t kModelPixelScaleTag = 33550;
constexpr ttag_t kModelTiepointTag = 33922;
constexpr ttag_t kGdalMetadataTag = 42112;
constexpr ttag_t kGdalNoDataTag = 42113;

class DamagedFile {
public:
    explicit DamagedFile(std::string reason)
        : reason(std::move(reason))
    {
    }
    std::string reason;
};

// What the user can do about a missing or damaged file.
std::string WhatToDo(const char* folder)
{
    return std::string("Nastavte proměnnou prostředí ") + kDataEnvironmentVariable + " na složku " + folder
        + ", nebo program znovu nainstalujte";
}

// libtiff's messages for this one file: its warnings (the unknown GeoTIFF
// and GDAL tags) are dropped, its last error kept for the message.
int DropWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

int KeepError(TIFF*, void* userData, const char*, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    *static_cast<std::string*>(userData) = text;
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFreer {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

TiffFile OpenTiff(const std::string& path, std::string& lastError)
{
    std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, &lastError);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), DropWarning, nullptr);
    TiffFile tif(TIFFOpenExt(path.c_str(), "r", options.get()));
    if (!tif)
        throw DamagedFile("nejde o čitelný soubor TIFF: " + lastError);
    return tif;
}

template <class T> T Field(TIFF* tif, ttag_t tag, const char* what)
{
    T value {};
    if (TIFFGetField(tif, tag, &value) != 1)
        throw DamagedFile(std::string("chybí ") + what);
    return value;
}

// The doubles of an anonymous GeoTIFF tag.
std::vector<double> DoublesTag(TIFF* tif, ttag_t tag, const char* what)
{
    uint32_t count = 0;
    const double* values = nullptr;
    if (TIFFGetField(tif, tag, &count, &values) != 1 || values == nullptr)
        throw DamagedFile(std::string("chybí ") + what);
    return std::vector<double>(values, values + count);
}

std::string TextTag(TIFF* tif, ttag_t tag)
{
    uint32_t count = 0;
    const char* text = nullptr;
    if (TIFFGetField(tif, tag, &count, &text) != 1 || text == nullptr)
        return {};
    return std::string(text, strnlen(text, count));
}

struct GridShape {
    uint32_t columns;
    uint32_t rows;
    uint16_t samples;
    double west, north; // the tie point: node (0, 0)
    double stepX, stepY; // the pixel scale
};

// Checks that the file holds exactly the grid its constants describe, then
// reads its Float32 samples, rows from north to south.
std::vector<float> ReadGrid(TIFF* tif, const GridShape& shape)
{
    if (Field<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, "šířka") != shape.columns
        || Field<uint32_t>(tif, TIFFTAG_IMAGELENGTH, "výška") != shape.rows)
        throw DamagedFile("nečekaný počet uzlů");
    if (Field<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, "počet složek") != shape.samples
        || Field<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, "počet bitů") != 32
        || Field<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, "formát hodnot") != SAMPLEFORMAT_IEEEFP
        || (shape.samples > 1
            && Field<uint16_t>(tif, TIFFTAG_PLANARCONFIG, "uspořádání") != PLANARCONFIG_CONTIG)
        || TIFFIsTiled(tif))
        throw DamagedFile("nečekaný formát hodnot");
    const std::vector<double> tie = DoublesTag(tif, kModelTiepointTag, "poloha mřížky");
    const std::vector<double> scale = DoublesTag(tif, kModelPixelScaleTag, "krok mřížky");
    // The file holds its numbers as printed to some digits (51.2 as
    // 51.200000000058, 1/60 as 0.016666666667): a millionth of a step is
    // near enough to tell the grid.
    const auto near = [](double value, double expected, double step) {
        return std::fabs(value - expected) <= 1e-6 * step;
    };
    if (tie.size() < 6 || scale.size() < 2 || tie[0] != 0.0 || tie[1] != 0.0
        || !near(tie[3], shape.west, shape.stepX) || !near(tie[4], shape.north, shape.stepY)
        || !near(scale[0], shape.stepX, shape.stepX) || !near(scale[1], shape.stepY, shape.stepY))
        throw DamagedFile("nečekaná poloha nebo krok mřížky");

    std::vector<float> values(static_cast<std::size_t>(shape.columns) * shape.rows * shape.samples);
    const tmsize_t bytes = static_cast<tmsize_t>(values.size() * sizeof(float));
    tmsize_t done = 0;
    const tstrip_t strips = TIFFNumberOfStrips(tif);
    for (tstrip_t s = 0; s < strips && done < bytes; ++s) {
        const tmsize_t got
            = TIFFReadEncodedStrip(tif, s, reinterpret_cast<char*>(values.data()) + done, bytes - done);
        if (got < 0)
            throw DamagedFile("hodnoty nejdou přečíst");
        done += got;
    }
    if (done != bytes)
        throw DamagedFile("hodnoty jsou neúplné");
    return values;
}

std::vector<float> ReadTable(TIFF* tif)
{
    const GridShape shape { kTableColumns, kTableRows, 2, kTableWestE, kTableNorthN, kTableStep, kTableStep };
    std::vector<float> values = ReadGrid(tif, shape);
    // The values are offsets from the constant -5,000,000 m of EPSG:5516's
    // false origin, which the chain leaves out, and -9999 marks no data.
    const std::string noData = TextTag(tif, kGdalNoDataTag);
    const std::string metadata = TextTag(tif, kGdalMetadataTag);
    if (std::strtod(noData.c_str(), nullptr) != kTableNoData
        || metadata.find("name=\"constant_offset\" sample=\"0\">-5000000<") == std::string::npos
        || metadata.find("name=\"constant_offset\" sample=\"1\">-5000000<") == std::string::npos)
        throw DamagedFile("nečekaná značka chybějících hodnot nebo posun");
    for (float v : values) {
        if (v != kTableNoData && !(std::fabs(v) < 1.0f))
            throw DamagedFile("nečekaná hodnota opravy");
    }
    return values;
}

std::vector<float> ReadGeoid(TIFF* tif)
{
    const GridShape shape { kGeoidColumns, kGeoidRows, 1, kGeoidWestLongitude, kGeoidNorthLatitude,
        kGeoidLongitudeStep, 1.0 / kGeoidRowsPerDegree };
    std::vector<float> values = ReadGrid(tif, shape);
    for (float v : values) {
        if (!(std::fabs(v) < 100.0f))
            throw DamagedFile("nečekaná hodnota výšky kvazigeoidu");
    }
    return values;
}

template <class Reader>
std::vector<float> ReadFile(const std::string& directory, const char* name, Reader read)
{
    const std::string path = TextOf(PathOf(directory) / name);
    std::error_code error;
    if (!fs::is_regular_file(PathOf(path), error))
        throw DataFileError("Chybí soubor s daty ČÚZK pro oficiální transformaci: „" + path + "“. "
            + WhatToDo("s tímto souborem"));
    std::string lastError;
    try {
        TiffFile tif = OpenTiff(path, lastError);
        return read(tif.get());
    } catch (const DamagedFile& damaged) {
        throw DataFileError("Soubor s daty ČÚZK pro oficiální transformaci „" + path + "“ je poškozený ("
            + damaged.reason + "). " + WhatToDo("s nepoškozeným souborem"));
    }
}

} // namespace

CuzkGrids LoadCuzkGrids(const std::string& directory)
{
    return { CorrectionTable(ReadFile(directory, kCuzkTableFile, ReadTable)),
        GeoidModel(ReadFile(directory, kCuzkGeoidFile, ReadGeoid)) };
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
