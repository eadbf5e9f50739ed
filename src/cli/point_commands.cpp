#include "cli/point_commands.h"

#include "cli/input_blocks.h"
#include "cli/reporting.h"
#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/base/notation.h"
#include "core/base/numtext.h"
#include "core/base/ordered_blocks.h"
#include "core/base/position.h"
#include "core/base/text_encoding.h"
#include "core/convert/list_conversion.h"
#include "core/convert/report.h"
#include "core/formats/point_list.h"
#include "core/geo/ellipsoid.h"
#include "core/geo/official.h"
#include "core/geo/territory.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// A latitude and longitude in any notation the notation reader takes, each
// written without spaces ("50°05'15.08316\"N 14°25'16.84416\"E", as convert
// writes wgs84-dms); plain decimal degrees read as wgs2jtsk reads them.
Point ReadGeographicPoint(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const Fields fields = SplitFields(line);
    ClearFloatingPointFlags();
    if (fields.count < 2 || fields.count > 3) {
        throw Error("2 or 3 numbers expected, found "
            + (fields.count > 3 ? std::string("more") : std::to_string(fields.count)));
    }
    Point point { 0, 0, 0 };
    if (fields.count == 3)
        point.height = ReadNumber(fields.text[2]);
    // Most lines hold plain decimal degrees: read straight away.
    if (IsPlainNumber(fields.text[0], '.') && IsPlainNumber(fields.text[1], '.')) {
        point.first = ReadNumber(fields.text[0]);
        point.second = ReadNumber(fields.text[1]);
        return point;
    }
    const Reading<AngleText> a = ReadAngle(fields.text[0], DecimalMark::Point);
    const Reading<AngleText> b = ReadAngle(fields.text[1], DecimalMark::Point);
    const bool plain = a && b && a.Value->Form == AngleForm::Degrees && b.Value->Form == AngleForm::Degrees
        && a.Value->Mark == HemisphereMark::None && b.Value->Mark == HemisphereMark::None;
    if (plain || !a || !b) {
        point.first = ReadNumber(fields.text[0]);
        point.second = ReadNumber(fields.text[1]);
    } else {
        const Reading<LatLon> position = ResolveLatLon(*a.Value, *b.Value);
        if (!position)
            throw Error(position.Error);
        point.first = StoreDouble(position.Value->Latitude);
        point.second = StoreDouble(position.Value->Longitude);
    }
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

// The fields of the official chain the point went by. ČÚZK's fields are
// written as before; GKÚ's begin with "Chain=sk", the chain's name.
std::span<const TransformStateField> OfficialFields(
    std::string& out, const struct TransformState& r, PointDirection direction)
{
    if (ChainOf(r) != OfficialChain::Gku)
        return direction == PointDirection::WgsToJtsk ? kOfficialWgsToJtskFields : kOfficialJtskToWgsFields;
    out += "Chain=";
    out += OfficialChainCode(OfficialChain::Gku);
    out += ' ';
    return direction == PointDirection::WgsToJtsk ? kGkuWgsToJtskFields : kGkuJtskToWgsFields;
}

// A coordinate of `system`'s axis `axis` as convert writes it: metres with
// their three decimals as wgs2jtsk prints them, degrees to 9 places
// (0.1 mm), or degrees, minutes and seconds.
void AppendCoordinate(std::string& out, const geo::CoordinateSystem& system, int axis, double value)
{
    if (axis < 2 && system.Degrees) {
        if (system.Dms) {
            AppendDms(out, value, axis == 0, DecimalMark::Point, ListCodePage::Utf8);
            return;
        }
        char text[64];
        const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 9);
        out.append(text, written.ptr);
        return;
    }
    AppendMetresText(out, StoreDouble(geo::RoundToStep(value, geo::kMillimetresPerMetre)));
}

