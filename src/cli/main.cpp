// prevod-cli: the batch front end. Reads its command line (CLI11: one
// application, a subcommand per command) and hands the work to the command
// asked for: the point conversions between WGS84 and S-JTSK
// (point_commands), or the two bulk conversions between waypoint CSV files
// and point shapefiles as the windowed program's conversion dialog runs them
// (bulk_commands), or a surveyor's or receiver's point list converted as it
// stands (list_command).

#include "cli/bulk_commands.h"
#include "cli/list_command.h"
#include "cli/point_commands.h"
#include "cli/reporting.h"
#include "core/base/file_io.h"
#include "core/geo/official.h"
#include "core/geo/systems.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace prevod::cli;

// Serves two uses: --help prints the whole text with the table of systems after it, and a usage
// error shows what stands before the first blank line. The synopsis must therefore stay one
// unbroken block at the top. Without a blank line in the text, find would give npos, npos + 1
// would wrap to 0 and the synopsis would be empty.
constexpr std::string_view kUsage
    = "usage: prevod-cli [--fields] wgs2jtsk [FILE]\n"
      "       prevod-cli [--fields] jtsk2wgs [FILE]\n"
      "       prevod-cli [--fields] convert --from SYSTEM --to SYSTEM\n"
      "                  [--report FILE.html] [FILE]\n"
      "       prevod-cli csv2shp [--report FILE.html] INPUT.csv|.gpx\n"
      "                  [OUTPUT_PREFIX|OUTPUT.gpkg]\n"
      "       prevod-cli shp2csv [--name-field FIELD] [--report FILE.html]\n"
      "                  INPUT.shp [OUTPUT.csv|.gpx]\n"
      "       prevod-cli shp2csv [--layer LAYER] [--name-field FIELD] [--report FILE.html]\n"
      "                  INPUT.gpkg [OUTPUT.csv|.gpx]\n"
      "       prevod-cli list [--from SYSTEM] [--to FORM] [--columns ROLES]\n"
      "                  [--separator SEP] [--decimal-comma|--decimal-point]\n"
      "                  [--header|--no-header] [--show-layout] [--report FILE.html]\n"
      "                  INPUT [OUTPUT]\n"
      "       prevod-cli --official [cz|sk] ...  (any of the commands, by the\n"
      "                  official transformation: ČÚZK's in the Czech Republic,\n"
      "                  GKÚ's in Slovakia)\n"
      "       prevod-cli --anywhere ...  (wgs2jtsk, jtsk2wgs, convert, list: points\n"
      "                  outside the Czech Republic and Slovakia too)\n"
      "       prevod-cli --threads N ...  (any of the commands, on N cores)\n"
      "       prevod-cli --help\n"
      "\n"
      "Converts points between WGS84 and S-JTSK (Krovak, Bessel 1841), one per line,\n"
      "reading FILE or, without it or when it is -, the standard input.\n"
      "\n"
      "  wgs2jtsk  reads   LATITUDE LONGITUDE [HEIGHT]  (WGS84 decimal degrees, north and\n"
      "                    east positive; ellipsoidal height in m, 0 when absent)\n"
      "            writes  X Y H  (S-JTSK in m, both negative, to 0.001 m; H above Bessel,\n"
      "                    with --official H(Bpv))\n"
      "  jtsk2wgs  reads   X Y [HEIGHT]  (S-JTSK in m; height above Bessel, with --official\n"
      "                    H(Bpv); 0 when absent)\n"
      "            writes  LATITUDE LONGITUDE HEIGHT  (WGS84; height to 0.001 m)\n"
      "\n"
      "  convert   reads   A B [HEIGHT]  in the axis order of the --from system (the\n"
      "                    systems below), 0 height when absent\n"
      "            writes  A B HEIGHT  in the --to system's: metres to 0.001 m, degrees\n"
      "                    to 9 places (wgs84-dms: 50°05'15.08300\"N); the height\n"
      "                    ellipsoidal, or of S-JTSK above Bessel, with --official H(Bpv)\n"
      "            WGS84 and ETRS89 latitude and longitude are the same numbers (each\n"
      "            method takes the other's as its own); S-JTSK/05 is EPSG's: ETRS89,\n"
      "            EPSG:5226, Modified Krovak; S-JTSK <-> S-JTSK/05 goes through\n"
      "            ETRS89 by the own method, ČÚZK's table with --official. --fields:\n"
      "            the values of the step between S-JTSK and latitude and longitude\n"
      "\n"
      "Numbers use \".\" as the decimal mark; fields are separated by spaces or tabs.\n"
      "Empty lines and lines starting with # are copied unchanged. A latitude beyond\n"
      "+-90 or a longitude beyond +-180 degrees is no point and cannot be converted.\n"
      "\n"
      "The served territory is the Czech Republic and Slovakia (Natural Earth's\n"
      "borders) with 10 km around them. wgs2jtsk, jtsk2wgs, convert and list refuse\n"
      "a point whose input or result lies outside as a failed line (exit 1), saying\n"
      "how far away it lies and which common mistake would put it inside\n"
      "(coordinates swapped, a sign, the surveyors' Y X for X Y, degrees for\n"
      "metres, S-JTSK/05, a digit missing) and near which town. csv2shp and\n"
      "shp2csv convert every point; csv2shp tells at the end how many lay outside\n"
      "and the first.\n"
      "  --anywhere  (wgs2jtsk, jtsk2wgs, convert, list) converts points outside as well\n"
      "\n"
      "  --fields  writes instead, per point, every value the transformation stores,\n"
      "            as Name=value pairs (%.17g) separated by single spaces\n"
      "  --threads N  (every command) uses N threads, so N cores, at once (the one\n"
      "            that reads and writes among them), by default as many as the\n"
      "            machine has cores; 1 converts one point after another.\n"
      "            The output, the messages and the exit status are the same for any N\n"
      "  --official  uses ČÚZK's official transformation in place of the program's\n"
      "            own (a 7-parameter key, about 0.2 m off on average, 0.8 m at worst):\n"
      "            ETRS89 -> S-JTSK/05 -> ČÚZK's correction table -> S-JTSK, heights\n"
      "            through the quasigeoid CR-2005, accurate to about 3 cm. Its WGS84\n"
      "            side is ETRS89, what receivers with Czech correction services\n"
      "            (CZEPOS) give; plain WGS84 differs by well under a metre. Every H\n"
      "            on the S-JTSK side is then a normal height in the Baltic system\n"
      "            (Bpv). A point outside ČÚZK's table is a line that failed (exit 1).\n"
      "            Needs ČÚZK's two grids (c) ČÚZK - Czech Republic, CC BY 4.0, found\n"
      "            in $PREVOD_DATA, else in share/prevod beside the program's bin/.\n"
      "            A point in Slovakia (outside ČÚZK's table, inside GKÚ's grids) goes by\n"
      "            GKÚ's official chain: ETRS89 -> S-JTSK [JTSK03] (EPSG:8365) -> GKÚ's\n"
      "            shift grid -> S-JTSK, heights through the quasigeoid DVRM05; it\n"
      "            needs GKÚ's two grids, (c) GKÚ Bratislava, CC BY 4.0, found alike.\n"
      "            --fields then begins with Chain=sk\n"
      "  --official cz, --official sk  (or --official=sk) every point by ČÚZK's,\n"
      "            or by GKÚ's chain; a point outside its grids is a line that failed\n"
      "  --help    shows this text\n"
      "\n"
      "A line that cannot be converted is reported on the standard error as\n"
      "\"prevod-cli: line N: <reason>\" and writes nothing; the others go on. Each\n"
      "line keeps its end (CRLF stays CRLF); metres are written to the millimetre.\n"
      "Exit status: 0 all lines converted, 1 some line failed, 2 usage or file error.\n"
      "\n"
      "Bulk conversions between a GPS waypoint CSV file (lines \"W,name,lat,long,...\")\n"
      "or a GPX file and point shapefiles, as the windowed program's \"CSV <<->> SHP\"\n"
      "dialog runs them.\n"
      "NAME below is the input's file name up to its first \".\" (moje.body.csv: moje).\n"
      "\n"
      "  csv2shp   writes two point layers, NAME_wgs (WGS84 longitude and latitude)\n"
      "            and NAME_jtsk (S-JTSK X and Y; its \"vyska\" the height above Bessel,\n"
      "            with --official H(Bpv)), each .shp .shx .dbf .prj .cpg,\n"
      "            beside the input; OUTPUT_PREFIX \"out/body\" writes out/body_wgs.*\n"
      "            and out/body_jtsk.*, \"out/\" writes out/NAME_wgs.* ... An input\n"
      "            whose root element is <gpx> is read as GPX, whatever its name:\n"
      "            waypoints, route and track points, the names in UTF-8.\n"
      "            An OUTPUT ending with .gpkg (any case) is a GeoPackage: both layers,\n"
      "            named OUTPUT_wgs (EPSG:4326) and OUTPUT_jtsk (EPSG:5514) after its\n"
      "            file name, go into it, replacing layers of those names and keeping\n"
      "            every other layer; a file that is not a GeoPackage is refused\n"
      "  shp2csv   writes the points of a point layer as WGS84 waypoints to\n"
      "            OUTPUT.csv, by default NAME.csv beside the input, the point names\n"
      "            taken from a field of the layer's table NAME.dbf beside the input;\n"
      "            the layer in any of the systems below, as its .prj says (S-JTSK\n"
      "            when it has none); an OUTPUT ending with .gpx is written as GPX 1.1\n"
      "            waypoints in UTF-8. An OUTPUT named as a layer's file or a\n"
      "            GeoPackage (.shp, .shx, .dbf, .prj, .cpg, .gpkg) is refused, as is\n"
      "            one of the input's own files\n"
      "  shp2csv INPUT.gpkg  reads a point layer of a GeoPackage: the one --layer\n"
      "            names, or the only one in S-JTSK (EPSG:5514, 5513, ESRI:102067),\n"
      "            else the only one in another of the systems below; with several,\n"
      "            lists them and exits with 2. The waypoint file is LAYER.csv\n"
      "            beside the GeoPackage by default\n"
      "  --layer LAYER  the GeoPackage's layer to read (any case)\n"
      "  --name-field FIELD  the field with the point names: its name (any case) or\n"
      "            its number from 0; the first field when absent\n"
      "\n"
      "A bad waypoint line or GPX point ends csv2shp; the layers keep the points\n"
      "before it.\n"
      "So does, with --official, a point outside ČÚZK's table (\"N. bod: ...\").\n"
      "Messages go to the standard error as \"prevod-cli: <message>\", in Czech, each\n"
      "naming its file (\"body.csv: řádek 8: ...\"); on a terminal a count of the\n"
      "points converted is shown while a long file runs.\n"
      "Exit status: 0 converted to the end, 1 failed or ended early (a fault found in\n"
      "reading an input), 2 refused before anything was written (a usage error, a\n"
      "missing or unfit input, an output that cannot be written or is in use).\n"
      "\n"
      "Point lists as surveyors and GNSS receivers exchange them, one point a line:\n"
      "a point number, two coordinates, maybe a height, and any further columns\n"
      "(\"1001 741234.12 1043210.55 245.30 plot\", \"P1,50.1,14.5,300\", \"1;50,1;14,5\").\n"
      "\n"
      "  list      converts INPUT to OUTPUT, by default INPUT's name with _jtsk or _wgs\n"
      "            before its suffix, beside it (OUTPUT.gpkg: one point layer with the\n"
      "            number, height and kept columns). Only the coordinates and the height\n"
      "            change; every other byte of a line (number, codes, separators, line\n"
      "            ends, code page) is kept, and a header's titles are renamed. The\n"
      "            separator, the decimal mark, the header and what each column holds\n"
      "            are told from the first lines by the values the served territory\n"
      "            takes in each system (a refusal names them): latitude and longitude\n"
      "            in any notation\n"
      "            (50.0875, 50°05'15.083\"N, 50 05 15.083, 50,0875), S-JTSK Y and X\n"
      "            positive (the surveyors' order) or the program's own negative X Y.\n"
      "            Where the lines do not tell, it refuses and says why (exit 2).\n"
      "            Latitudes and longitudes go to S-JTSK, S-JTSK to WGS84.\n"
      "  --to FORM  jtsk: X Y negative, as wgs2jtsk writes (default for degrees);\n"
      "            jtsk-yx: Y X positive; wgs: decimal degrees to 9 places (default\n"
      "            for S-JTSK); wgs-dms: 50°05'15.08300\"N; or any system below with\n"
      "            two coordinates (etrs89, jtsk05, tm33, utm34...), in its axis order\n"
      "  --from SYSTEM  the system the list must be in: wgs84, etrs89 (also -dms),\n"
      "            jtsk or jtsk-yx, which the lines tell, a list told otherwise\n"
      "            refused (exit 2); or another of two coordinates (tm33, jtsk05,\n"
      "            utm34...), whose columns --columns gives as a and b in the\n"
      "            system's axis order: --from tm33 --columns id,a,b,h\n"
      "  --columns ROLES  what each column holds, from the first, comma-separated:\n"
      "            id (point number), - (kept), lat, lon (lat2/lon2: degrees and\n"
      "            minutes in two columns, lat3/lon3: degrees, minutes, seconds in\n"
      "            three), y, x (S-JTSK positive), e, n (S-JTSK negative X and Y, as\n"
      "            wgs2jtsk writes), h (height), a, b (the --from system's first and\n"
      "            second coordinate); e.g. id,y,x,h\n"
      "  --separator SEP  space (runs of spaces and tabs), semicolon or comma\n"
      "  --decimal-comma, --decimal-point  the numbers' decimal mark\n"
      "  --header, --no-header  whether the line before the first point is a header\n"
      "  --show-layout  prints what was told and converts nothing\n"
      "  --report FILE.html  (list, convert, csv2shp, shp2csv) writes a report of the\n"
      "            run: the method, the files with their SHA-256, the counts, the\n"
      "            extent, the failed lines and a map of the points; one HTML file\n"
      "            that prints on A4\n"
      "\n"
      "A line that cannot be converted is reported as\n"
      "\"prevod-cli: FILE: řádek N: <reason>\" (in Czech, as the window tells it) and\n"
      "left out; the counts of converted and failed points are told at the end.\n"
      "Exit status: 0 all converted, 1 some line failed, 2 usage or file error or a\n"
      "layout that cannot be told.\n";

