#pragma once
// Point layers in an OGC GeoPackage (version 1.2): one SQLite file that holds
// any number of layers, each a table of features with its coordinate system,
// its extent and an R-tree spatial index, names and texts in UTF-8 at any
// length. SQLite keeps the file; the GeoPackage's own tables, geometry blobs
// and index nodes are written here.
//
// The points written are two-dimensional (z = 0, m = 0 in gpkg_geometry_columns), as
// in the point shapefiles: a height travels as a field. The first coordinate
// of a point is always the longitude or the easting, whatever axis order its
// coordinate system's definition declares.
//
// Failures throw GeoPackageError with the user's text, which names the file.

#include "core/base/errors.h"
#include "core/formats/sqlite_database.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace prevod {

class GeoPackageError : public InOutError {
public:
    using InOutError::InOutError;
};

// "GPKG" in the database header's application_id, and version 1.2.0.
inline constexpr std::int32_t kGeoPackageApplicationId = 0x47504B47;
inline constexpr std::int32_t kGeoPackageUserVersion = 10200;

// The coordinate systems the writer defines, by their EPSG codes: WGS 84
// (longitude, latitude in degrees) and S-JTSK / Krovak East North (easting,
// northing in metres, both negative in the country: our X and Y).
inline constexpr std::int32_t kEpsgWgs84 = 4326;
inline constexpr std::int32_t kEpsgJtskEastNorth = 5514;

// A suffix ".gpkg" in any case.
bool IsGeoPackagePath(std::string_view path);

// ---------------------------------------------------------------------------
// Geometry blobs: the GeoPackage header ("GP", version, flags, srs_id,
// envelope), then the point as ISO well-known binary.

// What the writer stores: little-endian, with the envelope
// [minx, maxx, miny, maxy] of the point, then a two-dimensional WKB point.
inline constexpr std::size_t kPointBlobSize = 8 + 32 + 21;
std::array<std::uint8_t, kPointBlobSize> PointBlob(std::int32_t srsId, double x, double y);

struct BlobPoint {
    bool Empty = false; // an empty point: no coordinates (X and Y are NaN)
    double X = 0.0;
    double Y = 0.0;
    bool HasZ = false; // a point with Z (PointZ, PointZM)
    double Z = 0.0;
    std::int32_t SrsId = 0;
};

// Reads a point blob in either byte order, with any envelope, a point with
// Z, M or both (the Z kept, the M passed over). Anything else, a blob cut
// short or with bytes after the point included, throws GeoPackageError with
// the reason.
BlobPoint ReadPointBlob(std::span<const std::uint8_t> blob);

// ---------------------------------------------------------------------------
// Writing.

// Integer is a 32-bit whole number (MEDIUMINT).
enum class FieldKind { Text, Real, Integer };

struct FieldSpec {
    const char* Name;
    FieldKind Kind;
};

// A field's value: none (NULL), a UTF-8 text, a real or an integer number.
using FieldValue = std::variant<std::monostate, std::string_view, double, std::int64_t>;

struct PointLayerSpec {
    std::string Name; // the table and its identifier
    std::int32_t EpsgCode = kEpsgWgs84; // kEpsgWgs84 or kEpsgJtskEastNorth
    std::span<const FieldSpec> Fields;
};

// Writes point layers into a new or an existing GeoPackage in one
// transaction: until Commit the file is as it was (SQLite's rollback journal
// keeps it so across a crash too), and a GeoPackage made by this writer goes
// again when it is not committed. Another program writing the file at the
// same time refuses the writer at once.
class GeoPackageWriter {
public:
    // Where a layer's spatial index is packed, a chunk of points at a time:
    // on the caller's thread, or on a thread beside it while the caller
    // goes on with the features (the file is the same either way).
    enum class IndexPacking { OnCaller, Beside };

    // A missing or empty file becomes a new GeoPackage; an existing file
    // must be one, and is refused (and never written) otherwise.
    explicit GeoPackageWriter(const std::string& path, IndexPacking packing = IndexPacking::OnCaller);
    GeoPackageWriter(const GeoPackageWriter&) = delete;
    GeoPackageWriter& operator=(const GeoPackageWriter&) = delete;
    ~GeoPackageWriter();

