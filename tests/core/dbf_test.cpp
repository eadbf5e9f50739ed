// The dBASE table: exact bytes of tiny tables, the cutting rules of
// SetFieldValue, the walk over records, and refusal of damaged files.
#include "core/formats/class_dbf.h"

#include "core/base/errors.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prevod {
namespace {

using testing::Bytes;
using testing::DefineWaypointFields;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Tests the dBASE table class from both sides: files it writes are compared byte by byte, and
// files built by hand, sound or damaged, are given to it to read. This helper makes the empty
// seven-field table many tests start from; it returns void because the ASSERT macros need that.
// CreateFile leaves the table closed, so tests open the file again before they append or read. The
// usual order is then AppendRecord, SetFieldValue and WriteRecord to write, or ReadRecord,
// GetFieldValue and Next to walk, with CloseFile to release the file.
void CreateWaypointTable(const std::string& path)
{
    cdbf table;
    ASSERT_TRUE(DefineWaypointFields(table));
    ASSERT_TRUE(table.CreateFile(path)) << table.LastError;
}

// A table file built byte by byte: header, descriptors (name, type, length,
// decimals), terminator, records and end mark, with every count overridable.
struct TableBytes {
    struct Field {
        std::string name;
        char type;
        std::uint8_t length;
        std::uint8_t decimals;
    };
    std::vector<Field> fields;
    // A text has to be as long as all field lengths together, since Build copies it as it stands
    // without filling or cutting.
    std::vector<std::string> records; // each without its deletion flag
    int headerPadding = 0; // bytes between terminator and first record

    // A value of -1 means the true one is worked out from the contents. Any other value goes into
    // the header alone while the body keeps its real layout, which is how the damaged tables are
    // made. The count is 64 bits wide so that 0xFFFFFFFE can be told from -1.
    Bytes Build(std::int64_t recordCount = -1, int headerLength = -1, int recordLength = -1) const
    {
        // Starts at 1 for the deletion flag in front of every record.
        int sum = 1;
        for (const Field& f : fields)
            sum += f.length;
        // 32 bytes of header, 32 for each descriptor and 1 for the terminator: two fields give 97.
        const int realHeader = 32 * static_cast<int>(fields.size()) + 33 + headerPadding;
        const auto count = recordCount >= 0 ? static_cast<std::uint32_t>(recordCount)
                                            : static_cast<std::uint32_t>(records.size());
        const int hl = headerLength >= 0 ? headerLength : realHeader;
        const int rl = recordLength >= 0 ? recordLength : sum;
        // The bytes not set below, the date among them, stay 0.
        Bytes bytes(32, 0);
        bytes[0] = 3;
        // Numbers in the header are little-endian: the count takes four bytes from offset 4, the
        // header length two from 8, the record length two from 10.
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<std::uint8_t>(count >> (8 * i));
        bytes[8] = static_cast<std::uint8_t>(hl);
        bytes[9] = static_cast<std::uint8_t>(hl >> 8);
        bytes[10] = static_cast<std::uint8_t>(rl);
        bytes[11] = static_cast<std::uint8_t>(rl >> 8);
        for (const Field& f : fields) {
            // One descriptor: the name from byte 0 filled with NUL to 11 bytes, the type at 11,
            // the length at 16, the decimals at 17. The displacement at 12 stays 0, so tables
            // without it have to be readable too.
            Bytes d(32, 0);
            std::copy(f.name.begin(), f.name.end(), d.begin());
            d[11] = static_cast<std::uint8_t>(f.type);
            d[16] = f.length;
            d[17] = f.decimals;
            bytes.insert(bytes.end(), d.begin(), d.end());
        }
        bytes.push_back(0x0D);
        bytes.insert(bytes.end(), static_cast<std::size_t>(headerPadding), 0);
        for (const std::string& r : records) {
            // The deletion flag; a space means the record is not deleted.
            bytes.push_back(' ');
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        bytes.push_back(0x1A);
        return bytes;
    }
};

// A record takes 1 + 4 + 6 = 11 bytes, so the whole file has 97 + 2 * 11 + 1 = 120. Several
// expected sizes below rest on these numbers.
TableBytes TwoFieldTable()
{
    return TableBytes { { { "id", 'N', 4, 0 }, { "name", 'C', 6, 0 } }, { "1   Alfa  ", "2   Beta  " } };
}

TEST(DbfCreate, SevenFieldTableHasTheExactHeaderAndDescriptors)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    const std::time_t now = std::time(nullptr);
    std::tm today {};
    localtime_r(&now, &today);
    CreateWaypointTable(path);

    const Bytes bytes = ReadBytes(path);
    // 32 + 7 * 32 = 256 bytes of header and descriptors, then the terminator and the end mark.
    ASSERT_EQ(bytes.size(), 258u);
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(bytes[1], today.tm_year); // years since 1900
    EXPECT_EQ(bytes[2], today.tm_mon + 1);
    EXPECT_EQ(bytes[3], today.tm_mday);
    EXPECT_EQ(testing::LittleEndian32At(bytes, 4), 0u);
    EXPECT_EQ(testing::LittleEndian16At(bytes, 8), 257);
    // The deletion flag and 10 + 12 + 12 + 11 + 9 + 6 + 8 bytes of fields.
    EXPECT_EQ(testing::LittleEndian16At(bytes, 10), 69);
    EXPECT_EQ(testing::Slice(bytes, 12, 20), Bytes(20, 0));

