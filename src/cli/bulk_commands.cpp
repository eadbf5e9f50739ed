#include "cli/bulk_commands.h"

#include "cli/reporting.h"
#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/base/notifier.h"
#include "core/base/paths.h"
#include "core/base/system.h"
#include "core/base/text_encoding.h"
#include "core/convert/bulk_conversion.h"
#include "core/convert/gpkg_conversion.h"
#include "core/convert/report.h"
#include "core/formats/class_dbf.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace prevod::cli {

namespace {

namespace fs = std::filesystem;

// Messages and the progress line share standard error. The progress line is
// shown only on a terminal, and cleared before a message and at the end, so
// that a log of a piped run holds the messages alone.
class StderrReport : public Notifier {
public:
    StderrReport()
        : terminal_(IsTerminal(kStandardError))
    {
    }
    StderrReport(const StderrReport&) = delete;
    StderrReport& operator=(const StderrReport&) = delete;
    ~StderrReport() override { ClearProgress(); }

    void ShowMessage(const std::string& text) override
    {
        ClearProgress();
        WriteMessage(text);
    }

    ConversionProgress Progress()
    {
        if (!terminal_)
            return {};
        return [this](std::int64_t points) { ShowProgress(points); };
    }

    // Clears the progress line; the exit status of the result. Every
    // result but Done is a refusal before anything of the user's was
    // written.
    int Finish(ConversionResult result)
    {
        ClearProgress();
        return result == ConversionResult::Done ? kExitOk : kExitUsage;
    }

    // The same, telling the points outside the territory a finished run
    // converted.
    int Finish(ConversionResult result, const OutsideTerritory& outside)
    {
        if (result == ConversionResult::Done && outside.Count > 0)
            ShowMessage(OutsideTerritoryText(outside));
        return Finish(result);
    }

private:
    void ShowProgress(std::int64_t points)
    {
        const std::string text = std::to_string(points) + " points";
        shown_ = text.size();
        WriteStderr("\r" + text);
    }

    void ClearProgress()
    {
        if (shown_ == 0)
            return;
        WriteStderr("\r" + std::string(shown_, ' ') + "\r");
        shown_ = 0;
    }

    bool terminal_;
    std::size_t shown_ = 0;
};

// The output folder and name proposed for an input as the dialog proposes
// them. A path without a '/' lies in the current folder, which is "./" here:
// the dialog's file picker always gives a folder, and an empty one would be
// refused as missing.
OutputName ProposedFor(std::string_view input)
{
    OutputName proposed = ProposedOutput(input);
    if (proposed.Folder.empty())
        proposed.Folder = "./";
    return proposed;
}

// An input whose file name holds no '.' proposes no name; the run is refused
// before anything is read, with what to give instead.
int RefuseWithoutName(const std::string& message, StderrReport& report)
{
    report.ShowMessage(message + " Zadejte výstup jako další argument.");
    return report.Finish(ConversionResult::MissingInformation);
}

// True, with the dialog's message, when the folder the output goes to is
// missing; checked before the input is read, as the dialog does.
bool RefuseMissingFolder(const std::string& output, Notifier& report)
{
    const std::string folder = MissingOutputFolder(output);
    if (folder.empty())
        return false;
    report.ShowMessage(MissingFolderMessage(folder));
    return true;
}

// Every file the input is read from is kept off the output, in every command.
void RefuseToOverwrite(const std::string& output, const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs) {
        if (SameFile(output, input))
            throw UsageFailure(OverwritesInputMessage(output, input));
    }
}

// A GeoPackage or a layer's file named as shp2csv's output would be written
// over with waypoints: refused before anything is touched.
void RefuseAnotherFormat(const std::string& output)
{
    if (NamesAnotherFormat(output))
        throw UsageFailure(NotWaypointOutputMessage(output));
}

