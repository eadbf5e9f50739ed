#include "cli/point_commands.h"

#include "cli/reporting.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/exchange/file_io.h"
#include "core/geo/position.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

namespace prevod::cli {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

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

void AppendFields(Output& out, std::span<const TransformStateField> fields)
{
    char number[32];
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.Append(' ');
        out.Append(fields[i].Name);
        out.Append('=');
        const double value = TransformState.*fields[i].Member;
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
void ConvertLine(std::string_view line, const PointOptions& options, Output& out)
{
    const Point point = ReadPoint(line);
    const struct TransformState& r = TransformState;
    const bool official = options.Method == TransformMethod::Official;
    if (options.Direction == PointDirection::WgsToJtsk) {
        CheckPosition(point.first, point.second);
        WgsToJtsk(options.Method, point.second, point.first, point.height);
        if (options.Fields && official)
            AppendFields(out, kOfficialWgsToJtskFields);
        else if (options.Fields)
            AppendFields(out, kWgsToJtskFields);
        else
            AppendResults(out, r.JtskX, r.JtskY, r.OutputHeight);
    } else {
        JtskToWgs(options.Method, point.first, point.second, point.height);
        if (options.Fields && official)
            AppendFields(out, kOfficialJtskToWgsFields);
        else if (options.Fields)
            AppendFields(out, kJtskToWgsFields);
        else
            AppendResults(out, r.Latitude, r.Longitude, r.OutputHeight);
    }
    out.Append('\n');
}

void ReportLine(unsigned long long number, const char* message)
{
    WriteMessage("line " + std::to_string(number) + ": " + message);
}

int ConvertLines(int input, const PointOptions& options)
{
    DecimalSeparator = '.';
    LineReader reader(input);
    Output out;
    bool anyFailed = false;
    unsigned long long number = 0;
    std::string_view line;
    while (reader.NextLine(line)) {
        ++number;
        if (IsCopiedLine(line)) {
            out.Append(line);
            out.Append('\n');
            continue;
        }
        try {
            ConvertLine(line, options, out);
        } catch (const DataFileError&) {
            throw; // every further line would fail alike
        } catch (const Error& e) {
            ReportLine(number, e.what());
            anyFailed = true;
        }
    }
    out.Flush();
    if (reader.Error() != 0) {
        WriteMessage(std::string("read error: ") + std::strerror(reader.Error()));
        return kExitUsage;
    }
    if (out.Error() != 0) {
        WriteMessage(std::string("write error: ") + std::strerror(out.Error()));
        return kExitUsage;
    }
    return anyFailed ? kExitFailed : kExitOk;
}

} // namespace

int RunPointCommand(const std::optional<std::string>& file, const PointOptions& options)
{
    FileDescriptor opened;
    int input = STDIN_FILENO;
    if (file && *file != "-") {
        opened = FileDescriptor(::open(file->c_str(), O_RDONLY | O_CLOEXEC));
        if (!opened.IsValid()) {
            WriteMessage("cannot open " + *file + ": " + std::strerror(errno));
            return kExitUsage;
        }
        input = opened.Get();
    }
    try {
        return ConvertLines(input, options);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        WriteMessage(e.what());
        return kExitUsage;
    }
}

} // namespace prevod::cli