    struct Expected {
        const char* name;
        char type;
        // Where the field begins in the record, counted from the deletion flag. The first is
        // therefore at 1, the next at 1 + 10 = 11, and the last ends at 61 + 8 = 69, the record
        // length.
        std::uint32_t displacement;
        std::uint8_t length;
        std::uint8_t decimals;
    };
    const Expected expected[] = { { "name", 'C', 1, 10, 0 }, { "lat", 'N', 11, 12, 8 },
        { "longit", 'N', 23, 12, 8 }, { "datum", 'C', 35, 11, 0 }, { "cas", 'C', 46, 9, 0 },
        { "typ", 'N', 55, 6, 0 }, { "vyska", 'N', 61, 8, 2 } };
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(expected[i].name);
        const std::size_t at = 32 + 32 * i;
        // The whole 11 bytes are compared, so anything left behind the name's end would be seen.
        Bytes name(11, 0);
        std::copy_n(expected[i].name, std::strlen(expected[i].name), name.begin());
        EXPECT_EQ(testing::Slice(bytes, at, 11), name);
        EXPECT_EQ(bytes[at + 11], expected[i].type);
        EXPECT_EQ(testing::LittleEndian32At(bytes, at + 12), expected[i].displacement);
        EXPECT_EQ(bytes[at + 16], expected[i].length);
        EXPECT_EQ(bytes[at + 17], expected[i].decimals);
        EXPECT_EQ(testing::Slice(bytes, at + 18, 14), Bytes(14, 0));
    }
    EXPECT_EQ(bytes[256], 0x0D);
    EXPECT_EQ(bytes[257], 0x1A);
}

// After a successful CreateFile the object knows nothing of the fields any more; OpenFile has to
// read them from the file before records can be added.
TEST(DbfCreate, ReleasesTheDescriptorsAndLeavesTheTableClosed)
{
    TempFolder folder;
    cdbf table;
    ASSERT_TRUE(DefineWaypointFields(table));
    ASSERT_TRUE(table.CreateFile(folder / "t.dbf"));
    EXPECT_FALSE(table.IsOpen);
    EXPECT_EQ(table.FieldCount, 0);
    EXPECT_TRUE(table.Fields.empty());
    EXPECT_EQ(table.LastError, "");
}

TEST(DbfCreate, ReplacesAnExistingTableWithAnEmptyOne)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    WriteBytes(path, TwoFieldTable().Build());
    CreateWaypointTable(path);
    // The table before had 120 bytes with its two records, so nothing of it may be left at the end
    // or in the count.
    EXPECT_EQ(ReadBytes(path).size(), 258u);
}

TEST(DbfCreate, LongFieldNameKeepsItsFirstTenCharacters)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    cdbf table;
    ASSERT_TRUE(table.InitFields(1));
    table.Fields[0].Define("abcdefghijkl", 'C', 5, 0);
    ASSERT_TRUE(table.CreateFile(path));
    const Bytes bytes = ReadBytes(path);
    // The name has 11 bytes in the descriptor, the last kept for a NUL. The length is given to the
    // string because a plain literal would end before that NUL.
    EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 43), std::string("abcdefghij\0", 11));

    ASSERT_TRUE(table.OpenFile(path)) << table.LastError;
    EXPECT_EQ(table.Fields[0].Name, "abcdefghij");
    table.CloseFile();
}

TEST(DbfCreate, FailureToCreateKeepsTheDescriptors)
{
    TempFolder folder;
    // The folder "missing" does not exist, so the file cannot be created.
    const std::string path = folder / "missing/t.dbf";
    cdbf table;
    ASSERT_TRUE(DefineWaypointFields(table));
    EXPECT_FALSE(table.CreateFile(path));
    EXPECT_EQ(table.LastError, "Cant create new file: \"" + path + "\"");
    EXPECT_FALSE(table.IsOpen);
    // Unlike after success, the field definitions stay, and the caller can try another path
    // without defining them again.
    EXPECT_EQ(table.FieldCount, 7);
    EXPECT_EQ(table.Fields.size(), 7u);
}

TEST(DbfCreate, DefinitionsTheFileCannotHoldAreRefused)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    struct Case {
        const char* name;
        // Wider than the single byte the file has for it, so that 256 can be asked for; cut to a
        // byte it would become 0.
        std::uint16_t length;
    };
    for (const Case c : { Case { "zero length", 0 }, Case { "length beyond one byte", 256 } }) {
        SCOPED_TRACE(c.name);
        cdbf table;
        ASSERT_TRUE(table.InitFields(1));
        table.Fields[0].Define("f", 'C', c.length, 0);
        EXPECT_FALSE(table.CreateFile(path));
        EXPECT_EQ(table.LastError, kDbfIncorrectFieldDefinition);
    }
    cdbf table;
    EXPECT_FALSE(table.InitFields(0));
    EXPECT_EQ(table.LastError, kDbfIncorrectFieldCount);
    EXPECT_FALSE(table.CreateFile(path)); // no fields at all
    EXPECT_EQ(table.LastError, kDbfIncorrectFieldDefinition);
    // The definitions are checked before the file is touched, so a refusal leaves nothing on the
    // disk.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DbfAppend, EveryAppendLeavesAValidFileAndThreeMake465Bytes)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    CreateWaypointTable(path);
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path)) << table.LastError;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(table.AppendRecord()) << table.LastError;
        // Read behind the table's back: the file must be complete already.
        const Bytes bytes = ReadBytes(path);
        // 258 + 69 * 3 = 465 after the third.
        ASSERT_EQ(bytes.size(), 258u + 69u * n);
        EXPECT_EQ(testing::LittleEndian32At(bytes, 4), static_cast<std::uint32_t>(n));
        EXPECT_EQ(bytes.back(), 0x1A);
        // The new record begins where the old end mark stood: the first at 257, right after the
        // header, the second at 326. A new mark follows behind it.
        EXPECT_EQ(testing::Slice(bytes, 257 + 69 * (n - 1), 69), Bytes(69, ' ')) << "a blank record";
        EXPECT_EQ(table.RecordCount, n);
        EXPECT_EQ(table.FileSize, 258 + 69 * n);
    }
    table.CloseFile();
    EXPECT_EQ(ReadBytes(path).size(), 465u);
}