// A field named in any case, or numbered from 0, among `names`.
std::optional<int> FieldNumber(const std::string& text, const std::vector<std::string>& names)
{
    const int count = static_cast<int>(names.size());
    for (int i = 0; i < count; ++i) {
        if (EqualIgnoringAsciiCase(names[static_cast<std::size_t>(i)], text))
            return i;
    }
    int number = -1;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, number);
    if (parsed.ec == std::errc() && parsed.ptr == end && number >= 0 && number < count)
        return number;
    return std::nullopt;
}

std::string NumberedList(const std::vector<std::string>& names)
{
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i)
        listed += (i > 0 ? ", " : "") + std::to_string(i) + " " + names[i];
    return listed;
}

// The table's field holding the point names, given by its name in any case
// or by its number from 0, among the fields the dialog would list. A table
// that cannot be opened is reported as the dialog reports it: no value.
std::optional<int> NameFieldOf(const std::string& text, const std::string& tablePath, Notifier& messages)
{
    cdbf table;
    if (!OpenTable(table, tablePath, messages))
        return std::nullopt;
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < table.FieldCount && static_cast<std::size_t>(i) < table.Fields.size(); ++i)
        names.push_back(table.Fields[static_cast<std::size_t>(i)].Name);
    table.CloseFile();
    if (const std::optional<int> number = FieldNumber(text, names))
        return number;
    throw UsageFailure(AboutFile(tablePath,
        "tabulka nemá pole " + QuotedText(text) + " pro --name-field (její pole: " + NumberedList(names)
            + ")"));
}

// Tells the failure that ended a shapefile run and gives its exit status:
// a refused output or a file of the wrong kind is the user's to mend (2),
// anything else is a failed run (1). Called in a catch block.
int ReportFailure(StderrReport& report)
{
    try {
        throw;
    } catch (const FileRefusal& e) {
        report.ShowMessage(e.what());
        return kExitUsage;
    } catch (const DataFileError& e) {
        report.ShowMessage(e.what());
        return kExitUsage;
    } catch (const std::exception& e) {
        report.ShowMessage(e.what());
        return kExitFailed;
    }
}

// Writes the report of a run that ran to its end, when one is asked for:
// the exit status, kExitUsage when the report cannot be written.
int WithReport(int status, ConversionResult result, const std::optional<std::string>& reportPath,
    bool toLayers, const std::string& input, const std::vector<std::string>& outputs, TransformMethod method,
    std::int64_t points, StderrReport& report)
{
    if (!reportPath || result != ConversionResult::Done)
        return status;
    try {
        std::vector<std::string> written;
        for (const std::string& output : outputs) {
            if (std::filesystem::exists(output))
                written.push_back(output);
        }
        WriteReport(BulkReport(toLayers ? "prevod-cli csv2shp" : "prevod-cli shp2csv", toLayers, input,
                        written, method, points),
            *reportPath);
    } catch (const std::exception& e) {
        report.ShowMessage(AboutFile(*reportPath, std::string("protokol nelze zapsat: ") + e.what()));
        return kExitUsage;
    }
    return status;
}

// Every file of the two layers.
std::vector<std::string> LayerOutputs(const std::vector<std::string>& bases)
{
    std::vector<std::string> files;
    for (const std::string& base : bases) {
        const LayerNames layer = LayerFiles(base);
        for (const std::string* name :
            { &layer.Main, &layer.Index, &layer.Table, &layer.Projection, &layer.CodePage })
            files.push_back(*name);
    }
    return files;
}

int RunCsvToGpkg(const std::string& input, const std::string& geoPackage, TransformMethod method, int threads,
    const std::optional<std::string>& reportPath)
{
    CsvToGpkgPaths paths = CsvToGpkgPathsFor(input, geoPackage);
    paths.Method = method;
    RefuseToOverwrite(geoPackage, { input });
    StderrReport report;
    try {
        // ".gpkg" alone names no layers.
        if (paths.WgsLayer == "_wgs")
            return RefuseWithoutName(
                AboutFile(geoPackage, "GeoPackage nemá jméno, z něhož by vrstvy dostaly název."), report);
        if (RefuseMissingFolder(geoPackage, report))
            return kExitUsage;
        OutsideTerritory outside;
        std::int64_t points = 0;
        const ConversionResult result
            = CsvToGpkg(paths, report, report.Progress(), &points, threads, &outside);
        return WithReport(report.Finish(result, outside), result, reportPath, true, input, { geoPackage },
            method, points, report);
    } catch (const std::exception&) {
        return ReportFailure(report);
    }
}

