#include "fuzz_bodies.h"

#include "core/base/errors.h"
#include "core/base/notation.h"
#include "core/base/numtext.h"
#include "core/base/text_encoding.h"
#include "core/convert/bulk_conversion.h"
#include "core/convert/list_conversion.h"
#include "core/formats/class_dbf.h"
#include "core/formats/geopackage.h"
#include "core/formats/gpx.h"
#include "core/formats/shapefile.h"
#include "core/formats/waypoint_csv.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unistd.h>

namespace prevod::fuzz {

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The input as a file of this process's own, for the readers that take a name.
std::string ScratchFile(const char* suffix, const std::uint8_t* data, std::size_t size)
{
    const std::string path
        = (std::filesystem::temp_directory_path() / ("prevod-fuzz-" + std::to_string(::getpid()) + suffix))
              .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace

void NumberText(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    // The first byte picks the separator, the rest is the text.
    DecimalSeparator = (data[0] & 1) ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const long double value = TextToReal(text);
        Require(!std::isnan(value) && !std::isinf(value));
        // Subnormal extended values carry too few digits for a round trip.
        if (value != 0 && std::fabs(value) < 1e-4900L)
            return;
        // What we write we must read back, to 15 significant digits.
        const std::string written = RealToText(value);
        const long double back = TextToReal(written);
        Require(value == 0 ? back == 0 : std::fabs(back / value - 1.0L) < 1e-14L);
        Require(RealToText(back) == written);
        try {
            const DegreeParts parts = SplitDegrees(
                value, (data[0] & 2) ? SecondsRounding::ToHundredThousandths : SecondsRounding::Unrounded);
            Require(std::fabs(parts.Seconds) <= 60.0L);
        } catch (const MathError&) {
            Require(std::fabs(value) >= 9.2e18L);
        }
    } catch (const ConvertError&) {
    }
    try {
        const std::int32_t i = TextToInteger(text);
        Require(TextToInteger(RealToText(i)) == i);
    } catch (const ConvertError&) {
    }
}

void TableFile(const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchFile(".dbf", data, size);
    cdbf table;
    if (!table.OpenFile(path)) {
        Require(!table.LastError.empty() && !table.IsOpen);
        table.CloseFile();
        std::filesystem::remove(path);
        return;
    }
    Require(table.FieldCount >= 1 && table.Fields.size() == static_cast<std::size_t>(table.FieldCount));
    Require(table.RecordCount >= 0 && table.RecordBuffer.size() == table.RecordLength);
    // Every walk ends, at the latest after the last record.
    std::int64_t steps = 0;
    while (!table.AtEnd()) {
        Require(++steps <= table.RecordCount);
        Require(table.ReadRecord());
        for (std::int32_t i = 0; i < table.FieldCount; ++i) {
            Require(table.GetFieldValue(i).size() <= table.Fields[static_cast<std::size_t>(i)].Length);
            table.SetFieldValue(i, "-12,3456789");
        }
        Require(table.WriteRecord());
        table.Next();
    }
    // A table that opened stays valid after an append.
    const std::int32_t count = table.RecordCount;
    const bool appended = table.AppendRecord();
    table.CloseFile();
    if (appended) {
        Require(table.OpenFile(path));
        Require(table.RecordCount == count + 1);
        table.CloseFile();
    }
    std::filesystem::remove(path);
}

void PointLayerFile(const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchFile(".shp", data, size);
    {
        PointLayerReader reader(path);
        try {
            reader.ShapeType();
            Require(size >= 36);
        } catch (const InOutError&) {
            Require(size < 36);
        }
        std::int64_t k = 0;
        try {
            for (;; ++k)
                reader.Point(k);
        } catch (const InOutError&) {
        }
        // Reading stops at the end of the file or at a record that is not a
        // point, never beyond the records the file holds whole.
        Require(k <= (size < 128 ? 0 : static_cast<std::int64_t>((size - 128) / 28 + 1)));
    }
    std::filesystem::remove(path);
}

void WaypointFile(const std::uint8_t* data, std::size_t size)
{
    DecimalSeparator = '.';
    const std::string path = ScratchFile(".csv", data, size);
    {
        WaypointReader reader(path);
        Waypoint waypoint;
        std::size_t lines = 0;
        for (bool more = true; more;) {
            Require(lines++ <= size);
            try {
                more = reader.Next(waypoint);
                if (more && waypoint.Height != 0.0)
                    Require(waypoint.Height <= 10000.0);
            } catch (const ConvertError&) {
            } catch (const MathError&) {
            }
        }
    }
    std::filesystem::remove(path);
}

void GpxFile(const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchFile(".gpx", data, size);
    LooksLikeGpx(path);
    {
        GpxReader reader(path);
        Waypoint w;
        std::size_t points = 0;
        try {
            while (reader.Next(w)) {
                // Every point needs at least a start tag with two attributes.
                Require(++points <= size / 16);
                Require(std::fabs(w.Latitude) <= 90.0 && std::fabs(w.Longitude) <= 180.0);
                Require(w.Height <= 10000.0 && std::isfinite(w.Height));
                Require(w.KeptEnd <= w.Name.size());
                Require(w.Name.empty() || IsUtf8WithNonAscii(w.Name + "\xC3\xA1"));
                Require(w.Date.size() <= 10 && w.Time.size() <= 8);
                Require(reader.Line() >= 1);
            }
        } catch (const GpxError& e) {
            Require(std::string_view(e.what()).rfind("řádek ", 0) == 0);
        }
        reader.Close();
    }
    std::filesystem::remove(path);
}

// The first byte picks the name field, the next two say how many of the
// remaining bytes are the main file; the rest is the table.
void ShapefileToCsv(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return;
    const int nameField = data[0] % 4;
    const std::size_t mainSize = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
    const std::string main = ScratchFile(".shp", data + 3, mainSize);
    const std::string table = ScratchFile(".dbf", data + 3 + mainSize, size - 3 - mainSize);
    const std::string csv = std::filesystem::path(main).replace_extension(".csv").string();

    struct Silent : Notifier {
        void ShowMessage(const std::string&) override { }
    } messages;
    cdbf dbfJtsk;
    try {
        ShpToCsv({ main, table, csv }, nameField, dbfJtsk, messages);
    } catch (const Error&) {
    }
    Require(!dbfJtsk.IsOpen);
    std::filesystem::remove(main);
    std::filesystem::remove(table);
    std::filesystem::remove(csv);
}

void GeoPackageBlob(const std::uint8_t* data, std::size_t size)
{
    BlobPoint point;
    try {
        point = ReadPointBlob({ data, size });
    } catch (const GeoPackageError& e) {
        Require(e.what()[0] != '\0');
        return;
    }
    // What was read is a whole point: header, envelope and WKB, nothing more.
    Require(size >= 8 + 21 && size <= 8 + 64 + 5 + 32);
    if (point.Empty)
        return;
    // Written again and read back, the same point.
    const auto blob = PointBlob(point.SrsId, point.X, point.Y);
    const BlobPoint again = ReadPointBlob(blob);
    Require(again.SrsId == point.SrsId);
    Require(std::memcmp(&again.X, &point.X, sizeof point.X) == 0);
    Require(std::memcmp(&again.Y, &point.Y, sizeof point.Y) == 0);
}

// Every text the notation reader is given is read whole or refused with a
// reason; no reading throws or takes a part of it.
template <class T> void RequireReadOrReason(const Reading<T>& reading)
{
    Require(reading.Value.has_value() || !reading.Error.empty());
}

void NotationText(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const DecimalMark mark : { DecimalMark::Any, DecimalMark::Point, DecimalMark::Comma }) {
        RequireReadOrReason(ReadAngle(text, mark));
        RequireReadOrReason(ReadMetres(text, mark));
    }
    RequireReadOrReason(ReadGeographicPoint(text));
    RequireReadOrReason(ReadJtskPoint(text));
}

