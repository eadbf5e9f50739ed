#pragma once
// The record of a transformation a surveyor files with the job: one HTML
// file, whole in itself (its CSS and its map, an SVG picture, inside; no
// script, no network), in Czech, printable on A4. It says which program
// and method converted which files (their sizes and SHA-256) from which
// system into which, how many points went through, failed or lay outside
// the territory, their extent in both systems, the failed lines and where
// the points lie. Every command and dialog that converts fills one.

#include "core/convert/list_conversion.h"
#include "core/convert/point_map.h"
#include "core/geo/official.h"
#include "core/geo/transform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace prevod {

struct ReportFailure {
    std::uint64_t Line = 0; // 1-based; of a waypoint file the point's number
    std::string Text; // the line's bytes (UTF-8 or code page 1250)
    std::string Reason;
};

// A file of the run as it was when the report was taken.
struct ReportFile {
    std::string Path;
    std::int64_t Size = -1; // -1: the file could not be read
    std::string Sha256; // lowercase hexadecimal
};

struct TransformReport {
    std::string Action; // what ran: "prevod-cli list", "Převod seznamu bodů"
    TransformMethod Method = TransformMethod::Own;
    // The official method's chain: Automatic takes ČÚZK's in the Czech
    // Republic and GKÚ's in Slovakia, point by point; else every point by
    // the one the user named.
    OfficialChain Chain = OfficialChain::Automatic;
    std::vector<std::string> Inputs, Outputs; // paths
    std::string SystemIn, SystemOut; // as the user reads them
    std::uint64_t Converted = 0, Failed = 0, Outside = 0;
    // Of the converted, those that went by GKÚ's chain, where the run counted them.
    std::optional<std::uint64_t> ByGku;
    std::vector<ReportFailure> Failures; // the first of them
    PointMap Map; // the points with a position
    MapSystem Shown = MapSystem::Jtsk; // the map's system
    // Taken by SealReport when the run ends; where empty, the page takes
    // the time and the files as it is written.
    std::string When;
    std::vector<ReportFile> InputFiles, OutputFiles;
};

// Takes the time and the files' sizes and SHA-256 now, as the run left
// them: a dialog's report written later still tells the run's files.
void SealReport(TransformReport& report);

// Lines listed at most; beyond them the report says how many more.
inline constexpr std::size_t kReportedFailures = 1000;
// Points drawn one by one at most; more are drawn as density cells.
inline constexpr std::size_t kReportPointsDrawn = 20000;

// The SHA-256 of the file's bytes in lowercase hexadecimal. Throws
// InOutError when the file cannot be read.
std::string FileSha256(const std::string& path);

// The page.
std::string ReportHtml(const TransformReport& report);

// Writes the page to `path` through the output rule (an earlier file stays
// as it was until the new one is whole). Throws InOutError.
void WriteReport(const TransformReport& report, const std::string& path);

// How a list's input and output systems read in a report and a dialog.
std::string ListInputSystemText(const ListLayout& layout);
std::string ListOutputSystemText(ListOutputForm form);
// The map's system of a list's output.
MapSystem ListOutputMapSystem(ListOutputForm form);

// Points a report reads of its input for the map at most.
inline constexpr std::uint64_t kReportMapPoints = 2000000; // 80 MB of points

// The report of a point list's run: its files, counts and failed lines, and
// the list's points read again for the map, the failed lines marked.
TransformReport ListReport(const std::string& action, const std::string& input, const std::string& output,
    const ListInspection& inspection, TransformMethod method, const ListResult& result);

// The report of a bulk conversion that ran to its end: waypoints into two
// point layers (`toLayers`, the map of the waypoints read), or a layer into
// waypoints (the map of the waypoints written); `points` as the run
// counted them.
TransformReport BulkReport(const std::string& action, bool toLayers, const std::string& input,
    const std::vector<std::string>& outputs, TransformMethod method, std::int64_t points);

// The report's map alone, an SVG element `width` x `height` pixels, fitted
// to every point, or with `inTerritory` to the points in the territory (a
// point far outside would shrink the job to a dot).
std::string ReportSvg(const PointMap& map, MapSystem system, int width, int height, bool inTerritory = false);

} // namespace prevod
