// prevod-cli list as a user runs it: point lists converted as they stand,
// their numbers checked against what wgs2jtsk and jtsk2wgs print, the round
// trip S-JTSK -> WGS84 -> S-JTSK, messages and exit statuses.

#include "core/formats/geopackage.h"
#include "support/exchange_test_support.h"
#include "support/territory_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using prevod::testing::ReadText;
using prevod::testing::TempFolder;
using prevod::testing::WriteText;

// What a finished prevod-cli run left behind: its exit status and its two output streams as text.
// The status stays -1 unless the shell exited normally, so a run killed by a signal can't pass for
// one of the program's own statuses.
struct ListRun {
    int status = -1;
    std::string out, err;
};

// GoogleTest builds a new fixture object for each test, so the tests don't share a folder. A test
// writes its input with Write, runs the program through Cli and reads the results with File; the
// relative names in the arguments resolve in that same folder.
class PrevodCliList : public ::testing::Test {
protected:
    // prevod-cli with `arguments` in the temporary folder, `input` on its
    // standard input.
    ListRun Cli(const std::string& arguments, const std::string& input = "")
    {
        // Written even when the input is empty, so that the program meets an end of file at once
        // and can't wait on the test runner's own standard input.
        WriteText(dir_ / "stdin", input);
        // The arguments reach the shell unquoted, so one string can carry several of them. The
        // redirections follow the cd, which puts the three stream files into the temporary folder
        // too.
        const std::string command = "cd " + dir_.Path().string() + " && " + PREVOD_CLI + " " + arguments
            + " < stdin > stdout 2> stderr";
        const int raw = std::system(command.c_str());
        ListRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadText(dir_ / "stdout");
        run.err = ReadText(dir_ / "stderr");
        return run;
    }

    std::string File(const std::string& name) const { return ReadText(dir_ / name); }
    void Write(const std::string& name, const std::string& text) const { WriteText(dir_ / name, text); }

    TempFolder dir_;
};

// A line end at the close of the text adds no empty line, and a last line without one still
// counts, so sizes here are numbers of points where there is no header. A carriage return stays on
// its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Splits at runs of whitespace, so tabs and repeated spaces yield no empty words.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A surveyor's list of `count` points spread over the country:
// "number Y X H code".
std::string SurveyList(int count)
{
    std::string text;
    char line[128];
    for (long long k = 0, i = 0; i < count; ++k) {
        const double y = 440000.0 + (k * 7919LL % 460000) + 0.37,
                     x = 940000.0 + (k * 104729LL % 270000) + 0.81;
        if (!prevod::testing::SurveyPointInTerritory(y, x))
            continue; // the box's corners beyond the borders
        std::snprintf(
            line, sizeof line, "%lld %.2f %.2f %.2f Z%lld\n", 5000 + i, y, x, 150.0 + i % 1400 + 0.25, i % 7);
        ++i;
        text += line;
    }
    return text;
}

TEST_F(PrevodCliList, TheNumbersAreThoseThePointCommandsPrint)
{
    const std::string list = SurveyList(400);
    Write("body.txt", list);
    const ListRun run = Cli("list body.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "prevod-cli: převedeno bodů: 400, řádků s chybou: 0; zapsáno do body_wgs.txt\n");

    // jtsk2wgs reads the program's own X Y: the surveyors' Y X negated.
    std::string own;
    for (const std::string& line : Lines(list)) {
        const std::vector<std::string> w = Words(line);
        own += "-" + w[1] + " -" + w[2] + " " + w[3] + "\n";
    }
    const std::vector<std::string> expected = Lines(Cli("jtsk2wgs", own).out);
    const std::vector<std::string> got = Lines(File("body_wgs.txt"));
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(got[i]);
        const std::vector<std::string> g = Words(got[i]);
        const std::vector<std::string> e = Words(expected[i]);
        ASSERT_EQ(g.size(), 5u);
        EXPECT_EQ(g[0], Words(Lines(list)[i])[0]);
        EXPECT_EQ(g[4], Words(Lines(list)[i])[4]);
        // 9 places of the value jtsk2wgs prints to 15 digits.
        EXPECT_EQ(g[1].size() - g[1].find('.'), 10u);
        EXPECT_NEAR(std::stod(g[1]), std::stod(e[0]), 5.01e-10);
        EXPECT_NEAR(std::stod(g[2]), std::stod(e[1]), 5.01e-10);
        EXPECT_EQ(g[3], e[2]);
    }

    // And back: latitudes and longitudes to S-JTSK, as wgs2jtsk prints them.
    std::string geographic, bare;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::vector<std::string> g = Words(got[i]);
        geographic += g[0] + "," + g[1] + "," + g[2] + "," + g[3] + "\n";
        bare += g[1] + " " + g[2] + " " + g[3] + "\n";
    }
    Write("geo.csv", geographic);
    ASSERT_EQ(Cli("list geo.csv").status, 0);
    const std::vector<std::string> jtsk = Lines(Cli("wgs2jtsk", bare).out);
    const std::vector<std::string> back = Lines(File("geo_jtsk.csv"));
    ASSERT_EQ(back.size(), jtsk.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        const std::vector<std::string> w = Words(jtsk[i]);
        EXPECT_EQ(back[i], Words(got[i])[0] + "," + w[0] + "," + w[1] + "," + w[2]);
    }
}

