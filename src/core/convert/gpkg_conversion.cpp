#include "core/convert/gpkg_conversion.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/text_encoding.h"
#include "core/convert/waypoint_blocks.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace prevod {

namespace {

// The fields of the shapefiles' tables, with the types their values have.
constexpr FieldSpec kWgsFields[] = {
    { "name", FieldKind::Text },
    { "lat", FieldKind::Real },
    { "longit", FieldKind::Real },
    { "datum", FieldKind::Text },
    { "cas", FieldKind::Text },
    { "typ", FieldKind::Integer },
    { "vyska", FieldKind::Real },
};
constexpr FieldSpec kJtskFields[] = {
    { "name", FieldKind::Text },
    { "x", FieldKind::Real },
    { "y", FieldKind::Real },
    { "datum", FieldKind::Text },
    { "cas", FieldKind::Text },
    { "typ", FieldKind::Integer },
    { "vyska", FieldKind::Real },
};

std::string FileNameOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
}

// The symbol number, when the text is a whole number.
FieldValue SymbolValue(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < INT32_MIN
        || value > INT32_MAX)
        return {};
    return value;
}

// The waypoint file into the two layers of a GeoPackage.
class CsvToGpkgRun {
public:
    CsvToGpkgRun(
        const CsvToGpkgPaths& paths, Notifier& messages, const ConversionProgress& progress, int threads)
        : paths_(paths)
        , messages_(messages)
        , progress_(progress)
        , threads_(threads)
    {
    }

    ConversionResult Run()
    {
        std::optional<WaypointSource> opened;
        try {
            opened.emplace(paths_.Csv);
        } catch (const InOutError& e) {
            throw FileRefusal(AboutFile(paths_.Csv, e.what()));
        }
        WaypointSource& source = *opened;
        utf8_ = source.NamesInUtf8();
        // A file without a waypoint is told, as for shapefiles, before the
        // GeoPackage is opened.
        if (!source.HasWaypoints()) {
            source.Close();
            messages_.ShowMessage(NoWaypointsMessage(paths_.Csv, IsGzip(paths_.Csv)));
            return ConversionResult::Refused;
        }
        // With threads to spare the index is packed beside the writing.
        // Nothing is written until the commit: a GeoPackage that cannot be
        // opened, made or locked for writing refuses the run.
        std::optional<GeoPackageWriter> opening;
        try {
            opening.emplace(paths_.GeoPackage,
                WorkersFor(threads_) > 0 ? GeoPackageWriter::IndexPacking::Beside
                                         : GeoPackageWriter::IndexPacking::OnCaller);
            wgs_ = opening->AddLayer({ paths_.WgsLayer, kEpsgWgs84, kWgsFields });
            jtsk_ = opening->AddLayer({ paths_.JtskLayer, kEpsgJtskEastNorth, kJtskFields });
        } catch (const InOutError& e) {
            throw FileRefusal(e.what());
        }
        GeoPackageWriter& writer = *opening;
        try {
            ConvertInOrder(source, writer);
        } catch (const OutsideTableError& e) {
            // Without its number the user could not find the point among
            // thousands; the points before it went through, so it is the next.
            throw OutsideTableError(
                AboutFile(paths_.Csv, std::to_string(written_ + 1) + ". bod: " + e.what()));
        } catch (const InOutError&) {
            throw; // the GeoPackage's failure, which names it
        } catch (const Error&) {
            RethrowAboutFile(paths_.Csv);
        }
        source.Close();
        writer.Commit();
        return ConversionResult::Done;
    }

    std::int64_t Points() const { return written_; }

private:
    // What a waypoint becomes, made on a worker.
    struct Converted {
        double X = 0, Y = 0, Height = 0;
        std::string Name;
    };
    using Block = PointBlock<WaypointSlot, Converted>;

    void Convert(struct TransformState& r, WaypointSlot& slot, Converted& c) const
    {
        slot.Parse();
        const Waypoint& w = slot.Point;
        try {
            TransformWaypoint(r, paths_.Method, w);
        } catch (const PositionError& e) {
            // Named by its line, as a line that is no number; GPX names its own.
            if (slot.LineNumber == 0)
                throw;
            throw PositionError("řádek " + std::to_string(slot.LineNumber) + ": " + e.what());
        }
        c.X = r.JtskX;
        c.Y = r.JtskY;
        c.Height = r.OutputHeight;
        if (utf8_)
            c.Name = w.Name;
        else
            c.Name = Cp1250ToUtf8(w.Name);
    }