// The first paragraph of the usage, shown after a usage error.
constexpr std::string_view kSynopsis = kUsage.substr(0, kUsage.find("\n\n") + 1);

// Returns the status so that a check can end its function with "return UsageError(...)". Failures
// that the synopsis would not help with, such as a file that cannot be read, go through
// WriteMessage alone.
int UsageError(const std::string& message)
{
    WriteMessage(message);
    WriteStderr(kSynopsis);
    return kExitUsage;
}

// More would only cost memory: blocks in flight grow with the threads.
constexpr int kMaxThreads = 256;

// True when the whole text is a decimal number from 1 to kMaxThreads. "8" passes; "8x" stops
// before the x and fails the end test; "0" and "257" are read but out of range; a number too large
// for int comes back as an error. `threads` may have been changed even when the answer is false,
// so it is to be used after a true one.
bool ParseThreads(std::string_view text, int& threads)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    return error == std::errc() && end == text.data() + text.size() && threads >= 1 && threads <= kMaxThreads;
}

// What the command line asks for, filled in by the parser.
struct CommandLine {
    std::string Command; // the subcommand's name; empty when none was given
    // The positional words of whichever command runs land here. The parser sets no limit on their
    // number, so the function of the command checks the count.
    std::vector<std::string> Operands; // the command's files
    bool Fields = false;
    int Threads = 0; // 0: the number of cores
    // Derived from OfficialChain at the end of Parser::Parse and false until then, so MethodOf
    // needs a line that has been parsed.
    bool Official = false;
    std::string OfficialChain; // --official's value: "auto" (no value), "cz" or "sk"
    bool Anywhere = false;
    std::optional<std::string> NameField;
    // Like NameField, bound on shp2csv alone; with another command the option is a leftover word
    // that Unexpected explains.
    std::optional<std::string> Layer;
    // convert
    std::string From, To;
    std::optional<std::string> Report; // list, convert, csv2shp, shp2csv: the HTML report written there
    // list
    std::string Form, Columns, Separator;
    // The two decimal flags exclude each other, and so do the two header flags. With neither of a
    // pair set, RunList leaves that override empty and the lines decide.
    bool DecimalComma = false, DecimalPoint = false, Header = false, NoHeader = false, ShowLayout = false;
};