// A point list as a user may bring it: told or refused, then converted on
// one thread and on two to the same bytes, never reading or writing past a
// line.
void PointListFile(const std::uint8_t* data, std::size_t size)
{
    const std::string input = ScratchFile(".txt", data, size);
    const std::string one = input + ".one", two = input + ".two";
    try {
        const ListInspection inspection = InspectList(input);
        if (inspection.Detection) {
            ListRunOptions options;
            options.Threads = 1;
            const ListResult first = ConvertList(input, one, inspection, options);
            options.Threads = 2;
            const ListResult second = ConvertList(input, two, inspection, options);
            Require(first.Converted == second.Converted && first.Failed == second.Failed);
            std::ifstream a(one, std::ios::binary), b(two, std::ios::binary);
            Require(std::string(std::istreambuf_iterator<char>(a), {})
                == std::string(std::istreambuf_iterator<char>(b), {}));
        } else {
            Require(!inspection.Detection.Error.empty());
        }
    } catch (const ListRefusal&) {
    } catch (const Error&) {
    }
    std::filesystem::remove(input);
    std::filesystem::remove(one);
    std::filesystem::remove(two);
}

Body FindBody(const std::string& name)
{
    if (name == "notation")
        return NotationText;
    if (name == "list")
        return PointListFile;
    if (name == "gpkg_blob")
        return GeoPackageBlob;
    if (name == "shp2csv")
        return ShapefileToCsv;
    if (name == "numtext")
        return NumberText;
    if (name == "dbf")
        return TableFile;
    if (name == "shp")
        return PointLayerFile;
    if (name == "csv")
        return WaypointFile;
    if (name == "gpx")
        return GpxFile;
    return nullptr;
}

} // namespace prevod::fuzz