TEST(DbfAppend, DateFieldGetsTodayAndOtherFieldsSpaces)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    cdbf table;
    ASSERT_TRUE(table.InitFields(3));
    table.Fields[0].Define("when", 'D', 8, 0);
    table.Fields[1].Define("flag", 'L', 1, 0);
    table.Fields[2].Define("short", 'D', 4, 0); // a date field of another length takes what fits
    ASSERT_TRUE(table.CreateFile(path));
    ASSERT_TRUE(table.OpenFile(path));
    ASSERT_TRUE(table.AppendRecord());

    const std::time_t now = std::time(nullptr);
    std::tm today {};
    localtime_r(&now, &today);
    // A dBASE date is eight characters, year, month and day without separators.
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &today);
    EXPECT_EQ(table.GetFieldValue(0), date);
    EXPECT_EQ(table.GetFieldValue(1), " ");
    // The first four characters of the date, which is the year.
    EXPECT_EQ(table.GetFieldValue(2), std::string(date, 4));
    table.CloseFile();
}

TEST(DbfFieldValue, SetFieldValueCutsAndFillsByType)
{
    struct Case {
        const char* name;
        char type;
        std::uint16_t length;
        std::uint8_t decimals;
        std::string text;
        // Numbers, dates and other types are filled up with NUL, text with spaces. The fill is
        // part of the comparison, not just the visible characters.
        std::string stored; // all Length bytes of the field
    };
    const std::string nul(1, '\0');
    // With one decimal, "9,87" becomes "9.87" and is cut to "9.8", not rounded to 9.9. In "1.5,67"
    // the comma is the separator, so the point before it stays: "1.5.6". "123,4567" with three
    // decimals is "123.456", of which a field of 4 keeps "123.".
    const Case cases[] = {
        { "comma becomes point, cut not rounded", 'N', 12, 1, "9,87", "9.8" + std::string(9, '\0') },
        { "missing decimals are not added", 'N', 12, 8, "9,87", "9.87" + std::string(8, '\0') },
        { "no decimals drops the separator", 'N', 6, 0, "1234,5", "1234" + std::string(2, '\0') },
        { "point kept, fewer decimals than allowed", 'N', 8, 2, "12.3", "12.3" + std::string(4, '\0') },
        { "first comma wins over an earlier point", 'N', 8, 1, "1.5,67", "1.5.6" + std::string(3, '\0') },
        { "text without separator unchanged", 'N', 6, 2, "-42", "-42" + std::string(3, '\0') },
        { "long number cut to the field", 'F', 4, 3, "123,4567", "123." },
        { "long text keeps its first characters", 'C', 10, 0, "Kostelecek12", "Kostelecek" },
        { "short text filled with spaces", 'C', 10, 0, "K", "K" + std::string(9, ' ') },
        { "text in a number-like text field is not cut", 'C', 6, 0, "9,876", "9,876 " },
        { "date field filled with NUL", 'D', 8, 0, "2024", "2024" + std::string(4, '\0') },
        { "other type filled with NUL", 'L', 3, 0, "T", "T" + std::string(2, '\0') },
    };
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cdbf table;
        ASSERT_TRUE(table.InitFields(2));
        // A neighbour in front of the tested field, to show whether a write strays out of its
        // place.
        table.Fields[0].Define("pre", 'C', 2, 0);
        table.Fields[1].Define("f", c.type, c.length, c.decimals);
        ASSERT_TRUE(table.CreateFile(path));
        ASSERT_TRUE(table.OpenFile(path));
        ASSERT_TRUE(table.AppendRecord());
        // Changes the record in memory; WriteRecord brings it to the file, whose bytes are
        // compared below.
        table.SetFieldValue(1, c.text);
        ASSERT_TRUE(table.WriteRecord());
        table.CloseFile();

        const Bytes bytes = ReadBytes(path);
        // 97 bytes of header for two fields, the deletion flag and the two bytes of the field
        // before: the tested field begins at byte 100.
        const std::size_t field = 32 * 2 + 33 + 1 + 2;
        EXPECT_EQ(std::string(bytes.begin() + field, bytes.begin() + field + c.length), c.stored);
        EXPECT_EQ(std::string(bytes.begin() + field - 2, bytes.begin() + field), "  ")
            << "neighbour untouched";
    }
}

TEST(DbfFieldValue, GetFieldValueEndsAtNulAndKeepsTrailingSpaces)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    CreateWaypointTable(path);
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path));
    ASSERT_TRUE(table.AppendRecord());
    table.SetFieldValue(0, "K");
    // Eight decimals leave 11 characters in a field of 12. The NUL in the last byte is where
    // reading stops.
    table.SetFieldValue(1, "50.123456789");
    // Values are read from the record in memory, so they are seen before any WriteRecord.
    EXPECT_EQ(table.GetFieldValue(0), "K         ");
    EXPECT_EQ(table.GetFieldValue(1), "50.12345678");
    EXPECT_EQ(table.GetFieldValue(3), std::string(11, ' '));
    // A number below 0 or beyond the last field gives an empty text, not an error.
    EXPECT_EQ(table.GetFieldValue(-1), "");
    EXPECT_EQ(table.GetFieldValue(7), "");
    table.SetFieldValue(7, "ignored"); // no field 7: nothing happens
    table.CloseFile();
}

