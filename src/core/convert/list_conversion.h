#pragma once
// The conversion of a point list (formats/point_list.h) between WGS84 and
// S-JTSK: every point line gets its coordinates, and its height where it has
// one, replaced; every other byte of the file stays as it was. The same
// steps serve the command line and a dialog:
//
//   1. InspectList reads the first lines and tells the layout (or why it
//      cannot); the user may override any part and inspect again.
//   2. DescribeList and the preview show what was told.
//   3. ConvertList streams the whole file on worker threads, reporting
//      progress, stopping on a cancel flag, collecting failed lines.
//
// The numbers a list gets are those wgs2jtsk and jtsk2wgs print for the same
// values: the same reading of the text, the same transformation, metres as
// they print them; degrees to 9 places or as degrees, minutes and seconds.

#include "core/formats/point_list.h"
#include "core/geo/systems.h"
#include "core/geo/transform.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace prevod {

// The value ranges the layout of a list is told by: the served territory's
// in each system (geo::RangesIn).
ListValueRanges TerritoryListRanges();

// What the converted list holds in the coordinate columns.
enum class ListOutputForm {
    Jtsk, // the program's own S-JTSK "X Y", negative, as wgs2jtsk prints
    JtskYX, // the surveyors' S-JTSK "Y X", positive
    Wgs, // latitude and longitude in decimal degrees, 9 places
    WgsDms, // 50°05'15.08300"N 14°25'10.12345"E
    // The further systems of core/geo/systems.h with two coordinates and a
    // height, in their axis order; metres as the point commands print them.
    Etrs89,
    Etrs89Dms,
    Jtsk05,
    Jtsk05YX,
    Tm33,
    Tm33En,
    Tm34,
    Tm34En,
    Utm33,
    Utm34,
};

// The system a form writes, and the form of a system (none for the
// geocentric ones, whose three coordinates a list's two columns cannot hold,
// and for a refused one).
geo::SystemId SystemOfForm(ListOutputForm form);
std::optional<ListOutputForm> FormOfSystem(geo::SystemId system);
// The system the list's coordinates are in: WGS84, S-JTSK Y X or X Y, or
// the one named (FindSystem of ListLayout::System, S-JTSK's when none).
geo::SystemId SystemOfInput(const ListLayout& layout);

// 50°05'15.08300"N: seconds to 5 places as the dialogs round them, carried
// into the minutes and degrees when they round to 60; the degree sign in
// the code page's bytes.
void AppendDms(std::string& out, double angle, bool latitude, DecimalMark mark, ListCodePage codePage);

// The output form when the user names none: S-JTSK "X Y" for geographic
// input, decimal degrees for S-JTSK input.
ListOutputForm DefaultOutputForm(ListInputKind kind);
// True when the form is one that input of the kind converts to.
bool FormFitsInput(ListOutputForm form, ListInputKind kind);

// One input line of the preview, split into cells as the layout reads it.
struct ListPreviewLine {
    enum class Kind { Passed, Header, Point };
    std::size_t Number = 0; // 1-based
    Kind What = Kind::Passed;
    std::vector<std::string> Cells; // the cells' bytes; a Passed line is one cell
};

// What InspectList found: the layout (or the reason there is none) and the
// first lines split by it. The user's overrides are kept beside, so that a
// dialog can change one part and inspect again; to change one column's
// role, it copies Detection.Layout->Columns, changes that column and gives
// the copy as Overrides.Columns.
struct ListInspection {
    ListDetection Detection;
    ListLayoutOverrides Overrides;
    std::optional<ListOutputForm> Form; // the user's choice, else the default of the kind
    std::vector<ListPreviewLine> Preview;
    // The code page the list is written in, told with or without a layout:
    // a dialog shows the preview's bytes by it (ListTextInUtf8).
    ListCodePage CodePage = ListCodePage::Ascii;

    // The form the conversion writes; only with a layout.
    ListOutputForm OutputForm() const { return Form ? *Form : DefaultOutputForm(Detection.Layout->Kind); }
};

// Reads the first lines of `input` (64 KiB) and tells the layout. Throws
// InOutError when the file cannot be read.
ListInspection InspectList(const std::string& input, const ListLayoutOverrides& overrides = {},
    std::optional<ListOutputForm> form = std::nullopt, std::size_t previewLines = 20);

// The layout as a user reads it, one item a line ("separator: ...",
// "column 2: S-JTSK Y", "output: ..."), with the method's height.
std::string DescribeList(const ListInspection& inspection, TransformMethod method);

