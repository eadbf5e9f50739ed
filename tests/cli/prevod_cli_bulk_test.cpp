// prevod-cli csv2shp and shp2csv as a user runs them: the built program on
// small files, the files it leaves, its messages and exit status.

#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace prevod {
namespace {

using namespace prevod::testing;
namespace fs = std::filesystem;

std::int64_t Lines(const std::string& text)
{
    return std::count(text.begin(), text.end(), '\n');
}

// Runs the built prevod-cli through the shell in a fresh folder and compares exit status, standard
// error and the resulting files with what a user should find. Most tests start from these three
// waypoints, turn them into layers with csv2shp and, where the way back is tested, feed the S-JTSK
// layer to shp2csv. PrevodCliBulk::Cli captures the messages and removes its own capture file, so
// Files can be compared with an exact set of names and a stray temporary file fails the test. The
// statuses keep three outcomes apart: 0 for done, 1 for a run that failed, 2 for one refused
// beforehand.
const std::string kThreeWaypoints = kCsvHeader + WaypointLine("Kostel", "50.0755", "14.4378")
    + WaypointLine("Most", "49.1951", "16.6068") + WaypointLine("Vrch", "50.7361", "15.7398");

// The status stays -1 when the program did not end by itself, for example after a signal, so a
// crash cannot pass for one of the program's own statuses.
struct CliRun {
    int status = -1;
    std::string err;
};

// Keeps spaces and other special characters from the shell. The text itself must hold no
// apostrophe, as that would end the quoting.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The folder is a member of the fixture, and GoogleTest builds a new fixture for each test, so no
// test sees the files of another.
class PrevodCliBulk : public ::testing::Test {
protected:
    // Runs the program in the test's folder; standard output is not used.
    CliRun Cli(const std::string& arguments)
    {
        const std::string err = dir / "stderr.txt";
        // The arguments go to the shell unquoted, so that one string can hold several of them;
        // file names in them must therefore need no quoting. The cd lets the tests use relative
        // paths as a user types them, and the empty standard input keeps the program from waiting
        // for a keyboard.
        const std::string command = "cd " + Quoted(dir.Path().string()) + " && " + PREVOD_CLI + " "
            + arguments + " </dev/null >/dev/null 2>" + Quoted(err);
        const int raw = std::system(command.c_str());
        CliRun run;
        // std::system returns a wait status and not the exit status itself, which has to be taken
        // out of it.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.err = ReadText(err);
        // The capture file lies in the test's own folder and would otherwise turn up in Files. It
        // must be read before it goes.
        fs::remove(err);
        return run;
    }

    // The names of the files in a folder of the test, the test's own folder by default.
    std::set<std::string> Files(const std::string& sub = "") const
    {
        // Subfolders are listed by their names too, but not entered.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path() / sub))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The complete output of one csv2shp run: two layers of five files, so "body" gives ten names
    // from body_wgs.shp to body_jtsk.cpg.
    static std::set<std::string> LayerFiles(const std::string& prefix)
    {
        std::set<std::string> names;
        for (const char* layer : { "_wgs", "_jtsk" }) {
            for (const char* suffix : { ".shp", ".shx", ".dbf", ".prj", ".cpg" })
                names.insert(prefix + layer + suffix);
        }
        return names;
    }

    TempFolder dir;
};

TEST_F(PrevodCliBulk, CsvToShpAndBackWithTheProposedNames)
{
    WriteText(dir / "moje.body.csv", kThreeWaypoints);
    const CliRun toShp = Cli("csv2shp moje.body.csv");
    EXPECT_EQ(toShp.status, 0);
    EXPECT_EQ(toShp.err, "");
    // The proposed prefix ends at the first dot of the input's name: moje.body.csv gives moje, not
    // moje.body.
    std::set<std::string> expected = LayerFiles("moje");
    expected.insert("moje.body.csv");
    EXPECT_EQ(Files(), expected);

    const CliRun toCsv = Cli("shp2csv moje_jtsk.shp");
    EXPECT_EQ(toCsv.status, 0);
    EXPECT_EQ(toCsv.err, "");
    expected.insert("moje_jtsk.csv");
    EXPECT_EQ(Files(), expected);

    const std::string csv = ReadText(dir / "moje_jtsk.csv");
    // Finding the header at position 0 means that the text starts with it; what follows is checked
    // point by point.
    EXPECT_EQ(csv.rfind(kCsvHeader, 0), 0u);
    const std::vector<CsvPoint> points = CsvPoints(dir / "moje_jtsk.csv");
    const CsvPoint original[]
        = { { "Kostel", 50.0755, 14.4378 }, { "Most", 49.1951, 16.6068 }, { "Vrch", 50.7361, 15.7398 } };
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].name, original[i].name);
        // The S-JTSK layer holds X and Y to the millimetre: about 1e-8 degree.
        EXPECT_NEAR(points[i].lat, original[i].lat, 1e-7) << points[i].name;
        EXPECT_NEAR(points[i].lon, original[i].lon, 1e-7) << points[i].name;
    }
}

