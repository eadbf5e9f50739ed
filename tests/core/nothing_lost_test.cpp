// Nothing the user had is lost: the layers are replaced whole or not at all,
// whatever ends a run (a kill, a signal, a full disk, a second run, an output
// that is not a file); the inputs are only read; an output kept by its inode
// survives a full disk; a line or a GPX token of any length costs bounded
// memory.
#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/convert/bulk_conversion.h"
#include "core/convert/gpkg_conversion.h"
#include "core/convert/list_conversion.h"
#include "core/formats/class_dbf.h"
#include "core/formats/gpx.h"
#include "core/formats/waypoint_csv.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace prevod {
namespace {

using namespace prevod::testing;
namespace fs = std::filesystem;

const char* const kLayerSuffixes[] = { ".shp", ".shx", ".dbf", ".prj", ".cpg" };

class NothingLost : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteText(dir / "body.csv", kCsvHeader + WaypointLine("Stary", "50.1", "14.4"));
        ASSERT_EQ(Run(), ConversionResult::Done);
        for (const char* layer : { "body_wgs", "body_jtsk" }) {
            for (const char* suffix : kLayerSuffixes)
                before[std::string(layer) + suffix] = ReadBytes(dir / (std::string(layer) + suffix));
        }
    }

    ConversionResult Run(const ConversionProgress& progress = {}, int threads = 0)
    {
        return CsvToShp({ dir / "body.csv", dir / "body_wgs", dir / "body_jtsk" }, wgsTable, jtskTable,
            messages, progress, nullptr, threads);
    }

    // Every file of both earlier layers as it was.
    void ExpectEarlierLayers() const
    {
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(ReadBytes(dir / name), bytes) << name;
    }

    std::set<std::string> Hidden() const { return HiddenNames(dir.Path()); }

    // Runs the conversion in a child process that `signalNumber` strikes at
    // the first progress report (some 65,000 points in); its wait status.
    int RunKilledBy(int signalNumber, bool guarded)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (guarded)
                GuardProcessFiles();
            cdbf wgs, jtsk;
            RecordedMessages quiet;
            try {
                CsvToShp({ dir / "body.csv", dir / "body_wgs", dir / "body_jtsk" }, wgs, jtsk, quiet,
                    [signalNumber](std::int64_t) { ::raise(signalNumber); });
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    TempFolder dir;
    cdbf wgsTable;
    cdbf jtskTable;
    RecordedMessages messages;
    std::map<std::string, Bytes> before;
};

TEST_F(NothingLost, AKilledRunLeavesTheEarlierLayers)
{
    WriteText(dir / "body.csv", ManyWaypoints(200000));
    const int status = RunKilledBy(SIGKILL, true);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    ExpectEarlierLayers();
    // Only its hidden files stay behind; the next run takes over the lock
    // and removes them.
    EXPECT_EQ(Hidden().size(), 12u); // ten temporary files, two locks
    ASSERT_EQ(Run(), ConversionResult::Done);
    EXPECT_EQ(TableRows(dir / "body_jtsk.dbf").size(), 200000u);
    EXPECT_EQ(Hidden(), std::set<std::string> {});
}

TEST_F(NothingLost, InterruptAndTerminateRemoveTheTemporaryFilesAndEndByTheSignal)
{
    WriteText(dir / "body.csv", ManyWaypoints(200000));
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP }) {
        SCOPED_TRACE(signalNumber);
        const int status = RunKilledBy(signalNumber, true);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        ExpectEarlierLayers();
        EXPECT_EQ(Hidden(), std::set<std::string> {});
    }
}

