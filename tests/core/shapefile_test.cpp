// Point shapefile main and index files: exact bytes of tiny layers written in
// the create, append and finish steps, and reading shape type and points.
#include "core/formats/shapefile.h"

#include "core/base/errors.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prevod {
namespace {

using testing::BigEndian32At;
using testing::Bytes;
using testing::DoubleAt;
using testing::LittleEndian32At;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Paths of the two files that make up one layer. The struct only holds names; nothing is opened or
// created through it.
struct Layer {
    std::string main;
    std::string index;
};

// Writes a layer the way the CSV conversion does: create, append, finish.
BoundingBox WriteLayer(const Layer& layer, const std::vector<ShapePoint>& points)
{
    // The files have to exist before the appender opens them, since its constructor reports "File
    // not found" instead of creating them.
    CreateLayerPair(layer.main, layer.index);
    BoundingBox box;
    LayerPairAppender appender(layer.main, layer.index);
    // Incremented before use, so the first record gets number 1.
    std::int32_t number = 0;
    // Counted in 16-bit words, not bytes: the first record starts at word 50, right after the
    // 100-byte header, and each point adds 14 words (28 bytes).
    std::int32_t offset = kFirstRecordOffsetWords;
    for (const ShapePoint& p : points) {
        box.Add(p.X, p.Y);
        appender.Append(++number, offset, p.X, p.Y);
        offset += kPointRecordWords;
    }
    // Records are buffered, so a write error may appear only here. Closing must come before the
    // finish step, which is given no point count and so has to take the header lengths from the
    // files themselves.
    appender.Close();
    FinishLayerPair(layer.main, layer.index, box);
    return box;
}

// Builds the paths only; a test that needs the files must call CreateLayerPair or WriteLayer
// itself.
Layer LayerIn(const TempFolder& folder)
{
    return Layer { folder / "body_jtsk.shp", folder / "body_jtsk.shx" };
}

// Checks the 100-byte header that main and index files share. Byte order is mixed: the file code
// and the length are big-endian, the version, shape type and box little-endian. The length is in
// 16-bit words and counts the header, so a 128-byte file is expected to say 64.
void ExpectHeader(
    const Bytes& file, std::uint32_t lengthWords, double xmin, double ymin, double xmax, double ymax)
{
    // A failed ASSERT leaves only this helper, so the calling test carries on; the check keeps the
    // reads below inside the buffer.
    ASSERT_GE(file.size(), 100u);
    EXPECT_EQ(testing::Slice(file, 0, 4), (Bytes { 0x00, 0x00, 0x27, 0x0A }));
    EXPECT_EQ(testing::Slice(file, 4, 20), Bytes(20, 0));
    EXPECT_EQ(BigEndian32At(file, 24), lengthWords);
    EXPECT_EQ(LittleEndian32At(file, 28), 1000u);
    EXPECT_EQ(LittleEndian32At(file, 32), 1u);
    // Compared exactly, without a tolerance: the coordinates must come through as the same
    // doubles.
    EXPECT_EQ(DoubleAt(file, 36), xmin);
    EXPECT_EQ(DoubleAt(file, 44), ymin);
    EXPECT_EQ(DoubleAt(file, 52), xmax);
    EXPECT_EQ(DoubleAt(file, 60), ymax);
    EXPECT_EQ(testing::Slice(file, 68, 32), Bytes(32, 0)) << "Z and M ranges";
}

TEST(ShapefileWrite, LayerWithoutPointsIsTwoBareHeaders)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    // With no points nothing is added to the box, so its initial zeros go into both headers.
    WriteLayer(layer, {});
    const Bytes main = ReadBytes(layer.main);
    const Bytes index = ReadBytes(layer.index);
    EXPECT_EQ(main.size(), 100u);
    EXPECT_EQ(index.size(), 100u);
    ExpectHeader(main, 50, 0.0, 0.0, 0.0, 0.0);
    ExpectHeader(index, 50, 0.0, 0.0, 0.0, 0.0);
}

TEST(ShapefileWrite, CreatedLayerHasZeroLengthUntilFinished)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    WriteBytes(layer.main, Bytes(500, 0xFF)); // replaced, not reused
    CreateLayerPair(layer.main, layer.index);
    // The length is 0 here, whereas a finished layer without points says 50 words; only
    // FinishLayerPair fills in the real length and box.
    ExpectHeader(ReadBytes(layer.main), 0, 0.0, 0.0, 0.0, 0.0);
    ExpectHeader(ReadBytes(layer.index), 0, 0.0, 0.0, 0.0, 0.0);
}

