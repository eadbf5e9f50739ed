/*
 * Reads a GeoTIFF grid into a flat array of floats and interpolates in such arrays. ReadGridFile
 * opens the file, passes it to the caller's reader and owns the handle meanwhile; the reader
 * normally calls ReadSamples, which compares the header with the expected shape before it copies
 * strips or tiles into node order. A refusal on the way is thrown as DamagedFile, which
 * ReadGridFile turns into a DataFileError. CellStart and Bilinear need no file and work on the
 * finished array.
 */
#include "core/geo/grid_file.h"

#include "core/base/errors.h"
#include "core/base/paths.h"
#include "core/geo/cuzk_grids.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace prevod::geo {

namespace fs = std::filesystem;

int CellStart(double position, int nodes)
{
    // The range test must come before the cast, because converting NaN or a huge double to int is
    // undefined.
    if (!(position >= 0.0 && position <= nodes - 1))
        return -1;
    const int start = static_cast<int>(position);
    // The last node starts no cell, so it belongs to the one before it: with 257 nodes, position
    // 256 gives 255, and Bilinear then weighs the far node with 1 and stays inside the array.
    return start < nodes - 2 ? start : nodes - 2;
}

std::vector<float> ReadSamplesWithin(GridFile& file, const GridShape& shape, float limit, const char* what)
{
    std::vector<float> values = ReadSamples(file, shape);
    for (float v : values) {
        // Negated so that NaN, for which every comparison is false, is refused; a value equal to
        // the limit is refused as well.
        if (!(std::fabs(v) < limit))
            RefuseDamagedGrid(what);
    }
    return values;
}

bool Bilinear(const std::vector<float>& values, int columns, int rows, int samples, int sample,
    GridPosition p, double& result)
{
    const int c0 = CellStart(p.column, columns);
    const int r0 = CellStart(p.row, rows);
    if (c0 < 0 || r0 < 0)
        return false;
    const double tc = p.column - c0;
    const double tr = p.row - r0;
    // With 257 columns and 2 samples, sample 1 of node (column 3, row 1) is at (257 + 3) * 2 + 1 =
    // 521. The same sample of the eastern neighbour is `samples` further on, that of the southern
    // one a whole row further.
    const float* north = &values[(static_cast<std::size_t>(r0) * columns + c0) * samples + sample];
    const float* south = north + static_cast<std::size_t>(columns) * samples;
    const double alongNorth = north[0] + tc * (north[samples] - north[0]);
    const double alongSouth = south[0] + tc * (south[samples] - south[0]);
    result = alongNorth + tr * (alongSouth - alongNorth);
    return true;
}

// Defined only here, so that the header needs no libtiff. It borrows the handle; the TiffFile in
// ReadGridFile closes it.
class GridFile {
public:
    explicit GridFile(TIFF* tif)
        : tif(tif)
    {
    }
    TIFF* tif;
};

