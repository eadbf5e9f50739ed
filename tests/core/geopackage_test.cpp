// The GeoPackage format: point blobs byte for byte and read back in every
// form the standard allows, layers written and read, replaced and kept, the
// R-tree as SQLite's own check and queries see it, and the files refused.

#include "core/formats/geopackage.h"

#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;

// ---------------------------------------------------------------------------
// Blobs, built from bytes.

void Put32(Bytes& b, std::uint32_t v, bool little)
{
    // The shift picks the byte: little-endian starts with the lowest, big-endian with the highest.
    // 5514 is 0x158A, so it gives 8A 15 00 00 or 00 00 15 8A.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * (little ? i : 3 - i))));
}

void PutDouble(Bytes& b, double d, bool little)
{
    // The bits are taken as they are, so a NaN can be written like any other number.
    const auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i)
        b.push_back(static_cast<std::uint8_t>(bits >> (8 * (little ? i : 7 - i))));
}

// A blob: header of the given byte order, flags and envelope doubles, then
// WKB of the given order, type and coordinates.
Bytes Blob(bool headerLittle, std::uint8_t envelopeKind, std::vector<double> envelope, bool wkbLittle,
    std::uint32_t type, std::vector<double> coordinates, std::uint8_t extraFlags = 0)
{
    // The last header byte holds the byte order in bit 0 and the envelope kind from bit 1:
    // little-endian with kind 1 gives 0x03. The number of envelope doubles is not checked against
    // the kind, so a test can build a blob that contradicts itself.
    Bytes b { 'G', 'P', 0,
        static_cast<std::uint8_t>((headerLittle ? 1 : 0) | (envelopeKind << 1) | extraFlags) };
    Put32(b, 5514, headerLittle);
    for (const double d : envelope)
        PutDouble(b, d, headerLittle);
    // WKB carries its own byte order mark, independent of the header's, so the two can differ in
    // one blob.
    b.push_back(wkbLittle ? 1 : 0);
    Put32(b, type, wkbLittle);
    for (const double d : coordinates)
        PutDouble(b, d, wkbLittle);
    return b;
}

TEST(GeoPackageBlob, PointIsHeaderEnvelopeAndLittleEndianIsoWkb)
{
    const auto blob = PointBlob(5514, -731019.826, -998315.138);
    const Bytes bytes(blob.begin(), blob.end());
    // 8 bytes of header, 4 * 8 of envelope, 1 of byte order, 4 of type and 2 * 8 of coordinates
    // make 61.
    ASSERT_EQ(bytes.size(), 61u);
    EXPECT_EQ(Slice(bytes, 0, 4), (Bytes { 'G', 'P', 0, 0x03 })); // version 0, envelope [x,x,y,y], LE
    EXPECT_EQ(LittleEndian32At(bytes, 4), 5514u);
    EXPECT_EQ(DoubleAt(bytes, 8), -731019.826); // minx
    EXPECT_EQ(DoubleAt(bytes, 16), -731019.826); // maxx
    EXPECT_EQ(DoubleAt(bytes, 24), -998315.138); // miny
    EXPECT_EQ(DoubleAt(bytes, 32), -998315.138); // maxy
    EXPECT_EQ(bytes[40], 1); // WKB little-endian
    EXPECT_EQ(LittleEndian32At(bytes, 41), 1u); // Point
    EXPECT_EQ(DoubleAt(bytes, 45), -731019.826); // x: the easting
    EXPECT_EQ(DoubleAt(bytes, 53), -998315.138);

    // The byte checks above pin the writer; reading the same blob back pins the reader to the same
    // layout.
    const BlobPoint back = ReadPointBlob(bytes);
    EXPECT_FALSE(back.Empty);
    EXPECT_EQ(back.SrsId, 5514);
    EXPECT_EQ(back.X, -731019.826);
    EXPECT_EQ(back.Y, -998315.138);
}