// A GPX file into a GeoPackage once kept 10 bytes of each name
// ("Staroměst"), and one name came back as "Plešné jez" from a shapefile
// in code page 1250 and as "Plešné j" from a GeoPackage.
TEST_F(PrevodCliBulk, GeoPackageKeepsWholeNamesAndEveryCutIsTenCharacters)
{
    WriteText(dir / "vylet.gpx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<wpt lat=\"50.0875\" lon=\"14.4213\"><name>Staroměstské nám.</name></wpt>\n"
        "<trk><name>Cesta na Sněžku</name><trkseg><trkpt lat=\"50.7\" lon=\"15.7\"/></trkseg></trk>\n"
        "</gpx>\n");
    ASSERT_EQ(Cli("csv2shp vylet.gpx vylet.gpkg").status, 0);
    ASSERT_EQ(Cli("shp2csv --layer vylet_jtsk vylet.gpkg cele.gpx").status, 0);
    const std::string whole = ReadText(dir / "cele.gpx");
    EXPECT_NE(whole.find("<name>Staroměstské nám.</name>"), std::string::npos) << whole;
    EXPECT_NE(whole.find("<name>Cesta na Sněžku 1</name>"), std::string::npos) << whole;

    // The waypoint file keeps 10 characters, from a GeoPackage and from
    // shapefiles of either code page alike.
    ASSERT_EQ(Cli("shp2csv --layer vylet_jtsk vylet.gpkg z_gpkg.csv").status, 0);
    ASSERT_EQ(Cli("csv2shp vylet.gpx").status, 0);
    ASSERT_EQ(Cli("shp2csv vylet_jtsk.shp z_shp.csv").status, 0);
    for (const char* file : { "z_gpkg.csv", "z_shp.csv" }) {
        SCOPED_TRACE(file);
        const std::vector<CsvPoint> points = CsvPoints(dir / file);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0].name, "Staroměsts");
    }
    // The layers' own cut keeps a track point's number.
    EXPECT_EQ(CsvPoints(dir / "z_shp.csv")[1].name, "Cesta na 1");
    WriteText(dir / "jezero.csv", kCsvHeader + WaypointLine("Ple\x9An\xE9 jezero", "48.7763", "13.8664"));
    ASSERT_EQ(Cli("csv2shp jezero.csv jezero.gpkg").status, 0);
    ASSERT_EQ(Cli("shp2csv --layer jezero_jtsk jezero.gpkg z_gpkg.csv").status, 0);
    ASSERT_EQ(Cli("csv2shp jezero.csv").status, 0);
    ASSERT_EQ(Cli("shp2csv jezero_jtsk.shp z_shp.csv").status, 0);
    ASSERT_EQ(CsvPoints(dir / "z_gpkg.csv").size(), 1u);
    ASSERT_EQ(CsvPoints(dir / "z_shp.csv").size(), 1u);
    // The shapefile's names stay in code page 1250, the GeoPackage's come
    // back in UTF-8: the same ten characters.
    EXPECT_EQ(CsvPoints(dir / "z_shp.csv")[0].name, "Ple\x9An\xE9 jez");
    EXPECT_EQ(CsvPoints(dir / "z_gpkg.csv")[0].name, "Plešné jez");
}