TEST(DbfRead, WrittenRecordsReadBackInTheSystemsCallingOrder)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    CreateWaypointTable(path);
    const std::vector<std::vector<std::string>> rows = {
        { "Kostel", "50.5", "14.5", "15.6.99", "9:5:7", "18", "245" },
        { "Most", "49.123456789", "16.000000001", "", "", "7", "0.0" },
    };
    {
        // The writing table lives in its own block; everything checked later comes from the file
        // through a new object.
        cdbf table;
        ASSERT_TRUE(table.OpenFile(path));
        for (const auto& row : rows) {
            ASSERT_TRUE(table.AppendRecord());
            for (int i = 0; i < 7; ++i)
                table.SetFieldValue(i, row[static_cast<std::size_t>(i)]);
            ASSERT_TRUE(table.WriteRecord());
        }
        table.CloseFile();
    }

    cdbf table;
    ASSERT_TRUE(table.OpenFile(path)) << table.LastError;
    ASSERT_EQ(table.FieldCount, 7);
    EXPECT_EQ(table.RecordCount, 2);
    EXPECT_EQ(table.HeaderLength, 257);
    EXPECT_EQ(table.RecordLength, 69);
    // Counted without the deletion flag, so each is one less than the displacement written in the
    // descriptor.
    const std::uint16_t offsets[] = { 0, 10, 22, 34, 45, 54, 60 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(table.Fields[static_cast<std::size_t>(i)].Offset, offsets[i]);
    EXPECT_EQ(table.Fields[1].Name, "lat");
    EXPECT_EQ(table.Fields[1].FieldType, 'N');
    EXPECT_EQ(table.Fields[1].Length, 12);
    EXPECT_EQ(table.Fields[1].Decimals, 8);

    const std::vector<std::vector<std::string>> expected = {
        { "Kostel    ", "50.5", "14.5", "15.6.99    ", "9:5:7    ", "18", "245" },
        { "Most      ", "49.12345678", "16.00000000", std::string(11, ' '), std::string(9, ' '), "7", "0.0" },
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        EXPECT_TRUE(table.ReadRecord());
        // Next moves the position but leaves the record in memory, so the values compared below
        // are still those ReadRecord fetched. It returns false once it has passed the last record.
        EXPECT_EQ(table.Next(), r + 1 < expected.size());
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(table.GetFieldValue(i), expected[r][static_cast<std::size_t>(i)]) << r << "," << i;
    }
    EXPECT_EQ(table.LastError, "End of file.");
    table.CloseFile();
}

TEST(DbfRead, RecordsReadInBlocksAreTheRecordsReadOneByOne)
{
    // Five records, one with a NUL inside a field, read in blocks of two,
    // none, and three, beside a walk with ReadRecord and Next.
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    // Fields of 6 and 4 bytes make records of 11 with the deletion flag, the step used to index
    // the blocks below.
    TableBytes bytes { { { "name", 'C', 6, 0 }, { "n", 'N', 4, 1 } }, {} };
    // The length is passed along because one record has a NUL inside, at which a plain C string
    // would end.
    for (const char* record : { "Kostel12.5", "Most  -1.0", "A\0B   7.2", "      0   ", "Zed 9 1.0 " })
        bytes.records.emplace_back(record, 10);
    WriteBytes(path, bytes.Build());
    WriteBytes(folder / "copy.dbf", bytes.Build()); // a table is held by one at a time
    cdbf blocks;
    cdbf single;
    ASSERT_TRUE(blocks.OpenFile(path)) << blocks.LastError;
    ASSERT_TRUE(single.OpenFile(folder / "copy.dbf")) << single.LastError;
    std::vector<std::uint8_t> records;
    for (const int count : { 2, 0, 3 }) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(blocks.ReadRecords(count, records)) << blocks.LastError;
        ASSERT_EQ(records.size(), 11u * static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) {
            ASSERT_TRUE(single.ReadRecord());
            single.Next();
            // Goes one field beyond each end, so that both ways of reading must also agree on
            // numbers that name no field.
            for (int field = -1; field <= 2; ++field)
                EXPECT_EQ(blocks.FieldValueIn(&records[11 * static_cast<std::size_t>(r)], field),
                    single.GetFieldValue(field))
                    << r << "," << field;
        }
        // An empty block has no last record, so there is nothing to compare.
        if (count > 0) {
            EXPECT_EQ(blocks.RecordBuffer, single.RecordBuffer) << "the block's last record is current";
        }
    }
    // The buffer holds the last block, records 3 to 5, and the first of them is the one with the
    // NUL: its value ends there, before the B.
    EXPECT_EQ(blocks.FieldValueIn(&records[0], 0), std::string_view("A"));
    // Past the records: nothing is read, as ReadRecord refuses.
    EXPECT_FALSE(blocks.ReadRecords(1, records));
    EXPECT_EQ(blocks.LastError, kDbfNoCurrentRecord);
    EXPECT_TRUE(records.empty());
    // A block that runs past the records is refused whole.
    ASSERT_TRUE(blocks.First());
    // Five records are there and six are asked for. The buffer comes back empty instead of holding
    // the five.
    EXPECT_FALSE(blocks.ReadRecords(6, records));
    EXPECT_TRUE(records.empty());
    blocks.CloseFile();
    single.CloseFile();
}

