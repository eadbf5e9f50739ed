// What the conversions do to files the user already has under the names of
// their outputs. The waypoint file, a CSV file and a GPX file alike: a link
// is followed and kept, a regular file keeps its mode, owner and other names
// and is replaced only by a conversion that succeeded, and a device or a
// pipe is written straight.
// The layers: one output that cannot be written refuses the run before any
// of them is emptied.
#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/convert/bulk_conversion.h"
#include "core/formats/class_dbf.h"
#include "core/formats/gpx.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace prevod {
namespace {

using namespace prevod::testing;
namespace fs = std::filesystem;

const std::string kCsv = "Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\n\"Type\",\"Name\"\r\n"
                         "W,Kostel,50.5,14.5,6,15,99,9,5,7,,18,Default Color,S+N,245,0\r\n"
                         "W,Most,49.2,16.6,6,15,99,9,5,7,,18,Default Color,S+N,300,0\r\n";

// The two kinds of waypoint file, told apart by the name's suffix.
struct OutputKind {
    const char* suffix;
    const char* start; // the file's first bytes
    const char* secondPoint; // text of the second waypoint
};
const OutputKind kOutputKinds[] = {
    { ".csv", "Version 2\r\n", "\r\nW,Most," },
    { ".gpx", "<?xml version=\"1.0\"", "<name>Most</name>" },
};

// The waypoints a file holds, read as its suffix says.
std::size_t PointsIn(const std::string& path)
{
    if (!path.ends_with(".gpx"))
        return CsvPoints(path).size();
    std::size_t points = 0;
    GpxReader reader(path);
    Waypoint w;
    while (reader.Next(w))
        ++points;
    reader.Close();
    return points;
}

class OutputRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteText(dir / "body.csv", kCsv);
        ASSERT_EQ(CsvToShp({ dir / "body.csv", dir / "body_wgs", dir / "body_jtsk" }, wgsTable, jtskTable,
                      messages),
            ConversionResult::Done);
    }

    // The S-JTSK layer written to `csv`; the error text, or "" on success.
    std::string ToCsv(const std::string& csv)
    {
        try {
            EXPECT_EQ(ShpToCsv({ dir / "body_jtsk.shp", dir / "body_jtsk.dbf", csv }, 0, jtskTable, messages),
                ConversionResult::Done);
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }

    // A point that is not a number after the first one: the conversion
    // fails after it has written a waypoint.
    void BreakTheLayer()
    {
        Bytes shp = ReadBytes(dir / "body_jtsk.shp");
        const Bytes nan = { 0, 0, 0, 0, 0, 0, 0xF8, 0x7F };
        std::copy(nan.begin(), nan.end(), shp.begin() + 100 + 28 + 12); // X of point 1
        WriteBytes(dir / "body_jtsk.shp", shp);
    }

    // The names in the test's folder that the run left beside the user's.
    std::set<std::string> Leftovers() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.')
                names.insert(name);
        }
        return names;
    }

    TempFolder dir;
    cdbf wgsTable;
    cdbf jtskTable;
    RecordedMessages messages;
};

