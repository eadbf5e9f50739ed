#include "core/convert/bulk_conversion.h"

#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/base/numtext.h"
#include "core/base/ordered_blocks.h"
#include "core/base/paths.h"
#include "core/base/position.h"
#include "core/base/text_encoding.h"
#include "core/convert/layer_system.h"
#include "core/convert/waypoint_blocks.h"
#include "core/formats/class_dbf.h"
#include "core/formats/gpx.h"
#include "core/formats/shapefile.h"
#include "core/formats/waypoint_csv.h"
#include "core/geo/cuzk_grids.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace prevod {

namespace {

// Where a table's own failure text (cdbf::LastError) becomes the user's
// message, after the table's path ("body.dbf: File not found.").
void ShowTableFailure(const cdbf& table, const std::string& path, Notifier& messages)
{
    messages.ShowMessage(AboutFile(path, table.LastError));
}

// A layer's main file that cannot be read where a point should be (cut
// short, a record that is no point): what was written of the waypoint file
// goes, since its points would end at a damage rather than at a point the
// user can mend.
class DamagedLayerError : public InOutError {
public:
    using InOutError::InOutError;
};

// The coordinate systems of the two layers in the ESRI form that shapefile
// readers expect beside a layer: WGS 84 (EPSG:4326) and S-JTSK / Krovak East
// North (EPSG:5514), whose easting and northing are our X and Y, both negative.
constexpr std::string_view kWgsProjection
    = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
constexpr std::string_view kJtskProjection
    = "PROJCS[\"S-JTSK_Krovak_East_North\",GEOGCS[\"GCS_S_JTSK\",DATUM[\"D_S_JTSK\","
      "SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],PRIMEM[\"Greenwich\",0.0],"
      "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Krovak\"],PARAMETER[\"False_Easting\",0.0],"
      "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Pseudo_Standard_Parallel_1\",78.5],"
      "PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Azimuth\",30.28813975277778],"
      "PARAMETER[\"Longitude_Of_Center\",24.83333333333333],PARAMETER[\"Latitude_Of_Center\",49.5],"
      "PARAMETER[\"X_Scale\",-1.0],PARAMETER[\"Y_Scale\",1.0],PARAMETER[\"XY_Plane_Rotation\",90.0],"
      "UNIT[\"Meter\",1.0]]";

// The code page GIS software reads the names in: the program's own, or UTF-8
// when the waypoint file was written in it.
constexpr std::string_view kCodePage1250 = "1250";
constexpr std::string_view kCodePageUtf8 = "UTF-8";

struct FieldDefinition {
    const char* Name;
    char Type;
    std::uint16_t Length;
    std::uint8_t Decimals;
};

constexpr int kFieldCount = 7;

constexpr FieldDefinition kWgsFields[kFieldCount] = {
    { "name", 'C', kNameLength, 0 },
    { "lat", 'N', 12, 8 },
    { "longit", 'N', 12, 8 },
    { "datum", 'C', 11, 0 },
    { "cas", 'C', 9, 0 },
    { "typ", 'N', 6, 0 },
    { "vyska", 'N', 8, 2 },
};
constexpr FieldDefinition kJtskFields[kFieldCount] = {
    { "name", 'C', kNameLength, 0 },
    { "x", 'N', 12, 2 },
    { "y", 'N', 12, 2 },
    { "datum", 'C', 11, 0 },
    { "cas", 'C', 9, 0 },
    { "typ", 'N', 6, 0 },
    { "vyska", 'N', 8, 2 },
};

void WriteSmallFile(const std::string& path, std::string_view text)
{
    BinaryFile file(path, FileMode::Create);
    file.WriteAt(0, text.data(), text.size());
    file.Close();
}

// A table defined with the seven fields, created, and opened for appending.
// A failure is shown with the table's own text and leaves the table closed.
// A table of UTF-8 names gets a name field that holds their 10 characters.
bool CreateTable(cdbf& table, const FieldDefinition (&fields)[kFieldCount], const std::string& path,
    bool utf8, Notifier& messages)
{
    bool ok = table.InitFields(kFieldCount);
    for (int i = 0; ok && i < kFieldCount; ++i) {
        const bool name = i == 0 && utf8;
        table.Fields[i].Define(fields[i].Name, fields[i].Type,
            name ? static_cast<std::uint16_t>(kUtf8NameBytes) : fields[i].Length, fields[i].Decimals);
    }
    ok = ok && table.CreateFile(path) && table.OpenFile(path);
    if (!ok) {
        ShowTableFailure(table, path, messages);
        table.CloseFile();
    }
    return ok;
}

// What a table that could not take a record reports: the system's reason
// ("Disk full") where there is one, else the table's own text.
std::string TableAppendFailure(const cdbf& table, int error)
{
    return error != 0 ? InOutErrorText(error) : table.LastError;
}

// Whole point records in a layer's main file and whole index records in its
// index file, as they stand on disk; -1 when the file cannot be measured.
std::int64_t WholeRecords(const std::string& path, std::size_t recordSize)
{
    try {
        BinaryFile file(path, FileMode::Read);
        const std::int64_t size = file.Size();
        return size < static_cast<std::int64_t>(kShapeHeaderSize)
            ? -1
            : (size - static_cast<std::int64_t>(kShapeHeaderSize)) / static_cast<std::int64_t>(recordSize);
    } catch (...) {
        return -1;
    }
}

void CutFile(const std::string& path, std::int64_t size)
{
    BinaryFile file(path, FileMode::ReadWrite);
    if (file.Size() > size && !Truncate(file.Descriptor(), size))
        ThrowInOutError(errno);
    file.Close();
}

// The layer's first `points` points, for the range of a layer cut short.
BoundingBox RangeOfFirstPoints(const std::string& mainPath, std::int64_t points)
{
    BoundingBox box;
    PointLayerReader reader(mainPath);
    for (std::int64_t k = 0; k < points; ++k) {
        const ShapePoint p = reader.Point(k);
        box.Add(p.X, p.Y);
    }
    reader.Close();
    return box;
}

// The waypoint file to two layers, step by step.
class CsvToShpRun {
public:
    CsvToShpRun(const CsvToShpPaths& paths, cdbf& dbfWgs, cdbf& dbfJtsk, Notifier& messages,
        const ConversionProgress& progress, int threads)
        : threads_(threads)
        , csvPath_(paths.Csv)
        , method_(paths.Method)
        , wgs_(LayerFiles(paths.WgsLayer))
        , jtsk_(LayerFiles(paths.JtskLayer))
        , dbfWgs_(dbfWgs)
        , dbfJtsk_(dbfJtsk)
        , messages_(messages)
        , progress_(progress)
    {
    }

