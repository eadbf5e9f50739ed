/*
 * Builds the Czech HTML protocol of one finished conversion and writes it to disk. ListReport and
 * BulkReport fill a TransformReport from a run's results, read its points for the map and end with
 * SealReport, which fixes the time and each file's size and hash. ReportHtml turns that record
 * into one string, with ReportSvg drawing the map inside it, and WriteReport puts the string into
 * a file. The record is all that passes between these steps, so they can run at different times.
 * The run's outputs must be complete on disk before sealing, because sealing reads them. Paths,
 * failed lines and their reasons go through Escaped on their way into the markup.
 */
#include "core/convert/report.h"

#include "core/geo/systems.h"

#include "core/base/file_io.h"
#include "core/base/local_time.h"
#include "core/base/text_encoding.h"
#include "core/geo/cuzk_grids.h"
#include "core/geo/gku_grids.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

#ifndef PREVOD_VERSION
// ReportHtml joins this to its neighbours as adjacent string literals, so a build that defines it
// must give a quoted string, not a bare number.
#define PREVOD_VERSION "?"
#endif

namespace prevod {

namespace {

// The colours of the dialogs' map.
constexpr const char* kGoodColour = "#1f5fbf";
constexpr const char* kOutsideColour = "#e08000";
constexpr const char* kFailedColour = "#d01010";

// Makes text fit for HTML content and for double-quoted attributes. The result is UTF-8 whatever
// the input was, since the page declares that charset.
std::string Escaped(std::string_view text)
{
    // A line of a code page 1250 list is shown in its own letters.
    std::string utf8;
    // The cast matters where char is signed: a byte such as 0xE1 would be negative there, pass the
    // test and count as ASCII.
    bool ascii
        = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
    if (!ascii && !IsUtf8WithNonAscii(text)) {
        utf8 = Cp1250ToUtf8(text);
        // The view now points into utf8, which is why that string is declared outside this block:
        // it has to live until the loop below is done.
        text = utf8;
    }
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters, line breaks among them, become spaces, and only the tab is kept.
            // Without the cast, the bytes of UTF-8 letters would be negative where char is signed
            // and turn into spaces too.
            if (static_cast<unsigned char>(c) < 32 && c != '\t')
                out += ' ';
            else
                out += c;
        }
    }
    return out;
}

// Puts a no-break space before every group of three digits counted from the right, so a number
// never wraps within a table cell. For 1234567 the gaps fall at i = 1 and i = 4, where 6 and 3
// digits remain: "1 234 567".
std::string Grouped(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += "\u00a0";
        out += digits[i];
    }
    return out;
}

// A decimal comma, a true minus sign, and the metres' digits in groups of
// three: "−1 043 220,10".
std::string Fixed(double value, int places, bool grouped = false)
{
    char text[64];
    // The digits are made from the absolute value and the sign is added at the end, so the
    // grouping below counts digits only.
    std::snprintf(text, sizeof text, "%.*f", places, std::fabs(value));
    std::string digits = text;
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0)
            out += "\u00a0";
        out += whole[i];
    }
    if (point != std::string::npos)
        out += "," + digits.substr(point + 1);
    // The sign depends on the rounded text, not on the value alone: -0.004 at two places prints as
    // "0.00", reads back as zero and gets no minus.
    return (value < 0 && std::strtod(text, nullptr) != 0 ? "\u2212" : "") + out;
}

