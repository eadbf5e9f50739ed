#include "core/formats/class_dbf.h"

#include "core/base/system.h"
#include "core/formats/byte_order.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace prevod {

namespace {

// The layout of the file.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::uint8_t kVersion = 0x03; // dBASE III without memo
constexpr std::uint8_t kTerminator = 0x0D;
constexpr std::uint8_t kEndMark = 0x1A;
constexpr std::uint8_t kBlank = 0x20;

// Header offsets.
constexpr std::size_t kYearAt = 1;
constexpr std::size_t kMonthAt = 2;
constexpr std::size_t kDayAt = 3;
constexpr std::size_t kRecordCountAt = 4;
constexpr std::size_t kHeaderLengthAt = 8;
constexpr std::size_t kRecordLengthAt = 10;

// Descriptor offsets.
constexpr std::size_t kNameWidth = 10; // of the 11 bytes at 0, the last always NUL
constexpr std::size_t kTypeAt = 11;
constexpr std::size_t kDisplacementAt = 12;
constexpr std::size_t kLengthAt = 16;
constexpr std::size_t kDecimalsAt = 17;

constexpr std::size_t kMaxFieldCount = (UINT16_MAX - kHeaderSize - 1) / kDescriptorSize; // 2046
constexpr std::uint16_t kMaxFieldLength = 255;

std::tm Today()
{
    return LocalTime(std::time(nullptr));
}

// "yyyymmdd"
std::string DateText(const std::tm& date)
{
    char text[48];
    std::snprintf(
        text, sizeof text, "%04d%02d%02d", (date.tm_year + 1900) % 10000, date.tm_mon + 1, date.tm_mday);
    return text;
}

bool LockExclusively(int fd)
{
    return TryLock(fd, LockKind::Exclusive);
}

// A field's text in a record of `recordSize` bytes (deletion flag first):
// a text field filled up with spaces, any other with zeros, cut at the
// field's length.
void PutFieldValue(const cfield& field, std::uint8_t* record, std::size_t recordSize, std::string_view text)
{
    const std::size_t start = 1 + std::size_t { field.Offset };
    if (start >= recordSize)
        return;
    const std::size_t width = std::min<std::size_t>(field.Length, recordSize - start);

    // A number keeps at most Decimals places after its separator, which
    // becomes '.': cut, never rounded, and never filled up.
    std::string number;
    if (field.FieldType == 'N' || field.FieldType == 'F') {
        std::size_t separator = text.find(',');
        if (separator == std::string_view::npos)
            separator = text.find('.');
        if (separator != std::string_view::npos) {
            number.assign(text.substr(0, separator + 1 + field.Decimals));
            number[separator] = '.';
            if (field.Decimals == 0)
                number.pop_back();
            text = number;
        }
    }

    std::uint8_t* bytes = record + start;
    std::memset(bytes, field.FieldType == 'C' ? kBlank : 0, width);
    std::memcpy(bytes, text.data(), std::min(text.size(), width));
}

// PutFieldValue of the first `count` values (texts of any string type) into
// the fields of a record of `recordSize` bytes, in order; fields beyond
// those the table has are none.
template <class Text>
void FillRecord(const std::vector<cfield>& fields, std::uint8_t* record, std::size_t recordSize,
    const Text* values, std::int32_t count)
{
    const std::size_t filled = std::min(static_cast<std::size_t>(std::max(count, 0)), fields.size());
    for (std::size_t i = 0; i < filled; ++i)
        PutFieldValue(fields[i], record, recordSize, values[i]);
}

} // namespace

void cfield::Define(std::string_view name, char type, std::uint16_t length, std::uint8_t decimals)
{
    Name = name;
    FieldType = type;
    Length = length;
    Decimals = decimals;
}

bool cdbf::Fail(const char* text)
{
    LastError = text;
    return false;
}

