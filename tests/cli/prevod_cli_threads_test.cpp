// prevod-cli on several threads: every command writes the same bytes, the
// same messages and the same exit status with --threads 1 (the single loop)
// as with more, on inputs that span many blocks and hold every kind of line.

#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;
namespace fs = std::filesystem;

struct ShellRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

class PrevodCliThreads : public ::testing::Test {
protected:
    // Runs `shell` (with the program as $CLI) in the test's folder.
    ShellRun Shell(const std::string& shell)
    {
        const std::string out = dir / "stdout.txt";
        const std::string err = dir / "stderr.txt";
        const std::string command = "cd " + Quoted(dir.Path().string()) + " && CLI=" + PREVOD_CLI + " && ( "
            + shell + " ) >" + Quoted(out) + " 2>" + Quoted(err);
        const int raw = std::system(command.c_str());
        ShellRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadText(out);
        run.err = ReadText(err);
        fs::remove(out);
        fs::remove(err);
        return run;
    }

    // The bytes of the files a folder of the test holds, by name.
    std::vector<std::pair<std::string, std::string>> FolderBytes(const std::string& sub)
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::directory_iterator(dir.Path() / sub))
            files.emplace_back(entry.path().filename().string(), ReadText(entry.path().string()));
        std::sort(files.begin(), files.end());
        return files;
    }

    TempFolder dir;
};

// Points over the country and beyond, with every kind of line the loop
// treats apart: comments, blank lines, CR LF ends, too few and too many
// numbers, words, a number beyond a double, and a point whose
// transformation fails (Y = 0 in the inverse direction).
std::string MixedLines(int count, bool jtsk)
{
    std::string text;
    char line[96];
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    for (int i = 0; i < count; ++i) {
        const double a = next(), b = next(), c = next();
        if (jtsk)
            std::snprintf(
                line, sizeof line, "%.3f %.3f %.3f", -430000 - 480000 * a, -930000 - 300000 * b, 2000 * c);
        else
            std::snprintf(line, sizeof line, "%.8f %.8f %.3f", 48.5 + 2.6 * a, 12.0 + 7.0 * b, 2000 * c);
        switch (i % 97) {
        case 3:
            text += "# a comment " + std::to_string(i) + "\n";
            break;
        case 11:
            text += "\n";
            break;
        case 17:
            text += std::string(line) + "\r\n";
            break;
        case 23:
            text += "50\n";
            break;
        case 31:
            text += "1 2 3 4\n";
            break;
        case 37:
            text += "sever jih\n";
            break;
        case 41:
            text += "1E400 15\n";
            break;
        case 43:
            text += jtsk ? "-700000 0 0\n" : "91 15\n";
            break;
        case 47:
            text += "   \t \r\n";
            break;
        default:
            text += std::string(line) + "\n";
        }
    }
    return text;
}

// Many blocks of lines in both directions, with and without --fields, from
// a file and from a pipe, a last line without its line end, and a comment
// line longer than a block.
TEST_F(PrevodCliThreads, PointCommandsWriteTheSameOnAnyNumberOfThreads)
{
    const std::string longComment = "#" + std::string(300000, 'x') + "\n";
    WriteText(dir / "wgs.txt", MixedLines(12000, false) + longComment + MixedLines(3000, false) + "50 15");
    WriteText(dir / "jtsk.txt", MixedLines(12000, true) + longComment + "-700000 -1000000");
    const std::string runs[] = {
        "$CLI {} wgs2jtsk wgs.txt",
        "$CLI {} jtsk2wgs jtsk.txt",
        "$CLI {} --fields wgs2jtsk wgs.txt",
        "$CLI {} --fields jtsk2wgs - < jtsk.txt",
        "cat wgs.txt | $CLI {} wgs2jtsk",
    };
    for (const std::string& pattern : runs) {
        const auto with = [&pattern](const std::string& threads) {
            std::string command = pattern;
            return command.replace(command.find("{}"), 2, threads);
        };
        const ShellRun single = Shell(with("--threads 1"));
        SCOPED_TRACE(pattern);
        // The inputs make the runs worth comparing: bad lines are reported
        // on standard error and fail the run, the good ones are written.
        EXPECT_EQ(single.status, 1);
        EXPECT_NE(single.err.find("line 24: 2 or 3 numbers expected, found 1"), std::string::npos);
        EXPECT_GT(single.out.size(), 600000u);
        EXPECT_EQ(single.out.back(), '\n');
        for (const char* threads : { "--threads 2", "--threads=3", "--threads 8", "" }) {
            SCOPED_TRACE(threads);
            const ShellRun many = Shell(with(threads));
            EXPECT_EQ(many.status, single.status);
            EXPECT_EQ(many.err, single.err);
            EXPECT_TRUE(many.out == single.out) << "the outputs differ";
        }
    }
}