TEST(ShapefileWrite, OnePointLayer)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    // Has no exact binary form, so any rounding or detour through text would show up in the exact
    // comparisons below.
    const double x = -743123.456789;
    const double y = -1043987.5;
    WriteLayer(layer, { { x, y } });

    const Bytes main = ReadBytes(layer.main);
    const Bytes index = ReadBytes(layer.index);
    // One point adds 28 bytes to the main file (8 of record header, 20 of content) and 8 to the
    // index: 128 bytes are 64 words, 108 bytes are 54.
    ASSERT_EQ(main.size(), 128u);
    ASSERT_EQ(index.size(), 108u);
    ExpectHeader(main, 64, x, y, x, y);
    ExpectHeader(index, 54, x, y, x, y);
    // Big-endian record number 1 and content length 10 words (4 bytes of shape type and two 8-byte
    // doubles), then shape type 1 in little-endian.
    EXPECT_EQ(testing::Slice(main, 100, 12), (Bytes { 0, 0, 0, 1, 0, 0, 0, 10, 1, 0, 0, 0 }));
    EXPECT_EQ(DoubleAt(main, 112), x);
    EXPECT_EQ(DoubleAt(main, 120), y);
    // The index entry repeats the content length after the record's offset, 50 words, which is
    // byte 100 of the main file.
    EXPECT_EQ(testing::Slice(index, 100, 8), (Bytes { 0, 0, 0, 50, 0, 0, 0, 10 }));
}

TEST(ShapefileWrite, ThreePointLayerAndItsBoundingBox)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    // No extreme comes from the first point: the second gives Xmin and Ymax, the third Xmax and
    // Ymin, so every side of the box has to move after it is first set.
    const BoundingBox box = WriteLayer(layer, { { 14.5, 50.5 }, { 14.1, 50.9 }, { 14.9, 49.9 } });
    EXPECT_EQ(box.Xmin, 14.1);
    EXPECT_EQ(box.Xmax, 14.9);
    EXPECT_EQ(box.Ymin, 49.9);
    EXPECT_EQ(box.Ymax, 50.9);

    const Bytes main = ReadBytes(layer.main);
    const Bytes index = ReadBytes(layer.index);
    // Main: (100 + 3 * 28) / 2 = 92 words; index: (100 + 3 * 8) / 2 = 62.
    ExpectHeader(main, 92, 14.1, 49.9, 14.9, 50.9);
    ExpectHeader(index, 62, 14.1, 49.9, 14.9, 50.9);
    for (std::uint32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(BigEndian32At(main, 100 + 28 * (n - 1)), n);
        EXPECT_EQ(BigEndian32At(index, 100 + 8 * (n - 1)), 50 + 14 * (n - 1));
    }
}

TEST(ShapefileWrite, BigEndianFieldsCarryTheWholeValue)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    std::vector<ShapePoint> points;
    // Enough points to leave the range of small one-byte values: the last record number, 128, sets
    // the top bit of its byte, and the last offset, 50 + 14 * 127 = 1828 = 0x0724, needs two
    // bytes, so a wrong byte order or a cut value shows.
    for (int i = 0; i < 128; ++i)
        points.push_back({ 1.0 * i, -1.0 * i });
    WriteLayer(layer, points);
    const Bytes main = ReadBytes(layer.main);
    const Bytes index = ReadBytes(layer.index);
    EXPECT_EQ(testing::Slice(main, 100 + 28 * 127, 4), (Bytes { 0x00, 0x00, 0x00, 0x80 }));
    EXPECT_EQ(testing::Slice(index, 100 + 8 * 127, 4), (Bytes { 0x00, 0x00, 0x07, 0x24 }));
    EXPECT_EQ(BigEndian32At(main, 24), 50u + 14u * 128u);
    EXPECT_EQ(BigEndian32At(index, 24), 50u + 4u * 128u);
}

TEST(ShapefileWrite, FirstPointSetsTheBoxAndEqualValuesChangeNothing)
{
    BoundingBox box;
    // Chosen so that plain minimum and maximum against a zero start would fail: Xmax would stay 0
    // instead of -5, and Ymin 0 instead of 7.
    box.Add(-5.0, 7.0);
    EXPECT_EQ(box.Xmin, -5.0);
    EXPECT_EQ(box.Xmax, -5.0);
    EXPECT_EQ(box.Ymin, 7.0);
    EXPECT_EQ(box.Ymax, 7.0) << "not kept at the zero it started from";
    // Here 0.0 becomes Xmax and -0.0 becomes Ymin; the next call offers the zero of the other
    // sign, which compares equal and must not replace them. EXPECT_EQ cannot tell the two zeros
    // apart, hence signbit, though their bytes in a header differ.
    box.Add(0.0, -0.0);
    box.Add(-0.0, 0.0);
    EXPECT_EQ(std::signbit(box.Xmax), false) << "the first zero stays";
    EXPECT_EQ(std::signbit(box.Ymin), true);
}

