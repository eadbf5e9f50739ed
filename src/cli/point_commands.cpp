#include "cli/point_commands.h"

#include "cli/input_blocks.h"
#include "cli/reporting.h"
#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/base/numtext.h"
#include "core/base/ordered_blocks.h"
#include "core/base/position.h"
#include "core/base/text_encoding.h"
#include "core/formats/point_list.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace prevod::cli {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// Input bytes per block of the threaded run: some thousands of lines, enough
// to make handing a block over cheap beside converting it.
constexpr std::size_t kBlockBytes = 1 << 17;

// Collects the output and writes it to the standard output in large blocks.
class Output {
public:
    Output() { text_.reserve(kBufferSize + 4096); }
    ~Output() { Flush(); }

    // Where the next lines go; FlushWhenFull after adding to it.
    std::string& Text() { return text_; }

    void FlushWhenFull()
    {
        if (text_.size() >= kBufferSize)
            Flush();
    }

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

void AppendFields(
    std::string& out, const struct TransformState& r, std::span<const TransformStateField> fields)
{
    char number[32];
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ' ';
        out += fields[i].Name;
        out += '=';
        const double value = r.*fields[i].Member;
        const auto written
            = std::to_chars(number, number + sizeof number, value, std::chars_format::general, 17);
        out.append(number, written.ptr);
    }
}

// S-JTSK X, Y and H: metres, to the millimetre.
void AppendJtskResults(std::string& out, double x, double y, double height)
{
    AppendMetresText(out, x);
    out += ' ';
    AppendMetresText(out, y);
    out += ' ';
    AppendMetresText(out, height);
}

// WGS84 latitude and longitude in degrees as RealToText writes them, the
// height in metres to the millimetre.
void AppendWgsResults(std::string& out, double latitude, double longitude, double height)
{
    AppendRealText(out, latitude);
    out += ' ';
    AppendRealText(out, longitude);
    out += ' ';
    AppendMetresText(out, height);
}

// Converts one point line through `r`; throws the error that makes it a bad
// line.
void ConvertLine(
    std::string_view line, const PointOptions& options, struct TransformState& r, std::string& out)
{
    const Point point = ReadPoint(line);
    const bool official = options.Method == TransformMethod::Official;
    if (options.Direction == PointDirection::WgsToJtsk) {
        CheckPosition(point.first, point.second);
        WgsToJtsk(r, options.Method, point.second, point.first, point.height);
        if (options.Fields)
            AppendFields(out, r, official ? kOfficialWgsToJtskFields : kWgsToJtskFields);
        else
            AppendJtskResults(out, r.JtskX, r.JtskY, r.OutputHeight);
    } else {
        JtskToWgs(r, options.Method, point.first, point.second, point.height);
        if (options.Fields)
            AppendFields(out, r, official ? kOfficialJtskToWgsFields : kJtskToWgsFields);
        else
            AppendWgsResults(out, r.Latitude, r.Longitude, r.OutputHeight);
    }
    // Each line keeps its end: a CRLF file stays one.
    out += line.ends_with('\r') ? "\r\n" : "\n";
}

// One input line: copied, or converted through `r`. A bad line writes
// nothing and returns false with its reason.
bool HandleLine(std::string_view line, const PointOptions& options, struct TransformState& r,
    std::string& out, std::string& reason)
{
    if (IsTooLongLine(line)) {
        reason = TooLongLineText(line);
        return false;
    }
    // Empty, blank or comment lines are copied unchanged, as a point list
    // passes them.
    if (IsListPassLine(line)) {
        out += line;
        out += '\n';
        return true;
    }
    try {
        ConvertLine(line, options, r, out);
    } catch (const DataFileError&) {
        throw; // every further line would fail alike
    } catch (const Error& e) {
        reason = e.what();
        return false;
    }
    return true;
}

void ReportLine(unsigned long long number, const std::string& reason)
{
    WriteMessage("line " + std::to_string(number) + ": " + reason);
}

// The single loop: one line after another through the program-wide record.
bool ConvertLinesInOneThread(int input, const PointOptions& options, Output& out, int& readError)
{
    LineReader reader(input);
    reader.SkipAtStart(kUtf8ByteOrderMark); // Notepad and others write one
    bool anyFailed = false;
    unsigned long long number = 0;
    std::string_view line;
    std::string reason;
    while (reader.NextLine(line)) {
        ++number;
        if (!HandleLine(line, options, TransformState, out.Text(), reason)) {
            ReportLine(number, reason);
            anyFailed = true;
        }
        out.FlushWhenFull();
    }
    readError = reader.Error();
    return anyFailed;
}

// A block of whole input lines, converted on a worker thread.
struct PointBlock {
    InputBlock input;
    std::string output;
    std::vector<std::pair<std::size_t, std::string>> failures; // line in the block from 0, reason
    // A failure that ends the run (ČÚZK's grids missing): thrown once the
    // lines before it are written, as the single loop leaves them.
    std::exception_ptr fatal;
};

// Reads blocks of lines, converts them on `workers` threads, each with its
// own record, and writes them in input order: the same bytes and messages as
// the single loop.
bool ConvertLinesInBlocks(int input, const PointOptions& options, int workers, Output& out, int& readError)
{
    BlockReader reader(input, kBlockBytes);
    std::vector<struct TransformState> records(static_cast<std::size_t>(workers) + 1); // + the caller
    bool anyFailed = false;
    unsigned long long linesBefore = 0;
    RunInOrder<PointBlock>(
        workers, BlocksInFlight(workers), [&](PointBlock& block) { return reader.Next(block.input); },
        [&](int worker, PointBlock& block) {
            struct TransformState& r = records[static_cast<std::size_t>(worker)];
            block.output.clear();
            block.failures.clear();
            block.fatal = nullptr;
            std::string reason;
            block.input.ForEachLine([&](std::size_t index, std::string_view line) {
                if (block.fatal)
                    return;
                try {
                    if (!HandleLine(line, options, r, block.output, reason))
                        block.failures.emplace_back(index, reason);
                } catch (const DataFileError&) {
                    block.fatal = std::current_exception();
                }
            });
        },
        [&](PointBlock& block) {
            for (const auto& [index, reason] : block.failures)
                ReportLine(linesBefore + index + 1, reason);
            anyFailed = anyFailed || !block.failures.empty();
            linesBefore += block.input.Lines();
            out.Text() += block.output;
            out.FlushWhenFull();
            if (block.fatal)
                std::rethrow_exception(block.fatal);
        });
    readError = reader.Error();
    return anyFailed;
}

int ConvertLines(int input, const PointOptions& options)
{
    DecimalSeparator = '.'; // before any worker starts: they only read it
    Output out;
    int readError = 0;
    const int threads = options.Threads > 0 ? options.Threads : HardwareThreads();
    // The calling thread, which reads, writes and converts while it waits,
    // is one of the threads asked for.
    const bool anyFailed = threads == 1 ? ConvertLinesInOneThread(input, options, out, readError)
                                        : ConvertLinesInBlocks(input, options, threads - 1, out, readError);
    out.Flush();
    if (readError != 0) {
        WriteMessage(std::string("read error: ") + std::strerror(readError));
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