TEST(GeoPackageBlob, EveryFormOfAPointReadsItsXAndY)
{
    const double x = 14.5, y = 50.25;
    // The z is the point's height; an M is no height.
    struct Case {
        const char* name;
        Bytes blob;
        bool hasZ;
    };
    // The envelope's size depends on its kind, and a reader must step over it to find the point:
    // kind 2 holds six doubles, so the WKB starts at 8 + 48 = 56. The envelope's z of 1 differs
    // from the point's 312.5 on purpose, so a height taken from the wrong place would show.
    const Case cases[] = {
        { "no envelope, both little-endian", Blob(true, 0, {}, true, 1, { x, y }), false },
        { "big-endian header and WKB", Blob(false, 1, { x, x, y, y }, false, 1, { x, y }), false },
        { "mixed byte orders", Blob(true, 1, { x, x, y, y }, false, 1, { x, y }), false },
        { "XYZ envelope, point Z", Blob(true, 2, { x, x, y, y, 1, 1 }, true, 1001, { x, y, 312.5 }), true },
        { "big-endian point Z", Blob(true, 0, {}, false, 1001, { x, y, 312.5 }), true },
        { "XYM envelope, point M", Blob(true, 3, { x, x, y, y, 2, 2 }, true, 2001, { x, y, 2 }), false },
        { "XYZM envelope, point ZM",
            Blob(true, 4, { x, x, y, y, 1, 1, 2, 2 }, true, 3001, { x, y, 312.5, 2 }), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BlobPoint p = ReadPointBlob(c.blob);
        EXPECT_FALSE(p.Empty);
        EXPECT_EQ(p.X, x);
        EXPECT_EQ(p.Y, y);
        EXPECT_EQ(p.HasZ, c.hasZ);
        if (c.hasZ) {
            EXPECT_EQ(p.Z, 312.5);
        }
        EXPECT_EQ(p.SrsId, 5514);
    }
    // Flag 0x10 marks an empty geometry. The next blob lacks the flag, and its NaN coordinates
    // alone must make the point empty.
    EXPECT_TRUE(ReadPointBlob(Blob(true, 0, {}, true, 1, { NAN, NAN }, 0x10)).Empty);
    EXPECT_TRUE(ReadPointBlob(Blob(true, 0, {}, true, 1, { NAN, NAN })).Empty);
}

TEST(GeoPackageBlob, AnythingButAWholePointIsRefusedWithTheReason)
{
    // The damaged blobs are copies of this one with a single change, so the reason given can be
    // traced to that change.
    const Bytes good = Blob(true, 1, { 1, 1, 2, 2 }, true, 1, { 1, 2 });
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes version1 = good;
    version1[2] = 1;
    Bytes badWkbOrder = good;
    // The WKB byte order stands right after 8 bytes of header and 32 of envelope, at index 40.
    badWkbOrder[40] = 7;
    Bytes trailing = good;
    trailing.push_back(0);
    struct Case {
        const char* name;
        Bytes blob;
        const char* reason;
    };
    // Each reason is a fragment of the Czech message. The line string and the blob with the SRID
    // flag are whole as bytes and fail only by their type number, while the cut one lacks just its
    // last byte.
    const Case cases[] = {
        { "empty", {}, "kratší než hlavička" },
        { "header only", Slice(good, 0, 8), "zkrácená" },
        { "not GP", badMagic, "nezačíná \"GP\"" },
        { "version 1", version1, "verze" },
        { "extended type", Blob(true, 1, { 1, 1, 2, 2 }, true, 1, { 1, 2 }, 0x20), "rozšířeného typu" },
        { "envelope kind 5", Blob(true, 5, {}, true, 1, { 1, 2 }), "obálky" },
        { "line string", Blob(true, 0, {}, true, 2, { 0, 0, 1, 1 }), "není bod (typ WKB 2)" },
        { "EWKB point with SRID flag", Blob(true, 0, {}, true, 0x20000001, { 1, 2 }), "není bod" },
        { "WKB byte order 7", badWkbOrder, "pořadí bajtů" },
        { "cut in the point", Slice(good, 0, good.size() - 1), "zkrácená" },
        { "a byte after the point", trailing, "další bajty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadPointBlob(c.blob);
            // Reached only if ReadPointBlob returned. The failure is recorded and the loop goes
            // on, so one run reports every wrong case.
            ADD_FAILURE() << "accepted";
        } catch (const GeoPackageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// ---------------------------------------------------------------------------
// Layers.

constexpr FieldSpec kFields[]
    = { { "name", FieldKind::Text }, { "vyska", FieldKind::Real }, { "typ", FieldKind::Integer } };

// A test's view of a feature: the other two attributes are the same for every point and are not
// read back.
struct Point {
    double x, y;
    std::string name;
};

// Writes all the layers through one writer and commits once, so they appear in the file together
// or not at all. On an existing file it adds to the layers there or replaces those of the same
// name.
void WriteLayers(const std::string& path,
    const std::vector<std::pair<std::string, std::vector<Point>>>& layers,
    std::int32_t epsg = kEpsgJtskEastNorth,
    GeoPackageWriter::IndexPacking packing = GeoPackageWriter::IndexPacking::OnCaller)
{
    GeoPackageWriter writer(path, packing);
    for (const auto& [name, points] : layers) {
        const int layer = writer.AddLayer({ name, epsg, kFields });
        for (const Point& p : points) {
            // The values must follow the order of kFields. The name is passed as a view into `p`,
            // which outlives the call.
            const FieldValue values[] = { std::string_view(p.name), 1.5, std::int64_t { 18 } };
            writer.Append(layer, p.x, p.y, values);
        }
    }
    writer.Commit();
}

// Names are compared exactly, case included, which lets a test tell how a layer's name was stored.
// A missing layer fails the test and gives an empty list.
std::vector<Point> ReadLayer(const std::string& path, const std::string& name)
{
    GeoPackageReader reader(path);
    for (const GeoPackageLayer& layer : reader.Layers()) {
        if (layer.Name != name)
            continue;
        std::vector<Point> points;
        // Index 0 selects the first attribute, "name", as the one delivered in Field.
        auto features = reader.Features(layer, 0);
        GeoPackageFeature f;
        while (features->Next(f))
            points.push_back({ f.Point.X, f.Point.Y, f.Field });
        return points;
    }
    ADD_FAILURE() << "no layer " << name;
    return {};
}

// Points over the Czech Republic in S-JTSK, by two incommensurate strides.
std::vector<Point> JtskPoints(int count)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        // The fractional parts of the multiples spread the points evenly without a random
        // generator, so each run gets the same ones. Point 0 is the corner (-904000, -1230000),
        // and point 1 lies near (-610434, -1003537). A shorter list is the beginning of a longer
        // one.
        const double u = std::fmod(i * 0.6180339887498949, 1.0);
        const double v = std::fmod(i * 0.7548776662466927, 1.0);
        points.push_back({ -904000 + 475000 * u, -1230000 + 300000 * v, "Bod " + std::to_string(i) });
    }
    return points;
}

TEST(GeoPackageLayers, WrittenLayersReadBackWithTheirSystemFieldsAndPoints)
{
    TempFolder dir;
    const std::string path = dir / "body.gpkg";
    // One name is long and has letters outside ASCII, the other is empty.
    const std::vector<Point> points = { { -731019.826, -998315.138, "Kostel sv. Václava na Žižkově (věž)" },
        { -740884.5, -1044115.25, "" } };
    WriteLayers(path, { { "body_jtsk", points } });

    // "GPKG" and 10200 in the database header, big-endian at 68 and 60.
    const Bytes header = Slice(ReadBytes(path), 0, 100);
    EXPECT_EQ(BigEndian32At(header, 68), 0x47504B47u);
    EXPECT_EQ(BigEndian32At(header, 60), 10200u);

    GeoPackageReader reader(path);
    const std::vector<GeoPackageLayer> layers = reader.Layers();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].Name, "body_jtsk");
    EXPECT_EQ(layers[0].GeometryColumn, "geom");
    EXPECT_EQ(layers[0].GeometryType, "POINT");
    EXPECT_EQ(layers[0].Organization, "EPSG");
    EXPECT_EQ(layers[0].OrganizationCode, 5514);
    EXPECT_NE(layers[0].Definition.find("PROJECTION[\"Krovak\"]"), std::string::npos);
    // The feature id and the geometry column are not listed among the fields.
    EXPECT_EQ(reader.FieldNames(layers[0]), (std::vector<std::string> { "name", "vyska", "typ" }));

    const std::vector<Point> back = ReadLayer(path, "body_jtsk");
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Coordinates are stored as doubles, so they must come back equal to the last bit.
        EXPECT_EQ(back[i].x, points[i].x);
        EXPECT_EQ(back[i].y, points[i].y);
        EXPECT_EQ(back[i].name, points[i].name); // whole, in UTF-8
    }
}