// One decimal with a point, the form that SVG numbers take; Fixed, with its comma and its spaces,
// is for readers only.
std::string Pixel(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Opens the file twice, first for its size and then for its hash. An unreadable file gives a
// record with Size -1 instead of an exception, so a report can still be made when a file has gone.
ReportFile FileFacts(const std::string& path)
{
    ReportFile facts { path, -1, {} };
    try {
        BinaryFile file(path, FileMode::Read);
        facts.Size = file.Size();
        file.Close();
        facts.Sha256 = FileSha256(path);
    } catch (const Error&) {
        // The size may already be set when hashing fails. Resetting it keeps -1 as the one sign of
        // an unreadable file, which FileRow tests for both of its cells.
        facts.Size = -1;
    }
    return facts;
}

std::string FileRow(const char* role, const ReportFile& facts)
{
    const std::string size = facts.Size < 0 ? "—" : Grouped(static_cast<std::uint64_t>(facts.Size)) + " B";
    const std::string sha = facts.Size < 0 ? "soubor nelze přečíst" : facts.Sha256;
    return std::string("<tr><td>") + role + "</td><td class=\"path\">" + Escaped(facts.Path)
        + "</td><td class=\"num\">" + size + "</td><td class=\"sha\">" + sha + "</td></tr>\n";
}

// The files as sealed, or as they are now.
std::vector<ReportFile> FilesOf(const std::vector<std::string>& paths, const std::vector<ReportFile>& sealed)
{
    // Sealed facts count only when there is one for each path. SealReport passes an empty list to
    // force a fresh reading, and ReportHtml passes the record's lists, so an unsealed report gets
    // its facts while the page is built.
    if (sealed.size() == paths.size())
        return sealed;
    std::vector<ReportFile> files;
    for (const std::string& path : paths)
        files.push_back(FileFacts(path));
    return files;
}

// Kept apart from MethodText because two of its sentences use each chain text: the one for a
// chosen chain and the one for the automatic choice.
const char* const kCuzkChainText
    = "postup ČÚZK (ETRS89 → S-JTSK/05 → S-JTSK s opravnou tabulkou, výšky Bpv z "
      "modelu kvazigeoidu CR-2005), přesnost kolem 3 cm";
const char* const kGkuChainText
    = "postup GKÚ (ETRS89 → S-JTSK [JTSK03] → S-JTSK s posunovou mřížkou, výšky Bpv "
      "z modelu kvazigeoidu DVRM05)";

// The chain has no meaning for the program's own transformation, so the method is tested first.
// Automatic leaves the switch and gets the sentence that names both countries' chains.
std::string MethodText(TransformMethod method, OfficialChain chain)
{
    if (method == TransformMethod::Own)
        return "vlastní sedmiprvková transformace programu (WGS84 → Bessel 1841, Křovákovo zobrazení), "
               "přesnost kolem 1 m; výšky nad Besselovým elipsoidem";
    switch (chain) {
    case OfficialChain::Cuzk:
        return std::string("oficiální transformace, každý bod: ") + kCuzkChainText;
    case OfficialChain::Gku:
        return std::string("oficiální transformace, každý bod: ") + kGkuChainText;
    case OfficialChain::Automatic:
        break;
    }
    return std::string("oficiální transformace: v České republice ") + kCuzkChainText + "; na Slovensku "
        + kGkuChainText;
}

// The grids of the chains the run may have taken.
std::string GridRows(OfficialChain chain)
{
    struct Grid {
        const char* Role;
        const char* File;
        OfficialChain Of;
    };
    // Of is the chain a grid belongs to. A named chain lists its own two grids, and Automatic
    // lists all four, since either chain may have served some of the points.
    const Grid grids[] = {
        { "opravná tabulka ČÚZK", kCuzkTableFile, OfficialChain::Cuzk },
        { "kvazigeoid ČÚZK", kCuzkGeoidFile, OfficialChain::Cuzk },
        { "posunová mřížka GKÚ", kGkuShiftFile, OfficialChain::Gku },
        { "kvazigeoid GKÚ", kGkuGeoidFile, OfficialChain::Gku },
    };
    std::string rows;
    const std::string folder = geo::DataDirectory();
    for (const Grid& grid : grids) {
        if (chain != OfficialChain::Automatic && chain != grid.Of)
            continue;
        const std::string path = folder + "/" + grid.File;
        // This text stands in the hash cell unless FileSha256 succeeds, so a grid that cannot be
        // read still has its row. The hashes are taken while the page is built; SealReport does
        // not store them.
        std::string sha = "soubor nelze přečíst";
        try {
            sha = FileSha256(path);
        } catch (const Error&) {
        }
        rows += std::string("<tr><td>") + grid.Role + "</td><td class=\"path\">" + Escaped(grid.File)
            + "</td><td class=\"sha\">" + sha + "</td></tr>\n";
    }
    return rows;
}

// The minimums start at plus infinity and the maximums at minus infinity, so the first point
// replaces them all. The other initialisers read MinLat, which therefore must stay the first
// member. While Empty is true the limits are still infinite and must not be printed.
struct Extent {
    double MinLat = std::numeric_limits<double>::infinity(), MaxLat = -MinLat;
    double MinLon = MinLat, MaxLon = -MinLat;
    double MinX = MinLat, MaxX = -MinLat, MinY = MinLat, MaxY = -MinLat;
    bool Empty = true;
};

// Takes in only points marked Good. One failed or far-off point would otherwise stretch the ranges
// that the page gives for the converted points in the territory.
Extent ExtentOf(const PointMap& map)
{
    Extent e;
    for (const MapPoint& p : map.Points) {
        if (p.Mark != MapMark::Good)
            continue;
        e.Empty = false;
        e.MinLat = std::min(e.MinLat, p.Latitude);
        e.MaxLat = std::max(e.MaxLat, p.Latitude);
        e.MinLon = std::min(e.MinLon, p.Longitude);
        e.MaxLon = std::max(e.MaxLon, p.Longitude);
        e.MinX = std::min(e.MinX, p.X);
        e.MaxX = std::max(e.MaxX, p.X);
        e.MinY = std::min(e.MinY, p.Y);
        e.MaxY = std::max(e.MaxY, p.Y);
    }
    return e;
}

const char* ColourOf(MapMark mark)
{
    switch (mark) {
    case MapMark::Good:
        return kGoodColour;
    case MapMark::Outside:
        return kOutsideColour;
    case MapMark::Failed:
        break;
    }
    return kFailedColour;
}

// The points of one mark: one by one as round dots of a path, or beyond
// kReportPointsDrawn as cells of 4 pixels shaded by how many points each
// holds.
void AppendPoints(std::string& svg, const PointMap& map, const MapFrame& frame, MapMark mark)
{
    // The limit of dots applies to each mark by itself: 30 000 good points become cells while 12
    // failed ones on the same map stay single dots.
    const std::size_t count = map.Count(mark);
    if (count == 0)
        return;
    const int w = frame.Width(), h = frame.Height();
    if (count <= kReportPointsDrawn) {
        svg += std::string("<path fill=\"none\" stroke=\"") + ColourOf(mark)
            + "\" stroke-width=\"5\" stroke-linecap=\"round\" d=\"";
        for (const MapPoint& p : map.Points) {
            if (p.Mark != mark)
                continue;
            double x, y;
            frame.ToPixel(ToPlane(frame.System(), p), x, y);
            // A dot has a radius of 2.5 pixels, so one centred up to 2 pixels outside the picture
            // is still drawn and shows its edge.
            if (x < -2 || y < -2 || x > w + 2 || y > h + 2)
                continue;
            // A move followed by a line of zero length draws nothing but its round caps, which
            // makes a dot as wide as the stroke. All dots of a mark thus share one path element.
            svg += "M" + Pixel(x) + " " + Pixel(y) + "h0";
        }
        svg += "\"/>\n";
        return;
    }
    constexpr int kCell = 4;
    // Rounded up, so a last partial column or row has its cell too: a width of 720 gives 180
    // columns, 722 gives 181.
    const int columns = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(columns) * rows);
    std::uint32_t most = 0;
    for (const MapPoint& p : map.Points) {
        if (p.Mark != mark)
            continue;
        double x, y;
        frame.ToPixel(ToPlane(frame.System(), p), x, y);
        // Written as a negated "inside" test so that a NaN coordinate is dropped as well. The
        // conversion to an index below needs x and y to be numbers within the picture.
        if (!(x >= 0 && y >= 0 && x < w && y < h))
            continue;
        // Cells lie row by row. With 180 columns, a point at x = 9, y = 10 falls in column 2 of
        // row 2, which is index 362.
        std::uint32_t& c
            = cells[static_cast<std::size_t>(y / kCell) * columns + static_cast<std::size_t>(x / kCell)];
        most = std::max(most, ++c);
    }
    // Five shades on a logarithmic scale of the count.
    constexpr int kShades = 5;
    std::string paths[kShades];
    const double top = std::log(static_cast<double>(most) + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::uint32_t n = cells[static_cast<std::size_t>(r) * columns + c];
            if (n == 0)
                continue;
            // With 99 points in the fullest cell, top is ln 100: a cell of 1 gets shade 0, a cell
            // of 9 gets 2, and the cell of 99 reaches 5, which the minimum brings back to 4, the
            // last valid index.
            const int shade = top > 0
                ? std::min(kShades - 1, static_cast<int>(std::log(n + 1.0) / top * kShades))
                : kShades - 1;
            paths[shade] += "M" + std::to_string(c * kCell) + " " + std::to_string(r * kCell) + "h4v4h-4z";
        }
    }
    for (int s = 0; s < kShades; ++s) {
        if (paths[s].empty())
            continue;
        // The opacity rises with the shade and is rounded to one decimal: 0.4, 0.6, 0.7, 0.9 and
        // 1.0. Even the sparsest cell stays visible on the map.
        svg += std::string("<path fill=\"") + ColourOf(mark) + "\" fill-opacity=\""
            + Pixel(0.3 + 0.7 * (s + 1) / kShades) + "\" d=\"" + paths[s] + "\"/>\n";
    }
}

} // namespace