    ConversionResult Run()
    {
        // Everything that can refuse the run comes before the first byte is
        // written: the grids, the input, the run locks and every output.
        if (method_ == TransformMethod::Official)
            geo::OfficialGrids();
        if (!TablesMayBeReplaced())
            return ConversionResult::TableFailed;
        std::optional<WaypointSource> source;
        std::optional<OutputFileSet> outputs;
        const LayerNames finalWgs = wgs_;
        const LayerNames finalJtsk = jtsk_;
        const std::vector<std::string> finalPaths { finalWgs.Main, finalWgs.Index, finalWgs.Table,
            finalWgs.Projection, finalWgs.CodePage, finalJtsk.Main, finalJtsk.Index, finalJtsk.Table,
            finalJtsk.Projection, finalJtsk.CodePage };
        for (const std::string& path : finalPaths)
            RefuseOutputOverInputs(path, { csvPath_ });
        try {
            RequireRegularFile(csvPath_); // read more than once
            source.emplace(csvPath_);
        } catch (const InOutError& e) {
            throw FileRefusal(AboutFile(csvPath_, e.what()));
        }
        try {
            outputs.emplace(finalPaths, std::vector<std::string> { finalWgs.Main, finalJtsk.Main });
        } catch (const InOutError& e) {
            throw FileRefusal(e.what());
        }
        const bool utf8 = source->NamesInUtf8();
        // The layers are written beside their names and take them at the end.
        wgs_ = { outputs->WrittenPath(0), outputs->WrittenPath(1), outputs->WrittenPath(2),
            outputs->WrittenPath(3), outputs->WrittenPath(4) };
        jtsk_ = { outputs->WrittenPath(5), outputs->WrittenPath(6), outputs->WrittenPath(7),
            outputs->WrittenPath(8), outputs->WrittenPath(9) };
        try {
            // A file without a waypoint (a GPS app's gzip file, a CSV of
            // another layout, an empty file) is told, and makes no layers.
            if (!source->HasWaypoints()) {
                source->Close();
                outputs->Discard();
                messages_.ShowMessage(NoWaypointsMessage(csvPath_, IsGzip(csvPath_)));
                return ConversionResult::Refused;
            }
            if (!CreateOutputs(utf8)) {
                MakeOutputsAgree();
                outputs->Discard();
                return ConversionResult::TableFailed;
            }
            points_ = ConvertWaypoints(*source, utf8);
            source->Close();
            Finish();
        } catch (const InOutError&) {
            // A file that failed (a full disk): the earlier layers stay.
            MakeOutputsAgree();
            outputs->Discard();
            throw;
        } catch (const CancelledError&) {
            MakeOutputsAgree();
            outputs->Discard();
            throw;
        } catch (...) {
            // A bad waypoint or point: the layers keep the points before it,
            // once they have been made; a run that ended before its first
            // point leaves the earlier layers.
            MakeOutputsAgree();
            try {
                if (created_ && recordNumber_ > 0) {
                    outputs->Commit();
                    kept_ = agreed_;
                } else {
                    outputs->Discard();
                }
            } catch (...) {
                // The earlier layers stayed; the bad point is what to tell.
            }
            throw;
        }
        outputs->Commit();
        return ConversionResult::Done;
    }

    std::int64_t Points() const { return points_; }
    // After a bad waypoint: the points the layers put in place hold; -1 when
    // none were.
    std::int64_t Kept() const { return kept_; }
    const OutsideTerritory& Outside() const { return outside_; }

private:
    // A table the user may not replace (the read-only attribute, something
    // that is not a file), or that another program holds, refuses the run as
    // creating it would.
    bool TablesMayBeReplaced()
    {
        for (const std::string* path : { &wgs_.Table, &jtsk_.Table }) {
            const PathInfo info = InfoOf(*path);
            if (info.exists && (!info.regular || info.readOnly || IsLockedElsewhere(*path))) {
                messages_.ShowMessage(std::string(kDbfCantCreateFile) + '"' + *path + '"');
                return false;
            }
        }
        return true;
    }

    bool CreateOutputs(bool utf8)
    {
        created_ = true;
        CreateLayerPair(wgs_.Main, wgs_.Index);
        CreateLayerPair(jtsk_.Main, jtsk_.Index);
        const std::string_view codePage = utf8 ? kCodePageUtf8 : kCodePage1250;
        WriteSmallFile(wgs_.Projection, kWgsProjection);
        WriteSmallFile(wgs_.CodePage, codePage);
        WriteSmallFile(jtsk_.Projection, kJtskProjection);
        WriteSmallFile(jtsk_.CodePage, codePage);
        if (!CreateTable(dbfWgs_, kWgsFields, wgs_.Table, utf8, messages_))
            return false;
        if (!CreateTable(dbfJtsk_, kJtskFields, jtsk_.Table, utf8, messages_))
            return false;
        wgsPair_.emplace(wgs_.Main, wgs_.Index);
        jtskPair_.emplace(jtsk_.Main, jtsk_.Index);
        return true;
    }

    // What a waypoint becomes, made apart from the writing.
    struct Converted {
        double X = 0, Y = 0;
        std::string Name, Latitude, Longitude, JtskX, JtskY, Height;
    };