TEST_F(OutputRule, ALinkIsFollowedAndKept)
{
    fs::create_directory(dir / "real");
    for (const OutputKind& kind : kOutputKinds) {
        SCOPED_TRACE(kind.suffix);
        const std::string out = std::string("out") + kind.suffix;
        const std::string fresh = std::string("new") + kind.suffix;
        WriteText(dir / ("real/" + out), "stale");
        fs::create_symlink("real/" + out, dir / ("link" + out));
        // A link to a file that does not exist yet creates the file it names.
        fs::create_symlink(dir / ("real/" + fresh), dir / ("dangling" + out));

        for (const std::string& link : { "link" + out, "dangling" + out }) {
            SCOPED_TRACE(link);
            EXPECT_EQ(ToCsv(dir / link), "");
            EXPECT_TRUE(fs::is_symlink(dir / link));
            EXPECT_EQ(PointsIn(dir / link), 2u);
        }
        EXPECT_EQ(PointsIn(dir / ("real/" + out)), 2u);
        EXPECT_EQ(PointsIn(dir / ("real/" + fresh)), 2u);
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(OutputRule, ARegularFileKeepsItsModeOwnerAndHardLinks)
{
    for (const OutputKind& kind : kOutputKinds) {
        SCOPED_TRACE(kind.suffix);
        const std::string own = dir / (std::string("own") + kind.suffix);
        WriteText(own, "mine");
        ASSERT_EQ(::chmod(own.c_str(), 0600), 0);
        EXPECT_EQ(ToCsv(own), "");
        struct stat info { };
        ASSERT_EQ(::stat(own.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);

        // A file with two names: both see the new waypoints, still one file.
        const std::string first = dir / (std::string("first") + kind.suffix);
        const std::string second = dir / (std::string("second") + kind.suffix);
        WriteText(first, "mine");
        fs::create_hard_link(first, second);
        EXPECT_EQ(ToCsv(second), "");
        EXPECT_TRUE(fs::equivalent(first, second));
        EXPECT_EQ(fs::hard_link_count(first), 2u);
        EXPECT_EQ(PointsIn(first), 2u);

        if (::geteuid() == 0) {
            // Root writes a file of another user's: it stays theirs.
            const std::string theirs = dir / (std::string("theirs") + kind.suffix);
            WriteText(theirs, "theirs");
            ASSERT_EQ(::chown(theirs.c_str(), 4321, 4322), 0);
            ASSERT_EQ(::chmod(theirs.c_str(), 0640), 0);
            EXPECT_EQ(ToCsv(theirs), "");
            ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, 4321u);
            EXPECT_EQ(info.st_gid, 4322u);
            EXPECT_EQ(info.st_mode & 07777, 0640u);
            EXPECT_EQ(PointsIn(theirs), 2u);
        }
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(OutputRule, AFailedConversionLeavesTheEarlierFileAsItWas)
{
    // The full disk strikes when the pending bytes are written at the end,
    // the broken layer after the first waypoint.
    for (const OutputKind& kind : kOutputKinds) {
        SCOPED_TRACE(kind.suffix);
        const std::string single = dir / (std::string("single") + kind.suffix);
        const std::string linked = dir / (std::string("linked") + kind.suffix);
        WriteText(single, "earlier");
        WriteText(linked, "earlier too");
        fs::create_hard_link(linked, dir / (std::string("other-name") + kind.suffix));
        {
            FileSizeLimit limit(200);
            EXPECT_EQ(ToCsv(single), single + ": Disk full");
        }
        EXPECT_EQ(ReadText(single), "earlier");
        Bytes shp = ReadBytes(dir / "body_jtsk.shp");
        BreakTheLayer();
        for (const std::string& path : { single, linked }) {
            SCOPED_TRACE(path);
            const std::string before = ReadText(path);
            EXPECT_EQ(ToCsv(path), "Invalid floating point operation");
            EXPECT_EQ(ReadText(path), before);
        }
        WriteBytes(dir / "body_jtsk.shp", shp);
        EXPECT_TRUE(Leftovers().empty());
        EXPECT_FALSE(jtskTable.IsOpen);
    }
}

TEST_F(OutputRule, ADeviceOrAPipeIsWrittenStraight)
{
    // The device stays a device, and the full disk is reported.
    EXPECT_EQ(ToCsv("/dev/full"), "/dev/full: Disk full");
    struct stat info { };
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(ToCsv("/dev/null"), "");
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // A GPX file is one by its name: the devices under names of its own.
    fs::create_symlink("/dev/full", dir / "full.gpx");
    fs::create_symlink("/dev/null", dir / "null.gpx");
    EXPECT_EQ(ToCsv(dir / "full.gpx"), dir / "full.gpx: Disk full");
    EXPECT_EQ(ToCsv(dir / "null.gpx"), "");
    EXPECT_TRUE(fs::is_symlink(dir / "full.gpx"));

    // A named pipe gets every byte, in order, and stays a pipe.
    for (const OutputKind& kind : kOutputKinds) {
        SCOPED_TRACE(kind.suffix);
        const std::string pipe = dir / (std::string("pipe") + kind.suffix);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        std::future<std::string> read = std::async(std::launch::async, [&pipe] { return ReadText(pipe); });
        EXPECT_EQ(ToCsv(pipe), "");
        const std::string text = read.get();
        EXPECT_EQ(text.rfind(kind.start, 0), 0u);
        EXPECT_NE(text.find(kind.secondPoint), std::string::npos);
        EXPECT_TRUE(fs::is_fifo(pipe));
    }
}

TEST_F(OutputRule, AnOutputThatMayNotBeWrittenIsRefusedUntouched)
{
    for (const OutputKind& kind : kOutputKinds) {
        SCOPED_TRACE(kind.suffix);
        const std::string readOnly = dir / (std::string("ro") + kind.suffix);
        WriteText(readOnly, "keep");
        ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
        EXPECT_EQ(ToCsv(readOnly), readOnly + ": File access denied");
        EXPECT_EQ(ReadText(readOnly), "keep");
        fs::create_directory(dir / (std::string("folder") + kind.suffix));
        const std::string folder = dir / (std::string("folder") + kind.suffix);
        EXPECT_EQ(ToCsv(folder), folder + ": File access denied");
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(OutputRule, ALayerOutputThatCannotBeWrittenEmptiesNoLayer)
{
    const char* const suffixes[] = { ".shp", ".shx", ".dbf", ".prj", ".cpg" };
    std::map<std::string, Bytes> before;
    for (const char* layer : { "body_wgs", "body_jtsk" }) {
        for (const char* suffix : suffixes)
            before[std::string(layer) + suffix] = ReadBytes(dir / (std::string(layer) + suffix));
    }
    struct Case {
        const char* readOnly; // the one output with the read-only attribute
        const char* error; // thrown, or empty
        const char* message; // shown, or empty
    };
    const Case cases[] = {
        { "body_jtsk.dbf", "", "Cant create new file: \"" },
        { "body_wgs.dbf", "", "Cant create new file: \"" },
        { "body_jtsk.shx", "File access denied", "" },
        { "body_jtsk.cpg", "File access denied", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readOnly);
        messages.shown.clear();
        const std::string path = dir / c.readOnly;
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        std::string error;
        try {
            EXPECT_EQ(CsvToShp({ dir / "body.csv", dir / "body_wgs", dir / "body_jtsk" }, wgsTable, jtskTable,
                          messages),
                ConversionResult::TableFailed);
        } catch (const Error& e) {
            error = e.what();
        }
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        EXPECT_EQ(error, *c.error == '\0' ? std::string() : path + ": " + c.error);
        if (*c.message != '\0') {
            EXPECT_EQ(messages.shown, std::vector<std::string> { c.message + path + "\"" });
        }
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(ReadBytes(dir / name), bytes) << name;
        EXPECT_FALSE(wgsTable.IsOpen);
        EXPECT_FALSE(jtskTable.IsOpen);
    }

    // Into a folder where the last output is in the way: nothing is left.
    fs::create_directory(dir / "new");
    fs::create_directory(dir / "new/body_jtsk.dbf");
    messages.shown.clear();
    EXPECT_EQ(CsvToShp({ dir / "body.csv", dir / "new/body_wgs", dir / "new/body_jtsk" }, wgsTable, jtskTable,
                  messages),
        ConversionResult::TableFailed);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "new"), {}), 1);
}

} // namespace
} // namespace prevod
