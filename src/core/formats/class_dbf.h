#pragma once
// The dBASE III attribute table of a point layer: define fields and create the
// file, append records and fill them from text, open a table, list its fields,
// walk its records and read fields as text. Every operation works on the file
// directly; the table holds one record in memory.
//
// A table reports its own failures by a false result and an English text in
// LastError, never by throwing. The one exception is a failure to measure the
// file's size in OpenFile, which is the platform's input/output error.

#include "core/base/file_io.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace prevod {

inline constexpr const char* kDbfCantInit = "Cant init new dbf when another one is opened.";
inline constexpr const char* kDbfCantCreate = "Cant create new dbf when another one is opened.";
inline constexpr const char* kDbfCantCreateFile = "Cant create new file: "; // + "\"name\""
inline constexpr const char* kDbfFileNotFound = "File not found.";
inline constexpr const char* kDbfReadOnly = "File is read only.";
inline constexpr const char* kDbfCantOpenFile = "Cant open file.";
inline constexpr const char* kDbfIncorrectFileSize = "Incorrect file size. "; // + the size the header implies
inline constexpr const char* kDbfCantReachEnd = "Cant reach end of file.";
inline constexpr const char* kDbfCantMarkRecord = "Cant mark new record.";
inline constexpr const char* kDbfEndOfFile = "End of file.";
// Failures the table reports beyond those above: a damaged or foreign header,
// a definition that cannot be written, calls on a closed table or without a
// current record, and failing reads and writes of an open table.
inline constexpr const char* kDbfIncorrectHeader = "Incorrect header.";
inline constexpr const char* kDbfIncorrectFieldCount = "Incorrect field count.";
inline constexpr const char* kDbfIncorrectFieldDefinition = "Incorrect field definition.";
inline constexpr const char* kDbfCantOpenWhileOpen = "Cant open new dbf when another one is opened.";
inline constexpr const char* kDbfNotOpen = "Table is not open.";
inline constexpr const char* kDbfTableFull = "Table is full.";
inline constexpr const char* kDbfTableEmpty = "Table is empty.";
inline constexpr const char* kDbfNoCurrentRecord = "No current record.";
inline constexpr const char* kDbfCantReadRecord = "Cant read record.";
inline constexpr const char* kDbfCantWriteRecord = "Cant write record.";
inline constexpr const char* kDbfCantWriteCount = "Cant write record count.";

// The first byte of a record, its deletion flag: a record marked deleted
// stays in the file until the table is packed, and readers pass over it.
inline constexpr std::uint8_t kDbfDeletedRecord = '*';

// A field descriptor.
class cfield {
public:
    std::string Name; // at most 10 characters reach the file
    char FieldType = '\0'; // 'C' text, 'N' number, 'F' float, 'D' date, or any other letter
    std::uint16_t Length = 0; // 1 to 255 bytes
    std::uint8_t Decimals = 0; // decimal places of an 'N' or 'F' field
    std::uint16_t Offset = 0; // first byte in a record after the deletion flag; set by OpenFile

    void Define(std::string_view name, char type, std::uint16_t length, std::uint8_t decimals);
};

// The table. Callers read FieldCount, Fields, RecordCount and LastError
// directly and call Define on Fields between InitFields and CreateFile.
// The operations check their bounds against the buffers they really hold,
// never against these public numbers alone.
class cdbf {
public:
    cdbf() = default; // an empty table: not open, no fields, no record buffer
    cdbf(const cdbf&) = delete;
    cdbf& operator=(const cdbf&) = delete;
    ~cdbf() = default; // an open table's file is closed with it

    bool InitFields(std::int32_t count);
    bool CreateFile(const std::string& name);
    // For reading: opened read-only and shared with other readers (a
    // read-only table, a read-only mount, two readers at once); the table
    // then takes no record. For writing: read and write, held exclusively.
    enum class Access { Write, Read };
    bool OpenFile(const std::string& name, Access access = Access::Write);
    void CloseFile();

    bool AppendRecord();
    // AppendRecord, SetFieldValue of values[0] to values[count - 1], and
    // WriteRecord in one: the same bytes reach the file, in one write for the
    // record and one for the count. The bulk conversion appends this way.
    bool AppendRecordWith(const std::string* values, std::int32_t count);
    // `records` appends as AppendRecordWith makes them, each filled from the
    // next `fieldsPerRecord` values: the same bytes reach the file, all the
    // records and the end mark in one write, then the count once, so the
    // table is valid before and after the block. When that write fails, the
    // records go one at a time instead: those before the one that cannot be
    // written stay, and the failure is reported as AppendRecordWith reports
    // it. The bulk conversion appends its blocks of points this way.
    bool AppendRecords(const std::string_view* values, std::int32_t fieldsPerRecord, std::int32_t records);
    // Keeps the first `count` records and drops the rest: the count, the end
    // mark and the file's size are rewritten, so the file stays valid. A
    // conversion ended by an error uses it to make its outputs agree.
    bool KeepRecords(std::int32_t count);
    bool ReadRecord();
    // ReadRecord and Next for `count` records from the current one on, in
    // one read, into `records` (RecordLength bytes each, the last of them
    // also in RecordBuffer); a record the file does not hold whole reads as
    // spaces, as ReadRecord leaves it. False, with nothing read (`records` empty), when the
    // table is not open or the records are not all the table's. The bulk
    // conversion reads its blocks of records this way.
    bool ReadRecords(std::int32_t count, std::vector<std::uint8_t>& records);
    bool WriteRecord();
    std::string GetFieldValue(std::int32_t index) const;
    // GetFieldValue of a record that ReadRecords read; valid while it is.
    std::string_view FieldValueIn(const std::uint8_t* record, std::int32_t index) const;
    void SetFieldValue(std::int32_t index, std::string_view text);

    bool First();
    bool Last();
    bool Next();
    bool AtEnd();

    bool IsOpen = false;
    std::string LastError;
    FileDescriptor Handle;
    std::int32_t FileSize = 0;
    std::int32_t FieldCount = 0;
    std::vector<cfield> Fields;
    std::vector<std::uint8_t> RecordBuffer;
    std::uint16_t HeaderLength = 0;
    std::uint16_t RecordLength = 0;
    std::int32_t RecordCount = 0;

private:
    bool Fail(const char* text);
    std::int64_t EndOfRecords(std::int64_t count) const;
    bool OnRecord() const;
    std::string_view FieldText(const std::uint8_t* record, std::size_t recordSize, std::int32_t index) const;
    bool ReadStructure();
    bool WriteRecordCount();
    bool PrepareAppend();
    bool CommitAppend();
    const char* CommitRecords(const std::vector<std::uint8_t>& bytes, std::int32_t records);
    void RollBackAppend(std::int64_t endMark);

    std::int64_t position_ = 0; // the current position in the file
    std::vector<std::uint8_t> appended_; // a new record and its end mark
    std::vector<std::uint8_t> block_; // a block of new records and the end mark
    MappedPrefix header_; // the file's header, for the record count
    std::time_t dateTime_ = -1; // when dateText_ was taken
    std::string dateText_; // "yyyymmdd"
};

} // namespace prevod