TEST_F(PrevodCliBulk, OutputPrefixNamesTheFolderAndTheLayers)
{
    struct Case {
        const char* name;
        const char* arguments;
        const char* folder;
        const char* prefix;
    };
    // A proposed name is cut at a dot, a typed one is not: out/v1.2 gives v1.2_wgs.shp and its
    // companions. The slash at the end is what makes "out/" a folder and not a prefix.
    const Case cases[] = {
        { "folder and name", "csv2shp data/body.csv out/vrstva", "out", "vrstva" },
        { "folder only keeps the input's name", "csv2shp data/body.csv out/", "out", "body" },
        { "name only lies in the current folder", "csv2shp data/body.csv vrstva", "", "vrstva" },
        { "name kept as typed, dots and all", "csv2shp data/body.csv out/v1.2", "out", "v1.2" },
        { "default is the input's folder", "csv2shp data/body.csv", "data", "body" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the layers of the case before must go, or they would
        // count as output of this one.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            fs::remove_all(entry.path());
        fs::create_directories(dir.Path() / "out");
        fs::create_directories(dir.Path() / "data");
        WriteText(dir / "data/body.csv", kThreeWaypoints);

        const CliRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        std::set<std::string> expected = LayerFiles(c.prefix);
        // Files lists the whole folder, so whatever the test put there itself has to be expected
        // as well: the input in data, or the two subfolders in the test's own folder.
        if (std::string(c.folder) == "data")
            expected.insert("body.csv");
        if (std::string(c.folder).empty())
            expected.insert({ "out", "data" });
        EXPECT_EQ(Files(c.folder), expected);
    }
}

TEST_F(PrevodCliBulk, ShpToCsvWritesTheNamedCsvAndLeavesTheProposedOneAlone)
{
    WriteText(dir / "body.csv", kThreeWaypoints);
    ASSERT_EQ(Cli("csv2shp body.csv").status, 0);
    // The layer "body_jtsk" proposes body_jtsk.csv: a file of that name that
    // the user has must survive a conversion into another file.
    fs::create_directories(dir.Path() / "out");
    WriteText(dir / "body_jtsk.csv", "mine\n");
    // Taken after the user's file and the out folder exist, so that any difference later comes
    // from the conversion alone.
    const std::set<std::string> before = Files();

    const CliRun run = Cli("shp2csv body_jtsk.shp out/zpet.csv");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadText(dir / "body_jtsk.csv"), "mine\n");
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Files("out"), std::set<std::string> { "zpet.csv" }); // no scratch folder left
    EXPECT_EQ(CsvPoints(dir / "out/zpet.csv").size(), 3u);

    // Naming the proposed file itself writes it in place.
    EXPECT_EQ(Cli("shp2csv body_jtsk.shp ./body_jtsk.csv").status, 0);
    // Three points in place of the line "mine" show that the file was really written over when it
    // was asked for.
    EXPECT_EQ(CsvPoints(dir / "body_jtsk.csv").size(), 3u);
}

