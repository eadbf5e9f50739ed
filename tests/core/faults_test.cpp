// Faults from outside that a bulk conversion must survive: a full disk, an
// output folder that cannot be written, a table another program holds, files
// that change between choosing them and Start, and a bad line at the end of
// a very long file. Each ends with the user's message, every file closed,
// and outputs that agree with each other.
#include "core/base/errors.h"
#include "core/convert/bulk_conversion.h"
#include "core/formats/class_dbf.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace prevod {
namespace {

using namespace prevod::testing;

// Builds a waypoint file of four header lines and count points, so point i stands on line i + 5.
// The default badLine of -1 equals no index and leaves every line good.
std::string Waypoints(int count, int badLine = -1)
{
    std::string csv = "Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\n\"Type\",\"Name\"\r\n";
    char line[160];
    for (int i = 0; i < count; ++i) {
        // The remainders spread the points over latitudes 48.6 to 51.0 and longitudes 12.1 to 18.8
        // without random numbers, so each run gets the same file. As 997 and 991 are different
        // primes, a pair repeats only after 988,027 points.
        const double lat = 48.6 + 2.4 * (i % 997) / 997.0;
        const double lon = 12.1 + 6.7 * (i % 991) / 991.0;
        // Only the longitude is spoilt; the latitude stays valid, so the error must name the
        // longitude.
        if (i == badLine)
            std::snprintf(line, sizeof line,
                "W,BAD%d,%.8f,14.x,12,31,1989,23,59,59,,18,Default Color,S+N,300,0\r\n", i, lat);
        else
            std::snprintf(line, sizeof line,
                "W,P%d,%.8f,%.8f,12,31,1989,23,59,59,,18,Default Color,S+N,300,0\r\n", i, lat, lon);
        csv += line;
    }
    return csv;
}

// Holds an exclusive lock on a file from another process until destroyed.
class LockHeldElsewhere {
public:
    // The child opens and locks the file, then reports 'y' or 'n' through the pipe. The parent
    // waits for that byte, so once the constructor returns the lock is surely held and the test
    // has no race.
    explicit LockHeldElsewhere(const std::string& path)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            throw std::runtime_error("pipe");
        child_ = ::fork();
        if (child_ == 0) {
            const int fd = ::open(path.c_str(), O_RDWR);
            const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        char ok = 'n';
        if (::read(ready[0], &ok, 1) != 1 || ok != 'y')
            throw std::runtime_error("child could not lock");
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // The child sleeps in pause and holds the lock until it is killed, as the system drops the
    // lock when the process ends. Waiting for it makes sure the lock is gone before the test goes
    // on.
    ~LockHeldElsewhere()
    {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }

private:
    pid_t child_ = -1;
};

// The two tables are passed to each conversion by reference and outlive it, so a test can see
// afterwards whether a failed run left one open.
class Faults : public ::testing::Test {
protected:
    ConversionTexts CsvTexts() { return { dir / "body.csv", dir.Path().string() + "/", "body" }; }
    ConversionTexts LayerTexts() { return { dir / "body_jtsk.shp", dir.Path().string() + "/", "body_jtsk" }; }

    // Makes the layers by the real conversion, so the later steps start from files the program
    // itself wrote. The messages are emptied at the end, leaving a test only those of its own
    // steps.
    void MakeLayer(int points)
    {
        WriteText(dir / "body.csv", Waypoints(points));
        ASSERT_EQ(
            StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages),
            ConversionResult::Done);
        messages.shown.clear();
    }

    // Gives the text of a thrown Error. A conversion that reports failure by its result or by a
    // message, without throwing, also gives "(no error)", because the result is not looked at.
    std::string ErrorOf(ConversionDirection direction, const ConversionTexts& texts)
    {
        try {
            StartConversion(direction, texts, 0, wgsTable, jtskTable, messages);
        } catch (const Error& e) {
            return e.what();
        }
        return "(no error)";
    }

