#include "core/formats/geopackage.h"

#include "core/base/file_io.h"
#include "core/base/text_encoding.h"
#include "core/formats/byte_order.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>

namespace prevod {

namespace {

// ---------------------------------------------------------------------------
// The coordinate systems, as EPSG defines them (WKT 1, the form
// gpkg_spatial_ref_sys holds).

constexpr std::string_view kWgs84Definition
    = "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\","
      "\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
      "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],AXIS[\"Latitude\",NORTH],"
      "AXIS[\"Longitude\",EAST],AUTHORITY[\"EPSG\",\"4326\"]]";
constexpr std::string_view kJtskDefinition
    = "PROJCS[\"S-JTSK / Krovak East North\",GEOGCS[\"S-JTSK\",DATUM[\"System_of_the_Unified_"
      "Trigonometrical_Cadastral_Network\",SPHEROID[\"Bessel 1841\",6377397.155,299.1528128,"
      "AUTHORITY[\"EPSG\",\"7004\"]],AUTHORITY[\"EPSG\",\"6156\"]],PRIMEM[\"Greenwich\",0,AUTHORITY["
      "\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],AUTHORITY["
      "\"EPSG\",\"4156\"]],PROJECTION[\"Krovak\"],PARAMETER[\"latitude_of_center\",49.5],PARAMETER["
      "\"longitude_of_center\",24.8333333333333],PARAMETER[\"azimuth\",30.2881397527778],PARAMETER["
      "\"pseudo_standard_parallel_1\",78.5],PARAMETER[\"scale_factor\",0.9999],PARAMETER["
      "\"false_easting\",0],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]],"
      "AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH],AUTHORITY[\"EPSG\",\"5514\"]]";

struct SrsRow {
    const char* Name;
    std::int32_t Id;
    const char* Organization;
    std::int32_t Code;
    std::string_view Definition;
    const char* Description;
};

// The two undefined systems every GeoPackage holds, WGS 84 that it must
// hold, and S-JTSK.
constexpr SrsRow kSrsRows[] = {
    { "Undefined cartesian SRS", -1, "NONE", -1, "undefined",
        "undefined cartesian coordinate reference system" },
    { "Undefined geographic SRS", 0, "NONE", 0, "undefined",
        "undefined geographic coordinate reference system" },
    { "WGS 84 geodetic", kEpsgWgs84, "EPSG", kEpsgWgs84, kWgs84Definition,
        "longitude/latitude coordinates in decimal degrees on the WGS 84 spheroid" },
    { "S-JTSK / Krovak East North", kEpsgJtskEastNorth, "EPSG", kEpsgJtskEastNorth, kJtskDefinition,
        "S-JTSK, Krovak projection on the Bessel 1841 ellipsoid: easting and northing in metres" },
};

constexpr const char* kCreateSpatialRefSys = "CREATE TABLE gpkg_spatial_ref_sys ("
                                             "srs_name TEXT NOT NULL, "
                                             "srs_id INTEGER NOT NULL PRIMARY KEY, "
                                             "organization TEXT NOT NULL, "
                                             "organization_coordsys_id INTEGER NOT NULL, "
                                             "definition TEXT NOT NULL, "
                                             "description TEXT)";
constexpr const char* kCreateContents
    = "CREATE TABLE gpkg_contents ("
      "table_name TEXT NOT NULL PRIMARY KEY, "
      "data_type TEXT NOT NULL, "
      "identifier TEXT UNIQUE, "
      "description TEXT DEFAULT '', "
      "last_change DATETIME NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')), "
      "min_x DOUBLE, min_y DOUBLE, max_x DOUBLE, max_y DOUBLE, "
      "srs_id INTEGER, "
      "CONSTRAINT fk_gc_r_srs_id FOREIGN KEY (srs_id) REFERENCES gpkg_spatial_ref_sys(srs_id))";
constexpr const char* kCreateGeometryColumns
    = "CREATE TABLE IF NOT EXISTS gpkg_geometry_columns ("
      "table_name TEXT NOT NULL, "
      "column_name TEXT NOT NULL, "
      "geometry_type_name TEXT NOT NULL, "
      "srs_id INTEGER NOT NULL, "
      "z TINYINT NOT NULL, "
      "m TINYINT NOT NULL, "
      "CONSTRAINT pk_geom_cols PRIMARY KEY (table_name, column_name), "
      "CONSTRAINT uk_gc_table_name UNIQUE (table_name), "
      "CONSTRAINT fk_gc_tn FOREIGN KEY (table_name) REFERENCES gpkg_contents(table_name), "
      "CONSTRAINT fk_gc_srs FOREIGN KEY (srs_id) REFERENCES gpkg_spatial_ref_sys (srs_id))";
constexpr const char* kCreateExtensions
    = "CREATE TABLE IF NOT EXISTS gpkg_extensions ("
      "table_name TEXT, "
      "column_name TEXT, "
      "extension_name TEXT NOT NULL, "
      "definition TEXT NOT NULL, "
      "scope TEXT NOT NULL, "
      "CONSTRAINT ge_tce UNIQUE (table_name, column_name, extension_name))";

constexpr const char* kGeometryColumn = "geom";
constexpr const char* kKeyColumn = "fid";
constexpr const char* kRtreeExtension = "gpkg_rtree_index";
constexpr const char* kRtreeDefinition = "http://www.geopackage.org/spec120/#extension_rtree";

// The tables of other extensions that may name a layer, cleared with it.
constexpr const char* kTablesNamingLayers[]
    = { "gpkg_extensions", "gpkg_data_columns", "gpkg_metadata_reference", "gpkg_ogr_contents" };

// ---------------------------------------------------------------------------
// Messages.

std::string FileName(const std::string& path)
{
    return QuotedName(path);
}

std::string NotSqliteText(const std::string& path)
{
    return "Soubor " + FileName(path) + " není GeoPackage: není to databáze SQLite";
}

std::string NotGeoPackageText(const std::string& path)
{
    return "Soubor " + FileName(path) + " není GeoPackage: databáze SQLite bez tabulek GeoPackage";
}

std::string SqliteFailureText(const std::string& path, const SqliteError& error)
{
    const std::string file = "GeoPackage " + FileName(path);
    if (error.Code() == SQLITE_READONLY_ROLLBACK)
        return file + " nebyl dopsán: zápis do něj byl přerušen a vrátit jej lze jen s právem zápisu ("
            + error.what() + ")";
    switch (error.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return file + " je zamčený: zapisuje do něj jiný program (" + error.what() + ")";
    case SQLITE_CORRUPT:
        return file + " je poškozený (" + error.what() + ")";
    case SQLITE_NOTADB:
        return NotSqliteText(path);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return file + ": " + kFileAccessDenied;
    case SQLITE_FULL:
        return file + ": " + kDiskFull;
    case SQLITE_CANTOPEN:
        return file + " nelze otevřít (" + error.what() + ")";
    case SQLITE_IOERR:
        return file + ": chyba čtení nebo zápisu (" + error.what() + ")";
    default:
        return file + ": " + error.what();
    }
}

// ---------------------------------------------------------------------------
// The file before SQLite opens it: SQLite's header, and a size that holds
// the pages the header counts. SQLite would take a file of any other bytes
// for an empty database, and meet a cut one only at the missing page.

constexpr std::string_view kSqliteMagic { "SQLite format 3\0", 16 };
constexpr std::size_t kSqliteHeaderSize = 100;

std::uint32_t BigEndian16(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0] << 8 | at[1]);
}