namespace {

// GeoTIFF tags that libtiff does not know: it reads them as anonymous
// fields, with a count of type uint32_t.
constexpr ttag_t kModelPixelScaleTag = 33550;
constexpr ttag_t kModelTiepointTag = 33922;

// Carries only the reason. The path, the owner and the advice are added in ReadGridFile, the one
// place that catches it.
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
    // A longer message is cut to 511 characters, and each new error replaces the one before.
    std::vsnprintf(text, sizeof text, format, arguments);
    *static_cast<std::string*>(userData) = text;
    // Nonzero tells libtiff that the message is handled, so its global handler does not print it
    // too.
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFreer {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// The open handle keeps the pointer to `lastError`, so the string must outlive it. The options may
// go on return, as libtiff copies the handlers.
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

// T must be the exact type libtiff stores for the tag, uint32_t for the width but uint16_t for the
// bits per sample: the call is variadic, and the compiler cannot check the pointer.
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
    // The array belongs to libtiff, hence the copy.
    return std::vector<double>(values, values + count);
}

// Where the samples of one block (a strip or a tile) go: a block of
// `blockColumns` x `blockRows` values (times `perValue` samples of a node
// together) whose first value is node (column, row), of plane `plane`. The
// parts of a block beyond the grid's last row or column (tiles are padded)
// are dropped.
void CopyBlock(const std::vector<float>& block, uint32_t blockColumns, uint32_t blockRows, uint32_t column,
    uint32_t row, uint16_t plane, uint16_t perValue, const GridShape& shape, std::vector<float>& values)
{
    // The callers keep column and row inside the grid, so the unsigned subtraction cannot wrap.
    // With 780 columns in tiles of 256, the fourth tile starts at 768 and gives min(256, 12) = 12
    // columns.
    const uint32_t columns = std::min(blockColumns, shape.columns - column);
    const uint32_t rows = std::min(blockRows, shape.rows - row);
    for (uint32_t j = 0; j < rows; ++j) {
        for (uint32_t i = 0; i < columns; ++i) {
            const std::size_t node = static_cast<std::size_t>(row + j) * shape.columns + column + i;
            // The source stride is the full block width, padding included, not the clipped
            // `columns`.
            const std::size_t from = (static_cast<std::size_t>(j) * blockColumns + i) * perValue;
            // With samples together, plane is 0 and k runs over them; with separate planes, k is
            // only 0 and plane selects the sample.
            for (uint16_t k = 0; k < perValue; ++k)
                values[node * shape.samples + plane + k] = block[from + k];
        }
    }
}

} // namespace

// Lets readers in other files refuse a grid without knowing DamagedFile. Call it only under
// ReadGridFile, whose catch handles the type.
void RefuseDamagedGrid(std::string reason)
{
    throw DamagedFile(std::move(reason));
}

std::string TextTag(GridFile& file, uint32_t tag)
{
    uint32_t count = 0;
    const char* text = nullptr;
    if (TIFFGetField(file.tif, tag, &count, &text) != 1 || text == nullptr)
        return {};
    // Stops at the first NUL or at the tag's count, so text stored without a terminator is not
    // read past its end.
    return std::string(text, strnlen(text, count));
}