    // Transforms a waypoint through `r` and makes the texts of its records.
    void ConvertWaypoint(struct TransformState& r, const Waypoint& w, bool utf8, Converted& c) const
    {
        CheckPositionCzech(w.Latitude, w.Longitude);
        r.InputHeight = w.Height;
        WgsToJtsk(r, method_, w.Longitude, w.Latitude, w.Height);
        c.X = r.JtskX;
        c.Y = r.JtskY;
        c.Name = ShortWaypointName(w.Name, utf8, w.KeptEnd);
        // Into the strings the block keeps: no memory is taken or given back
        // once the first blocks have been through.
        const auto setText = [](std::string& text, double value) {
            text.clear();
            AppendRealText(text, value);
        };
        setText(c.Latitude, w.Latitude);
        setText(c.Longitude, w.Longitude);
        setText(c.JtskX, c.X);
        setText(c.JtskY, c.Y);
        setText(c.Height, r.OutputHeight);
    }

    using Block = PointBlock<WaypointSlot, Converted>;

    // The layers' records go to their buffered writers at once; the tables'
    // wait for the end of the block (AppendTableRecords). The texts stay in
    // the block until then.
    void WriteWaypoint(const Waypoint& w, const Converted& c)
    {
        wgsBox_.Add(w.Longitude, w.Latitude);
        jtskBox_.Add(c.X, c.Y);

        ++recordNumber_;
        wgsPair_->Append(recordNumber_, indexOffset_, w.Longitude, w.Latitude);
        jtskPair_->Append(recordNumber_, indexOffset_, c.X, c.Y);
        indexOffset_ += kPointRecordWords;

        wgsValues_.insert(
            wgsValues_.end(), { c.Name, c.Latitude, c.Longitude, w.Date, w.Time, w.Symbol, w.Altitude });
        jtskValues_.insert(
            jtskValues_.end(), { c.Name, c.JtskX, c.JtskY, w.Date, w.Time, w.Symbol, c.Height });
        if (progress_ && recordNumber_ % kProgressEvery == 0)
            progress_(recordNumber_);
    }

    // The block's points up to a failing one, the tables' records in one
    // write per table, then the failure. The error and the records left in
    // the tables are those of appending record by record, first the WGS84
    // table's, then the S-JTSK table's: a table that cannot take a record
    // ends the conversion like any other failing write.
    void WriteBlock(Block& block)
    {
        wgsValues_.clear();
        jtskValues_.clear();
        block.Write(
            [&](const WaypointSlot& w, const Converted& c) {
                WriteWaypoint(w.Point, c);
                TallyOutside(outside_, w, recordNumber_);
            },
            [&] { AppendTableRecords(); });
    }

    void AppendTableRecords()
    {
        const auto records = static_cast<std::int32_t>(wgsValues_.size() / kFieldCount);
        const std::int32_t before = dbfWgs_.RecordCount;
        std::optional<std::string> wgsFailure;
        errno = 0;
        if (!dbfWgs_.AppendRecords(wgsValues_.data(), kFieldCount, records))
            wgsFailure = TableAppendFailure(dbfWgs_, errno);
        // The S-JTSK table takes the records the WGS84 table took; one it
        // cannot take came before the WGS84 table's failure.
        errno = 0;
        if (!dbfJtsk_.AppendRecords(jtskValues_.data(), kFieldCount, dbfWgs_.RecordCount - before))
            throw InOutError(TableAppendFailure(dbfJtsk_, errno));
        if (wgsFailure)
            throw InOutError(*wgsFailure);
    }

    std::int64_t ConvertWaypoints(WaypointSource& source, bool utf8)
    {
        try {
            ConvertWaypointsInOrder(source, utf8);
        } catch (const OutsideTableError& e) {
            // Without its number the user could not find the point among
            // thousands; the points before it are written, so it is the next.
            throw OutsideTableError(
                AboutFile(csvPath_, std::to_string(recordNumber_ + 1) + ". bod: " + e.what()));
        } catch (const InOutError&) {
            throw; // an output's failure, or a message that names its file
        } catch (const Error&) {
            RethrowAboutFile(csvPath_);
        }
        return recordNumber_;
    }

    void ConvertWaypointsInOrder(WaypointSource& source, bool utf8)
    {
        wgsValues_.reserve(kFieldCount * kBlockPoints);
        jtskValues_.reserve(kFieldCount * kBlockPoints);
        const auto fill = [&](Block& block) { return source.Fill(block); };
        const auto work = [&](struct TransformState& r, Block& block) {
            block.Convert([&](WaypointSlot& w, Converted& c) {
                w.Parse();
                try {
                    ConvertWaypoint(r, w.Point, utf8, c);
                } catch (const PositionError& e) {
                    // A waypoint file's line that is no position is named
                    // like one that is no number; GPX names its own lines.
                    if (w.LineNumber == 0)
                        throw;
                    throw PositionError("řádek " + std::to_string(w.LineNumber) + ": " + e.what());
                }
            });
        };
        // The next block is parsed and transformed while the one before it
        // is written.
        RunBlocks<Block>(threads_, fill, work, [&](Block& block) { WriteBlock(block); });
    }

    void Finish()
    {
        wgsPair_->Close();
        jtskPair_->Close();
        FinishLayerPair(wgs_.Main, wgs_.Index, wgsBox_);
        FinishLayerPair(jtsk_.Main, jtsk_.Index, jtskBox_);
        dbfWgs_.CloseFile();
        dbfJtsk_.CloseFile();
    }

    // After an error: every file closed, and the two layers and two tables cut
    // to the points that all of them hold whole, with headers that say so.
    // Never throws: the error that brought us here is the one the user sees.
    void MakeOutputsAgree() noexcept
    {
        wgsPair_.reset(); // writes what it can of its buffers
        jtskPair_.reset();
        if (!created_)
            return;
        std::int64_t points = std::min(
            { WholeRecords(wgs_.Main, kPointRecordSize), WholeRecords(wgs_.Index, kIndexRecordSize),
                WholeRecords(jtsk_.Main, kPointRecordSize), WholeRecords(jtsk_.Index, kIndexRecordSize) });
        for (cdbf* table : { &dbfWgs_, &dbfJtsk_ }) {
            if (table->IsOpen)
                points = std::min<std::int64_t>(points, table->RecordCount);
            else
                points = 0;
        }
        agreed_ = std::max<std::int64_t>(points, 0);
        if (points >= 0) {
            for (const LayerNames* layer : { &wgs_, &jtsk_ }) {
                try {
                    CutFile(layer->Main, kShapeHeaderSize + kPointRecordSize * points);
                    CutFile(layer->Index, kShapeHeaderSize + kIndexRecordSize * points);
                    FinishLayerPair(layer->Main, layer->Index, RangeOfFirstPoints(layer->Main, points));
                } catch (...) {
                }
            }
        }
        for (cdbf* table : { &dbfWgs_, &dbfJtsk_ }) {
            if (table->IsOpen && points >= 0)
                table->KeepRecords(static_cast<std::int32_t>(points));
            table->CloseFile();
        }
    }