TEST(DbfRead, RecordsTheFileNoLongerHoldsReadAsSpaces)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    TableBytes bytes { { { "name", 'C', 6, 0 } }, { "First ", "Second", "Third " } };
    // 65 bytes of header and three records of 7. The cut below leaves the first record whole and 3
    // bytes of the second.
    WriteBytes(path, bytes.Build());
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path)) << table.LastError;
    // Cut inside the second record behind the table's back.
    ASSERT_EQ(::truncate(path.c_str(), 65 + 7 + 3), 0);
    std::vector<std::uint8_t> records;
    // The header read at opening still promises three records, so the request is accepted and
    // fails while reading. The buffer keeps its full size for three records even so.
    EXPECT_FALSE(table.ReadRecords(3, records));
    EXPECT_EQ(table.LastError, kDbfCantReadRecord);
    ASSERT_EQ(records.size(), 21u);
    EXPECT_EQ(table.FieldValueIn(&records[0], 0), "First ");
    // The second record was there in part, but none of its bytes are shown: a damaged record reads
    // as blank, not as half a name.
    EXPECT_EQ(table.FieldValueIn(&records[7], 0), "      ");
    EXPECT_EQ(table.FieldValueIn(&records[14], 0), "      ");
    table.CloseFile();
}

TEST(DbfRead, EmptyTableIsAtEndAndHasNoLastRecord)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    CreateWaypointTable(path);
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path));
    // With no records the first position is already behind the last. The question itself sets
    // LastError.
    EXPECT_TRUE(table.AtEnd());
    EXPECT_EQ(table.LastError, "End of file.");
    EXPECT_FALSE(table.Last());
    // Nothing may be written over the header or the end mark.
    EXPECT_FALSE(table.WriteRecord());
    EXPECT_EQ(table.LastError, kDbfNoCurrentRecord);
    table.CloseFile();
    EXPECT_EQ(ReadBytes(path).size(), 258u);
}

TEST(DbfRead, OneRecordThenNextMeetsTheEndMark)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    WriteBytes(path, TableBytes { { { "a", 'C', 3, 0 } }, { "xyz" } }.Build());
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path)) << table.LastError;
    EXPECT_FALSE(table.AtEnd());
    EXPECT_TRUE(table.ReadRecord());
    EXPECT_FALSE(table.Next());
    EXPECT_EQ(table.LastError, "End of file.");
    // Reaching the end does not clear the record in memory.
    EXPECT_EQ(table.GetFieldValue(0), "xyz");
    // Past the last record nothing is read or written.
    EXPECT_FALSE(table.WriteRecord());
    EXPECT_FALSE(table.ReadRecord());
    // Moves back to a real record, after which reading works again without reopening the file.
    ASSERT_TRUE(table.Last());
    EXPECT_TRUE(table.ReadRecord());
    EXPECT_EQ(table.GetFieldValue(0), "xyz");
    table.CloseFile();
}

TEST(DbfRead, DeletedRecordsAndExtraHeaderBytesAreReadLikeAnyOther)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    TableBytes layout = TwoFieldTable();
    layout.headerPadding = 263; // as some programs leave room after the terminator
    Bytes bytes = layout.Build();
    // The header now has 97 + 263 = 360 bytes and a record 11, so the second deletion flag is at
    // byte 371. Reading has to begin at the length the header gives, not right behind the
    // terminator.
    bytes[32 * 2 + 33 + 263 + 11] = '*'; // second record marked deleted
    WriteBytes(path, bytes);

    cdbf table;
    ASSERT_TRUE(table.OpenFile(path)) << table.LastError;
    ASSERT_EQ(table.FieldCount, 2);
    std::vector<std::string> names;
    for (int r = 0; r < table.RecordCount; ++r) {
        // Read first, then step: the value is taken after Next and still belongs to the record
        // just read.
        table.ReadRecord();
        table.Next();
        names.push_back(table.GetFieldValue(1));
    }
    EXPECT_EQ(names, (std::vector<std::string> { "Alfa  ", "Beta  " }));
    table.CloseFile();
}

TEST(DbfRead, WalkEndsAtTheEndOfTheRecordsWithoutAnEndMark)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    Bytes bytes = TwoFieldTable().Build();
    bytes.back() = ' '; // the size matches, the end mark is missing
    WriteBytes(path, bytes);
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path)) << table.LastError;
    int steps = 0;
    // Opening stands on the first record, so one step reaches the second and the next one fails.
    // The limit of 10 stops the test if the end is not noticed.
    while (table.Next() && steps < 10)
        ++steps;
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(table.AtEnd());
    table.CloseFile();
}

TEST(DbfOpen, RefusesMissingReadOnlyAndHeldFiles)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    CreateWaypointTable(path);
    cdbf table;

    EXPECT_FALSE(table.OpenFile(folder / "none.dbf"));
    EXPECT_EQ(table.LastError, "File not found.");
    EXPECT_FALSE(table.OpenFile(folder.Path().string()));
    EXPECT_EQ(table.LastError, "File not found.") << "a directory is no file";

    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(table.OpenFile(path));
    EXPECT_EQ(table.LastError, "File is read only.");
    // Makes the file writable again, as the rest of the test needs to open it.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

    // Held from here to the CloseFile below, while another table tries to open the file and a
    // third to replace it.
    ASSERT_TRUE(table.OpenFile(path));
    cdbf other;
    EXPECT_FALSE(other.OpenFile(path));
    EXPECT_EQ(other.LastError, "Cant open file.") << "the first table holds it exclusively";
    cdbf creator;
    ASSERT_TRUE(creator.InitFields(1));
    creator.Fields[0].Define("a", 'C', 1, 0);
    EXPECT_FALSE(creator.CreateFile(path)) << "nor may it be replaced meanwhile";
    EXPECT_EQ(creator.LastError, "Cant create new file: \"" + path + "\"");
    // The second open on the same object is refused and leaves the first in force.
    EXPECT_FALSE(table.OpenFile(path));
    EXPECT_EQ(table.LastError, kDbfCantOpenWhileOpen);
    EXPECT_TRUE(table.IsOpen);
    table.CloseFile();
    EXPECT_TRUE(other.OpenFile(path)) << other.LastError;
    other.CloseFile();
}

