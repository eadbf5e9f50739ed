// prevod-cli: the batch front end. Converts points between WGS84 and S-JTSK
// one line at a time, through the same transformations and number text as the
// windowed program, streaming: memory stays constant however long the input.
// Runs the two bulk conversions between waypoint CSV files and point
// shapefiles as the windowed program's conversion dialog runs them.

#include "cli/bulk_commands.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace prevod;

constexpr std::string_view kUsage
    = "usage: prevod-cli [--fields] wgs2jtsk [FILE]\n"
      "       prevod-cli [--fields] jtsk2wgs [FILE]\n"
      "       prevod-cli csv2shp INPUT.csv [OUTPUT_PREFIX]\n"
      "       prevod-cli shp2csv [--name-field FIELD] INPUT.shp [OUTPUT.csv]\n"
      "       prevod-cli --help\n"
      "\n"
      "Converts points between WGS84 and S-JTSK (Krovak, Bessel 1841), one per line,\n"
      "reading FILE or, without it or when it is -, the standard input.\n"
      "\n"
      "  wgs2jtsk  reads   LATITUDE LONGITUDE [HEIGHT]  (WGS84 decimal degrees, north and\n"
      "                    east positive; ellipsoidal height in m, 0 when absent)\n"
      "            writes  X Y H  (S-JTSK in m, both negative, to 0.001 m; H above Bessel)\n"
      "  jtsk2wgs  reads   X Y [HEIGHT]  (S-JTSK in m; height above Bessel, 0 when absent)\n"
      "            writes  LATITUDE LONGITUDE HEIGHT  (WGS84; height to 0.001 m)\n"
      "\n"
      "Numbers use \".\" as the decimal mark; fields are separated by spaces or tabs.\n"
      "Empty lines and lines starting with # are copied unchanged. Points outside the\n"
      "Czech Republic are converted too.\n"
      "\n"
      "  --fields  writes instead, per point, every value the transformation stores,\n"
      "            as Name=value pairs (%.17g) separated by single spaces\n"
      "  --help    shows this text\n"
      "\n"
      "A line that cannot be converted is reported on the standard error as\n"
      "\"prevod-cli: line N: <reason>\" and writes nothing; the others go on.\n"
      "Exit status: 0 all lines converted, 1 some line failed, 2 usage or file error.\n"
      "\n"
      "Bulk conversions between a GPS waypoint CSV file (lines \"W,name,lat,long,...\")\n"
      "and point shapefiles, as the windowed program's \"CSV <<->> SHP\" dialog runs them.\n"
      "NAME below is the input's file name up to its first \".\" (moje.body.csv: moje).\n"
      "\n"
      "  csv2shp   writes two point layers, NAME_wgs (WGS84 longitude and latitude)\n"
      "            and NAME_jtsk (S-JTSK X and Y), each .shp .shx .dbf .prj .cpg,\n"
      "            beside the input; OUTPUT_PREFIX \"out/body\" writes out/body_wgs.*\n"
      "            and out/body_jtsk.*, \"out/\" writes out/NAME_wgs.* ...\n"
      "  shp2csv   writes the points of an S-JTSK point layer as WGS84 waypoints to\n"
      "            OUTPUT.csv, by default NAME.csv beside the input, the point names\n"
      "            taken from a field of the layer's table NAME.dbf beside the input\n"
      "  --name-field FIELD  the field with the point names: its name (any case) or\n"
      "            its number from 0; the first field when absent\n"
      "\n"
      "A bad waypoint line ends csv2shp; the layers keep the waypoints before it.\n"
      "Messages go to the standard error as \"prevod-cli: <message>\"; on a terminal\n"
      "a count of the points converted is shown while a long file runs.\n"
      "Exit status: 0 converted to the end, 1 refused or ended early, 2 usage error.\n";

// The first paragraph of the usage, shown after a usage error.
constexpr std::string_view kSynopsis = kUsage.substr(0, kUsage.find("\n\n") + 1);

constexpr int kExitOk = 0;
constexpr int kExitLineFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::size_t kBufferSize = 1 << 20;

enum class Direction { WgsToJtsk, JtskToWgs };