TEST_F(NothingLost, ASecondRunOnTheSameLayersIsRefusedBeforeTouchingThem)
{
    WriteText(dir / "body.csv", ManyWaypoints(10));
    for (const char* held : { "body_wgs.shp", "body_jtsk.shp" }) {
        SCOPED_TRACE(held);
        {
            const RunLock first(dir / held);
            try {
                Run();
                FAIL() << "not refused";
            } catch (const FileRefusal& e) {
                EXPECT_EQ(e.what(), AboutFile(dir / held, kOutputInUse));
            }
            ExpectEarlierLayers();
            EXPECT_EQ(Hidden(), std::set<std::string> { "." + std::string(held) + ".lock" });
        }
        EXPECT_EQ(Hidden(), std::set<std::string> {}); // the lock goes with the run
    }
    ASSERT_EQ(Run(), ConversionResult::Done);
    EXPECT_EQ(TableRows(dir / "body_wgs.dbf").size(), 10u);
}

TEST_F(NothingLost, AnOutputThatIsNoRegularFileOrALoopIsRefusedBeforeAnyIsWritten)
{
    WriteText(dir / "body.csv", ManyWaypoints(10));
    struct Case {
        const char* output;
        const char* error;
    };
    for (const Case& c :
        { Case { "body_jtsk.shx", kNotRegularFile }, Case { "body_wgs.shp", kNotRegularFile },
            Case { "body_jtsk.prj", "Too many levels of symbolic links" } }) {
        SCOPED_TRACE(c.output);
        const std::string path = dir / c.output;
        fs::rename(path, path + ".kept");
        if (c.error == kNotRegularFile)
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else
            fs::create_symlink(c.output, path); // a link to itself
        try {
            Run();
            FAIL() << "not refused";
        } catch (const FileRefusal& e) {
            EXPECT_EQ(e.what(), path + ": " + c.error);
        }
        EXPECT_EQ(Hidden(), std::set<std::string> {});
        EXPECT_EQ(fs::is_fifo(fs::symlink_status(path)), c.error == kNotRegularFile);
        fs::remove(path);
        fs::rename(path + ".kept", path);
        ExpectEarlierLayers();
    }
}

TEST_F(NothingLost, AnInputThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    const std::string pipe = dir / "pipe.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    try {
        CsvToShp({ pipe, dir / "body_wgs", dir / "body_jtsk" }, wgsTable, jtskTable, messages);
        FAIL() << "not refused";
    } catch (const FileRefusal& e) {
        EXPECT_EQ(e.what(), pipe + ": " + kNotRegularFile);
    }
    ExpectEarlierLayers();
    const std::string layerPipe = dir / "pipe.shp";
    ASSERT_EQ(::mkfifo(layerPipe.c_str(), 0644), 0);
    EXPECT_THROW(
        ShpToCsv({ layerPipe, dir / "body_jtsk.dbf", dir / "out.csv" }, 0, jtskTable, messages), FileRefusal);
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
}

TEST_F(NothingLost, ABadPointKeepsThePointsBeforeItAndAFailedWriteNone)
{
    // The bad line is the end the layers are put in place at.
    WriteText(dir / "body.csv", ManyWaypoints(5) + WaypointLine("Zly", "50.x", "14.5"));
    EXPECT_THROW(Run(), ConvertError);
    EXPECT_EQ(TableRows(dir / "body_jtsk.dbf").size(), 5u);
    EXPECT_EQ(Hidden(), std::set<std::string> {});
}