bool cdbf::InitFields(std::int32_t count)
{
    if (IsOpen)
        return Fail(kDbfCantInit);
    // A table has at least one field, and the header length of 32 x fields + 33
    // must fit its 16 bits.
    if (count < 1 || static_cast<std::size_t>(count) > kMaxFieldCount)
        return Fail(kDbfIncorrectFieldCount);
    Fields.assign(static_cast<std::size_t>(count), cfield {});
    FieldCount = count;
    return true;
}

namespace {

// The length of a record of these fields, deletion flag included; 0 when a
// dBASE III file cannot hold them.
std::uint32_t RecordLengthOf(const std::vector<cfield>& fields)
{
    std::uint32_t recordLength = 1;
    for (const cfield& field : fields) {
        if (field.Length < 1 || field.Length > kMaxFieldLength)
            return 0;
        recordLength += field.Length;
    }
    if (fields.empty() || fields.size() > kMaxFieldCount || recordLength > UINT16_MAX)
        return 0;
    return recordLength;
}

// The file of a new table, created or emptied, locked; not valid when it
// cannot be had.
FileDescriptor CreateLocked(const std::string& name)
{
    // Replacing a file with the read-only attribute is refused as it would be
    // for any user; root would otherwise pass.
    if (HasReadOnlyMode(name))
        return FileDescriptor();
    // Truncate only once the lock is ours, so a table another program holds
    // is left alone.
    FileDescriptor file = OpenDescriptor(name, OpenFor::CreateOrOpen);
    if (!file.IsValid() || !LockExclusively(file.Get()) || !Truncate(file.Get(), 0))
        return FileDescriptor();
    return file;
}

// Header, descriptors, terminator and end mark of a table without records;
// the zero bytes are the reserved and unused ones.
std::vector<std::uint8_t> EmptyTableBytes(const std::tm& today, const std::vector<cfield>& fields,
    std::uint16_t headerLength, std::uint16_t recordLength)
{
    std::vector<std::uint8_t> bytes(headerLength + 1, 0);
    bytes[0] = kVersion;
    // Years since 1900, as dBASE counts them and GIS software reads them: a
    // year's last two digits would read as 1926 in 2026.
    bytes[kYearAt] = static_cast<std::uint8_t>(today.tm_year);
    bytes[kMonthAt] = static_cast<std::uint8_t>(today.tm_mon + 1);
    bytes[kDayAt] = static_cast<std::uint8_t>(today.tm_mday);
    PutLittleEndian32(&bytes[kRecordCountAt], 0);
    PutLittleEndian16(&bytes[kHeaderLengthAt], headerLength);
    PutLittleEndian16(&bytes[kRecordLengthAt], recordLength);
    std::uint32_t displacement = 1;
    std::uint8_t* descriptor = &bytes[kHeaderSize];
    for (const cfield& field : fields) {
        std::memcpy(descriptor, field.Name.data(), std::min(field.Name.size(), kNameWidth));
        descriptor[kTypeAt] = static_cast<std::uint8_t>(field.FieldType);
        PutLittleEndian32(descriptor + kDisplacementAt, displacement);
        descriptor[kLengthAt] = static_cast<std::uint8_t>(field.Length);
        descriptor[kDecimalsAt] = field.Decimals;
        displacement += field.Length;
        descriptor += kDescriptorSize;
    }
    bytes[headerLength - 1] = kTerminator;
    bytes[headerLength] = kEndMark;
    return bytes;
}

} // namespace

bool cdbf::CreateFile(const std::string& name)
{
    const std::tm today = Today();
    if (IsOpen)
        return Fail(kDbfCantCreate);

    // What the file cannot hold is refused before anything is replaced.
    const std::uint32_t recordLength = RecordLengthOf(Fields);
    if (recordLength == 0)
        return Fail(kDbfIncorrectFieldDefinition);

    const std::string cantCreate = std::string(kDbfCantCreateFile) + '"' + name + '"';
    FileDescriptor file = CreateLocked(name);
    if (!file.IsValid()) {
        LastError = cantCreate;
        return false;
    }
    Handle = std::move(file);
    IsOpen = true;

    RecordCount = 0;
    HeaderLength = static_cast<std::uint16_t>(kDescriptorSize * Fields.size() + kHeaderSize + 1);
    RecordLength = static_cast<std::uint16_t>(recordLength);
    const std::vector<std::uint8_t> bytes = EmptyTableBytes(today, Fields, HeaderLength, RecordLength);
    if (!WriteAll(Handle.Get(), 0, bytes.data(), bytes.size())) {
        // Closed again, descriptors kept, as when the file cannot be created.
        Handle.Close();
        IsOpen = false;
        LastError = cantCreate;
        return false;
    }
    FileSize = HeaderLength + 1;
    CloseFile();
    return true;
}