std::vector<float> ReadSamples(GridFile& file, const GridShape& shape)
{
    TIFF* tif = file.tif;
    if (Field<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, "šířka") != shape.columns
        || Field<uint32_t>(tif, TIFFTAG_IMAGELENGTH, "výška") != shape.rows)
        throw DamagedFile("nečekaný počet uzlů");
    // With one sample a node both layouts are the same, so the tag is not asked for.
    const uint16_t planar
        = shape.samples > 1 ? Field<uint16_t>(tif, TIFFTAG_PLANARCONFIG, "uspořádání") : PLANARCONFIG_CONTIG;
    if (Field<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, "počet složek") != shape.samples
        || Field<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, "počet bitů") != 32
        || Field<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, "formát hodnot") != SAMPLEFORMAT_IEEEFP
        || (planar != PLANARCONFIG_CONTIG && planar != PLANARCONFIG_SEPARATE))
        throw DamagedFile("nečekaný formát hodnot");
    const std::vector<double> tie = DoublesTag(tif, kModelTiepointTag, "poloha mřížky");
    const std::vector<double> scale = DoublesTag(tif, kModelPixelScaleTag, "krok mřížky");
    // The files hold their numbers as printed to some digits (51.2 as
    // 51.200000000058, 1/60 as 0.016666666667): a millionth of a step is
    // near enough to tell the grid.
    const auto near = [](double value, double expected, double step) {
        return std::fabs(value - expected) <= 1e-6 * step;
    };
    // A tie point is six numbers, column, row and level, then x, y and z; the first two must be 0
    // for x and y to be those of node (0, 0). At a step of 0.025 degrees, `near` allows 2.5e-8
    // degrees, and NaN fails it.
    if (tie.size() < 6 || scale.size() < 2 || tie[0] != 0.0 || tie[1] != 0.0
        || !near(tie[3], shape.west, shape.stepX) || !near(tie[4], shape.north, shape.stepY)
        || !near(scale[0], shape.stepX, shape.stepX) || !near(scale[1], shape.stepY, shape.stepY))
        throw DamagedFile("nečekaná poloha nebo krok mřížky");

    // One plane holding every sample of a node, or one plane per sample.
    const uint16_t planes = planar == PLANARCONFIG_SEPARATE ? shape.samples : 1;
    const uint16_t perValue = planar == PLANARCONFIG_SEPARATE ? 1 : shape.samples;
    std::vector<float> values(static_cast<std::size_t>(shape.columns) * shape.rows * shape.samples);
    if (TIFFIsTiled(tif)) {
        const uint32_t tileColumns = Field<uint32_t>(tif, TIFFTAG_TILEWIDTH, "šířka dlaždice");
        const uint32_t tileRows = Field<uint32_t>(tif, TIFFTAG_TILELENGTH, "výška dlaždice");
        const tmsize_t tileBytes = TIFFTileSize(tif);
        // A zero size would keep the loops below from advancing, and the byte count must match
        // because `block` is sized from these numbers while libtiff writes tileBytes into it.
        if (tileColumns == 0 || tileRows == 0
            || tileBytes
                != static_cast<tmsize_t>(
                    static_cast<std::size_t>(tileColumns) * tileRows * perValue * sizeof(float)))
            throw DamagedFile("nečekaný tvar dlaždic");
        std::vector<float> block(static_cast<std::size_t>(tileColumns) * tileRows * perValue);
        for (uint16_t plane = 0; plane < planes; ++plane) {
            for (uint32_t row = 0; row < shape.rows; row += tileRows) {
                for (uint32_t column = 0; column < shape.columns; column += tileColumns) {
                    const ttile_t tile = TIFFComputeTile(tif, column, row, 0, plane);
                    if (TIFFReadEncodedTile(tif, tile, block.data(), tileBytes) != tileBytes)
                        throw DamagedFile("hodnoty nejdou přečíst");
                    CopyBlock(block, tileColumns, tileRows, column, row, plane, perValue, shape, values);
                }
            }
        }
        return values;
    }
    uint32_t stripRows = shape.rows;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &stripRows);
    // A file may give more rows per strip than it has, even the largest uint32_t for a single
    // strip; the upper bound keeps `block` to the grid's size, the lower one keeps the loop
    // advancing.
    stripRows = std::clamp<uint32_t>(stripRows, 1, shape.rows);
    std::vector<float> block(static_cast<std::size_t>(shape.columns) * stripRows * perValue);
    for (uint16_t plane = 0; plane < planes; ++plane) {
        for (uint32_t row = 0; row < shape.rows; row += stripRows) {
            // The last strip may be shorter: 126 rows in strips of 16 leave 14 for the strip
            // starting at row 112.
            const uint32_t rows = std::min(stripRows, shape.rows - row);
            const tmsize_t bytes = static_cast<tmsize_t>(shape.columns) * rows * perValue * sizeof(float);
            const tmsize_t got
                = TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, row, plane), block.data(), bytes);
            if (got < 0)
                throw DamagedFile("hodnoty nejdou přečíst");
            if (got != bytes)
                throw DamagedFile("hodnoty jsou neúplné");
            CopyBlock(block, shape.columns, rows, 0, row, plane, perValue, shape, values);
        }
    }
    return values;
}

std::vector<float> ReadGridFile(const std::string& directory, const char* name, const char* owner,
    const std::function<std::vector<float>(GridFile&)>& read)
{
    const std::string path = TextOf(PathOf(directory) / name);
    std::error_code error;
    // With the error_code overload a path that cannot be queried gives false instead of throwing,
    // and is reported as missing.
    if (!fs::is_regular_file(PathOf(path), error))
        throw DataFileError(std::string("Chybí soubor s daty ") + owner + " pro oficiální transformaci: „"
            + path + "“. " + WhatToDo("s tímto souborem"));
    // Declared before the try block so that it outlives the handle, whose error handler writes to
    // it.
    std::string lastError;
    try {
        TiffFile tif = OpenTiff(path, lastError);
        GridFile file(tif.get());
        return read(file);
    } catch (const DamagedFile& damaged) {
        throw DataFileError(std::string("Soubor s daty ") + owner + " pro oficiální transformaci „" + path
            + "“ je poškozený (" + damaged.reason + "). " + WhatToDo("s nepoškozeným souborem"));
    }
}

} // namespace prevod::geo