// A run that ends before its first point (a bad first waypoint line, a
// GPX fault at its first point, a first layer point that cannot be
// converted) writes nothing: the earlier layers, GeoPackage and waypoint
// files stay as they were, and none is made where there was none.
TEST_F(NothingLost, ARunThatEndsBeforeItsFirstPointWritesNothing)
{
    const std::string gpxStart = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">\n";
    struct Case {
        const char* what;
        std::string input;
    };
    for (const Case& c : {
             Case { "a CSV whose first altitude is 250m",
                 kCsvHeader + WaypointLine("Zly", "50.1", "14.4", "250m")
                     + WaypointLine("Dobry", "50.2", "14.5") },
             Case { "a GPX whose first point has no lat",
                 gpxStart + "<wpt lon=\"14.4\"/>\n<wpt lat=\"50.2\" lon=\"14.5\"/>\n</gpx>\n" },
         }) {
        SCOPED_TRACE(c.what);
        WriteText(dir / "body.csv", c.input);
        EXPECT_THROW(Run(), Error);
        ExpectEarlierLayers();
        EXPECT_EQ(Hidden(), std::set<std::string> {});

        // Into a GeoPackage: the earlier one stays, none is made.
        const std::string gpkg = dir / "body.gpkg";
        EXPECT_THROW(CsvToGpkg(CsvToGpkgPathsFor(dir / "body.csv", gpkg), messages), Error);
        EXPECT_FALSE(fs::exists(gpkg));
    }

    // A layer whose first point is not a number: no waypoint file is made.
    Bytes shp = ReadBytes(dir / "body_jtsk.shp");
    const Bytes nan = { 0, 0, 0, 0, 0, 0, 0xF8, 0x7F };
    std::copy(nan.begin(), nan.end(), shp.begin() + 100 + 12); // X of point 0
    WriteBytes(dir / "body_jtsk.shp", shp);
    for (const char* name : { "out.csv", "out.gpx" }) {
        SCOPED_TRACE(name);
        EXPECT_THROW(
            ShpToCsv({ dir / "body_jtsk.shp", dir / "body_jtsk.dbf", dir / name }, 0, jtskTable, messages),
            MathError);
        EXPECT_FALSE(fs::exists(dir / name));
        EXPECT_EQ(Hidden(), std::set<std::string> {});
    }
}

