// The exchange formats at the scale of a bulk conversion: 100,000 records
// appended to a table, 100,000 points written to a layer pair and read back,
// a 100,000-line waypoint CSV file written and read, and 100,000 GPX
// waypoints written and read.
#include "core/base/numtext.h"
#include "core/formats/class_dbf.h"
#include "core/formats/gpx.h"
#include "core/formats/shapefile.h"
#include "core/formats/waypoint_csv.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace prevod;

// One iteration of a file benchmark handles this many items, and the same number scales
// SetItemsProcessed, so the reported rate is per record or point, not per file.
constexpr int kCount = 100000;

// Owns a fresh folder for one benchmark run. It is declared before the timing loop, so the files
// opened inside the loop are gone before the folder is removed, and neither making nor removing it
// is timed.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six trailing X characters in place, so the pattern has to be a
        // writable string that ends in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "prevod-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Makes the seven-field table and leaves it open for appending. The benchmarks call it inside the
// timing loop, so its cost is part of their result. Values are later given by position, so the
// field order here must match theirs: 0 is the name, 6 the height.
void CreateWaypointTable(cdbf& table, const std::string& path)
{
    table.InitFields(7);
    table.Fields[0].Define("name", 'C', 10, 0);
    table.Fields[1].Define("lat", 'N', 12, 8);
    table.Fields[2].Define("longit", 'N', 12, 8);
    table.Fields[3].Define("datum", 'C', 11, 0);
    table.Fields[4].Define("cas", 'C', 9, 0);
    table.Fields[5].Define("typ", 'N', 6, 0);
    table.Fields[6].Define("vyska", 'N', 8, 2);
    // A table that could not be made or opened would give a meaningless time, so the run ends
    // here.
    if (!table.CreateFile(path) || !table.OpenFile(path))
        std::abort();
}

// AppendRecord, seven SetFieldValue, WriteRecord per record: the table's
// operations one by one.
void BM_AppendRecords(benchmark::State& state)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    for (auto _ : state) {
        cdbf table;
        CreateWaypointTable(table, path);
        for (int i = 0; i < kCount; ++i) {
            // The new record has to exist before its fields are set, and WriteRecord comes last to
            // store what the seven calls filled in.
            table.AppendRecord();
            table.SetFieldValue(0, "Kostel");
            // The text has 16 characters and 13 decimals, while the field is 12 wide with 8
            // decimals, so a number is fitted to its field as well as stored.
            table.SetFieldValue(1, "50.1234567891234");
            table.SetFieldValue(2, "14.1234567891234");
            table.SetFieldValue(3, "15.6.99");
            table.SetFieldValue(4, "9:5:7");
            table.SetFieldValue(5, "18");
            table.SetFieldValue(6, "245.5");
            table.WriteRecord();
        }
        table.CloseFile();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AppendRecords)->Unit(benchmark::kMillisecond);

// The same records in one write each, as the CSV conversion appends them.
void BM_AppendFilledRecords(benchmark::State& state)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    // Built once outside the loop, so making the strings is not timed.
    const std::string values[]
        = { "Kostel", "50.1234567891234", "14.1234567891234", "15.6.99", "9:5:7", "18", "245.5" };
    for (auto _ : state) {
        cdbf table;
        CreateWaypointTable(table, path);
        for (int i = 0; i < kCount; ++i)
            table.AppendRecordWith(values, 7);
        table.CloseFile();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AppendFilledRecords)->Unit(benchmark::kMillisecond);

