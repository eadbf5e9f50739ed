#pragma once
// What the bulk conversions share, whatever their layers are kept in
// (shapefiles, a GeoPackage): the waypoints read from a CSV or GPX file, the
// blocks of points converted on worker threads and written in input order,
// the waypoint file written, and the transformation of one point.
// Internal to src/core/convert.

#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/base/ordered_blocks.h"
#include "core/base/position.h"
#include "core/base/text_encoding.h"
#include "core/convert/bulk_conversion.h"
#include "core/formats/gpx.h"
#include "core/formats/waypoint_csv.h"
#include "core/geo/territory.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace prevod {

inline constexpr std::size_t kNameLength = kWaypointNameChars;
// The bytes of a name field in UTF-8: room for its characters at up to
// four bytes each.
inline constexpr std::size_t kUtf8NameBytes = 4 * kNameLength;

// Every point of the shapefile direction is taken at this height above the
// Bessel ellipsoid; only latitude and longitude are written.
inline constexpr double kShpToCsvHeight = 500.0;

inline constexpr std::int64_t kProgressEvery = 1 << 16;

// Points per block of a pipelined run: enough to make handing a block over
// cheap beside converting it, few enough to keep memory small.
inline constexpr std::size_t kBlockPoints = 4096;

// The calling thread reads and writes, the others transform; with one
// thread, the calling thread does all three, a block at a time.
inline int WorkersFor(int threads)
{
    return (threads > 0 ? threads : HardwareThreads()) - 1;
}

// Blocks filled on the calling thread, worked on by `threads` threads (the
// number of cores when 0), each with its own record, and drained in input
// order; with one thread, all on the calling thread through the
// program-wide record.
template <class Block, class Fill, class Work, class Drain>
void RunBlocks(int threads, Fill&& fill, Work&& work, Drain&& drain)
{
    const int workers = WorkersFor(threads);
    if (workers < 1) {
        RunInSequence<Block>(
            fill, [&](int, Block& block) { work(TransformState, block); }, drain);
        return;
    }
    std::vector<struct TransformState> records(static_cast<std::size_t>(workers) + 1); // + the caller
    RunInOrder<Block>(
        workers, BlocksInFlight(workers), fill,
        [&](int worker, Block& block) { work(records[static_cast<std::size_t>(worker)], block); }, drain);
}

// The points of a block, what the workers made of them, and where a worker's
// transformation failed: the block is written up to that point, then the
// error leaves as the single loop's would.
template <class Point, class Result> struct PointBlock {
    std::vector<Point> points; // reused from block to block; `count` hold this one's
    std::size_t count = 0;
    std::vector<Result> results;
    std::size_t failedAt = 0;
    std::exception_ptr error;

    // The next point slot to read into.
    Point& NextSlot()
    {
        if (points.size() == count)
            points.emplace_back();
        return points[count];
    }

    // Converts the points in order through convert(point, result) until one
    // throws.
    template <class ConvertOne> void Convert(ConvertOne&& convert)
    {
        if (results.size() < count)
            results.resize(count);
        failedAt = count;
        error = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            try {
                convert(points[i], results[i]);
            } catch (...) {
                failedAt = i;
                error = std::current_exception();
                return;
            }
        }
    }

    // Writes the points converted through write(point, result), then calls
    // finish() (also when a write throws: for what the writes before it
    // left pending; an exception from finish comes first), then rethrows the
    // failure.
    template <class WriteOne, class Finish> void Write(WriteOne&& write, Finish&& finish)
    {
        try {
            for (std::size_t i = 0; i < failedAt; ++i)
                write(points[i], results[i]);
        } catch (...) {
            finish();
            throw;
        }
        finish();
        if (error)
            std::rethrow_exception(error);
    }
    template <class WriteOne> void Write(WriteOne&& write)
    {
        Write(std::forward<WriteOne>(write), [] {});
    }
};

// A waypoint as the reader hands it on: read whole from a GPX file, or
// from a waypoint file as its line, which the worker that converts the
// waypoint parses first. The single loop that read, parsed and converted
// one waypoint after another stopped at the first line or point that
// failed; in a block the first failure stops it just the same.
struct WaypointSlot {
    std::string Line;
    std::int64_t LineNumber = 0; // of Line in the file
    bool Unparsed = false; // Line holds the waypoint, Point not yet
    Waypoint Point;

    void Parse()
    {
        if (Unparsed && IsTooLongLine(Line))
            throw ConvertError("řádek " + std::to_string(LineNumber) + ": " + TooLongLineTextCzech(Line));
        if (Unparsed)
            ParseWaypointLine(Line, LineNumber, Point);
        Unparsed = false;
    }
};