// The output's name when the user gives none: beside the input, "_jtsk" or
// "_wgs" before its suffix ("body.csv" -> "body_jtsk.csv").
std::string ProposedListOutput(const std::string& input, ListOutputForm form);

// A line that could not be converted: nothing was written for it.
struct ListFailure {
    std::uint64_t Line = 0; // 1-based
    std::string Text; // the line's bytes, without its line end; of a too long line its first bytes
    std::string Reason;
};

struct ListProgress {
    std::uint64_t Lines = 0; // lines written so far
    std::int64_t Bytes = 0; // input bytes of the lines written
    std::int64_t TotalBytes = 0; // of the input
};

struct ListRunOptions {
    TransformMethod Method = TransformMethod::Own;
    int Threads = 0; // 0 one per core, 1 a single loop; the output is the same
    // Points outside the Czech Republic and Slovakia (geo/territory.h)
    // converted as well; by default each is a failed line.
    bool Anywhere = false;
    // Called on the calling thread, now and then and at the end.
    std::function<void(const ListProgress&)> Progress;
    // Called on the calling thread for each failed line, in line order.
    std::function<void(const ListFailure&)> Failure;
    // Set from anywhere to stop: the output is then not written at all.
    const std::atomic<bool>* Cancel = nullptr;
};

struct ListResult {
    std::uint64_t Converted = 0; // point lines converted
    std::uint64_t Failed = 0; // point lines that failed
    std::uint64_t ByGku = 0; // of the converted, those that went by GKÚ's official chain (Slovakia)
    std::vector<ListFailure> Failures; // the first kKeptListFailures of them
    bool Cancelled = false; // nothing was written
};

inline constexpr std::size_t kKeptListFailures = 1000;

// The input named as the output, or a layout that does not fit: nothing is
// read or written.
class ListRefusal : public std::runtime_error {
public:
    explicit ListRefusal(const std::string& reason, ListHint hint = ListHint::None)
        : std::runtime_error(reason)
        , hint_(hint)
    {
    }
    // What would settle it, which each front end says in its own words.
    ListHint Hint() const { return hint_; }

private:
    ListHint hint_;
};

// Converts `input` into `output` by the inspection's layout and form, through
// the output rule (OutputFile: a temporary file put in place at the end).
// A failed line is reported and left out; the others go on. Throws
// ListRefusal, InOutError, and DataFileError when the official method's grids
// are missing (nothing is written then).
//
// An output ending in ".gpkg" gets the points as one point layer of that
// GeoPackage instead (ListGeoPackageLayer), in one transaction: a run that
// fails, is refused or cancelled leaves the GeoPackage as it was.
ListResult ConvertList(const std::string& input, const std::string& output, const ListInspection& inspection,
    const ListRunOptions& options);

// The layer a list becomes in a GeoPackage: named as the GeoPackage's file
// without ".gpkg", a layer of that name replaced and every other kept; in
// EPSG:5514 (x the program's X) for S-JTSK output, EPSG:4326 (x the
// longitude) for WGS84. Its fields are the point number (text), the height
// (real) and the kept columns (texts, UTF-8; a code page 1250 list's bytes
// converted) in the order they stand in the list, named by the header's
// titles, or "cislo", "vyska" and "sloupec_N" (N the column's number) where
// there is no header or a title is empty or taken; the height, which holds
// the converted height, is named as the text output renames its title
// ("H" or "h" by the form) where there is a header. The kept columns beyond the layout's are those
// the first lines (the header included) hold; in a list separated by blanks
// they are one field, the rest of the line as it stands ("fence post"),
// named by the rest of the header.
struct ListGeoPackageField {
    std::string Name;
    bool Height = false; // else a text of cell Cell
    bool Rest = false; // the text from cell Cell to the line's last cell
    std::size_t Cell = 0;
};
std::vector<ListGeoPackageField> ListGeoPackageFields(
    const std::string& input, const ListLayout& layout, ListOutputForm form);

// The position of each point line of `input` read by `layout`, by the own
// method and wherever it lies (a map's points): `each` gets the line, the
// WGS84 latitude and longitude and the program's S-JTSK X and Y, for at
// most `limit` lines; a line whose coordinates cannot be read is left out
// (its height is not read). True when it
// stopped at the limit. Throws InOutError when the file cannot be read.
bool ForEachListPosition(const std::string& input, const ListLayout& layout, std::uint64_t limit,
    const std::function<void(std::uint64_t line, double latitude, double longitude, double x, double y)>&
        each);

} // namespace prevod
