/*
 * Writes a layer of points as a main file and its index, and reads the points back from the main
 * file. Writing goes in order: CreateLayerPair lays down two headers with length zero, a
 * LayerPairAppender adds one record to each file per point, and once it is closed FinishLayerPair
 * patches in the real lengths and the shared bounding box. For reading, PointLayerReader takes the
 * shape type from the header. That type decides between computing a record's position and walking
 * from record to record; both ways read through one shared window of bytes.
 */
#include "core/formats/shapefile.h"

#include "core/base/errors.h"
#include "core/formats/byte_order.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace prevod {

namespace {

constexpr std::int32_t kFileCode = 9994;
constexpr std::int32_t kVersion = 1000;
// Lengths count 16-bit words and leave out the 8-byte record header: a 4-byte shape type and two
// 8-byte doubles are 20 bytes, so 10 words.
constexpr std::int32_t kPointContentWords = 10;

// File header offsets.
constexpr std::size_t kFileCodeAt = 0;
constexpr std::size_t kFileLengthAt = 24;
constexpr std::size_t kVersionAt = 28;
constexpr std::size_t kShapeTypeAt = 32;
constexpr std::size_t kXminAt = 36;
constexpr std::size_t kYminAt = 44;
constexpr std::size_t kXmaxAt = 52;
constexpr std::size_t kYmaxAt = 60;
// The four doubles lie side by side, so FinishFile can replace them with one write.
constexpr std::size_t kRangeSize = 32; // Xmin, Ymin, Xmax, Ymax

// Main-file record offsets.
constexpr std::size_t kRecordNumberAt = 0;
constexpr std::size_t kContentLengthAt = 4;
constexpr std::size_t kRecordShapeTypeAt = 8;
// Counted from the start of the record: 8 bytes of record header, then 4 of shape type.
constexpr std::size_t kXAt = 12;
constexpr std::size_t kYAt = 20;

// Index record offsets.
constexpr std::size_t kIndexOffsetAt = 0;
constexpr std::size_t kIndexContentLengthAt = 4;

// Must stay larger than the longest single request, a walked record of 8 + 64 bytes, or that
// record could not be read at all.
constexpr std::size_t kReadWindowSize = 64 * 1024;

void WriteHeader(const std::string& path)
{
    BinaryFile file(path, FileMode::Create);
    const auto header = PointLayerHeader(0, BoundingBox {});
    file.WriteAt(0, header.data(), header.size());
    file.Close();
}

// Length in words at byte 24 and the range at byte 36 of one file.
void FinishFile(const std::string& path, const BoundingBox& box)
{
    BinaryFile file(path, FileMode::ReadWrite);
    // Each file is measured by itself, so the two headers differ in length and share only the box.
    // A file holding just its 100-byte header gives 50 words.
    const std::int64_t words = file.Size() / 2;
    if (words > INT32_MAX)
        ThrowInOutError(EFBIG);
    // A whole header is built for its layout, but only the length and the range are written from
    // it; the other bytes stay as WriteHeader left them.
    const auto header = PointLayerHeader(static_cast<std::int32_t>(words), box);
    file.WriteAt(kFileLengthAt, &header[kFileLengthAt], 4);
    file.WriteAt(kXminAt, &header[kXminAt], kRangeSize);
    file.Close();
}

BufferedWriter OpenAtEnd(const std::string& path)
{
    BinaryFile file(path, FileMode::ReadWrite);
    const std::int64_t end = file.Size();
    return BufferedWriter(std::move(file), end);
}

} // namespace

void BoundingBox::Add(double x, double y)
{
    // The first point sets all four edges. Starting from zeros instead would keep 0 as the maximum
    // of a layer whose coordinates are all negative, such as X = -741234.
    if (!HasPoints) {
        Xmin = Xmax = x;
        Ymin = Ymax = y;
        HasPoints = true;
        return;
    }
    if (x < Xmin)
        Xmin = x;
    if (x > Xmax)
        Xmax = x;
    if (y < Ymin)
        Ymin = y;
    if (y > Ymax)
        Ymax = y;
}

