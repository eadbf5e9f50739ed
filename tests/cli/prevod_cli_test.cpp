// prevod-cli as a user runs it: the built program on small inputs, its
// output, messages and exit status.

#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using prevod::testing::CliRun;

// Runs the built program through the fixture's Cli call, which takes an argument string and
// optional standard input and gives back exit status, standard output and standard error, compared
// here mostly byte for byte. Status 0 means the run went through, 1 that at least one input line
// failed while the good lines were still converted, and 2 that the command line or the named file
// was refused with nothing converted. The Prague and Moravia pairs are shared by many tests, so a
// change in the transformation or the number format shows up in all of them.
class PrevodCli : public prevod::testing::CliFixture {
protected:
    PrevodCli()
        : CliFixture("prevod_cli_test_")
    {
    }
};

// Expected values: the library's results, which agree with PROJ's cs2cs to
// within 6 mm (transform_proj_test.cpp), written by RealToText with ".".
constexpr const char* kPragueArea = "50 15";
// The result carries its line feed while the input does not, so tests join results directly but
// add the feed to inputs themselves. The input has no height and is converted as height 0, which
// is why a third number still comes out.
constexpr const char* kPragueAreaJtsk = "-703011.903 -1058147.284 -45.004\n";
constexpr const char* kMoravia = "49.5 16.5 300";
// The trailing zeros of -1126197.500 matter: they pin metres to three decimals even where fewer
// digits would express the value.
constexpr const char* kMoraviaJtsk = "-602293.729 -1126197.500 255.575\n";

TEST_F(PrevodCli, WgsToJtskWritesXYAndHeightPerLine)
{
    const CliRun run = Cli("wgs2jtsk", std::string(kPragueArea) + "\n" + kMoravia + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(kPragueAreaJtsk) + kMoraviaJtsk);
    EXPECT_EQ(run.err, "");
}

