// --report of list, csv2shp and shp2csv: the HTML report written beside the
// run, with its files' checksums, its counts and its failed lines; a report
// that cannot be written is a usage error after the run.
#include "core/convert/report.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

using prevod::testing::ReadText;
using prevod::testing::TempFolder;
using prevod::testing::WriteText;

class PrevodCliReport : public ::testing::Test {
protected:
    int Cli(const std::string& arguments)
    {
        const std::string command
            = "cd " + dir_.Path().string() + " && " + PREVOD_CLI + " " + arguments + " > stdout 2> stderr";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string Path(const std::string& name) const { return dir_ / name; }
    TempFolder dir_;
};

const char kWaypoints[] = "W,P1,50.0875231,14.4212547,6,15,2024,9,5,7,,18,Default Color,S+N,300,0\r\n"
                          "W,P2,49.1951,16.6068,6,15,2024,9,5,7,,18,Default Color,S+N,250,0\r\n"
                          "W,P3,14.4212547,50.0875231,6,15,2024,9,5,7,,18,Default Color,S+N,250,0\r\n";

TEST_F(PrevodCliReport, ListWritesTheCountsTheChecksumsAndTheBadLine)
{
    WriteText(Path("body.txt"),
        "1001 743712.55 1043220.10 245.30\n1002 598412.20 1160450.00 310.00\n1003 59x412.20 1160450.00 "
        "1.0\n");
    EXPECT_EQ(Cli("list --columns id,y,x,h --report protokol.html body.txt"), 1);
    const std::string html = ReadText(Path("protokol.html"));
    EXPECT_NE(html.find("prevod-cli list"), std::string::npos);
    EXPECT_NE(html.find(prevod::FileSha256(Path("body.txt"))), std::string::npos);
    EXPECT_NE(html.find(prevod::FileSha256(Path("body_wgs.txt"))), std::string::npos);
    EXPECT_NE(html.find("<tr><th>Převedeno</th><td class=\"num\">2</td>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"num\">3</td><td class=\"line\">1003 59x412.20 1160450.00 1.0</td>"),
        std::string::npos);
}

TEST_F(PrevodCliReport, Csv2shpNamesEveryLayerFileAndShp2csvItsWaypoints)
{
    WriteText(Path("prijimac.csv"), kWaypoints);
    EXPECT_EQ(Cli("csv2shp --report tam.html prijimac.csv"), 0);
    const std::string there = ReadText(Path("tam.html"));
    for (const char* file :
        { "prijimac_wgs.shp", "prijimac_wgs.dbf", "prijimac_jtsk.shp", "prijimac_jtsk.prj" })
        EXPECT_NE(there.find(prevod::FileSha256(Path(file))), std::string::npos) << file;
    EXPECT_NE(there.find("<tr><th>Převedeno</th><td class=\"num\">3</td>"), std::string::npos);
    // The third waypoint's latitude and longitude are swapped.
    EXPECT_NE(there.find("<tr><th>Mimo Českou republiku a Slovensko</th><td class=\"num\">1</td>"),
        std::string::npos);

    EXPECT_EQ(Cli("shp2csv --report zpet.html prijimac_jtsk.shp zpet.csv"), 0);
    const std::string back = ReadText(Path("zpet.html"));
    EXPECT_NE(back.find(prevod::FileSha256(Path("zpet.csv"))), std::string::npos);
    EXPECT_NE(back.find("prevod-cli shp2csv"), std::string::npos);
    EXPECT_NE(back.find("<tr><th>Převedeno</th><td class=\"num\">3</td>"), std::string::npos);
}

TEST_F(PrevodCliReport, AReportThatCannotBeWrittenIsAUsageErrorAfterTheRun)
{
    WriteText(Path("prijimac.csv"), kWaypoints);
    EXPECT_EQ(Cli("csv2shp --report chybi/tam.html prijimac.csv"), 2);
    // In Czech and naming the file, as list says it.
    EXPECT_NE(ReadText(Path("stderr")).find("chybi/tam.html: protokol nelze zapsat: "), std::string::npos);
    EXPECT_FALSE(ReadText(Path("prijimac_jtsk.shp")).empty()); // the run itself stands
    EXPECT_EQ(Cli("csv2shp --report"), 2);
    EXPECT_NE(ReadText(Path("stderr")).find("--report needs a file name"), std::string::npos);
}

TEST_F(PrevodCliReport, ConvertWritesTheCountsTheFailedLinesAndThePointsOutside)
{
    // A point of Prague, its latitude and longitude swapped, a bad number,
    // a point of Brno in a CRLF line; by one thread and by several alike.
    WriteText(Path("body.txt"),
        "# GNSS\n50.0875231 14.4213456 291.532\n14.4213456 50.0875231 300\nabc 1\n49.1951234 "
        "16.6068765\r\n");
    for (const char* threads : { "1", "3" }) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(Cli(std::string("--threads ") + threads
                      + " convert --from etrs89 --to jtsk --report protokol.html body.txt"),
            1);
        const std::string html = ReadText(Path("protokol.html"));
        EXPECT_NE(html.find("prevod-cli convert"), std::string::npos);
        EXPECT_NE(html.find(prevod::FileSha256(Path("body.txt"))), std::string::npos);
        EXPECT_NE(html.find("<tr><th>Převedeno</th><td class=\"num\">2</td>"), std::string::npos);
        EXPECT_NE(
            html.find("<tr><th>S chybou (nepřevedeno)</th><td class=\"num\">2</td>"), std::string::npos);
        EXPECT_NE(html.find("<tr><th>Mimo Českou republiku a Slovensko</th><td class=\"num\">1</td>"),
            std::string::npos);
        EXPECT_NE(
            html.find("<td class=\"num\">3</td><td class=\"line\">14.4213456 50.0875231 300</td><td>bod "
                      "leží mimo"),
            std::string::npos);
        EXPECT_NE(html.find("<td class=\"num\">4</td><td class=\"line\">abc 1</td>"), std::string::npos);
        EXPECT_NE(html.find("etrs89"), std::string::npos);
        EXPECT_NE(html.find("<svg"), std::string::npos);
    }
    // The lines written are those of a run without the report.
    EXPECT_NE(ReadText(Path("stdout")).find("-742802.273 -1043007.407 246.247\n"), std::string::npos);
}