TEST(ShapefileWrite, FailuresAreThePlatformsInputOutputErrors)
{
    TempFolder folder;
    const std::string missing = folder / "none/a.shp";
    try {
        CreateLayerPair(missing, folder / "none/a.shx");
        FAIL() << "created in a missing folder";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    try {
        LayerPairAppender appender(folder / "a.shp", folder / "a.shx");
        FAIL() << "opened files that were never created";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }

    const Layer layer = LayerIn(folder);
    CreateLayerPair(layer.main, layer.index);
    // The main file stays writable, so the refusal must come from the index file, and already in
    // the constructor, before a record is added.
    ASSERT_EQ(::chmod(layer.index.c_str(), 0444), 0);
    try {
        LayerPairAppender appender(layer.main, layer.index);
        FAIL() << "wrote into a read-only index file";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
}

TEST(ShapefileWrite, FullDiskIsReportedWhenTheBufferIsWritten)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    CreateLayerPair(layer.main, layer.index);
    // 380 bytes hold the header and ten points. Twenty points need 660 in the main file but only
    // 260 in the index, so it is the main file that runs out.
    testing::FileSizeLimit limit(100 + 28 * 10);
    LayerPairAppender appender(layer.main, layer.index);
    // Outside the try block: these calls must succeed while the records are still in the buffer,
    // and the error comes from Close.
    for (int n = 1; n <= 20; ++n)
        appender.Append(n, 50 + 14 * (n - 1), 1.0, 2.0);
    try {
        appender.Close();
        FAIL() << "twenty points fitted where ten do";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
}

TEST(ShapefileWrite, MainFileMayNotOutgrowA32BitByteCount)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    CreateLayerPair(layer.main, layer.index);
    {
        FileDescriptor file(::open(layer.main.c_str(), O_RDWR));
        // Leaves room for one record: 2147483617 + 28 = 2147483645 still fits under 2147483647, a
        // second one would reach 2147483673.
        ASSERT_EQ(::ftruncate(file.Get(), std::int64_t { INT32_MAX } - 30), 0); // sparse
    }
    LayerPairAppender appender(layer.main, layer.index);
    appender.Append(1, 50, 1.0, 2.0);
    try {
        // Refused by Append itself, not later by Close. The offset passed, 64 words, is far below
        // the limit, so the size of the existing file has to decide.
        appender.Append(2, 64, 1.0, 2.0);
        FAIL() << "the main file grew past 2^31 - 1 bytes";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
}

TEST(ShapefileRead, PointsComeFromTheirFixedPositions)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    std::vector<ShapePoint> points;
    // The steps 0.25 and 0.125 are exact in binary and make each point distinct, so a read from
    // the wrong position cannot match by chance.
    for (int i = 0; i < 5000; ++i) // more than one read window
        points.push_back({ -700000.0 - i * 0.25, -1100000.0 + i * 0.125 });
    WriteLayer(layer, points);

    PointLayerReader reader(layer.main);
    EXPECT_EQ(reader.ShapeType(), kShapeTypePoint);
    // Indexes are zero-based and jump forward and back; what an earlier call has read must not
    // affect the result of a later one.
    for (std::int64_t k : { 0, 1, 4999, 2340, 2341, 3 }) {
        const ShapePoint p = reader.Point(k);
        EXPECT_EQ(p.X, points[static_cast<std::size_t>(k)].X) << k;
        EXPECT_EQ(p.Y, points[static_cast<std::size_t>(k)].Y) << k;
    }
    // 5000 is one past the last point. Index -1 would land at byte 100 - 28 = 72, inside the
    // header, and the two huge values overflow 64 bits when multiplied by 28, so the index must be
    // checked before a position is computed from it.
    for (std::int64_t k : { std::int64_t { 5000 }, std::int64_t { -1 }, INT64_MAX / 2, INT64_MAX }) {
        try {
            reader.Point(k);
            FAIL() << "read point " << k;
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), "Read beyond end of file");
        }
    }
    reader.Close();
}