TEST_F(PrevodCliBulk, AnOutputThatIsAnInputIsRefused)
{
    WriteText(dir / "body.csv", kThreeWaypoints);
    ASSERT_EQ(Cli("csv2shp body.csv").status, 0);
    const Bytes shp = ReadBytes(dir / "body_jtsk.shp");
    const Bytes dbf = ReadBytes(dir / "body_jtsk.dbf");
    for (const char* arguments : { "shp2csv body_jtsk.shp body_jtsk.shp",
             "shp2csv body_jtsk.shp ./body_jtsk.dbf", "shp2csv body.csv" }) {
        SCOPED_TRACE(arguments);
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(": výstup by přepsal vstup '"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadBytes(dir / "body_jtsk.shp"), shp);
    EXPECT_EQ(ReadBytes(dir / "body_jtsk.dbf"), dbf);
    EXPECT_EQ(ReadText(dir / "body.csv"), kThreeWaypoints);

    // A layer prefix whose table would be the input itself.
    WriteText(dir / "x_wgs.dbf", kThreeWaypoints);
    const CliRun run = Cli("csv2shp x_wgs.dbf x");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(ReadText(dir / "x_wgs.dbf"), kThreeWaypoints);
}

TEST_F(PrevodCliBulk, NameFieldByNameOrNumber)
{
    WriteText(dir / "body.csv", kThreeWaypoints);
    ASSERT_EQ(Cli("csv2shp body.csv").status, 0);
    struct Case {
        const char* option;
        const char* firstName; // of the first waypoint
    };
    const Case cases[] = {
        { "", "Kostel" }, // the first field, "name"
        { "--name-field name", "Kostel" },
        { "--name-field DATUM", "15.6.99" },
        { "--name-field Cas", "9:5:7" },
        { "--name-field 4", "9:5:7" },
        { "--name-field=typ", "18" },
        { "--name-field 0", "Kostel" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const CliRun run = Cli(std::string("shp2csv ") + c.option + " body_jtsk.shp");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        const std::vector<CsvPoint> points = CsvPoints(dir / "body_jtsk.csv");
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[0].name, c.firstName);
    }

    for (const char* option :
        { "--name-field jmeno", "--name-field 7", "--name-field -1", "--name-field 1x" }) {
        SCOPED_TRACE(option);
        const CliRun run = Cli(std::string("shp2csv ") + option + " body_jtsk.shp");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("body_jtsk.dbf: tabulka nemá pole '"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("(její pole: 0 name, 1 x, 2 y, 3 datum, 4 cas, 5 typ, 6 vyska)\n"),
            std::string::npos)
            << run.err;
    }

    // The fields are listed from the table, as the dialog lists them; a table
    // that cannot be opened is reported by its own text.
    fs::rename(dir / "body_jtsk.dbf", dir / "elsewhere.dbf");
    const CliRun missing = Cli("shp2csv --name-field datum body_jtsk.shp");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "prevod-cli: body_jtsk.dbf: File not found.\n");
}