// Slovak points by the official method go by GKÚ's chain: the report says
// so, with GKÚ's grids and their count, and names only ČÚZK's when the user
// sent every point by ČÚZK's.
TEST_F(PrevodCliReport, OfficialReportOfSlovakPointsNamesGkusChainAndGrids)
{
    WriteText(
        Path("sk.csv"), "c;B;L;h\n1;48,1486;17,1077;200\n2;48,7164;21,2611;250\n3;50,0875;14,4213;300\n");
    EXPECT_EQ(Cli("--official list --report sk.html sk.csv"), 0);
    const std::string html = ReadText(Path("sk.html"));
    EXPECT_NE(html.find("na Slovensku postup GKÚ"), std::string::npos);
    EXPECT_NE(html.find("sk_gku_JTSK03_to_JTSK.tif"), std::string::npos);
    EXPECT_NE(html.find("sk_gku_Slovakia_ETRS89h_to_Baltic1957.tif"), std::string::npos);
    EXPECT_NE(html.find("cz_cuzk_table_-y-x_3_v1710.tif"), std::string::npos);
    EXPECT_NE(
        html.find("<tr><th>z toho postupem GKÚ (Slovensko)</th><td class=\"num\">2</td>"), std::string::npos);

    WriteText(Path("sk.txt"), "48.1486 17.1077 200\n48.7164 21.2611 250\n");
    EXPECT_EQ(Cli("--official sk convert --from etrs89 --to jtsk --report skc.html sk.txt"), 0);
    const std::string byGku = ReadText(Path("skc.html"));
    EXPECT_NE(byGku.find("každý bod: postup GKÚ"), std::string::npos);
    EXPECT_EQ(byGku.find("cz_cuzk_table_-y-x_3_v1710.tif"), std::string::npos);
    EXPECT_NE(byGku.find("<tr><th>z toho postupem GKÚ (Slovensko)</th><td class=\"num\">2</td>"),
        std::string::npos);
}

} // namespace