struct Options {
    Direction direction = Direction::WgsToJtsk;
    bool fields = false;
};

void WriteStderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Reads a stream in large blocks and hands out its lines without their
// line feed. A line longer than the buffer grows it.
class LineReader {
public:
    explicit LineReader(std::FILE* file)
        : file_(file)
        , buffer_(kBufferSize)
    {
    }

    bool Next(std::string_view& line)
    {
        for (;;) {
            const char* begin = buffer_.data() + start_;
            const void* feed = std::memchr(begin, '\n', end_ - start_);
            if (feed != nullptr) {
                const std::size_t length = static_cast<const char*>(feed) - begin;
                line = std::string_view(begin, length);
                start_ += length + 1;
                return true;
            }
            if (eof_) {
                if (start_ == end_)
                    return false;
                line = std::string_view(begin, end_ - start_); // last line, no line feed
                start_ = end_;
                return true;
            }
            Refill();
        }
    }

    // The error number of a failed read, 0 when none failed.
    int Error() const { return error_; }

private:
    void Refill()
    {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
        if (end_ == buffer_.size())
            buffer_.resize(buffer_.size() * 2);
        const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        end_ += got;
        if (got == 0) {
            eof_ = true;
            if (std::ferror(file_))
                error_ = errno;
        }
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    int error_ = 0;
};

// Collects the output and writes it to the standard output in large blocks.
class Output {
public:
    Output() { text_.reserve(kBufferSize + 4096); }
    ~Output() { Flush(); }

    void Append(std::string_view text)
    {
        text_.append(text);
        if (text_.size() >= kBufferSize)
            Flush();
    }

    void Append(char c) { text_.push_back(c); }

    void Flush()
    {
        if (!text_.empty() && std::fwrite(text_.data(), 1, text_.size(), stdout) != text_.size())
            Fail();
        text_.clear();
        if (std::fflush(stdout) != 0)
            Fail();
    }

    // The error number of the first failed write, 0 when none failed.
    int Error() const { return error_; }

private:
    void Fail()
    {
        if (error_ == 0)
            error_ = errno != 0 ? errno : EIO;
    }

    std::string text_;
    int error_ = 0;
};

struct Fields {
    std::string_view text[3];
    int count = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits a line at runs of spaces and tabs; counts one field too many at most.
Fields SplitFields(std::string_view line)
{
    Fields fields;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size())
            return fields;
        if (fields.count == 3) {
            ++fields.count;
            return fields;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        fields.text[fields.count++] = line.substr(start, i - start);
    }
}

// Empty, blank or comment lines are copied unchanged.
bool IsCopiedLine(std::string_view line)
{
    for (char c : line) {
        if (c == '#')
            return true;
        if (!IsBlank(c) && c != '\r')
            return false;
    }
    return true;
}

// The floating-point flags are clear (ReadPoint clears them once per line).
double ReadNumber(std::string_view text)
{
    return StoreDouble(TextToReal(text)); // 1E400 reads, but overflows the double
}

struct Point {
    double first, second, height;
};

Point ReadPoint(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1); // a line of a CRLF file
    const Fields fields = SplitFields(line);
    ClearFloatingPointFlags();
    if (fields.count < 2 || fields.count > 3) {
        throw Error("2 or 3 numbers expected, found "
            + (fields.count > 3 ? std::string("more") : std::to_string(fields.count)));
    }
    Point point { ReadNumber(fields.text[0]), ReadNumber(fields.text[1]), 0.0 };
    if (fields.count == 3)
        point.height = ReadNumber(fields.text[2]);
    return point;
}

struct NamedField {
    const char* name;
    double TransformState::*member;
};

#define PREVOD_FIELD(name)                                                                                   \
    {                                                                                                        \
#name, &TransformState::name                                                                         \
    }

