#pragma once
// The waypoint CSV file that GPS software imports and exports: four header
// lines, then one line per waypoint beginning with "W". Texts travel byte for
// byte, without quoting or escaping. Numbers are read and written by
// TextToReal and RealToText under DecimalSeparator, which the bulk
// conversions set to '.' before they start.

#include "core/base/file_io.h"

#include <string>
#include <string_view>

namespace prevod {

inline constexpr std::string_view kCsvVersionLine = "Version 2";
inline constexpr std::string_view kCsvZoneOffsetLine = "ZoneOffset:,0.000000";
inline constexpr std::string_view kCsvColumnLine
    = "\"Type\",\"Name\",\"Lat\",\"Long\",\"Month#\",\"Day#\",\"Year\",\"Hour\",\"Min\",\"Sec\",\"Comment\","
      "\"Symbol#\",\"SymbolColor\",\"SymbolDisplay\",\"Altitude (Meters)\",\"Depth (Meters)\"";
// Everything after the longitude of a written waypoint line: the date
// 12/31/1989, the time 23:59:59, no comment, symbol 18, altitude and depth 0.
inline constexpr std::string_view kCsvWaypointTail = ",12,31,1989,23,59,59,,18,Default Color,S+N,0,0";
inline constexpr std::string_view kCsvLineEnd = "\r\n";

// The characters of a written latitude or longitude: 8 decimal places for
// the two integer digits of Czech coordinates, cut, not rounded.
inline constexpr std::size_t kCsvCoordinateChars = 11;
// An altitude above this many metres is a GPS receiver's "unknown".
inline constexpr long double kCsvMaxAltitude = 10000.0L;
inline constexpr std::string_view kCsvUnknownAltitude = "0.0";
// The date and time a receiver gives a waypoint it has no time for; such a
// waypoint gets empty date and time texts.
inline constexpr std::string_view kCsvNoDate = "31.12.1989";
inline constexpr std::string_view kCsvNoTime = "0:0:1";

// The characters of a waypoint name that the tables' name field and GPS
// receivers hold; a GeoPackage and a GPX file keep the whole name.
inline constexpr std::size_t kWaypointNameChars = 10;

// Where a waypoint came from: a waypoint file's own waypoints, or the points
// of a route or a track of a GPX file.
enum class WaypointKind {
    Waypoint,
    RoutePoint,
    TrackPoint,
};

struct Waypoint {
    std::string Name;
    double Latitude = 0.0; // decimal degrees
    double Longitude = 0.0; // decimal degrees
    std::string Date; // day.month.year, the parts as the line has them
    std::string Time; // hour:minute:second, likewise
    std::string Symbol;
    std::string Altitude; // the altitude text, or "0.0" when above 10000
    double Height = 0.0; // metres, the number of Altitude
    WaypointKind Kind = WaypointKind::Waypoint;
    // The bytes at the end of Name that a cut keeps: a route or track
    // point's " <number>", without which its points would share one name.
    std::size_t KeptEnd = 0;
};

// A waypoint name as a field of kWaypointNameChars characters holds it: its
// first characters (of UTF-8 when `utf8`, else of a single-byte code page),
// the last `keptEnd` bytes kept whole at its end (the number of a route or
// track point, the text before it cut and its trailing spaces dropped).
std::string ShortWaypointName(std::string_view name, bool utf8, std::size_t keptEnd = 0);

// Reads one waypoint from a line that begins with "W". A latitude, longitude
// or altitude that is not a number (an empty one included) throws
// ConvertError; a number beyond the range of a double throws MathError.
void ParseWaypointLine(std::string_view line, Waypoint& waypoint);
// The same, the error's text beginning with the line's number in the file:
// "řádek 7: 'abc' is not a valid floating point value".
void ParseWaypointLine(std::string_view line, std::int64_t lineNumber, Waypoint& waypoint);

// The first 11 characters of the general-format text of a coordinate.
std::string CoordinateText(long double value);
// A waypoint line without its line end. The file has no quoting, so a comma
// or a line end in the name (a GPX name such as "Brno,hl.n.") is written as
// a space: the line keeps its columns and reads back as one waypoint.
std::string WaypointLine(std::string_view name, long double latitude, long double longitude);

// Reads the waypoints of a file in file order, one line in memory at a time.
// A UTF-8 byte-order mark at the start of the file is passed over; lines
// that do not begin with a capital "W" are skipped without a message.
class WaypointReader {
public:
    // Throws InOutError when the file cannot be opened.
    explicit WaypointReader(const std::string& path);

    // The next waypoint; false at the end of the file.
    bool Next(Waypoint& waypoint);
    // The next waypoint's line without its line end, for ParseWaypointLine
    // to read elsewhere (on a worker thread); false at the end of the file.
    // The view stays valid until the next call. A failing read throws
    // InOutError, as in Next.
    bool NextLine(std::string_view& line);
    // The number of the line read last in the file, from 1.
    std::int64_t LineNumber() const { return lines_.LineNumber(); }
    void Close();

private:
    LineReader lines_;
};

// Writes a waypoint file: create it, write the header lines, one line per
// point, close. Lines end with CR LF. The file is an OutputFile: an earlier
// file of the name is replaced only by Close.
class WaypointWriter {
public:
    // Throws InOutError when the file cannot be written.
    explicit WaypointWriter(const std::string& path);

    void WriteHeader();
    void Write(std::string_view name, long double latitude, long double longitude);
    // A line that WaypointLine made, for a writer whose lines are made
    // elsewhere (on worker threads).
    void WriteMadeLine(std::string_view line) { WriteLine(line); }
    // Writes what is pending, closes, and puts the file in place; a failure
    // throws InOutError and leaves an earlier file as it was.
    void Close();
    // After a failure: an earlier file of the name stays as it was; without
    // one, the waypoints written so far become the file, so that GPS
    // software can still import them, unless a write failed (a full disk):
    // then no file is left. Never throws.
    void Abandon() noexcept;
    // After an error in what was read: no file is left of what was written,
    // an earlier file of the name stays as it was.
    void Discard() noexcept;

private:
    void WriteLine(std::string_view line);

    OutputFile target_;
    BufferedWriter out_;
};

} // namespace prevod