TEST_F(PrevodCliList, ASurveyorsListRoundTripsWithinAMillimetre)
{
    const int count = 20000;
    const std::string list = SurveyList(count);
    Write("body.txt", list);
    // The second pass reuses the names wgs.txt and back.txt, so it also relies on the program
    // replacing an earlier output.
    for (const char* form : { "wgs", "wgs-dms" }) {
        SCOPED_TRACE(form);
        ASSERT_EQ(Cli(std::string("list --to ") + form + " body.txt wgs.txt").status, 0);
        // jtsk-yx asks for the surveyors' positive Y X order, so the words of back.txt line up
        // with those of the original list. The layout of wgs.txt is again left for the program to
        // recognise, in decimal degrees and in degrees, minutes and seconds.
        const ListRun back = Cli("list --to jtsk-yx wgs.txt back.txt");
        ASSERT_EQ(back.status, 0) << back.err;
        const std::vector<std::string> a = Lines(list);
        const std::vector<std::string> b = Lines(File("back.txt"));
        ASSERT_EQ(b.size(), a.size());
        double worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::vector<std::string> x = Words(a[i]);
            const std::vector<std::string> y = Words(b[i]);
            ASSERT_EQ(y.size(), 5u);
            EXPECT_EQ(y[0], x[0]);
            EXPECT_EQ(y[4], x[4]);
            // Keeps the largest difference in Y, X or height over the whole list, so one bad point
            // among the 20000 is enough to fail the check below.
            worst = std::max({ worst, std::fabs(std::stod(x[1]) - std::stod(y[1])),
                std::fabs(std::stod(x[2]) - std::stod(y[2])), std::fabs(std::stod(x[3]) - std::stod(y[3])) });
        }
        EXPECT_LE(worst, 0.001 + 1e-9); // the output's millimetres, and the decimal digits' binary remainder
    }
}

