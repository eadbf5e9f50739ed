// prevod-cli: the batch front end. Reads its command line and hands the
// work to the command asked for: the point conversions between WGS84 and
// S-JTSK (point_commands), or the two bulk conversions between waypoint CSV
// files and point shapefiles as the windowed program's conversion dialog
// runs them (bulk_commands).

#include "cli/bulk_commands.h"
#include "cli/point_commands.h"
#include "cli/reporting.h"
#include "core/base/file_io.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace prevod::cli;

constexpr std::string_view kUsage
    = "usage: prevod-cli [--fields] wgs2jtsk [FILE]\n"
      "       prevod-cli [--fields] jtsk2wgs [FILE]\n"
      "       prevod-cli csv2shp INPUT.csv|.gpx [OUTPUT_PREFIX]\n"
      "       prevod-cli shp2csv [--name-field FIELD] INPUT.shp [OUTPUT.csv|.gpx]\n"
      "       prevod-cli --official ...  (any of the four, by ČÚZK's official transformation)\n"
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
      "Numbers use \".\" as the decimal mark; fields are separated by spaces or tabs.\n"
      "Empty lines and lines starting with # are copied unchanged. Points outside the\n"
      "Czech Republic are converted too; a latitude beyond +-90 or a longitude beyond\n"
      "+-180 degrees is no point and cannot be converted.\n"
      "\n"
      "  --fields  writes instead, per point, every value the transformation stores,\n"
      "            as Name=value pairs (%.17g) separated by single spaces\n"
      "  --threads N  (every command) converts on N threads at once, by default as\n"
      "            many as the machine has cores; 1 converts one point after another.\n"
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
      "  --help    shows this text\n"
      "\n"
      "A line that cannot be converted is reported on the standard error as\n"
      "\"prevod-cli: line N: <reason>\" and writes nothing; the others go on.\n"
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
      "            waypoints, route and track points, the names in UTF-8\n"
      "  shp2csv   writes the points of an S-JTSK point layer as WGS84 waypoints to\n"
      "            OUTPUT.csv, by default NAME.csv beside the input, the point names\n"
      "            taken from a field of the layer's table NAME.dbf beside the input;\n"
      "            an OUTPUT ending with .gpx is written as GPX 1.1 waypoints in UTF-8\n"
      "  --name-field FIELD  the field with the point names: its name (any case) or\n"
      "            its number from 0; the first field when absent\n"
      "\n"
      "A bad waypoint line or GPX point ends csv2shp; the layers keep the points\n"
      "before it.\n"
      "So does, with --official, a point outside ČÚZK's table (\"N. bod: ...\").\n"
      "Messages go to the standard error as \"prevod-cli: <message>\"; on a terminal\n"
      "a count of the points converted is shown while a long file runs.\n"
      "Exit status: 0 converted to the end, 1 refused or ended early, 2 usage error.\n";

// The first paragraph of the usage, shown after a usage error.
constexpr std::string_view kSynopsis = kUsage.substr(0, kUsage.find("\n\n") + 1);

int UsageError(const std::string& message)
{
    WriteMessage(message);
    WriteStderr(kSynopsis);
    return kExitUsage;
}

// What the command line asks for.
struct CommandLine {
    std::vector<std::string_view> Operands; // the command first
    bool Fields = false;
    int Threads = 0; // 0: the number of cores
    bool Official = false;
    std::optional<std::string> NameField;
};

// More would only cost memory: blocks in flight grow with the threads.
constexpr int kMaxThreads = 256;

bool ParseThreads(std::string_view text, int& threads)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    return error == std::errc() && end == text.data() + text.size() && threads >= 1 && threads <= kMaxThreads;
}

// Reads the options and operands in their order; the exit status when they
// end the run already (--help, a usage error).
std::optional<int> Parse(int argc, char** argv, CommandLine& line)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            line.Operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return std::fflush(stdout) == 0 ? kExitOk : kExitUsage;
        } else if (arg == "--fields") {
            line.Fields = true;
        } else if (arg == "--threads" || arg.starts_with("--threads=")) {
            std::string_view count;
            if (arg == "--threads") {
                if (i + 1 == argc)
                    return UsageError("--threads needs a number of threads");
                count = argv[++i];
            } else {
                count = arg.substr(arg.find('=') + 1);
            }
            if (!ParseThreads(count, line.Threads))
                return UsageError("--threads needs a number from 1 to " + std::to_string(kMaxThreads));
        } else if (arg == "--official") {
            line.Official = true;
        } else if (arg == "--name-field") {
            if (i + 1 == argc)
                return UsageError("--name-field needs a field name or number");
            line.NameField = argv[++i];
        } else if (arg.starts_with("--name-field=")) {
            line.NameField = std::string(arg.substr(arg.find('=') + 1));
        } else {
            return UsageError("unknown option " + std::string(arg));
        }
    }
    if (line.Operands.empty())
        return UsageError("wgs2jtsk, jtsk2wgs, csv2shp or shp2csv expected");
    return std::nullopt;
}

prevod::TransformMethod MethodOf(const CommandLine& line)
{
    return line.Official ? prevod::TransformMethod::Official : prevod::TransformMethod::Own;
}

// csv2shp and shp2csv.
int RunBulkCommand(const CommandLine& line)
{
    const std::string_view command = line.Operands[0];
    if (line.Fields)
        return UsageError("--fields is for wgs2jtsk and jtsk2wgs");
    if (line.NameField && command == "csv2shp")
        return UsageError("--name-field is for shp2csv");
    if (line.Operands.size() < 2)
        return UsageError(std::string(command) + " needs an input file");
    if (line.Operands.size() > 3)
        return UsageError(std::string(command) + " takes an input and an output at most");
    if (line.Operands[1] == "-")
        return UsageError(std::string(command) + " reads a file, not the standard input");
    const std::string input(line.Operands[1]);
    std::optional<std::string> output;
    if (line.Operands.size() == 3)
        output = std::string(line.Operands[2]);
    try {
        return command == "csv2shp"
            ? RunCsvToShp(input, output, MethodOf(line), line.Threads)
            : RunShpToCsv(input, output, line.NameField, MethodOf(line), line.Threads);
    } catch (const UsageFailure& e) {
        return UsageError(e.what());
    }
}

// wgs2jtsk and jtsk2wgs, or an unknown command.
int RunPointCommand(const CommandLine& line)
{
    const std::string_view command = line.Operands[0];
    if (line.NameField)
        return UsageError("--name-field is for shp2csv");
    PointOptions options;
    options.Fields = line.Fields;
    options.Threads = line.Threads;
    options.Method = MethodOf(line);
    if (command == "wgs2jtsk")
        options.Direction = PointDirection::WgsToJtsk;
    else if (command == "jtsk2wgs")
        options.Direction = PointDirection::JtskToWgs;
    else
        return UsageError("unknown command " + std::string(command));
    if (line.Operands.size() > 2)
        return UsageError("one FILE at most");
    std::optional<std::string> file;
    if (line.Operands.size() == 2)
        file = std::string(line.Operands[1]);
    return RunPointCommand(file, options);
}

} // namespace

int main(int argc, char** argv)
{
    prevod::GuardProcessFiles();
    CommandLine line;
    if (const std::optional<int> status = Parse(argc, argv, line))
        return *status;
    const std::string_view command = line.Operands[0];
    if (command == "csv2shp" || command == "shp2csv")
        return RunBulkCommand(line);
    return RunPointCommand(line);
}
