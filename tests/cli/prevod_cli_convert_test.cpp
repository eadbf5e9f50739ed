// prevod-cli convert: point lines from any system to any other, streaming as
// wgs2jtsk does; the systems themselves are tested in tests/core.

#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using prevod::testing::CliRun;

class PrevodCliConvert : public prevod::testing::CliFixture {
protected:
    PrevodCliConvert()
        : CliFixture("prevod_cli_convert_")
    {
    }
};

constexpr const char* kLines = "# GNSS points\n50.0875231 14.4213456 291.532\n\n49.1951234 16.6068765\r\n";

TEST_F(PrevodCliConvert, WgsToJtskWritesWhatWgs2jtskWrites)
{
    for (const char* options : { "", "--official ", "--fields ", "--official --fields " }) {
        SCOPED_TRACE(options);
        const CliRun convert = Cli(std::string(options) + "convert --from wgs84 --to jtsk", kLines);
        const CliRun wgs2jtsk = Cli(std::string(options) + "wgs2jtsk", kLines);
        EXPECT_EQ(convert.status, 0) << convert.err;
        EXPECT_EQ(convert.out, wgs2jtsk.out);
        EXPECT_EQ(convert.err, "");
    }
    // And back, the fields jtsk2wgs lists.
    const std::string jtsk = "-742802.273 -1043007.407 246.247\n";
    EXPECT_EQ(Cli("--fields convert --from jtsk --to etrs89", jtsk).out, Cli("--fields jtsk2wgs", jtsk).out);
}

// The README's three examples.
TEST_F(PrevodCliConvert, ConvertsBetweenTheSystemsInTheirAxisOrder)
{
    struct Case {
        const char* arguments;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        { "convert --from etrs89 --to tm33", "50.0875231 14.4213456 291.532\n",
            "5548522.331 458604.990 291.532\n" },
        { "convert --from jtsk-yx --to wgs84-dms", "742802.273 1043007.407 246.247\n",
            "50°05'15.08320\"N 14°25'16.84417\"E 291.532\n" },
        { "--official convert --from etrs89 --to jtsk05", "50.208297081 16.848326835 143.762\n",
            "-5568990.910 -6050538.709 100.003\n" },
        // 49 N, 19.5 E, 500 m by cs2cs EPSG:4979 EPSG:32634, and EPSG:4936.
        { "convert --from utm34 --to EPSG:4936", "390287.943 5428539.7561 500\n",
            "3952272.336 1399573.038 4790936.102\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = Cli(c.arguments, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.output);
    }
}

// What convert writes in degrees, minutes and seconds it reads back: the
// notation reader's forms, each angle written without spaces.
TEST_F(PrevodCliConvert, DegreesMinutesAndSecondsItWritesReadBack)
{
    const std::string points = "50.0875231 14.4213456 291.532\n48.7164 21.2611 206\n";
    const CliRun dms = Cli("convert --from etrs89 --to etrs89-dms", points);
    ASSERT_EQ(dms.status, 0) << dms.err;
    EXPECT_EQ(dms.out,
        "50°05'15.08316\"N 14°25'16.84416\"E 291.532\n48°42'59.04000\"N 21°15'39.96000\"E 206.000\n");
    const CliRun back = Cli("convert --from etrs89-dms --to etrs89", dms.out);
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "50.087523100 14.421345600 291.532\n48.716400000 21.261100000 206.000\n");
    EXPECT_EQ(
        Cli("convert --from wgs84 --to wgs84", "14.4E 50.1N\n").out, "50.100000000 14.400000000 0.000\n");
}