// The layers of a GeoPackage for a message, one a line.
std::string LayerLines(const std::vector<GeoPackageLayer>& layers)
{
    std::string lines;
    for (const GeoPackageLayer& layer : layers)
        lines
            += "\n  " + QuotedName(layer.Name) + " (" + layer.GeometryType + ", " + LayerCrsText(layer) + ")";
    return lines;
}

int RunGpkgToCsv(const std::string& input, const std::optional<std::string>& output,
    const std::optional<std::string>& nameField, TransformMethod method, int threads,
    const std::optional<std::string>& layerName, const std::optional<std::string>& reportPath)
{
    StderrReport report;
    try {
        std::string layer;
        int field = 0;
        try {
            GeoPackageReader reader(input);
            const std::vector<GeoPackageLayer> layers = reader.Layers();
            std::vector<GeoPackageLayer> chosen;
            for (const GeoPackageLayer& candidate : layers) {
                if (layerName ? EqualIgnoringAsciiCase(candidate.Name, *layerName)
                              : IsJtskPointLayer(candidate))
                    chosen.push_back(candidate);
            }
            // Without an S-JTSK layer, the point layers of the other systems.
            if (chosen.empty() && !layerName) {
                for (const GeoPackageLayer& candidate : layers) {
                    if (IsConvertiblePointLayer(candidate))
                        chosen.push_back(candidate);
                }
            }
            if (chosen.empty() && !layerName) {
                // A layer in a system the program knows and refuses (JTSK03)
                // says why, rather than seeming a system of no one's.
                std::string refused;
                for (const GeoPackageLayer& candidate : layers) {
                    const LayerSystem system = LayerCrs(candidate);
                    if (system.System != nullptr && system.System->Refusal != nullptr)
                        refused += "; vrstva " + QuotedName(candidate.Name) + ": " + system.System->Refusal;
                }
                report.ShowMessage("V GeoPackage " + QuotedName(input)
                    + " není žádná bodová vrstva v systému, který program převádí" + refused
                    + (layers.empty() ? std::string() : "; jeho vrstvy:" + LayerLines(layers)));
                return kExitUsage;
            }
            if (chosen.size() > 1)
                throw UsageFailure("V GeoPackage " + QuotedName(input) + " je více bodových vrstev"
                    + (IsJtskPointLayer(chosen.front()) ? " v S-JTSK" : "")
                    + "; vyberte jednu volbou --layer:" + LayerLines(chosen));
            // A missing layer is refused by the conversion, with its message.
            layer = chosen.empty() ? *layerName : chosen.front().Name;
            if (nameField && !chosen.empty()) {
                const std::vector<std::string> names = reader.FieldNames(chosen.front());
                const std::optional<int> found = FieldNumber(*nameField, names);
                if (!found)
                    throw UsageFailure("V GeoPackage " + QuotedName(input) + " nemá vrstva "
                        + QuotedName(layer) + " pole " + QuotedText(*nameField)
                        + " pro --name-field (její pole: " + NumberedList(names) + ")");
                field = *found;
            }
        } catch (const InOutError& e) {
            // A GeoPackage that cannot be read refuses the run before
            // anything is written.
            throw FileRefusal(e.what());
        }
        const std::string csv = output.value_or(CsvOutputPathForLayer(input, layer));
        RefuseToOverwrite(csv, FilesOfGeoPackage(input));
        RefuseAnotherFormat(csv);
        if (RefuseMissingFolder(csv, report))
            return kExitUsage;
        std::int64_t points = 0;
        const ConversionResult result
            = GpkgToCsv({ input, layer, csv, method }, field, report, report.Progress(), &points, threads);
        return WithReport(
            report.Finish(result), result, reportPath, false, input, { csv }, method, points, report);
    } catch (const UsageFailure&) {
        throw;
    } catch (const std::exception&) {
        return ReportFailure(report);
    }
}

} // namespace