    const int threads_;
    const std::string& csvPath_;
    const TransformMethod method_;
    LayerNames wgs_; // the files written: the outputs' temporary files once Run has them
    LayerNames jtsk_;
    cdbf& dbfWgs_;
    cdbf& dbfJtsk_;
    Notifier& messages_;
    const ConversionProgress& progress_;

    bool created_ = false;
    std::int64_t points_ = 0;
    std::int64_t agreed_ = 0; // what MakeOutputsAgree left in every file
    std::int64_t kept_ = -1; // none put in place
    OutsideTerritory outside_; // counted as the points are written
    std::optional<LayerPairAppender> wgsPair_;
    std::optional<LayerPairAppender> jtskPair_;
    BoundingBox wgsBox_;
    BoundingBox jtskBox_;
    std::int32_t recordNumber_ = 0;
    std::int32_t indexOffset_ = kFirstRecordOffsetWords;
    // The fields of the block's table records, kFieldCount per record.
    std::vector<std::string_view> wgsValues_;
    std::vector<std::string_view> jtskValues_;
};

// The code page a table's .cpg names: its file, and the code page by
// iconv's name (empty without a .cpg, or with an empty one).
struct TableCodePage {
    std::string File;
    std::string Name;
    std::string Written; // as the .cpg writes it, for a message
};

TableCodePage CodePageOfTable(const std::string& table)
{
    const std::size_t dot = table.rfind('.');
    const std::size_t slash = LastSeparator(table);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    TableCodePage codePage;
    codePage.File = table.substr(0, dot) + (table.compare(dot, 4, ".DBF") == 0 ? ".CPG" : ".cpg");
    std::string text;
    try {
        BinaryFile file(codePage.File, FileMode::Read);
        char bytes[64];
        text.assign(bytes, file.ReadSomeAt(0, bytes, sizeof bytes));
        file.Close();
    } catch (const Error&) {
        return {};
    }
    codePage.Name = CodePageOfCpg(text);
    codePage.Written = Utf8Prefix(Trimmed(text), 40);
    return codePage;
}

// The refusal of a layer whose files disagree on its records (layerRecords
// in its main file), naming each file's count.
void CheckLayerRecords(
    const std::string& layer, std::int64_t layerRecords, const std::string& table, std::int64_t tableRecords)
{
    const std::string index = IndexOfLayer(layer);
    std::int64_t indexRecords = -1; // no index: nothing to disagree with
    try {
        BinaryFile file(index, FileMode::Read);
        const std::int64_t size = file.Size();
        file.Close();
        indexRecords = size < static_cast<std::int64_t>(kShapeHeaderSize)
            ? 0
            : (size - static_cast<std::int64_t>(kShapeHeaderSize))
                / static_cast<std::int64_t>(kIndexRecordSize);
    } catch (const InOutError&) {
    }
    if (layerRecords == tableRecords && (indexRecords < 0 || indexRecords == layerRecords))
        return;
    std::string counts = layer + " " + std::to_string(layerRecords);
    if (indexRecords >= 0)
        counts += ", " + index + " " + std::to_string(indexRecords);
    counts += ", " + table + " " + std::to_string(tableRecords);
    throw FileRefusal("Vrstva " + layer
        + " je poškozená nebo zapsaná jen zčásti: její soubory mají různý počet záznamů (" + counts + ")");
}

// The S-JTSK layer to a waypoint file, step by step.
class ShpToCsvRun {
public:
    ShpToCsvRun(const ShpToCsvPaths& paths, int nameField, cdbf& dbfJtsk, Notifier& messages,
        const ConversionProgress& progress, int threads)
        : threads_(threads)
        , paths_(paths)
        , nameField_(nameField)
        , table_(dbfJtsk)
        , messages_(messages)
        , progress_(progress)
        , layer_(OpenLayer(paths.Layer))
    {
    }
    ShpToCsvRun(const ShpToCsvRun&) = delete;
    ShpToCsvRun& operator=(const ShpToCsvRun&) = delete;
    // Once the run has turned to the table, the table is closed however the
    // run ends.
    ~ShpToCsvRun()
    {
        if (tableTouched_)
            table_.CloseFile();
    }

    ConversionResult Run()
    {
        std::vector<std::string> inputs = FilesOfLayer(paths_.Layer);
        inputs.push_back(paths_.Table);
        RefuseOutputOverInputs(paths_.Csv, inputs);
        if (NamesAnotherFormat(paths_.Csv))
            throw FileRefusal(NotWaypointOutputMessage(paths_.Csv));
        // Both checks come before the waypoint file is created, so a refused
        // layer never costs the user a file of that name they already have.
        if (!layer_.IsShapefile()) {
            messages_.ShowMessage(NotShapefileMessage(paths_.Layer));
            return ConversionResult::Refused;
        }
        if (!IsPointShapeType(layer_.ShapeType())) {
            messages_.ShowMessage(NotPointLayerMessage(paths_.Layer, layer_.ShapeType()));
            return ConversionResult::NotPointLayer;
        }
        const bool hasProjection = ReadProjection();
        if (const std::string refusal = LayerRefusal(crs_); !refusal.empty()) {
            messages_.ShowMessage(AboutFile(ProjectionOfLayer(paths_.Layer), refusal));
            return ConversionResult::Refused;
        }
        if (!ChooseNameCoding())
            return ConversionResult::Refused;
        tableTouched_ = true;
        if (!OpenTable(table_, paths_.Table, messages_))
            return ConversionResult::TableFailed;
        CheckLayerRecords(paths_.Layer, layer_.RecordCount(), paths_.Table, table_.RecordCount);
        if (!hasProjection && !PointsCanBeJtsk())
            return ConversionResult::Refused;
        if (EndsWithIgnoringCase(paths_.Csv, ".gpx"))
            FindGpxFields();
        WriteWaypointFile();
        layer_.Close();
        return ConversionResult::Done;
    }