// Each message names the file (and its line or record) and says in Czech
// what is wrong, keeping the fixed texts of the table and of the number
// conversion after the file; every refusal before anything is written exits
// with 2. A missing table or layer said only "File not found", a cut layer
// "Read beyond end of file" and left a partial CSV, random bytes and a
// multipoint layer both "Tento shapefile není bodový!", a four-column line
// blamed an empty text, a name without a dot "Nejsou zadány všechny
// potřebné informace"; a missing table exited with 1, a missing layer with 2.
TEST_F(PrevodCliBulk, MessagesNameTheFileAndWhatIsWrongAndRefusalsExitWithTwo)
{
    WriteText(dir / "good.csv", kThreeWaypoints);
    ASSERT_EQ(Cli("csv2shp good.csv").status, 0);
    // The S-JTSK layer with the shape type of a multipoint layer.
    Bytes multipoint = ReadBytes(dir / "good_jtsk.shp");
    multipoint[32] = 8;
    WriteBytes(dir / "multi.shp", multipoint);
    fs::copy_file(dir / "good_jtsk.dbf", dir / "multi.dbf");
    // A polyline layer's type, random bytes, and a layer cut in its second point.
    Bytes polyline = ReadBytes(dir / "good_jtsk.shp");
    polyline[32] = 3;
    WriteBytes(dir / "lines.shp", polyline);
    fs::copy_file(dir / "good_jtsk.dbf", dir / "lines.dbf");
    Bytes random(600);
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    WriteBytes(dir / "random.shp", random);
    fs::copy_file(dir / "good_jtsk.dbf", dir / "random.dbf");
    Bytes cut = ReadBytes(dir / "good_jtsk.shp");
    cut.resize(100 + 28 + 10);
    WriteBytes(dir / "cut.shp", cut);
    fs::copy_file(dir / "good_jtsk.dbf", dir / "cut.dbf");
    WriteText(dir / "bad.csv",
        kThreeWaypoints + WaypointLine("Chyba", "50.1", "14.4x") + WaypointLine("Dal", "50", "15"));
    WriteText(dir / "four.csv", kCsvHeader + "W,name,50.1,14.4\r\n");
    WriteText(dir / "fifteen.csv", kCsvHeader + "W,A,50.1,14.4,6,15,99,9,5,7,,18,Default Color,S+N,245\r\n");
    WriteText(dir / "nodot", kThreeWaypoints);

    struct Case {
        const char* name;
        const char* arguments;
        const char* err;
        int status; // 2: refused before anything was written; 1: failed or ended early
    };
    const Case cases[] = {
        { "bad number", "csv2shp bad.csv",
            "prevod-cli: bad.csv: řádek 8: zeměpisná délka: '14.4x' is not a valid floating point value\n",
            1 },
        { "a line of four columns", "csv2shp four.csv",
            "prevod-cli: four.csv: řádek 5: chybí zeměpisná délka, řádek bodu má jen 4 pole z 16: '' is not "
            "a "
            "valid floating point value\n",
            1 },
        { "a line without the field after its altitude", "csv2shp fifteen.csv",
            "prevod-cli: fifteen.csv: řádek 5: chybí nadmořská výška, řádek bodu má jen 15 polí z 16: '' is "
            "not "
            "a valid floating point value\n",
            1 },
        { "missing CSV", "csv2shp none.csv", "prevod-cli: none.csv: File not found\n", 2 },
        { "missing CSV to a GeoPackage", "csv2shp none.csv out.gpkg",
            "prevod-cli: none.csv: File not found\n", 2 },
        // A missing output folder is named, in the dialog's words, not taken for the input.
        { "missing output folder", "csv2shp good.csv nowhere/x",
            "prevod-cli: Složka nowhere/ pro výsledné soubory neexistuje.\n", 2 },
        { "missing folder alone", "csv2shp good.csv nowhere/deeper/",
            "prevod-cli: Složka nowhere/deeper/ pro výsledné soubory neexistuje.\n", 2 },
        { "a file as the folder", "csv2shp good.csv good.csv/x",
            "prevod-cli: Složka good.csv/ pro výsledné soubory neexistuje.\n", 2 },
        { "missing GeoPackage folder", "csv2shp good.csv nowhere/body.gpkg",
            "prevod-cli: Složka nowhere/ pro výsledné soubory neexistuje.\n", 2 },
        { "missing CSV folder", "shp2csv good_jtsk.shp nowhere/out.csv",
            "prevod-cli: Složka nowhere/ pro výsledné soubory neexistuje.\n", 2 },
        // A folder where no file can be made, even by root.
        { "a GeoPackage where no file can be made", "csv2shp good.csv /proc/body.gpkg",
            "prevod-cli: GeoPackage '/proc/body.gpkg': File not found\n", 2 },
        { "shapefiles where no file can be made", "csv2shp good.csv /proc/body",
            "prevod-cli: /proc/body_wgs.shp: File not found\n", 2 },
        { "missing layer", "shp2csv none.shp", "prevod-cli: none.shp: File not found\n", 2 },
        { "layer without its table", "shp2csv good_wgs.shp other.csv",
            "prevod-cli: good_wgs.dbf: File not found.\n", 2 }, // the table's own text after its name
        // Its main file holds fewer records than its table: refused before
        // anything is written, naming both counts.
        { "a layer cut short", "shp2csv cut.shp",
            "prevod-cli: Vrstva cut.shp je poškozená nebo zapsaná jen zčásti: její soubory mají různý počet "
            "záznamů (cut.shp 1, cut.dbf 3)\n",
            2 },
        { "random bytes", "shp2csv random.shp",
            "prevod-cli: random.shp: není hlavní soubor shapefile (.shp): nezačíná jeho hlavičkou, kódem "
            "souboru 9994 a 100 bajty hlavičky\n",
            2 },
        { "not a point layer", "shp2csv lines.shp",
            "prevod-cli: lines.shp: Tento shapefile není bodový! Vrstva je typu PolyLine (3); převádějí se "
            "vrstvy typu Point, PointZ a PointM.\n",
            2 },
        { "a multipoint layer", "shp2csv multi.shp",
            "prevod-cli: multi.shp: Tento shapefile není bodový! Vrstva je typu MultiPoint (8): jeden její "
            "prvek, s jedním záznamem tabulky a jedním jménem, drží několik bodů, kdežto bod GPS má jméno "
            "své. Rozdělte ji na jednotlivé body (v QGIS \"Multipart to singleparts\") a převeďte tu "
            "vrstvu.\n",
            2 },
        { "name without a dot", "csv2shp nodot",
            "prevod-cli: nodot: název výstupu se odvozuje ze jména souboru po první tečku (z body.csv je "
            "body), a toto jméno tečku nemá. Zadejte výstup jako další argument.\n",
            2 },
    };
    fs::remove(dir / "good_wgs.dbf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
    for (const char* csv : { "multi.csv", "lines.csv", "random.csv", "cut.csv", "other.csv" })
        EXPECT_FALSE(fs::exists(dir / csv)) << csv;
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(HiddenNames(dir.Path()), std::set<std::string> {});
    // The waypoints before the bad line are in both layers.
    EXPECT_EQ(ReadBytes(dir / "bad_wgs.shp").size(), 100u + 3 * 28);
    EXPECT_EQ(ReadBytes(dir / "bad_jtsk.shx").size(), 100u + 3 * 8);
    // An output named, the input's name needs no dot.
    EXPECT_EQ(Cli("csv2shp nodot trasa").status, 0);
    fs::copy_file(dir / "trasa_jtsk.shp", dir / "nodotshp");
    fs::copy_file(dir / "trasa_jtsk.dbf", dir / "nodotshp.dbf");
    EXPECT_EQ(Cli("shp2csv nodotshp zpet.csv").status, 0);
    EXPECT_EQ(CsvPoints(dir / "zpet.csv").size(), 3u);
}

TEST_F(PrevodCliBulk, ImpossibleLatitudeEndsTheRunAfterThePointsBefore)
{
    WriteText(dir / "pole.csv",
        kThreeWaypoints + WaypointLine("Sever", "91", "15") + WaypointLine("Dal", "50", "15"));
    const CliRun run = Cli("csv2shp pole.csv");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "prevod-cli: pole.csv: řádek 8: zeměpisná šířka 91 leží mimo -90 až 90\n");
    // Named by its line into a GeoPackage too.
    const CliRun gpkg = Cli("csv2shp pole.csv pole.gpkg");
    EXPECT_EQ(gpkg.status, 1);
    EXPECT_EQ(gpkg.err, "prevod-cli: pole.csv: řádek 8: zeměpisná šířka 91 leží mimo -90 až 90\n");
    for (const char* layer : { "pole_wgs", "pole_jtsk" }) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(ReadBytes(dir / (std::string(layer) + ".shp")).size(), 100u + 3 * 28);
        EXPECT_EQ(ReadBytes(dir / (std::string(layer) + ".shx")).size(), 100u + 3 * 8);
    }
}