bool cdbf::OpenFile(const std::string& name, Access access)
{
    const bool reading = access == Access::Read;
    if (IsOpen)
        return Fail(kDbfCantOpenWhileOpen);
    CloseFile(); // what an earlier failed open still holds

    const PathInfo info = InfoOf(name);
    if (!info.exists || info.directory)
        return Fail(kDbfFileNotFound);
    // A pipe or a device: opening it could wait for a writer for ever.
    if (!info.regular)
        return Fail(kDbfCantOpenFile);
    if (!reading && info.readOnly)
        return Fail(kDbfReadOnly);

    FileDescriptor file = OpenDescriptor(name, reading ? OpenFor::Read : OpenFor::ReadWrite);
    if (!file.IsValid() || !TryLock(file.Get(), reading ? LockKind::Shared : LockKind::Exclusive))
        return Fail(kDbfCantOpenFile);
    // The size of the file actually held, measured once it is ours.
    const std::int64_t size = SizeOf(file.Get());
    if (size < 0)
        ThrowInOutError(errno);
    if (size > INT32_MAX)
        ThrowInOutError(EOVERFLOW);
    FileSize = static_cast<std::int32_t>(size);
    Handle = std::move(file);

    // A file shorter than the header reads as zeros where it has no bytes;
    // the size check below then refuses it.
    std::uint8_t header[kHeaderSize] = {};
    if (ReadUpTo(Handle.Get(), 0, header, sizeof header) < 0)
        return Fail(kDbfCantOpenFile);
    RecordCount = static_cast<std::int32_t>(GetLittleEndian32(&header[kRecordCountAt]));
    HeaderLength = GetLittleEndian16(&header[kHeaderLengthAt]);
    RecordLength = GetLittleEndian16(&header[kRecordLengthAt]);
    RecordBuffer.assign(RecordLength, kBlank);

    // In 64 bits, so that no record count can wrap around to a matching size.
    const std::int64_t expected = EndOfRecords(RecordCount) + 1;
    // The end mark is optional, and GDAL, among others, leaves it out. The
    // table then counts it as there: the next append writes it.
    if (FileSize >= static_cast<std::int64_t>(kHeaderSize) && expected == std::int64_t { FileSize } + 1)
        FileSize = static_cast<std::int32_t>(expected);
    if (expected != FileSize) {
        LastError = kDbfIncorrectFileSize + std::to_string(expected);
        return false;
    }
    if (!ReadStructure())
        return false;

    IsOpen = true;
    // The count is rewritten after every append; through the mapped header
    // that costs no system call. A file whose header shrinks under us is not
    // ours to protect: we hold it exclusively.
    if (!reading)
        header_.Map(Handle.Get(), kHeaderSize);
    First();
    return true;
}