// Small inputs at the edges of a block, and runs that end on an error of
// the input or the output.
TEST_F(PrevodCliThreads, EdgesAndFailuresAreTheSameOnAnyNumberOfThreads)
{
    WriteText(dir / "empty.txt", "");
    WriteText(dir / "feed.txt", "\n");
    WriteText(dir / "one.txt", "50 15");
    WriteText(dir / "crlf.txt", "50 15\r\n49.5 16.5 300\r\n");
    WriteText(dir / "bad.txt", "50 15\nx\n");
    WriteText(dir / "bom.txt",
        "\xEF\xBB\xBF"
        "50 15\n# \xEF\xBB\xBF stays\n");
    WriteText(dir / "bom-only.txt", "\xEF\xBB\xBF");
    WriteText(dir / "bom-late.txt",
        "50 15\n\xEF\xBB\xBF"
        "50 15\n");
    fs::create_directory(dir / "folder");
    const char* runs[] = {
        "$CLI {} wgs2jtsk empty.txt",
        "$CLI {} wgs2jtsk feed.txt",
        "$CLI {} wgs2jtsk one.txt",
        "$CLI {} wgs2jtsk crlf.txt",
        "$CLI {} wgs2jtsk bad.txt",
        "$CLI {} wgs2jtsk bom.txt",
        "cat bom.txt | $CLI {} wgs2jtsk",
        "$CLI {} wgs2jtsk bom-only.txt",
        "$CLI {} wgs2jtsk bom-late.txt",
        "$CLI {} wgs2jtsk folder", // opens, but every read fails
        "$CLI {} wgs2jtsk missing.txt",
        "$CLI {} wgs2jtsk crlf.txt > /dev/full",
    };
    for (const std::string pattern : runs) {
        const auto with = [&pattern](const std::string& threads) {
            std::string command = pattern;
            return command.replace(command.find("{}"), 2, threads);
        };
        SCOPED_TRACE(pattern);
        const ShellRun single = Shell(with("--threads 1"));
        for (const char* threads : { "--threads 2", "--threads 5" }) {
            SCOPED_TRACE(threads);
            const ShellRun many = Shell(with(threads));
            EXPECT_EQ(many.status, single.status);
            EXPECT_EQ(many.err, single.err);
            EXPECT_EQ(many.out, single.out);
        }
    }
    EXPECT_EQ(Shell("$CLI --threads 2 wgs2jtsk folder").err, "prevod-cli: read error: Is a directory\n");
    EXPECT_EQ(Shell("$CLI --threads 2 wgs2jtsk one.txt").out, "-703011.903 -1058147.284 -45.004\n");
    // A byte-order mark is passed over at the start of the input only.
    const ShellRun bom = Shell("$CLI --threads 2 wgs2jtsk bom.txt");
    EXPECT_EQ(bom.status, 0);
    EXPECT_EQ(bom.out, "-703011.903 -1058147.284 -45.004\n# \xEF\xBB\xBF stays\n");
    EXPECT_EQ(Shell("$CLI wgs2jtsk bom-only.txt").out, "");
    EXPECT_EQ(Shell("$CLI --threads 1 wgs2jtsk bom-late.txt").status, 1);
}

// The threads of a running process, as the kernel counts them; 0 when the
// process is gone.
int ThreadsOfProcess(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    }
    return 0;
}

