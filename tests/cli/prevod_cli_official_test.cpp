// prevod-cli --official: ČÚZK's official transformation for the point
// commands and the bulk ones, its refusals and its exit status.

#include "core/convert/bulk_conversion.h"
#include "core/geo/cuzk_grids.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

using namespace prevod::testing;

struct CliRun {
    std::string out;
    std::string err;
    // Stands for a run that did not end by exiting: -1 lies outside the 0 to 255 a process can
    // return, so it matches no expected status.
    int status = -1;
};

class PrevodCliOfficial : public ::testing::Test {
protected:
    // Runs the program in the test's folder with `input` on its standard input.
    CliRun Cli(
        const std::string& arguments, const std::string& input = "", const std::string& environment = "")
    {
        // Written before every run, so an empty `input` means an empty standard input and nothing
        // is left over from the call before.
        WriteText(dir / "stdin.txt", input);
        // The shell changes folder first, which lets tests name files such as body.csv without a
        // path. `environment` stands directly before the program, so its assignment holds for that
        // one command. Standard error goes to a file to keep it apart from the output that
        // RunCommand returns.
        const CommandResult result = RunCommand("cd " + dir.Path().string() + " && " + environment + " "
            + PREVOD_CLI + " " + arguments + " < stdin.txt 2> stderr.txt");
        const int status = WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1;
        return { result.output, ReadText(dir / "stderr.txt"), status };
    }

    TempFolder dir;
};

// ČÚZK's published example: 50 N, 15 E, 100 m is X -703011.900, Y -1058147.294, H 55.562 (Bpv).
TEST_F(PrevodCliOfficial, CuzkExampleBothWays)
{
    CliRun run = Cli("--official wgs2jtsk", "50 15 100\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "-703011.900 -1058147.294 55.562\n");
    EXPECT_EQ(run.err, "");

    run = Cli("--official jtsk2wgs -", "-703011.900 -1058147.294 55.562\n");
    EXPECT_EQ(run.status, 0);
    double lat = 0, lon = 0, h = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "%lf %lf %lf", &lat, &lon, &h), 3) << run.out;
    EXPECT_NEAR(lat, 50.0, 1e-8); // about a millimetre
    EXPECT_NEAR(lon, 15.0, 1e-8);
    EXPECT_NEAR(h, 100.0, 0.001);

    // Without the option the own method, as before.
    EXPECT_EQ(Cli("wgs2jtsk", "50 15 100\n").out, "-703011.904 -1058147.285 54.995\n");
}