    void Write(GeoPackageWriter& writer, const Waypoint& w, const Converted& c)
    {
        const FieldValue symbol = SymbolValue(w.Symbol);
        const FieldValue wgs[] = { std::string_view(c.Name), w.Latitude, w.Longitude,
            std::string_view(w.Date), std::string_view(w.Time), symbol, w.Height };
        writer.Append(wgs_, w.Longitude, w.Latitude, wgs);
        const FieldValue jtsk[] = { std::string_view(c.Name), c.X, c.Y, std::string_view(w.Date),
            std::string_view(w.Time), symbol, c.Height };
        writer.Append(jtsk_, c.X, c.Y, jtsk);
        ++written_;
        if (progress_ && written_ % kProgressEvery == 0)
            progress_(written_);
    }

    void ConvertInOrder(WaypointSource& source, GeoPackageWriter& writer)
    {
        const auto fill = [&](Block& block) { return source.Fill(block); };
        const auto work = [&](struct TransformState& r, Block& block) {
            block.Convert([&](WaypointSlot& w, Converted& c) { Convert(r, w, c); });
        };
        const auto drain = [&](Block& block) {
            block.Write([&](const WaypointSlot& w, const Converted& c) { Write(writer, w.Point, c); });
        };
        RunBlocks<Block>(threads_, fill, work, drain);
    }

    const CsvToGpkgPaths& paths_;
    Notifier& messages_;
    const ConversionProgress& progress_;
    const int threads_;
    bool utf8_ = false;
    int wgs_ = 0;
    int jtsk_ = 0;
    std::int64_t written_ = 0;
};

// An S-JTSK layer of a GeoPackage into a waypoint file.
class GpkgToCsvRun {
public:
    GpkgToCsvRun(const GpkgToCsvPaths& paths, int nameField, Notifier& messages,
        const ConversionProgress& progress, int threads)
        : paths_(paths)
        , nameField_(nameField)
        , messages_(messages)
        , progress_(progress)
        , threads_(threads)
        , reader_(paths.GeoPackage)
    {
    }

    ConversionResult Run()
    {
        const std::optional<GeoPackageLayer> layer = FindLayer();
        if (!layer)
            return refusal_;
        southWest_ = LayerCrs(*layer).SouthWestAxes;
        features_ = reader_.Features(*layer, nameField_);
        std::optional<WaypointSink> opened;
        try {
            opened.emplace(paths_.Csv, NameCoding::Utf8);
        } catch (const InOutError& e) {
            throw FileRefusal(AboutFile(paths_.Csv, e.what()));
        }
        WaypointSink& out = *opened;
        try {
            out.WriteHeader();
            ConvertInOrder(out);
            if (!emptyNames_.empty())
                messages_.ShowMessage(EmptyNamesMessage(emptyNames_));
            out.Close();
        } catch (const OutsideTableError& e) {
            out.KeepWhatIsWritten();
            throw OutsideTableError("GeoPackage " + QuotedName(paths_.GeoPackage) + ", vrstva "
                + QuotedName(paths_.Layer) + ": " + std::to_string(written_ + 1) + ". bod: " + e.what());
        } catch (const GeoPackageError&) {
            out.KeepWhatIsWritten();
            throw; // names the GeoPackage
        } catch (const InOutError& e) {
            // A write that failed ("Disk full"): the file it is about.
            out.KeepWhatIsWritten();
            throw InOutError(AboutFile(paths_.Csv, e.what()));
        } catch (...) {
            // The waypoints converted so far stay, as in the shapefile
            // direction, so that GPS software can still import them.
            out.KeepWhatIsWritten();
            throw;
        }
        return ConversionResult::Done;
    }