// The same records a block of 4,096 at a time, one write per block, as the
// CSV conversion appends them now.
void BM_AppendRecordBlocks(benchmark::State& state)
{
    TempFolder folder;
    const std::string path = folder / "t.dbf";
    constexpr int kBlock = 4096;
    const std::string_view record[]
        = { "Kostel", "50.1234567891234", "14.1234567891234", "15.6.99", "9:5:7", "18", "245.5" };
    // One full block laid out record after record: 4,096 times 7 gives 28,672 views. They point at
    // string literals, so they stay valid for the whole run.
    std::vector<std::string_view> values;
    for (int i = 0; i < kBlock; ++i)
        values.insert(values.end(), std::begin(record), std::end(record));
    for (auto _ : state) {
        cdbf table;
        CreateWaypointTable(table, path);
        // The last block is shorter: 24 full blocks make 98,304 records, and the 25th call appends
        // the remaining 1,696.
        for (int done = 0; done < kCount; done += kBlock)
            table.AppendRecords(values.data(), 7, std::min(kBlock, kCount - done));
        table.CloseFile();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AppendRecordBlocks)->Unit(benchmark::kMillisecond);

void BM_WriteLayerPair(benchmark::State& state)
{
    TempFolder folder;
    const std::string main = folder / "l.shp";
    const std::string index = folder / "l.shx";
    for (auto _ : state) {
        // The order matters: the pair is created before the appender opens it, and finished only
        // after the appender is closed, when the box has taken in every point.
        CreateLayerPair(main, index);
        LayerPairAppender appender(main, index);
        BoundingBox box;
        for (int i = 0; i < kCount; ++i) {
            // The points run from (-700000, -1100000) to (-749999.5, -1075000.25), so each one
            // widens the box.
            const double x = -700000.0 - i * 0.5;
            const double y = -1100000.0 + i * 0.25;
            box.Add(x, y);
            // Record numbers start at 1, while offsets count 16-bit words from the start of the
            // file. Point records are all equally long, so the offset follows from i: with a
            // 100-byte header and 28-byte records, i = 2 lies at word 50 + 14 * 2 = 78.
            appender.Append(i + 1, kFirstRecordOffsetWords + kPointRecordWords * i, x, y);
        }
        appender.Close();
        FinishLayerPair(main, index, box);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_WriteLayerPair)->Unit(benchmark::kMillisecond);

void BM_ReadLayerPoints(benchmark::State& state)
{
    TempFolder folder;
    const std::string main = folder / "l.shp";
    const std::string index = folder / "l.shx";
    // The layer is written once before the loop, so only opening, reading and closing are timed.
    CreateLayerPair(main, index);
    {
        LayerPairAppender appender(main, index);
        for (int i = 0; i < kCount; ++i)
            appender.Append(
                i + 1, kFirstRecordOffsetWords + kPointRecordWords * i, -700000.0 - i, -1100000.0 + i);
        appender.Close();
    }
    for (auto _ : state) {
        PointLayerReader reader(main);
        double sum = 0.0;
        for (int k = 0; k < kCount; ++k)
            sum += reader.Point(k).X;
        // Using the sum keeps the compiler from dropping the reads as unused.
        benchmark::DoNotOptimize(sum);
        reader.Close();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ReadLayerPoints)->Unit(benchmark::kMillisecond);

void BM_WriteCsv(benchmark::State& state)
{
    // The separator is shared by the whole program, so it is set here rather than left to
    // whichever benchmark ran before.
    DecimalSeparator = '.';
    TempFolder folder;
    const std::string path = folder / "w.csv";
    for (auto _ : state) {
        WaypointWriter writer(path);
        writer.WriteHeader();
        for (int i = 0; i < kCount; ++i)
            writer.Write("Kostel", 50.0L + i * 1e-6L, 14.0L + i * 1e-6L);
        writer.Close();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond);

void BM_ReadCsv(benchmark::State& state)
{
    // The input below is built with RealToText, and a decimal comma would split a coordinate into
    // two CSV columns.
    DecimalSeparator = '.';
    TempFolder folder;
    const std::string path = folder / "r.csv";
    {
        // The inner scope ends the writer before the first reader opens the file.
        BufferedWriter out(BinaryFile(path, FileMode::Create), 0);
        out.Write("Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\n");
        out.Write(kCsvColumnLine);
        out.Write("\r\n");
        for (int i = 0; i < kCount; ++i) {
            // The small odd step gives the coordinates many differing decimals, so parsing them is
            // real work. Heights cycle from 200.5 to 699.5.
            out.Write("W,Bod" + std::to_string(i) + "," + RealToText(50.0L + i * 1.234567e-6L) + ","
                + RealToText(14.0L + i * 1.234567e-6L) + ",6,15,2004,9,5,7,,18,Default Color,S+N,"
                + std::to_string(200 + i % 500) + ".5,0\r\n");
        }
        out.Close();
    }
    for (auto _ : state) {
        WaypointReader reader(path);
        Waypoint waypoint;
        int count = 0;
        while (reader.Next(waypoint))
            ++count;
        // The four heading lines must not count as waypoints and no line may be lost; otherwise
        // the rate would be for a different amount of work.
        if (count != kCount)
            std::abort();
        reader.Close();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

// The same points as BM_ReadCsv, as a receiver exports them: wpt with ele,
// time and name, indented, one element a line.
void BM_ReadGpx(benchmark::State& state)
{
    DecimalSeparator = '.';
    TempFolder folder;
    const std::string path = folder / "r.gpx";
    {
        BufferedWriter out(BinaryFile(path, FileMode::Create), 0);
        out.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
                  "xmlns=\"http://www.topografix.com/GPX/1/1\">\n");
        for (int i = 0; i < kCount; ++i) {
            // Date, time, heights and coordinates equal those of BM_ReadCsv, so the two reading
            // rates can be compared.
            out.Write("  <wpt lat=\"" + RealToText(50.0L + i * 1.234567e-6L) + "\" lon=\""
                + RealToText(14.0L + i * 1.234567e-6L) + "\">\n    <ele>" + std::to_string(200 + i % 500)
                + ".5</ele>\n    <time>2004-06-15T09:05:07Z</time>\n    <name>Bod" + std::to_string(i)
                + "</name>\n  </wpt>\n");
        }
        out.Write("</gpx>\n");
        out.Close();
    }
    for (auto _ : state) {
        GpxReader reader(path);
        Waypoint waypoint;
        int count = 0;
        while (reader.Next(waypoint))
            ++count;
        // A reader that stopped early would look fast, so a wrong count ends the run.
        if (count != kCount)
            std::abort();
        reader.Close();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ReadGpx)->Unit(benchmark::kMillisecond);

void BM_WriteGpx(benchmark::State& state)
{
    TempFolder folder;
    const std::string path = folder / "w.gpx";
    for (auto _ : state) {
        // The name written below is plain ASCII, the same bytes in Cp1250 and UTF-8, so no
        // accented letters are converted in this measurement.
        GpxWriter writer(path, NameEncoding::Cp1250);
        writer.WriteHeader();
        for (int i = 0; i < kCount; ++i)
            writer.Write("Kostel", 50.0L + i * 1e-6L, 14.0L + i * 1e-6L);
        writer.Close();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_WriteGpx)->Unit(benchmark::kMillisecond);

} // namespace