TEST(DbfOpen, InitAndCreateRefuseWhileOpen)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    CreateWaypointTable(path);
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path));
    // The refusal must not drop the descriptors of the open table, hence the check that all seven
    // are still there.
    EXPECT_FALSE(table.InitFields(3));
    EXPECT_EQ(table.LastError, "Cant init new dbf when another one is opened.");
    EXPECT_TRUE(table.IsOpen);
    EXPECT_EQ(table.FieldCount, 7);
    EXPECT_FALSE(table.CreateFile(folder / "u.dbf"));
    EXPECT_EQ(table.LastError, "Cant create new dbf when another one is opened.");
    EXPECT_FALSE(std::filesystem::exists(folder / "u.dbf"));
    table.CloseFile();
}

TEST(DbfOpen, FileOneByteLongerThanItsHeaderSays)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    CreateWaypointTable(path);
    Bytes bytes = ReadBytes(path);
    bytes.push_back(0x1A);
    WriteBytes(path, bytes);

    cdbf table;
    EXPECT_FALSE(table.OpenFile(path));
    // The number is the size the header calls for, 257 + 0 * 69 + 1, not the 259 bytes the file
    // has.
    EXPECT_EQ(table.LastError, "Incorrect file size. 258");
    EXPECT_FALSE(table.IsOpen);
    // The buffer is set up before the size is checked, so a failed open leaves it behind.
    // CloseFile has to release it, and the file handle, although IsOpen is false.
    EXPECT_EQ(table.RecordBuffer.size(), 69u) << "held until CloseFile";
    table.CloseFile();
    EXPECT_TRUE(table.RecordBuffer.empty());
    EXPECT_FALSE(table.Handle.IsValid());
}

// Every damaged table is refused with a text, holds nothing that a CloseFile
// does not release, and leaves the object usable for a sound table.
TEST(DbfOpen, DamagedTablesAreRefused)
{
    const TableBytes two = TwoFieldTable();
    Bytes noTerminator = two.Build();
    // Byte 96, right after the two descriptors, where the 0x0D belongs.
    noTerminator[32 + 64] = ' ';
    Bytes terminatorOffBoundary = two.Build();
    terminatorOffBoundary[32 + 64] = 0;
    // Byte 82 lies inside the second descriptor. A search that took any 0x0D for the end would
    // find it there.
    terminatorOffBoundary[32 + 50] = 0x0D;
    const TableBytes twoNoRecords { two.fields, {} };
    const TableBytes noField { {}, {} };
    // The two fields need 401 bytes with the deletion flag; the case below writes 300 into the
    // header.
    const TableBytes wide { { { "a", 'C', 200, 0 }, { "b", 'C', 200, 0 } }, {} };

    struct Case {
        const char* name;
        Bytes bytes;
        std::string error;
    };
    // The size expected is header length + count * record length + 1. In the file cut to 10 bytes
    // the record length is missing and counts as 0, so 97 + 1 = 98; a header of 4000 gives 4000 +
    // 22 + 1. The count 0xFFFFFFFE is -2 with a sign, and 119 - 22 + 1 = 98 is just the size of
    // that file, so the size check passes and the header check has to refuse it. The zero record
    // length comes twice for the same reason, with a wrong and with a matching size.
    const Case cases[] = {
        { "empty file", {}, "Incorrect file size. 1" },
        { "truncated header", testing::Slice(two.Build(), 0, 10), "Incorrect file size. 98" },
        { "truncated records", testing::Slice(two.Build(), 0, 115), "Incorrect file size. 120" },
        { "header length beyond the file", two.Build(-1, 4000), "Incorrect file size. 4023" },
        // 256 x 2^24 wraps to 0 in 32 bits; the check must not be fooled.
        { "record count that wraps around", twoNoRecords.Build(16777216, 97, 256),
            "Incorrect file size. 4294967394" },
        { "negative record count", twoNoRecords.Build(0xFFFFFFFE, 119, 11), kDbfIncorrectHeader },
        { "no terminator", noTerminator, kDbfIncorrectHeader },
        { "terminator off a descriptor boundary", terminatorOffBoundary, kDbfIncorrectHeader },
        { "no field", noField.Build(), kDbfIncorrectHeader },
        { "zero record length", two.Build(0, 97, 0), "Incorrect file size. 98" },
        { "zero record length, no records", testing::Slice(two.Build(0, 97, 0), 0, 98), kDbfIncorrectHeader },
        { "fields wider than the record", wide.Build(0, -1, 300), kDbfIncorrectHeader },
    };
    TempFolder folder;
    const std::string good = folder / "good.dbf";
    WriteBytes(good, two.Build());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "bad.dbf";
        WriteBytes(path, c.bytes);
        cdbf table;
        EXPECT_FALSE(table.OpenFile(path));
        EXPECT_EQ(table.LastError, c.error);
        EXPECT_FALSE(table.IsOpen);
        // After a refused open the object must act like a closed table, and the attempted append
        // must not reach the file.
        EXPECT_FALSE(table.ReadRecord());
        EXPECT_FALSE(table.Next());
        EXPECT_TRUE(table.AtEnd());
        EXPECT_FALSE(table.AppendRecord());
        EXPECT_EQ(ReadBytes(path), c.bytes) << "a refused file is never changed";
        // The same object, without a CloseFile in between, has to open a sound table.
        EXPECT_TRUE(table.OpenFile(good)) << table.LastError;
        EXPECT_EQ(table.RecordCount, 2);
        table.CloseFile();
    }
}

