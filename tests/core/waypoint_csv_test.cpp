// The waypoint CSV file: how a line is taken apart, the date, time and
// altitude rules, the lines as written, and reading whole files.
#include "core/formats/waypoint_csv.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace prevod {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// The bulk conversions run with '.'; the tests leave the separator as found.
class WaypointCsv : public ::testing::Test {
protected:
    // DecimalSeparator is a global that outlives the test, so its value is saved before it is
    // changed. TearDown puts it back even when an ASSERT has ended the test early, and the tests
    // after this one find it as it was.
    void SetUp() override
    {
        saved_ = DecimalSeparator;
        DecimalSeparator = '.';
    }
    void TearDown() override { DecimalSeparator = saved_; }

    // Each line gets a fresh Waypoint, so a value left by an earlier line cannot pass for a parsed
    // one. Whatever ParseWaypointLine throws goes through to the caller, which the tests of bad
    // numbers rely on.
    static Waypoint Parse(std::string_view line)
    {
        Waypoint waypoint;
        ParseWaypointLine(line, waypoint);
        return waypoint;
    }

    // Reads the file to its end the way a conversion would: Next fills the waypoint and returns
    // false when no more come. An exception from the constructor, Next or Close reaches the test.
    static std::vector<Waypoint> ReadAll(const std::string& path)
    {
        std::vector<Waypoint> all;
        WaypointReader reader(path);
        // One Waypoint serves all the calls of Next; push_back copies it, so the next call cannot
        // change those already collected.
        Waypoint waypoint;
        while (reader.Next(waypoint))
            all.push_back(waypoint);
        reader.Close();
        return all;
    }

private:
    char saved_ = '.';
};

// Builds a full line of sixteen columns in the order of the file, where the month stands before
// the day. The parsed date has the day first: month "6", day "15" and year "99" come back as
// "15.6.99". The parts are texts, not numbers, so that a test can tell "0" from "00".
std::string Line(const std::string& month, const std::string& day, const std::string& year,
    const std::string& hour, const std::string& minute, const std::string& second,
    const std::string& altitude = "245")
{
    return "W,Kostel,50.5,14.5," + month + "," + day + "," + year + "," + hour + "," + minute + "," + second
        + ",,18,Default Color,S+N," + altitude + ",0";
}

// A name is cut at 10 characters in either code page, so one name comes
// back the same from a shapefile in code page 1250 and from a GeoPackage in
// UTF-8 (a cut at 10 bytes once gave "Plešné jez" and "Plešné j").
TEST(ShortWaypointName, CutsAtTenCharactersNotBytes)
{
    struct Case {
        std::string name;
        // Says how the bytes of the name are counted. With true, "š" is two bytes but one
        // character, so the ten characters of "Plešné jez" take twelve bytes; with false each byte
        // is a character.
        bool utf8;
        // The number of characters at the end that must survive the cut, taken out of the ten.
        // "Cesta na Sněžku 12" with 3 keeps " 12" and fills the other seven places from the front:
        // "Cesta n" + " 12". When the end alone is longer than ten, as with 12 here, the name is
        // cut from the front as if nothing were to be kept.
        std::size_t keptEnd;
        std::string cut;
    };
    const Case cases[] = {
        { "Plešné jezero", true, 0, "Plešné jez" },
        { "Ple\x9An\xE9 jezero", false, 0, "Ple\x9An\xE9 jez" }, // the same in code page 1250
        { "Staroměstské nám.", true, 0, "Staroměsts" },
        { "abcdefghiČ", true, 0, "abcdefghiČ" }, // 10 characters, 11 bytes: whole
        { "Kostel", true, 0, "Kostel" }, { "Cesta na Sněžku 12", true, 3, "Cesta n 12" },
        { "Cesta na Sněžku 12", true, 0, "Cesta na S" }, { "Trasa       1234567", true, 8, "Tr 1234567" },
        { "x 12345678901", true, 12, "x 12345678" }, // a number that cannot fit is cut too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortWaypointName(c.name, c.utf8, c.keptEnd), c.cut);
    }
}