    std::int64_t Points() const { return points_; }

private:
    // A pipe or a device would be read at positions it does not have.
    static PointLayerReader OpenLayer(const std::string& path)
    {
        try {
            RequireRegularFile(path);
            return PointLayerReader(path);
        } catch (const InOutError& e) {
            throw FileRefusal(AboutFile(path, e.what()));
        }
    }

    static WaypointSink OpenSink(const std::string& path, NameCoding coding)
    {
        try {
            return WaypointSink(path, coding);
        } catch (const InOutError& e) {
            throw FileRefusal(AboutFile(path, e.what()));
        }
    }

    // Point k of the layer; a point the main file does not hold whole names
    // the file and the record.
    ShapePoint LayerPoint(std::int64_t k)
    {
        try {
            return layer_.Point(k);
        } catch (const InOutError& e) {
            const std::string what = e.what();
            throw DamagedLayerError(AboutFile(paths_.Layer,
                what == kReadBeyondEndOfFile ? "záznam " + std::to_string(k + 1) + ": " + what : what));
        }
    }

    // The table's fields a GPX file takes beside the name, where it has them.
    void FindGpxFields()
    {
        for (std::int32_t i = 0; i < table_.FieldCount; ++i) {
            const std::string& name = table_.Fields[static_cast<std::size_t>(i)].Name;
            const char type = table_.Fields[static_cast<std::size_t>(i)].FieldType;
            if (EqualIgnoringAsciiCase(name, kHeightField) && (type == 'N' || type == 'F'))
                heightField_ = i;
            else if (EqualIgnoringAsciiCase(name, kDateField))
                dateField_ = i;
            else if (EqualIgnoringAsciiCase(name, kTimeField))
                timeField_ = i;
        }
    }

    // How the names are read, by the .cpg beside the table: UTF-8 and 1250
    // as they stand; another code page is converted as the names are read,
    // into UTF-8 for a GPX file and into 1250 for a waypoint file (the
    // region's GPS software reads it). False, with the message, for a code
    // page that cannot be converted: named by the .cpg's name.
    bool ChooseNameCoding()
    {
        const TableCodePage codePage = CodePageOfTable(paths_.Table);
        if (codePage.Name.empty()) {
            coding_ = NameCoding::Unknown;
        } else if (codePage.Name == "UTF-8") {
            coding_ = NameCoding::Utf8;
        } else if (IsCp1250Name(codePage.Name)) {
            coding_ = NameCoding::Other;
        } else {
            const bool gpx = EndsWithIgnoringCase(paths_.Csv, ".gpx");
            try {
                names_.emplace(codePage.Name, gpx ? "UTF-8" : "CP1250");
            } catch (const std::invalid_argument&) {
                messages_.ShowMessage("Soubor " + QuotedText(codePage.File) + " uvádí kódovou stránku "
                    + QuotedText(codePage.Written) + ", kterou program neumí převést");
                return false;
            }
            coding_ = gpx ? NameCoding::Utf8 : NameCoding::Other;
        }
        return true;
    }

    // The coordinate system the .prj beside the layer names; false, and
    // S-JTSK taken, when there is none.
    bool ReadProjection()
    {
        std::string text;
        try {
            BinaryFile file(ProjectionOfLayer(paths_.Layer), FileMode::Read);
            constexpr std::size_t kMaxProjection = 64 * 1024; // a WKT takes a few hundred bytes
            text.resize(static_cast<std::size_t>(std::min<std::int64_t>(file.Size(), kMaxProjection)));
            text.resize(file.ReadSomeAt(0, text.data(), text.size()));
            file.Close();
        } catch (const InOutError&) {
            crs_ = { &geo::SystemOf(geo::SystemId::Jtsk), "S-JTSK" };
            return false;
        }
        crs_ = SystemOfLayerWkt(text);
        return true;
    }

    // A layer without a .prj is taken as S-JTSK when its points can be: both
    // coordinates negative and at least a kilometre from the origin (the
    // country lies 430 to 1230 km from it). A WGS84 layer's degrees, or the
    // surveyors' positive coordinates, would otherwise become points far away.
    bool PointsCanBeJtsk()
    {
        constexpr double kNearOrigin = -1000.0;
        const std::int32_t records = table_.RecordCount;
        for (std::int32_t k = 0; k < records; ++k) {
            const ShapePoint p = LayerPoint(k);
            if (!(p.X <= kNearOrigin && p.Y <= kNearOrigin)) {
                messages_.ShowMessage(
                    AboutFile(paths_.Layer, NotJtskPointsMessage(k + 1, RealToText(p.X), RealToText(p.Y))));
                return false;
            }
        }
        return true;
    }

    void WriteWaypointFile()
    {
        WaypointSink out = OpenSink(paths_.Csv, coding_);
        try {
            out.WriteHeader();
            const std::string emptyNames = ConvertPoints(out);
            if (!emptyNames.empty())
                messages_.ShowMessage("V záznamech " + emptyNames
                    + " je pole s názvem prázdné. Tyto záznamy nebude možné importovat do GPS přístroje.");
            table_.CloseFile();
            out.Close();
        } catch (const CancelledError&) {
            throw; // the sink goes without its file
        } catch (const DamagedLayerError&) {
            out.Discard();
            throw;
        } catch (const InOutError& e) {
            // A write that failed ("Disk full"): the file it is about.
            out.KeepWhatIsWritten(written_ > 0);
            throw InOutError(AboutFile(paths_.Csv, e.what()));
        } catch (...) {
            // The waypoints converted so far stay, so that GPS software can
            // still import the file; a run that ended before the first one
            // writes nothing.
            out.KeepWhatIsWritten(written_ > 0);
            throw;
        }
    }