TEST_F(PrevodCliBulk, EmptyNamesAreReportedAndTheRunStillSucceeds)
{
    WriteText(dir / "body.csv",
        kCsvHeader + WaypointLine("A", "50", "15") + WaypointLine("", "50.1", "15")
            + WaypointLine("C", "50.2", "15") + WaypointLine("  ", "50.3", "15"));
    ASSERT_EQ(Cli("csv2shp body.csv").status, 0);
    // Records are counted from 1, and a name of blanks counts as empty, hence 2 and 4. This is a
    // warning: the status stays 0 and the unnamed points are written like the others.
    const CliRun run = Cli("shp2csv body_jtsk.shp");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
        "prevod-cli: V záznamech 2,4 je pole s názvem prázdné. Tyto záznamy nebude možné "
        "importovat do GPS přístroje.\n");
    EXPECT_EQ(CsvPoints(dir / "body_jtsk.csv").size(), 4u);
}

// The bulk conversion converts every point, also beyond the borders, and
// tells at its end how many lay outside the served territory and the first
// of them (Wien and Dresden; a CSV line number counts its header).
TEST_F(PrevodCliBulk, PointsOutsideTheTerritoryAreConvertedAndCountedAtTheEnd)
{
    WriteText(dir / "trasa.csv",
        kCsvHeader + WaypointLine("Kostel", "50.0755", "14.4378") + WaypointLine("Wien", "48.2082", "16.3738")
            + WaypointLine("Most", "49.1951", "16.6068") + WaypointLine("Dresden", "51.0504", "13.7373"));
    const std::string told = "prevod-cli: Mimo Českou republiku a Slovensko leží 2 body, první je 2. bod "
                             "(řádek "
        + std::to_string(Lines(kCsvHeader) + 2) + "); převedeny jsou jako ostatní.\n";
    for (const char* arguments :
        { "csv2shp trasa.csv", "--threads 1 csv2shp trasa.csv", "csv2shp trasa.csv trasa.gpkg" }) {
        SCOPED_TRACE(arguments);
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, told);
    }
    const CliRun back = Cli("shp2csv trasa_jtsk.shp");
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(CsvPoints(dir / "trasa_jtsk.csv").size(), 4u);

    WriteText(dir / "jeden.csv", kCsvHeader + WaypointLine("Wien", "48.2082", "16.3738"));
    EXPECT_EQ(Cli("csv2shp jeden.csv").err,
        "prevod-cli: Mimo Českou republiku a Slovensko leží 1 bod, je to 1. bod (řádek "
            + std::to_string(Lines(kCsvHeader) + 1) + "); převeden je jako ostatní.\n");
}