// The first bytes of a gzip file, which some apps give a GPX export
// (".gpx.gz" saved as ".gpx").
inline bool IsGzip(const std::string& path)
{
    try {
        BinaryFile file(path, FileMode::Read);
        unsigned char bytes[2] = {};
        const std::size_t got = file.ReadSomeAt(0, bytes, sizeof bytes);
        file.Close();
        return got == 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    } catch (const InOutError&) {
        return false;
    }
}

// The error being handled, of its own type, with the path before its text:
// a bad line of a waypoint file ("body.csv: řádek 8: ..."). Called in a catch
// block.
[[noreturn]] inline void RethrowAboutFile(const std::string& path)
{
    try {
        throw;
    } catch (const ConvertError& e) {
        throw ConvertError(AboutFile(path, e.what()));
    } catch (const MathError& e) {
        throw MathError(AboutFile(path, e.what()));
    } catch (const PositionError& e) {
        throw PositionError(AboutFile(path, e.what()));
    } catch (const GpxError& e) {
        throw GpxError(AboutFile(path, e.what()));
    }
}

// The waypoints of the file the user chose: a GPX file when its content
// says so (a gpx root element, whatever the file is called), else a waypoint
// CSV file. Everything after the reader is shared.
class WaypointSource {
public:
    explicit WaypointSource(const std::string& path)
        : path_(path)
    {
        // Any XML is read as GPX: what is not an accepted GPX is refused
        // with the reason, not read as a waypoint file without waypoints.
        if (LooksLikeXml(path))
            gpx_.emplace(path);
        else
            csv_.emplace(path);
        // GPX is XML, whose text the reader gives in UTF-8 whatever encoding
        // the file declares; a CSV file is in UTF-8 only when its bytes say so.
        utf8_ = gpx_.has_value() || FileLooksLikeUtf8Names(path);
    }

    bool NamesInUtf8() const { return utf8_; }

    // Reads the first waypoint ahead, for Next to give first; false when the
    // file holds none.
    bool HasWaypoints()
    {
        try {
            ahead_ = Read(first_);
        } catch (const InOutError&) {
            throw;
        } catch (const Error&) {
            RethrowAboutFile(path_);
        }
        return ahead_;
    }

    bool Next(WaypointSlot& slot)
    {
        if (ahead_) {
            ahead_ = false;
            std::swap(slot, first_);
            return true;
        }
        return Read(slot);
    }
    // Fills a block of waypoint slots (PointBlock) with the next waypoints,
    // up to kBlockPoints; false once the file has no more.
    template <class Block> bool Fill(Block& block)
    {
        block.count = 0;
        while (block.count < kBlockPoints) {
            if (!Next(block.NextSlot()))
                return false;
            ++block.count;
        }
        return true;
    }
    void Close()
    {
        if (gpx_)
            gpx_->Close();
        else
            csv_->Close();
    }

private:
    bool Read(WaypointSlot& slot)
    {
        if (gpx_) {
            slot.Unparsed = false;
            slot.LineNumber = 0; // the GPX reader names its own lines
            return gpx_->Next(slot.Point);
        }
        std::string_view line;
        if (!csv_->NextLine(line))
            return false;
        slot.Line.assign(line);
        slot.LineNumber = csv_->LineNumber();
        slot.Unparsed = true;
        return true;
    }

    std::string path_; // for the messages of a fault found in reading ahead
    std::optional<WaypointReader> csv_;
    std::optional<GpxReader> gpx_;
    bool utf8_ = false;
    WaypointSlot first_;
    bool ahead_ = false;
};

// How the names reach the waypoint file, as the .cpg beside the table says:
// no .cpg (guessed by their bytes), UTF-8, or code page 1250 (a table in
// another code page is converted into one of the two as it is read).
enum class NameCoding { Unknown, Utf8, Other };

// A table field without leading and trailing spaces and control characters.
inline std::string_view Trimmed(std::string_view field)
{
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!field.empty() && isBlank(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && isBlank(field.back()))
        field.remove_suffix(1);
    return field;
}

// The name a waypoint file keeps: at most 10 characters, of UTF-8 where the
// table's .cpg says so (or without one, its bytes), else of code page 1250,
// so that a name comes back the same from a shapefile and a GeoPackage.
inline std::string WaypointName(std::string_view name, NameCoding coding)
{
    const bool utf8
        = coding == NameCoding::Utf8 || (coding == NameCoding::Unknown && IsUtf8WithNonAscii(name));
    return ShortWaypointName(name, utf8);
}

inline bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && EqualIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// The file the waypoints are written to: a GPX file when its name ends with
// ".gpx" in any case, else a waypoint CSV file.
class WaypointSink {
public:
    // A table without a .cpg, or with another code page, holds 1250, the
    // program's own, as the names of the region's GPS software do.
    WaypointSink(const std::string& path, NameCoding coding)
        : coding_(coding)
        , isGpx_(EndsWithIgnoringCase(path, ".gpx"))
    {
        if (isGpx_)
            gpx_.emplace(path, coding == NameCoding::Utf8 ? NameEncoding::Utf8 : NameEncoding::Cp1250);
        else
            csv_.emplace(path);
    }