    // A table record's name and its point, as read in record order; for a
    // GPX file also its height and time fields.
    struct Record {
        std::string Name; // the field, trimmed
        ShapePoint Point;
        std::int32_t Number = 0; // the table record's, from 1
        std::optional<double> FieldHeight;
        std::string Time;
    };

    // What a record's point becomes, made apart from the writing.
    struct Converted {
        double Latitude = 0, Longitude = 0;
        std::string Line;
        std::optional<double> Elevation; // WGS84, for a GPX file
    };

    using Block = PointBlock<Record, Converted>;

    // The block's next `count` table records, from record `first` (from 1)
    // on, and their points: the table's in one read, as ReadRecord and Next
    // one by one would read them.
    void ReadRecords(std::int32_t first, std::int32_t count, Block& block)
    {
        const std::size_t length = table_.RecordLength;
        table_.ReadRecords(count, tableRecords_);
        // A table that refuses the block (never one we hold open) gives the
        // record it has, as ReadRecord would.
        const bool read = tableRecords_.size() == length * static_cast<std::size_t>(count);
        for (std::int32_t i = 0; i < count; ++i) {
            // A record marked deleted, and its point, are no longer the
            // layer's (GDAL and QGIS do not show them).
            const std::uint8_t* bytes
                = read ? &tableRecords_[length * static_cast<std::size_t>(i)] : table_.RecordBuffer.data();
            if (length > 0 && bytes[0] == kDbfDeletedRecord)
                continue;
            Record& record = block.NextSlot();
            if (read)
                record.Name = Trimmed(table_.FieldValueIn(bytes, nameField_));
            else
                record.Name = Trimmed(table_.GetFieldValue(nameField_));
            if (names_)
                record.Name = names_->Convert(record.Name);
            const auto field = [&](std::int32_t k) {
                return read ? std::string(table_.FieldValueIn(bytes, k)) : table_.GetFieldValue(k);
            };
            record.FieldHeight.reset();
            if (heightField_ >= 0)
                record.FieldHeight = HeightFieldValue(field(heightField_));
            record.Time.clear();
            if (dateField_ >= 0 && timeField_ >= 0) {
                const std::string date(Trimmed(field(dateField_)));
                record.Time = GpxTimeOfTexts(date, Trimmed(field(timeField_)));
            }
            record.Point = LayerPoint(first - 1 + i);
            record.Number = first + i;
            ++block.count;
        }
    }

    // A record's point transformed through `r`, and its waypoint line.
    void ConvertRecord(
        struct TransformState& r, const WaypointSink& out, const Record& record, Converted& c) const
    {
        // The height of the point: its z, or for a GPX file its height
        // field, else none (the fixed height then).
        const ShapePoint& p = record.Point;
        std::optional<double> height;
        if (p.HasZ)
            height = p.Z;
        else if (out.IsGpx())
            height = record.FieldHeight;
        double wgsHeight = 0;
        LayerPointToWgs(r, *crs_.System, paths_.Method, p.X, p.Y, height.value_or(kShpToCsvHeight),
            c.Latitude, c.Longitude, wgsHeight);
        c.Elevation.reset();
        if (height)
            c.Elevation = wgsHeight;
        c.Line = out.MadeLine(record.Name, c.Latitude, c.Longitude);
    }

    void WriteRecord(WaypointSink& out, const Record& record, const Converted& c)
    {
        ++written_;
        if (record.Name.empty())
            emptyNames_ += (emptyNames_.empty() ? "" : ",") + std::to_string(record.Number);
        out.WriteMade(
            record.Name, c.Latitude, c.Longitude, c.Line, { GpxElevation(c.Elevation), record.Time });
        points_ = written_;
        if (progress_ && written_ % kProgressEvery == 0)
            progress_(written_);
    }

    // One waypoint per table record; the numbers of the records with an
    // empty name, separated by commas.
    std::string ConvertPoints(WaypointSink& out)
    {
        try {
            ConvertPointsInOrder(out);
        } catch (const OutsideTableError& e) {
            // The records before it are written, so it is the next.
            throw OutsideTableError(
                AboutFile(paths_.Layer, std::to_string(written_ + 1) + ". bod: " + e.what()));
        }
        return emptyNames_;
    }

    void ConvertPointsInOrder(WaypointSink& out)
    {
        const std::int32_t records = table_.RecordCount;
        std::int32_t read = 0;
        const auto fill = [&](Block& block) {
            block.count = 0;
            const auto count = static_cast<std::int32_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(kBlockPoints), records - read));
            ReadRecords(read + 1, count, block);
            read += count;
            return read < records;
        };
        const auto work = [&](struct TransformState& r, Block& block) {
            block.Convert([&](const Record& record, Converted& c) { ConvertRecord(r, out, record, c); });
        };
        const auto drain = [&](Block& block) {
            block.Write([&](const Record& record, const Converted& c) { WriteRecord(out, record, c); });
        };
        // The next block is transformed while the one before it is written.
        RunBlocks<Block>(threads_, fill, work, drain);
    }

    const int threads_;
    const ShpToCsvPaths& paths_;
    const int nameField_;
    cdbf& table_;
    Notifier& messages_;
    const ConversionProgress& progress_;
    PointLayerReader layer_;
    LayerSystem crs_;
    bool tableTouched_ = false;
    NameCoding coding_ = NameCoding::Unknown;
    std::optional<CodePageConverter> names_; // from a code page other than UTF-8 and 1250
    std::int32_t heightField_ = -1; // the fields a GPX file takes, -1 where there is none
    std::int32_t dateField_ = -1;
    std::int32_t timeField_ = -1;
    std::int32_t written_ = 0;
    std::int64_t points_ = 0;
    std::string emptyNames_;
    std::vector<std::uint8_t> tableRecords_; // a block's records, read at once
};

} // namespace