// The waypoint file and a list's output are taken over as the layers are:
// after a SIGKILL the next run on the same output holds its lock and
// removes the temporary file the killed run left; while a run holds it, a
// second one is refused.
TEST_F(NothingLost, TheTemporaryFilesOfAKilledWaypointOrListRunGoWithTheNextRun)
{
    WriteText(dir / "body.csv", ManyWaypoints(70000));
    ASSERT_EQ(Run(), ConversionResult::Done);
    std::string list;
    for (int i = 0; i < 300000; ++i)
        list += std::to_string(i) + " 50.1 14.5\n";
    WriteText(dir / "list.txt", list);
    const ListInspection inspection = InspectList(dir / "list.txt");
    ASSERT_TRUE(inspection.Detection) << inspection.Detection.Error;

    const auto shpToCsv = [&](const std::string& out, const ConversionProgress& progress) {
        cdbf table;
        RecordedMessages quiet;
        return ShpToCsv({ dir / "body_jtsk.shp", dir / "body_jtsk.dbf", dir / out }, 0, table, quiet,
            progress, nullptr, 1);
    };
    const auto toList = [&](const std::string& out, bool kill) {
        ListRunOptions options;
        options.Threads = 1;
        if (kill)
            options.Progress = [](const ListProgress& p) {
                if (p.Lines > 0)
                    ::raise(SIGKILL);
            };
        return ConvertList(dir / "list.txt", dir / out, inspection, options);
    };
    struct Case {
        const char* output;
        std::function<void(bool kill)> run;
    };
    const Case cases[] = {
        { "out.csv",
            [&](bool kill) {
                shpToCsv(
                    "out.csv", kill ? ConversionProgress([](std::int64_t) { ::raise(SIGKILL); }) : nullptr);
            } },
        { "out.gpx",
            [&](bool kill) {
                shpToCsv(
                    "out.gpx", kill ? ConversionProgress([](std::int64_t) { ::raise(SIGKILL); }) : nullptr);
            } },
        { "out.txt", [&](bool kill) { toList("out.txt", kill); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                c.run(true);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_FALSE(fs::exists(dir / c.output));
        bool leftTemporary = false;
        for (const std::string& name : Hidden())
            leftTemporary = leftTemporary
                || (name.starts_with("." + std::string(c.output) + ".") && name.ends_with(".tmp"));
        EXPECT_TRUE(leftTemporary);
        {
            const RunLock other(dir / c.output);
            try {
                c.run(false);
                FAIL() << "not refused";
            } catch (const InOutError& e) {
                EXPECT_EQ(e.what(), AboutFile(dir / c.output, kOutputInUse));
            }
        }
        c.run(false);
        EXPECT_TRUE(fs::exists(dir / c.output));
        EXPECT_EQ(Hidden(), std::set<std::string> {});
    }
}

// Every file of an input layer and an input GeoPackage is kept off the
// output, by the same device and inode as well as by name: a layer that
// lost its .prj to a waypoint file would be refused by the next run.
TEST_F(NothingLost, TheInputLayersOwnFilesAreNeverTheOutput)
{
    fs::create_hard_link(dir / "body_jtsk.prj", dir / "linked.csv");
    for (const std::string output :
        { "body_jtsk.shx", "body_jtsk.prj", "body_jtsk.cpg", "body_jtsk.PRJ", "linked.csv" }) {
        SCOPED_TRACE(output);
        try {
            ShpToCsv({ dir / "body_jtsk.shp", dir / "body_jtsk.dbf", dir / output }, 0, jtskTable, messages);
            FAIL() << "not refused";
        } catch (const FileRefusal& e) {
            // In Czech, naming the output first.
            EXPECT_EQ(std::string(e.what()).rfind(dir / output + ": výstup by přepsal vstup '", 0), 0u)
                << e.what();
        }
        ExpectEarlierLayers();
        EXPECT_FALSE(fs::exists(dir / "body_jtsk.PRJ"));
        EXPECT_EQ(Hidden(), std::set<std::string> {});
    }
    // The waypoint file read, under the name of an output layer's file or
    // of the GeoPackage written.
    const std::string csv = ReadText(dir / "body.csv");
    fs::create_hard_link(dir / "body.csv", dir / "x_jtsk.cpg");
    fs::create_hard_link(dir / "body.csv", dir / "x.gpkg");
    EXPECT_THROW(CsvToShp({ dir / "body.csv", dir / "x_wgs", dir / "x_jtsk" }, wgsTable, jtskTable, messages),
        FileRefusal);
    EXPECT_THROW(CsvToGpkg(CsvToGpkgPathsFor(dir / "body.csv", dir / "x.gpkg"), messages), FileRefusal);
    EXPECT_EQ(ReadText(dir / "body.csv"), csv);
    EXPECT_FALSE(fs::exists(dir / "x_wgs.shp"));
    EXPECT_EQ(Hidden(), std::set<std::string> {});
}

// Read-only layers read, also two at once: nothing of them is written or
// held exclusively.
TEST_F(NothingLost, ReadOnlyLayersReadAndTwoReadersShareThem)
{
    for (const char* suffix : kLayerSuffixes)
        ASSERT_EQ(::chmod((dir / (std::string("body_jtsk") + suffix)).c_str(), 0444), 0);
    cdbf other;
    ASSERT_TRUE(other.OpenFile(dir / "body_jtsk.dbf", cdbf::Access::Read)) << other.LastError;
    EXPECT_EQ(
        ShpToCsv({ dir / "body_jtsk.shp", dir / "body_jtsk.dbf", dir / "out.csv" }, 0, jtskTable, messages),
        ConversionResult::Done);
    other.CloseFile();
    EXPECT_EQ(CsvPoints(dir / "out.csv").size(), 1u);
    EXPECT_EQ(messages.shown, std::vector<std::string> {});
    // Opened for writing, the read-only table is still refused.
    cdbf writer;
    EXPECT_FALSE(writer.OpenFile(dir / "body_jtsk.dbf"));
    EXPECT_EQ(writer.LastError, kDbfReadOnly);
    ExpectEarlierLayers();
}

TEST_F(NothingLost, AFailedWaypointWriteLeavesNoFileWhereThereWasNone)
{
    WriteText(dir / "body.csv", ManyWaypoints(3000));
    ASSERT_EQ(Run(), ConversionResult::Done);
    for (const char* name : { "out.csv", "out.gpx" }) {
        SCOPED_TRACE(name);
        {
            FileSizeLimit limit(50000);
            EXPECT_THROW(ShpToCsv({ dir / "body_jtsk.shp", dir / "body_jtsk.dbf", dir / name }, 0, jtskTable,
                             messages),
                InOutError);
        }
        EXPECT_FALSE(fs::exists(dir / name));
        EXPECT_EQ(Hidden(), std::set<std::string> {});
    }
}

// A folder on a small file system of its own, where the test may make one
// (root, a kernel that lets it mount tmpfs).
class SmallDisk {
public:
    SmallDisk(const std::string& path, const char* size)
        : path_(path)
    {
        fs::create_directory(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk()
    {
        if (mounted_)
            ::umount(path_.c_str());
    }
    bool Mounted() const { return mounted_; }
    // Leaves `room` bytes free.
    void FillLeaving(std::size_t room) const
    {
        FILE* file = std::fopen((path_ + "/fill").c_str(), "wb");
        const std::string block(4096, 'x');
        std::size_t free = Free();
        while (
            free > room + block.size() && std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
            std::fflush(file);
            free = Free();
        }
        std::fclose(file);
    }
    std::size_t Free() const { return fs::space(path_).available; }

private:
    std::string path_;
    bool mounted_ = false;
};

TEST(OutputKeptByItsInode, AFullDiskLeavesTheEarlierBytesWhole)
{
    TempFolder dir;
    SmallDisk disk(dir / "disk", "256k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string target = dir / "disk/out.csv";
    const std::string old(40000, 'o');
    WriteText(target, old);
    fs::create_hard_link(target, dir / "disk/link.csv");
    const std::string fresh(100000, 'n');
    // Room for the new bytes and the saved old ones, not for the file's
    // growth as well: the copy fails half-way and is undone. With less room
    // it is refused before the file is touched.
    for (const std::size_t room : { std::size_t { 150000 }, std::size_t { 120000 } }) {
        SCOPED_TRACE(room);
        fs::remove(dir / "disk/fill");
        disk.FillLeaving(room);
        try {
            OutputFile out(target);
            ASSERT_TRUE(out.CopiesBack());
            BinaryFile file = out.TakeFile();
            file.WriteAt(0, fresh.data(), fresh.size());
            file.Close();
            out.Commit();
            FAIL() << "committed";
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), kDiskFull);
        }
        EXPECT_EQ(ReadText(target), old);
        EXPECT_EQ(fs::hard_link_count(target), 2u);
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "disk"))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string> { "fill", "link.csv", "out.csv" }));
    }
    // With room, the new bytes reach both names.
    fs::remove(dir / "disk/fill");
    {
        OutputFile out(target);
        BinaryFile file = out.TakeFile();
        file.WriteAt(0, fresh.data(), fresh.size());
        file.Close();
        out.Commit();
    }
    EXPECT_EQ(ReadText(dir / "disk/link.csv"), fresh);
}

