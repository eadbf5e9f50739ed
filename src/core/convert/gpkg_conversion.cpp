/*
 * Converts waypoints between a CSV or GPX file and point layers of a GeoPackage, in both
 * directions. Each direction is one run object: its Run first refuses bad inputs and outputs, then
 * passes blocks of points to RunBlocks as three steps, fill, work and drain. Work turns
 * coordinates on worker threads and may only read the run's members; drain writes and counts on
 * the calling thread, so the count also gives the number of a failing point. The two directions
 * end differently on an error: the GeoPackage gains nothing without its commit, while a waypoint
 * file keeps the points already written. The remaining functions name the files and layers and
 * tell whether a layer's coordinate system can be converted.
 */
#include "core/convert/gpkg_conversion.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/paths.h"
#include "core/base/text_encoding.h"
#include "core/convert/waypoint_blocks.h"

#include <algorithm>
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
// The order is binding: CsvToGpkgRun::Write passes its values as a plain array in this order,
// without names. A field added or moved here must be added or moved there too, and the same holds
// for kWgsFields.
constexpr FieldSpec kJtskFields[] = {
    { "name", FieldKind::Text },
    { "x", FieldKind::Real },
    { "y", FieldKind::Real },
    { "datum", FieldKind::Text },
    { "cas", FieldKind::Text },
    { "typ", FieldKind::Integer },
    { "vyska", FieldKind::Real },
};

// The part after the last separator: "out/trip.gpkg" gives "trip.gpkg". A path without a separator
// is returned whole, and one that ends with a separator gives an empty name.
std::string FileNameOf(std::string_view path)
{
    const std::size_t slash = LastSeparator(path);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Keeps the separator at the end, so that a file name can be joined straight on. A bare file name
// gives an empty folder, which leaves the joined path relative to the current one.
std::string FolderOf(std::string_view path)
{
    const std::size_t slash = LastSeparator(path);
    return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
}

// The symbol number, when the text is a whole number.
FieldValue SymbolValue(std::string_view text)
{
    // from_chars skips no leading blanks and the test below wants the whole text used, so spaces
    // at both ends go first. Other white space stays and makes the text no number.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::int64_t value = 0;
    // Parsed in 64 bits so that a number too large for 32 is seen and dropped, not wrapped:
    // "3000000000" parses but gives an empty value. "18" gives 18; "18a" stops before its end and
    // "+5" does not parse, so both give an empty value as well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < INT32_MIN
        || value > INT32_MAX)
        return {};
    return value;
}

// The waypoint file into the two layers of a GeoPackage.
class CsvToGpkgRun {
public:
    // The paths and the progress callback are kept as references, so the caller's objects must
    // outlive the run.
    CsvToGpkgRun(
        const CsvToGpkgPaths& paths, Notifier& messages, const ConversionProgress& progress, int threads)
        : paths_(paths)
        , messages_(messages)
        , progress_(progress)
        , threads_(threads)
    {
    }

    // Returns Done or Refused; other failures leave as exceptions. The input is opened and checked
    // for a waypoint before the GeoPackage is touched, so a bad input cannot leave a new
    // GeoPackage behind.
    ConversionResult Run()
    {
        RefuseOutputOverInputs(paths_.GeoPackage, { paths_.Csv });
        std::optional<WaypointSource> opened;
        try {
            opened.emplace(paths_.Csv);
        } catch (const InOutError& e) {
            throw FileRefusal(AboutFile(paths_.Csv, e.what()));
        }
        WaypointSource& source = *opened;
        // Set before any worker starts, since Convert reads it on the workers without a lock.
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
            // The returned numbers are what Append takes to tell the two layers apart, so each
            // must stay with its own field list.
            wgs_ = opening->AddLayer({ paths_.WgsLayer, kEpsgWgs84, kWgsFields });
            jtsk_ = opening->AddLayer({ paths_.JtskLayer, kEpsgJtskEastNorth, kJtskFields });
        } catch (const InOutError& e) {
            throw FileRefusal(e.what());
        }
        GeoPackageWriter& writer = *opening;
        // The handlers go from the particular to the general. An InOutError must be let through
        // before the Error handler, which would otherwise blame the waypoint file for a failure of
        // the GeoPackage.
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
        // Reached only after the last block has been written. An exception above skips it, so a
        // run that fails at its thousandth waypoint adds none of the 999 before it, unlike the
        // shapefile conversion, which keeps them.
        writer.Commit();
        return ConversionResult::Done;
    }

    std::int64_t Points() const { return written_; }
    const OutsideTerritory& Outside() const { return outside_; }