TEST_F(PrevodCliOfficial, PointOutsideTheTableIsALineThatFailed)
{
    // Košice: in the served territory, beyond ČÚZK's table of the Czech
    // Republic, when ČÚZK's chain is the one named (by itself it would take
    // GKÚ's).
    const CliRun run = Cli("--official=cz wgs2jtsk", "48.7164 21.2611 171\n50 15 100\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "-703011.900 -1058147.294 55.562\n");
    EXPECT_EQ(run.err, std::string("prevod-cli: line 1: ") + prevod::kOutsideCuzkTable + "\n");

    const CliRun back = Cli("--official=cz jtsk2wgs", "-262578.661 -1240037.16\n");
    EXPECT_EQ(back.status, 1);
    EXPECT_EQ(back.err, std::string("prevod-cli: line 1: ") + prevod::kOutsideCuzkTable + "\n");
}

// The official chain refused a mistaken point as outside its table before
// the territory could say what the mistake was: swapped axes by jtsk2wgs,
// convert and list all read "outside ČÚZK's table" by --official alone.
TEST_F(PrevodCliOfficial, MistakenPointOutsideTheTableIsDiagnosedAsWithoutIt)
{
    WriteText(dir / "body.txt", "1001 741234.12 1043210.55 245.30\n1004 1043300.00 741350.45 247.00\n");
    const struct {
        const char* arguments;
        const char* input;
        const char* message;
    } cases[] = {
        { "--official jtsk2wgs", "-1043007.407 -742802.273\n",
            "prevod-cli: line 1: bod leží mimo Českou republiku a Slovensko, 284 km od jejich hranic; "
            "prohozené souřadnice? pak by ležel u Prahy\n" },
        { "--official convert --from etrs89 --to jtsk", "14.4213456 50.0875231\n",
            "prevod-cli: line 1: bod leží mimo Českou republiku a Slovensko, 4 564 km od jejich hranic; "
            "prohozená zeměpisná šířka a délka? pak by ležel u Prahy\n" },
        { "--official convert --from jtsk-yx --to etrs89", "1043300.00 741350.45\n",
            "prevod-cli: line 1: bod leží mimo Českou republiku a Slovensko, 285 km od jejich hranic; "
            "prohozené souřadnice? pak by ležel u Prahy\n" },
        { "--official list --columns id,y,x,h body.txt", "",
            "prevod-cli: body.txt: řádek 2: bod leží mimo Českou republiku a Slovensko, 285 km od jejich "
            "hranic; prohozené souřadnice? pak by ležel u Prahy\n" },
        // --anywhere asks for no territory: the table's refusal stands.
        { "--official --anywhere jtsk2wgs", "-1043007.407 -742802.273\n",
            "prevod-cli: line 1: Bod leží mimo oblast opravné tabulky ČÚZK" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = Cli(c.arguments, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1).rfind(c.message, 0), 0u) << run.err;
    }
}

// A missing grid ends the run at once, naming the file, with status 2.
TEST_F(PrevodCliOfficial, MissingGridEndsTheRun)
{
    const CliRun run
        = Cli("--official wgs2jtsk", "50 15 100\n50 15 100\n", "PREVOD_DATA=" + dir.Path().string());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(prevod::kCuzkTableFile), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("line 2"), std::string::npos) << run.err;
}

