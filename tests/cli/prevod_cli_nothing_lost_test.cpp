// prevod-cli from outside, as a user meets it: closed standard descriptors,
// read-only layers, two runs at once, a missing grid, a pipe for an input,
// Ctrl-C and SIGTERM, lines of any length. Nothing the user had is lost.

#include "core/formats/sqlite_database.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;
namespace fs = std::filesystem;

// Nothing inside is escaped, so the text itself must hold no single quote. Spaces and dollar signs
// in a path are kept as they are.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Two ways to run the program. Shell waits for a whole command line and suits redirections and
// exit statuses; Start returns at once with a pid, so a test can act on the run midway with
// AwaitHidden and kill, then collect it with Wait.
class PrevodCliNothingLost : public ::testing::Test {
protected:
    // Runs a shell command line in the test's folder, the program as $CLI;
    // its exit status.
    int Shell(const std::string& line)
    {
        // The braces keep a line holding "&" whole: without them "cd dir && a & b" would put the
        // cd into the background job, and b would run in the wrong folder. The newline before the
        // closing brace ends the last command, so lines need no final semicolon.
        const std::string command = "export CLI=" + Quoted(PREVOD_CLI) + "; cd " + Quoted(dir.Path().string())
            + " && { " + line + "\n}";
        // std::system gives a wait status, not an exit code, hence the decoding. A shell that did
        // not exit normally yields -1, which matches no status the tests expect.
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // Starts the program in the test's folder with the signals at their
    // defaults (as a terminal starts it), its output and errors to files.
    pid_t Start(const std::vector<std::string>& arguments)
    {
        // The child becomes the program itself with no shell between, so the returned pid is the
        // one a signal must reach.
        const pid_t child = ::fork();
        if (child == 0) {
            // The chdir comes before the open below, so the relative name child.err lands in the
            // test's folder. A child that fails leaves by _exit, which skips the exit handlers and
            // buffered output copied from the test process.
            if (::chdir(dir.Path().c_str()) != 0)
                ::_exit(127);
            const int out = ::open("child.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 2);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            // An ignored signal stays ignored across exec. If the test runner was started with
            // SIGINT ignored, the program would inherit that, and the interrupt tests would not
            // see it die of the signal.
            for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
                std::signal(signalNumber, SIG_DFL);
            std::vector<char*> argv { const_cast<char*>(PREVOD_CLI) };
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            ::execv(PREVOD_CLI, argv.data());
            ::_exit(127);
        }
        return child;
    }

    // Returns the raw wait status, because callers must tell death by a signal from an ordinary
    // exit. It also reaps the child, so each pid from Start is waited for once.
    static int Wait(pid_t child)
    {
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    std::set<std::string> Hidden() const { return HiddenNames(dir.Path()); }

    // Waits until a hidden file whose name holds `part` appears.
    bool AwaitHidden(const std::string& part) const
    {
        // Polls 2000 times with 5 ms between, so it gives up after about 10 seconds. A file that
        // comes and goes between two polls is missed, which is why the callers use large inputs.
        for (int i = 0; i < 2000; ++i) {
            for (const std::string& name : Hidden()) {
                if (name.find(part) != std::string::npos)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Returns md5sum's text for the files of both layers. The shell expands the patterns, so a
    // file added or removed changes the text as much as altered content does. The prefix goes into
    // the command unquoted and must be a plain word.
    std::string Checksums(const std::string& prefix)
    {
        const std::string out = dir / "sums.txt";
        Shell("md5sum " + prefix + "_wgs.* " + prefix + "_jtsk.* > sums.txt");
        const std::string sums = ReadText(out);
        fs::remove(out);
        return sums;
    }

    TempFolder dir;
};

// An open takes the lowest free descriptor. With 1 or 2 closed at the start, the next file opened
// can get that number, and whatever is printed there would go into the file. Equal checksums
// before and after show that the layers took none of it.
TEST_F(PrevodCliNothingLost, ClosedStandardDescriptorsNeverBecomeTheLayer)
{
    // Three named waypoints and one with an empty name make the 4 points counted at the end.
    WriteText(dir / "pt.csv", ManyWaypoints(3) + WaypointLine("", "50.5", "14.5"));
    ASSERT_EQ(Shell("$CLI csv2shp pt.csv"), 0);
    const std::string before = Checksums("pt");
    // Standard output closed: the CSV header went into the layer; standard
    // error closed: the warning of the empty name did.
    EXPECT_EQ(Shell("$CLI shp2csv pt_jtsk.shp /dev/stdout >&-"), 0);
    EXPECT_EQ(Shell("$CLI shp2csv pt_jtsk.shp out.csv 2>&-"), 0);
    EXPECT_EQ(Shell("$CLI shp2csv pt_jtsk.shp out.gpx <&- >&- 2>&-"), 0);
    EXPECT_EQ(Checksums("pt"), before);
    EXPECT_EQ(CsvPoints(dir / "out.csv").size(), 4u);
}

TEST_F(PrevodCliNothingLost, ReadOnlyLayersConvertAndTwoRunsReadOneLayerAtOnce)
{
    WriteText(dir / "pt.csv", ManyWaypoints(50000));
    ASSERT_EQ(Shell("$CLI csv2shp pt.csv && chmod 444 pt_jtsk.*"), 0);
    // The first run goes to the background. b keeps the second run's status before wait replaces
    // $? with the first's, so the line gives 0 only when both runs succeeded.
    EXPECT_EQ(
        Shell("$CLI shp2csv pt_jtsk.shp a.csv & $CLI shp2csv pt_jtsk.shp b.csv; b=$?; wait $! && exit $b"),
        0);
    EXPECT_EQ(CsvPoints(dir / "a.csv").size(), 50000u);
    EXPECT_EQ(ReadText(dir / "a.csv"), ReadText(dir / "b.csv"));
    EXPECT_EQ(Shell("$CLI shp2csv --name-field name pt_jtsk.shp c.gpx"), 0);
}

TEST_F(PrevodCliNothingLost, ASecondRunIsRefusedAndTheFirstFinishesWhole)
{
    WriteText(dir / "big.csv", ManyWaypoints(400000));
    WriteText(dir / "small.csv", ManyWaypoints(2));
    const pid_t first = Start({ "--threads", "1", "csv2shp", "big.csv", "out" });
    // The second run may start only once the first holds its lock; otherwise the small file could
    // win. The 400000 points on one thread keep the first run busy meanwhile.
    ASSERT_TRUE(AwaitHidden(".lock"));
    const std::string err = dir / "second.err";
    EXPECT_EQ(Shell("$CLI csv2shp small.csv out 2>second.err"), 2);
    const int status = Wait(first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadText(err), "prevod-cli: ./out_wgs.shp: do výstupu právě zapisuje jiný převod\n");
    // The row count tells whose data stands: 400000 from the first run, where the refused one
    // would have left 2.
    for (const char* table : { "out_wgs.dbf", "out_jtsk.dbf" })
        EXPECT_EQ(TableRows(dir / table).size(), 400000u) << table;
    EXPECT_EQ(MainFilePoints(dir / "out_jtsk.shp").size(), 400000u);
    EXPECT_EQ(Hidden(), std::set<std::string> {});
}

TEST_F(PrevodCliNothingLost, RefusedRunsExitWithTwoAndChangeNothing)
{
    WriteText(dir / "pt.csv", ManyWaypoints(3));
    ASSERT_EQ(Shell("$CLI csv2shp pt.csv"), 0);
    const std::string before = Checksums("pt");
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo_wgs.shp").c_str(), 0644), 0);
    struct Case {
        const char* line;
        const char* err;
    };
    // Opening a pipe can block until the other end is opened, so timeout turns a hang into status
    // 124, which fails the check for 2. In the pipe case s keeps the program's status while cat
    // drains the pipe, letting the background writer finish.
    for (const Case& c : {
             Case { "PREVOD_DATA=/nonexistent $CLI --official csv2shp pt.csv",
                 "prevod-cli: Chybí soubor s daty ČÚZK" },
             // A pipe would be read three times; a writer is waiting for it.
             Case { "(cat pt.csv > pipe.csv &) ; timeout 20 $CLI csv2shp pipe.csv pt; s=$?; cat pipe.csv "
                    ">/dev/null; "
                    "exit $s",
                 "prevod-cli: pipe.csv: Not a regular file\n" },
             Case {
                 "timeout 20 $CLI csv2shp pt.csv fifo", "prevod-cli: ./fifo_wgs.shp: Not a regular file\n" },
         }) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Shell("{ " + std::string(c.line) + "\n} 2>err.txt"), 2);
        // rfind from position 0 tests for a beginning, so the message may go on after the expected
        // text.
        EXPECT_EQ(ReadText(dir / "err.txt").rfind(c.err, 0), 0u) << ReadText(dir / "err.txt");
        EXPECT_EQ(Checksums("pt"), before);
        EXPECT_EQ(Hidden(), std::set<std::string> {});
    }
    EXPECT_FALSE(fs::exists(dir / "fifo_jtsk.shp"));
}

// A GeoPackage another run is writing, or one that cannot be made, exited
// with 1 where shapefiles in use or a folder refusing them exit with 2.
TEST_F(PrevodCliNothingLost, AGeoPackageInUseOrThatCannotBeMadeIsRefusedWithTwoAsShapefilesAre)
{
    WriteText(dir / "pt.csv", ManyWaypoints(3));
    ASSERT_EQ(Shell("$CLI csv2shp pt.csv pt.gpkg"), 0);
    const Bytes before = ReadBytes(dir / "pt.gpkg");
    {
        SqliteDatabase other(dir / "pt.gpkg", SqliteDatabase::Access::ReadWrite);
        // BEGIN IMMEDIATE takes SQLite's write lock at once without changing any data. Other
        // writers are refused while readers still get in, and after the ROLLBACK the file must be
        // the same byte for byte.
        other.Execute("BEGIN IMMEDIATE");
        EXPECT_EQ(Shell("$CLI csv2shp pt.csv pt.gpkg 2>err.txt"), 2);
        EXPECT_NE(ReadText(dir / "err.txt").find("je zamčený"), std::string::npos)
            << ReadText(dir / "err.txt");
        EXPECT_EQ(Shell("$CLI shp2csv pt.gpkg out.csv 2>err.txt"), 0); // reading waits for no writer
        other.Execute("ROLLBACK");
    }
    EXPECT_EQ(ReadBytes(dir / "pt.gpkg"), before);
    // No ordinary file can be created in /proc, even by root, so both kinds of output fail
    // whatever user runs the tests.
    EXPECT_EQ(Shell("$CLI csv2shp pt.csv /proc/pt.gpkg 2>err.txt"), 2);
    EXPECT_EQ(Shell("$CLI csv2shp pt.csv /proc/pt 2>err.txt"), 2);
    EXPECT_EQ(Hidden(), std::set<std::string> {});
}

TEST_F(PrevodCliNothingLost, InterruptOrTerminateRemovesTheTemporaryFilesOfBothCommands)
{
    WriteText(dir / "big.csv", ManyWaypoints(400000));
    // The finished layers serve twice: as the earlier output that an interrupted csv2shp must
    // leave alone, and as the input of shp2csv.
    ASSERT_EQ(Shell("$CLI csv2shp big.csv"), 0);
    const std::string before = Checksums("big");
    for (const int signalNumber : { SIGINT, SIGTERM }) {
        SCOPED_TRACE(signalNumber);
        for (const std::vector<std::string>& arguments : { std::vector<std::string> { "csv2shp", "big.csv" },
                 std::vector<std::string> { "shp2csv", "big_jtsk.shp", "back.gpx" } }) {
            SCOPED_TRACE(arguments[0]);
            const pid_t child = Start(arguments);
            ASSERT_TRUE(AwaitHidden(".tmp"));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::kill(child, signalNumber);
            const int status = Wait(child);
            // The run must die of the signal itself, not exit with a code, so that its parent can
            // see it was interrupted. A run that finished before the signal came fails here too.
            ASSERT_TRUE(WIFSIGNALED(status)) << ReadText(dir / "child.err");
            EXPECT_EQ(WTERMSIG(status), signalNumber);
            EXPECT_EQ(Hidden(), std::set<std::string> {});
            EXPECT_FALSE(fs::exists(dir / "back.gpx"));
            EXPECT_EQ(Checksums("big"), before);
        }
    }
}

// After a SIGKILL the next run on the same output takes it over: its lock,
// and the temporary file the killed run left, for every command.
TEST_F(PrevodCliNothingLost, AKilledRunsTemporaryFileGoesWithTheNextRunOfEveryCommand)
{
    WriteText(dir / "big.csv", ManyWaypoints(400000));
    ASSERT_EQ(Shell("$CLI csv2shp big.csv"), 0);
    std::string list;
    for (int i = 0; i < 1000000; ++i)
        list += std::to_string(i) + " 50.1 14.5\n";
    WriteText(dir / "list.txt", list);
    for (const std::vector<std::string>& arguments : {
             std::vector<std::string> { "shp2csv", "big_jtsk.shp", "back.csv" },
             std::vector<std::string> { "shp2csv", "big_jtsk.shp", "back.gpx" },
             std::vector<std::string> { "list", "list.txt", "back.txt" },
         }) {
        SCOPED_TRACE(arguments[0] + " " + arguments[2]);
        const pid_t child = Start(arguments);
        ASSERT_TRUE(AwaitHidden(arguments[2] + "."));
        ASSERT_TRUE(AwaitHidden(".tmp"));
        ::kill(child, SIGKILL);
        ASSERT_TRUE(WIFSIGNALED(Wait(child)));
        // SIGKILL cannot be caught, so the killed run has no chance to clean up. This checks that
        // something was left behind; without it the empty set after the next run would prove
        // nothing.
        EXPECT_NE(Hidden(), std::set<std::string> {});
        EXPECT_EQ(
            Shell("$CLI " + arguments[0] + " " + arguments[1] + " " + arguments[2] + " 2>/dev/null"), 0);
        EXPECT_EQ(Hidden(), std::set<std::string> {});
        EXPECT_TRUE(fs::exists(dir / arguments[2]));
    }
}

// A waypoint file whose first waypoint line is bad ends the run before its
// first point: the earlier layers stay whole, exit status 1.
TEST_F(PrevodCliNothingLost, ABadFirstWaypointLineLeavesTheEarlierLayers)
{
    WriteText(dir / "pt.csv", ManyWaypoints(3));
    ASSERT_EQ(Shell("$CLI csv2shp pt.csv"), 0);
    const std::string before = Checksums("pt");
    WriteText(dir / "pt.csv", kCsvHeader + WaypointLine("Zly", "50.1", "14.4", "250m") + ManyWaypoints(2));
    EXPECT_EQ(Shell("$CLI csv2shp pt.csv 2>err.txt"), 1);
    EXPECT_NE(ReadText(dir / "err.txt").find("řádek 5"), std::string::npos) << ReadText(dir / "err.txt");
    EXPECT_EQ(Checksums("pt"), before);
    EXPECT_EQ(Hidden(), std::set<std::string> {});
}

TEST_F(PrevodCliNothingLost, ALineOfAnyLengthIsABadLineInBoundedMemory)
{
    WriteText(dir / "long.txt",
        "50 15\n" + std::string(5 << 20, 'x') + "\n" + std::string(3 << 20, ' ') + "\n50 15\n"
            + std::string(2 << 20, '1'));
    // One thread and two must give the same output and the same errors, in the order of the input
    // lines.
    for (const char* threads : { "1", "2" }) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(
            Shell(std::string("$CLI --threads ") + threads + " wgs2jtsk long.txt >out.txt 2>err.txt"), 1);
        EXPECT_EQ(ReadText(dir / "out.txt"),
            "-703011.903 -1058147.284 -45.004\n-703011.903 -1058147.284 -45.004\n");
        // Each message quotes just the first 40 bytes of its line, so an overlong line does not
        // flood the error output.
        const std::string prefix = "line longer than 1048576 bytes, beginning '";
        EXPECT_EQ(ReadText(dir / "err.txt"),
            "prevod-cli: line 2: " + prefix + std::string(40, 'x') + "'...\n"
                + "prevod-cli: line 3: " + prefix + std::string(40, ' ') + "'...\n"
                + "prevod-cli: line 5: " + prefix + std::string(40, '1') + "'...\n");
    }
}

} // namespace
} // namespace prevod
