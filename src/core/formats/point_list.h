#pragma once
// Point lists: the text files surveyors and GNSS receivers exchange, one
// point a line ("1001 741234.12 1043210.55 245.30 kód", "P1,50.1,14.5,300",
// "cislo;B;L;h" with decimal commas). This file knows their bytes only: how a
// line splits into cells, how the layout (separator, decimal mark, header,
// what each column holds) is told from the first lines, and how a line is
// written back with only its coordinate cells replaced. No transformation.

#include "core/base/notation.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prevod {

enum class ListSeparator {
    Blanks, // runs of spaces and tabs
    Semicolon,
    Comma,
};

// What a column holds. S-JTSK comes in two sign conventions: the surveyors'
// positive Y (westing) and X (southing), and the program's own negative
// east-north X and Y (EPSG:5514), where X = -Y and Y = -X of the surveyors'.
enum class ColumnRole {
    Other, // kept byte for byte: codes, descriptions, anything
    Number, // the point number, kept byte for byte
    Latitude,
    Longitude,
    SurveyY, // surveyors' Y, positive
    SurveyX, // surveyors' X, positive
    OwnX, // the program's X, negative (east)
    OwnY, // the program's Y, negative (north)
    Height,
    // The first and second coordinate, in metres, of a system the user
    // names (ListLayout::System): a list in TM33, UTM or S-JTSK/05.
    FirstOfSystem,
    SecondOfSystem,
};

// A role and how many cells it spans: an angle may be written as degrees,
// minutes and seconds in three cells ("50 05 15.083"), or degrees and
// minutes in two.
struct ListColumn {
    ColumnRole Role = ColumnRole::Other;
    int Cells = 1;
};

// The kind of coordinates a list holds, given by its coordinate columns.
enum class ListInputKind {
    Geographic, // WGS84/ETRS89 latitude and longitude
    SurveyJtsk, // S-JTSK Y X, positive
    OwnJtsk, // S-JTSK X Y, negative (EPSG:5514)
    NamedSystem, // the coordinates of ListLayout::System, never told by the lines
};

// The character set of the list's non-ASCII bytes, for what the conversion
// writes itself (the degree sign).
enum class ListCodePage { Ascii, Utf8, Cp1250 };

struct ListLayout {
    ListSeparator Separator = ListSeparator::Blanks;
    DecimalMark Mark = DecimalMark::Point; // Point or Comma
    ListCodePage CodePage = ListCodePage::Ascii;
    // 1-based line numbers. Lines before FirstPointLine that are not the
    // header pass through unchanged; HeaderLine is 0 when there is none.
    std::size_t HeaderLine = 0;
    std::size_t FirstPointLine = 1;
    // The columns from the first, in order; cells beyond the last are kept.
    std::vector<ListColumn> Columns;
    ListInputKind Kind = ListInputKind::Geographic;
    // Of a NamedSystem list: the system's short name (core/geo/systems.h).
    std::string System = {};
};

// What the user gives in place of the detection; an empty field is detected.
struct ListLayoutOverrides {
    std::optional<ListSeparator> Separator;
    std::optional<DecimalMark> Mark; // Point or Comma
    std::optional<bool> Header;
    std::optional<std::vector<ListColumn>> Columns;
    // The system of the columns a and b (FirstOfSystem, SecondOfSystem).
    std::string System = {};
};

// A layout, or why it could not be told ("columns 2 and 3 could each be
// S-JTSK Y or X"). Never a guess.
// What the user can give to settle a layout the lines do not decide; each
// front end says it in its own words (prevod-cli by its options, the dialog
// by its table), so the reason itself names none.
enum class ListHint {
    None,
    Columns, // the roles of the columns
    DecimalMark, // the decimal mark
    ToJtsk, // the output form: S-JTSK, the list holds latitudes and longitudes
    ToWgs, // the output form: WGS84, the list holds S-JTSK already
    Jtsk05, // the system and the columns: S-JTSK/05, whose axes the values do not tell
    ClassicForm, // the output form: S-JTSK or WGS84, the forms a list's GeoPackage layer takes
};

struct ListDetection {
    std::optional<ListLayout> Layout;
    std::string Error; // why not, in Czech
    ListHint Hint = ListHint::None;
    explicit operator bool() const { return Layout.has_value(); }
};

// The first lines of a list that the layout is told from: at most this many
// bytes; a sample that long may end inside a line.
inline constexpr std::size_t kListSampleBytes = 1 << 16;