TEST(OutputRuleLoops, ALoopOfLinksIsRefusedWithItsReason)
{
    TempFolder dir;
    fs::create_symlink("b.csv", dir / "a.csv");
    fs::create_symlink("a.csv", dir / "b.csv");
    try {
        OutputFile out(dir / "a.csv");
        FAIL() << "opened";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "Too many levels of symbolic links");
    }
    EXPECT_TRUE(fs::is_symlink(dir / "a.csv"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 2);
}

// A write larger than the buffer goes straight to its place, between the
// buffered bytes before and after it; after a write that failed, nothing
// more is written, so that the file has no gap.
TEST(BufferedWrites, LargeWritesLandInOrderAndAFailureStopsTheFile)
{
    TempFolder dir;
    const std::string path = dir / "out.bin";
    const std::string big(600000, 'b');
    {
        BufferedWriter out(BinaryFile(path, FileMode::Create), 0);
        out.Write("head");
        out.Write(big);
        out.Write("tail");
        out.Close();
    }
    EXPECT_EQ(ReadText(path), "head" + big + "tail");
    {
        FileSizeLimit limit(300000);
        BufferedWriter out(BinaryFile(path, FileMode::Create), 0);
        out.Write("head");
        EXPECT_THROW(out.Write(big), InOutError);
        EXPECT_THROW(out.Write("tail"), InOutError);
        EXPECT_THROW(out.Close(), InOutError);
    }
    // What the failed write got in, and nothing after it.
    const std::string got = ReadText(path);
    EXPECT_LE(got.size(), 300000u);
    EXPECT_EQ(got, ("head" + big).substr(0, got.size()));
}