TEST(GeoPackageLayers, PackedRtreePassesSqlitesCheckAndFindsWhatAScanFinds)
{
    TempFolder dir;
    const std::string path = dir / "index.gpkg";
    // "big": three levels of nodes of 51 cells. "chunks": leaves packed in
    // more than two parts, the points in no spatial order. "gaps": points
    // without coordinates, which the index leaves out, so its ids jump.
    const std::vector<Point> big = JtskPoints(5000);
    const std::vector<Point> chunks = JtskPoints(150000);
    std::vector<Point> gaps = JtskPoints(400);
    // Seven points lose their coordinates: the first two, three in a row, one in the middle and
    // the last. That leaves the 393 entries expected below.
    for (const std::size_t i : { 0, 1, 7, 8, 9, 200, 399 })
        gaps[i].x = gaps[i].y = std::nan("");
    const std::vector<std::pair<std::string, std::vector<Point>>> layers
        = { { "big", big }, { "chunks", chunks }, { "gaps", gaps }, { "one", { big[0] } }, { "none", {} } };
    WriteLayers(path, layers);
    // Packed beside the writing, the chunks give the same index.
    const std::string beside = dir / "beside.gpkg";
    WriteLayers(beside, layers, kEpsgJtskEastNorth, GeoPackageWriter::IndexPacking::Beside);
    {
        // Both connections of this comparison live in this block, so they are closed before the
        // file is opened again for the checks.
        SqliteDatabase db(path, SqliteDatabase::Access::ReadWrite);
        db.Execute("ATTACH DATABASE '" + beside + "' AS beside");
        for (const std::string table : { "rtree_chunks_geom_node", "rtree_chunks_geom_rowid",
                 "rtree_chunks_geom_parent", "rtree_gaps_geom_rowid" }) {
            SCOPED_TRACE(table);
            // Without this, two empty tables would pass as equal.
            EXPECT_GT(db.QueryInteger("SELECT count(*) FROM " + table), 0);
            // EXCEPT lists the rows found only in the first file. None of those, together with
            // equal counts, means the tables hold the same rows, since each has a unique key.
            EXPECT_EQ(db.QueryInteger("SELECT count(*) FROM (SELECT * FROM " + table
                          + " EXCEPT SELECT * FROM beside." + table + ")"),
                0);
            EXPECT_EQ(db.QueryInteger("SELECT count(*) FROM " + table),
                db.QueryInteger("SELECT count(*) FROM beside." + table));
        }
    }

    SqliteDatabase db(path, SqliteDatabase::Access::ReadOnly);
    // The layers of one and no points have no list here: they go through the structure check and
    // the count but skip the box search.
    const struct {
        const char* layer;
        const std::vector<Point>* points;
        std::int64_t indexed;
    } cases[] = { { "big", &big, 5000 }, { "chunks", &chunks, 150000 }, { "gaps", &gaps, 393 },
        { "one", nullptr, 1 }, { "none", nullptr, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        const std::string rtree = std::string("rtree_") + c.layer + "_geom";
        // SQLite's rtreecheck returns "ok" or a description of the faults it found in the tree.
        auto check = db.Prepare("SELECT rtreecheck('" + rtree + "')");
        ASSERT_TRUE(check.Step());
        EXPECT_EQ(check.Text(0), "ok");
        EXPECT_EQ(db.QueryInteger("SELECT count(*) FROM " + rtree), c.indexed);
        if (c.points == nullptr)
            continue;
        // A box through the index: every feature a scan finds in it, and
        // beside them only those a float's width from its edges.
        const double minX = -700000, maxX = -600000, minY = -1100000, maxY = -1050000;
        std::vector<std::int64_t> inside;
        for (std::size_t i = 0; i < c.points->size(); ++i) {
            const Point& p = (*c.points)[i];
            // Feature ids start at 1, so the point at index i has id i + 1. NaN fails every
            // comparison, which leaves out the points without coordinates as the index does.
            if (p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY)
                inside.push_back(static_cast<std::int64_t>(i) + 1);
        }
        // The index stores 32-bit floats, with each box widened outwards when rounded. A point
        // inside is therefore not missed, but one just outside an edge may be found too. The order
        // by id is needed by std::includes, which works on sorted ranges.
        auto query = db.Prepare("SELECT id FROM " + rtree
            + " WHERE maxx >= ?1 AND minx <= ?2 AND maxy >= ?3 AND miny <= ?4 ORDER BY id");
        query.Bind(1, minX);
        query.Bind(2, maxX);
        query.Bind(3, minY);
        query.Bind(4, maxY);
        std::vector<std::int64_t> found;
        while (query.Step())
            found.push_back(query.Integer(0));
        // Guards against a box that proves nothing. It covers 100/475 by 50/300 of the area, about
        // 3.5 %, so even "gaps" has about 14 of its 393 points inside.
        EXPECT_GT(inside.size(), 10u);
        EXPECT_TRUE(std::includes(found.begin(), found.end(), inside.begin(), inside.end()));
        // The two extra hits allowed are points near the edges, let in by the rounding to floats.
        EXPECT_LE(found.size(), inside.size() + 2);
    }
    // The extent of the layer in gpkg_contents, and none for an empty one.
    auto extent = db.Prepare("SELECT min_x, max_y FROM gpkg_contents WHERE table_name = 'one'");
    ASSERT_TRUE(extent.Step());
    // The contents table keeps doubles, so the extent equals the coordinates exactly, unlike the
    // index.
    EXPECT_EQ(extent.Real(0), big[0].x);
    EXPECT_EQ(extent.Real(1), big[0].y);
}

TEST(GeoPackageLayers, ALayerOfTheSameNameIsReplacedAndEveryOtherKept)
{
    TempFolder dir;
    const std::string path = dir / "both.gpkg";
    WriteLayers(path, { { "body_jtsk", JtskPoints(100) }, { "cesty", JtskPoints(7) } });
    // The name differs only in case. SQLite does not tell such table names apart, so this must
    // replace the layer and not add a second one. The new spelling is the one kept.
    WriteLayers(path, { { "BODY_JTSK", JtskPoints(3) } });

    EXPECT_EQ(ReadLayer(path, "cesty").size(), 7u);
    EXPECT_EQ(ReadLayer(path, "BODY_JTSK").size(), 3u);
    GeoPackageReader reader(path);
    EXPECT_EQ(reader.Layers().size(), 2u);
    SqliteDatabase db(path, SqliteDatabase::Access::ReadOnly);
    // LIKE ignores the case of ASCII letters, so an entry left over from the replaced layer would
    // be counted here as well.
    EXPECT_EQ(db.QueryInteger("SELECT count(*) FROM gpkg_extensions WHERE table_name LIKE 'body_jtsk'"), 1);
    EXPECT_EQ(
        db.QueryInteger("SELECT count(*) FROM sqlite_master WHERE name LIKE 'rtree_body_jtsk_geom%' AND "
                        "type = 'table'"),
        4); // the index and its three tables, once
    // The second run finds the reference system already in the file and must not add it again.
    EXPECT_EQ(db.QueryInteger("SELECT count(*) FROM gpkg_spatial_ref_sys WHERE srs_id = 5514"), 1);
}

TEST(GeoPackageLayers, AWriterNotCommittedLeavesTheFileAsItWasAndRemovesOneItMade)
{
    TempFolder dir;
    const std::string path = dir / "keep.gpkg";
    WriteLayers(path, { { "body_jtsk", JtskPoints(50) } });
    const Bytes before = ReadBytes(path);
    {
        // The writer leaves this block without Commit, so its destructor has to undo both the
        // replaced layer and the new points.
        GeoPackageWriter writer(path);
        const int layer = writer.AddLayer({ "body_jtsk", kEpsgJtskEastNorth, kFields });
        for (const Point& p : JtskPoints(2000))
            writer.Append(layer, p.x, p.y, {});
    }
    // The comparison is byte for byte: it is not enough that the layers read the same.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));

    const std::string fresh = dir / "fresh.gpkg";
    {
        // Here the writer itself creates the file, so undoing its work means removing it.
        GeoPackageWriter writer(fresh);
        writer.AddLayer({ "a", kEpsgWgs84, kFields });
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

// Gives the message of a GeoPackageError, or "(accepted)" when nothing was thrown. Other
// exceptions pass through and fail the test.
std::string MessageOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const GeoPackageError& e) {
        return e.what();
    }
    return "(accepted)";
}

// A writer killed half-way: a child process writes more than SQLite's cache
// holds, so that pages reach the file, and ends without a word.
void KilledWriter(const std::string& path)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must end by _exit, which runs no destructors or exit handlers, and must not
        // return into the test runner it was forked from.
        auto* writer = new GeoPackageWriter(path); // never destroyed: no rollback
        const int layer = writer->AddLayer({ "body_jtsk", kEpsgJtskEastNorth, kFields });
        const FieldValue values[]
            = { std::string_view("Bod s dlouhým názvem, aby stránky přetekly"), 1.5, std::int64_t { 18 } };
        for (const Point& p : JtskPoints(150000))
            writer->Append(layer, p.x, p.y, values);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal would not have got through its writing, and the tests that follow
    // would rest on a different state.
    ASSERT_TRUE(WIFEXITED(status));
    // The journal left behind is the point of the exercise: it shows that the transaction was
    // still open when the child ended.
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
}