// Byte order is mixed within the header: the file code and length are big-endian, everything after
// them little-endian.
std::array<std::uint8_t, kShapeHeaderSize> PointLayerHeader(
    std::int32_t fileLengthWords, const BoundingBox& box)
{
    // The unused words and the Z and M ranges stay zero.
    std::array<std::uint8_t, kShapeHeaderSize> header {};
    PutBigEndian32(&header[kFileCodeAt], kFileCode);
    PutBigEndian32(&header[kFileLengthAt], static_cast<std::uint32_t>(fileLengthWords));
    PutLittleEndian32(&header[kVersionAt], kVersion);
    PutLittleEndian32(&header[kShapeTypeAt], kShapeTypePoint);
    PutLittleEndianDouble(&header[kXminAt], box.Xmin);
    PutLittleEndianDouble(&header[kYminAt], box.Ymin);
    PutLittleEndianDouble(&header[kXmaxAt], box.Xmax);
    PutLittleEndianDouble(&header[kYmaxAt], box.Ymax);
    return header;
}

void CreateLayerPair(const std::string& mainPath, const std::string& indexPath)
{
    WriteHeader(mainPath);
    WriteHeader(indexPath);
}

LayerPairAppender::LayerPairAppender(const std::string& mainPath, const std::string& indexPath)
    : main_(OpenAtEnd(mainPath))
    , index_(OpenAtEnd(indexPath))
{
}

// The number and offset are written as given, so the caller keeps them in step with the main file.
// The first record starts at byte 100, offset 50 words; the next, 28 bytes on, at 64.
void LayerPairAppender::Append(std::int32_t recordNumber, std::int32_t indexOffsetWords, double x, double y)
{
    // Record numbers, offsets and lengths are 32-bit signed: the main file may
    // not grow past what such a byte count measures.
    if (main_.Position() > INT32_MAX - static_cast<std::int64_t>(kPointRecordSize))
        ThrowInOutError(EFBIG);

    std::uint8_t record[kPointRecordSize];
    PutBigEndian32(&record[kRecordNumberAt], static_cast<std::uint32_t>(recordNumber));
    PutBigEndian32(&record[kContentLengthAt], kPointContentWords);
    PutLittleEndian32(&record[kRecordShapeTypeAt], kShapeTypePoint);
    PutLittleEndianDouble(&record[kXAt], x);
    PutLittleEndianDouble(&record[kYAt], y);

    std::uint8_t index[kIndexRecordSize];
    PutBigEndian32(&index[kIndexOffsetAt], static_cast<std::uint32_t>(indexOffsetWords));
    PutBigEndian32(&index[kIndexContentLengthAt], kPointContentWords);

    // The size check above comes before both writes, so a refused point lengthens neither file and
    // the records stay paired.
    main_.Write(record, sizeof record);
    index_.Write(index, sizeof index);
}

// Comes before FinishLayerPair, which takes the lengths from the sizes of the files.
void LayerPairAppender::Close()
{
    main_.Close();
    index_.Close();
}

void FinishLayerPair(const std::string& mainPath, const std::string& indexPath, const BoundingBox& box)
{
    FinishFile(mainPath, box);
    FinishFile(indexPath, box);
}

bool IsPointShapeType(std::int32_t type)
{
    return type == kShapeTypePoint || type == kShapeTypePointZ || type == kShapeTypePointM;
}

// An unknown code gives an empty view, which the caller can test for.
std::string_view ShapeTypeName(std::int32_t type)
{
    switch (type) {
    case 0:
        return "Null";
    case kShapeTypePoint:
        return "Point";
    case 3:
        return "PolyLine";
    case 5:
        return "Polygon";
    case 8:
        return "MultiPoint";
    case kShapeTypePointZ:
        return "PointZ";
    case 13:
        return "PolyLineZ";
    case 15:
        return "PolygonZ";
    case 18:
        return "MultiPointZ";
    case kShapeTypePointM:
        return "PointM";
    case 23:
        return "PolyLineM";
    case 25:
        return "PolygonM";
    case 28:
        return "MultiPointM";
    case 31:
        return "MultiPatch";
    default:
        return {};
    }
}