TEST(DbfOpen, FileTooLargeToMeasureRaisesTheInputOutputError)
{
    TempFolder folder;
    const std::string path = folder / "big.dbf";
    {
        // The block closes the descriptor before the table opens the file.
        FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT, 0644));
        // The sum is done in 64 bits, as it would overflow an int. The file has a size but takes
        // up hardly any room on the disk.
        ASSERT_EQ(::ftruncate(file.Get(), std::int64_t { INT32_MAX } + 2), 0); // sparse
    }
    cdbf table;
    // A size beyond 32 bits is thrown as an exception, unlike the other refusals, which return
    // false and set LastError.
    EXPECT_THROW(table.OpenFile(path), InOutError);
    EXPECT_FALSE(table.IsOpen);
}

// A sparse table of `recordCount` records of 65535 bytes, one text field,
// near the 32-bit limit of a table's size; its size in bytes.
constexpr int kBigHeaderLength = 32800;
// The largest length the two bytes in the header can hold, so that few records reach the limit.
constexpr int kBigRecordLength = 65535;

// The header and the end mark are the only bytes written. All between them is a hole that reads as
// zeros, so a table of 2 GB is made at once. It uses EXPECT because ASSERT cannot stand in a
// function that returns a value.
std::int64_t WriteBigTable(const std::string& path, std::int64_t recordCount)
{
    const std::int64_t size = kBigHeaderLength + kBigRecordLength * recordCount + 1;
    Bytes header
        = TableBytes { { { "a", 'C', 255, 0 } }, {} }.Build(recordCount, kBigHeaderLength, kBigRecordLength);
    // Build puts the mark straight after its 65 header bytes, while the header itself claims
    // 32800.
    header.pop_back(); // the end mark goes to the real end
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT, 0644));
    EXPECT_EQ(::pwrite(file.Get(), header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
    const std::uint8_t mark = 0x1A;
    EXPECT_EQ(::pwrite(file.Get(), &mark, 1, size - 1), 1);
    return size;
}

TEST(DbfAppend, TableAtTheLimitOfItsSizeIsFull)
{
    // Its size fits 32 bits, but not one more record.
    TempFolder folder;
    const std::string path = folder / "big.dbf";
    // 32800 + 65535 * 32767 + 1 = 2147418146, which is 65501 below INT32_MAX, less than one
    // record.
    const std::int64_t recordCount = 32767;
    const std::int64_t size = WriteBigTable(path, recordCount);
    ASSERT_LE(size, INT32_MAX);
    ASSERT_GT(size + kBigRecordLength, INT32_MAX);
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path)) << table.LastError;
    EXPECT_FALSE(table.AppendRecord());
    EXPECT_EQ(table.LastError, kDbfTableFull);
    EXPECT_EQ(table.RecordCount, recordCount);
    table.CloseFile();
    // The limit is checked before writing, so the file keeps its size.
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(size));
}

TEST(DbfAppend, FailedAppendLeavesTheFileAsItWas)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    CreateWaypointTable(path);
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path));
    ASSERT_TRUE(table.AppendRecord());
    const Bytes before = ReadBytes(path);
    {
        // One record makes the file 327 bytes, so the limit is 337 where the next needs 396. The
        // limit ends with the block, before the append that has to succeed.
        testing::FileSizeLimit limit(before.size() + 10); // room for part of a record only
        EXPECT_FALSE(table.AppendRecord());
    }
    EXPECT_EQ(table.LastError, "Cant mark new record.");
    EXPECT_EQ(table.RecordCount, 1);
    // Byte for byte the same: the part already written is taken back, the end mark is in its old
    // place and the count is unchanged.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(table.AppendRecord()) << "the table goes on once there is room";
    table.CloseFile();
    cdbf check;
    EXPECT_TRUE(check.OpenFile(path)) << check.LastError;
    EXPECT_EQ(check.RecordCount, 2);
    check.CloseFile();
}

// Records of the seven waypoint fields: numbers with either separator and
// more places than the fields keep, texts longer than theirs, empty fields.
std::vector<std::string_view> BlockValues(int records)
{
    // Three rows used in turn. The views point to string literals, so they stay valid after the
    // function returns. Texts that are no numbers, "abc" and "1e3", stand in number fields on
    // purpose, since both ways of appending must treat them alike.
    static const std::string_view kRows[][7] = {
        { "Kost", "50.12345678912", "14,5", "1.6.2024", "9:5:7", "18", "1485.37" },
        { "Hradcany castle", "-0.5", "180", "", "23:59:59", "7.9", "-12,345" },
        { "", "1e3", "abc", "31.12.1989", "0:0:1", "", "0" },
    };
    std::vector<std::string_view> values;
    for (int r = 0; r < records; ++r)
        values.insert(values.end(), std::begin(kRows[r % 3]), std::end(kRows[r % 3]));
    return values;
}