// The values a coordinate column can hold, inclusive: those of the served
// territory in each system, which the caller gives (the point-list
// conversion passes the territory's, convert/list_conversion.h); the
// surveyors' positive S-JTSK Y and X, the program's X Y being them negated,
// S-JTSK/05 them plus 5 000 000 m.
struct ListValueRange {
    double Min, Max;
};
struct ListValueRanges {
    ListValueRange Latitude, Longitude, SurveyY, SurveyX;
};

// Tells the layout from the first lines of a list (a UTF-8 byte-order mark
// at the start allowed), as far as the overrides leave it open, a column's
// role by the values `ranges` allow.
ListDetection DetectListLayout(
    std::string_view firstLines, const ListValueRanges& ranges, const ListLayoutOverrides& overrides = {});

// The code page of a list's first lines: UTF-8 with a byte-order mark or when
// they are valid UTF-8 with a character above U+007F, else code page 1250
// where a byte is above 127 (as Czech Excel and older software save text),
// else ASCII. Unless `whole`, the lines are a sample whose last line may be
// cut, and that line is left out.
ListCodePage ListCodePageOf(std::string_view firstLines, bool whole);
// A text of a list (a title, a cell, a line) in UTF-8, read in its code page.
std::string ListTextInUtf8(std::string_view text, ListCodePage codePage);

// Reads a column list, the roles from the first column on,
// separated by commas: id (point number), - (kept), lat, lon, lat2/lon2
// (degrees and minutes in two columns), lat3/lon3 (degrees, minutes and
// seconds in three), y, x (surveyors' positive S-JTSK), e, n (the program's
// own negative X and Y), h (height), a, b (the first and second coordinate
// of a system named apart: ListLayoutOverrides::System); "id,y,x,h". The
// reason when it cannot.
std::optional<std::vector<ListColumn>> ReadColumnRoles(std::string_view roles, std::string& error);

// One cell: bytes [Begin, End) of its line. A quoted cell of a ';' or ','
// list ("50,0875231", as some spreadsheets save every cell) is the text
// inside its quotes, where a quote is written twice; the quotes stay in the
// line around it.
struct ListCell {
    std::size_t Begin = 0;
    std::size_t End = 0;
    bool Quoted = false;
};

// Splits a line (without its line feed; a carriage return at its end and a
// byte-order mark at `from` are not cells) into cells. In a ';' or ',' list
// a cell that begins with a quote is quoted when its closing quote is
// followed by the separator or the end of the line (blanks between allowed);
// else it is the bytes up to the next separator after its closing quote, or
// the rest of the line without one, quotes and all.
void SplitListLine(
    std::string_view line, ListSeparator separator, std::vector<ListCell>& cells, std::size_t from = 0);

// A cell's text as a field or a title holds it: a quoted cell's doubled
// quotes made single, any other cell as it stands.
std::string ListCellText(std::string_view line, const ListCell& cell);

// True for a line that passes through unchanged wherever it stands: empty,
// blank, or a comment starting with '#'.
bool IsListPassLine(std::string_view line);

// The bytes of a line before its cells that belong to no cell: a byte-order
// mark on the first line.
std::size_t ListLinePrefix(std::string_view line, std::size_t lineNumber);

// A text for a span of cells: one cell as it stands, several joined by single
// spaces (degrees, minutes and seconds for the notation parser).
std::string_view SpanText(std::string_view line, const std::vector<ListCell>& cells, std::size_t first,
    int count, std::string& joined);

// The first cell of each column of the layout; the cells that hold the
// coordinates and the height are [Cell, Cell + Cells).
struct ColumnCells {
    ColumnRole Role;
    std::size_t Cell;
    int Cells;
};
std::vector<ColumnCells> CellsOfColumns(const ListLayout& layout);

// Writes `line` to `out` with the cell spans replaced: every other byte (the
// separators, the other cells, a carriage return) as it was. `spans` are
// [first cell, cell count) pairs in increasing order, each with its text.
struct CellReplacement {
    std::size_t Cell;
    int Cells;
    std::string_view Text;
};
void AppendReplaced(std::string& out, std::string_view line, const std::vector<ListCell>& cells,
    const std::vector<CellReplacement>& replacements);

// A few words for a role, as --show-layout and a dialog show it.
std::string_view RoleName(ColumnRole role);
std::string_view SeparatorName(ListSeparator separator);

} // namespace prevod