// Every field each transformation writes, in the order it writes them.
constexpr NamedField kWgsToJtskFields[] = {
    PREVOD_FIELD(Latitude),
    PREVOD_FIELD(Longitude),
    PREVOD_FIELD(NormalRadius),
    PREVOD_FIELD(WgsX),
    PREVOD_FIELD(WgsY),
    PREVOD_FIELD(WgsZ),
    PREVOD_FIELD(BesselX),
    PREVOD_FIELD(BesselY),
    PREVOD_FIELD(BesselZ),
    PREVOD_FIELD(LatitudeStep0),
    PREVOD_FIELD(LatitudeStep1),
    PREVOD_FIELD(LatitudeStep2),
    PREVOD_FIELD(BesselLatitude),
    PREVOD_FIELD(BesselLongitude),
    PREVOD_FIELD(BesselLatMinutes),
    PREVOD_FIELD(BesselLonMinutes),
    PREVOD_FIELD(BesselLatSeconds),
    PREVOD_FIELD(BesselLonSeconds),
    PREVOD_FIELD(OutputHeight),
    PREVOD_FIELD(SphereLatitude),
    PREVOD_FIELD(SphereLongitude),
    PREVOD_FIELD(ConeLatitude),
    PREVOD_FIELD(ConeLongitude),
    PREVOD_FIELD(Rho),
    PREVOD_FIELD(Epsilon),
    PREVOD_FIELD(RhoSinEpsilon),
    PREVOD_FIELD(RhoCosEpsilon),
    PREVOD_FIELD(JtskX),
    PREVOD_FIELD(JtskY),
};

constexpr NamedField kJtskToWgsFields[] = {
    PREVOD_FIELD(TabDx),
    PREVOD_FIELD(TabDy),
    PREVOD_FIELD(Rho),
    PREVOD_FIELD(Epsilon),
    PREVOD_FIELD(ConeLongitude),
    PREVOD_FIELD(ConeLatitude),
    PREVOD_FIELD(SphereLatitude),
    PREVOD_FIELD(SphereLongitude),
    PREVOD_FIELD(SphereLatitudeOffset),
    PREVOD_FIELD(BesselLatitude),
    PREVOD_FIELD(BesselLongitude),
    PREVOD_FIELD(BesselLatMinutes),
    PREVOD_FIELD(BesselLonMinutes),
    PREVOD_FIELD(BesselLatSeconds),
    PREVOD_FIELD(BesselLonSeconds),
    PREVOD_FIELD(NormalRadius),
    PREVOD_FIELD(BesselX),
    PREVOD_FIELD(BesselY),
    PREVOD_FIELD(BesselZ),
    PREVOD_FIELD(WgsZ),
    PREVOD_FIELD(WgsY),
    PREVOD_FIELD(WgsX),
    PREVOD_FIELD(LatitudeStep0),
    PREVOD_FIELD(LatitudeStep1),
    PREVOD_FIELD(LatitudeStep2),
    PREVOD_FIELD(OutputHeight),
    PREVOD_FIELD(Latitude),
    PREVOD_FIELD(Longitude),
};

#undef PREVOD_FIELD

template <std::size_t Count> void AppendFields(Output& out, const NamedField (&fields)[Count])
{
    char number[32];
    for (std::size_t i = 0; i < Count; ++i) {
        if (i > 0)
            out.Append(' ');
        out.Append(fields[i].name);
        out.Append('=');
        const double value = TransformState.*fields[i].member;
        const auto written
            = std::to_chars(number, number + sizeof number, value, std::chars_format::general, 17);
        out.Append(std::string_view(number, written.ptr - number));
    }
}

void AppendResults(Output& out, double first, double second, double height)
{
    out.Append(RealToText(first));
    out.Append(' ');
    out.Append(RealToText(second));
    out.Append(' ');
    out.Append(RealToText(height));
}

// Converts one point line; throws the error that makes it a bad line.
void ConvertLine(std::string_view line, const Options& options, Output& out)
{
    const Point point = ReadPoint(line);
    const struct TransformState& r = TransformState;
    if (options.direction == Direction::WgsToJtsk) {
        WgsToJtsk(point.second, point.first, point.height);
        if (options.fields)
            AppendFields(out, kWgsToJtskFields);
        else
            AppendResults(out, r.JtskX, r.JtskY, r.OutputHeight);
    } else {
        JtskToWgs(point.first, point.second, point.height);
        if (options.fields)
            AppendFields(out, kJtskToWgsFields);
        else
            AppendResults(out, r.Latitude, r.Longitude, r.OutputHeight);
    }
    out.Append('\n');
}

