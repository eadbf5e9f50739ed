#pragma once
// Small helpers of the exchange format tests: a temporary folder per test,
// whole files as bytes, little byte builders, and a file size limit that
// makes the next write beyond it fail as on a full disk.

#include "core/base/notifier.h"
#include "core/base/paths.h"
#include "core/formats/class_dbf.h"

#include "support/test_system.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace prevod::testing {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with its files.
class TempFolder {
public:
    TempFolder() { path_ = MakeTempFolder(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // UTF-8, as the program's paths are on every system.
    std::string operator/(const std::string& name) const { return TextOf(path_ / PathOf(name)); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline Bytes Slice(const Bytes& bytes, std::size_t at, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
        bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
}

inline std::uint32_t LittleEndian32At(const Bytes& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t { bytes[at + 3] } << 24);
}

inline std::uint16_t LittleEndian16At(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::uint32_t BigEndian32At(const Bytes& bytes, std::size_t at)
{
    return (std::uint32_t { bytes[at] } << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
}

inline double DoubleAt(const Bytes& bytes, std::size_t at)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | bytes[at + static_cast<std::size_t>(i)];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The points of a point layer's main file, read straight from its bytes.
struct LayerPoint {
    double x, y;
};

inline std::vector<LayerPoint> MainFilePoints(const std::string& path)
{
    const Bytes bytes = ReadBytes(path);
    std::vector<LayerPoint> points;
    for (std::size_t at = 100; at + 28 <= bytes.size(); at += 28)
        points.push_back({ DoubleAt(bytes, at + 12), DoubleAt(bytes, at + 20) });
    return points;
}

// Every record of a table as its field texts.
inline std::vector<std::vector<std::string>> TableRows(const std::string& path)
{
    cdbf table;
    EXPECT_TRUE(table.OpenFile(path)) << table.LastError;
    std::vector<std::vector<std::string>> rows;
    for (std::int32_t r = 0; r < table.RecordCount; ++r) {
        table.ReadRecord();
        table.Next();
        std::vector<std::string> row;
        for (std::int32_t f = 0; f < table.FieldCount; ++f)
            row.push_back(table.GetFieldValue(f));
        rows.push_back(row);
    }
    table.CloseFile();
    return rows;
}

// The three lines and the column line that start a waypoint file.
inline const std::string kCsvHeader
    = "Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\n"
      "\"Type\",\"Name\",\"Lat\",\"Long\",\"Month#\",\"Day#\",\"Year\",\"Hour\",\"Min\","
      "\"Sec\",\"Comment\",\"Symbol#\",\"SymbolColor\",\"SymbolDisplay\","
      "\"Altitude (Meters)\",\"Depth (Meters)\"\r\n";

// A waypoint line with the file's fixed date and symbol.
inline std::string WaypointLine(const std::string& name, const std::string& lat, const std::string& lon,
    const std::string& altitude = "245")
{
    return "W," + name + "," + lat + "," + lon + ",6,15,99,9,5,7,,18,Default Color,S+N," + altitude
        + ",0\r\n";
}

// A waypoint file of `count` waypoints P0, P1, ..., all in Czechia: enough
// of them for a conversion to report its progress, or to be struck mid-run.
inline std::string ManyWaypoints(int count)
{
    std::string csv = kCsvHeader;
    for (int i = 0; i < count; ++i)
        csv += WaypointLine("P" + std::to_string(i), "50." + std::to_string(1000 + i % 9000), "14.5");
    return csv;
}

// The hidden files of a folder: a run's temporary files and locks.
inline std::set<std::string> HiddenNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.')
            names.insert(name);
    }
    return names;
}

// The waypoint lines of a CSV file as name, latitude and longitude.
struct CsvPoint {
    std::string name;
    double lat, lon;
};

inline std::vector<CsvPoint> CsvPoints(const std::string& path)
{
    std::istringstream lines(ReadText(path));
    std::vector<CsvPoint> points;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("W,", 0) != 0)
            continue;
        std::istringstream fields(line.substr(2));
        std::string name, lat, lon;
        std::getline(fields, name, ',');
        std::getline(fields, lat, ',');
        std::getline(fields, lon, ',');
        points.push_back({ name, std::stod(lat), std::stod(lon) });
    }
    return points;
}

// The seven fields of the WGS84 table that the CSV conversion writes,
// defined on a table that holds no descriptors yet; false when it refuses.
inline bool DefineWaypointFields(prevod::cdbf& table)
{
    if (!table.InitFields(7))
        return false;
    table.Fields[0].Define("name", 'C', 10, 0);
    table.Fields[1].Define("lat", 'N', 12, 8);
    table.Fields[2].Define("longit", 'N', 12, 8);
    table.Fields[3].Define("datum", 'C', 11, 0);
    table.Fields[4].Define("cas", 'C', 9, 0);
    table.Fields[5].Define("typ", 'N', 6, 0);
    table.Fields[6].Define("vyska", 'N', 8, 2);
    return true;
}

// The core's messages to the user, recorded instead of shown.
class RecordedMessages : public prevod::Notifier {
public:
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

} // namespace prevod::testing