TEST(ShapefileRead, ShapeTypeIsReadAsItStandsAndNothingElseOfTheHeaderMatters)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    WriteLayer(layer, { { 1.5, 2.5 } });
    const Bytes written = ReadBytes(layer.main);
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
        std::int32_t shapeType;
    };
    // Each case changes one low byte of a header field: 32 is the first byte of the little-endian
    // shape type, while 3 and 27 are the last bytes of big-endian fields, so the file length goes
    // from 64 to 255 words.
    const Case cases[] = {
        { "multipoint", 32, 8, 8 },
        { "point with Z", 32, 11, 11 },
        { "null shape", 32, 0, 0 },
        { "wrong file code", 3, 0x0B, 1 },
        { "wrong version", 28, 0xE9, 1 },
        { "wrong file length", 27, 0xFF, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = written;
        bytes[c.at] = c.value;
        WriteBytes(layer.main, bytes);
        PointLayerReader reader(layer.main);
        EXPECT_EQ(reader.ShapeType(), c.shapeType);
        // The point still reads, even under a foreign shape type in the header, because the record
        // itself is unchanged.
        EXPECT_EQ(reader.Point(0).X, 1.5);
        EXPECT_EQ(reader.Point(0).Y, 2.5);
    }
}

TEST(ShapefileRead, RecordThatIsNotAPointIsRefusedNotReadAsCoordinates)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    WriteLayer(layer, { { 1.5, 2.5 }, { 3.5, 4.5 }, { 5.5, 6.5 } });
    const Bytes written = ReadBytes(layer.main);
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    };
    // Record 2 starts at byte 128: its content length at 132, shape type at 136.
    for (const Case c : { Case { "null shape", 136, 0 }, Case { "multipoint record", 136, 8 },
             Case { "other content length", 135, 2 } }) {
        SCOPED_TRACE(c.name);
        Bytes bytes = written;
        // For the last case, byte 135 is the low byte of the big-endian content length, which
        // drops from 10 words to 2 while the shape type stays a point.
        bytes[c.at] = c.value;
        WriteBytes(layer.main, bytes);
        PointLayerReader reader(layer.main);
        EXPECT_EQ(reader.Point(0).X, 1.5);
        try {
            reader.Point(1);
            FAIL() << "read a record that is not a point";
        } catch (const InOutError& e) {
            // The message counts records from 1 as the file does, so Point(1) is reported as
            // record 2.
            EXPECT_STREQ(e.what(), "záznam 2 není bod");
        }
        // A refused record leaves the reader usable, and the records around it still read.
        EXPECT_EQ(reader.Point(2).Y, 6.5);
    }
}

TEST(ShapefileRead, ShortFilesReadBeyondTheirEnd)
{
    TempFolder folder;
    const std::string path = folder / "short.shp";
    const Layer layer = LayerIn(folder);
    WriteLayer(layer, { { 1.5, 2.5 } });
    const Bytes whole = ReadBytes(layer.main);
    struct Case {
        const char* name;
        std::size_t size;
        bool shapeTypeReadable;
    };
    for (const Case c : { Case { "empty", 0, false }, Case { "half a header", 35, false },
             Case { "header only", 100, true }, Case { "point without its Y", 127, true } }) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, testing::Slice(whole, 0, c.size));
        // Opening succeeds even for the empty file; the shortage is reported only by the call that
        // needs the bytes. The shape type takes bytes 32 to 35, so 35 bytes are one too few, and
        // 127 are one short of a whole point.
        PointLayerReader reader(path);
        if (c.shapeTypeReadable)
            EXPECT_EQ(reader.ShapeType(), 1);
        else
            EXPECT_THROW(reader.ShapeType(), InOutError);
        try {
            reader.Point(0);
            FAIL() << "read a point the file does not hold";
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), "Read beyond end of file");
        }
    }
}

TEST(ShapefileRead, FileIsOpenedReadOnly)
{
    TempFolder folder;
    const Layer layer = LayerIn(folder);
    WriteLayer(layer, {});
    struct Case {
        const char* name;
        std::string path;
        const char* error;
    };
    // A layer with the read-only attribute reads (root passes every
    // permission check, so the attribute is what the reader could refuse).
    ASSERT_EQ(::chmod(layer.main.c_str(), 0444), 0);
    PointLayerReader readOnly(layer.main);
    EXPECT_EQ(readOnly.ShapeType(), kShapeTypePoint);
    readOnly.Close();
    // Opening a folder for reading succeeds under POSIX, so the reader has to turn it down in its
    // constructor rather than leave it to a later read.
    for (const Case& c : { Case { "missing", folder / "none.shp", "File not found" },
             Case { "a folder", folder.Path().string(), "File access denied" } }) {
        SCOPED_TRACE(c.name);
        try {
            PointLayerReader reader(c.path);
            FAIL() << "opened";
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

} // namespace
} // namespace prevod