// A list's output form: today's names, or a system with two coordinates.
std::optional<prevod::ListOutputForm> ListFormOf(const std::string& name)
{
    using prevod::ListOutputForm;
    // The two forms named here are answered before the table of systems is asked. The same
    // function is the parser's check of --to and RunList's conversion of it, so a name that passed
    // the check has a form.
    if (name == "wgs")
        return ListOutputForm::Wgs;
    if (name == "wgs-dms")
        return ListOutputForm::WgsDms;
    const prevod::geo::CoordinateSystem* system = prevod::geo::FindSystem(name);
    if (system == nullptr)
        return std::nullopt;
    // No value for a system that a list cannot be written in; the check of --to then refuses the
    // name with the list of those that can.
    return prevod::FormOfSystem(system->Id);
}

std::string ListSystemNames()
{
    std::string names;
    for (const prevod::geo::CoordinateSystem& system : prevod::geo::Systems()) {
        // The filter is the one ListFormOf ends with, so the refusal offers just the systems it
        // would accept. The comma is put before a name once the text has one, so skipped systems
        // leave no stray separators.
        if (prevod::FormOfSystem(system.Id))
            names += (names.empty() ? "" : ", ") + std::string(system.ShortName);
    }
    return names;
}

// The kind of list a --from system is.
std::optional<prevod::ListInputKind> ListKindOf(const std::string& name)
{
    using prevod::geo::SystemKind;
    const prevod::geo::CoordinateSystem* system = prevod::geo::FindSystem(name);
    if (system == nullptr)
        return std::nullopt;
    // Told by kind, not by identifier, so all geographic systems give the same answer; which of
    // them was named is not kept in the result.
    if (system->Kind == SystemKind::Geographic)
        return prevod::ListInputKind::Geographic;
    // The two S-JTSK tests must stay above the FormOfSystem one. These systems have list forms
    // too, as --to jtsk and --to jtsk-yx show, and would otherwise come out as NamedSystem, for
    // which RunListCommand demands --columns.
    if (system->Id == prevod::geo::SystemId::Jtsk)
        return prevod::ListInputKind::OwnJtsk;
    if (system->Id == prevod::geo::SystemId::JtskYx)
        return prevod::ListInputKind::SurveyJtsk;
    // The others the lines never tell: their columns are given as a and b.
    if (prevod::FormOfSystem(system->Id))
        return prevod::ListInputKind::NamedSystem;
    // A system the table knows but a list cannot hold. The check of --from takes the missing value
    // as a refusal, as it does for an unknown name.
    return std::nullopt;
}