TEST(GeoPackageLayers, AKilledRunLeavesTheEarlierLayersAndAKilledFirstRunNothingInTheWay)
{
    TempFolder dir;
    const std::string earlier = dir / "earlier.gpkg";
    WriteLayers(earlier, { { "body_jtsk", JtskPoints(3) }, { "cesty", JtskPoints(2) } });
    KilledWriter(earlier);
    // Read-only, the journal cannot be rolled back: said so.
    const std::string message = MessageOf([&] { ReadLayer(earlier, "body_jtsk"); });
    EXPECT_NE(message.find("nebyl dopsán"), std::string::npos) << message;
    // The next writer rolls it back and finds the layers as they were.
    {
        // Rolling back needs write access, which is why a writer can do what the reader above
        // could not. The new layer then goes in beside the restored ones.
        GeoPackageWriter writer(earlier);
        writer.AddLayer({ "dalsi", kEpsgWgs84, kFields });
        writer.Commit();
    }
    // Three points are the layer from before; the 150000 of the killed run must be gone.
    EXPECT_EQ(ReadLayer(earlier, "body_jtsk").size(), 3u);
    EXPECT_EQ(ReadLayer(earlier, "cesty").size(), 2u);

    const std::string first = dir / "first.gpkg";
    KilledWriter(first);
    // The killed run had created this file, so there is no earlier state to return to. The
    // leftovers must not stop the next writer from starting afresh.
    WriteLayers(first, { { "body_jtsk", JtskPoints(4) } });
    EXPECT_EQ(ReadLayer(first, "body_jtsk").size(), 4u);
}