// Any system of two coordinates is an output form: each line's coordinates
// are what convert prints for them, every other byte stays, the header's
// titles become the system's axes, and the name tells the system.
TEST_F(PrevodCliList, ListsGoToAnySystemAsConvertWritesItsPoints)
{
    Write("body.txt",
        "cislo Y X H kod\n1001 741234.12 1043210.55 245.30 plot\n"
        "1002 741300.00 1043250.10 246.12 hranik\n");
    for (const char* system : { "tm33", "utm34", "etrs89-dms", "jtsk05-yx" }) {
        SCOPED_TRACE(system);
        const ListRun run = Cli(std::string("list --to ") + system + " body.txt");
        ASSERT_EQ(run.status, 0) << run.err;
        const ListRun convert = Cli(std::string("convert --from jtsk-yx --to ") + system,
            "741234.12 1043210.55 245.30\n741300.00 1043250.10 246.12\n");
        const std::vector<std::string> lines = Lines(File(std::string("body_") + system + ".txt"));
        const std::vector<std::string> points = Lines(convert.out);
        ASSERT_EQ(lines.size(), 3u);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(lines[1], "1001 " + points[0] + " plot");
        EXPECT_EQ(lines[2], "1002 " + points[1] + " hranik");
    }
    EXPECT_EQ(Lines(File("body_tm33.txt"))[0], "cislo N E h kod");
    // The list's own system given: refused when the lines are another's.
    const ListRun wrong = Cli("list --from wgs84 body.txt");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("holds jtsk-yx (EPSG:5513), not wgs84 (EPSG:4326)"), std::string::npos)
        << wrong.err;
    EXPECT_EQ(Cli("list --from jtsk-yx --to wgs body.txt out.txt").status, 0);
    EXPECT_EQ(Cli("list --to xyz body.txt").status, 2); // three coordinates do not fit two columns

    // A list in a system the lines cannot tell: its columns given as a and
    // b, in the system's axis order; back to the surveyors' Y X within the
    // millimetre the outputs are rounded to.
    ASSERT_EQ(Cli("list --to tm33 body.txt tm.txt").status, 0);
    const ListRun back = Cli("list --from tm33 --columns id,a,b,h --to jtsk-yx tm.txt back.txt");
    ASSERT_EQ(back.status, 0) << back.err;
    const std::vector<std::string> lines = Lines(File("back.txt"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "cislo Y X H kod");
    const std::vector<std::string> words = Words(lines[1]);
    ASSERT_EQ(words.size(), 5u);
    EXPECT_NEAR(std::stod(words[1]), 741234.12, 0.0015);
    EXPECT_NEAR(std::stod(words[2]), 1043210.55, 0.0015);
    EXPECT_NEAR(std::stod(words[3]), 245.30, 0.0015);
    // Into a GeoPackage, the same points as the text gives (no method step
    // runs between TM33 and WGS84 that could have left them).
    ASSERT_EQ(Cli("list --from tm33 --columns id,a,b,h --to wgs tm.txt wgs.txt").status, 0);
    ASSERT_EQ(Cli("list --from tm33 --columns id,a,b,h --to wgs tm.txt tm.gpkg").status, 0);
    const std::vector<std::string> wgs = Words(Lines(File("wgs.txt"))[1]);
    prevod::GeoPackageReader reader((dir_.Path() / "tm.gpkg").string());
    const std::vector<prevod::GeoPackageLayer> layers = reader.Layers();
    ASSERT_EQ(layers.size(), 1u);
    prevod::GeoPackageFeature feature;
    ASSERT_TRUE(reader.Features(layers[0], 0)->Next(feature));
    EXPECT_NEAR(feature.Point.X, std::stod(wgs[2]), 1e-9);
    EXPECT_NEAR(feature.Point.Y, std::stod(wgs[1]), 1e-9);
    const ListRun untold = Cli("list --from tm33 tm.txt");
    EXPECT_EQ(untold.status, 2);
    EXPECT_NE(untold.err.find("--columns gives as a and b"), std::string::npos) << untold.err;
}

TEST_F(PrevodCliList, ShowLayoutSaysWhatWasToldAndConvertsNothing)
{
    Write("gnss.csv",
        "Name,Latitude,Longitude,Ellipsoidal height,Code\r\n"
        "P1,50.0875231,14.4213456,291.532,BOD\r\n");
    const ListRun run = Cli("list --show-layout gnss.csv");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
        "separator: comma (,)\n"
        "decimal mark: point (.)\n"
        "header: line 1\n"
        "first point: line 2\n"
        "column 1: point number\n"
        "column 2: latitude\n"
        "column 3: longitude\n"
        "column 4: height\n"
        "further columns: kept as they are\n"
        "input: WGS84 latitude and longitude\n"
        "output: S-JTSK X Y, negative, as wgs2jtsk writes them; H above Bessel\n");
    // Has to come before the real conversion below, which creates this very file.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "gnss_jtsk.csv"));

    ASSERT_EQ(Cli("list gnss.csv").status, 0);
    // The names of the converted columns change with their contents, while Name, Code and the CRLF
    // line ends stay.
    EXPECT_EQ(File("gnss_jtsk.csv"),
        "Name,X,Y,H,Code\r\n"
        "P1,-742802.273,-1043007.407,246.247,BOD\r\n");
}