// What an option that takes a value says when the value is missing.
struct ValueOption {
    // Compared with the beginning of CLI11's message, so it must be spelled as the option is
    // declared, dashes included.
    std::string_view Name;
    // Replaces the whole of CLI11's message, so it names the option again.
    std::string_view Missing;
};
// Searched from the top by prefix: if one name began with another, the longer would have to stand
// first. An option missing from this table keeps CLI11's own wording, with just the colon after
// the name taken out by Message.
constexpr ValueOption kValueOptions[] = {
    { "--threads", "--threads needs a number of threads" },
    { "--name-field", "--name-field needs a field name or number" },
    { "--layer", "--layer needs a layer name" },
    { "--report", "--report needs a file name" },
};

// The application: the options every command takes on the application,
// where they may stand before or after the command (each subcommand passes
// what it does not know to it), and the options of one command on its
// subcommand.
class Parser {
public:
    // The options are bound straight to the fields of `line`, which must therefore outlive the
    // parser. Parsing fills most of them without further code; Command and Official are set
    // afterwards by Parse.
    explicit Parser(CommandLine& line)
        : line_(line)
    {
        // Takes away CLI11's built-in -h,--help, without which the next line would add a second
        // option of the same name and throw. It has to happen before the commands are added,
        // because a subcommand takes over the application's help flag when it is created.
        app_.set_help_flag(); // the usage text is the program's own, below
        app_.add_flag("-h,--help", help_, "shows this text");
        // Applies to options added from here on, and the subcommands inherit it, so it must
        // precede them. A repeated option is then no error: "--threads 2 --threads 4" runs on 4.
        app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app_.allow_extras(); // told apart below, with the program's own words
        // Options are "--name" everywhere: a path that begins with '/' is a
        // path, also where CLI11 would take "/name" for an option (Windows).
        app_.allow_windows_style_options(false);
        // The lower bound of 0 lets "--help" through without a command; Parse reports a missing
        // command itself, in the program's own words.
        app_.require_subcommand(0, 1);
        app_.add_flag("--fields", line.Fields, "every value the transformation stores, as Name=value pairs");
        app_.add_option("--threads", line.Threads, "converts on N threads at once (1 to 256)")
            ->type_name("N")
            ->check(CLI::Validator(
                [](std::string& text) {
                    // Parsed into a local that is thrown away, as CLI11 converts the text into
                    // line.Threads itself. In CLI11 a validator accepts by returning an empty
                    // string and refuses by returning the text of the refusal.
                    int threads = 0;
                    return ParseThreads(text, threads)
                        ? std::string()
                        : "needs a number from 1 to " + std::to_string(kMaxThreads);
                },
                "1 to 256"));
        // "{auto}" is CLI11's notation for the value a bare flag stands for. OfficialChain is thus
        // "auto" after "--official", "cz" after "--official=cz" and empty when the flag is absent,
        // which is how Parse tells whether the official method was asked for.
        app_.add_flag(
                "--official{auto}", line.OfficialChain, "uses the official transformation, ČÚZK's or GKÚ's")
            ->check(OneOf({ "auto", "cz", "sk" }, "takes cz or sk"));
        // Accepted with the bulk commands as well, but RunBulkCommand does not read it: they
        // convert points outside in either case.
        app_.add_flag(
            "--anywhere", line.Anywhere, "converts points outside the Czech Republic and Slovakia too");

        // The names given here come back as CommandLine::Command and main compares them as text. A
        // new command needs its own branch there, because a name main does not know falls through
        // to the wgs2jtsk and jtsk2wgs code.
        AddCommand("wgs2jtsk", "LATITUDE LONGITUDE [HEIGHT] lines to X Y H", "[FILE]");
        AddCommand("jtsk2wgs", "X Y [HEIGHT] lines to LATITUDE LONGITUDE HEIGHT", "[FILE]");
        AddCommand("csv2shp", "a waypoint CSV or GPX file to two point layers", "INPUT [OUTPUT_PREFIX]");
        CLI::App* shp2csv = AddCommand("shp2csv", "a point layer to WGS84 waypoints", "INPUT [OUTPUT]");
        shp2csv
            ->add_option(
                "--name-field", line.NameField, "the field with the point names: its name or number from 0")
            ->type_name("FIELD");
        shp2csv->add_option("--layer", line.Layer, "the GeoPackage's layer to read")->type_name("LAYER");
        // The list and convert commands must exist before the loop below, since get_subcommand
        // throws for a name that has not been added.
        AddList();
        AddConvert();
        // Four options bound to one field: at most one command runs, so they cannot overwrite each
        // other. Being on the commands and not on the application, --report stays unknown to
        // wgs2jtsk and jtsk2wgs, and Unexpected can list where it belongs.
        for (const char* name : { "list", "csv2shp", "shp2csv", "convert" })
            app_.get_subcommand(name)
                ->add_option("--report", line.Report, "writes a report of the run with a map, HTML")
                ->type_name("FILE.html");
    }