TEST_F(WaypointCsv, KostelLineGivesEveryPart)
{
    // Day, month and time are joined as they stand in the line, with no zero filling and no
    // century added. The coordinates can be compared exactly, since 50.5 and 14.5 have exact
    // binary values.
    const Waypoint w = Parse("W,Kostel,50.5,14.5,6,15,99,9,5,7,,18,Default Color,S+N,245,0");
    EXPECT_EQ(w.Name, "Kostel");
    EXPECT_EQ(w.Latitude, 50.5);
    EXPECT_EQ(w.Longitude, 14.5);
    EXPECT_EQ(w.Date, "15.6.99");
    EXPECT_EQ(w.Time, "9:5:7");
    EXPECT_EQ(w.Symbol, "18");
    // The altitude is kept twice, as the text of the line and as the number read from it; the
    // tests of the altitude limit check that the two change together.
    EXPECT_EQ(w.Altitude, "245");
    EXPECT_EQ(w.Height, 245.0);
}

// Date and time are both left empty only when all six texts equal 12, 31, 1989, 0, 0, 1.
// "00:00:01" names the same moment but is another text, so it is kept, and a match in the date
// alone or the time alone is not enough. The lines WaypointLine writes carry 23:59:59 on that day,
// so they do not fall under this rule.
TEST_F(WaypointCsv, NoDateRuleComparesTheTexts)
{
    struct Case {
        const char* name;
        std::string line;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        { "receiver's no-time mark", Line("12", "31", "1989", "0", "0", "1"), "", "" },
        { "same moment, zero-filled", Line("12", "31", "1989", "00", "00", "01"), "31.12.1989", "00:00:01" },
        { "the date alone", Line("12", "31", "1989", "23", "59", "59"), "31.12.1989", "23:59:59" },
        { "the time alone", Line("6", "15", "1999", "0", "0", "1"), "15.6.1999", "0:0:1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Waypoint w = Parse(c.line);
        EXPECT_EQ(w.Date, c.date);
        EXPECT_EQ(w.Time, c.time);
    }
}

// The limit itself still counts as known: 10000 is kept, 10000.0001 is not. The number is compared
// and not the text, so "1E5" is caught too. An unknown altitude becomes the text "0.0" with height
// 0, while a usable one keeps its text unchanged, spaces included, and only the number is read
// without them.
TEST_F(WaypointCsv, AltitudeAbove10000IsUnknown)
{
    struct Case {
        const char* altitude;
        const char* text;
        double height;
    };
    const Case cases[] = {
        { "10000", "10000", 10000.0 },
        { "10000.0001", "0.0", 0.0 },
        { "1E5", "0.0", 0.0 },
        { "-12.5", "-12.5", -12.5 },
        { " 7 ", " 7 ", 7.0 },
        { "9999.99", "9999.99", 9999.99 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        const Waypoint w = Parse(Line("6", "15", "99", "9", "5", "7", c.altitude));
        EXPECT_EQ(w.Altitude, c.text);
        EXPECT_EQ(w.Height, c.height);
    }
}

// The columns have no quoting, so "Ko,stel" ends the name at "Ko" and puts "stel" where the
// latitude belongs. That is no number, and the whole line fails instead of giving a waypoint in
// the wrong place.
TEST_F(WaypointCsv, FieldsAreTakenUpToEachComma)
{
    // A name cannot hold a comma: the rest shifts into the following fields.
    EXPECT_THROW(Parse("W,Ko,stel,50.5,14.5,6,15,99,9,5,7,,18,Default Color,S+N,245,0"), ConvertError);
    // The first two characters go, whatever they are.
    EXPECT_EQ(Parse("WXName,1,2,6,15,99,9,5,7,,18,C,S,3,0").Name, "Name");
    // Names travel byte for byte, code page 1250 included.
    EXPECT_EQ(Parse("W,\x8A\xED\x9A"
                    "ek,1,2,6,15,99,9,5,7,,18,C,S,3,0")
                  .Name,
        "\x8A\xED\x9A"
        "ek");
    // Two commas side by side make an empty name, which is allowed; the columns after it must not
    // move up, so the latitude is still 1.
    const Waypoint empty = Parse("W,,1,2,6,15,99,9,5,7,,18,C,S,3,0");
    EXPECT_EQ(empty.Name, "");
    EXPECT_EQ(empty.Latitude, 1.0);
}

// A column that is missing reads as an empty text, and an empty text is no number, so a line that
// ends too early fails with the message for ''. Otherwise the message quotes the column as it
// stands, which lets the user find it in the file.
TEST_F(WaypointCsv, BadNumbersEndTheReadingWithTheConversionError)
{
    struct Case {
        const char* name;
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        { "four columns only", "W,A,50.1,14.4", "'' is not a valid floating point value" },
        { "no depth column", "W,A,50.1,14.4,6,15,99,9,5,7,,18,C,S,245",
            "'' is not a valid floating point value" },
        { "comma decimal mark", "W,A,50;1,14.4,6,15,99,9,5,7,,18,C,S,245,0",
            "'50;1' is not a valid floating point value" },
        { "letter in longitude", "W,A,50.1,14.4x,6,15,99,9,5,7,,18,C,S,245,0",
            "'14.4x' is not a valid floating point value" },
        { "no comma at all", "W,Kostel", "'' is not a valid floating point value" },
        { "lone W", "W", "'' is not a valid floating point value" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Parse(c.line);
            // FAIL leaves the whole test, so once a bad line has been read without an exception
            // the remaining cases are not tried.
            FAIL() << "read";
        } catch (const ConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // 1E400 is a well-formed number that no double can hold, so it ends in a MathError and not in
    // the ConvertError of the cases above. Callers that handle only one of the two would let the
    // other through.
    try {
        Parse("W,A,1E400,14.4,6,15,99,9,5,7,,18,C,S,245,0");
        FAIL() << "a latitude beyond the double range";
    } catch (const MathError& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

// Only a number whose double would be infinite overflows: one just above the
// largest double that still rounds down to it is stored.
TEST_F(WaypointCsv, NumbersAtTheEdgeOfTheDoubleRange)
{
    struct Case {
        const char* name;
        const char* line;
        double latitude; // when stored
        // Null means that the line must be read. The loop checks both ways: a line read although
        // an error was due fails at the null check, and an unexpected MathError fails because its
        // text is compared with null.
        const char* error; // or this MathError
    };
    // The largest double is 1.7976931348623157e308, and half a step above it lies at about
    // 1.797693134862315808e308. The first number is just below that half and rounds down;
    // 1.797693134862316E308 is above it and would become infinite. At the other end 1E-400 becomes
    // 0 with no error.
    const Case cases[] = {
        { "rounds down to the largest double", "W,A,1.7976931348623158E308,14.4,6,15,99,9,5,7,,18,C,S,245,0",
            1.7976931348623157e308, nullptr },
        { "rounds up beyond it", "W,A,1.797693134862316E308,14.4,6,15,99,9,5,7,,18,C,S,245,0", 0,
            "Floating point overflow" },
        { "negative beyond it", "W,A,-1E309,14.4,6,15,99,9,5,7,,18,C,S,245,0", 0, "Floating point overflow" },
        { "an altitude far below", "W,A,50,14.4,6,15,99,9,5,7,,18,C,S,-1E400,0", 0,
            "Floating point overflow" },
        { "the smallest number underflows quietly", "W,A,1E-400,14.4,6,15,99,9,5,7,,18,C,S,245,0", 0.0,
            nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const Waypoint w = Parse(c.line);
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(w.Latitude, c.latitude);
        } catch (const MathError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST_F(WaypointCsv, WrittenCoordinatesAreCutToElevenCharacters)
{
    struct Case {
        long double value;
        const char* text;
    };
    // The finished text is cut after eleven characters, whatever they are: "50.12345678" has two
    // digits, the point and eight decimals, while a minus sign costs "-14.1234567" one decimal.
    // Shorter texts are not filled up with zeros.
    const Case cases[] = {
        { 49.5L, "49.5" },
        { 50.123456789012L, "50.12345678" },
        { 50.123456789999L, "50.12345678" }, // cut, not rounded
        { -14.123456789L, "-14.1234567" }, // the sign is one of the eleven
        { 0.0L, "0" },
        { 1.5e-7L, "1.5E-7" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoordinateText(c.value), c.text);
    // Only the name and the two coordinates vary; date, time, symbol, colour, altitude and depth
    // are the same in each line. An empty name still leaves its comma, without which the reader
    // would take the latitude for the name.
    EXPECT_EQ(WaypointLine("Kostel", 49.5L, 14.25L),
        "W,Kostel,49.5,14.25,12,31,1989,23,59,59,,18,Default Color,S+N,0,0");
    EXPECT_EQ(WaypointLine("", 49.5L, 14.25L), "W,,49.5,14.25,12,31,1989,23,59,59,,18,Default Color,S+N,0,0");
}

TEST_F(WaypointCsv, WrittenFileIsExactAndReadsBack)
{
    TempFolder folder;
    const std::string path = folder / "body.csv";
    WriteText(path, "an older file, longer than the new one will be, to be overwritten\n");
    WaypointWriter writer(path);
    writer.WriteHeader();
    writer.Write("Kostel", 50.123456789012L, 14.5L);
    writer.Write("", 49.5L, 13.0L);
    // Close has to come before the file is read back, since a write that failed may be reported
    // only there, as the test of the full disk shows.
    writer.Close();

    EXPECT_EQ(ReadText(path),
        "Version 2\r\n"
        "Version 2\r\n"
        "ZoneOffset:,0.000000\r\n"
        "\"Type\",\"Name\",\"Lat\",\"Long\",\"Month#\",\"Day#\",\"Year\",\"Hour\",\"Min\",\"Sec\","
        "\"Comment\",\"Symbol#\",\"SymbolColor\",\"SymbolDisplay\",\"Altitude (Meters)\",\"Depth "
        "(Meters)\"\r\n"
        "W,Kostel,50.12345678,14.5,12,31,1989,23,59,59,,18,Default Color,S+N,0,0\r\n"
        "W,,49.5,13,12,31,1989,23,59,59,,18,Default Color,S+N,0,0\r\n");

    const std::vector<Waypoint> read = ReadAll(path);
    // An ASSERT, because read[0] and read[1] below would reach past the end of a shorter vector.
    ASSERT_EQ(read.size(), 2u);
    for (const Waypoint& w : read) {
        EXPECT_EQ(w.Date, "31.12.1989");
        EXPECT_EQ(w.Time, "23:59:59");
        EXPECT_EQ(w.Symbol, "18");
        EXPECT_EQ(w.Altitude, "0");
        EXPECT_EQ(w.Height, 0.0);
    }
    EXPECT_EQ(read[0].Name, "Kostel");
    // Writing cut the coordinate, so it is the cut value that comes back and not 50.123456789012.
    EXPECT_EQ(read[0].Latitude, 50.12345678);
    EXPECT_EQ(read[1].Name, "");
    EXPECT_EQ(read[1].Longitude, 13.0);
}

// The first byte alone decides: the header, an empty line, another record type, a small "w" and an
// indented "W" are passed over without an error. The three that count also differ in their line
// ends, LF, CR LF and none, and none of these may change what is read.
TEST_F(WaypointCsv, ReaderTakesOnlyLinesBeginningWithCapitalW)
{
    TempFolder folder;
    const std::string path = folder / "mixed.csv";
    WriteText(path,
        "Version 2\r\n"
        "ZoneOffset:,0.000000\r\n"
        "\"Type\",\"Name\"\r\n"
        "\r\n"
        "T,track,50,14,6,15,99,9,5,7,,18,C,S,1,0\n"
        "w,lower,50,14,6,15,99,9,5,7,,18,C,S,1,0\n"
        " W,indented,50,14,6,15,99,9,5,7,,18,C,S,1,0\n"
        "W,first,50.1,14.1,6,15,99,9,5,7,,18,C,S,1,0\n" // LF alone
        "W,second,50.2,14.2,6,15,99,9,5,7,,18,C,S,2,0\r\n" // CR LF
        "\n"
        "W,third,50.3,14.3,6,15,99,9,5,7,,18,C,S,3,0"); // no line end at all
    const std::vector<Waypoint> read = ReadAll(path);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].Name, "first");
    EXPECT_EQ(read[1].Name, "second");
    EXPECT_EQ(read[2].Name, "third");
    EXPECT_EQ(read[1].Height, 2.0);
    EXPECT_EQ(read[2].Latitude, 50.3);
}

TEST_F(WaypointCsv, ByteOrderMarkAtTheStartIsPassedOver)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string first = "W,first,50.1,14.1,6,15,99,9,5,7,,18,C,S,1,0\r\n";
    const std::string second = "W,second,50.2,14.2,6,15,99,9,5,7,,18,C,S,2,0\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> names;
    };
    // The mark is recognised only as its three bytes together. Two of them stay glued to the first
    // line, which then does not begin with W and is passed over, so only "second" is read.
    const Case cases[] = {
        { "mark before the first waypoint", bom + first + second, { "first", "second" } },
        { "mark before the header", bom + "Version 2\r\n" + first, { "first" } },
        { "mark and one waypoint without line end", bom + "W,only,50,14,6,15,99,9,5,7,,18,C,S,1,0",
            { "only" } },
        { "mark alone", bom, {} },
        // Only at the start of the file is it a mark; elsewhere it is a
        // line's own text, and the line no waypoint.
        { "mark on the second line", first + bom + second, { "first" } },
        { "half a mark", "\xEF\xBB" + first + second, { "second" } },
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "bom.csv";
        WriteText(path, c.text);
        std::vector<std::string> names;
        for (const Waypoint& w : ReadAll(path))
            names.push_back(w.Name);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(WaypointCsv, LinesLongerThanTheReadBufferArriveWhole)
{
    TempFolder folder;
    const std::string path = folder / "long.csv";
    // One long line is to be skipped and the other kept. The latitude after the long name shows
    // that the end of that line was not lost, and "after" that the reader found the start of the
    // next.
    const std::string longName(700 * 1024, 'N');
    WriteText(path,
        "X" + std::string(600 * 1024, 'x') + "\n" + "W," + longName + ",50,14,6,15,99,9,5,7,,18,C,S,1,0\r\n"
            + "W,after,51,15,6,15,99,9,5,7,,18,C,S,1,0\r\n");
    const std::vector<Waypoint> read = ReadAll(path);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Name, longName);
    EXPECT_EQ(read[0].Latitude, 50.0);
    EXPECT_EQ(read[1].Name, "after");
}

TEST_F(WaypointCsv, LineReaderOnAPipeKeepsEveryByteButTheLineFeed)
{
    // The reader behind the waypoint file also reads prevod-cli's standard
    // input: a pipe, read once from start to end, whose lines keep their
    // carriage returns for the caller to judge.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = "# a comment\r\n\nW,x\r\nlast without end\r";
    // The text is short enough for the pipe to hold, so writing it before anyone reads does not
    // block. The write end must then be closed: while it is open, the reader would wait for more
    // bytes instead of meeting the end.
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    LineReader reader(ends[0]);
    std::vector<std::string> lines;
    std::string_view line;
    // The view is copied into a string of its own before NextLine is called again, so the list
    // does not depend on the reader's memory.
    while (reader.NextLine(line))
        lines.emplace_back(line);
    ::close(ends[0]);
    // The lines alone would not tell an ordinary end of input from a failed read, so the error is
    // asked for after the loop.
    EXPECT_EQ(reader.Error(), 0);
    EXPECT_EQ(lines, (std::vector<std::string> { "# a comment\r", "", "W,x\r", "last without end\r" }));
}

TEST_F(WaypointCsv, EmptyAndHeaderOnlyFilesYieldNoWaypoint)
{
    TempFolder folder;
    const std::string path = folder / "empty.csv";
    WriteText(path, "");
    EXPECT_TRUE(ReadAll(path).empty());
    WaypointWriter writer(path);
    writer.WriteHeader();
    writer.Close();
    EXPECT_TRUE(ReadAll(path).empty());
}

TEST_F(WaypointCsv, FilesThatCannotBeOpenedOrCreated)
{
    TempFolder folder;
    struct Case {
        const char* name;
        // Each action only constructs a reader or writer, so the error must come from the
        // constructor and not from the first Next or Write.
        std::function<void()> action;
        const char* error;
    };
    const std::string readOnly = folder / "ro.csv";
    WriteText(readOnly, "");
    // Mode 0444 takes the right to write from the owner too, which is what the last case needs.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const Case cases[] = {
        { "missing source", [&] { WaypointReader reader(folder / "none.csv"); }, "File not found" },
        { "source is a folder", [&] { WaypointReader reader(folder.Path().string()); },
            "File access denied" },
        { "target folder missing", [&] { WaypointWriter writer(folder / "none/a.csv"); }, "File not found" },
        { "read-only target", [&] { WaypointWriter writer(readOnly); }, "File access denied" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            FAIL() << "opened";
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST_F(WaypointCsv, FullDiskIsReportedOnClose)
{
    TempFolder folder;
    const std::string path = folder / "out.csv";
    // The header takes 201 bytes and the first waypoint 66, together 267, which fits; the second
    // adds 64 and would reach 331, beyond the 300 allowed.
    testing::FileSizeLimit limit(300);
    WaypointWriter writer(path);
    writer.WriteHeader();
    writer.Write("Kostel", 50.5L, 14.5L);
    writer.Write("Most", 50.5L, 14.5L);
    // Only Close stands in the try block, so an exception from WriteHeader or Write would fail the
    // test: a failed write has to be reported by Close.
    try {
        writer.Close();
        FAIL() << "wrote beyond the limit";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
}

} // namespace
} // namespace prevod