    std::int64_t Points() const { return written_; }

private:
    // The layer asked for, when it is one this conversion takes.
    std::optional<GeoPackageLayer> FindLayer()
    {
        const std::string file = QuotedName(paths_.GeoPackage);
        for (const GeoPackageLayer& layer : reader_.Layers()) {
            if (!EqualIgnoringAsciiCase(layer.Name, paths_.Layer))
                continue;
            if (!EqualIgnoringAsciiCase(layer.GeometryType, "POINT")) {
                messages_.ShowMessage(
                    "Vrstva " + QuotedName(layer.Name) + " není bodová (" + layer.GeometryType + ")");
                refusal_ = ConversionResult::NotPointLayer;
                return std::nullopt;
            }
            if (LayerCrs(layer).Kind != CrsKind::Jtsk) {
                messages_.ShowMessage("Vrstva " + QuotedName(layer.Name) + " není v S-JTSK, ale v "
                    + LayerCrsText(layer) + "; převést lze jen body v S-JTSK (EPSG:5514, 5513, ESRI:102067)");
                refusal_ = ConversionResult::Refused;
                return std::nullopt;
            }
            return layer;
        }
        messages_.ShowMessage("V GeoPackage " + file + " není vrstva " + QuotedName(paths_.Layer));
        refusal_ = ConversionResult::TableFailed;
        return std::nullopt;
    }

    struct Record {
        std::int64_t Id = 0;
        double X = 0, Y = 0;
        std::string Name;
    };
    struct Converted {
        double Latitude = 0, Longitude = 0;
        std::string Line;
    };
    using Block = PointBlock<Record, Converted>;

    // The next feature into the block's next slot; false after the last.
    bool ReadRecord(Block& block)
    {
        if (!features_->Next(feature_))
            return false;
        if (feature_.Point.Empty)
            throw GeoPackageError("GeoPackage " + QuotedName(paths_.GeoPackage) + ", vrstva "
                + QuotedName(paths_.Layer) + ", prvek " + std::to_string(feature_.Id) + ": prvek nemá bod");
        Record& record = block.NextSlot();
        record.Id = feature_.Id;
        // Southing and westing are the program's -Y and -X.
        record.X = southWest_ ? -feature_.Point.Y : feature_.Point.X;
        record.Y = southWest_ ? -feature_.Point.X : feature_.Point.Y;
        std::string_view name = feature_.Field;
        const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
        while (!name.empty() && blank(name.front()))
            name.remove_prefix(1);
        while (!name.empty() && blank(name.back()))
            name.remove_suffix(1);
        record.Name.assign(name);
        ++block.count;
        return true;
    }

    void ConvertInOrder(WaypointSink& out)
    {
        const auto fill = [&](Block& block) {
            block.count = 0;
            while (block.count < kBlockPoints) {
                if (!ReadRecord(block))
                    return false;
            }
            return true;
        };
        const auto work = [&](struct TransformState& r, Block& block) {
            block.Convert([&](const Record& record, Converted& c) {
                TransformLayerPoint(r, paths_.Method, record.X, record.Y);
                c.Latitude = r.Latitude;
                c.Longitude = r.Longitude;
                c.Line = out.MadeLine(record.Name, c.Latitude, c.Longitude);
            });
        };
        const auto drain = [&](Block& block) {
            block.Write([&](const Record& record, const Converted& c) {
                ++written_;
                if (record.Name.empty())
                    emptyNames_ += (emptyNames_.empty() ? "" : ",") + std::to_string(written_);
                out.WriteMade(record.Name, c.Latitude, c.Longitude, c.Line);
                if (progress_ && written_ % kProgressEvery == 0)
                    progress_(written_);
            });
        };
        RunBlocks<Block>(threads_, fill, work, drain);
    }

    const GpkgToCsvPaths& paths_;
    const int nameField_;
    Notifier& messages_;
    const ConversionProgress& progress_;
    const int threads_;
    GeoPackageReader reader_;
    std::unique_ptr<GeoPackageFeatureReader> features_;
    GeoPackageFeature feature_;
    bool southWest_ = false;
    ConversionResult refusal_ = ConversionResult::TableFailed;
    std::int64_t written_ = 0;
    std::string emptyNames_;
};

} // namespace

std::string GeoPackageBaseName(const std::string& geoPackage)
{
    std::string name = FileNameOf(geoPackage);
    if (IsGeoPackagePath(name))
        name.resize(name.size() - 5);
    return name;
}