TEST(DbfAppend, BlockAppendWritesTheBytesOfRecordByRecordAppends)
{
    // Each block both ways: every field given, and only the first two (the
    // others stay blank).
    for (const int fields : { 7, 2 }) {
        SCOPED_TRACE(fields);
        TempFolder folder;
        const std::string oneByOne = folder / "one.dbf";
        const std::string blocks = folder / "block.dbf";
        CreateWaypointTable(oneByOne);
        CreateWaypointTable(blocks);
        cdbf single;
        cdbf table;
        ASSERT_TRUE(single.OpenFile(oneByOne));
        ASSERT_TRUE(table.OpenFile(blocks));
        // Blocks of different sizes on the same file, an empty one among them, so a block also has
        // to begin correctly behind records written earlier.
        for (const int records : { 1, 0, 3, 5 }) {
            SCOPED_TRACE(records);
            std::vector<std::string_view> values = BlockValues(records);
            for (int r = 0; r < records; ++r) {
                // The list has seven values for a record; of these the first 2 or all 7 go to the
                // single append.
                const std::vector<std::string> texts(values.begin() + 7 * r, values.begin() + 7 * r + fields);
                ASSERT_TRUE(single.AppendRecordWith(texts.data(), fields));
            }
            if (fields < 7) {
                // AppendRecords takes the values packed, with no gaps for fields left out. Going
                // from the last record to the first keeps the earlier positions valid while values
                // are erased: 3 records shrink from 21 values to 6.
                for (int r = records - 1; r >= 0; --r)
                    values.erase(values.begin() + 7 * r + fields, values.begin() + 7 * r + 7);
            }
            ASSERT_TRUE(table.AppendRecords(values.data(), fields, records)) << table.LastError;
            // Valid after the block, read behind the table's back.
            EXPECT_EQ(ReadBytes(blocks), ReadBytes(oneByOne));
            EXPECT_EQ(table.RecordCount, single.RecordCount);
            EXPECT_EQ(table.FileSize, single.FileSize);
            if (records > 0) {
                // Read without moving first, which shows where the block has left the position.
                ASSERT_TRUE(table.ReadRecord()) << "the block's last record is current";
                EXPECT_EQ(table.RecordBuffer, single.RecordBuffer);
            }
        }
        table.CloseFile();
        single.CloseFile();
        EXPECT_EQ(ReadBytes(blocks), ReadBytes(oneByOne));
    }
}

TEST(DbfAppend, BlockThatCannotBeWrittenWholeKeepsTheRecordsThatFit)
{
    // Room for `whole` more records and part of the next: the records before
    // the one that cannot be written stay, as one by one they would.
    for (const int whole : { 0, 1, 4 }) {
        SCOPED_TRACE(whole);
        TempFolder folder;
        const std::string path = folder / "t.dbf";
        CreateWaypointTable(path);
        cdbf table;
        ASSERT_TRUE(table.OpenFile(path));
        const std::vector<std::string_view> values = BlockValues(7);
        ASSERT_TRUE(table.AppendRecords(values.data(), 7, 1));
        // Cleared so that the EFBIG found below must come from this append.
        errno = 0;
        {
            // With whole = 4 the limit is 258 + 69 * 5 + 10 = 613 bytes: the first record and four
            // of the block fit, the next would need 672.
            testing::FileSizeLimit limit(258 + 69 * (1 + whole) + 10);
            // Begins at the second row, since the first is already in the table, and offers six
            // records, more than fit in any of the three cases.
            EXPECT_FALSE(table.AppendRecords(values.data() + 7, 7, 6));
        }
        // Taking back the partial record must not overwrite the cause of the failure, which the
        // caller reads from errno.
        EXPECT_EQ(errno, EFBIG);
        EXPECT_EQ(table.LastError, "Cant mark new record.");
        EXPECT_EQ(table.RecordCount, 1 + whole);
        table.CloseFile();
        cdbf check;
        // Opening checks the file's size against its header, so success shows that count, records
        // and end mark agree.
        ASSERT_TRUE(check.OpenFile(path)) << check.LastError;
        EXPECT_EQ(check.RecordCount, 1 + whole);
        for (int r = 0; r < 1 + whole; ++r) {
            ASSERT_TRUE(check.ReadRecord());
            // The time field differs in all three rows, so it shows that the records kept are the
            // right ones in the right order. It is filled to 9 bytes.
            EXPECT_EQ(check.GetFieldValue(4),
                std::string(values[7 * r + 4]) + std::string(9 - values[7 * r + 4].size(), ' '));
            check.Next();
        }
        check.CloseFile();
    }
}

TEST(DbfAppend, BlockBeyondTheLimitOfTheTableStopsAtTheFullTable)
{
    // Room for one more record.
    TempFolder folder;
    const std::string path = folder / "big.dbf";
    // One record less than in the full table above: another brings it to 2147418146 bytes, which
    // still fits, and a second would pass INT32_MAX.
    const std::int64_t recordCount = 32766;
    const std::int64_t size = WriteBigTable(path, recordCount);
    ASSERT_LE(size + kBigRecordLength, INT32_MAX);
    ASSERT_GT(size + 2 * kBigRecordLength, INT32_MAX);
    cdbf table;
    ASSERT_TRUE(table.OpenFile(path)) << table.LastError;
    const std::string_view values[] = { "first", "second", "third" };
    EXPECT_FALSE(table.AppendRecords(values, 1, 3));
    EXPECT_EQ(table.LastError, kDbfTableFull);
    // "first" is kept although the call returns false. After a failure the caller learns from
    // RecordCount how many records went in.
    EXPECT_EQ(table.RecordCount, recordCount + 1);
    table.CloseFile();
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(size + kBigRecordLength));
}

TEST(DbfClosed, OperationsOnAClosedTableFailQuietly)
{
    cdbf table;
    EXPECT_FALSE(table.AppendRecord());
    EXPECT_EQ(table.LastError, kDbfNotOpen);
    EXPECT_FALSE(table.WriteRecord());
    EXPECT_FALSE(table.First());
    EXPECT_FALSE(table.Last());
    EXPECT_FALSE(table.Next());
    // A closed table counts as being at its end, so a loop that walks until AtEnd stops at once.
    EXPECT_TRUE(table.AtEnd());
    EXPECT_EQ(table.GetFieldValue(0), "");
    table.SetFieldValue(0, "x");
    // Closing a table that is not open, even twice, has to do no harm.
    table.CloseFile();
    table.CloseFile();
}

} // namespace
} // namespace prevod