private:
    // What a waypoint becomes, made on a worker.
    struct Converted {
        double X = 0, Y = 0, Height = 0;
        std::string Name;
    };
    using Block = PointBlock<WaypointSlot, Converted>;

    // Runs on a worker, with several blocks possibly in hand at once: it may change only its own
    // state, slot and result. Parsing is done here too, so a faulty line shows up as an exception
    // from this step and not while the file is read.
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
        // The state is used again for the next waypoint, so its results are copied out at once.
        c.X = r.JtskX;
        c.Y = r.JtskY;
        c.Height = r.OutputHeight;
        // Text in a GeoPackage is UTF-8, so names from a file in the Windows code page are
        // converted and the others copied as they are.
        if (utf8_)
            c.Name = w.Name;
        else
            c.Name = Cp1250ToUtf8(w.Name);
    }

    // Writes one waypoint into both layers, on the calling thread and in file order. The text
    // values are views into the slot and its result, so they are good only while the block is
    // being written.
    void Write(GeoPackageWriter& writer, const Waypoint& w, const Converted& c)
    {
        const FieldValue symbol = SymbolValue(w.Symbol);
        const FieldValue wgs[] = { std::string_view(c.Name), w.Latitude, w.Longitude,
            std::string_view(w.Date), std::string_view(w.Time), symbol, w.Height };
        // The geometry takes x before y, so longitude comes first here, although the field values
        // above hold latitude first.
        writer.Append(wgs_, w.Longitude, w.Latitude, wgs);
        const FieldValue jtsk[] = { std::string_view(c.Name), c.X, c.Y, std::string_view(w.Date),
            std::string_view(w.Time), symbol, c.Height };
        writer.Append(jtsk_, c.X, c.Y, jtsk);
        // Counts waypoints, not rows: one waypoint makes two rows and counts once. It goes up only
        // after both rows are in, so when a later point fails, this number plus one is that
        // point's number.
        ++written_;
        // An empty callback is allowed and has to be tested, as calling an empty std::function
        // throws.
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
            block.Write([&](const WaypointSlot& w, const Converted& c) {
                Write(writer, w.Point, c);
                // Comes after Write, which has just raised the count, so that the number passed is
                // this waypoint's own, from 1.
                TallyOutside(outside_, w, written_);
            });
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
    OutsideTerritory outside_; // counted as the points are written
};

// An S-JTSK layer of a GeoPackage into a waypoint file.
class GpkgToCsvRun {
public:
    // The GeoPackage is opened here, by the reader, so one that does not open ends the run before
    // Run can create a waypoint file.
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