// The descriptors, checked against the header length and the record length
// before anything is located by them. The size check has already held
// HeaderLength to the file's size.
bool cdbf::ReadStructure()
{
    if (RecordCount < 0 || RecordLength < 1 || HeaderLength < kHeaderSize + kDescriptorSize + 1)
        return Fail(kDbfIncorrectHeader);

    std::vector<std::uint8_t> header(HeaderLength);
    if (ReadUpTo(Handle.Get(), 0, header.data(), header.size()) != HeaderLength)
        return Fail(kDbfCantOpenFile);

    // The terminator must stand at a descriptor boundary inside the header;
    // the first descriptor always counts.
    std::size_t count = 0;
    for (std::size_t k = 1; kHeaderSize + kDescriptorSize * k < HeaderLength; ++k) {
        if (header[kHeaderSize + kDescriptorSize * k] == kTerminator) {
            count = k;
            break;
        }
    }
    if (count == 0)
        return Fail(kDbfIncorrectHeader);

    std::vector<cfield> fields(count);
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* descriptor = &header[kHeaderSize + kDescriptorSize * i];
        const auto* name = reinterpret_cast<const char*>(descriptor);
        fields[i].Name.assign(name, ::strnlen(name, kNameWidth));
        fields[i].FieldType = static_cast<char>(descriptor[kTypeAt]);
        fields[i].Length = descriptor[kLengthAt];
        fields[i].Decimals = descriptor[kDecimalsAt];
        fields[i].Offset = static_cast<std::uint16_t>(offset);
        offset += fields[i].Length;
        // Every field must lie inside the record after its deletion flag.
        if (1 + offset > RecordLength)
            return Fail(kDbfIncorrectHeader);
    }
    Fields = std::move(fields);
    FieldCount = static_cast<std::int32_t>(count);
    return true;
}

void cdbf::CloseFile()
{
    RecordBuffer.clear();
    RecordBuffer.shrink_to_fit();
    Fields.clear();
    FieldCount = 0;
    header_.Unmap();
    Handle.Close();
    IsOpen = false;
    position_ = 0;
}

bool cdbf::AppendRecord()
{
    return PrepareAppend() && CommitAppend();
}

bool cdbf::AppendRecordWith(const std::string* values, std::int32_t count)
{
    if (!PrepareAppend())
        return false;
    FillRecord(Fields, appended_.data(), RecordLength, values, count);
    return CommitAppend();
}

bool cdbf::AppendRecords(const std::string_view* values, std::int32_t fieldsPerRecord, std::int32_t records)
{
    if (records <= 0)
        return true;
    if (!PrepareAppend())
        return false;
    const std::size_t length = RecordLength;
    const auto valuesOf = [&](std::int32_t r) {
        return values + static_cast<std::size_t>(r) * static_cast<std::size_t>(fieldsPerRecord);
    };
    const std::int64_t grown = std::int64_t { FileSize } + std::int64_t { RecordLength } * records;
    const bool fits = RecordCount <= INT32_MAX - records && grown <= INT32_MAX;
    if (fits) {
        // Every record starts as the blank one PrepareAppend laid out.
        block_.resize(length * static_cast<std::size_t>(records) + 1);
        for (std::int32_t r = 0; r < records; ++r) {
            std::uint8_t* record = &block_[length * static_cast<std::size_t>(r)];
            std::memcpy(record, appended_.data(), length);
            FillRecord(Fields, record, length, valuesOf(r), fieldsPerRecord);
        }
        block_.back() = kEndMark;
        if (CommitRecords(block_, records) == nullptr)
            return true;
    }
    // One at a time, so the records stop exactly where the table does: at
    // the one that does not fit or cannot be written.
    for (std::int32_t r = 0; r < records; ++r) {
        if (!PrepareAppend())
            return false;
        FillRecord(Fields, appended_.data(), length, valuesOf(r), fieldsPerRecord);
        if (!CommitAppend())
            return false;
    }
    return true;
}

// The blank record in memory: deletion flag, the date in date fields, spaces
// in all others, then the end mark.
bool cdbf::PrepareAppend()
{
    // The local date, formatted again only when the clock has moved on.
    const std::time_t now = std::time(nullptr);
    if (now != dateTime_) {
        dateText_ = DateText(LocalTime(now));
        dateTime_ = now;
    }
    const std::string& date = dateText_;
    if (!IsOpen)
        return Fail(kDbfNotOpen);
    if (FileSize < 1)
        return Fail(kDbfCantReachEnd);
    if (RecordCount == INT32_MAX || FileSize > INT32_MAX - RecordLength)
        return Fail(kDbfTableFull);

    appended_.assign(std::size_t { RecordLength } + 1, kBlank);
    for (const cfield& field : Fields) {
        const std::size_t start = 1 + std::size_t { field.Offset };
        if (field.FieldType == 'D' && start < RecordLength) {
            const std::size_t count
                = std::min({ std::size_t { field.Length }, date.size(), RecordLength - start });
            std::memcpy(&appended_[start], date.data(), count);
        }
    }
    appended_[RecordLength] = kEndMark;
    return true;
}

