#pragma once
// GPX files (GPX 1.0 and 1.1), the XML that GPS receivers and map apps
// export: waypoints, routes and tracks. The reader streams the file through
// expat in blocks and yields the same Waypoint records as the waypoint CSV
// reader, so everything after the reader is shared; the writer writes
// waypoints as GPX 1.1.

#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/formats/waypoint_csv.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace prevod {

// A GPX file that cannot be read. The text names the line of the file and
// what is wrong, in Czech as the bulk conversions tell it (expat's own text
// and the conversion error stay as they are); the conversion puts the file
// before it:
//   "řádek 7: not well-formed (invalid token)"   (expat's own text)
//   "řádek 1: kořenový prvek je <kml>, ne <gpx>"
//   "řádek 2: deklarace DOCTYPE se odmítá, soubor GPX ji nepotřebuje"
//   "řádek 5: <wpt> bez atributu lat"
//   "řádek 5: lat '50,1' is not a valid floating point value"
//   "řádek 5: lat '91' leží mimo -90 až 90"   (lon: -180 až 180)
//   "řádek 6: ele 'high' is not a valid floating point value"
//   "řádek 7: time '2024-13-01T00:00:00Z' není datum a čas podle ISO 8601"
class GpxError : public Error {
public:
    using Error::Error;
};

// True when the file is XML whose root element is gpx, in any namespace:
// a byte order mark, an XML declaration, comments and white space may come
// before it, not a DOCTYPE. False also when the file cannot be read.
bool LooksLikeGpx(const std::string& path);

// True when the file's first character, after a byte-order mark and white
// space, is '<': XML, which the conversions read as GPX, so that XML that is
// not an accepted GPX (another root element, a DOCTYPE, a fault) is refused
// with its reason instead of being read as a waypoint file without
// waypoints. False also when the file cannot be read.
bool LooksLikeXml(const std::string& path);

// The date and time texts of a GPX time (xsd:dateTime, such as
// 2024-05-01T08:30:00Z, 2024-05-01T08:30:00.250Z, 2024-05-01T10:30:00+02:00)
// as the tables hold a waypoint's: the date "day.month.year" and the time
// "hour:minute:second" in UTC, without leading zeros ("1.5.2024", "8:30:0"),
// the fraction of a second cut off. A time without a zone is taken as UTC.
// A date alone (xsd:date, "2024-05-01", as some apps write it) gives the
// date as it stands and an empty time. False when the text is neither.
bool GpxTimeTexts(std::string_view text, std::string& date, std::string& time);

// The other way: a GPX time (xsd:dateTime in UTC, "2024-05-01T08:30:00Z")
// from the date "day.month.year" (a year of four digits) and the time
// "hour:minute:second" a table's datum and cas fields hold; empty when
// either is empty or no such text, and for the date and time a waypoint
// file gives a waypoint without one (31.12.1989 0:0:1, and the fixed
// 23:59:59 of the waypoint files the program writes).
std::string GpxTimeOfTexts(std::string_view date, std::string_view time);

// The texts of a GPX point that the waypoint record has no field for.
struct GpxPointTexts {
    std::string Description; // desc
    std::string SymbolName; // sym, such as "Flag, Blue"
    std::string Type; // type
};

// Reads the points of a GPX file in file order: every wpt, rtept and trkpt,
// with constant memory whatever the size of the file. Elements of other
// namespaces (extensions of other programs) and GPX elements the record has
// no place for (metadata, links, ...) are passed over.
//
// The record of a point:
// - Name: the point's name, white space at its ends removed and tab and line
//   ends inside it made spaces, whole (the tables that hold fewer characters
//   cut it: ShortWaypointName). A route or track point without a name of its
//   own is named after its route or track and its number there, counted
//   from 1 over all points of the route or track (all segments): "<route or
//   track name> <number>", with KeptEnd the bytes of " <number>", so that a
//   cut name keeps its number; "R<number>" or "T<number>" when the route or
//   track has no name. A wpt without a name keeps an empty name.
// - Latitude, Longitude: the lat and lon attributes.
// - Date, Time: from time by GpxTimeTexts; both empty without a time.
// - Altitude, Height: the ele text and its number; without ele, and for an
//   ele above kCsvMaxAltitude, the text "0.0" and the height 0, like a
//   waypoint file's unknown altitude.
// - Symbol: empty (the tables' symbol number is a waypoint file's own);
//   the GPX sym text is in Texts().
// - Kind: Waypoint, RoutePoint or TrackPoint.
class GpxReader {
public:
    // Throws InOutError when the file cannot be opened.
    explicit GpxReader(const std::string& path);
    ~GpxReader();
    GpxReader(const GpxReader&) = delete;
    GpxReader& operator=(const GpxReader&) = delete;

    // The next point; false at the end of the file. A fault of the file
    // throws GpxError once every point before it has been delivered; a file
    // that cannot be read throws InOutError.
    bool Next(Waypoint& waypoint);
    // Of the point Next delivered last: the line of its start tag, and its
    // texts without a field in the record.
    std::int64_t Line() const;
    const GpxPointTexts& Texts() const;
    void Close();

private:
    class Parser;
    std::unique_ptr<Parser> parser_;
};

// The code page of the names handed to a GpxWriter.
enum class NameEncoding {
    Utf8, // bytes that are not UTF-8 become U+FFFD
    Cp1250,
};

// Writes waypoints as a GPX 1.1 file in UTF-8: create it, write the header,
// one wpt per point, close. Coordinates are written in full (the shortest
// decimal text that reads back as the same double), names escaped; the
// control characters XML 1.0 cannot hold (below U+0020 except tab, line feed
// and carriage return, and U+FFFE, U+FFFF) are dropped. The file is an
// OutputFile, as a waypoint file is: an earlier file of the name is replaced
// only by Close.
class GpxWriter {
public:
    // Opens the file to write; throws InOutError when it cannot be written.
    GpxWriter(const std::string& path, NameEncoding names);

    void WriteHeader();
    // A coordinate that is not finite throws MathError; an empty name writes
    // no name element. A point's elevation (metres above the WGS84
    // ellipsoid, to the millimetre) and time (xsd:dateTime) are written
    // where it has them.
    struct Extras {
        std::optional<double> Elevation;
        std::string Time;
    };
    void Write(std::string_view name, long double latitude, long double longitude, const Extras& extras = {});
    // Ends the gpx element, writes what is pending, closes, and puts the file
    // in place; a failure throws InOutError and leaves an earlier file as it
    // was.
    void Close();
    // After a failure: an earlier file of the name stays as it was; without
    // one, the waypoints written so far become the file, ended with the
    // closing tag, so that it is well formed, unless a write failed (a full
    // disk): then no file is left. Never throws.
    void Abandon() noexcept;
    // After an error in what was read: no file is left of what was written,
    // an earlier file of the name stays as it was.
    void Discard() noexcept;

private:
    OutputFile target_;
    BufferedWriter out_;
    NameEncoding names_;
    std::string line_;
};

} // namespace prevod