    // Checks the output name and the layer before the sink is opened, so that a refused run does
    // not touch an existing waypoint file.
    ConversionResult Run()
    {
        RefuseOutputOverInputs(paths_.Csv, FilesOfGeoPackage(paths_.GeoPackage));
        if (NamesAnotherFormat(paths_.Csv))
            throw FileRefusal(NotWaypointOutputMessage(paths_.Csv));
        const std::optional<GeoPackageLayer> layer = FindLayer();
        if (!layer)
            return refusal_;
        std::optional<WaypointSink> opened;
        try {
            opened.emplace(paths_.Csv, NameCoding::Utf8);
        } catch (const FileRefusal& e) {
            throw FileRefusal(AboutFile(paths_.Csv, e.what()));
        } catch (const InOutError& e) {
            throw FileRefusal(AboutFile(paths_.Csv, e.what()));
        }
        WaypointSink& out = *opened;
        // A GPX file also takes the height, date and time fields.
        std::vector<int> further;
        // The list has either no entries (CSV) or exactly three (GPX), in the order height, date,
        // time; ReadRecord relies on both. A field the layer lacks is entered as -1 to hold its
        // place, so that the time does not slide into the date's position.
        if (out.IsGpx()) {
            const std::vector<std::string> names = reader_.FieldNames(*layer);
            for (const std::string_view wanted : { kHeightField, kDateField, kTimeField }) {
                const auto found = std::find_if(names.begin(), names.end(),
                    [&](const std::string& name) { return EqualIgnoringAsciiCase(name, wanted); });
                further.push_back(found == names.end() ? -1 : static_cast<int>(found - names.begin()));
            }
        }
        features_ = reader_.Features(*layer, nameField_, further);
        // After a failure the waypoint file is kept only if a waypoint was written, as a bare
        // header is of no use. A cancelled run must be caught first, or the catch-all at the end
        // would keep its file.
        try {
            out.WriteHeader();
            ConvertInOrder(out);
            // Unnamed points are gathered during the run and told in one message, not one message
            // for each.
            if (!emptyNames_.empty())
                messages_.ShowMessage(EmptyNamesMessage(emptyNames_));
            out.Close();
        } catch (const CancelledError&) {
            throw; // the sink goes without its file
        } catch (const OutsideTableError& e) {
            out.KeepWhatIsWritten(written_ > 0);
            throw OutsideTableError("GeoPackage " + QuotedName(paths_.GeoPackage) + ", vrstva "
                + QuotedName(paths_.Layer) + ": " + std::to_string(written_ + 1) + ". bod: " + e.what());
        } catch (const GeoPackageError&) {
            out.KeepWhatIsWritten(written_ > 0);
            throw; // names the GeoPackage
        } catch (const InOutError& e) {
            // A write that failed ("Disk full"): the file it is about.
            out.KeepWhatIsWritten(written_ > 0);
            throw InOutError(AboutFile(paths_.Csv, e.what()));
        } catch (...) {
            // The waypoints converted so far stay, as in the shapefile
            // direction, so that GPS software can still import them.
            out.KeepWhatIsWritten(written_ > 0);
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
        // Takes the first layer of that name in any ASCII case. Each way out without a layer shows
        // its reason and sets refusal_, which Run then returns as its result.
        for (const GeoPackageLayer& layer : reader_.Layers()) {
            if (!EqualIgnoringAsciiCase(layer.Name, paths_.Layer))
                continue;
            // The type must be POINT itself, so a MULTIPOINT layer is refused here too.
            if (!EqualIgnoringAsciiCase(layer.GeometryType, "POINT")) {
                messages_.ShowMessage(
                    "Vrstva " + QuotedName(layer.Name) + " není bodová (" + layer.GeometryType + ")");
                refusal_ = ConversionResult::NotPointLayer;
                return std::nullopt;
            }
            // Kept in a member because the workers need the system for each point. A null System
            // means one the program does not know, and must be ruled out before Refusal is read
            // through it.
            system_ = LayerCrs(layer);
            if (system_.System == nullptr) {
                messages_.ShowMessage("Vrstva " + QuotedName(layer.Name) + " je v " + LayerCrsText(layer)
                    + ", který program nepřevádí; převést lze body v systémech, které zná (prevod-cli "
                      "--help)");
                refusal_ = ConversionResult::Refused;
                return std::nullopt;
            }
            if (system_.System->Refusal != nullptr) {
                messages_.ShowMessage("Vrstva " + QuotedName(layer.Name) + ": " + system_.System->Refusal);
                refusal_ = ConversionResult::Refused;
                return std::nullopt;
            }
            return layer;
        }
        messages_.ShowMessage("V GeoPackage " + file + " není vrstva " + QuotedName(paths_.Layer));
        refusal_ = ConversionResult::TableFailed;
        return std::nullopt;
    }

    // Slots are used again from block to block, so ReadRecord has to set or clear each of these
    // fields.
    struct Record {
        std::int64_t Id = 0;
        double X = 0, Y = 0;
        std::optional<double> Height; // its z, or for a GPX file its height field
        std::string Name;
        std::string Time; // for a GPX file
    };
    struct Converted {
        double Latitude = 0, Longitude = 0;
        std::string Line;
        std::optional<double> Elevation; // WGS84, for a GPX file
    };
    using Block = PointBlock<Record, Converted>;

    // The next feature into the block's next slot; false after the last.
    bool ReadRecord(Block& block)
    {
        if (!features_->Next(feature_))
            return false;
        // Tested before a slot is taken, so the block holds only points with coordinates. The
        // feature's id goes into the message, as its position in the layer would be harder to look
        // up.
        if (feature_.Point.Empty)
            throw GeoPackageError("GeoPackage " + QuotedName(paths_.GeoPackage) + ", vrstva "
                + QuotedName(paths_.Layer) + ", prvek " + std::to_string(feature_.Id) + ": prvek nemá bod");
        Record& record = block.NextSlot();
        record.Id = feature_.Id;
        record.X = feature_.Point.X;
        record.Y = feature_.Point.Y;
        std::string_view name = feature_.Field;
        // The cast matters where char is signed: the bytes of a UTF-8 letter such as "Č" (0xC4
        // 0x8C) would be negative there, count as blanks and be cut off the name.
        const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
        while (!name.empty() && blank(name.front()))
            name.remove_prefix(1);
        while (!name.empty() && blank(name.back()))
            name.remove_suffix(1);
        record.Name.assign(name);
        // A PointZ point goes at its z, as a shapefile's does.
        record.Height.reset();
        record.Time.clear();
        if (feature_.Point.HasZ)
            record.Height = feature_.Point.Z;
        const std::vector<std::optional<std::string>>& further = feature_.Further;
        // True only for a GPX output. The z of the point wins over the height field, and the time
        // needs both the date and the time text; with one of them missing it stays empty.
        if (further.size() == 3) {
            if (!record.Height && further[0])
                record.Height = HeightFieldValue(*further[0]);
            if (further[1] && further[2])
                record.Time = GpxTimeOfTexts(Trimmed(*further[1]), Trimmed(*further[2]));
        }
        // Raised last, so that the count covers only slots that are completely filled.
        ++block.count;
        return true;
    }

    void ConvertInOrder(WaypointSink& out)
    {
        const auto fill = [&](Block& block) {
            // Returns true for a full block and false at the end of the layer. The last block may
            // still hold points when false is returned; a layer that exactly fills its blocks ends
            // with one more call that leaves the count at 0.
            block.count = 0;
            while (block.count < kBlockPoints) {
                if (!ReadRecord(block))
                    return false;
            }
            return true;
        };
        const auto work = [&](struct TransformState& r, Block& block) {
            block.Convert([&](const Record& record, Converted& c) {
                double wgsHeight = 0;
                // A point without a height is transformed at the assumed kShpToCsvHeight. Its
                // elevation is then left empty, so that the assumed height does not reach the GPX
                // file as if it were measured.
                LayerPointToWgs(r, *system_.System, paths_.Method, record.X, record.Y,
                    record.Height.value_or(kShpToCsvHeight), c.Latitude, c.Longitude, wgsHeight);
                c.Elevation.reset();
                if (record.Height)
                    c.Elevation = wgsHeight;
                // The text is made here, on the worker, and only written in drain. Several workers
                // share the sink, so making a line must not change it.
                c.Line = out.MadeLine(record.Name, c.Latitude, c.Longitude);
            });
        };
        const auto drain = [&](Block& block) {
            block.Write([&](const Record& record, const Converted& c) {
                ++written_;
                // The points are listed by their number from 1: if the second and fifth have no
                // name, the text becomes "2,5".
                if (record.Name.empty())
                    emptyNames_ += (emptyNames_.empty() ? "" : ",") + std::to_string(written_);
                out.WriteMade(
                    record.Name, c.Latitude, c.Longitude, c.Line, { GpxElevation(c.Elevation), record.Time });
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
    // Must stay declared before features_, which is made from it: members are destroyed in reverse
    // order, so the feature reader goes first.
    GeoPackageReader reader_;
    std::unique_ptr<GeoPackageFeatureReader> features_;
    GeoPackageFeature feature_;
    LayerSystem system_;
    ConversionResult refusal_ = ConversionResult::TableFailed;
    std::int64_t written_ = 0;
    std::string emptyNames_;
};

} // namespace

// Gives "trip" for "out/trip.gpkg". The 5 characters cut off are the length of ".gpkg"; a name
// that IsGeoPackagePath does not accept stays whole.
std::string GeoPackageBaseName(const std::string& geoPackage)
{
    std::string name = FileNameOf(geoPackage);
    if (IsGeoPackagePath(name))
        name.resize(name.size() - 5);
    return name;
}

// The layers are named after the file: "out/trip.gpkg" gets "trip_wgs" and "trip_jtsk". The method
// is set to the program's own, so a caller who wants another must set it afterwards, as
// StartGeoPackageConversion does.
CsvToGpkgPaths CsvToGpkgPathsFor(const std::string& csv, const std::string& geoPackage)
{
    const std::string name = GeoPackageBaseName(geoPackage);
    return { csv, geoPackage, name + "_wgs", name + "_jtsk", TransformMethod::Own };
}

// Joined without adding a separator, so the folder must already end with one; OutputOf sees to
// that for the dialog's texts.
std::string GeoPackageOutputPath(const OutputName& output)
{
    return output.Folder + output.BaseName + ".gpkg";
}

// Returns the names as the GeoPackage spells them, which may differ in case from those asked for.
// A file that cannot be read gives an empty list and no error.
std::vector<std::string> ExistingGeoPackageLayers(
    const std::string& geoPackage, const std::vector<std::string>& names)
{
    std::vector<std::string> existing;
    try {
        GeoPackageReader reader(geoPackage);
        for (const GeoPackageLayer& layer : reader.Layers()) {
            // SQLite's table names are the same in any ASCII case.
            if (std::any_of(names.begin(), names.end(),
                    [&](const std::string& name) { return EqualIgnoringAsciiCase(layer.Name, name); }))
                existing.push_back(layer.Name);
        }
    } catch (const Error&) {
        // No such file, or one the run itself refuses with the reason.
    }
    return existing;
}

// The file goes beside the GeoPackage and is named after the layer: "data/trip.gpkg" with layer
// "trip_jtsk" gives "data/trip_jtsk.csv".
std::string CsvOutputPathForLayer(const std::string& geoPackage, const std::string& layer)
{
    return FolderOf(geoPackage) + layer + ".csv";
}

// The point count and the tally of outside points are handed over only after Done. On a refusal or
// an exception the caller's variables keep their old values.
ConversionResult CsvToGpkg(const CsvToGpkgPaths& paths, Notifier& messages,
    const ConversionProgress& progress, std::int64_t* points, int threads, OutsideTerritory* outside)
{
    DecimalSeparator = '.'; // before any worker starts: they only read it
    CsvToGpkgRun run(paths, messages, progress, threads);
    const ConversionResult result = run.Run();
    if (points != nullptr && result == ConversionResult::Done)
        *points = run.Points();
    if (outside != nullptr && result == ConversionResult::Done)
        *outside = run.Outside();
    return result;
}

// A code of EPSG or ESRI is looked up together with the definition; for any other organization
// only the WKT definition can tell the system. The System of the result may be null, so callers
// must test it.
LayerSystem LayerCrs(const GeoPackageLayer& layer)
{
    const bool epsg = EqualIgnoringAsciiCase(layer.Organization, "EPSG");
    const bool esri = EqualIgnoringAsciiCase(layer.Organization, "ESRI");
    // The code decides, as an AUTHORITY at the top of the WKT would.
    if (epsg || esri)
        return SystemOfLayerCode(layer.Organization, layer.OrganizationCode, layer.Definition);
    return SystemOfLayerWkt(layer.Definition);
}

// Narrower than IsConvertiblePointLayer: the system must be known and of the S-JTSK kind.
bool IsJtskPointLayer(const GeoPackageLayer& layer)
{
    if (!EqualIgnoringAsciiCase(layer.GeometryType, "POINT"))
        return false;
    const LayerSystem system = LayerCrs(layer);
    return system.System != nullptr && system.System->Kind == geo::SystemKind::Jtsk;
}

bool IsConvertiblePointLayer(const GeoPackageLayer& layer)
{
    return EqualIgnoringAsciiCase(layer.GeometryType, "POINT") && LayerRefusal(LayerCrs(layer)).empty();
}

// Gives for example "EPSG:5514". With no organization, or "NONE", a code would tell the user
// nothing, so the name found through the definition is used.
std::string LayerCrsText(const GeoPackageLayer& layer)
{
    if (!layer.Organization.empty() && !EqualIgnoringAsciiCase(layer.Organization, "NONE"))
        return layer.Organization + ":" + std::to_string(layer.OrganizationCode);
    return LayerCrs(layer).Name;
}

ConversionResult GpkgToCsv(const GpkgToCsvPaths& paths, int nameField, Notifier& messages,
    const ConversionProgress& progress, std::int64_t* points, int threads)
{
    // Set before the run starts its workers, which turn coordinates into text.
    DecimalSeparator = '.';
    GpkgToCsvRun run(paths, nameField, messages, progress, threads);
    const ConversionResult result = run.Run();
    if (points != nullptr && result == ConversionResult::Done)
        *points = run.Points();
    return result;
}

// Checks the texts and the output folder before either conversion opens a file, and shows the
// reason for a refusal. The directions keep their shapefile names: CsvToShp writes a GeoPackage
// here, and ShpToCsv reads one.
ConversionResult StartGeoPackageConversion(ConversionDirection direction, const ConversionTexts& texts,
    const std::string& layer, int nameField, Notifier& messages, const ConversionProgress& progress,
    std::int64_t* points)
{
    DecimalSeparator = '.';
    // Only reading needs a layer name from the user; when writing, the layers are named after the
    // GeoPackage.
    const bool needsLayer = direction == ConversionDirection::ShpToCsv;
    if (texts.Source.empty() || texts.Folder.empty() || texts.BaseName.empty()
        || (needsLayer && layer.empty())) {
        messages.ShowMessage(kMissingInformation);
        return ConversionResult::MissingInformation;
    }
    // Adds a missing final '/' to the folder, which the joining of the output paths below depends
    // on.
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