int RunCsvToShp(const std::string& input, const std::optional<std::string>& outputPrefix,
    TransformMethod method, int threads, const std::optional<std::string>& reportPath)
{
    if (outputPrefix && IsGeoPackagePath(*outputPrefix))
        return RunCsvToGpkg(input, *outputPrefix, method, threads, reportPath);
    OutputName output = ProposedFor(input);
    if (outputPrefix) {
        // A prefix that ends in '/' is a folder: the files keep the input's
        // name. Anything after the last '/' is the name as it stands.
        const std::size_t slash = LastSeparator(*outputPrefix);
        const std::string name = slash == std::string::npos ? *outputPrefix : outputPrefix->substr(slash + 1);
        output.Folder = slash == std::string::npos ? "./" : outputPrefix->substr(0, slash + 1);
        if (!name.empty())
            output.BaseName = name;
    }
    CsvToShpPaths paths = CsvToShpPathsFor(input, output);
    paths.Method = method;
    if (!output.BaseName.empty()) {
        for (const std::string& base : { paths.WgsLayer, paths.JtskLayer }) {
            const LayerNames layer = LayerFiles(base);
            for (const std::string* name :
                { &layer.Main, &layer.Index, &layer.Table, &layer.Projection, &layer.CodePage })
                RefuseToOverwrite(*name, { input });
        }
    }

    StderrReport report;
    cdbf DbfWgs;
    cdbf DbfJtsk;
    try {
        if (output.BaseName.empty())
            return RefuseWithoutName(NoOutputNameMessage(input), report);
        if (RefuseMissingFolder(paths.WgsLayer, report))
            return kExitUsage;
        OutsideTerritory outside;
        std::int64_t points = 0;
        const ConversionResult result
            = CsvToShp(paths, DbfWgs, DbfJtsk, report, report.Progress(), &points, threads, &outside);
        return WithReport(report.Finish(result, outside), result, reportPath, true, input,
            LayerOutputs({ paths.WgsLayer, paths.JtskLayer }), method, points, report);
    } catch (const std::exception&) {
        return ReportFailure(report);
    }
}

int RunShpToCsv(const std::string& input, const std::optional<std::string>& output,
    const std::optional<std::string>& nameField, TransformMethod method, int threads,
    const std::optional<std::string>& layer, const std::optional<std::string>& reportPath)
{
    if (IsGeoPackagePath(input))
        return RunGpkgToCsv(input, output, nameField, method, threads, layer, reportPath);
    if (layer)
        throw UsageFailure("--layer patří ke GeoPackage (.gpkg); vrstvu shapefile určuje její soubor .shp");
    const OutputName proposed = ProposedFor(input);
    // Written where the user says, so that a file under the proposed name is
    // never touched when another is asked for.
    const std::string csv = output.value_or(CsvOutputPath(proposed));

    StderrReport report;
    cdbf DbfJtsk;
    try {
        // Without a name, and no output given, the run is refused before
        // anything is read.
        if (!output && proposed.BaseName.empty())
            return RefuseWithoutName(NoOutputNameMessage(input), report);
        if (RefuseMissingFolder(csv, report))
            return kExitUsage;

        const std::string table = TableOfLayer(input);
        RefuseToOverwrite(csv, FilesOfLayer(input));
        RefuseAnotherFormat(csv);
        int field = 0;
        if (nameField) {
            const std::optional<int> found = NameFieldOf(*nameField, table, report);
            if (!found)
                return kExitUsage;
            field = *found;
        }
        std::int64_t points = 0;
        const ConversionResult result = ShpToCsv(
            { input, table, csv, method }, field, DbfJtsk, report, report.Progress(), &points, threads);
        return WithReport(
            report.Finish(result), result, reportPath, false, input, { csv }, method, points, report);
    } catch (const UsageFailure&) {
        throw;
    } catch (const std::exception&) {
        return ReportFailure(report);
    }
}

} // namespace prevod::cli