// A file shorter than the header does not throw here: shapefile_ and type_ just keep their initial
// values.
PointLayerReader::PointLayerReader(const std::string& mainPath)
    : file_(mainPath, FileMode::Read)
    , size_(file_.Size())
    , window_(kReadWindowSize)
    , nextAt_(static_cast<std::int64_t>(kShapeHeaderSize))
{
    if (size_ >= static_cast<std::int64_t>(kShapeHeaderSize)) {
        std::uint8_t code[4];
        file_.ReadAt(kFileCodeAt, code, sizeof code);
        shapefile_ = static_cast<std::int32_t>(GetBigEndian32(code)) == kFileCode;
        type_ = ShapeType();
    }
}

std::int32_t PointLayerReader::ShapeType() const
{
    std::uint8_t bytes[4];
    file_.ReadAt(kShapeTypeAt, bytes, sizeof bytes);
    return static_cast<std::int32_t>(GetLittleEndian32(bytes));
}

// The pointer leads into window_ and holds only until the next call that refills it.
const std::uint8_t* PointLayerReader::Bytes(std::int64_t at, std::size_t length)
{
    // The length is subtracted from the size, not added to `at`, so a huge position cannot
    // overflow the sum.
    if (at < 0 || at > size_ - static_cast<std::int64_t>(length))
        ThrowReadBeyondEndOfFile();
    if (at < windowStart_
        || at + static_cast<std::int64_t>(length) > windowStart_ + static_cast<std::int64_t>(windowLength_)) {
        windowStart_ = at;
        // Near the end of the file a short read is normal; it is an error only when it does not
        // cover the request.
        windowLength_ = file_.ReadSomeAt(at, window_.data(), window_.size());
        if (windowLength_ < length)
            ThrowReadBeyondEndOfFile();
    }
    return &window_[static_cast<std::size_t>(at - windowStart_)];
}

// Records may differ in length, so the position of record k is known only by passing those before
// it. nextRecord_ and nextAt_ remember where the last call stopped: rising k costs one step each,
// while a smaller k, or the same k again, restarts at the first record.
ShapePoint PointLayerReader::WalkedPoint(std::int64_t k)
{
    if (k < 0)
        ThrowReadBeyondEndOfFile();
    if (k < nextRecord_) {
        nextRecord_ = 0;
        nextAt_ = static_cast<std::int64_t>(kShapeHeaderSize);
    }
    // Shape type, X and Y, then the Z of a PointZ record; its measure, and
    // a PointM record's, are not read.
    constexpr std::size_t kXYBytes = 20;
    constexpr std::size_t kZAt = 28;
    constexpr std::int64_t kMaxPointContent = 64; // a PointZ with its measure takes 36
    for (;;) {
        const std::uint8_t* header = Bytes(nextAt_, 8);
        const std::int64_t contentBytes
            = 2 * static_cast<std::int64_t>(GetBigEndian32(header + kContentLengthAt));
        const std::int64_t at = nextAt_;
        // Checked before the cursor moves, so it never steps by an implausible length.
        if (contentBytes < static_cast<std::int64_t>(kXYBytes) || contentBytes > kMaxPointContent)
            throw InOutError("záznam " + std::to_string(nextRecord_ + 1) + " není bod");
        nextAt_ += 8 + contentBytes;
        // The count rises for the returned record too: after k = 3 the cursor stands at record 4.
        // Skipped records have only their length checked, not their type.
        if (nextRecord_++ < k)
            continue;
        // This may refill the window, so `header` must not be used after it.
        const std::uint8_t* record = Bytes(at, 8 + static_cast<std::size_t>(contentBytes));
        const auto recordType = static_cast<std::int32_t>(GetLittleEndian32(record + kRecordShapeTypeAt));
        if (!IsPointShapeType(recordType))
            throw InOutError("záznam " + std::to_string(k + 1) + " není bod");
        ShapePoint p { GetLittleEndianDouble(record + kXAt), GetLittleEndianDouble(record + kYAt) };
        // Z takes content bytes 20 to 27. A PointZ record too short for it still yields its X and
        // Y, with HasZ left unset.
        if (recordType == kShapeTypePointZ && contentBytes >= static_cast<std::int64_t>(kZAt)) {
            p.Z = GetLittleEndianDouble(record + 8 + kXYBytes);
            p.HasZ = true;
        }
        return p;
    }
}