std::string OutsideTerritoryText(const OutsideTerritory& outside)
{
    if (outside.Count == 0)
        return {};
    const std::int64_t n = outside.Count;
    // Czech counts: 1 bod, 2-4 body, 5 and more bodů; leží for all of them.
    const char* points = n == 1 ? "bod" : n >= 2 && n <= 4 ? "body" : "bodů";
    std::string text = "Mimo Českou republiku a Slovensko leží " + std::to_string(n) + " " + points + ", "
        + (n == 1 ? "je to " : "první je ") + std::to_string(outside.FirstPoint) + ". bod";
    if (outside.FirstLine > 0)
        text += " (řádek " + std::to_string(outside.FirstLine) + ")";
    return text + (n == 1 ? "; převeden je jako ostatní." : "; převedeny jsou jako ostatní.");
}

LayerNames LayerFiles(const std::string& base)
{
    return { base + ".shp", base + ".shx", base + ".dbf", base + ".prj", base + ".cpg" };
}

ConversionResult CsvToShp(const CsvToShpPaths& paths, cdbf& DbfWgs, cdbf& DbfJtsk, Notifier& messages,
    const ConversionProgress& progress, std::int64_t* points, int threads, OutsideTerritory* outside)
{
    DecimalSeparator = '.'; // before any worker starts: they only read it
    CsvToShpRun run(paths, DbfWgs, DbfJtsk, messages, progress, threads);
    ConversionResult result {};
    try {
        result = run.Run();
    } catch (...) {
        if (points != nullptr && run.Kept() >= 0)
            *points = run.Kept();
        throw;
    }
    if (points != nullptr && result == ConversionResult::Done)
        *points = run.Points();
    if (outside != nullptr && result == ConversionResult::Done)
        *outside = run.Outside();
    return result;
}

ConversionResult ShpToCsv(const ShpToCsvPaths& paths, int nameField, cdbf& DbfJtsk, Notifier& messages,
    const ConversionProgress& progress, std::int64_t* points, int threads)
{
    DecimalSeparator = '.'; // before any worker starts: they only read it
    ShpToCsvRun run(paths, nameField, DbfJtsk, messages, progress, threads);
    const ConversionResult result = run.Run();
    if (points != nullptr && result == ConversionResult::Done)
        *points = run.Points();
    return result;
}

OutputName ProposedOutput(std::string_view source)
{
    const std::size_t slash = LastSeparator(source);
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view fileName = source.substr(nameStart);
    const std::size_t dot = fileName.find('.');
    return { std::string(source.substr(0, nameStart)),
        std::string(dot == std::string_view::npos ? std::string_view() : fileName.substr(0, dot)) };
}

CsvToShpPaths CsvToShpPathsFor(const std::string& csv, const OutputName& output)
{
    const std::string base = output.Folder + output.BaseName;
    return { csv, base + "_wgs", base + "_jtsk", TransformMethod::Own };
}

std::string CsvOutputPath(const OutputName& output)
{
    // A name that says its kind is the file's whole name: "zpět.gpx" is a
    // GPX file, not "zpět.gpx.csv".
    if (EndsWithIgnoringCase(output.BaseName, ".gpx") || EndsWithIgnoringCase(output.BaseName, ".csv"))
        return output.Folder + output.BaseName;
    return output.Folder + output.BaseName + ".csv";
}

bool OpenTable(cdbf& table, const std::string& path, Notifier& messages)
{
    if (table.OpenFile(path, cdbf::Access::Read))
        return true;
    ShowTableFailure(table, path, messages);
    return false;
}

std::string MissingFolderMessage(const std::string& folder)
{
    return "Složka " + folder + " pro výsledné soubory neexistuje.";
}

std::string MissingOutputFolder(const std::string& output)
{
    const std::string folder = output.substr(0, LastSeparator(output) + 1);
    if (!folder.empty() && !InfoOf(folder).directory)
        return folder;
    return {};
}

std::string NoWaypointsMessage(const std::string& path, bool gzip)
{
    if (gzip)
        return "Soubor " + path
            + " je komprimovaný (gzip) a nejsou v něm čitelné body. Rozbalte ho a převeďte rozbalený soubor.";
    return "V souboru " + path
        + " není žádný bod: ani řádek bodu CSV (začíná \"W,\"), ani bod GPX (wpt, rtept, trkpt).";
}

std::string NoOutputNameMessage(const std::string& input)
{
    return AboutFile(input,
        "název výstupu se odvozuje ze jména souboru po první tečku (z body.csv je body), a toto jméno tečku "
        "nemá.");
}

std::string NotShapefileMessage(const std::string& path)
{
    return AboutFile(path,
        "není hlavní soubor shapefile (.shp): nezačíná jeho hlavičkou, kódem souboru 9994 a 100 bajty "
        "hlavičky");
}

std::string NotPointLayerMessage(const std::string& path, std::int32_t shapeType)
{
    const std::string_view name = ShapeTypeName(shapeType);
    std::string what = std::string(kNotPointLayer) + " Vrstva je typu "
        + (name.empty() ? "neznámého" : std::string(name)) + " (" + std::to_string(shapeType) + ")";
    if (name.starts_with("MultiPoint"))
        what += ": jeden její prvek, s jedním záznamem tabulky a jedním jménem, drží několik bodů, kdežto "
                "bod GPS má jméno své. Rozdělte ji na jednotlivé body (v QGIS \"Multipart to "
                "singleparts\") a převeďte tu vrstvu.";
    else
        what += "; převádějí se vrstvy typu Point, PointZ a PointM.";
    return AboutFile(path, what);
}

std::string ForeignCrsMessage(const std::string& name)
{
    return "Vrstva je v souřadnicovém systému " + QuotedText(name)
        + ", který program nepřevádí. Převede vrstvu v S-JTSK nebo v zeměpisných souřadnicích WGS84 či "
          "ETRS89.";
}

std::string NotJtskPointsMessage(std::int64_t record, const std::string& x, const std::string& y)
{
    return "Vrstva nemá soubor .prj a její body nejsou v S-JTSK: " + std::to_string(record) + ". bod má x "
        + x + ", y " + y + ". Body v S-JTSK mají obě souřadnice záporné (X = -Y, Y = -X geodetů, EPSG:5514).";
}