    // Reads the command line; the exit status when it ends the run already
    // (--help, a usage error).
    std::optional<int> Parse(int argc, char** argv)
    {
        // The checks run from the general to the particular: CLI11's errors, then help, then words
        // nobody took, then a missing command. The first that applies ends the run, so a single
        // message is shown.
        try {
            app_.parse(argc, argv);
        } catch (const CLI::ParseError& e) {
            return UsageError(Message(e));
        }
        // Looked at before the leftover words and the missing command, so help is printed even
        // when one of those would be an error. A bad option value still wins, because CLI11 throws
        // on it earlier.
        if (help_) {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            // Built from the table of systems at run time and printed after the fixed text, so a
            // system added to the table needs no change in kUsage to be listed.
            const std::string systems
                = "\nSystems (convert --from and --to; short name, axes in order, EPSG code):\n"
                + prevod::geo::SystemsHelp();
            std::fwrite(systems.data(), 1, systems.size(), stdout);
            return std::fflush(stdout) == 0 ? kExitOk : kExitUsage;
        }
        // Without an argument, get_subcommands gives the commands found on the line, at most one
        // here. The loop therefore sets Command once or leaves it empty.
        for (const CLI::App* command : app_.get_subcommands())
            line_.Command = command->get_name();
        // The argument true gathers the words left over in the command as well as those in the
        // application. The first one that is not "--" is reported and the rest are not looked at.
        for (const std::string& extra : app_.remaining(true))
            if (extra != "--") // where the options end: kept among the unknown words
                return UsageError(Unexpected(extra));
        // Comes after the leftover words so that a mistyped command is told as unknown. For
        // "prevod-cli lst a.txt" the message names lst and does not just say that a command is
        // expected.
        if (line_.Command.empty())
            return UsageError("wgs2jtsk, jtsk2wgs, convert, csv2shp, shp2csv or list expected");
        // Any value counts, "auto" included, since the field stays empty only when the flag was
        // not given.
        line_.Official = !line_.OfficialChain.empty();
        return std::nullopt;
    }

private:
    CLI::App* AddCommand(const std::string& name, const std::string& description, const std::string& operands)
    {
        CLI::App* command = app_.add_subcommand(name, description);
        // Lets "list --threads 4" reach an option that lives on the application; without it, the
        // shared options would have to stand before the command.
        command->fallthrough();
        // A name without dashes makes this a positional option in CLI11. Its target is a vector,
        // so it takes as many words as there are, and a plain word after the command ends up here
        // and not among the leftovers.
        command->add_option("operands", line_.Operands, operands)->type_name("");
        return command;
    }

    // A value from a fixed list, refused in the program's words.
    static CLI::Validator OneOf(std::vector<std::string> values, std::string refusal)
    {
        // The lambda owns both the list and the refusal, because CLI11 keeps the validator until
        // the line is parsed, long after the arguments of this call are gone.
        return CLI::Validator(
            [values = std::move(values), refusal = std::move(refusal)](std::string& value) {
                // An exact comparison: "cz" passes and "CZ" is refused. The refusal starts with a
                // verb because Message puts the option's name in front of it.
                return std::find(values.begin(), values.end(), value) != values.end() ? std::string()
                                                                                      : refusal;
            },
            "");
    }

    static CLI::Validator SystemName()
    {
        // Accepts a system that carries a Refusal too. RunConvert deals with that one, so the user
        // reads the reason and not that the name is unknown.
        return CLI::Validator(
            [](std::string& name) {
                return prevod::geo::FindSystem(name) != nullptr
                    ? std::string()
                    : "needs a system: " + SystemNames() + " (or EPSG:CODE)";
            },
            "SYSTEM");
    }