// Reads the file in pieces of 1 MiB, so its size does not decide how much memory is needed. An
// empty file gives the hash of no bytes, not an error.
std::string FileSha256(const std::string& path)
{
    BinaryFile file(path, FileMode::Read);
    sha256_ctx context;
    sha256_init(&context);
    std::vector<unsigned char> buffer(1 << 20);
    std::int64_t offset = 0;
    for (;;) {
        const std::size_t got = file.ReadSomeAt(offset, buffer.data(), buffer.size());
        if (got == 0)
            break;
        sha256_update(&context, got, buffer.data());
        // Moves on by what was really read, so a read shorter than the buffer neither skips nor
        // repeats bytes. Only a read of nothing ends the loop.
        offset += static_cast<std::int64_t>(got);
    }
    unsigned char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : digest) {
        // The high four bits go first, so the byte 0xA7 becomes "a7" and the 32 bytes of the
        // digest make 64 characters.
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

// Reads every input and output from start to end for its hash, which takes time with large files.
// Sealing again replaces the earlier time and facts.
void SealReport(TransformReport& report)
{
    report.When = LocalDateTimeText();
    report.InputFiles = FilesOf(report.Inputs, {});
    report.OutputFiles = FilesOf(report.Outputs, {});
}

// SVG paints in document order, so the order of the steps below is the order of the layers:
// background, borders, towns, axis values, scale bar, caption and points. The text classes "town"
// and "tick" get their sizes from the style sheet in ReportHtml.
std::string ReportSvg(const PointMap& map, MapSystem system, int width, int height, bool inTerritory)
{
    MapFrame frame(system, width, height);
    PlaneBox box;
    for (const MapPoint& p : map.Points) {
        // inTerritory only keeps outside points from widening the view; they are still drawn where
        // they fall within it. Failed points with a position count towards the view in either
        // case.
        if (!inTerritory || p.Mark != MapMark::Outside)
            box.Add(ToPlane(system, p));
    }
    // With no point to fit, the map shows the whole territory instead of an empty box.
    if (box.Empty)
        box = TerritoryBox(system);
    frame.Fit(box, 24);
    // The viewBox equals the size in pixels, so coordinates from the frame are written as they
    // are, and the page's CSS can still stretch the picture to the paper's width.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"map\" viewBox=\"0 0 "
        + std::to_string(width) + " " + std::to_string(height) + "\" width=\"" + std::to_string(width)
        + "\" height=\"" + std::to_string(height)
        + "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#f4f7fb\"/>\n";
    // The borders: the two countries filled, the neighbours' lines.
    for (const PlaneRing& ring : BorderPlane(system)) {
        const bool ours = ring.Country == "CZE" || ring.Country == "SVK";
        svg += std::string("<path fill=\"") + (ours ? "#ffffff" : "none") + "\" stroke=\""
            + (ours ? "#555555" : "#aaaaaa") + "\" stroke-width=\"" + (ours ? "1.2" : "0.8") + "\" d=\"";
        for (std::size_t i = 0; i < ring.Points.size(); ++i) {
            double x, y;
            frame.ToPixel(ring.Points[i], x, y);
            svg += (i == 0 ? "M" : "L") + Pixel(x) + " " + Pixel(y);
        }
        // Z draws the line back to the start, so a ring closes whether or not its last point
        // repeats the first.
        svg += "Z\"/>\n";
    }
    for (const PlaneTown& town : TownPlane(system)) {
        double x, y;
        frame.ToPixel(town.At, x, y);
        // A town outside the fitted view is left out together with its label.
        if (x < 0 || y < 0 || x > width || y > height)
            continue;
        svg += "<circle cx=\"" + Pixel(x) + "\" cy=\"" + Pixel(y) + "\" r=\"2\" fill=\"#333\"/><text x=\""
            + Pixel(x + 4) + "\" y=\"" + Pixel(y - 3) + "\" class=\"town\">" + Escaped(town.Name)
            + "</text>\n";
    }
    // The axes' values and the scale bar.
    for (const AxisTick& tick : HorizontalTicks(frame, 110)) {
        svg += "<line x1=\"" + Pixel(tick.Pixel) + "\" y1=\"" + std::to_string(height - 6) + "\" x2=\""
            + Pixel(tick.Pixel) + "\" y2=\"" + std::to_string(height) + "\" stroke=\"#333\"/><text x=\""
            + Pixel(tick.Pixel + 2) + "\" y=\"" + std::to_string(height - 8) + "\" class=\"tick\">"
            + tick.Text + "</text>\n";
    }
    for (const AxisTick& tick : VerticalTicks(frame, 70)) {
        if (tick.Pixel < 24 || tick.Pixel > height - 20)
            continue; // clear of the caption and of the bottom values
        svg += "<line x1=\"0\" y1=\"" + Pixel(tick.Pixel) + "\" x2=\"6\" y2=\"" + Pixel(tick.Pixel)
            + "\" stroke=\"#333\"/><text x=\"8\" y=\"" + Pixel(tick.Pixel + 4) + "\" class=\"tick\">"
            + tick.Text + "</text>\n";
    }
    const ScaleBar bar = ScaleBarFor(frame, 150);
    // The bar's right end and its base line. In a 720 x 540 map they are 704 and 512, so a bar of
    // 120 pixels runs from 584 to 704 and its pale backing, 8 pixels wider on each side, from 576
    // to 712.
    const double right = width - 16, bottom = height - 28;
    svg += "<rect x=\"" + Pixel(right - bar.Pixels - 8) + "\" y=\"" + Pixel(bottom - 22) + "\" width=\""
        + Pixel(bar.Pixels + 16) + "\" height=\"26\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n";
    svg += "<path d=\"M" + Pixel(right - bar.Pixels) + " " + Pixel(bottom - 5) + "v5h" + Pixel(bar.Pixels)
        + "v-5\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"/><text x=\""
        + Pixel(right - bar.Pixels / 2) + "\" y=\"" + Pixel(bottom - 8)
        + "\" class=\"tick\" text-anchor=\"middle\">" + bar.Text + "</text>\n";
    svg += std::string("<text x=\"") + std::to_string(width - 8)
        + "\" y=\"16\" class=\"tick\" text-anchor=\"end\">"
        + (system == MapSystem::Jtsk ? "S-JTSK (EPSG:5514), X a Y v metrech"
                                     : "WGS84, délka a šířka ve stupních")
        + " · sever nahoře</text>\n";
    // The points over everything: none hides under the scale bar.
    for (MapMark mark : { MapMark::Good, MapMark::Outside, MapMark::Failed })
        AppendPoints(svg, map, frame, mark);
    svg += "</svg>\n";
    return svg;
}

// Only reads the record and returns the whole page as one string. Sections follow the order on
// paper, and some depend on the run: grids appear for the official method only, and the second map
// only when points lie outside.
std::string ReportHtml(const TransformReport& report)
{
    std::string html = R"(<!DOCTYPE html>
<html lang="cs"><head><meta charset="utf-8">
<title>Protokol o transformaci souřadnic</title>
<style>
@page { size: A4; margin: 14mm 12mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #111; max-width: 190mm; margin: 0 auto; }
h1 { font-size: 16pt; margin: 0 0 4mm; }
h2 { font-size: 12pt; margin: 5mm 0 2mm; border-bottom: 1px solid #888; }
table { border-collapse: collapse; width: 100%; }
td, th { border: 1px solid #bbb; padding: 1mm 1.5mm; text-align: left; vertical-align: top; }
th { background: #eef1f5; }
td.num { text-align: right; white-space: nowrap; }
td.sha { font-family: "DejaVu Sans Mono", monospace; font-size: 7.5pt; word-break: break-all; }
td.path { word-break: break-all; }
td.line { font-family: "DejaVu Sans Mono", monospace; font-size: 8pt; word-break: break-all; }
svg.map { width: 100%; height: auto; border: 1px solid #888; break-inside: avoid; }
svg text.town { font-size: 11px; fill: #333; }
svg text.tick { font-size: 10px; fill: #000; }
.legend span { display: inline-block; width: 3mm; height: 3mm; border-radius: 50%; margin: 0 1mm 0 3mm; }
.map-block { break-inside: avoid; }
.failures { break-before: auto; }
</style></head><body>
<h1>Protokol o transformaci souřadnic</h1>
<table>
)";
    html += "<tr><th>Program</th><td>prevod " PREVOD_VERSION " (" + Escaped(report.Action) + ")</td></tr>\n";
    // An unsealed report gets the present time, just as FilesOf gives it the files as they are
    // now.
    html += "<tr><th>Datum a čas</th><td>" + (report.When.empty() ? LocalDateTimeText() : report.When)
        + "</td></tr>\n";
    html += "<tr><th>Metoda</th><td>" + MethodText(report.Method, report.Chain) + "</td></tr>\n";
    html += "<tr><th>Vstupní soustava</th><td>" + Escaped(report.SystemIn) + "</td></tr>\n";
    html += "<tr><th>Výstupní soustava</th><td>" + Escaped(report.SystemOut) + "</td></tr>\n</table>\n";
    if (report.Method == TransformMethod::Official) {
        html += "<h2>Mřížky</h2>\n<table><tr><th>Mřížka</th><th>Soubor</th><th>SHA-256</th></tr>\n"
            + GridRows(report.Chain) + "</table>\n";
    }
    html += "<h2>Soubory</h2>\n<table><tr><th>Role</th><th>Soubor</th><th>Velikost</th><th>SHA-256</th></"
            "tr>\n";
    for (const ReportFile& file : FilesOf(report.Inputs, report.InputFiles))
        html += FileRow("vstup", file);
    for (const ReportFile& file : FilesOf(report.Outputs, report.OutputFiles))
        html += FileRow("výstup", file);
    html += "</table>\n<h2>Počty bodů</h2>\n<table>\n";
    html += "<tr><th>Převedeno</th><td class=\"num\">" + Grouped(report.Converted) + "</td></tr>\n";
    // The row depends on whether the run counted these points, not on how many there were: a count
    // of 0 is still shown, while an unset value leaves the row out.
    if (report.Method == TransformMethod::Official && report.ByGku) {
        html += "<tr><th>z toho postupem GKÚ (Slovensko)</th><td class=\"num\">" + Grouped(*report.ByGku)
            + "</td></tr>\n";
    }
    html += "<tr><th>S chybou (nepřevedeno)</th><td class=\"num\">" + Grouped(report.Failed) + "</td></tr>\n";
    html += "<tr><th>Mimo Českou republiku a Slovensko</th><td class=\"num\">" + Grouped(report.Outside)
        + "</td></tr>\n</table>\n";

    const Extent e = ExtentOf(report.Map);
    html += "<h2>Rozsah převedených bodů v území</h2>\n";
    // Tested before any limit is printed, because without a good point the limits are still
    // infinite.
    if (e.Empty) {
        html += "<p>Žádný bod v území.</p>\n";
    } else {
        html += "<table><tr><th>Soustava</th><th>Souřadnice</th><th>Od</th><th>Do</th></tr>\n";
        // Six decimals of a degree of latitude are about 0.1 m on the ground; the metres below go
        // to centimetres.
        html += "<tr><td rowspan=\"2\">WGS84</td><td>zeměpisná šířka B</td><td class=\"num\">"
            + Fixed(e.MinLat, 6) + "°</td><td class=\"num\">" + Fixed(e.MaxLat, 6) + "°</td></tr>\n";
        html += "<tr><td>zeměpisná délka L</td><td class=\"num\">" + Fixed(e.MinLon, 6)
            + "°</td><td class=\"num\">" + Fixed(e.MaxLon, 6) + "°</td></tr>\n";
        html += "<tr><td rowspan=\"2\">S-JTSK (EPSG:5514)</td><td>X</td><td class=\"num\">"
            + Fixed(e.MinX, 2, true) + " m</td><td class=\"num\">" + Fixed(e.MaxX, 2, true)
            + " m</td></tr>\n";
        html += "<tr><td>Y</td><td class=\"num\">" + Fixed(e.MinY, 2, true) + " m</td><td class=\"num\">"
            + Fixed(e.MaxY, 2, true) + " m</td></tr>\n</table>\n";
    }

    html += "<div class=\"map-block\"><h2>Mapa bodů</h2>\n";
    // Decides both the first map's view and whether a second one follows. With points outside, the
    // first map is fitted to the rest and the overview below to all; with none, one map fitted to
    // everything is enough.
    const bool outside = report.Map.Count(MapMark::Outside) > 0;
    html += ReportSvg(report.Map, report.Shown, 720, 540, outside);
    html += "<p class=\"legend\"><span style=\"background:" + std::string(kGoodColour)
        + "\"></span>převedené body (" + Grouped(report.Map.Count(MapMark::Good))
        + ")<span style=\"background:" + kOutsideColour + "\"></span>mimo území ("
        + Grouped(report.Map.Count(MapMark::Outside)) + ")<span style=\"background:" + kFailedColour
        + "\"></span>řádky s chybou, které mají polohu (" + Grouped(report.Map.Count(MapMark::Failed)) + ")";
    if (report.Map.Points.size() > kReportPointsDrawn)
        html += "; nad " + Grouped(kReportPointsDrawn) + " bodů kreslena hustota po buňkách";
    if (report.Map.Cut)
        html += "; mapa ukazuje jen prvních " + Grouped(report.Map.Points.size()) + " bodů";
    html += ".</p></div>\n";
    if (outside) {
        // Where the points outside lie, with the others.
        html += "<div class=\"map-block\"><h2>Přehled se všemi body</h2>\n";
        html += ReportSvg(report.Map, report.Shown, 720, 400);
        html += "</div>\n";
    }

    html += "<div class=\"failures\"><h2>Řádky s chybou</h2>\n";
    if (report.Failures.empty()) {
        html += "<p>Žádné.</p>\n";
    } else {
        html += "<table><tr><th>Řádek</th><th>Obsah</th><th>Důvod</th></tr>\n";
        // The smaller of the two numbers, as the record may hold fewer failures than the page
        // would list.
        const std::size_t shown = std::min(report.Failures.size(), kReportedFailures);
        for (std::size_t i = 0; i < shown; ++i) {
            const ReportFailure& f = report.Failures[i];
            // The line's text is as it stood in the list, possibly in code page 1250; Escaped
            // turns it into UTF-8 here.
            html += "<tr><td class=\"num\">" + std::to_string(f.Line) + "</td><td class=\"line\">"
                + Escaped(f.Text) + "</td><td>" + Escaped(f.Reason) + "</td></tr>\n";
        }
        html += "</table>\n";
        // Counted from the run's total, since Failures holds only the first of them: 2500 failed
        // with 1000 listed leaves 1500. The comparison keeps the unsigned subtraction from
        // wrapping round to a huge number.
        const std::uint64_t more = report.Failed > shown ? report.Failed - shown : 0;
        if (more > 0)
            html += "<p>… a dalších " + Grouped(more) + " řádků s chybou.</p>\n";
    }
    html += "</div>\n</body></html>\n";
    return html;
}

void WriteReport(const TransformReport& report, const std::string& path)
{
    // The page is complete in memory before the output is opened, so an exception while building
    // it leaves the target untouched.
    const std::string html = ReportHtml(report);
    OutputFile output(path);
    BinaryFile file = output.TakeFile();
    file.WriteAt(0, html.data(), html.size());
    file.Close();
    // Comes last, after the write and the close. If either throws, the commit is not reached and
    // the new page does not replace an earlier file.
    output.Commit();
}

// OwnJtsk leaves the switch for the last return. Only a named system takes its label from the geo
// tables; the other kinds have wording that also tells the order and sign of the coordinates.
std::string ListInputSystemText(const ListLayout& layout)
{
    switch (layout.Kind) {
    case ListInputKind::Geographic:
        return "WGS84/ETRS89, zeměpisná šířka B a délka L";
    case ListInputKind::SurveyJtsk:
        return "S-JTSK, Y X kladné (geodetické)";
    case ListInputKind::OwnJtsk:
        break;
    case ListInputKind::NamedSystem:
        return geo::SystemLabel(geo::SystemOf(SystemOfInput(layout)));
    }
    return "S-JTSK, X Y záporné (EPSG:5514)";
}

std::string ListOutputSystemText(ListOutputForm form)
{
    switch (form) {
    case ListOutputForm::Jtsk:
        return "S-JTSK, X Y záporné (EPSG:5514)";
    case ListOutputForm::JtskYX:
        return "S-JTSK, Y X kladné (geodetické)";
    case ListOutputForm::Wgs:
        return "WGS84, zeměpisná šířka B a délka L ve stupních desetinně";
    case ListOutputForm::WgsDms:
        return "WGS84, zeměpisná šířka B a délka L ve stupních, minutách a vteřinách";
    // The forms above have wording of their own; any other form stands for a system whose label
    // the geo tables give.
    default:
        break;
    }
    return geo::SystemLabel(geo::SystemOf(SystemOfForm(form)));
}

MapSystem ListOutputMapSystem(ListOutputForm form)
{
    // Degrees are shown as degrees; every plane system on S-JTSK's map.
    return geo::SystemOf(SystemOfForm(form)).Degrees ? MapSystem::Wgs : MapSystem::Jtsk;
}

// Call it after the run has finished: the input is read a second time for the map and the output
// is hashed, so both must be in place and the input unchanged.
TransformReport ListReport(const std::string& action, const std::string& input, const std::string& output,
    const ListInspection& inspection, TransformMethod method, const ListResult& result)
{
    TransformReport report;
    report.Action = action;
    report.Method = method;
    report.Inputs = { input };
    report.Outputs = { output };
    // The layout must be present, so the inspection has to be one whose detection succeeded. The
    // same layout reads the points again below, which makes the map follow the reading described
    // in SystemIn.
    const ListLayout& layout = *inspection.Detection.Layout;
    report.SystemIn = ListInputSystemText(layout);
    report.SystemOut = ListOutputSystemText(inspection.OutputForm());
    report.Shown = ListOutputMapSystem(inspection.OutputForm());
    report.Chain = RequestedOfficialChain();
    report.Converted = result.Converted;
    report.ByGku = result.ByGku;
    report.Failed = result.Failed;
    for (const ListFailure& f : result.Failures)
        report.Failures.push_back({ f.Line, f.Text, f.Reason });
    report.Map = ListPointMap(input, layout, kReportMapPoints);
    // Failures are matched to the map by line number, so both must count the input's lines alike.
    for (const ListFailure& f : result.Failures)
        report.Map.MarkFailed(f.Line, f.Reason);
    // Taken from the map after the failed lines have been marked, so that the number agrees with
    // the marks that are drawn and shown in the legend.
    report.Outside = report.Map.Count(MapMark::Outside);
    SealReport(report);
    return report;
}

// Failed, ByGku and Failures keep their defaults, so the page shows no failed lines and no row for
// GKÚ's share.
TransformReport BulkReport(const std::string& action, bool toLayers, const std::string& input,
    const std::vector<std::string>& outputs, TransformMethod method, std::int64_t points)
{
    TransformReport report;
    report.Action = action;
    report.Method = method;
    report.Inputs = { input };
    report.Outputs = outputs;
    report.Chain = RequestedOfficialChain();
    const char* waypoints = "WGS84, zeměpisná šířka a délka (body CSV nebo GPX)";
    const char* layers = "WGS84 a S-JTSK X Y záporné (EPSG:5514), dvě bodové vrstvy";
    report.SystemIn = toLayers ? waypoints : "S-JTSK X Y záporné (EPSG:5514), bodová vrstva";
    report.SystemOut = toLayers ? layers : waypoints;
    report.Shown = MapSystem::Jtsk;
    // A negative count becomes 0 first; cast directly, -1 would turn into 18446744073709551615.
    report.Converted = static_cast<std::uint64_t>(std::max<std::int64_t>(points, 0));
    // The waypoint file of the run, whichever side it stood on.
    try {
        // The waypoints are the input on the way to layers and the first output on the way back,
        // so that file is read for the map. With no outputs on the way back there is nothing to
        // read and the map stays empty.
        if (toLayers || !outputs.empty())
            report.Map = WaypointPointMap(toLayers ? input : outputs.front(), kReportMapPoints);
    } catch (const Error&) {
    }
    report.Outside = report.Map.Count(MapMark::Outside);
    SealReport(report);
    return report;
}

} // namespace prevod