std::string ProjectionOfLayer(std::string_view layer)
{
    std::string table = TableOfLayer(layer);
    table.replace(table.size() - 3, 3, table.compare(table.size() - 3, 3, "DBF") == 0 ? "PRJ" : "prj");
    return table;
}

std::string IndexOfLayer(std::string_view layer)
{
    std::string table = TableOfLayer(layer);
    table.replace(table.size() - 3, 3, table.compare(table.size() - 3, 3, "DBF") == 0 ? "SHX" : "shx");
    return table;
}

void CheckLayerRecords(const std::string& layer, const std::string& table, std::int64_t tableRecords)
{
    PointLayerReader reader(layer);
    const std::int64_t records = reader.RecordCount();
    reader.Close();
    CheckLayerRecords(layer, records, table, tableRecords);
}

bool OpenLayerTable(cdbf& table, const std::string& layer, Notifier& messages)
{
    const std::string path = TableOfLayer(layer);
    if (!OpenTable(table, path, messages))
        return false;
    try {
        CheckLayerRecords(layer, path, table.RecordCount);
        return true;
    } catch (const InOutError& e) {
        messages.ShowMessage(e.what());
    }
    table.CloseFile();
    return false;
}

std::string TableOfLayer(std::string_view layer)
{
    const std::size_t slash = LastSeparator(layer);
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = layer.rfind('.');
    // A dot that starts the name (a hidden file) is no suffix.
    const bool hasSuffix = dot != std::string_view::npos && dot > nameStart;
    const std::string_view suffix = hasSuffix ? layer.substr(dot + 1) : std::string_view();
    const bool upper = !suffix.empty()
        && std::all_of(suffix.begin(), suffix.end(), [](char c) { return c < 'a' || c > 'z'; });
    return std::string(layer.substr(0, hasSuffix ? dot : layer.size())) + (upper ? ".DBF" : ".dbf");
}

std::vector<std::string> FilesOfLayer(const std::string& layer)
{
    const std::string table = TableOfLayer(layer);
    const std::string base = table.substr(0, table.size() - 3);
    std::vector<std::string> files { layer };
    for (const char* suffix : { "shp", "shx", "dbf", "prj", "cpg", "SHP", "SHX", "DBF", "PRJ", "CPG" })
        files.push_back(base + suffix);
    return files;
}

std::vector<std::string> FilesOfGeoPackage(const std::string& geoPackage)
{
    return { geoPackage, geoPackage + "-journal", geoPackage + "-wal", geoPackage + "-shm" };
}

std::string OverwritesInputMessage(const std::string& output, const std::string& input)
{
    return AboutFile(output, "výstup by přepsal vstup " + QuotedName(input));
}

void RefuseOutputOverInputs(const std::string& output, const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs) {
        if (SameFile(output, input))
            throw FileRefusal(OverwritesInputMessage(output, input));
    }
}

bool NamesAnotherFormat(std::string_view output)
{
    const std::size_t slash = output.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? output : output.substr(slash + 1);
    for (const std::string_view suffix : { ".gpkg", ".shp", ".shx", ".dbf", ".prj", ".cpg" }) {
        if (name.size() >= suffix.size()
            && EqualIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix))
            return true;
    }
    return false;
}

std::string NotWaypointOutputMessage(const std::string& output)
{
    return "shp2csv writes a waypoint file (CSV, or GPX for a name ending with .gpx), not " + output
        + "; layers and GeoPackages are written by csv2shp";
}

namespace {

// The output name of the dialog's texts. A folder typed without its final
// '/' would put the files beside it.
OutputName ResolvedOutput(const ConversionTexts& texts)
{
    OutputName output = texts.Output();
    if (!output.Folder.empty() && !IsPathSeparator(output.Folder.back()) && InfoOf(output.Folder).directory)
        output.Folder += '/';
    return output;
}

bool Exists(const std::string& path)
{
    return InfoOf(path).exists;
}

} // namespace

OutputName OutputOf(const ConversionTexts& texts)
{
    return ResolvedOutput(texts);
}

std::vector<std::string> ExistingOutputs(ConversionDirection direction, const ConversionTexts& texts)
{
    const OutputName output = ResolvedOutput(texts);
    std::vector<std::string> paths;
    if (direction == ConversionDirection::CsvToShp) {
        const CsvToShpPaths layers = CsvToShpPathsFor(texts.Source, output);
        for (const std::string& base : { layers.WgsLayer, layers.JtskLayer }) {
            const LayerNames files = LayerFiles(base);
            for (const std::string* path :
                { &files.Main, &files.Index, &files.Table, &files.Projection, &files.CodePage })
                paths.push_back(*path);
        }
    } else {
        paths.push_back(CsvOutputPath(output));
    }
    std::erase_if(paths, [](const std::string& path) { return !Exists(path); });
    return paths;
}

bool ReadsAsGpx(const std::string& path)
{
    return LooksLikeXml(path);
}

ConversionResult StartConversion(ConversionDirection direction, const ConversionTexts& texts, int nameField,
    cdbf& DbfWgs, cdbf& DbfJtsk, Notifier& messages, const ConversionProgress& progress, std::int64_t* points)
{
    DecimalSeparator = '.';
    if (texts.Source.empty() || texts.Folder.empty() || texts.BaseName.empty()) {
        messages.ShowMessage(kMissingInformation);
        return ConversionResult::MissingInformation;
    }
    const OutputName output = ResolvedOutput(texts);
    if (const std::string folder = MissingOutputFolder(output.Folder); !folder.empty()) {
        messages.ShowMessage(MissingFolderMessage(folder));
        return ConversionResult::Refused;
    }
    if (direction == ConversionDirection::CsvToShp) {
        CsvToShpPaths paths = CsvToShpPathsFor(texts.Source, output);
        paths.Method = texts.Method;
        return CsvToShp(paths, DbfWgs, DbfJtsk, messages, progress, points);
    }
    return ShpToCsv({ texts.Source, TableOfLayer(texts.Source), CsvOutputPath(output), texts.Method },
        nameField, DbfJtsk, messages, progress, points);
}

} // namespace prevod