TEST_F(PrevodCliBulk, UsageErrorsExitWithTwo)
{
    WriteText(dir / "body.csv", kThreeWaypoints);
    // body_jtsk.shp does not exist in this test, yet the answer is the usage text and not a
    // missing file: the command line is checked first. The name field belongs to shp2csv, and the
    // other commands refuse it.
    const char* cases[] = {
        "csv2shp", // no input
        "csv2shp body.csv a b", // too many operands
        "csv2shp -", // the standard input is no file
        "--fields csv2shp body.csv",
        "csv2shp --name-field name body.csv",
        "shp2csv body_jtsk.shp --name-field", // no field after the option
        "--name-field name wgs2jtsk",
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("prevod-cli: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: prevod-cli"), std::string::npos) << run.err;
    }
    // A command line that is refused leaves nothing behind.
    EXPECT_EQ(Files(), std::set<std::string> { "body.csv" });
}

TEST_F(PrevodCliBulk, ProgressOnlyOnATerminalAndClearedAtTheEnd)
{
    // The count lies just above 65536, the first number that is reported, so exactly one report is
    // expected.
    WriteText(dir / "many.csv", ManyWaypoints(70000));
    const CliRun piped = Cli("csv2shp many.csv");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");

    if (!HaveTool("script"))
        GTEST_SKIP() << "script (util-linux) is not installed";
    // script gives the program a terminal and copies what it writes there.
    const std::string typescript = dir / "terminal.txt";
    // With -e, script passes on the exit status of the program, which the check below relies on.
    // Its own record goes to /dev/null, and what it copies to standard output is kept.
    const std::string command = "cd " + Quoted(dir.Path().string()) + " && script -qec '" + PREVOD_CLI
        + " csv2shp many.csv' /dev/null > " + Quoted(typescript) + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // "65536 points" has 12 characters. Twelve blanks between two carriage returns wipe them out
    // and leave the cursor at the start of the line, ready for the shell's prompt.
    EXPECT_EQ(ReadText(typescript), "\r65536 points\r            \r");
}

} // namespace
} // namespace prevod