TEST_F(PrevodCliList, MessagesAndExitStatuses)
{
    Write("body.txt",
        "1 741234.12 1043210.55 245.30\n2 741234.12 x 245.30\n3 741300 1043250 246.1\n4 741301 1043251 "
        "246.2\n");
    const ListRun bad = Cli("list body.txt out.txt");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(Lines(File("out.txt")).size(), 3u);
    EXPECT_TRUE(bad.err.starts_with("prevod-cli: body.txt: řádek 2: ")) << bad.err;
    EXPECT_NE(bad.err.find("převedeno bodů: 3, řádků s chybou: 1"), std::string::npos);

    // A point number that is a Y too.
    Write("both.txt", "741000 741234.12 1043210.55\n");
    const ListRun untold = Cli("list both.txt");
    EXPECT_EQ(untold.status, 2);
    // The reason in Czech, as the dialog shows it; the option after it.
    EXPECT_EQ(untold.err,
        "prevod-cli: both.txt: rozložení seznamu nelze určit: souřadnice mohou být ve sloupcích 1 a 3 "
        "(S-JTSK Y, S-JTSK X) i ve sloupcích 2 a 3 (S-JTSK Y, S-JTSK X); zadejte sloupce volbou --columns "
        "(například --columns id,y,x,h)\n");
    EXPECT_EQ(Cli("list --columns id,y,x both.txt").status, 0);
    EXPECT_EQ(Cli("list --columns y,id,x --to wgs-dms both.txt").status, 0);

    struct Case {
        const char* arguments;
        const char* message; // a part of it
    };
    const Case cases[] = {
        { "list body.txt body.txt", "prevod-cli: body.txt: výstup by přepsal vstup 'body.txt'\n" },
        { "list ./body.txt body.txt", "prevod-cli: body.txt: výstup by přepsal vstup './body.txt'\n" },
        { "list missing.txt", "prevod-cli: missing.txt: File not found\n" },
        { "list body.txt nowhere/out.txt", "prevod-cli: Složka nowhere/ pro výsledné soubory neexistuje.\n" },
        { "list", "list needs an input file" },
        { "list -", "ne standardní vstup" },
        { "list body.txt a b", "an input and an output at most" },
        // Was English and named options in the dialog too.
        { "list --to tm33 body.txt out.gpkg",
            "prevod-cli: out.gpkg: do GeoPackage se seznam bodů zapisuje jen v S-JTSK nebo ve WGS84, ne v "
            "tm33 (EPSG:3045); zvolte --to jtsk, jtsk-yx, wgs nebo wgs-dms" },
        { "list --to utm body.txt", "--to" },
        { "list --to jtsk body.txt",
            "body.txt: rozložení seznamu nelze určit: seznam má souřadnice S-JTSK, převádí se do WGS84; "
            "zvolte "
            "--to wgs nebo --to wgs-dms\n" },
        { "list --columns id,y body.txt", "sloupce potřebují" },
        { "list --decimal-comma --decimal-point body.txt", "excludes" },
        { "list --separator tab body.txt", "--separator" },
        { "--fields list body.txt", "--fields is for wgs2jtsk, jtsk2wgs and convert" },
        { "--show-layout list body.txt", "--show-layout belongs after list" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ListRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(Lines(File("body.txt")).size(), 4u);
}

// A line of megabytes is a bad line, named by its number and quoted by its
// first bytes only; the lines around it convert, in one loop as on threads,
// and so does a list that ends in such a line without a line end.
TEST_F(PrevodCliList, ATooLongLineFailsAloneAndTheOthersConvert)
{
    const std::string huge = "9 " + std::string(3 << 20, '7');
    const std::string list = SurveyList(3000);
    const std::size_t middle = list.find('\n', list.size() / 2) + 1;
    const std::size_t hugeLine
        = static_cast<std::size_t>(std::count(list.begin(), list.begin() + middle, '\n')) + 1;
    Write("long.txt", list.substr(0, middle) + huge + "\n" + list.substr(middle));
    Write("tail.txt", "1 741234.12 1043210.55 245.30\n" + huge);
    for (const char* threads : { "--threads 1", "--threads 4" }) {
        SCOPED_TRACE(threads);
        const ListRun run = Cli(std::string("list ") + threads + " long.txt out.txt");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Lines(run.err).size(), 2u) << run.err.substr(0, 500);
        EXPECT_TRUE(run.err.starts_with("prevod-cli: long.txt: řádek " + std::to_string(hugeLine)
            + ": řádek je delší než 1048576 bajtů, začíná '9 7777"))
            << run.err.substr(0, 500);
        EXPECT_LT(run.err.size(), 300u);
        EXPECT_NE(run.err.find("převedeno bodů: 3000, řádků s chybou: 1"), std::string::npos) << run.err;
        const std::vector<std::string> out = Lines(File("out.txt"));
        ASSERT_EQ(out.size(), 3000u);
        EXPECT_EQ(Words(out[hugeLine - 1])[0], std::to_string(5000 + hugeLine - 1));

        const ListRun tail = Cli(std::string("list ") + threads + " tail.txt tail_out.txt");
        EXPECT_EQ(tail.status, 1);
        EXPECT_TRUE(tail.err.starts_with("prevod-cli: tail.txt: řádek 2: řádek je delší než"))
            << tail.err.substr(0, 500);
        EXPECT_EQ(Lines(File("tail_out.txt")).size(), 1u);
    }
}

TEST_F(PrevodCliList, ACp1250ListWithCrlfKeepsItsBytesAndGetsItsDegreeSign)
{
    const std::string list = "# Zak\xE1zka\r\n"
                             "1001\t741234.12\t1043210.55\t245.30\tpa\xB9"
                             "ek\r\n";
    Write("cp.txt", list);
    ASSERT_EQ(Cli("list --to wgs-dms cp.txt").status, 0);
    EXPECT_EQ(File("cp_wgs.txt"),
        "# Zak\xE1zka\r\n"
        "1001\t50\xB0"
        "05'15.48124\"N\t14\xB0"
        "26'36.39203\"E\t290.570\tpa\xB9"
        "ek\r\n");
}

// Czech Excel saves "CSV (oddělený středníkem)" in code page 1250; iconv
// makes the same bytes from the UTF-8 text here.
TEST_F(PrevodCliList, AHeightTitledInCp1250IsConvertedNotLeftBesideTheNewCoordinates)
{
    Write("utf8.csv", "Číslo;Y;X;Výška;Kód\r\n1;741234,12;1043210,55;245,30;K1\r\n");
    const std::string iconv
        = "cd " + dir_.Path().string() + " && iconv -f UTF-8 -t CP1250 utf8.csv > excel.csv";
    ASSERT_EQ(std::system(iconv.c_str()), 0);
    const std::string excel = File("excel.csv");
    ASSERT_EQ(excel.substr(0, 5), "\xC8\xEDslo");
    ASSERT_EQ(Cli("list excel.csv").status, 0);
    EXPECT_EQ(File("excel_wgs.csv"),
        "\xC8\xEDslo;B;L;h;K\xF3"
        "d\r\n1;50,087633679;14,443442230;290,570;K1\r\n");
}

// As spreadsheets save CSV with every cell quoted: told by itself, and with
// every part given, where the quoted numbers could not be read at all.
TEST_F(PrevodCliList, AFullyQuotedSpreadsheetListConverts)
{
    Write("uvozovky.csv",
        "\"cislo\";\"B\";\"L\";\"h\";\"popis\"\r\n"
        "\"1\";\"50,0875231\";\"14,4213456\";\"291,532\";\"Kostel \"\"sv. Jiří\"\"\"\r\n");
    const std::string expected
        = "\"cislo\";\"X\";\"Y\";\"H\";\"popis\"\r\n"
          "\"1\";\"-742802,273\";\"-1043007,407\";\"246,247\";\"Kostel \"\"sv. Jiří\"\"\"\r\n";
    for (const char* options :
        { "", "--columns id,lat,lon,h --separator semicolon --decimal-comma --header " }) {
        SCOPED_TRACE(options);
        const ListRun run = Cli(std::string("list ") + options + "uvozovky.csv");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(File("uvozovky_jtsk.csv"), expected);
    }
}

TEST_F(PrevodCliList, TheOfficialMethodConvertsAsItsPointCommandsDo)
{
    Write("body.txt", "A 50 15 100.000\nB 48.2080 16.3730 171.000\n");
    const ListRun run = Cli("--official list body.txt");
    EXPECT_EQ(run.status, 1); // Vienna lies outside ČÚZK's table
    EXPECT_TRUE(run.err.starts_with("prevod-cli: body.txt: řádek 2: ")) << run.err;
    const std::vector<std::string> w = Words(Cli("--official wgs2jtsk", "50 15 100\n").out);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(File("body_jtsk.txt"), "A " + w[0] + " " + w[1] + " " + w[2] + "\n");
}

// A correct list from every corner of both countries converts, in degrees
// and back from the surveyors' Y X (Košice's Y 262 578, which fixed ranges
// of Y 400 000-950 000 refused).
TEST_F(PrevodCliList, ACorrectListFromEveryCornerOfBothCountriesConverts)
{
    Write("rohy.csv",
        "bod,B,L,h\n"
        "As,50.2239,12.1950,650.0\n"
        "Sluknov,51.0380,14.4520,340.0\n"
        "Snezka,50.7360,15.7400,1640.0\n"
        "Bratislava,48.1486,17.1077,180.0\n"
        "Sturovo,47.7990,18.7170,150.0\n"
        "Kosice,48.7164,21.2611,250.0\n"
        "Ubla,48.9050,22.3750,230.0\n"
        "NovaSedlica,49.0550,22.5130,400.0\n");
    const ListRun forward = Cli("list --to jtsk-yx rohy.csv");
    ASSERT_EQ(forward.status, 0) << forward.err;
    EXPECT_EQ(forward.err, "prevod-cli: převedeno bodů: 8, řádků s chybou: 0; zapsáno do rohy_jtsk.csv\n");
    const ListRun back = Cli("list rohy_jtsk.csv zpet.csv");
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(Lines(File("zpet.csv")).size(), 9u);
}

// The mistakes in a list: the line is a failed one with the diagnosis, the
// others convert; --anywhere converts it as before.
TEST_F(PrevodCliList, APointOutsideTheTerritoryIsAFailedLineNamingTheMistake)
{
    struct Case {
        const char* name;
        const char* list;
        const char* arguments;
        const char* message; // the end of line 2's reason
    };
    const Case cases[] = {
        { "a sign", "1 50.0875 14.42\n2 -50.0875 14.42\n3 50.0876 14.42\n4 50.0877 14.42\n", "",
            "; opačné znaménko šířky? pak by ležel u Prahy" },
        { "a digit of the latitude", "1 50.0875 14.42\n2 5.0875 14.42\n3 50.0876 14.42\n4 50.0877 14.42\n",
            "", "; šířka desetkrát menší (chybí číslice)? pak by ležel u Děčína" },
        { "a digit of the surveyors' X",
            "1 741350.45 1043300.00\n2 741350.45 104330.00\n3 741360.45 1043310.00\n4 741370.45 1043320.00\n",
            "", "; X desetkrát menší (chybí číslice)? pak by ležel u Prahy" },
        { "Y X given as X Y", "1 741350.45 1043300.00 245.10\n2 741360.45 1043310.00 246.20\n",
            "--columns id,x,y,h", "; prohozené souřadnice? pak by ležel u Prahy" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("chyby.txt", c.list);
        const ListRun run = Cli(std::string("list ") + c.arguments + " chyby.txt out.txt");
        EXPECT_EQ(run.status, 1);
        const std::string first = Lines(run.err)[0];
        EXPECT_TRUE(first.starts_with("prevod-cli: chyby.txt: řádek ")) << run.err;
        EXPECT_NE(first.find(": bod leží mimo Českou republiku a Slovensko"), std::string::npos) << run.err;
        EXPECT_TRUE(first.ends_with(std::string(c.message) + "\n") || first.ends_with(c.message)) << run.err;
        const ListRun anywhere = Cli(std::string("list --anywhere ") + c.arguments + " chyby.txt out.txt");
        EXPECT_EQ(anywhere.status, 0) << anywhere.err;
    }
}

} // namespace