// The prepared record and its end mark in one write over the old end mark,
// then the count, so the file is valid after every append.
bool cdbf::CommitAppend()
{
    const char* failure = CommitRecords(appended_, 1);
    return failure == nullptr || Fail(failure);
}

// `records` records and the end mark after them (`bytes`) in one write over
// the old end mark, then the count. Null when done; else the step that
// failed, with the table as it was before.
const char* cdbf::CommitRecords(const std::vector<std::uint8_t>& bytes, std::int32_t records)
{
    const std::int64_t endMark = FileSize - 1;
    if (!WriteAll(Handle.Get(), endMark, bytes.data(), bytes.size())) {
        RollBackAppend(endMark);
        return kDbfCantMarkRecord;
    }
    const std::int32_t grown = RecordLength * records;
    FileSize += grown;
    RecordCount += records;
    if (!WriteRecordCount()) {
        FileSize -= grown;
        RecordCount -= records;
        RollBackAppend(endMark);
        return kDbfCantWriteCount;
    }

    // Last, then ReadRecord: the last new record is current and the buffer
    // holds exactly the bytes just written.
    position_ = endMark + std::int64_t { RecordLength } * (records - 1);
    RecordBuffer.assign(bytes.end() - 1 - RecordLength, bytes.end() - 1);
    return nullptr;
}

bool cdbf::KeepRecords(std::int32_t count)
{
    if (!IsOpen)
        return Fail(kDbfNotOpen);
    if (count < 0 || count >= RecordCount)
        return true;
    const std::int32_t keptCount = RecordCount;
    RecordCount = count;
    if (!WriteRecordCount()) {
        RecordCount = keptCount;
        return Fail(kDbfCantWriteCount);
    }
    const std::int64_t endMark = EndOfRecords(count);
    RollBackAppend(endMark);
    FileSize = static_cast<std::int32_t>(endMark + 1);
    First();
    return true;
}

bool cdbf::WriteRecordCount()
{
    if (header_.Data() != nullptr) {
        PutLittleEndian32(header_.Data() + kRecordCountAt, static_cast<std::uint32_t>(RecordCount));
        return true;
    }
    std::uint8_t count[4];
    PutLittleEndian32(count, static_cast<std::uint32_t>(RecordCount));
    return WriteAll(Handle.Get(), kRecordCountAt, count, sizeof count);
}

// Puts the end mark back where it stood and cuts what a failed append left.
void cdbf::RollBackAppend(std::int64_t endMark)
{
    const std::uint8_t mark = kEndMark;
    WriteAll(Handle.Get(), endMark, &mark, 1);
    if (!Truncate(Handle.Get(), endMark + 1)) {
        // Nothing more can be done; the size check refuses the file later.
    }
}

// Where the end mark of a table of `count` records stands: the offset just
// past its last record. In 64 bits, so that no count wraps around.
std::int64_t cdbf::EndOfRecords(std::int64_t count) const
{
    return std::int64_t { HeaderLength } + std::int64_t { RecordLength } * count;
}

// Whether the current position is the start of one of the table's records,
// so that reading or writing there stays inside them.
bool cdbf::OnRecord() const
{
    const std::int64_t recordsEnd = EndOfRecords(RecordCount);
    return position_ >= HeaderLength && position_ + RecordLength <= recordsEnd
        && RecordBuffer.size() == RecordLength;
}

bool cdbf::ReadRecord()
{
    if (!IsOpen)
        return Fail(kDbfNotOpen);
    if (!OnRecord())
        return Fail(kDbfNoCurrentRecord);
    if (ReadUpTo(Handle.Get(), position_, RecordBuffer.data(), RecordBuffer.size())
        != static_cast<std::int64_t>(RecordBuffer.size())) {
        std::fill(RecordBuffer.begin(), RecordBuffer.end(), kBlank);
        return Fail(kDbfCantReadRecord);
    }
    return true;
}