    // Declared before the tables, so it is destroyed after them.
    TempFolder dir;
    cdbf wgsTable;
    cdbf jtskTable;
    RecordedMessages messages;
};

TEST_F(Faults, FullDiskWhileWritingWaypointsLeavesNoCutFile)
{
    MakeLayer(3000);
    // The round without an earlier file must come first, since the second one leaves the user's
    // file in the folder.
    for (const bool earlier : { false, true }) {
        SCOPED_TRACE(earlier ? "an earlier file" : "no earlier file");
        if (earlier)
            WriteText(dir / "body_jtsk.csv", "the user's own file");
        {
            // At about 91 bytes a line, 3000 lines need some 270,000 bytes, so the limit strikes
            // in the middle of writing. The inner block ends before the checks and the next
            // round's WriteText.
            FileSizeLimit limit(50000); // about 550 of the 3000 lines
            EXPECT_EQ(ErrorOf(ConversionDirection::ShpToCsv, LayerTexts()), dir / "body_jtsk.csv: Disk full");
        }
        EXPECT_FALSE(jtskTable.IsOpen);
        // A write that failed leaves no file cut short where there was none,
        // and the earlier file as it was.
        if (earlier)
            EXPECT_EQ(ReadText(dir / "body_jtsk.csv"), "the user's own file");
        else
            EXPECT_FALSE(std::filesystem::exists(dir / "body_jtsk.csv"));
        // Without an earlier file there are 11 entries: body.csv and the ten files of the layers.
        // A temporary file left behind by the failed write would raise the count.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), earlier ? 12 : 11);
        // The table is not locked any more: it opens again.
        cdbf table;
        EXPECT_TRUE(table.OpenFile(dir / "body_jtsk.dbf")) << table.LastError;
    }
}

TEST_F(Faults, OutputFolderThatCannotBeWritten)
{
    WriteText(dir / "body.csv", Waypoints(3));
    // Not even root may create files here.
    const ConversionTexts texts { dir / "body.csv", "/proc/", "body" };
    // Only that an error is thrown is checked; its wording is left open.
    EXPECT_NE(ErrorOf(ConversionDirection::CsvToShp, texts), "(no error)");
    EXPECT_FALSE(wgsTable.IsOpen);
    EXPECT_FALSE(jtskTable.IsOpen);
    const ConversionTexts missing { dir / "body.csv", dir / "no/such/folder/", "body" };
    EXPECT_EQ(ErrorOf(ConversionDirection::CsvToShp, missing), "(no error)"); // told by name instead
}

// Tries the held table both as input and as output. Either way the run must return TableFailed
// with one message, and leave the file it would have written untouched.
TEST_F(Faults, TableHeldByAnotherProgram)
{
    MakeLayer(3);
    WriteText(dir / "body_jtsk.csv", "the user's own file");
    {
        LockHeldElsewhere lock(dir / "body_jtsk.dbf");
        EXPECT_EQ(
            StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
            ConversionResult::TableFailed);
        EXPECT_EQ(messages.shown, std::vector<std::string> { dir / "body_jtsk.dbf: Cant open file." });
        EXPECT_EQ(ReadText(dir / "body_jtsk.csv"), "the user's own file");

        // Converting a CSV onto the held table does not replace it.
        const auto before = ReadBytes(dir / "body_jtsk.dbf");
        messages.shown.clear();
        EXPECT_EQ(
            StartConversion(ConversionDirection::CsvToShp, CsvTexts(), 0, wgsTable, jtskTable, messages),
            ConversionResult::TableFailed);
        EXPECT_EQ(messages.shown,
            std::vector<std::string> { "Cant create new file: \"" + (dir / "body_jtsk.dbf") + "\"" });
        // Reading the table here works despite the lock, because flock is advisory and binds only
        // programs that ask for it.
        EXPECT_EQ(ReadBytes(dir / "body_jtsk.dbf"), before);
    }
    EXPECT_FALSE(wgsTable.IsOpen);
    EXPECT_FALSE(jtskTable.IsOpen);
}

TEST_F(Faults, FilesThatChangeBetweenChoosingAndStart)
{
    MakeLayer(3);
    // Copies of the sound files, from which the steps below make the damaged ones and restore the
    // table.
    const Bytes table = ReadBytes(dir / "body_jtsk.dbf");
    const Bytes main = ReadBytes(dir / "body_jtsk.shp");

    std::filesystem::remove(dir / "body_jtsk.dbf");
    EXPECT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::TableFailed);
    // The messages pile up over the steps, so only the last one belongs to this run.
    EXPECT_EQ(messages.shown.back(), dir / "body_jtsk.dbf: File not found.");