// Only PointZ and PointM layers are walked; in any other, record k lies at 100 + 28 * k, so k may
// come in any order.
ShapePoint PointLayerReader::Point(std::int64_t k)
{
    if (type_ == kShapeTypePointZ || type_ == kShapeTypePointM)
        return WalkedPoint(k);
    constexpr auto kRecordSize = static_cast<std::int64_t>(kPointRecordSize);
    constexpr auto kFirstRecord = static_cast<std::int64_t>(kShapeHeaderSize);
    // Measured against the file before any position is computed from k.
    if (k < 0 || size_ < kFirstRecord + kRecordSize || k > (size_ - kFirstRecord - kRecordSize) / kRecordSize)
        ThrowReadBeyondEndOfFile();
    const std::int64_t at = kFirstRecord + kRecordSize * k;

    if (at < windowStart_ || at + kRecordSize > windowStart_ + static_cast<std::int64_t>(windowLength_)) {
        windowStart_ = at;
        windowLength_ = file_.ReadSomeAt(at, window_.data(), window_.size());
        if (windowLength_ < kPointRecordSize)
            ThrowReadBeyondEndOfFile();
    }
    const std::uint8_t* record = &window_[static_cast<std::size_t>(at - windowStart_)];
    // Points are read at fixed positions, so a record of another shape (a
    // null shape, say) would shift every later one and turn what follows into
    // wrong coordinates. It is refused instead.
    if (GetBigEndian32(record + kContentLengthAt) != kPointContentWords
        || GetLittleEndian32(record + kRecordShapeTypeAt) != kShapeTypePoint)
        throw InOutError("záznam " + std::to_string(k + 1) + " není bod");
    return ShapePoint { GetLittleEndianDouble(record + kXAt), GetLittleEndianDouble(record + kYAt) };
}

// With fixed records this is a division that drops an incomplete tail: 100 + 3 * 28 + 5 bytes give
// 3. Otherwise the record headers are walked, leaving WalkedPoint's cursor alone but moving the
// shared window.
std::int64_t PointLayerReader::RecordCount()
{
    constexpr auto kFirstRecord = static_cast<std::int64_t>(kShapeHeaderSize);
    if (size_ < kFirstRecord)
        return 0;
    if (type_ != kShapeTypePointZ && type_ != kShapeTypePointM)
        return (size_ - kFirstRecord) / static_cast<std::int64_t>(kPointRecordSize);
    constexpr std::int64_t kMinContent = 20; // shape type, X and Y
    constexpr std::int64_t kMaxContent = 64;
    std::int64_t count = 0;
    for (std::int64_t at = kFirstRecord; at + 8 <= size_; ++count) {
        const std::int64_t contentBytes
            = 2 * static_cast<std::int64_t>(GetBigEndian32(Bytes(at, 8) + kContentLengthAt));
        // A bad or cut-off record ends the count without an error, so the result covers the
        // readable run from the start. Types are not looked at, so Point can still refuse a
        // counted record.
        if (contentBytes < kMinContent || contentBytes > kMaxContent || at + 8 + contentBytes > size_)
            break;
        at += 8 + contentBytes;
    }
    return count;
}

void PointLayerReader::Close()
{
    file_.Close();
}

} // namespace prevod