// --threads N kept N + 1 threads busy (the reading and writing thread beside
// N workers: 2.9 cores for --threads 2); the thread that reads and writes is
// one of the N. The most threads the process holds while it converts
// several megabytes from a pipe.
TEST_F(PrevodCliThreads, ThreadsNIsTheNumberOfThreadsTheRunUses)
{
    for (const char* command : { "wgs2jtsk", "jtsk2wgs" }) {
        std::string lines;
        for (int i = 0; i < 100000; ++i)
            lines += command[0] == 'w' ? "50.0875231 14.4213456 291.532\n"
                                       : "-742802.273 -1043007.407 246.247\n";
        for (const int threads : { 2, 3, 5 }) {
            SCOPED_TRACE(std::string(command) + " --threads " + std::to_string(threads));
            int input[2];
            ASSERT_EQ(::pipe(input), 0);
            const std::string count = std::to_string(threads);
            const pid_t child = ::fork();
            if (child == 0) {
                ::dup2(input[0], 0);
                ::close(input[0]);
                ::close(input[1]);
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::dup2(null, 2);
                ::execl(
                    PREVOD_CLI, PREVOD_CLI, "--threads", count.c_str(), command, static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::close(input[0]);
            std::thread writer([&] {
                // Twice, so that the run lasts while it is watched.
                for (int round = 0; round < 2; ++round) {
                    std::size_t at = 0;
                    while (at < lines.size()) {
                        const ssize_t put = ::write(input[1], lines.data() + at, lines.size() - at);
                        if (put <= 0)
                            break;
                        at += static_cast<std::size_t>(put);
                    }
                }
                ::close(input[1]);
            });
            int most = 0;
            int status = 0;
            while (::waitpid(child, &status, WNOHANG) == 0) {
                most = std::max(most, ThreadsOfProcess(child));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            writer.join();
            EXPECT_EQ(most, threads);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
}

TEST_F(PrevodCliThreads, ThreadCountIsCheckedLikeAnyOption)
{
    for (const char* bad : { "--threads 0", "--threads -1", "--threads x", "--threads=", "--threads 3x" }) {
        SCOPED_TRACE(bad);
        const ShellRun run = Shell(std::string("$CLI ") + bad + " wgs2jtsk < /dev/null");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--threads needs a number from 1 to"), std::string::npos);
    }
    EXPECT_EQ(Shell("$CLI wgs2jtsk --threads").status, 2);
}

// `count` waypoints over the country, some with an empty name or an unknown
// altitude, with track lines between them; the waypoint `bad` (from 0) has
// a longitude that is not a number.
std::string Waypoints(int count, int bad = -1)
{
    std::string csv = kCsvHeader;
    char line[160];
    for (int i = 0; i < count; ++i) {
        const std::string name = i % 1000 == 7 ? "" : "B" + std::to_string(i);
        const double lat = 48.6 + 2.4 * ((i * 7919LL) % 10007) / 10007.0;
        const double lon = 12.1 + 6.7 * ((i * 104729LL) % 10009) / 10009.0;
        if (i == bad)
            std::snprintf(line, sizeof line, "W,%s,%.8f,14.x,6,15,99,9,5,7,,18,Default Color,S+N,245,0\r\n",
                name.c_str(), lat);
        else
            std::snprintf(line, sizeof line, "W,%s,%.8f,%.8f,6,15,99,9,5,7,,18,Default Color,S+N,%s,0\r\n",
                name.c_str(), lat, lon, i % 500 == 3 ? "10500.5" : std::to_string(100 + i % 1500).c_str());
        csv += line;
        if (i % 3000 == 1)
            csv += "T,a track line\r\n";
    }
    return csv;
}

// The layers, tables and waypoint file are the same to the byte whether a
// block is transformed beside the writing of the one before or not; so are
// the messages and exit status of a run that a bad waypoint line or a bad
// point ends on the way.
TEST_F(PrevodCliThreads, BulkConversionsWriteTheSameFilesOnAnyNumberOfThreads)
{
    constexpr int kCount = 30000; // several blocks
    WriteText(dir / "body.csv", Waypoints(kCount));
    WriteText(dir / "cut.csv", Waypoints(kCount, kCount - 5000));

    // A layer with a point that is not a number, past the first blocks.
    const ShellRun made = Shell("mkdir nan && $CLI --threads 1 csv2shp body.csv nan/body");
    ASSERT_EQ(made.status, 0) << made.err;
    {
        std::fstream shp(dir / "nan/body_jtsk.shp", std::ios::in | std::ios::out | std::ios::binary);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        shp.seekp(100 + 28 * 20000 + 12);
        shp.write(reinterpret_cast<const char*>(&nan), sizeof nan);
        ASSERT_TRUE(shp.good());
    }

    std::vector<std::vector<std::pair<std::string, std::string>>> results;
    std::vector<ShellRun> runs;
    for (const char* threads : { "1", "2", "3" }) {
        SCOPED_TRACE(threads);
        const std::string out = std::string("t") + threads;
        const std::string t = std::string(" --threads ") + threads + " ";
        fs::create_directory(dir / out);
        runs.push_back(Shell("$CLI" + t + "csv2shp body.csv " + out + "/body"));
        runs.push_back(Shell("$CLI" + t + "shp2csv " + out + "/body_jtsk.shp " + out + "/back.csv"));
        runs.push_back(Shell("$CLI" + t + "csv2shp cut.csv " + out + "/cut"));
        runs.push_back(Shell("$CLI" + t + "shp2csv --name-field 0 nan/body_jtsk.shp " + out + "/nan.csv"));
        results.push_back(FolderBytes(out));
    }
    ASSERT_EQ(results[0].size(), 22u); // two pairs of layers, two waypoint files
    for (std::size_t i = 1; i < results.size(); ++i) {
        for (std::size_t f = 0; f < results[0].size(); ++f) {
            SCOPED_TRACE(results[0][f].first);
            ASSERT_EQ(results[i][f].first, results[0][f].first);
            EXPECT_TRUE(results[i][f].second == results[0][f].second) << "the files differ";
        }
    }
    for (std::size_t r = 4; r < runs.size(); ++r) {
        EXPECT_EQ(runs[r].status, runs[r % 4].status);
        EXPECT_EQ(runs[r].err, runs[r % 4].err);
    }
    // The runs compared are what they should be: converted to the end (with
    // the empty names reported), cut at the bad line, cut at the bad point.
    EXPECT_EQ(runs[0].status, 0);
    EXPECT_EQ(runs[1].status, 0);
    EXPECT_NE(runs[1].err.find("V záznamech 8,1008,"), std::string::npos);
    EXPECT_EQ(runs[2].status, 1);
    EXPECT_NE(runs[2].err.find("'14.x' is not a valid floating point value"), std::string::npos);
    EXPECT_EQ(fs::file_size(dir / "t1/cut_jtsk.shp"), 100 + 28u * (kCount - 5000));
    EXPECT_EQ(runs[3].status, 1);
    const std::string cut = ReadText(dir / "t1/nan.csv");
    EXPECT_EQ(std::count(cut.begin(), cut.end(), '\n'), 4 + 20000);
}

} // namespace
} // namespace prevod