    void WriteHeader()
    {
        if (gpx_)
            gpx_->WriteHeader();
        else
            csv_->WriteHeader();
    }

    // What WriteMade writes, made apart from the writing (on a worker
    // thread) from the name as the table field holds it: the line of a
    // waypoint file, which keeps the 10 characters a GPS receiver shows. A GPX
    // file has no such limit, keeps the name whole and makes its own text as
    // it writes.
    std::string MadeLine(std::string_view field, long double latitude, long double longitude) const
    {
        return isGpx_ ? std::string() : WaypointLine(WaypointName(field, coding_), latitude, longitude);
    }

    // The waypoint, with the line MadeLine made; a GPX file also takes the
    // point's elevation and time where it has them (a waypoint file has its
    // fixed tail).
    void WriteMade(std::string_view field, long double latitude, long double longitude,
        const std::string& line, const GpxWriter::Extras& extras = {})
    {
        if (gpx_)
            gpx_->Write(field, latitude, longitude, extras);
        else
            csv_->WriteMadeLine(line);
    }

    bool IsGpx() const { return isGpx_; }

    void Close()
    {
        if (gpx_)
            gpx_->Close();
        else
            csv_->Close();
    }

    // After an error: an earlier file of the name stays as it was; without
    // one, the waypoints written so far stay readable, a GPX file ended with
    // its closing tag, unless the error was a write that failed or came
    // before the first waypoint (`anyWaypoint` false): then no file is left.
    void KeepWhatIsWritten(bool anyWaypoint) noexcept
    {
        if (!anyWaypoint) {
            // Closed without Close: the temporary file goes.
            gpx_.reset();
            csv_.reset();
            return;
        }
        if (gpx_) {
            gpx_->Abandon();
            gpx_.reset();
        } else {
            csv_->Abandon();
            csv_.reset();
        }
    }

    // After a damaged input: nothing of what was written stays.
    void Discard() noexcept
    {
        if (gpx_) {
            gpx_->Discard();
            gpx_.reset();
        } else {
            csv_->Discard();
            csv_.reset();
        }
    }

private:
    NameCoding coding_;
    const bool isGpx_; // read by workers while the calling thread writes
    std::optional<WaypointWriter> csv_;
    std::optional<GpxWriter> gpx_;
};

// Counts the waypoint, the `number`th written, where it lies outside the
// served territory.
inline void TallyOutside(OutsideTerritory& outside, const WaypointSlot& w, std::int64_t number)
{
    if (geo::InTerritory(w.Point.Latitude, w.Point.Longitude))
        return;
    if (outside.Count++ == 0) {
        outside.FirstPoint = number;
        outside.FirstLine = w.LineNumber;
    }
}

// Transforms a waypoint into S-JTSK through `r`: JtskX, JtskY and
// OutputHeight. A latitude or longitude that is no position throws
// PositionError.
inline void TransformWaypoint(struct TransformState& r, TransformMethod method, const Waypoint& w)
{
    CheckPositionCzech(w.Latitude, w.Longitude);
    r.InputHeight = w.Height;
    WgsToJtsk(r, method, w.Longitude, w.Latitude, w.Height);
}

// The fields of a layer that a GPX file takes beside the name: the height
// ("vyska", in the layer's own system, as the program's layers hold it) and
// the date and time ("datum", "cas").
inline constexpr std::string_view kHeightField = "vyska";
inline constexpr std::string_view kDateField = "datum";
inline constexpr std::string_view kTimeField = "cas";

// A height field's text as a number: none where it is empty or no finite
// number (a dBASE field too narrow for its value holds asterisks).
inline std::optional<double> HeightFieldValue(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The elevation a GPX file gets from a point's WGS84 height. A waypoint
// without an altitude reaches the layers at 0 m (a waypoint file's "0.0", a
// GPX point without ele), which comes back within a centimetre of 0 (the
// layer's vyska holds centimetres): no point of the territory lies at the
// ellipsoid, so that is no elevation, and none is written.
inline std::optional<double> GpxElevation(std::optional<double> wgsHeight)
{
    constexpr double kUnknownWithin = 0.01;
    if (wgsHeight && std::fabs(*wgsHeight) < kUnknownWithin)
        return std::nullopt;
    return wgsHeight;
}

// The message about the records (their numbers, separated by commas) whose
// name is empty.
inline std::string EmptyNamesMessage(const std::string& records)
{
    return "V záznamech " + records
        + " je pole s názvem prázdné. Tyto záznamy nebude možné importovat do GPS přístroje.";
}

} // namespace prevod