    static std::string SystemNames()
    {
        // Names the whole table, unlike ListSystemNames, which leaves out the systems a list
        // cannot hold.
        std::string names;
        for (const prevod::geo::CoordinateSystem& system : prevod::geo::Systems())
            names += (names.empty() ? "" : ", ") + std::string(system.ShortName);
        return names;
    }

    void AddConvert()
    {
        // Neither --from nor --to is marked as required, as RunConvert asks for both in one
        // message of its own.
        CLI::App* convert = AddCommand("convert", "point lines from one system to another", "[FILE]");
        convert->add_option("--from", line_.From, "the system of the input")
            ->type_name("SYSTEM")
            ->check(SystemName());
        convert->add_option("--to", line_.To, "the system of the output")
            ->type_name("SYSTEM")
            ->check(SystemName());
    }

    void AddList()
    {
        // The checks below try the values and keep nothing of the outcome; RunList reads the same
        // texts again and relies on their having passed here.
        CLI::App* list = AddCommand("list", "a point list converted as it stands", "INPUT [OUTPUT]");
        list->add_option("--to", line_.Form, "the output's coordinates")
            ->type_name("FORM")
            ->check(CLI::Validator(
                [](std::string& form) {
                    return ListFormOf(form)
                        ? std::string()
                        : "needs jtsk, jtsk-yx, wgs, wgs-dms or a system of two coordinates: "
                            + ListSystemNames();
                },
                "FORM"));
        // Shares line_.From with convert, of which one at most runs. The check is narrower than
        // convert's: it goes by ListKindOf, so a system without a list form is refused here
        // although convert may know it.
        list->add_option("--from", line_.From, "the system of the list's coordinates")
            ->type_name("SYSTEM")
            ->check(CLI::Validator(
                [](std::string& name) {
                    return ListKindOf(name) ? std::string()
                                            : "needs a system of two coordinates: " + ListSystemNames();
                },
                "SYSTEM"));
        list->add_option("--columns", line_.Columns,
                "what each column holds: id,-,lat,lon,lat2,lon2,lat3,lon3,y,x,e,n,h,a,b")
            ->type_name("ROLES")
            ->check(CLI::Validator(
                [](std::string& roles) {
                    // Called for its error alone. The error text is passed on as the refusal, so a
                    // bad role is told before any file is opened.
                    std::string error;
                    return prevod::ReadColumnRoles(roles, error) ? std::string() : error;
                },
                "ROLES"));
        // Both the words and the marks themselves are accepted. RunList maps each spelling to a
        // separator, so a value added here needs a branch there; otherwise it would pass the check
        // and leave the separator to be told from the lines.
        list->add_option("--separator", line_.Separator, "space, semicolon or comma")
            ->type_name("SEP")
            ->check(
                OneOf({ "space", "semicolon", "comma", " ", ";", "," }, "needs space, semicolon or comma"));
        // Kept in a variable for the excludes call below. In CLI11 an exclusion works in both
        // directions, so giving both flags is an error in whichever order they stand.
        CLI::Option* comma
            = list->add_flag("--decimal-comma", line_.DecimalComma, "numbers written with ','");
        list->add_flag("--decimal-point", line_.DecimalPoint, "numbers written with '.'")->excludes(comma);
        // As with the decimal marks, the pair cannot be given together, so RunList need not choose
        // between them.
        CLI::Option* header
            = list->add_flag("--header", line_.Header, "the line before the first point is a header");
        list->add_flag("--no-header", line_.NoHeader, "no line is a header")->excludes(header);
        list->add_flag("--show-layout", line_.ShowLayout, "prints what was told and converts nothing");
    }

    // A word the parser did not take: an option of another command, an
    // option no command has, or a command that does not exist.
    std::string Unexpected(const std::string& word) const
    {
        // A plain word gets here when no command took it as an operand, so it is told as a
        // mistaken command. A single "-" is no option either; it is how a file argument names the
        // standard input.
        if (word.empty() || word[0] != '-' || word == "-")
            return "unknown command " + word;
        // Cuts off a value joined with "=", so that "--layer=body" is looked up as "--layer".
        const std::string name = word.substr(0, word.find('='));
        std::vector<std::string> owners;
        // The empty filter makes CLI11 give all commands, in the order they were added, whether or
        // not they stand on the command line; the call in Parse gives just the one that does.
        for (const CLI::App* command : app_.get_subcommands({}))
            if (command->get_option_no_throw(name) != nullptr)
                owners.push_back(command->get_name());
        if (owners.empty())
            return "unknown option " + word;
        // The right option in the wrong place: "--columns id,y,x list in.txt" gives "--columns
        // belongs after list". This holds for an option with a single owner; one that several
        // commands share gets the list below.
        if (owners.size() == 1 && owners.front() == line_.Command)
            return name + " belongs after " + line_.Command;
        std::string list;
        // Joins with commas and a final "and". On wgs2jtsk, --report gives "--report is for
        // csv2shp, shp2csv, list and convert"; with two owners there is no comma, as in "--from is
        // for list and convert"; a single owner stands alone.
        for (std::size_t i = 0; i < owners.size(); ++i)
            list += (i == 0 ? "" : i + 1 == owners.size() ? " and " : ", ") + owners[i];
        return name + " is for " + list;
    }