    // Adds a layer; a feature layer of the same name (in any case) is
    // replaced with it, any other table of that name refuses the layer.
    // Returns the layer's number for Append.
    int AddLayer(const PointLayerSpec& layer);
    // One feature: its point and a value for each field of the layer's definition.
    void Append(int layer, double x, double y, std::span<const FieldValue> values);
    // Extents, spatial indexes and their triggers, then the transaction.
    void Commit();

    const std::string& Path() const { return path_; }

private:
    struct Layer;

    void CreateBaseTables();
    void EnsureTables();
    std::int64_t SrsIdFor(std::int32_t epsgCode);
    void DropLayer(const std::string& table);
    void FinishLayer(Layer& layer);
    void RemoveIfMade() noexcept;
    [[noreturn]] void Fail(const SqliteError& error) const;

    std::string path_;
    bool made_ = false; // the file did not exist, or was empty, before
    bool committed_ = false;
    IndexPacking packing_;
    std::unique_ptr<SqliteDatabase> database_;
    std::vector<std::unique_ptr<Layer>> layers_;
};

// ---------------------------------------------------------------------------
// Reading.

struct GeoPackageLayer {
    std::string Name; // the table
    std::string GeometryColumn;
    std::string GeometryType; // as gpkg_geometry_columns names it: POINT, ...
    std::int64_t SrsId = 0;
    std::string Organization; // of the coordinate system: "EPSG", "ESRI", ...
    std::int64_t OrganizationCode = 0;
    std::string Definition; // its WKT
    std::int64_t Features = 0;
};

// A feature as the conversion reads it: its id, its point and one field as
// text (UTF-8; empty for NULL), and the further fields asked for as texts
// (none for NULL).
struct GeoPackageFeature {
    std::int64_t Id = 0;
    BlobPoint Point;
    std::string Field;
    std::vector<std::optional<std::string>> Further;
};

class GeoPackageFeatureReader;

class GeoPackageReader {
public:
    // Opens an existing GeoPackage read-only. A file that is not SQLite, an
    // SQLite database without the GeoPackage's tables, a damaged or cut
    // file is refused with a message that says which.
    explicit GeoPackageReader(const std::string& path);
    GeoPackageReader(const GeoPackageReader&) = delete;
    GeoPackageReader& operator=(const GeoPackageReader&) = delete;
    ~GeoPackageReader();

    // Every feature layer, by name.
    std::vector<GeoPackageLayer> Layers();
    // The layer's attribute fields in table order: neither its key nor its
    // geometry.
    std::vector<std::string> FieldNames(const GeoPackageLayer& layer);
    // Reads the layer's features in the order of their ids, with the field
    // of that number (from FieldNames; -1 for none) and the further fields
    // of those numbers (a number that is no field gives none).
    std::unique_ptr<GeoPackageFeatureReader> Features(
        const GeoPackageLayer& layer, int field, const std::vector<int>& further = {});

    const std::string& Path() const { return path_; }

private:
    friend class GeoPackageFeatureReader;
    std::string KeyColumn(const GeoPackageLayer& layer);
    [[noreturn]] void Fail(const SqliteError& error) const;

    std::string path_;
    std::unique_ptr<SqliteDatabase> database_;
};

class GeoPackageFeatureReader {
public:
    GeoPackageFeatureReader(GeoPackageReader& reader, const GeoPackageLayer& layer, SqliteStatement statement,
        bool hasField, std::vector<int> furtherColumns);
    // The next feature; false after the last. A geometry that is no point
    // blob throws GeoPackageError naming the layer and the feature.
    bool Next(GeoPackageFeature& feature);

private:
    GeoPackageReader& reader_;
    std::string layer_;
    SqliteStatement statement_;
    bool hasField_;
    std::vector<int> furtherColumns_; // a column of the statement for each further field, -1 for none
};

} // namespace prevod