    WriteBytes(dir / "body_jtsk.dbf", Slice(table, 0, table.size() - 30));
    EXPECT_EQ(StartConversion(ConversionDirection::ShpToCsv, LayerTexts(), 0, wgsTable, jtskTable, messages),
        ConversionResult::TableFailed);
    // The size in the message is the full one that the table should have, not that of the file cut
    // by 30 bytes.
    EXPECT_EQ(
        messages.shown.back(), dir / "body_jtsk.dbf: Incorrect file size. " + std::to_string(table.size()));

    // The table is put back whole first, so the next error can come only from the main file.
    WriteBytes(dir / "body_jtsk.dbf", table);
    // A main file cut after its first point no longer agrees with its table.
    WriteBytes(dir / "body_jtsk.shp", Slice(main, 0, 100 + 28 + 10));
    EXPECT_NE(ErrorOf(ConversionDirection::ShpToCsv, LayerTexts()).find("počet záznamů"), std::string::npos);

    std::filesystem::remove(dir / "body_jtsk.shp");
    EXPECT_EQ(ErrorOf(ConversionDirection::ShpToCsv, LayerTexts()), dir / "body_jtsk.shp: File not found");

    std::filesystem::remove(dir / "body.csv");
    EXPECT_EQ(ErrorOf(ConversionDirection::CsvToShp, CsvTexts()), dir / "body.csv: File not found");
    EXPECT_FALSE(jtskTable.IsOpen);
    EXPECT_FALSE(wgsTable.IsOpen);
}

TEST_F(Faults, BadLineNearTheEndOfAMillionWaypoints)
{
    constexpr int kCount = 1000000;
    WriteText(dir / "body.csv", Waypoints(kCount, kCount - 1));
    EXPECT_EQ(ErrorOf(ConversionDirection::CsvToShp, CsvTexts()),
        dir / "body.csv: řádek 1000004: zeměpisná délka: '14.x' is not a valid floating point value");
    constexpr std::uint32_t kKept = kCount - 1;
    for (const char* layer : { "body_wgs", "body_jtsk" }) {
        SCOPED_TRACE(layer);
        const std::string base = dir / layer;
        // A point takes 28 bytes in the main file, an 8-byte record header and 20 bytes of
        // content, and 8 bytes in the index. With 999,999 points kept that makes 28,000,072 and
        // 8,000,092 bytes.
        EXPECT_EQ(std::filesystem::file_size(base + ".shp"), 100 + 28ull * kKept);
        EXPECT_EQ(std::filesystem::file_size(base + ".shx"), 100 + 8ull * kKept);
        cdbf table;
        ASSERT_TRUE(table.OpenFile(base + ".dbf")) << table.LastError;
        // The table must agree with the main file and the index: the point that failed may not
        // leave a row behind.
        EXPECT_EQ(table.RecordCount, static_cast<std::int32_t>(kKept));
        table.CloseFile();
        if (HaveTool("ogrinfo")) {
            // An independent reader must find the same number of points. The count is written out
            // in the text, so it has to change together with kCount.
            const CommandResult info = RunCommand("ogrinfo -ro -so -al '" + base + ".shp' 2>&1");
            EXPECT_NE(info.output.find("Feature Count: 999999"), std::string::npos) << info.output;
        }
    }
}

} // namespace
} // namespace prevod