TEST_F(PrevodCliOfficial, FieldsShowTheOfficialChain)
{
    CliRun run = Cli("--official --fields wgs2jtsk", "50 15 100\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(" TabDx=0.0334"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" OutputHeight=55.56"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" JtskX=-703011.9"), std::string::npos) << run.out;

    run = Cli("--official --fields jtsk2wgs", "-703011.900 -1058147.294 55.562\n");
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 matches at the very start: the inverse writes the table shifts first,
    // so no blank stands before TabDx here as it does in the forward direction.
    EXPECT_EQ(run.out.rfind("TabDx=0.0334", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(" TabDy=0.0588"), std::string::npos) << run.out;
    // The own method's sphere series is not the official chain's.
    EXPECT_EQ(run.out.find("SphereLatitudeOffset"), std::string::npos) << run.out;
}

// Each point by the chain that covers it: Bratislava by GKÚ's, Praha by
// ČÚZK's; --fields names GKÚ's chain and shows JTSK03 and the grid's
// offsets, and leaves ČÚZK's fields as they were.
TEST_F(PrevodCliOfficial, EachPointTakesItsCountrysChain)
{
    CliRun run = Cli("--official wgs2jtsk", "48.14382 17.10997 180\n50 15 100\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "-573570.728 -1280868.360 136.117\n-703011.900 -1058147.294 55.562\n");

    run = Cli("--official --fields wgs2jtsk", "48.14382 17.10997 180\n50 15 100\n");
    EXPECT_EQ(run.status, 0);
    const std::string slovak = run.out.substr(0, run.out.find('\n'));
    const std::string czech = run.out.substr(run.out.find('\n') + 1);
    EXPECT_EQ(slovak.rfind("Chain=sk Latitude=48.1438", 0), 0u) << slovak;
    EXPECT_NE(slovak.find(" Jtsk03X=-573572.158"), std::string::npos) << slovak;
    EXPECT_NE(slovak.find(" GridDLongitude=0.0707"), std::string::npos) << slovak;
    EXPECT_EQ(czech.rfind("Latitude=50 ", 0), 0u) << czech;
    EXPECT_EQ(czech.find("Chain"), std::string::npos) << czech;

    run = Cli("--official --fields jtsk2wgs", "-573570.728 -1280868.360 136.117\n");
    EXPECT_EQ(run.out.rfind("Chain=sk Rho=", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(" Latitude=48.143820"), std::string::npos) << run.out;
}

// --official cz|sk names the chain for every point; any other word is a
// usage error.
TEST_F(PrevodCliOfficial, NamedChainIsTakenForEveryPoint)
{
    // Brno lies in both chains' areas; ČÚZK's is the one by default.
    const std::string brno = "49.195 16.608 237\n";
    const std::string czech = Cli("--official wgs2jtsk", brno).out;
    EXPECT_EQ(Cli("--official cz wgs2jtsk", brno).out, czech);
    const CliRun slovak = Cli("--official sk wgs2jtsk", brno);
    EXPECT_EQ(slovak.status, 0);
    EXPECT_NE(slovak.out, czech);
    EXPECT_EQ(Cli("wgs2jtsk --official=sk -", brno).out, slovak.out);

    const CliRun bratislava = Cli("--official cz wgs2jtsk", "48.14382 17.10997 180\n");
    EXPECT_EQ(bratislava.status, 1);
    EXPECT_EQ(bratislava.err, std::string("prevod-cli: line 1: ") + prevod::kOutsideCuzkTable + "\n");

    const CliRun wrong = Cli("--official=hu wgs2jtsk", brno);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--official takes cz or sk"), std::string::npos) << wrong.err;
}

// The list's report counts the points that went by GKÚ's chain, and says
// nothing of it when none did.
TEST_F(PrevodCliOfficial, ListReportCountsThePointsOfGkusChain)
{
    WriteText(dir / "body.txt", "1 48.14382 17.10997\n2 50 15\n3 48.72063 21.25771\n");
    CliRun run = Cli("--official list body.txt out.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
        "prevod-cli: převedeno bodů: 3 (z toho na Slovensku oficiální transformací GKÚ: 2), řádků s chybou: "
        "0; zapsáno do out.txt\n");
    EXPECT_EQ(ReadText(dir / "out.txt").substr(0, 15), "1 -573570.729 -");

    WriteText(dir / "body.txt", "2 50 15\n");
    run = Cli("--official list body.txt out.txt");
    EXPECT_EQ(run.err, "prevod-cli: převedeno bodů: 1, řádků s chybou: 0; zapsáno do out.txt\n");
}

TEST_F(PrevodCliOfficial, BulkConversionsBothWays)
{
    const std::string csv
        = "Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\n"
          "\"Type\",\"Name\",\"Lat\",\"Long\",\"Month#\",\"Day#\",\"Year\",\"Hour\",\"Min\","
          "\"Sec\",\"Comment\",\"Symbol#\",\"SymbolColor\",\"SymbolDisplay\","
          "\"Altitude (Meters)\",\"Depth (Meters)\"\r\n"
          "W,Cuzk,50,15,6,15,99,9,5,7,,18,Default Color,S+N,100,0\r\n";
    WriteText(dir / "body.csv", csv);
    CliRun run = Cli("--official csv2shp body.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    // With no output name given, the layer takes the CSV's name plus _jtsk.
    const Bytes shp = ReadBytes(dir / "body_jtsk.shp");
    // A 100-byte header and one 28-byte point record. The record has 8 bytes of its own header and
    // 4 of shape type, so X starts at 112 and Y at 120.
    ASSERT_EQ(shp.size(), 128u);
    EXPECT_NEAR(DoubleAt(shp, 112), -703011.900, 0.0005);
    EXPECT_NEAR(DoubleAt(shp, 120), -1058147.294, 0.0005);

    run = Cli("--official shp2csv body_jtsk.shp zpet.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto points = CsvPoints(dir / "zpet.csv");
    ASSERT_EQ(points.size(), 1u);
    // Wider than the point test above, since the layer stores no height: the waypoint's 100 m are
    // lost on the way back. 2e-7 degree is about 2 cm of latitude.
    EXPECT_NEAR(points[0].lat, 50.0, 2e-7);
    EXPECT_NEAR(points[0].lon, 15.0, 2e-7);
}

} // namespace