TEST_F(PrevodCli, JtskToWgsWritesLatitudeLongitudeAndHeight)
{
    // The first line leaves the height out and still gets one in the result; the second writes
    // -1126197.5 without the padding zeros, which the reader must accept.
    const CliRun run = Cli("jtsk2wgs", "-600000 -1150000\n-602293.729 -1126197.5 255.575\n");
    EXPECT_EQ(run.status, 0);
    // The second line is the forward result of 49.5 N 16.5 E, 300 m: it comes
    // back within a few mm (1e-7 degree is about 1 cm).
    std::istringstream lines(run.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // Compared as text, because this also fixes the format: degrees with up to 15 significant
    // digits, the height with three decimals.
    EXPECT_EQ(first, "49.2894620336661 16.5669842139248 44.610");
    double latitude = 0, longitude = 0, height = 0;
    // The variables start at 0, so a missing or empty second line leaves values far from the
    // expected ones and the checks below fail.
    std::istringstream(second) >> latitude >> longitude >> height;
    EXPECT_NEAR(latitude, 49.5, 1e-7);
    EXPECT_NEAR(longitude, 16.5, 1e-7);
    // Both the height read and the height written are rounded to millimetres, so an exact 300
    // cannot be asked for; 2 mm leaves room for that.
    EXPECT_NEAR(height, 300.0, 0.002);
}

// A CRLF file got CRLF on its copied lines and LF on its converted ones;
// metres were written as short as they went ("-1126197.5", "44.61").
TEST_F(PrevodCli, EachLineKeepsItsEndAndMetresCarryThreeDecimals)
{
    // Three CRLF lines (a comment, a point, a blank one) and then a point ending in LF: the end
    // must be taken from each line itself, not from the first line or the platform.
    const CliRun forward
        = Cli("--threads 1 wgs2jtsk", "# body\r\n50 15\r\n\r\n" + std::string(kMoravia) + "\n");
    EXPECT_EQ(
        forward.out, "# body\r\n-703011.903 -1058147.284 -45.004\r\n\r\n-602293.729 -1126197.500 255.575\n");
    // The same input on two threads must give the same bytes, so the line ends have to survive the
    // splitting of work as well.
    const CliRun threaded
        = Cli("--threads 2 wgs2jtsk", "# body\r\n50 15\r\n\r\n" + std::string(kMoravia) + "\n");
    EXPECT_EQ(threaded.out, forward.out);
    // The second point is the forward result of 50 15. Its coordinates were cut to millimetres, so
    // the latitude returns as 50.0000000102555, about 1 mm off, and the height as 0.000.
    const CliRun inverse = Cli("jtsk2wgs", "-600000 -1150000\r\n-703011.903 -1058147.284 -45.004\n");
    EXPECT_EQ(
        inverse.out, "49.2894620336661 16.5669842139248 44.610\r\n50.0000000102555 14.9999999950458 0.000\n");
}

TEST_F(PrevodCli, FieldSeparatorsAndMissingHeightAndFileArgument)
{
    struct Case {
        const char* name;
        const char* input;
    };
    // Every case spells the same point, 50 15 at height 0, so one expected text serves them all;
    // 5E1 and 1.5e+1 are 50 and 15. The input without a line feed still gets one in the output.
    // CRLF is tested apart because its output differs by the carriage return.
    const Case cases[] = {
        { "height absent", "50 15\n" },
        { "height zero", "50 15 0\n" },
        { "tabs and runs of spaces", "\t50  \t15   0  \n" },
        { "last line without line feed", "50 15" },
        { "exponent form", "5E1 1.5e+1\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Cli("wgs2jtsk", c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, kPragueAreaJtsk);
        EXPECT_EQ(run.err, "");
    }
    // The file holds the Moravia point while standard input holds the Prague one, so the output
    // tells which of the two was read.
    const fs::path file = Write("points.txt", std::string(kMoravia) + "\n");
    {
        SCOPED_TRACE("CRLF line end");
        const CliRun run = Cli("wgs2jtsk", "50 15\r\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "-703011.903 -1058147.284 -45.004\r\n");
    }
    const CliRun fromFile = Cli("wgs2jtsk " + file.string(), "50 15\n");
    EXPECT_EQ(fromFile.out, kMoraviaJtsk);
    // A lone dash as the file name means standard input.
    const CliRun dash = Cli("wgs2jtsk -", "50 15\n");
    EXPECT_EQ(dash.out, kPragueAreaJtsk);
}

TEST_F(PrevodCli, CommentsAndBlankLinesAreCopiedSoLineNumbersStayAligned)
{
    // Seven lines in, seven lines out. A line of blanks is copied with its blanks, a # after
    // leading spaces still begins a comment, and the last comment gains the line feed it lacked.
    const std::string input = "# lat lon h\n\n50 15\n   \n  # indented\n49.5 16.5 300\n# last, no feed";
    const CliRun run = Cli("wgs2jtsk", input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
        std::string("# lat lon h\n\n") + kPragueAreaJtsk + "   \n  # indented\n" + kMoraviaJtsk
            + "# last, no feed\n");
}

TEST_F(PrevodCli, PointsOutsideTheCountryAreConvertedSilentlyWithAnywhere)
{
    // The converted values are not fixed here, only that there are some and that no message
    // accompanies them.
    const CliRun run = Cli("--anywhere wgs2jtsk", "45 10\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out, "");
    // These are Prague's coordinates in the wrong order, refused without the option as 284 km
    // outside; here the option also stands after the command.
    EXPECT_EQ(Cli("jtsk2wgs --anywhere", "-1043007.407 -742802.273\n").status, 0);
}

TEST_F(PrevodCli, BadLinesAreReportedWithTheirNumberAndTheRestIsConverted)
{
    // Good points stand first and last, so the test sees both that conversion goes on after a
    // failure and that the failed lines still count towards the line numbers.
    const std::string input = std::string(kPragueArea) + "\n" + "50 x\n" // line 2
        + "50\n" // line 3
        + "50 15 0 7\n" // line 4
        + "50,5 15\n" // line 5: the decimal mark is "."
        + "50 1E400\n" // line 6: reads, but is beyond a double
        + kMoravia + "\n"; // line 7
    const CliRun run = Cli("wgs2jtsk", input);
    EXPECT_EQ(run.status, 1);
    // A failed line leaves nothing in the output, not even an empty line: seven lines in give two
    // lines out. Only comments and blank lines are copied through.
    EXPECT_EQ(run.out, std::string(kPragueAreaJtsk) + kMoraviaJtsk);
    // A bad number is quoted as the whole field, so '50,5' is not split at the comma. 1E400 is
    // well formed but above the largest double, about 1.8e308, and therefore gets the overflow
    // message instead of the syntax one.
    EXPECT_EQ(run.err,
        "prevod-cli: line 2: 'x' is not a valid floating point value\n"
        "prevod-cli: line 3: 2 or 3 numbers expected, found 1\n"
        "prevod-cli: line 4: 2 or 3 numbers expected, found more\n"
        "prevod-cli: line 5: '50,5' is not a valid floating point value\n"
        "prevod-cli: line 6: Floating point overflow\n");
}

TEST_F(PrevodCli, ImpossiblePositionsAreBadLines)
{
    // The bounds themselves are allowed: -90 -180 converts, while 91, -95 and 180.5 fail. The
    // option --anywhere lifts only the limit to the two countries, not these bounds.
    const std::string input = std::string(kPragueArea) + "\n" + "91 15 0\n" // line 2
        + "-95 15 0\n" // line 3
        + "50 180.5\n" // line 4
        + "-90 -180\n" // line 5: the pole is a position
        + kMoravia + "\n"; // line 6
    const CliRun run = Cli("--anywhere wgs2jtsk", input); // the pole is no point of the country
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(run.out);
    std::vector<std::string> out;
    // getline drops the line feed; it is put back so that the lines compare directly with the
    // shared constants.
    for (std::string line; std::getline(lines, line);)
        out.push_back(line + "\n");
    // Must stop the test on failure, since the elements are indexed next. The three lines are
    // Prague, the pole and Moravia; the pole's values are left unchecked.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], kPragueAreaJtsk);
    EXPECT_EQ(out[2], kMoraviaJtsk);
    EXPECT_EQ(run.err,
        "prevod-cli: line 2: Latitude 91 lies outside -90 to 90\n"
        "prevod-cli: line 3: Latitude -95 lies outside -90 to 90\n"
        "prevod-cli: line 4: Longitude 180.5 lies outside -180 to 180\n");
    // The other direction has no such bounds.
    EXPECT_EQ(Cli("jtsk2wgs", "-600000 -1150000\n").status, 0);
}

TEST_F(PrevodCli, ATextWithANulByteIsQuotedWhole)
{
    // The length 7 is needed: built from the bare literal, the string would end at the NUL after
    // "50.". The seven bytes are 5, 0, the point, NUL, a space, 2 and the line feed.
    const CliRun run = Cli("wgs2jtsk", std::string("50.\0 2\n", 7) + kPragueArea + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kPragueAreaJtsk);
    // The message shows the NUL as two visible characters, a backslash and a zero, so the quoted
    // text is not cut short at the byte.
    EXPECT_EQ(run.err, "prevod-cli: line 1: '50.\\0' is not a valid floating point value\n");
}

TEST_F(PrevodCli, ZeroYIsABadLineOfTheInverse)
{
    // The two lines fail differently in floating point: a nonzero number over zero is a division
    // by zero, zero over zero is an invalid operation. Both count as bad lines, and the point
    // after them is still converted.
    const CliRun run = Cli("jtsk2wgs", "-600000 0\n0 0\n-600000 -1150000\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "49.2894620336661 16.5669842139248 44.610\n");
    EXPECT_EQ(run.err,
        "prevod-cli: line 1: Floating point division by zero\n"
        "prevod-cli: line 2: Invalid floating point operation\n");
}

TEST_F(PrevodCli, UsageErrorsExitWithTwo)
{
    const char* cases[] = {
        "", // no direction
        "wgs2wgs", // unknown direction
        "--nope wgs2jtsk", // unknown option
        "wgs2jtsk a.txt b.txt", // two files
        "wgs2jtsk /nonexistent/points.txt",
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const CliRun run = Cli(arguments, "50 15\n");
        EXPECT_EQ(run.status, 2);
        // Standard input holds a valid point each time, so an empty output shows that the run was
        // refused before any line was converted.
        EXPECT_EQ(run.out, "");
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the wording free.
        EXPECT_EQ(run.err.rfind("prevod-cli: ", 0), 0u) << run.err;
    }
}

TEST_F(PrevodCli, OptionsStandBeforeOrAfterTheCommandAndDashesEndThem)
{
    // In the last case the double dash ends the options and the single dash after it is the file
    // operand, standard input.
    const char* cases[] = {
        "--threads 2 wgs2jtsk",
        "wgs2jtsk --threads=2",
        "wgs2jtsk --threads 3 --threads 1", // the last one counts
        "wgs2jtsk -- -",
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const CliRun run = Cli(arguments, "50 15\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, kPragueAreaJtsk);
        EXPECT_EQ(run.err, "");
    }
    struct Refusal {
        const char* arguments;
        const char* message;
    };
    // The same option gets a different message by its place and command: --name-field ahead of
    // shp2csv is told where it belongs, with wgs2jtsk it is told which command it is for.
    const Refusal refusals[] = {
        { "wgs2jtsk --nope", "prevod-cli: unknown option --nope\n" },
        { "--name-field x shp2csv a.shp", "prevod-cli: --name-field belongs after shp2csv\n" },
        { "--name-field x wgs2jtsk", "prevod-cli: --name-field is for shp2csv\n" },
        { "wgs2jtsk --threads", "prevod-cli: --threads needs a number of threads\n" },
        { "wgs2jtsk --threads=0", "prevod-cli: --threads needs a number from 1 to 256\n" },
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.arguments);
        const CliRun run = Cli(r.arguments, "50 15\n");
        EXPECT_EQ(run.status, 2);
        // Takes the first line with its feed. Without any feed, npos + 1 wraps to 0, the text
        // becomes empty and the comparison fails as it should.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), r.message);
        EXPECT_NE(run.err.find("usage: prevod-cli"), std::string::npos);
    }
}

TEST_F(PrevodCli, HelpShowsTheUsage)
{
    // Help that was asked for goes to standard output with status 0, whereas the usage shown after
    // a mistake goes to standard error with status 2.
    const CliRun run = Cli("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: prevod-cli [--fields] wgs2jtsk [FILE]\n", 0), 0u);
    EXPECT_NE(run.out.find("jtsk2wgs"), std::string::npos);
    EXPECT_NE(run.out.find("--fields"), std::string::npos);
}

// The synopsis, the text a usage error shows, names each command with every
// option it takes, and the options of all commands once.
TEST_F(PrevodCli, HelpSynopsisNamesEveryCommandWithItsOptions)
{
    const std::string help = Cli("--help").out;
    // The synopsis ends at the first blank line; the longer descriptions after it must not satisfy
    // the checks on its entries.
    const std::string synopsis = help.substr(0, help.find("\n\n"));
    // Each entry with its continuation lines.
    std::vector<std::string> entries;
    std::size_t at = 0;
    while (at < synopsis.size()) {
        std::size_t end = synopsis.find("\n", at);
        // The cut before the blank line leaves the last line without a feed. Its end is then the
        // end of the text, and the step past it finishes the loop.
        if (end == std::string::npos)
            end = synopsis.size();
        const std::string line = synopsis.substr(at, end - at);
        // A line naming the program opens an entry and any other line continues the one before.
        // The test for an empty list keeps back() from being called when the very first line does
        // not name the program.
        if (line.find("prevod-cli ") != std::string::npos || entries.empty())
            entries.push_back(line);
        else
            entries.back() += line;
        at = end + 1;
    }
    // The entry text is any part that singles out one entry, such as INPUT.gpkg against INPUT.shp.
    // An empty option list checks only that the entry exists.
    const struct {
        const char* entry;
        std::vector<const char*> options;
    } commands[] = {
        { "prevod-cli [--fields] convert", { "--from", "--to", "--report" } },
        { "prevod-cli csv2shp", { "--report" } },
        { "INPUT.shp", { "--name-field", "--report" } },
        { "INPUT.gpkg", { "--layer", "--name-field", "--report" } },
        { "prevod-cli list",
            { "--from", "--to", "--columns", "--separator", "--decimal-comma", "--decimal-point", "--header",
                "--no-header", "--show-layout", "--report" } },
        { "prevod-cli --official [cz|sk]", {} },
        { "prevod-cli --anywhere", { "convert" } },
        { "prevod-cli --threads N", {} },
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.entry);
        const auto entry = std::find_if(entries.begin(), entries.end(),
            [&](const std::string& e) { return e.find(command.entry) != std::string::npos; });
        // Has to end the test here, because the iterator is dereferenced below.
        ASSERT_NE(entry, entries.end()) << synopsis;
        for (const char* option : command.options)
            EXPECT_NE(entry->find(option), std::string::npos) << option << " in " << *entry;
    }
    // --report is told once, with every command that takes it.
    const std::size_t report = help.find("\n  --report FILE.html  (list, convert, csv2shp, shp2csv)");
    ASSERT_NE(report, std::string::npos);
    EXPECT_EQ(help.find("\n  --report", report + 1), std::string::npos);
    EXPECT_NE(help.find("wgs2jtsk, jtsk2wgs, convert and list refuse"), std::string::npos);
}

// The GeoPackage output is csv2shp's: its paragraph stands under csv2shp,
// before shp2csv's, which writes waypoints only.
TEST_F(PrevodCli, HelpTellsTheGeoPackageOutputUnderCsv2shp)
{
    const std::string help = Cli("--help").out;
    const std::size_t csv2shp = help.find("\n  csv2shp   ");
    const std::size_t shp2csv = help.find("\n  shp2csv   ");
    const std::size_t gpkg = help.find("An OUTPUT ending with .gpkg");
    ASSERT_NE(csv2shp, std::string::npos);
    ASSERT_NE(shp2csv, std::string::npos);
    // The GeoPackage text needs no check of its own: if it is absent, its position is npos, the
    // largest value, and the comparison with shp2csv fails.
    EXPECT_GT(gpkg, csv2shp);
    EXPECT_LT(gpkg, shp2csv);
}

TEST_F(PrevodCli, LinesLongerThanTheReadBufferAndManyLinesStream)
{
    // As long as a line may be: several read buffers and input blocks.
    const std::string longComment = "#" + std::string((1 << 20) - 1, 'x');
    std::string input = longComment + "\n";
    // The zeros only lengthen the line; the values stay 50 and 15, so each line must give the
    // Prague result.
    const std::string padded = "50.000000000000000000000000000000 15.000000000000000000000000000000\n";
    for (int i = 0; i < 40000; ++i) // about 2.7 MB, across several buffer refills
        input += padded;
    const CliRun run = Cli("wgs2jtsk", input);
    EXPECT_EQ(run.status, 0);
    // Guards the substr calls below, which throw when they start beyond the end of the text.
    ASSERT_GT(run.out.size(), longComment.size());
    EXPECT_EQ(run.out.substr(0, longComment.size() + 1), longComment + "\n");
    std::string expected;
    for (int i = 0; i < 40000; ++i)
        expected += kPragueAreaJtsk;
    // A plain comparison keeps a failure from printing more than a megabyte of text on each side.
    EXPECT_TRUE(run.out.substr(longComment.size() + 1) == expected);
}

// Every field a call writes, in its order, each value %.17g. The expected
// texts come from tests/reference/extended_reference.py, an independent
// evaluation of the same steps with a 64-bit significand (mpmath), rounding
// to double where a field is stored. A double-precision implementation
// differs in 13 of the forward and 18 of the inverse values.
TEST_F(PrevodCli, FieldsMatchTheExtendedPrecisionReference)
{
    struct Case {
        const char* name;
        const char* arguments;
        const char* input;
        const char* expected;
    };
    // 17 significant digits tell any two doubles apart, so equal text means equal values. Fields
    // hold rounded steps too: in the first case the minutes 4.5768380517 leave 0.5768380517 * 60 =
    // 34.6102831 seconds, kept as 34.61028, and JtskX is RhoSinEpsilon negated and rounded to
    // 741817.792. Reordering the assignments or dropping a rounding changes the text.
    const Case cases[] = {
        { "forward, Prague", "--fields wgs2jtsk", "50.0755 14.4378 235.5\n",
            "Latitude=50.075499999999998 Longitude=14.437799999999999 NormalRadius=6390729.9064678531 "
            "WgsX=3972046.1094262744 WgsY=1022641.8246983812 WgsZ=4868363.4337122655 "
            "BesselX=3971449.7645107321 BesselY=1022569.1661461105 BesselZ=4867889.0216424651 "
            "LatitudeStep0=0.87399607265546486 LatitudeStep1=0.8739959744902851 "
            "LatitudeStep2=0.87399597421937947 BesselLatitude=50.076280634195143 "
            "BesselLongitude=14.438894255763744 BesselLatMinutes=4.5768380517085916 "
            "BesselLonMinutes=26.333655345824631 BesselLatSeconds=34.610280000000003 "
            "BesselLonSeconds=20.01932 OutputHeight=190.21000000000001 "
            "SphereLatitude=0.87328337591299088 SphereLongitude=0.18152558227472085 "
            "ConeLatitude=1.3727359319597963 ConeLongitude=0.63020255353779253 "
            "Rho=1281116.0577067414 Epsilon=0.6175510511267952 RhoSinEpsilon=741817.79239528952 "
            "RhoCosEpsilon=1044492.5639753697 JtskX=-741817.79200000002 JtskY=-1044492.564\n" },
        { "inverse, Prague", "jtsk2wgs --fields", "-743210.123 -1043210.987 245.5\n",
            "TabDx=0 TabDy=0 Rho=1280878.7804968858 Epsilon=0.61901664728560846 "
            "ConeLongitude=0.63169817473389289 ConeLatitude=1.3727731222297355 "
            "SphereLatitude=0.8734526523421049 SphereLongitude=0.18190480570509185 "
            "SphereLatitudeOffset=0.58519329204348858 BesselLatitude=50.085992224679941 "
            "BesselLongitude=14.417179328344794 BesselLatMinutes=5.1595334807964832 "
            "BesselLonMinutes=25.030759700687639 BesselLatSeconds=9.5720100000000006 "
            "BesselLonSeconds=1.84558 NormalRadius=6389954.7159167249 BesselX=3971069.062345631 "
            "BesselY=1020866.4992564578 BesselZ=4868624.5550371995 WgsZ=4869098.9313941319 "
            "WgsY=1020939.1242105134 WgsX=3971665.4549927455 LatitudeStep0=0.87415196769379222 "
            "LatitudeStep1=0.87415181719724955 LatitudeStep2=0.87415181678083687 "
            "OutputHeight=290.791 Latitude=50.085209755235162 Longitude=14.416087394420412\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Cli(c.arguments, c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.expected);
    }
}

// The common mistakes of a point given to the point commands: each a failed
// line (exit 1) whose message says how far away the point lies and what
// would put it inside, near which town; the good lines around it convert.
TEST_F(PrevodCli, PointsOutsideTheTerritoryAreFailedLinesNamingTheMistake)
{
    struct Case {
        const char* command;
        const char* line;
        const char* message; // the whole reason
    };
    // Each suggestion follows from undoing one mistake. 5.0875 times ten is 50.875, north of
    // Prague's 50.0875, hence Děčín; 5741350.45 less 5 000 000 is 741350.45, which then still
    // needs its sign changed. Where no such change is offered, as for 50 -170, the message ends
    // with the distance.
    const Case cases[] = {
        { "wgs2jtsk", "-50.0875 14.42",
            "bod leží mimo Českou republiku a Slovensko, 10 886 km od jejich hranic; opačné znaménko šířky? "
            "pak by "
            "ležel u Prahy" },
        { "wgs2jtsk", "5.0875 14.42",
            "bod leží mimo Českou republiku a Slovensko, 4 757 km od jejich hranic; šířka desetkrát menší "
            "(chybí "
            "číslice)? pak by ležel u Děčína" },
        { "wgs2jtsk", "14.42 50.0875",
            "bod leží mimo Českou republiku a Slovensko, 4 564 km od jejich hranic; prohozená zeměpisná "
            "šířka a "
            "délka? pak by ležel u Prahy" },
        { "wgs2jtsk", "50 -170", "bod leží mimo Českou republiku a Slovensko, 8 773 km od jejich hranic" },
        { "wgs2jtsk", "51.0504 13.7373", // Dresden, which the former rectangle took
            "bod leží mimo Českou republiku a Slovensko, 33 km od jejich hranic" },
        { "wgs2jtsk", "741350.45 1043300.00",
            "bod leží mimo Českou republiku a Slovensko (šířka nebo délka není úhel na Zemi); metry S-JTSK "
            "místo "
            "stupňů? pak by ležel u Prahy" },
        { "jtsk2wgs", "-1043007.407 -742802.273",
            "bod leží mimo Českou republiku a Slovensko, 284 km od jejich hranic; prohozené souřadnice? pak "
            "by "
            "ležel u Prahy" },
        { "jtsk2wgs", "741350.45 1043300.00",
            "bod leží mimo Českou republiku a Slovensko (X a Y programu jsou v obou zemích záporné); kladné "
            "Y X "
            "zeměměřičů místo záporných X Y programu? pak by ležel u Prahy" },
        { "jtsk2wgs", "1043300.00 741350.45",
            "bod leží mimo Českou republiku a Slovensko (X a Y programu jsou v obou zemích záporné); kladné "
            "Y X "
            "zeměměřičů v opačném pořadí místo záporných X Y programu? pak by ležel u Prahy" },
        { "jtsk2wgs", "5741350.45 6043300.00",
            "bod leží mimo Českou republiku a Slovensko (X a Y programu jsou v obou zemích záporné); "
            "souřadnice "
            "S-JTSK/05 (o 5 000 000 m větší) a kladné Y X zeměměřičů místo záporných X Y programu? pak by "
            "ležel "
            "u Prahy" },
        { "jtsk2wgs", "14.4212547 50.0875231 300",
            "bod leží mimo Českou republiku a Slovensko (X a Y programu jsou v obou zemích záporné); stupně "
            "WGS84 "
            "(délka první) místo metrů S-JTSK? pak by ležel u Prahy" },
        { "jtsk2wgs", "-742802.273 -104300.741",
            "bod leží mimo Českou republiku a Slovensko, 830 km od jejich hranic; Y desetkrát menší (chybí "
            "číslice)? pak by ležel u Prahy" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const bool forward = std::string(c.command) == "wgs2jtsk";
        const std::string good = forward ? kPragueArea : "-742802.273 -1043007.407";
        const CliRun run = Cli(c.command, good + "\n" + c.line + "\n" + good + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string("prevod-cli: line 2: ") + c.message + "\n");
        const CliRun alone = Cli(c.command, good + "\n");
        // The expected text comes from a run of the good point alone, so this checks that a failed
        // neighbour changes nothing, without fixing the values.
        EXPECT_EQ(run.out, alone.out + alone.out);
        // --anywhere converts it as before.
        const CliRun anywhere = Cli(std::string("--anywhere ") + c.command, std::string(c.line) + "\n");
        // This one is left out in the forward direction because 741350.45 is no latitude, and
        // --anywhere does not lift the bound of 90 degrees. The same text is in the inverse cases
        // too, where it does convert.
        if (std::string(c.line) != "741350.45 1043300.00" || !forward) {
            EXPECT_EQ(anywhere.status, 0) << anywhere.err;
            EXPECT_NE(anywhere.out, "");
        }
    }
}

// Points near the ends of both countries convert both ways.
TEST_F(PrevodCli, TheCornersOfBothCountriesConvertBothWays)
{
    const std::string corners = "50.2239 12.1950 650\n" // Aš
                                "51.0380 14.4520 340\n" // Šluknov
                                "50.7360 15.7400 1640\n" // Sněžka
                                "48.1486 17.1077 180\n" // Bratislava
                                "47.7990 18.7170 150\n" // Štúrovo
                                "48.7164 21.2611 250\n" // Košice
                                "48.9050 22.3750 230\n" // Ubľa, by Ukraine
                                "49.0550 22.5130 400\n"; // Nová Sedlica
    const CliRun forward = Cli("wgs2jtsk", corners);
    EXPECT_EQ(forward.status, 0) << forward.err;
    // The forward output is fed in unchanged, so its column order and number format must also be
    // valid input for the inverse.
    const CliRun back = Cli("jtsk2wgs", forward.out);
    EXPECT_EQ(back.status, 0) << back.err;
    // One line per corner. The coordinates are not compared; the point is that neither direction
    // refuses a place so close to the border.
    EXPECT_EQ(std::count(back.out.begin(), back.out.end(), '\n'), 8);
}

} // namespace