bool Exists(const std::string& path)
{
    return InfoOf(path).exists;
}

// Refuses a file that is not SQLite, or that is shorter than its pages.
// True when a rollback journal of SQLite's lies beside the file: a run cut
// short, whose file SQLite gives back as it was before when it opens it.
bool HasJournal(const std::string& path)
{
    constexpr std::uint8_t kJournalMagic[] = { 0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7 };
    std::uint8_t magic[sizeof kJournalMagic] {};
    try {
        BinaryFile journal(path + "-journal", FileMode::Read);
        const std::size_t got = journal.ReadSomeAt(0, magic, sizeof magic);
        journal.Close();
        return got == sizeof magic && std::memcmp(magic, kJournalMagic, sizeof magic) == 0;
    } catch (const Error&) {
        return false;
    }
}

void CheckSqliteFile(const std::string& path)
{
    // What SQLite restores is judged once it has.
    if (HasJournal(path))
        return;
    std::uint8_t header[kSqliteHeaderSize] {};
    std::int64_t size = 0;
    std::size_t got = 0;
    {
        BinaryFile file(path, FileMode::Read);
        size = file.Size();
        got = file.ReadSomeAt(0, header, sizeof header);
        file.Close();
    }
    if (got < sizeof header || std::memcmp(header, kSqliteMagic.data(), kSqliteMagic.size()) != 0)
        throw GeoPackageError(NotSqliteText(path));
    std::uint32_t pageSize = BigEndian16(header + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const std::uint32_t pages = GetBigEndian32(header + 28);
    // The page count holds only while the header says so (its change counter
    // at 24 equals the one at 92), and only for the rollback journal: a file
    // in WAL mode grows with its checkpoints, a hot journal may still hold
    // the file's end.
    const bool countValid = GetBigEndian32(header + 24) == GetBigEndian32(header + 92);
    const bool rollbackJournal = header[18] == 1 && header[19] == 1;
    if (countValid && rollbackJournal) {
        const std::int64_t expected = static_cast<std::int64_t>(pageSize) * pages;
        if (size < expected)
            throw GeoPackageError("GeoPackage " + FileName(path) + " je poškozený: soubor je zkrácený ("
                + std::to_string(size) + " z " + std::to_string(expected) + " bajtů)");
    }
}

// ---------------------------------------------------------------------------
// Geometry blobs.

constexpr std::uint8_t kFlagLittleEndian = 0x01;
constexpr std::uint8_t kFlagEnvelopeXY = 0x02; // envelope contents indicator 1, in bits 1 to 3
constexpr std::uint8_t kFlagEmpty = 0x10;
constexpr std::uint8_t kFlagExtended = 0x20;
constexpr std::uint32_t kWkbPoint = 1;

std::uint32_t Get32(const std::uint8_t* at, bool little)
{
    return little ? GetLittleEndian32(at) : GetBigEndian32(at);
}

double GetDouble(const std::uint8_t* at, bool little)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(at[little ? i : 7 - i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

[[noreturn]] void BadBlob(const std::string& reason)
{
    throw GeoPackageError(reason);
}

// ---------------------------------------------------------------------------
// The R-tree, packed from the points rather than inserted one by one: SQLite's
// rtree module inserting a million points takes many seconds; writing its
// nodes takes a fraction of one. The nodes are in the form the module reads:
// a node of the size the module chose at creation, a 2-byte depth (the
// root's only) and a 2-byte cell count, then cells of an 8-byte id and four
// 4-byte floats (minx, maxx, miny, maxy), all big-endian.

struct RtreeCell {
    std::uint32_t Id; // the feature's id in a leaf, the child node's number above
    float MinX, MaxX, MinY, MaxY;
};

constexpr std::size_t kRtreeCellBytes = 8 + 4 * 4;
constexpr std::size_t kRowidBatch = 128;

// A float that is not above the double, and one not below it: the index
// must hold every point within its box.
float FloatDown(double value)
{
    if (value >= static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (value <= -static_cast<double>(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    float f = static_cast<float>(value);
    if (static_cast<double>(f) > value)
        f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}

float FloatUp(double value)
{
    if (value >= static_cast<double>(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (value <= -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    float f = static_cast<float>(value);
    if (static_cast<double>(f) < value)
        f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

void PutBigEndian64(std::uint8_t* at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        at[7 - i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The distance along a Hilbert curve through a grid of 2^16 by 2^16 cells:
// cells near on the curve are near on the ground, so boxes of consecutive
// points stay small.
std::uint32_t HilbertDistance(std::uint32_t x, std::uint32_t y)
{
    constexpr std::uint32_t kLast = (1u << 16) - 1;
    std::uint32_t distance = 0;
    for (std::uint32_t s = 1u << 15; s > 0; s /= 2) {
        const std::uint32_t rx = (x & s) != 0 ? 1 : 0;
        const std::uint32_t ry = (y & s) != 0 ? 1 : 0;
        distance += s * s * ((3 * rx) ^ ry);
        // The quadrant turned so that the curve within it runs as the whole
        // one: mirrored in the lower right, and x and y swapped in both lower
        // quadrants. Masks, not branches: the bits are as good as random.
        const std::uint32_t mirror = 0u - (rx & (ry ^ 1));
        x ^= mirror & kLast;
        y ^= mirror & kLast;
        const std::uint32_t swap = (x ^ y) & (0u - (ry ^ 1));
        x ^= swap;
        y ^= swap;
    }
    return distance;
}

// Widens a box to hold a cell.
void Widen(RtreeCell& box, const RtreeCell& cell)
{
    box.MinX = std::min(box.MinX, cell.MinX);
    box.MaxX = std::max(box.MaxX, cell.MaxX);
    box.MinY = std::min(box.MinY, cell.MinY);
    box.MaxY = std::max(box.MaxY, cell.MaxY);
}

// A level of the tree made from its cells: the cells spread evenly over
// nodes in the curve's order over their extent.
struct PackedLevel {
    std::vector<RtreeCell> Cells;
    std::vector<std::uint8_t> Nodes; // the nodes' images back to back, the depth left 0
    std::vector<RtreeCell> Boxes; // a node's box; its id is its number, given when written
    std::vector<std::uint32_t> NodeOf; // by the cells' order: the node that holds the cell
};

PackedLevel PackLevel(std::vector<RtreeCell> cells, std::size_t capacity, std::size_t nodeSize)
{
    PackedLevel level;
    level.Cells = std::move(cells);
    const std::vector<RtreeCell>& c = level.Cells;
    if (c.empty())
        return level;
    RtreeCell extent = c[0];
    for (const RtreeCell& cell : c)
        Widen(extent, cell);
    // A fraction of the extent onto the grid; NaN, from an extent of
    // infinities, goes to 0.
    const auto grid = [](double value, double low, double high) -> std::uint32_t {
        const double t = (value - low) / (high - low);
        if (!(t > 0))
            return 0;
        return t >= 1 ? 0xFFFF : static_cast<std::uint32_t>(t * 0xFFFF);
    };
    // Distance along the curve above, position below: equal distances keep
    // the cells' order.
    std::vector<std::uint64_t> order(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        const double x = (static_cast<double>(c[i].MinX) + c[i].MaxX) / 2;
        const double y = (static_cast<double>(c[i].MinY) + c[i].MaxY) / 2;
        order[i] = static_cast<std::uint64_t>(
                       HilbertDistance(grid(x, extent.MinX, extent.MaxX), grid(y, extent.MinY, extent.MaxY)))
                << 32
            | i;
    }
    std::sort(order.begin(), order.end());

    const std::size_t nodes = (c.size() + capacity - 1) / capacity;
    level.Nodes.assign(nodes * nodeSize, 0);
    level.Boxes.reserve(nodes);
    level.NodeOf.resize(c.size());
    std::size_t next = 0;
    for (std::size_t n = 0; n < nodes; ++n) {
        const std::size_t end = c.size() * (n + 1) / nodes;
        std::uint8_t* node = level.Nodes.data() + n * nodeSize;
        node[2] = static_cast<std::uint8_t>((end - next) >> 8);
        node[3] = static_cast<std::uint8_t>(end - next);
        RtreeCell box = c[order[next] & 0xFFFFFFFF];
        for (std::uint8_t* at = node + 4; next < end; ++next, at += kRtreeCellBytes) {
            const std::size_t position = order[next] & 0xFFFFFFFF;
            const RtreeCell& cell = c[position];
            PutBigEndian64(at, cell.Id);
            PutBigEndian32(at + 8, std::bit_cast<std::uint32_t>(cell.MinX));
            PutBigEndian32(at + 12, std::bit_cast<std::uint32_t>(cell.MaxX));
            PutBigEndian32(at + 16, std::bit_cast<std::uint32_t>(cell.MinY));
            PutBigEndian32(at + 20, std::bit_cast<std::uint32_t>(cell.MaxY));
            Widen(box, cell);
            level.NodeOf[position] = static_cast<std::uint32_t>(n);
        }
        level.Boxes.push_back(box);
    }
    return level;
}

// The index of a layer, written while its features are. The points wait in
// chunks of kChunkCells, each packed into leaves when it is full, so memory
// stays flat however long the layer; the levels above (a cell a leaf) are
// packed at the end. Within a chunk the leaves are tight; in a file whose
// points come in no spatial order a small box meets about a leaf a chunk,
// where one order of all the points would give one leaf in all.
//
// A chunk may be packed on a thread of its own while the features go on
// (the caller's thread is the one that writes, and is the busiest); only
// the writing of its nodes waits for the caller.
class RtreeWriter {
public:
    static constexpr std::size_t kChunkCells = std::size_t { 1 } << 16;

    RtreeWriter(SqliteDatabase& database, const std::string& rtree, bool packBeside)
        : packBeside_(packBeside)
    {
        database.Execute(
            "CREATE VIRTUAL TABLE " + QuotedIdentifier(rtree) + " USING rtree(id, minx, maxx, miny, maxy)");
        const std::int64_t nodeSize = database.QueryInteger(
            "SELECT length(data) FROM " + QuotedIdentifier(rtree + "_node") + " WHERE nodeno = 1");
        if (nodeSize < 4 + 2 * static_cast<std::int64_t>(kRtreeCellBytes))
            throw SqliteError(SQLITE_CORRUPT, "R-tree node of " + std::to_string(nodeSize) + " bytes");
        nodeSize_ = static_cast<std::size_t>(nodeSize);
        capacity_ = (nodeSize_ - 4) / kRtreeCellBytes;
        writeNode_ = database.Prepare("INSERT OR REPLACE INTO " + QuotedIdentifier(rtree + "_node")
            + " (nodeno, data) VALUES (?1, ?2)");
        // A leaf's entries go in with the ids left to SQLite, which appends
        // each row without searching for its place: they come in the order
        // of the ids, and a gap in the ids is closed by one row with its id.
        std::string rows = "(?)";
        for (std::size_t r = 1; r < kRowidBatch; ++r)
            rows += ", (?)";
        const std::string rowid = QuotedIdentifier(rtree + "_rowid");
        appendRowids_ = database.Prepare("INSERT INTO " + rowid + " (nodeno) VALUES " + rows);
        appendRowid_ = database.Prepare("INSERT INTO " + rowid + " (nodeno) VALUES (?1)");
        writeRowid_ = database.Prepare("INSERT INTO " + rowid + " (rowid, nodeno) VALUES (?1, ?2)");
        writeParent_ = database.Prepare(
            "INSERT INTO " + QuotedIdentifier(rtree + "_parent") + " (nodeno, parentnode) VALUES (?1, ?2)");
    }

    // Ids must come in increasing order.
    void Add(const RtreeCell& cell)
    {
        // A full chunk is packed when another point follows it: a layer
        // that fits in one node has its leaf as the root.
        if (chunk_.size() == kChunkCells) {
            WritePackedLeaves();
            if (packBeside_) {
                packing_ = std::async(std::launch::async, &RtreeWriter::Pack, this, std::move(chunk_));
            } else {
                WriteLevel(Pack(std::move(chunk_)), 0, Level::Leaves, leafBoxes_);
            }
            chunk_ = {};
            chunk_.reserve(kChunkCells);
        }
        chunk_.push_back(cell);
    }

    void Finish()
    {
        WritePackedLeaves();
        if (leafBoxes_.empty() && chunk_.size() <= capacity_) {
            if (!chunk_.empty())
                WriteLevel(Pack(std::move(chunk_)), 0, Level::RootLeaf, leafBoxes_);
            return;
        }
        WriteLevel(Pack(std::move(chunk_)), 0, Level::Leaves, leafBoxes_);
        std::vector<RtreeCell> cells = std::move(leafBoxes_);
        for (int depth = 1;; ++depth) {
            const bool root = cells.size() <= capacity_;
            std::vector<RtreeCell> parents;
            WriteLevel(Pack(std::move(cells)), depth, root ? Level::Root : Level::Inner, parents);
            if (root)
                return;
            cells = std::move(parents);
        }
    }

private:
    enum class Level { Leaves, RootLeaf, Inner, Root };

    // Reads only what is set at construction, so it may run beside the writing.
    PackedLevel Pack(std::vector<RtreeCell> cells) const
    {
        return PackLevel(std::move(cells), capacity_, nodeSize_);
    }

    void WritePackedLeaves()
    {
        if (packing_.valid())
            WriteLevel(packing_.get(), 0, Level::Leaves, leafBoxes_);
    }

    // Writes a level's nodes, numbered, with where each entry lives: a
    // leaf's features in _rowid, an inner node's children in _parent. Each
    // node's box, with its number as the id, goes into `boxes`.
    void WriteLevel(PackedLevel level, int depth, Level kind, std::vector<RtreeCell>& boxes)
    {
        const bool leaves = kind == Level::Leaves || kind == Level::RootLeaf;
        const bool root = kind == Level::Root || kind == Level::RootLeaf;
        const std::size_t nodes = level.Boxes.size();
        const std::int64_t first = root ? 1 : nextNode_;
        if (!root)
            nextNode_ += static_cast<std::int64_t>(nodes);
        for (std::size_t n = 0; n < nodes; ++n) {
            std::uint8_t* node = level.Nodes.data() + n * nodeSize_;
            if (root) {
                node[0] = static_cast<std::uint8_t>(depth >> 8);
                node[1] = static_cast<std::uint8_t>(depth);
            }
            writeNode_.Bind(1, first + static_cast<std::int64_t>(n));
            writeNode_.BindStaticBlob(2, node, nodeSize_);
            writeNode_.Run();
            RtreeCell box = level.Boxes[n];
            box.Id = static_cast<std::uint32_t>(first + static_cast<std::int64_t>(n));
            boxes.push_back(box);
        }
        if (leaves) {
            WriteRowids(level, first);
            return;
        }
        for (std::size_t i = 0; i < level.Cells.size(); ++i) {
            writeParent_.Bind(1, static_cast<std::int64_t>(level.Cells[i].Id));
            writeParent_.Bind(2, first + level.NodeOf[i]);
            writeParent_.Run();
        }
    }

    // The leaves' entries in the order of their ids (the cells' order): a
    // chunk's ids all follow the previous chunk's, so every row is appended.
    void WriteRowids(const PackedLevel& level, std::int64_t first)
    {
        const std::vector<RtreeCell>& cells = level.Cells;
        const auto leafOf = [&](std::size_t i) { return first + level.NodeOf[i]; };
        std::size_t i = 0;
        while (i < cells.size()) {
            if (cells[i].Id != lastId_ + 1) {
                writeRowid_.Bind(1, static_cast<std::int64_t>(cells[i].Id));
                writeRowid_.Bind(2, leafOf(i));
                writeRowid_.Run();
                lastId_ = cells[i].Id;
                ++i;
                continue;
            }
            std::size_t run = 1; // ids following on without a gap, up to a batch
            while (
                run < kRowidBatch && i + run < cells.size() && cells[i + run].Id == cells[i + run - 1].Id + 1)
                ++run;
            if (run == kRowidBatch) {
                for (std::size_t r = 0; r < run; ++r)
                    appendRowids_.Bind(static_cast<int>(r + 1), leafOf(i + r));
                appendRowids_.Run();
            } else {
                for (std::size_t r = 0; r < run; ++r) {
                    appendRowid_.Bind(1, leafOf(i + r));
                    appendRowid_.Run();
                }
            }
            i += run;
            lastId_ = cells[i - 1].Id;
        }
        if (LastInsertRowid(writeRowid_) != static_cast<std::int64_t>(lastId_))
            throw SqliteError(SQLITE_CORRUPT, "the spatial index's ids are not the features'");
    }

    const bool packBeside_;
    std::size_t nodeSize_ = 0;
    std::size_t capacity_ = 0;
    SqliteStatement writeNode_, appendRowids_, appendRowid_, writeRowid_, writeParent_;
    std::vector<RtreeCell> chunk_;
    std::future<PackedLevel> packing_; // the chunk before, packed beside
    std::vector<RtreeCell> leafBoxes_; // a cell a leaf written, for the levels above
    std::uint32_t lastId_ = 0; // the last id in _rowid
    // Node 1 is the root; the others are numbered from 2 as they are made,
    // from the leaves up, so the root's number is known only at the top.
    std::int64_t nextNode_ = 2;
};

// The triggers of the R-tree extension, which keep the index with the table
// when another program edits it (the ST_ functions are that program's).
std::string RtreeTriggers(const std::string& table, const std::string& column, const std::string& key)
{
    const std::string rtreeName = "rtree_" + table + "_" + column;
    const std::string r = QuotedIdentifier(rtreeName);
    const std::string t = QuotedIdentifier(table);
    const std::string c = QuotedIdentifier(column);
    const std::string i = QuotedIdentifier(key);
    const auto name = [&](const char* suffix) { return QuotedIdentifier(rtreeName + suffix); };
    const std::string values = "VALUES (NEW." + i + ", ST_MinX(NEW." + c + "), ST_MaxX(NEW." + c
        + "), ST_MinY(NEW." + c + "), ST_MaxY(NEW." + c + "))";
    const std::string notEmpty = "(NEW." + c + " NOT NULL AND NOT ST_IsEmpty(NEW." + c + "))";
    const std::string empty = "(NEW." + c + " ISNULL OR ST_IsEmpty(NEW." + c + "))";
    return "CREATE TRIGGER " + name("_insert") + " AFTER INSERT ON " + t + " WHEN " + notEmpty
        + " BEGIN INSERT OR REPLACE INTO " + r + " " + values + "; END;" + "CREATE TRIGGER "
        + name("_update1") + " AFTER UPDATE OF " + c + " ON " + t + " WHEN OLD." + i + " = NEW." + i + " AND "
        + notEmpty + " BEGIN INSERT OR REPLACE INTO " + r + " " + values + "; END;" + "CREATE TRIGGER "
        + name("_update2") + " AFTER UPDATE OF " + c + " ON " + t + " WHEN OLD." + i + " = NEW." + i + " AND "
        + empty + " BEGIN DELETE FROM " + r + " WHERE id = OLD." + i + "; END;" + "CREATE TRIGGER "
        + name("_update3") + " AFTER UPDATE ON " + t + " WHEN OLD." + i + " != NEW." + i + " AND " + notEmpty
        + " BEGIN DELETE FROM " + r + " WHERE id = OLD." + i + "; INSERT OR REPLACE INTO " + r + " " + values
        + "; END;" + "CREATE TRIGGER " + name("_update4") + " AFTER UPDATE ON " + t + " WHEN OLD." + i
        + " != NEW." + i + " AND " + empty + " BEGIN DELETE FROM " + r + " WHERE id IN (OLD." + i + ", NEW."
        + i + "); END;" + "CREATE TRIGGER " + name("_delete") + " AFTER DELETE ON " + t + " WHEN OLD." + c
        + " NOT NULL BEGIN DELETE FROM " + r + " WHERE id = OLD." + i + "; END;";
}

const char* SqlType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return "TEXT";
    case FieldKind::Real:
        return "REAL";
    case FieldKind::Integer:
        return "MEDIUMINT"; // 32 bits, as GIS software reads a whole-number field
    }
    return "TEXT";
}

} // namespace

bool IsGeoPackagePath(std::string_view path)
{
    constexpr std::string_view suffix = ".gpkg";
    return path.size() > suffix.size()
        && EqualIgnoringAsciiCase(path.substr(path.size() - suffix.size()), suffix);
}

std::array<std::uint8_t, kPointBlobSize> PointBlob(std::int32_t srsId, double x, double y)
{
    std::array<std::uint8_t, kPointBlobSize> blob {};
    std::uint8_t* at = blob.data();
    at[0] = 'G';
    at[1] = 'P';
    at[2] = 0; // version 1 of the blob format
    at[3] = kFlagEnvelopeXY | kFlagLittleEndian;
    PutLittleEndian32(at + 4, static_cast<std::uint32_t>(srsId));
    PutLittleEndianDouble(at + 8, x); // minx
    PutLittleEndianDouble(at + 16, x); // maxx
    PutLittleEndianDouble(at + 24, y); // miny
    PutLittleEndianDouble(at + 32, y); // maxy
    at += 40;
    at[0] = 1; // WKB little-endian
    PutLittleEndian32(at + 1, kWkbPoint);
    PutLittleEndianDouble(at + 5, x);
    PutLittleEndianDouble(at + 13, y);
    return blob;
}

BlobPoint ReadPointBlob(std::span<const std::uint8_t> blob)
{
    const std::uint8_t* b = blob.data();
    const std::size_t size = blob.size();
    if (size < 8)
        BadBlob("geometrie je kratší než hlavička GeoPackage (" + std::to_string(size) + " bajtů)");
    if (b[0] != 'G' || b[1] != 'P')
        BadBlob("geometrie není ve tvaru GeoPackage (nezačíná \"GP\")");
    if (b[2] != 0)
        BadBlob("neznámá verze geometrie GeoPackage " + std::to_string(b[2]));
    const std::uint8_t flags = b[3];
    if ((flags & kFlagExtended) != 0)
        BadBlob("geometrie rozšířeného typu GeoPackage");
    const int envelope = (flags >> 1) & 7;
    constexpr std::size_t kEnvelopeSizes[] = { 0, 32, 48, 48, 64 };
    if (envelope > 4)
        BadBlob("neplatný druh obálky geometrie " + std::to_string(envelope));
    BlobPoint point;
    point.SrsId = static_cast<std::int32_t>(Get32(b + 4, (flags & kFlagLittleEndian) != 0));
    const std::size_t wkb = 8 + kEnvelopeSizes[envelope];
    if (size < wkb + 5)
        BadBlob("geometrie je zkrácená");
    const std::uint8_t order = b[wkb];
    if (order > 1)
        BadBlob("neplatné pořadí bajtů WKB " + std::to_string(order));
    const bool little = order == 1;
    const std::uint32_t type = Get32(b + wkb + 1, little);
    std::size_t dimensions = 0;
    switch (type) {
    case 1:
        dimensions = 2;
        break;
    case 1001: // Z
    case 2001: // M
        dimensions = 3;
        break;
    case 3001: // ZM
        dimensions = 4;
        break;
    default:
        BadBlob("geometrie není bod (typ WKB " + std::to_string(type) + ")");
    }
    const std::size_t needed = wkb + 5 + 8 * dimensions;
    if (size < needed)
        BadBlob("geometrie je zkrácená");
    if (size > needed)
        BadBlob("za bodem geometrie jsou další bajty");
    point.X = GetDouble(b + wkb + 5, little);
    point.Y = GetDouble(b + wkb + 13, little);
    point.HasZ = type == 1001 || type == 3001;
    if (point.HasZ)
        point.Z = GetDouble(b + wkb + 21, little);
    point.Empty = (flags & kFlagEmpty) != 0 || (std::isnan(point.X) && std::isnan(point.Y));
    return point;
}

// ---------------------------------------------------------------------------
// Writing.

// Features wait in rows of a batch and go in by one statement per batch:
// SQLite then runs one statement, and updates the key's sequence once, for
// many rows. The rows' texts and blobs are bound where they wait, uncopied.
constexpr std::size_t kBatchRows = 64;

struct PendingRow {
    std::int64_t Id = 0;
    std::array<std::uint8_t, kPointBlobSize> Blob {};
    std::vector<std::string> Texts; // one a field, used by text fields
    std::vector<FieldValue> Values;
};

struct GeoPackageWriter::Layer {
    std::string Name;
    std::int64_t SrsId = 0;
    std::vector<FieldKind> Kinds;
    SqliteStatement Insert; // one row
    SqliteStatement InsertBatch; // kBatchRows rows
    std::vector<PendingRow> Pending; // kBatchRows, `pending` of them in use
    std::size_t PendingCount = 0;
    std::int64_t LastId = 0;
    bool HasPoints = false;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    std::unique_ptr<RtreeWriter> Index;

    // Binds a row from parameter `first` on: its id, its blob, its values.
    // The id is left to SQLite, which appends a row without searching for
    // its place; in a new table it gives the ids we counted (Flush checks).
    static void BindRow(SqliteStatement& insert, int first, const PendingRow& row)
    {
        insert.BindNull(first);
        insert.BindStaticBlob(first + 1, row.Blob.data(), row.Blob.size());
        for (std::size_t i = 0; i < row.Values.size(); ++i) {
            const int parameter = first + 2 + static_cast<int>(i);
            const FieldValue& value = row.Values[i];
            if (const auto* text = std::get_if<std::string_view>(&value))
                insert.BindStatic(parameter, *text);
            else if (const auto* real = std::get_if<double>(&value))
                insert.Bind(parameter, *real);
            else if (const auto* integer = std::get_if<std::int64_t>(&value))
                insert.Bind(parameter, *integer);
            else
                insert.BindNull(parameter);
        }
    }

    void Flush()
    {
        const int perRow = static_cast<int>(Kinds.size()) + 2;
        if (PendingCount == kBatchRows) {
            for (std::size_t r = 0; r < kBatchRows; ++r)
                BindRow(InsertBatch, 1 + static_cast<int>(r) * perRow, Pending[r]);
            InsertBatch.Run();
        } else {
            for (std::size_t r = 0; r < PendingCount; ++r) {
                BindRow(Insert, 1, Pending[r]);
                Insert.Run();
            }
        }
        if (PendingCount > 0 && LastInsertRowid(Insert) != Pending[PendingCount - 1].Id)
            throw SqliteError(SQLITE_CORRUPT, "the ids of " + Name + " are not those counted");
        PendingCount = 0;
    }
};

GeoPackageWriter::GeoPackageWriter(const std::string& path, IndexPacking packing)
    : path_(path)
    , packing_(packing)
{
    const PathInfo info = InfoOf(path);
    const bool exists = info.exists;
    if (exists && !info.regular)
        throw GeoPackageError("GeoPackage " + FileName(path) + ": " + kFileAccessDenied);
    if (exists && info.readOnly)
        throw GeoPackageError("GeoPackage " + FileName(path) + ": " + kFileAccessDenied);
    bool createdHere = false;
    if (!exists) {
        // Made here, alone: a run that starts beside us finds the file and
        // never removes it, nor we one that it made.
        FileDescriptor fd = OpenDescriptor(path, OpenFor::CreateNew);
        if (fd.IsValid())
            createdHere = true;
        else if (errno != EEXIST)
            throw GeoPackageError("GeoPackage " + FileName(path) + ": " + InOutErrorText(errno));
    }
    const PathInfo now = InfoOf(path);
    const bool empty = now.exists && now.size == 0;
    if (!empty)
        CheckSqliteFile(path);
    try {
        database_ = std::make_unique<SqliteDatabase>(path, SqliteDatabase::Access::ReadWrite);
        // The default rollback journal: the file stays one file, and a run
        // cut short is rolled back by the next program that opens it.
        // FULL costs a few syncs per commit, and there is one commit.
        database_->Execute("PRAGMA synchronous = FULL; PRAGMA cache_size = -8192");
        database_->Execute("BEGIN IMMEDIATE");
        made_ = createdHere;
        // A database without a single table is what a first run cut short
        // leaves once its journal is rolled back: nothing to keep.
        if (empty
            || (database_->QueryInteger("PRAGMA application_id") == 0
                && database_->QueryInteger("SELECT count(*) FROM sqlite_master") == 0)) {
            CreateBaseTables();
        } else {
            const std::int64_t application = database_->QueryInteger("PRAGMA application_id");
            const bool known = application == kGeoPackageApplicationId || application == 0x47503130 // GP10
                || application == 0x47503131; // GP11
            if (!known || !database_->HasTable("gpkg_contents")
                || !database_->HasTable("gpkg_spatial_ref_sys"))
                throw GeoPackageError(NotGeoPackageText(path));
        }
        EnsureTables();
    } catch (const SqliteError& error) {
        RemoveIfMade();
        Fail(error);
    } catch (...) {
        RemoveIfMade();
        throw;
    }
}

GeoPackageWriter::~GeoPackageWriter()
{
    RemoveIfMade();
}

void GeoPackageWriter::RemoveIfMade() noexcept
{
    layers_.clear();
    if (database_ && !committed_) {
        try {
            database_->Execute("ROLLBACK");
        } catch (...) {
        }
    }
    database_.reset();
    if (committed_)
        return;
    // A write that failed (a full disk) leaves SQLite unable to roll back
    // while the connection lasts: the journal stays, and until a program
    // opens the file for writing a reader finds it unfinished.
    const std::string journal = path_ + "-journal";
    if (made_) {
        RemoveIfThere(path_);
        // Left beside a file of the same name made later, it would be
        // played into that file.
        RemoveIfThere(journal);
        made_ = false;
    } else if (Exists(journal)) {
        // Opened once more, SQLite plays the journal back: the file is as
        // it was before this run, for readers too.
        try {
            SqliteDatabase again(path_, SqliteDatabase::Access::ReadWrite);
            again.QueryInteger("SELECT count(*) FROM sqlite_master");
        } catch (...) {
        }
    }
}

void GeoPackageWriter::Fail(const SqliteError& error) const
{
    throw GeoPackageError(SqliteFailureText(path_, error));
}

void GeoPackageWriter::CreateBaseTables()
{
    database_->Execute("PRAGMA application_id = " + std::to_string(kGeoPackageApplicationId)
        + "; PRAGMA user_version = " + std::to_string(kGeoPackageUserVersion));
    database_->Execute(kCreateSpatialRefSys);
    database_->Execute(kCreateContents);
    SqliteStatement insert
        = database_->Prepare("INSERT INTO gpkg_spatial_ref_sys (srs_name, srs_id, organization, "
                             "organization_coordsys_id, definition, description) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const SrsRow& row : kSrsRows) {
        insert.Bind(1, std::string_view(row.Name));
        insert.Bind(2, static_cast<std::int64_t>(row.Id));
        insert.Bind(3, std::string_view(row.Organization));
        insert.Bind(4, static_cast<std::int64_t>(row.Code));
        insert.Bind(5, row.Definition);
        insert.Bind(6, std::string_view(row.Description));
        insert.Run();
    }
}

void GeoPackageWriter::EnsureTables()
{
    database_->Execute(kCreateGeometryColumns);
    database_->Execute(kCreateExtensions);
}

// The srs_id under which the file knows the EPSG system; added (under its
// code, or the next free number when another system holds that) when it
// does not.
std::int64_t GeoPackageWriter::SrsIdFor(std::int32_t epsgCode)
{
    SqliteStatement find
        = database_->Prepare("SELECT srs_id FROM gpkg_spatial_ref_sys WHERE upper(organization) = "
                             "'EPSG' AND organization_coordsys_id = ?1 ORDER BY srs_id LIMIT 1");
    find.Bind(1, static_cast<std::int64_t>(epsgCode));
    if (find.Step())
        return find.Integer(0);
    const SrsRow* row = nullptr;
    for (const SrsRow& r : kSrsRows) {
        if (r.Code == epsgCode && std::string_view(r.Organization) == "EPSG")
            row = &r;
    }
    if (row == nullptr)
        throw SqliteError(SQLITE_MISUSE, "no definition of EPSG:" + std::to_string(epsgCode));
    SqliteStatement taken = database_->Prepare("SELECT 1 FROM gpkg_spatial_ref_sys WHERE srs_id = ?1");
    taken.Bind(1, static_cast<std::int64_t>(epsgCode));
    const std::int64_t id = taken.Step()
        ? database_->QueryInteger("SELECT max(srs_id) + 1 FROM gpkg_spatial_ref_sys")
        : static_cast<std::int64_t>(epsgCode);
    SqliteStatement insert
        = database_->Prepare("INSERT INTO gpkg_spatial_ref_sys (srs_name, srs_id, organization, "
                             "organization_coordsys_id, definition, description) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.Bind(1, std::string_view(row->Name));
    insert.Bind(2, id);
    insert.Bind(3, std::string_view(row->Organization));
    insert.Bind(4, static_cast<std::int64_t>(row->Code));
    insert.Bind(5, row->Definition);
    insert.Bind(6, std::string_view(row->Description));
    insert.Run();
    return id;
}

// A feature layer goes with its index, its triggers (with the table) and
// every row that names it.
void GeoPackageWriter::DropLayer(const std::string& table)
{
    SqliteStatement columns
        = database_->Prepare("SELECT column_name FROM gpkg_geometry_columns WHERE table_name = ?1");
    columns.Bind(1, table);
    std::vector<std::string> geometryColumns;
    while (columns.Step())
        geometryColumns.emplace_back(columns.Text(0));
    for (const std::string& column : geometryColumns)
        database_->Execute("DROP TABLE IF EXISTS " + QuotedIdentifier("rtree_" + table + "_" + column));
    database_->Execute("DROP TABLE IF EXISTS " + QuotedIdentifier(table));
    for (const char* other : kTablesNamingLayers) {
        if (!database_->HasTable(other))
            continue;
        SqliteStatement remove = database_->Prepare(
            "DELETE FROM " + QuotedIdentifier(other) + " WHERE table_name = ?1 COLLATE NOCASE");
        remove.Bind(1, table);
        remove.Run();
    }
    for (const char* own : { "gpkg_geometry_columns", "gpkg_contents" }) {
        SqliteStatement remove
            = database_->Prepare(std::string("DELETE FROM ") + own + " WHERE table_name = ?1 COLLATE NOCASE");
        remove.Bind(1, table);
        remove.Run();
    }
}

int GeoPackageWriter::AddLayer(const PointLayerSpec& definition)
{
    try {
        SqliteStatement existing = database_->Prepare(
            "SELECT table_name, data_type FROM gpkg_contents WHERE table_name = ?1 COLLATE NOCASE");
        existing.Bind(1, definition.Name);
        if (existing.Step()) {
            const std::string table(existing.Text(0));
            const bool features = existing.Text(1) == "features";
            existing.Reset();
            if (!features)
                throw GeoPackageError("V GeoPackage " + FileName(path_) + " je tabulka " + QuotedName(table)
                    + ", která není vrstvou prvků; nepřepíšu ji");
            DropLayer(table);
        } else if (database_->HasTable(definition.Name)) {
            throw GeoPackageError("V GeoPackage " + FileName(path_) + " je tabulka "
                + QuotedName(definition.Name) + ", která není vrstvou prvků; nepřepíšu ji");
        }
        // An index left without its layer would block the name.
        database_->Execute(
            "DROP TABLE IF EXISTS " + QuotedIdentifier("rtree_" + definition.Name + "_" + kGeometryColumn));

        auto layer = std::make_unique<Layer>();
        layer->Name = definition.Name;
        layer->SrsId = SrsIdFor(definition.EpsgCode);
        std::string create = "CREATE TABLE " + QuotedIdentifier(definition.Name) + " ("
            + QuotedIdentifier(kKeyColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
            + QuotedIdentifier(kGeometryColumn) + " POINT";
        std::string insert = "INSERT INTO " + QuotedIdentifier(definition.Name) + " ("
            + QuotedIdentifier(kKeyColumn) + ", " + QuotedIdentifier(kGeometryColumn);
        for (const FieldSpec& field : definition.Fields) {
            create += ", " + QuotedIdentifier(field.Name) + " " + SqlType(field.Kind);
            insert += ", " + QuotedIdentifier(field.Name);
            layer->Kinds.push_back(field.Kind);
        }
        std::string oneRow = "(?";
        for (std::size_t i = 0; i < definition.Fields.size() + 1; ++i)
            oneRow += ", ?";
        oneRow += ")";
        std::string rows = oneRow;
        for (std::size_t r = 1; r < kBatchRows; ++r)
            rows += ", " + oneRow;
        database_->Execute(create + ")");
        layer->Index = std::make_unique<RtreeWriter>(
            *database_, "rtree_" + definition.Name + "_" + kGeometryColumn, packing_ == IndexPacking::Beside);
        layer->Insert = database_->Prepare(insert + ") VALUES " + oneRow);
        layer->InsertBatch = database_->Prepare(insert + ") VALUES " + rows);
        layer->Pending.resize(kBatchRows);
        for (PendingRow& pending : layer->Pending) {
            pending.Texts.resize(definition.Fields.size());
            pending.Values.resize(definition.Fields.size());
        }

        SqliteStatement contents = database_->Prepare(
            "INSERT INTO gpkg_contents (table_name, data_type, identifier, description, last_change, srs_id) "
            "VALUES (?1, 'features', ?1, '', strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), ?2)");
        contents.Bind(1, definition.Name);
        contents.Bind(2, layer->SrsId);
        contents.Run();
        SqliteStatement geometry
            = database_->Prepare("INSERT INTO gpkg_geometry_columns (table_name, column_name, "
                                 "geometry_type_name, srs_id, z, m) "
                                 "VALUES (?1, ?2, 'POINT', ?3, 0, 0)");
        geometry.Bind(1, definition.Name);
        geometry.Bind(2, std::string_view(kGeometryColumn));
        geometry.Bind(3, layer->SrsId);
        geometry.Run();
        layers_.push_back(std::move(layer));
        return static_cast<int>(layers_.size()) - 1;
    } catch (const SqliteError& error) {
        Fail(error);
    }
}

void GeoPackageWriter::Append(int index, double x, double y, std::span<const FieldValue> values)
{
    Layer& layer = *layers_.at(static_cast<std::size_t>(index));
    try {
        // The table is new: its ids are ours to give, from 1.
        PendingRow& row = layer.Pending[layer.PendingCount++];
        row.Id = ++layer.LastId;
        row.Blob = PointBlob(static_cast<std::int32_t>(layer.SrsId), x, y);
        for (std::size_t i = 0; i < row.Values.size(); ++i) {
            const FieldValue& value = i < values.size() ? values[i] : FieldValue();
            if (const auto* text = std::get_if<std::string_view>(&value)) {
                row.Texts[i].assign(*text);
                row.Values[i] = std::string_view(row.Texts[i]);
            } else {
                row.Values[i] = value;
            }
        }
        if (layer.PendingCount == kBatchRows)
            layer.Flush();
        if (!layer.HasPoints) {
            layer.MinX = layer.MaxX = x;
            layer.MinY = layer.MaxY = y;
            layer.HasPoints = true;
        } else {
            layer.MinX = std::min(layer.MinX, x);
            layer.MaxX = std::max(layer.MaxX, x);
            layer.MinY = std::min(layer.MinY, y);
            layer.MaxY = std::max(layer.MaxY, y);
        }
        if (row.Id > static_cast<std::int64_t>(UINT32_MAX))
            throw SqliteError(SQLITE_FULL, "more features than the spatial index takes");
        if (!std::isnan(x) && !std::isnan(y))
            layer.Index->Add(
                { static_cast<std::uint32_t>(row.Id), FloatDown(x), FloatUp(x), FloatDown(y), FloatUp(y) });
    } catch (const SqliteError& error) {
        Fail(error);
    }
}

void GeoPackageWriter::FinishLayer(Layer& layer)
{
    layer.Flush();
    layer.Insert = SqliteStatement();
    layer.InsertBatch = SqliteStatement();
    if (layer.HasPoints) {
        SqliteStatement extent = database_->Prepare(
            "UPDATE gpkg_contents SET min_x = ?1, min_y = ?2, max_x = ?3, max_y = ?4 WHERE table_name = ?5");
        extent.Bind(1, layer.MinX);
        extent.Bind(2, layer.MinY);
        extent.Bind(3, layer.MaxX);
        extent.Bind(4, layer.MaxY);
        extent.Bind(5, layer.Name);
        extent.Run();
    }
    layer.Index->Finish();
    layer.Index.reset();
    database_->Execute(RtreeTriggers(layer.Name, kGeometryColumn, kKeyColumn));
    SqliteStatement extension = database_->Prepare(
        "INSERT OR REPLACE INTO gpkg_extensions (table_name, column_name, extension_name, definition, scope) "
        "VALUES (?1, ?2, ?3, ?4, 'write-only')");
    extension.Bind(1, layer.Name);
    extension.Bind(2, std::string_view(kGeometryColumn));
    extension.Bind(3, std::string_view(kRtreeExtension));
    extension.Bind(4, std::string_view(kRtreeDefinition));
    extension.Run();
}

void GeoPackageWriter::Commit()
{
    try {
        for (const std::unique_ptr<Layer>& layer : layers_)
            FinishLayer(*layer);
        database_->Execute("COMMIT");
        committed_ = true;
        layers_.clear();
        database_.reset();
    } catch (const SqliteError& error) {
        Fail(error);
    }
}

// ---------------------------------------------------------------------------
// Reading.

GeoPackageReader::GeoPackageReader(const std::string& path)
    : path_(path)
{
    if (!Exists(path))
        throw GeoPackageError("GeoPackage " + FileName(path) + ": " + kFileNotFound);
    CheckSqliteFile(path);
    try {
        database_ = std::make_unique<SqliteDatabase>(path, SqliteDatabase::Access::ReadOnly);
        const std::int64_t application = database_->QueryInteger("PRAGMA application_id");
        const bool known = application == kGeoPackageApplicationId || application == 0x47503130
            || application == 0x47503131;
        if (!known || !database_->HasTable("gpkg_contents") || !database_->HasTable("gpkg_spatial_ref_sys")
            || !database_->HasTable("gpkg_geometry_columns"))
            throw GeoPackageError(NotGeoPackageText(path));
    } catch (const SqliteError& error) {
        Fail(error);
    }
}

GeoPackageReader::~GeoPackageReader() = default;

void GeoPackageReader::Fail(const SqliteError& error) const
{
    throw GeoPackageError(SqliteFailureText(path_, error));
}

std::vector<GeoPackageLayer> GeoPackageReader::Layers()
{
    std::vector<GeoPackageLayer> layers;
    try {
        SqliteStatement query = database_->Prepare(
            "SELECT c.table_name, g.column_name, g.geometry_type_name, g.srs_id, s.organization, "
            "s.organization_coordsys_id, s.definition "
            "FROM gpkg_contents c JOIN gpkg_geometry_columns g ON g.table_name = c.table_name COLLATE NOCASE "
            "LEFT JOIN gpkg_spatial_ref_sys s ON s.srs_id = g.srs_id "
            "WHERE c.data_type = 'features' ORDER BY c.table_name");
        while (query.Step()) {
            GeoPackageLayer layer;
            layer.Name = query.Text(0);
            layer.GeometryColumn = query.Text(1);
            layer.GeometryType = query.Text(2);
            layer.SrsId = query.Integer(3);
            layer.Organization = query.Text(4);
            layer.OrganizationCode = query.Integer(5);
            layer.Definition = query.Text(6);
            layers.push_back(std::move(layer));
        }
    } catch (const SqliteError& error) {
        Fail(error);
    }
    return layers;
}

std::string GeoPackageReader::KeyColumn(const GeoPackageLayer& layer)
{
    SqliteStatement info = database_->Prepare("PRAGMA table_info(" + QuotedIdentifier(layer.Name) + ")");
    std::string key;
    int keys = 0;
    while (info.Step()) {
        if (info.Integer(5) != 0) {
            ++keys;
            if (EqualIgnoringAsciiCase(info.Text(2), "INTEGER"))
                key = info.Text(1);
        }
    }
    // A table without a single integer key is read in the order of its rows.
    return keys == 1 && !key.empty() ? key : std::string("rowid");
}

std::vector<std::string> GeoPackageReader::FieldNames(const GeoPackageLayer& layer)
{
    std::vector<std::string> names;
    try {
        const std::string key = KeyColumn(layer);
        SqliteStatement info = database_->Prepare("PRAGMA table_info(" + QuotedIdentifier(layer.Name) + ")");
        while (info.Step()) {
            const std::string_view name = info.Text(1);
            if (!EqualIgnoringAsciiCase(name, key) && !EqualIgnoringAsciiCase(name, layer.GeometryColumn))
                names.emplace_back(name);
        }
    } catch (const SqliteError& error) {
        Fail(error);
    }
    return names;
}

std::unique_ptr<GeoPackageFeatureReader> GeoPackageReader::Features(
    const GeoPackageLayer& layer, int field, const std::vector<int>& further)
{
    try {
        const std::vector<std::string> fields = FieldNames(layer);
        const auto isField = [&](int k) { return k >= 0 && static_cast<std::size_t>(k) < fields.size(); };
        const bool hasField = isField(field);
        const std::string key = KeyColumn(layer);
        std::string sql = "SELECT " + QuotedIdentifier(key) + ", " + QuotedIdentifier(layer.GeometryColumn);
        int column = 2;
        if (hasField) {
            sql += ", " + QuotedIdentifier(fields[static_cast<std::size_t>(field)]);
            ++column;
        }
        std::vector<int> columns;
        for (const int k : further) {
            if (!isField(k)) {
                columns.push_back(-1);
                continue;
            }
            sql += ", " + QuotedIdentifier(fields[static_cast<std::size_t>(k)]);
            columns.push_back(column++);
        }
        sql += " FROM " + QuotedIdentifier(layer.Name) + " ORDER BY " + QuotedIdentifier(key);
        return std::make_unique<GeoPackageFeatureReader>(
            *this, layer, database_->Prepare(sql), hasField, std::move(columns));
    } catch (const SqliteError& error) {
        Fail(error);
    }
}

GeoPackageFeatureReader::GeoPackageFeatureReader(GeoPackageReader& reader, const GeoPackageLayer& layer,
    SqliteStatement statement, bool hasField, std::vector<int> furtherColumns)
    : reader_(reader)
    , layer_(layer.Name)
    , statement_(std::move(statement))
    , hasField_(hasField)
    , furtherColumns_(std::move(furtherColumns))
{
}

bool GeoPackageFeatureReader::Next(GeoPackageFeature& feature)
{
    try {
        if (!statement_.Step())
            return false;
        feature.Id = statement_.Integer(0);
        if (statement_.IsNull(1)) {
            feature.Point = BlobPoint();
            feature.Point.Empty = true;
        } else {
            try {
                feature.Point = ReadPointBlob(statement_.Blob(1));
            } catch (const GeoPackageError& e) {
                throw GeoPackageError("GeoPackage " + FileName(reader_.Path()) + ", vrstva "
                    + QuotedName(layer_) + ", prvek " + std::to_string(feature.Id) + ": " + e.what());
            }
        }
        if (hasField_)
            feature.Field.assign(statement_.Text(2));
        else
            feature.Field.clear();
        feature.Further.resize(furtherColumns_.size());
        for (std::size_t k = 0; k < furtherColumns_.size(); ++k) {
            const int column = furtherColumns_[k];
            if (column < 0 || statement_.IsNull(column))
                feature.Further[k].reset();
            else
                feature.Further[k].emplace(statement_.Text(column));
        }
        return true;
    } catch (const SqliteError& error) {
        reader_.Fail(error);
    }
}

} // namespace prevod
