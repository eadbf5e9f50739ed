#pragma once
// Point shapefiles: the main file (.shp) and the index file (.shx) of a layer
// of two-dimensional points, written in three steps (create, append, finish)
// and read back point by point at fixed positions.
//
// Every failure to create, open, position, read, write or close one of these
// files throws InOutError with the user's text ("File not found", "File access
// denied", "Disk full", "Read beyond end of file").

#include "core/base/file_io.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace prevod {

// Shape type of a layer of two-dimensional points, the one the program
// writes; and of points with a height (and a measure) and with a measure,
// which GDAL and QGIS write for GPS points with heights. All three are read.
inline constexpr std::int32_t kShapeTypePoint = 1;
inline constexpr std::int32_t kShapeTypePointZ = 11;
inline constexpr std::int32_t kShapeTypePointM = 21;

// True for the shape types of point layers that PointLayerReader reads.
bool IsPointShapeType(std::int32_t type);
// The name a shape type has in ESRI's description ("MultiPoint"), empty for
// a number that is none.
std::string_view ShapeTypeName(std::int32_t type);
// Offset of the first main-file record in 16-bit words (the 100-byte header),
// and the words each point record adds (8-byte record header + 20 of content).
inline constexpr std::int32_t kFirstRecordOffsetWords = 50;
inline constexpr std::int32_t kPointRecordWords = 14;

inline constexpr std::size_t kShapeHeaderSize = 100;
inline constexpr std::size_t kPointRecordSize = 28;
inline constexpr std::size_t kIndexRecordSize = 8;

// The range of the points of a layer. The first point sets all four values;
// a layer without points keeps 0.0 in all of them.
struct BoundingBox {
    double Xmin = 0.0;
    double Ymin = 0.0;
    double Xmax = 0.0;
    double Ymax = 0.0;
    bool HasPoints = false;

    void Add(double x, double y);
};

struct ShapePoint {
    double X;
    double Y;
    double Z = 0.0; // of a PointZ record, where HasZ says so
    bool HasZ = false;
};

// The 100-byte header of a main or index file of a point layer.
std::array<std::uint8_t, kShapeHeaderSize> PointLayerHeader(
    std::int32_t fileLengthWords, const BoundingBox& box);

// Creates (or replaces) both files with a header whose file length and range
// are zero, and closes them: main file first, then the index file.
void CreateLayerPair(const std::string& mainPath, const std::string& indexPath);

// Appends points to a created pair: opens both files again and writes at
// their ends through buffers. Close() writes what is pending and reports any
// failure; leaving the scope without it writes what it can silently.
class LayerPairAppender {
public:
    LayerPairAppender(const std::string& mainPath, const std::string& indexPath);

    // The 28-byte point record to the main file and the 8-byte index record
    // (offset in words, counted from 50 in steps of 14) to the index file.
    // A main file that would outgrow a 32-bit signed byte count is "Disk full".
    void Append(std::int32_t recordNumber, std::int32_t indexOffsetWords, double x, double y);
    void Close();

private:
    BufferedWriter main_;
    BufferedWriter index_;
};

// Writes each file's length in words at byte 24 and the range at byte 36 of
// both files, the main file first; the rest of the headers stays as created.
void FinishLayerPair(const std::string& mainPath, const std::string& indexPath, const BoundingBox& box);

// Reads a main file: its shape type and point k. The points of a Point layer
// stand at fixed positions; those of a PointZ or PointM layer are found by
// walking the record headers, since a record may or may not carry its
// measure. Only the shape type of the header is read. The file is opened
// read-only: a layer with the read-only attribute reads.
class PointLayerReader {
public:
    explicit PointLayerReader(const std::string& mainPath);

    // False for a file that is no shapefile's main file: shorter than its
    // header, or without the file code 9994 at its start.
    bool IsShapefile() const { return shapefile_; }
    std::int32_t ShapeType() const;
    // Point k (from 0): of a Point layer the doubles at bytes 112 + 28k and
    // 120 + 28k. A point that the file does not hold whole is "Read beyond
    // end of file"; a record that is not a point of the layer's type, a
    // failure naming the record. Reading in order costs one pass over a
    // PointZ or PointM layer; going back starts the walk again.
    ShapePoint Point(std::int64_t k);
    // The whole point records the file holds, as far as they follow each
    // other: what the layer's index and table must hold as many of. One pass
    // over the record headers of a PointZ or PointM layer.
    std::int64_t RecordCount();
    void Close();

private:
    // `length` bytes of the file from `at`, through the window.
    const std::uint8_t* Bytes(std::int64_t at, std::size_t length);
    ShapePoint WalkedPoint(std::int64_t k);

    BinaryFile file_;
    std::int64_t size_;
    std::vector<std::uint8_t> window_; // a stretch of the file read at once
    std::int64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
    std::int32_t type_ = 0;
    bool shapefile_ = false;
    std::int64_t nextRecord_ = 0; // of a walked layer: the record at nextAt_
    std::int64_t nextAt_ = 0;
};

} // namespace prevod