    // CLI11's own messages say "NAME: what"; ours say "NAME what".
    static std::string Message(const CLI::ParseError& e)
    {
        std::string text = e.what();
        // ArgumentMismatch is what CLI11 throws when an option lacks its value. The type is tested
        // along with the name because a value that was given but refused also starts with the
        // option's name and must keep its own reason.
        for (const ValueOption& option : kValueOptions)
            if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && text.starts_with(option.Name))
                return std::string(option.Missing);
        // Only the first ": " goes, so the colons inside a reason survive: "--from: needs a
        // system: ..." becomes "--from needs a system: ...". Messages that do not start with an
        // option are left as they are.
        if (const std::size_t colon = text.find(": "); colon != std::string::npos && text.starts_with("--"))
            text.replace(colon, 2, " ");
        return text;
    }

    CommandLine& line_;
    CLI::App app_ { "Converts points between WGS84 and S-JTSK", "prevod-cli" };
    bool help_ = false;
};

// The method, and with the official one the chain the user named: every
// point of the run goes by it.
prevod::TransformMethod MethodOf(const CommandLine& line)
{
    if (!line.Official)
        return prevod::TransformMethod::Own;
    // The return value is the same for all three chains; the choice itself reaches the core
    // through this call. MethodOf must therefore run before the conversion starts, as it does in
    // each command's function. A bare --official, stored as "auto", ends in Automatic.
    prevod::SetRequestedOfficialChain(line.OfficialChain == "cz" ? prevod::OfficialChain::Cuzk
            : line.OfficialChain == "sk"                         ? prevod::OfficialChain::Gku
                                                                 : prevod::OfficialChain::Automatic);
    return prevod::TransformMethod::Official;
}