TEST_F(PrevodCliConvert, LinesAreCopiedFailedAndThreadedAsWgs2jtskDoes)
{
    std::string input = "# header\n";
    for (int i = 0; i < 20000; ++i)
        input += std::to_string(48.0 + (i % 300) / 100.0) + " " + std::to_string(12.5 + (i % 900) / 100.0)
            + " " + std::to_string(i % 1000) + "\n";
    input += "50 15 100 7\n";
    // Over the countries and around them: --anywhere, so that every point
    // converts and only the bad line fails.
    const CliRun one = Cli("--threads 1 --anywhere convert --from etrs89 --to tm33", input);
    const CliRun many = Cli("--threads 4 --anywhere convert --from etrs89 --to tm33", input);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(one.out, many.out);
    EXPECT_EQ(one.err, "prevod-cli: line 20002: 2 or 3 numbers expected, found more\n");
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(one.out.substr(0, 9), "# header\n");
}

// JTSK03 lines were refused by the system's name; GKÚ's grid now takes
// them to S-JTSK and back, 1-2 m apart in Slovakia (PROJ's cct on EPSG:8364
// gives Bratislava's S-JTSK as -573570.728 -1280868.360).
TEST_F(PrevodCliConvert, Jtsk03LinesGoThroughGkusGrid)
{
    const CliRun run = Cli("convert --from jtsk03 --to jtsk", "-573572.159 -1280867.976 136.117\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "-573570.728 -1280868.360 136.117\n");
    const CliRun back = Cli("convert --from EPSG:5514 --to EPSG:8353", run.out);
    EXPECT_EQ(back.out, "-573572.159 -1280867.976 136.117\n");
}

TEST_F(PrevodCliConvert, SystemsAreNamedOrRefusedAsUsage)
{
    CliRun run = Cli("convert --from wgs84 --to gauss", "50 15\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("needs a system: wgs84, wgs84-dms, etrs89"), std::string::npos) << run.err;
    run = Cli("convert --to jtsk", "50 15\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("convert needs --from SYSTEM and --to SYSTEM"), std::string::npos) << run.err;
    run = Cli("--fields convert --from etrs89 --to tm33", "50 15\n");
    EXPECT_EQ(run.status, 2);
    run = Cli("--help");
    for (const char* listed : { "  tm33       ETRS89-TM33 N, E, EPSG:3045", "  jtsk05-yx  ", "EPSG:32634" })
        EXPECT_NE(run.out.find(listed), std::string::npos) << listed;
}

} // namespace

namespace {

// convert once took any point: a surveyor's Y X swapped went to Germany, a
// TM33 easting without its first digit to the sea. A point whose input or
// result lies outside the Czech Republic and Slovakia is a failed line that
// says so; --anywhere converts it as before.
TEST_F(PrevodCliConvert, PointsOutsideTheTerritoryAreFailedLinesUnlessAnywhere)
{
    struct Case {
        const char* arguments;
        const char* line;
        const char* told; // a part of the message
    };
    const Case cases[] = {
        { "convert --from jtsk-yx --to etrs89", "1043300.00 741350.45\n", "prohozené" },
        { "convert --from etrs89 --to tm33", "-50.0875 14.42\n", "znaménk" },
        { "convert --from tm33 --to etrs89", "5549000 45000\n", "km od jejich hranic" },
        { "convert --from utm34 --to jtsk", "400000 5100000\n", "km od jejich hranic" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = Cli(c.arguments, c.line);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        const CliRun anywhere = Cli(std::string("--anywhere ") + c.arguments, c.line);
        EXPECT_EQ(anywhere.status, 0) << anywhere.err;
        EXPECT_NE(anywhere.out, "");
    }
    // A system whose mistakes are not told is named by its short name and
    // code (its title was English), the distance grouped as everywhere.
    EXPECT_EQ(Cli("convert --from jtsk05 --to etrs89", "1000 2000\n").err,
        "prevod-cli: line 1: bod leží mimo Českou republiku a Slovensko, 4 570 km od jejich hranic (jtsk05 "
        "(EPSG:5516))\n");
    // Inside, from every kind of system: the Tatras in UTM 34N, Praha in TM33.
    EXPECT_EQ(Cli("convert --from utm34 --to jtsk", "440000 5450000\n").status, 0);
    EXPECT_EQ(Cli("convert --from tm33 --to etrs89", "5549000 459000\n").status, 0);
}

} // namespace