// The fields of the method's step a conversion ran, for --fields.
std::span<const TransformStateField> FieldsOf(const PointOptions& options)
{
    const bool official = options.Method == TransformMethod::Official;
    if (options.To->Kind == geo::SystemKind::Jtsk)
        return official ? kOfficialWgsToJtskFields : kWgsToJtskFields;
    return official ? kOfficialJtskToWgsFields : kJtskToWgsFields;
}

// Where a line's point lies, for the report's map: set once the point has a
// position, also when the line fails after it (a point outside).
struct Located {
    bool Known = false;
    double Latitude = 0, Longitude = 0;
    bool ByGku = false; // converted by GKÚ's official chain
};

void ConvertSystemsLine(const Point& point, const PointOptions& options, struct TransformState& r,
    std::string& out, Located* located)
{
    const geo::SystemPoint in { point.first, point.second, point.height };
    geo::SystemPoint result;
    geo::SystemPoint position;
    const bool placed = located != nullptr || !options.Anywhere;
    try {
        result = placed ? geo::ConvertPoint(*options.From, *options.To, options.Method, in, r, position)
                        : geo::ConvertPoint(*options.From, *options.To, options.Method, in, r);
    } catch (const OutsideTableError&) {
        // Outside the official chain's grids, and perhaps a mistake.
        if (!options.Anywhere)
            geo::CheckRefusedTerritory(*options.From, in);
        throw;
    }
    if (placed) {
        if (located != nullptr) {
            *located = { true, position.A, position.B,
                options.Method == TransformMethod::Official && geo::CrossesMethod(*options.From, *options.To)
                    && ChainOf(r) == OfficialChain::Gku };
        }
        if (!options.Anywhere)
            geo::CheckConvertedTerritory(*options.From, in, position);
    }
    if (options.Fields) {
        const PointDirection direction = options.To->Kind == geo::SystemKind::Jtsk
            ? PointDirection::WgsToJtsk
            : PointDirection::JtskToWgs;
        AppendFields(out, r,
            options.Method == TransformMethod::Official ? OfficialFields(out, r, direction)
                                                        : FieldsOf(options));
        return;
    }
    AppendCoordinate(out, *options.To, 0, result.A);
    out += ' ';
    AppendCoordinate(out, *options.To, 1, result.B);
    out += ' ';
    AppendCoordinate(out, *options.To, 2, result.C);
}

// Converts one point line through `r`; throws the error that makes it a bad
// line.
void ConvertLine(std::string_view line, const PointOptions& options, struct TransformState& r,
    std::string& out, Located* located)
{
    const bool geographic = options.Direction == PointDirection::Systems && options.From->Degrees;
    const Point point = geographic ? ReadGeographicPoint(line) : ReadPoint(line);
    const bool official = options.Method == TransformMethod::Official;
    if (options.Direction == PointDirection::Systems) {
        ConvertSystemsLine(point, options, r, out, located);
    } else if (options.Direction == PointDirection::WgsToJtsk) {
        // The territory first: metres given as degrees are no position either,
        // and it says what they look like.
        if (!options.Anywhere)
            geo::CheckTerritory(geo::PointSystem::Wgs, point.first, point.second);
        CheckPosition(point.first, point.second);
        WgsToJtsk(r, options.Method, point.second, point.first, point.height);
        if (options.Fields)
            AppendFields(out, r, official ? OfficialFields(out, r, options.Direction) : kWgsToJtskFields);
        else
            AppendJtskResults(out, r.JtskX, r.JtskY, r.OutputHeight);
    } else {
        try {
            JtskToWgs(r, options.Method, point.first, point.second, point.height);
        } catch (const OutsideTableError&) {
            if (!options.Anywhere)
                geo::CheckTerritory(geo::PointSystem::Jtsk, point.first, point.second);
            throw;
        }
        if (!options.Anywhere)
            geo::CheckTransformedTerritory(
                geo::PointSystem::Jtsk, point.first, point.second, r.Latitude, r.Longitude);
        if (options.Fields)
            AppendFields(out, r, official ? OfficialFields(out, r, options.Direction) : kJtskToWgsFields);
        else
            AppendWgsResults(out, r.Latitude, r.Longitude, r.OutputHeight);
    }
    // Each line keeps its end: a CRLF file stays one.
    out += line.ends_with('\r') ? "\r\n" : "\n";
}