// "--official cz" as "--official=cz": the flag takes its value only after
// "=", and a command's operand never is "cz", "sk" or "auto".
std::vector<char*> JoinOfficialValue(int argc, char** argv, std::vector<std::string>& joined)
{
    std::vector<char*> words(argv, argv + argc);
    // The words point into these strings, and growing the vector would move them and leave the
    // pointers dangling. There are fewer joins than words, so room for argc strings is enough. The
    // caller owns `joined` and must keep it as long as the words are used.
    joined.reserve(static_cast<std::size_t>(argc));
    // Starts after the program's name and reads the size anew in each round, because a join
    // shortens the vector.
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        const std::string_view next = words[i + 1];
        if (std::string_view(words[i]) == "--official" && (next == "cz" || next == "sk" || next == "auto")) {
            joined.push_back("--official=" + std::string(next));
            // The joined word takes the flag's place and the value is erased: "prevod-cli
            // --official cz list in.txt" goes from five words to "prevod-cli --official=cz list
            // in.txt", four. A bare --official followed by another word stays as it is.
            words[i] = joined.back().data();
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
    return words;
}

// csv2shp and shp2csv.
int RunBulkCommand(const CommandLine& line)
{
    const std::string& command = line.Command;
    // --fields sits on the application, so the parser accepts it with any command; the commands
    // that cannot use it must refuse it themselves.
    if (line.Fields)
        return UsageError("--fields is for wgs2jtsk, jtsk2wgs and convert");
    if (line.Operands.empty())
        return UsageError(command + " needs an input file");
    if (line.Operands.size() > 2)
        return UsageError(command + " takes an input and an output at most");
    // The point commands take "-" for the standard input, but the bulk conversions work from a
    // named file, which also gives the output its proposed name.
    if (line.Operands[0] == "-")
        return UsageError(command + " reads a file, not the standard input");
    const std::string& input = line.Operands[0];
    // Left empty when one operand was given, which makes the command propose a name from the
    // input.
    std::optional<std::string> output;
    if (line.Operands.size() == 2)
        output = line.Operands[1];
    // UsageFailure is the one exception turned into a status here, because it wants the synopsis
    // with its message. The operands were checked above, so an input is there to be passed.
    try {
        return command == "csv2shp" ? RunCsvToShp(input, output, MethodOf(line), line.Threads, line.Report)
                                    : RunShpToCsv(input, output, line.NameField, MethodOf(line), line.Threads,
                                        line.Layer, line.Report);
    } catch (const UsageFailure& e) {
        return UsageError(e.what());
    }
}

int RunList(const CommandLine& line)
{
    // Refused by hand for the same reason as in RunBulkCommand. An input of "-" is left to
    // RunListCommand, which has its own message for it.
    if (line.Fields)
        return UsageError("--fields is for wgs2jtsk, jtsk2wgs and convert");
    if (line.Operands.empty())
        return UsageError("list needs an input file");
    if (line.Operands.size() > 2)
        return UsageError("list takes an input and an output at most");
    ListCommand command;
    command.Input = line.Operands[0];
    if (line.Operands.size() == 2)
        command.Output = line.Operands[1];
    // Sets the requested chain as well, so it must come before RunListCommand at the end.
    command.Method = MethodOf(line);
    command.Threads = line.Threads;
    command.Anywhere = line.Anywhere;
    command.ShowLayout = line.ShowLayout;
    command.Report = line.Report;
    // Without --to the form stays unset, and the output follows from the system the list turns out
    // to be in.
    if (!line.Form.empty())
        command.Form = ListFormOf(line.Form);
    if (!line.From.empty()) {
        // The pointer can be followed without a test: the parser accepted this name through
        // ListKindOf, which gives no value for a system that FindSystem does not know.
        const prevod::geo::CoordinateSystem& from = *prevod::geo::FindSystem(line.From);
        command.FromKind = ListKindOf(line.From);
        command.FromName = prevod::geo::SystemLabel(from);
        // The system is forced on the detection only when the lines cannot tell it. For the other
        // kinds the lines decide, and RunListCommand then compares what they told with FromKind.
        if (command.FromKind == prevod::ListInputKind::NamedSystem)
            command.Overrides.System = from.ShortName;
    }
    if (!line.Columns.empty()) {
        // The parser has already run the same text through ReadColumnRoles and refused it if bad,
        // so the error is not looked at.
        std::string error;
        command.Overrides.Columns = prevod::ReadColumnRoles(line.Columns, error);
    }
    // Both spellings the parser accepts are covered. No branch applies when the option is absent,
    // and the separator is then told from the lines.
    if (line.Separator == "space" || line.Separator == " ")
        command.Overrides.Separator = prevod::ListSeparator::Blanks;
    else if (line.Separator == "semicolon" || line.Separator == ";")
        command.Overrides.Separator = prevod::ListSeparator::Semicolon;
    else if (line.Separator == "comma" || line.Separator == ",")
        command.Overrides.Separator = prevod::ListSeparator::Comma;
    if (line.DecimalComma)
        command.Overrides.Mark = prevod::DecimalMark::Comma;
    if (line.DecimalPoint)
        command.Overrides.Mark = prevod::DecimalMark::Point;
    // Header has three states: true, false, or unset when neither flag was given, which leaves the
    // question to the inspection.
    if (line.Header)
        command.Overrides.Header = true;
    if (line.NoHeader)
        command.Overrides.Header = false;
    return RunListCommand(command);
}

// convert.
int RunConvert(const CommandLine& line)
{
    using prevod::geo::FindSystem;
    // The parser checks the names that are given but not that they are given. This test must stay
    // ahead of the FindSystem calls, whose results are used without a null test.
    if (line.From.empty() || line.To.empty())
        return UsageError("convert needs --from SYSTEM and --to SYSTEM");
    PointOptions options;
    options.Direction = PointDirection::Systems;
    options.Anywhere = line.Anywhere;
    options.From = FindSystem(line.From);
    options.To = FindSystem(line.To);
    for (const prevod::geo::CoordinateSystem* system : { options.From, options.To }) {
        // A system that is known but not served. The command line is well formed, so the reason is
        // written without the synopsis. Both systems are tested, and the first with a refusal is
        // the one told.
        if (system->Refusal != nullptr) {
            WriteMessage(system->Refusal);
            return kExitUsage;
        }
    }
    // --fields prints what the transformation stores, so a conversion that does not pass through
    // that step would have nothing to print.
    if (line.Fields && !prevod::geo::CrossesMethod(*options.From, *options.To))
        return UsageError("--fields lists the values of the step between S-JTSK and latitude and longitude, "
                          "which this conversion does not take");
    // S-JTSK/05 on either side is refused on its own, whatever CrossesMethod answered.
    if (line.Fields
        && (options.From->Kind == prevod::geo::SystemKind::Jtsk05
            || options.To->Kind == prevod::geo::SystemKind::Jtsk05))
        return UsageError("--fields is for conversions between S-JTSK and the global systems");
    options.Fields = line.Fields;
    options.Threads = line.Threads;
    // Reached after the refusals above, so a refused conversion does not touch the requested
    // chain.
    options.Method = MethodOf(line);
    options.Report = line.Report;
    if (line.Operands.size() > 1)
        return UsageError("one FILE at most");
    // An absent file means the standard input to the point commands, as "-" does.
    std::optional<std::string> file;
    if (line.Operands.size() == 1)
        file = line.Operands[0];
    return RunPointCommand(file, options);
}

// wgs2jtsk and jtsk2wgs.
int RunPointCommand(const CommandLine& line)
{
    PointOptions options;
    options.Fields = line.Fields;
    options.Threads = line.Threads;
    options.Method = MethodOf(line);
    options.Anywhere = line.Anywhere;
    // Whatever is not wgs2jtsk counts as jtsk2wgs. That is right as long as main sends nothing but
    // these two commands here.
    options.Direction = line.Command == "wgs2jtsk" ? PointDirection::WgsToJtsk : PointDirection::JtskToWgs;
    if (line.Operands.size() > 1)
        return UsageError("one FILE at most");
    std::optional<std::string> file;
    if (line.Operands.size() == 1)
        file = line.Operands[0];
    // Calls the function of the same name that takes two arguments, not this one again. The local
    // function hides that name from ordinary lookup; it is found through the type of `options`.
    return RunPointCommand(file, options);
}

} // namespace

// The words are joined, the parser fills `line` from them, and the function of the command gives
// the exit status. The functions it calls rely on the parser's checks, so none of them may be
// called with a line that did not pass Parse.
int main(int argc, char** argv)
{
    prevod::GuardProcessFiles();
    CommandLine line;
    // Holds the text that some of the words point to, so it is declared before them and lives
    // until main returns.
    std::vector<std::string> joined;
    std::vector<char*> words = JoinOfficialValue(argc, argv, joined);
    // A status here means that the run is over, after --help or a usage error. The parser is a
    // temporary and is gone after this statement; what it read stays in `line`. The count comes
    // from the vector, since joining may have made it smaller than argc.
    if (const std::optional<int> status = Parser(line).Parse(static_cast<int>(words.size()), words.data()))
        return *status;
    if (line.Command == "csv2shp" || line.Command == "shp2csv")
        return RunBulkCommand(line);
    if (line.Command == "list")
        return RunList(line);
    if (line.Command == "convert")
        return RunConvert(line);
    // Parse refuses a line without a command, so what is left here is wgs2jtsk or jtsk2wgs.
    return RunPointCommand(line);
}