bool cdbf::ReadRecords(std::int32_t count, std::vector<std::uint8_t>& records)
{
    records.clear();
    if (!IsOpen)
        return Fail(kDbfNotOpen);
    if (count <= 0)
        return true;
    const std::int64_t length = RecordLength;
    if (!OnRecord() || position_ + length * count > EndOfRecords(RecordCount))
        return Fail(kDbfNoCurrentRecord);
    records.resize(static_cast<std::size_t>(length * count));
    const std::int64_t got = ReadUpTo(Handle.Get(), position_, records.data(), records.size());
    const std::size_t whole = got < 0 ? 0 : static_cast<std::size_t>(got / length * length);
    std::fill(records.begin() + static_cast<std::ptrdiff_t>(whole), records.end(), kBlank);
    RecordBuffer.assign(records.end() - length, records.end());
    position_ += length * count;
    if (whole < records.size())
        return Fail(kDbfCantReadRecord);
    return true;
}

bool cdbf::WriteRecord()
{
    if (!IsOpen)
        return Fail(kDbfNotOpen);
    if (!OnRecord())
        return Fail(kDbfNoCurrentRecord);
    if (!WriteAll(Handle.Get(), position_, RecordBuffer.data(), RecordBuffer.size()))
        return Fail(kDbfCantWriteRecord);
    return true;
}

std::string cdbf::GetFieldValue(std::int32_t index) const
{
    return std::string(FieldText(RecordBuffer.data(), RecordBuffer.size(), index));
}

std::string_view cdbf::FieldValueIn(const std::uint8_t* record, std::int32_t index) const
{
    return FieldText(record, RecordLength, index);
}

// The text of a field in a record of `recordSize` bytes: up to its first
// NUL, within the field and the record.
std::string_view cdbf::FieldText(const std::uint8_t* record, std::size_t recordSize, std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= Fields.size())
        return {};
    const cfield& field = Fields[static_cast<std::size_t>(index)];
    const std::size_t start = 1 + std::size_t { field.Offset };
    if (start >= recordSize)
        return {};
    const std::size_t width = std::min<std::size_t>(field.Length, recordSize - start);
    const auto* text = reinterpret_cast<const char*>(record + start);
    return std::string_view(text, ::strnlen(text, width));
}

void cdbf::SetFieldValue(std::int32_t index, std::string_view text)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Fields.size())
        return;
    PutFieldValue(Fields[static_cast<std::size_t>(index)], RecordBuffer.data(), RecordBuffer.size(), text);
}

bool cdbf::First()
{
    if (!IsOpen)
        return Fail(kDbfNotOpen);
    position_ = HeaderLength;
    return true;
}

bool cdbf::Last()
{
    if (!IsOpen)
        return Fail(kDbfNotOpen);
    // The last record stands before the one-byte end mark; a table without
    // records has none, and the header is never taken for one.
    const std::int64_t last = std::int64_t { FileSize } - RecordLength - 1;
    if (RecordCount == 0 || last < HeaderLength)
        return Fail(kDbfTableEmpty);
    position_ = last;
    return true;
}

bool cdbf::Next()
{
    if (!IsOpen)
        return Fail(kDbfNotOpen);
    position_ += RecordLength;
    return !AtEnd();
}

bool cdbf::AtEnd()
{
    if (!IsOpen) {
        LastError = kDbfNotOpen;
        return true;
    }
    // The end mark ends a walk, and so does the end of the records even when
    // the byte there is something else or the file ends early.
    const std::int64_t recordsEnd = EndOfRecords(RecordCount);
    std::uint8_t byte = 0;
    if (position_ >= recordsEnd || ReadUpTo(Handle.Get(), position_, &byte, 1) != 1 || byte == kEndMark) {
        LastError = kDbfEndOfFile;
        return true;
    }
    return false;
}

} // namespace prevod