// One input line: copied, or converted through `r`. A bad line writes
// nothing and returns false with its reason.
bool HandleLine(std::string_view line, const PointOptions& options, struct TransformState& r,
    std::string& out, std::string& reason, Located* located = nullptr)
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
        ConvertLine(line, options, r, out, located);
    } catch (const DataFileError&) {
        throw; // every further line would fail alike
    } catch (const Error& e) {
        reason = e.what();
        return false;
    } catch (const geo::SystemRefusal& e) {
        reason = e.what();
        return false;
    }
    return true;
}

void ReportLine(unsigned long long number, const std::string& reason)
{
    WriteMessage("line " + std::to_string(number) + ": " + reason);
}

// What a run with --report keeps of its lines: the counts, the first failed
// lines and the points for the map (as many as a report draws).
class RunRecord {
public:
    explicit RunRecord(const PointOptions& options)
        : enabled_(options.Report.has_value())
    {
        if (enabled_)
            report_.Map.Input = options.From->Degrees ? geo::PointSystem::Wgs : geo::PointSystem::Jtsk;
    }

    bool Enabled() const { return enabled_; }

    // A point line of the input: converted, or failed with `reason`.
    void Add(std::uint64_t line, const Located& at, std::string_view text, const std::string* reason)
    {
        if (!enabled_)
            return;
        if (reason == nullptr) {
            ++report_.Converted;
            byGku_ += at.ByGku ? 1 : 0;
        } else if (++report_.Failed <= kReportedFailures)
            report_.Failures.push_back({ line, std::string(text), *reason });
        if (!at.Known)
            return;
        if (report_.Map.Points.size() >= kReportMapPoints) {
            report_.Map.Cut = true;
            return;
        }
        try {
            MapPoint point = MapPointAtWgs(at.Latitude, at.Longitude, line);
            if (reason != nullptr) {
                report_.Map.Reasons[line] = *reason;
                if (point.Mark == MapMark::Good)
                    point.Mark = MapMark::Failed;
            }
            report_.Map.Points.push_back(point);
        } catch (const Error&) {
            // A position the own method cannot reach: nothing to draw.
        }
    }

    // Writes the report; false, told, when it cannot be written.
    bool Write(const std::optional<std::string>& file, const PointOptions& options)
    {
        if (!enabled_)
            return true;
        report_.Action = "prevod-cli convert";
        report_.Method = options.Method;
        report_.Chain = RequestedOfficialChain();
        if (options.Method == TransformMethod::Official)
            report_.ByGku = byGku_;
        if (file && *file != "-")
            report_.Inputs = { *file };
        report_.SystemIn = geo::SystemLabel(*options.From);
        report_.SystemOut = geo::SystemLabel(*options.To);
        report_.Shown = options.To->Degrees ? MapSystem::Wgs : MapSystem::Jtsk;
        report_.Outside = report_.Map.Count(MapMark::Outside);
        try {
            SealReport(report_);
            WriteReport(report_, *options.Report);
        } catch (const InOutError& e) {
            WriteMessage(AboutFile(*options.Report, std::string("protokol nelze zapsat: ") + e.what()));
            return false;
        }
        return true;
    }

private:
    bool enabled_;
    TransformReport report_;
    std::uint64_t byGku_ = 0;
};

