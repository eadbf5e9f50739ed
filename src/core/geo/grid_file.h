#pragma once
// Reading the official chains' grids: GeoTIFF files of Float32 samples, as
// ČÚZK and GKÚ publish them. libtiff reads them whichever way they are laid
// out: in strips or in tiles, with the samples of a node together or in
// planes of their own, compressed or not (Deflate with the floating-point
// predictor in GKÚ's). The callers check what the values mean.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace prevod::geo {

// What a file must hold: its nodes, samples per node, and where node (0, 0)
// is and how far apart the nodes are (the tie point and the pixel scale).
struct GridShape {
    uint32_t columns;
    uint32_t rows;
    uint16_t samples;
    double west, north; // the tie point: node (0, 0)
    double stepX, stepY; // the pixel scale
};

// GDAL's tags of a file's metadata and of its NoData value.
inline constexpr uint32_t kGdalMetadataTag = 42112;
inline constexpr uint32_t kGdalNoDataTag = 42113;

// An open grid file, handed to the reader of ReadGridFile.
class GridFile;

// Checks that the file holds exactly the grid `shape` describes, then reads
// its samples: rows from north to south, the samples of one node together
// (node-interleaved, whatever the file's own layout).
std::vector<float> ReadSamples(GridFile& file, const GridShape& shape);

// ReadSamples, and the grid refused as damaged (`what`) where a value is
// not within +-`limit` (NaN included): a wrong file shows values far beyond
// what the grid can hold.
std::vector<float> ReadSamplesWithin(GridFile& file, const GridShape& shape, float limit, const char* what);

// A text tag of the file, empty when it has none.
std::string TextTag(GridFile& file, uint32_t tag);

// Ends a reader: the file is damaged, for this reason.
[[noreturn]] void RefuseDamagedGrid(std::string reason);

// Opens `name` in `directory` and hands it to `read`. A missing file, one
// that is no TIFF, or one that `read` refuses throws DataFileError with a
// message that names the file, the institute that publishes it (`owner`)
// and what to do.
std::vector<float> ReadGridFile(const std::string& directory, const char* name, const char* owner,
    const std::function<std::vector<float>(GridFile&)>& read);

// The first node of the cell holding the position (counted in steps from
// node 0) for bilinear interpolation, the last cell at the far edge; -1
// beyond the nodes (also for a NaN position).
int CellStart(double position, int nodes);

// A position in a grid's nodes, in steps east (`column`) and south (`row`)
// from node (0, 0).
struct GridPosition {
    double column, row;
};

// Bilinear over the cell of `p` in `values` (rows north to south, `samples`
// values a node), of the sample `sample`; false beyond the nodes.
bool Bilinear(const std::vector<float>& values, int columns, int rows, int samples, int sample,
    GridPosition p, double& result);

} // namespace prevod::geo