void ReportLine(unsigned long long number, const char* message)
{
    WriteStderr("prevod-cli: line " + std::to_string(number) + ": " + message + "\n");
}

int Run(std::FILE* input, const Options& options)
{
    DecimalSeparator = '.';
    LineReader reader(input);
    Output out;
    bool anyFailed = false;
    unsigned long long number = 0;
    std::string_view line;
    while (reader.Next(line)) {
        ++number;
        if (IsCopiedLine(line)) {
            out.Append(line);
            out.Append('\n');
            continue;
        }
        try {
            ConvertLine(line, options, out);
        } catch (const Error& e) {
            ReportLine(number, e.what());
            anyFailed = true;
        }
    }
    out.Flush();
    if (reader.Error() != 0) {
        WriteStderr(std::string("prevod-cli: read error: ") + std::strerror(reader.Error()) + "\n");
        return kExitUsage;
    }
    if (out.Error() != 0) {
        WriteStderr(std::string("prevod-cli: write error: ") + std::strerror(out.Error()) + "\n");
        return kExitUsage;
    }
    return anyFailed ? kExitLineFailed : kExitOk;
}

int UsageError(const std::string& message)
{
    WriteStderr("prevod-cli: " + message + "\n" + std::string(kSynopsis));
    return kExitUsage;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::optional<std::string> nameField;
    std::vector<std::string_view> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return std::fflush(stdout) == 0 ? kExitOk : kExitUsage;
        } else if (arg == "--fields") {
            options.fields = true;
        } else if (arg == "--name-field") {
            if (i + 1 == argc)
                return UsageError("--name-field needs a field name or number");
            nameField = argv[++i];
        } else if (arg.starts_with("--name-field=")) {
            nameField = std::string(arg.substr(arg.find('=') + 1));
        } else {
            return UsageError("unknown option " + std::string(arg));
        }
    }
    if (operands.empty())
        return UsageError("wgs2jtsk, jtsk2wgs, csv2shp or shp2csv expected");

    const std::string_view command = operands[0];
    if (command == "csv2shp" || command == "shp2csv") {
        if (options.fields)
            return UsageError("--fields is for wgs2jtsk and jtsk2wgs");
        if (nameField && command == "csv2shp")
            return UsageError("--name-field is for shp2csv");
        if (operands.size() < 2)
            return UsageError(std::string(command) + " needs an input file");
        if (operands.size() > 3)
            return UsageError(std::string(command) + " takes an input and an output at most");
        if (operands[1] == "-")
            return UsageError(std::string(command) + " reads a file, not the standard input");
        const std::string input(operands[1]);
        std::optional<std::string> output;
        if (operands.size() == 3)
            output = std::string(operands[2]);
        try {
            return command == "csv2shp" ? prevod::cli::RunCsvToShp(input, output)
                                        : prevod::cli::RunShpToCsv(input, output, nameField);
        } catch (const prevod::cli::UsageFailure& e) {
            return UsageError(e.what());
        }
    }

    if (nameField)
        return UsageError("--name-field is for shp2csv");
    if (command == "wgs2jtsk")
        options.direction = Direction::WgsToJtsk;
    else if (command == "jtsk2wgs")
        options.direction = Direction::JtskToWgs;
    else
        return UsageError("unknown command " + std::string(command));
    if (operands.size() > 2)
        return UsageError("one FILE at most");

    std::unique_ptr<std::FILE, FileCloser> file;
    std::FILE* input = stdin;
    if (operands.size() == 2 && operands[1] != "-") {
        const std::string path(operands[1]);
        file.reset(std::fopen(path.c_str(), "rb"));
        if (!file) {
            WriteStderr("prevod-cli: cannot open " + path + ": " + std::strerror(errno) + "\n");
            return kExitUsage;
        }
        input = file.get();
    }
    try {
        return Run(input, options);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        WriteStderr(std::string("prevod-cli: ") + e.what() + "\n");
        return kExitUsage;
    }
}