// A writer that runs out of room: a child process whose files may not grow
// past `limit` bytes (and that is told so by the write, not killed) writes
// more than that. Gives the child's exit code: 0 when the writer failed with
// a message, 1 when it did not.
int OutOfRoomWriter(const std::string& path, rlim_t limit)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit is set in the child only, so the test process can go on writing files of any
        // size.
        const rlimit size { limit, limit };
        ::setrlimit(RLIMIT_FSIZE, &size);
        try {
            WriteLayers(path, { { "body_jtsk", JtskPoints(200000) } });
        } catch (const GeoPackageError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // -1 stands for a child that was killed, which a test expecting 0 reports as a failure too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GeoPackageLayers, AFullDiskLeavesTheEarlierFileAsItWasAndNoJournal)
{
    TempFolder dir;
    const std::string earlier = dir / "earlier.gpkg";
    WriteLayers(earlier, { { "body_jtsk", JtskPoints(30) }, { "cesty", JtskPoints(2) } });
    const Bytes before = ReadBytes(earlier);
    // The limit is 2 MiB, above the small earlier file and below what 200000 points need. The
    // child starts replacing body_jtsk before the write fails, so the old layer has to come back
    // by rollback.
    ASSERT_EQ(OutOfRoomWriter(earlier, 2 << 20), 0);
    EXPECT_FALSE(std::filesystem::exists(earlier + "-journal"));
    EXPECT_EQ(ReadBytes(earlier), before);
    EXPECT_EQ(ReadLayer(earlier, "body_jtsk").size(), 30u); // read-only, without a word

    // A file the run made goes, and its journal with it: one left beside a
    // later file of the name would be played into it.
    const std::string fresh = dir / "fresh.gpkg";
    // The same limit on a file that did not exist: the writer must clean up after itself without
    // an earlier state to restore.
    ASSERT_EQ(OutOfRoomWriter(fresh, 2 << 20), 0);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_FALSE(std::filesystem::exists(fresh + "-journal"));
}

TEST(GeoPackageLayers, AFeatureTableOfAnotherKindIsNeverReplaced)
{
    TempFolder dir;
    const std::string path = dir / "mixed.gpkg";
    WriteLayers(path, { { "a", JtskPoints(1) } });
    {
        SqliteDatabase db(path, SqliteDatabase::Access::ReadWrite);
        // A plain table, made behind the writer's back and not registered as a layer, holding data
        // that a replacement would lose.
        db.Execute("CREATE TABLE poznamky (t TEXT); INSERT INTO poznamky VALUES ('x')");
    }
    GeoPackageWriter writer(path);
    // The name differs in case, which for SQLite is still the same table.
    EXPECT_THROW(writer.AddLayer({ "Poznamky", kEpsgWgs84, kFields }), GeoPackageError);
}

// ---------------------------------------------------------------------------
// Files refused.

TEST(GeoPackageFiles, DamagedOrForeignFilesAreRefusedWithWhatIsWrongAndNeverWritten)
{
    TempFolder dir;
    const std::string good = dir / "good.gpkg";
    WriteLayers(good, { { "body_jtsk", JtskPoints(3000) } });
    const Bytes goodBytes = ReadBytes(good);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes plainSqlite;
    {
        // The connection closes at the end of this block, before the file's bytes are read.
        SqliteDatabase db(dir / "plain.db", SqliteDatabase::Access::Create);
        db.Execute("CREATE TABLE body (x REAL)");
    }
    plainSqlite = ReadBytes(dir / "plain.db");
    Bytes wrongApplication = goodBytes;
    // Byte 68 is the first of the application id, the "G" of "GPKG". The tables are untouched, so
    // only the id gives the file away.
    wrongApplication[68] = 'X';
    Bytes garbledPages = goodBytes;
    // The first 4096 bytes stay whole, so the file still begins with a proper SQLite header and
    // the damage lies further in.
    for (std::size_t i = 4096; i < garbledPages.size(); i += 7)
        garbledPages[i] = 0x5A;
    const Case cases[] = {
        { "text", { 'W', ',', 'A', '\n' }, "není to databáze SQLite" },
        { "shorter than SQLite's header", Slice(goodBytes, 0, 50), "není to databáze SQLite" },
        { "SQLite without the GeoPackage's tables", plainSqlite, "bez tabulek GeoPackage" },
        { "another application_id", wrongApplication, "bez tabulek GeoPackage" },
        { "cut short", Slice(goodBytes, 0, goodBytes.size() / 2), "zkrácený" },
        { "pages overwritten", garbledPages, "poškozený" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "bad.gpkg";
        // The file is written anew for each case, so nothing carries over from the one before.
        WriteBytes(path, c.bytes);
        const std::string read = MessageOf([&] {
            GeoPackageReader reader(path);
            for (const GeoPackageLayer& layer : reader.Layers()) {
                auto features = reader.Features(layer, 0);
                GeoPackageFeature f;
                // Every feature is read, because damage in the later pages may show only when they
                // are reached.
                while (features->Next(f)) { }
            }
        });
        EXPECT_NE(read.find(c.message), std::string::npos) << read;
        // The writer meets the same bytes as the reader. Which message it gives is left open, but
        // it must refuse and leave the file exactly as it was.
        const std::string written = MessageOf([&] {
            GeoPackageWriter writer(path);
            writer.AddLayer({ "body_jtsk", kEpsgJtskEastNorth, kFields });
            writer.Commit();
        });
        EXPECT_NE(written, "(accepted)");
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

TEST(GeoPackageFiles, ABadGeometryNamesTheLayerAndTheFeature)
{
    TempFolder dir;
    const std::string path = dir / "blob.gpkg";
    WriteLayers(path, { { "body_jtsk", JtskPoints(3) } });
    {
        SqliteDatabase db(path, SqliteDatabase::Access::ReadWrite);
        // The index's triggers call functions only GIS software has.
        for (const char* trigger : { "update1", "update2", "update3", "update4" })
            db.Execute(std::string("DROP TRIGGER rtree_body_jtsk_geom_") + trigger);
        // The blob is a bare 8-byte header whose flags, 0x03, announce an envelope that does not
        // follow, so the geometry counts as cut short.
        db.Execute("UPDATE body_jtsk SET geom = x'4750000300000000' WHERE fid = 2");
    }
    GeoPackageReader reader(path);
    auto features = reader.Features(reader.Layers().at(0), 0);
    GeoPackageFeature f;
    // The first feature is intact and must still be delivered; the error comes only at the one
    // that is damaged.
    EXPECT_TRUE(features->Next(f));
    const std::string message = MessageOf([&] { features->Next(f); });
    EXPECT_NE(message.find("vrstva 'body_jtsk', prvek 2: geometrie je zkrácená"), std::string::npos)
        << message;
}

TEST(GeoPackageFiles, ASecondWriterOfTheSameFileIsRefusedAtOnceAsLocked)
{
    TempFolder dir;
    const std::string path = dir / "busy.gpkg";
    WriteLayers(path, { { "a", JtskPoints(3) } });
    SqliteDatabase other(path, SqliteDatabase::Access::ReadWrite);
    // BEGIN IMMEDIATE takes SQLite's write lock straight away, without a change to the file.
    other.Execute("BEGIN IMMEDIATE");
    // The refusal comes from the constructor itself, before any layer is added.
    const std::string message = MessageOf([&] { GeoPackageWriter writer(path); });
    EXPECT_NE(message.find("je zamčený: zapisuje do něj jiný program"), std::string::npos) << message;
    other.Execute("ROLLBACK");
    // Once the lock is released the layer reads as before, so the refused writer left nothing
    // behind.
    EXPECT_EQ(ReadLayer(path, "a").size(), 3u);
}

} // namespace
} // namespace prevod