// A line's text as a report quotes it: without its CR.
std::string_view LineText(std::string_view line)
{
    return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

// The single loop: one line after another through the program-wide record.
bool ConvertLinesInOneThread(
    int input, const PointOptions& options, Output& out, int& readError, RunRecord& record)
{
    LineReader reader(input);
    reader.SkipAtStart(kUtf8ByteOrderMark); // Notepad and others write one
    bool anyFailed = false;
    unsigned long long number = 0;
    std::string_view line;
    std::string reason;
    while (reader.NextLine(line)) {
        ++number;
        Located at;
        const bool converted
            = HandleLine(line, options, TransformState, out.Text(), reason, record.Enabled() ? &at : nullptr);
        if (!converted) {
            ReportLine(number, reason);
            anyFailed = true;
            record.Add(number, at, LineText(line), &reason);
        } else if (at.Known) {
            record.Add(number, at, {}, nullptr);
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
    // With --report: each point line, in order, and a failure's index in
    // `failures` and text.
    struct Line {
        std::size_t index;
        Located at;
        std::ptrdiff_t failure = -1;
        std::string text;
    };
    std::vector<Line> points;
    // A failure that ends the run (ČÚZK's grids missing): thrown once the
    // lines before it are written, as the single loop leaves them.
    std::exception_ptr fatal;
};

// Reads blocks of lines, converts them on `workers` threads, each with its
// own record, and writes them in input order: the same bytes and messages as
// the single loop.
bool ConvertLinesInBlocks(
    int input, const PointOptions& options, int workers, Output& out, int& readError, RunRecord& record)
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
            block.points.clear();
            block.fatal = nullptr;
            std::string reason;
            const bool keep = record.Enabled();
            block.input.ForEachLine([&](std::size_t index, std::string_view line) {
                if (block.fatal)
                    return;
                try {
                    Located at;
                    if (!HandleLine(line, options, r, block.output, reason, keep ? &at : nullptr)) {
                        if (keep) {
                            block.points.push_back(
                                { index, at, static_cast<std::ptrdiff_t>(block.failures.size()),
                                    std::string(LineText(line)) });
                        }
                        block.failures.emplace_back(index, reason);
                    } else if (at.Known) {
                        block.points.push_back({ index, at, -1, {} });
                    }
                } catch (const DataFileError&) {
                    block.fatal = std::current_exception();
                }
            });
        },
        [&](PointBlock& block) {
            for (const auto& [index, reason] : block.failures)
                ReportLine(linesBefore + index + 1, reason);
            for (const PointBlock::Line& point : block.points) {
                record.Add(linesBefore + point.index + 1, point.at, point.text,
                    point.failure < 0 ? nullptr
                                      : &block.failures[static_cast<std::size_t>(point.failure)].second);
            }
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

int ConvertLines(int input, const PointOptions& options, const std::optional<std::string>& file)
{
    DecimalSeparator = '.'; // before any worker starts: they only read it
    Output out;
    int readError = 0;
    RunRecord record(options);
    const int threads = options.Threads > 0 ? options.Threads : HardwareThreads();
    // The calling thread, which reads, writes and converts while it waits,
    // is one of the threads asked for.
    const bool anyFailed = threads == 1
        ? ConvertLinesInOneThread(input, options, out, readError, record)
        : ConvertLinesInBlocks(input, options, threads - 1, out, readError, record);
    out.Flush();
    if (readError != 0) {
        WriteMessage(std::string("read error: ") + std::strerror(readError));
        return kExitUsage;
    }
    if (out.Error() != 0) {
        WriteMessage(std::string("write error: ") + std::strerror(out.Error()));
        return kExitUsage;
    }
    if (!record.Write(file, options))
        return kExitUsage;
    return anyFailed ? kExitFailed : kExitOk;
}

} // namespace

int RunPointCommand(const std::optional<std::string>& file, const PointOptions& options)
{
    FileDescriptor opened;
    int input = kStandardInput;
    if (file && *file != "-") {
        opened = OpenDescriptor(*file, OpenFor::Read);
        if (!opened.IsValid()) {
            WriteMessage("cannot open " + *file + ": " + std::strerror(errno));
            return kExitUsage;
        }
        input = opened.Get();
    }
    try {
        return ConvertLines(input, options, file);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        WriteMessage(e.what());
        return kExitUsage;
    }
}

} // namespace prevod::cli