CsvToGpkgPaths CsvToGpkgPathsFor(const std::string& csv, const std::string& geoPackage)
{
    const std::string name = GeoPackageBaseName(geoPackage);
    return { csv, geoPackage, name + "_wgs", name + "_jtsk", TransformMethod::Own };
}

std::string GeoPackageOutputPath(const OutputName& output)
{
    return output.Folder + output.BaseName + ".gpkg";
}

std::string CsvOutputPathForLayer(const std::string& geoPackage, const std::string& layer)
{
    return FolderOf(geoPackage) + layer + ".csv";
}

ConversionResult CsvToGpkg(const CsvToGpkgPaths& paths, Notifier& messages,
    const ConversionProgress& progress, std::int64_t* points, int threads)
{
    DecimalSeparator = '.'; // before any worker starts: they only read it
    CsvToGpkgRun run(paths, messages, progress, threads);
    const ConversionResult result = run.Run();
    if (points != nullptr && result == ConversionResult::Done)
        *points = run.Points();
    return result;
}

CrsClass LayerCrs(const GeoPackageLayer& layer)
{
    const bool epsg = EqualIgnoringAsciiCase(layer.Organization, "EPSG");
    const bool esri = EqualIgnoringAsciiCase(layer.Organization, "ESRI");
    if (epsg || esri) {
        // The code decides, as an AUTHORITY at the top of the WKT would.
        const std::string authority = std::string("PROJCS[\"\",AUTHORITY[\"") + (epsg ? "EPSG" : "ESRI")
            + "\",\"" + std::to_string(layer.OrganizationCode) + "\"]]";
        CrsClass byCode = ClassifyCrs(authority);
        if (byCode.Kind != CrsKind::Other) {
            byCode.Name = ClassifyCrs(layer.Definition).Name;
            return byCode;
        }
    }
    return ClassifyCrs(layer.Definition);
}

bool IsJtskPointLayer(const GeoPackageLayer& layer)
{
    return EqualIgnoringAsciiCase(layer.GeometryType, "POINT") && LayerCrs(layer).Kind == CrsKind::Jtsk;
}

std::string LayerCrsText(const GeoPackageLayer& layer)
{
    if (!layer.Organization.empty() && !EqualIgnoringAsciiCase(layer.Organization, "NONE"))
        return layer.Organization + ":" + std::to_string(layer.OrganizationCode);
    return LayerCrs(layer).Name;
}

ConversionResult GpkgToCsv(const GpkgToCsvPaths& paths, int nameField, Notifier& messages,
    const ConversionProgress& progress, std::int64_t* points, int threads)
{
    DecimalSeparator = '.';
    GpkgToCsvRun run(paths, nameField, messages, progress, threads);
    const ConversionResult result = run.Run();
    if (points != nullptr && result == ConversionResult::Done)
        *points = run.Points();
    return result;
}

ConversionResult StartGeoPackageConversion(ConversionDirection direction, const ConversionTexts& texts,
    const std::string& layer, int nameField, Notifier& messages, const ConversionProgress& progress,
    std::int64_t* points)
{
    DecimalSeparator = '.';
    const bool needsLayer = direction == ConversionDirection::ShpToCsv;
    if (texts.Source.empty() || texts.Folder.empty() || texts.BaseName.empty()
        || (needsLayer && layer.empty())) {
        messages.ShowMessage(kMissingInformation);
        return ConversionResult::MissingInformation;
    }
    const OutputName output = OutputOf(texts);
    if (const std::string folder = MissingOutputFolder(output.Folder); !folder.empty()) {
        messages.ShowMessage(MissingFolderMessage(folder));
        return ConversionResult::Refused;
    }
    if (direction == ConversionDirection::CsvToShp) {
        CsvToGpkgPaths paths = CsvToGpkgPathsFor(texts.Source, GeoPackageOutputPath(output));
        paths.Method = texts.Method;
        return CsvToGpkg(paths, messages, progress, points);
    }
    return GpkgToCsv(
        { texts.Source, layer, CsvOutputPath(output), texts.Method }, nameField, messages, progress, points);
}

} // namespace prevod