// A line of any length costs at most kMaxLineBytes + 1 bytes: the reader
// hands out its start, marked too long, and goes on after it.
TEST(BoundedLines, ALineLongerThanTheLimitIsCutAndReadPast)
{
    TempFolder dir;
    const std::string path = dir / "lines.txt";
    WriteText(path,
        "first\n" + std::string(3 * kMaxLineBytes + 5, 'x') + "\n" + std::string(kMaxLineBytes, 'y')
            + "\nlast");
    LineReader reader(path);
    std::string_view line;
    ASSERT_TRUE(reader.NextLine(line));
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(reader.NextLine(line));
    EXPECT_TRUE(IsTooLongLine(line));
    EXPECT_EQ(line.size(), kMaxLineBytes + 1);
    const std::string text = TooLongLineText(line);
    EXPECT_LT(text.size(), 120u);
    EXPECT_EQ(text, "line longer than 1048576 bytes, beginning '" + std::string(40, 'x') + "'...");
    ASSERT_TRUE(reader.NextLine(line));
    EXPECT_FALSE(IsTooLongLine(line)); // the limit itself is allowed
    EXPECT_EQ(line.size(), kMaxLineBytes);
    ASSERT_TRUE(reader.NextLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(reader.NextLine(line));
}

TEST(BoundedLines, ATooLongWaypointLineEndsTheRunAsABadLine)
{
    TempFolder dir;
    WriteText(dir / "body.csv",
        ManyWaypoints(3) + "W,Dlouhy," + std::string(2 * kMaxLineBytes, '5') + "\r\n" + ManyWaypoints(1));
    cdbf wgs, jtsk;
    RecordedMessages messages;
    try {
        CsvToShp({ dir / "body.csv", dir / "body_wgs", dir / "body_jtsk" }, wgs, jtsk, messages);
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      dir / "body.csv: řádek 8: řádek je delší než 1048576 bajtů, začíná 'W,Dlouhy,555", 0),
            0u);
    }
    EXPECT_EQ(TableRows(dir / "body_wgs.dbf").size(), 3u);
}

// Expat parses an unfinished token again with every block: a huge one is
// refused once it passes the limit, before it costs time or memory.
TEST(BoundedGpx, MarkupLongerThanTheLimitIsRefused)
{
    TempFolder dir;
    const std::string head = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">\n"
                             "<wpt lat=\"50\" lon=\"15\"><name>A</name></wpt>\n";
    const std::string huge(3 * kMaxLineBytes, 'a');
    const std::string expected = "řádek 4: značka, komentář nebo jiný zápis XML delší než 1048576 bajtů";
    for (const std::string& body :
        { "<wpt lat=\"50\" lon=\"15\" x=\"" + huge + "\"/>", "<!--" + huge + "-->", "<?pi " + huge + "?>" }) {
        WriteText(dir / "a.gpx", head + body + "\n</gpx>\n");
        GpxReader reader(dir / "a.gpx");
        Waypoint point;
        ASSERT_TRUE(reader.Next(point));
        EXPECT_EQ(point.Name, "A");
        try {
            reader.Next(point);
            FAIL() << "no error";
        } catch (const GpxError& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
    // Text between tags comes in pieces: a long description reads.
    WriteText(dir / "a.gpx", head + "<wpt lat=\"50\" lon=\"15\"><desc>" + huge + "</desc></wpt>\n</gpx>\n");
    GpxReader reader(dir / "a.gpx");
    Waypoint point;
    EXPECT_TRUE(reader.Next(point));
    EXPECT_TRUE(reader.Next(point));
    EXPECT_FALSE(reader.Next(point));
}

} // namespace
} // namespace prevod
