/*
 * Works out how a text list of points is laid out and gives the helpers that split, read and
 * rewrite its lines. Detection runs in steps that build on each other: code page, content lines,
 * separator, decimal mark, first point line, columns, header. Each cell earns bits for what its
 * value could be; the bits that hold in three quarters of a column's lines are paired into
 * coordinates, and exactly one pair makes a layout. Otherwise the result carries a message in
 * place of a layout. Cells are byte offsets into their line, so a line and its cells must be kept
 * together.
 */
#include "core/formats/point_list.h"

#include "core/base/errors.h"
#include "core/base/text_encoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace prevod {

namespace {

// A carriage return is not a blank here: SplitListLine cuts it from the end of the line and
// IsListPassLine tests for it on its own.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Plain comparisons hold for negative char values too, so bytes of UTF-8 or code page 1250 are
// simply not digits; std::isdigit would need a cast first.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Lowers ASCII letters only and leaves other bytes as they are. That is enough for the role words,
// which are ASCII; titles in Czech go through LowerLatinUtf8 instead.
std::string ToLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// S-JTSK/05 adds 5 000 000 m to the surveyors' Y and X.
constexpr long double kJtsk05Offset = 5000000;
// Wide enough that many whole numbers fit too, which is why a column in this range still needs a
// title or decimals before DetectListLayout calls it a height.
constexpr long double kHeightMin = -1000, kHeightMax = 10000;

// What a column's values can be, as bits.
enum Fit : unsigned {
    FitLat = 1u << 0,
    FitLon = 1u << 1,
    // The bits for angles in parts are set on the cell that holds the degrees; the cells with the
    // minutes and seconds get no such bit for that angle.
    FitLat2 = 1u << 2, // degrees and minutes from here
    FitLon2 = 1u << 3,
    FitLat3 = 1u << 4, // degrees, minutes and seconds from here
    FitLon3 = 1u << 5,
    FitSurveyY = 1u << 6,
    FitSurveyX = 1u << 7,
    // The program's own S-JTSK is the surveyors' with the sign turned: OwnX is a negated survey Y,
    // OwnY a negated survey X.
    FitOwnX = 1u << 8,
    FitOwnY = 1u << 9,
    FitJtsk05 = 1u << 10,
    FitHeight = 1u << 11,
};
// Must equal the number of bits in Fit: DetectListLayout sizes its counters by it and loops over
// that many bits, so a new bit beyond it would never be counted.
constexpr unsigned kFitCount = 12;
// Height is left out, as nearly any small number could be one. The bits for angles in parts are
// not needed either: FitsOfCell sets them only where FitLat or FitLon is already set.
constexpr unsigned kCoordinateFits
    = FitLat | FitLon | FitSurveyY | FitSurveyX | FitOwnX | FitOwnY | FitJtsk05;

// Both ends belong to the range, and a NaN is in no range, since each comparison with it is false.
bool Within(long double value, long double low, long double high)
{
    return value >= low && value <= high;
}

bool Within(long double value, ListValueRange range)
{
    return Within(value, range.Min, range.Max);
}

// The mark needs a digit on both sides, so "12." and ".5" do not count, and a text shorter than
// three characters has none.
bool HasDecimalMark(std::string_view text)
{
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if ((text[i] == '.' || text[i] == ',') && IsDigit(text[i - 1]) && IsDigit(text[i + 1]))
            return true;
    return false;
}

// Digits only, with a sign at most: a whole number of degrees or minutes
// written in a cell of its own.
bool IsWholeNumber(std::string_view text)
{
    // One sign is taken off before the test, so "-14" is whole, while a sign alone leaves an empty
    // text and is not.
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// A mark of the other axis rules the value out whatever its size. LetterS passes although it may
// mean north or south: one cell cannot settle that, so OutsideTerritoryReason resolves it together
// with the longitude.
bool CanBeLatitude(const AngleText& a, const ListValueRanges& ranges)
{
    const HemisphereMark m = a.Mark;
    return Within(a.Degrees, ranges.Latitude)
        && (m == HemisphereMark::None || m == HemisphereMark::North || m == HemisphereMark::LetterS);
}

// The same test for the other axis. CzechV passes beside East, as the Czech letter for it; an
// angle without a mark is judged by its range alone, here as for latitudes.
bool CanBeLongitude(const AngleText& a, const ListValueRanges& ranges)
{
    const HemisphereMark m = a.Mark;
    return Within(a.Degrees, ranges.Longitude)
        && (m == HemisphereMark::None || m == HemisphereMark::East || m == HemisphereMark::CzechV);
}

// What the cell at `j` (and the cells after it, for angles in parts) can be.
unsigned FitsOfCell(std::string_view line, const std::vector<ListCell>& cells, std::size_t j,
    DecimalMark mark, const ListValueRanges& ranges)
{
    const auto text
        = [&](std::size_t k) { return line.substr(cells[k].Begin, cells[k].End - cells[k].Begin); };
    // Bits add up, because one plain number can be read both as an angle and as metres. The choice
    // between them is left to PairsOfFits, once the whole column has been counted.
    unsigned fits = 0;
    const std::string_view cell = text(j);
    if (const Reading<AngleText> angle = ReadAngle(cell, mark)) {
        if (CanBeLatitude(*angle.Value, ranges))
            fits |= FitLat;
        if (CanBeLongitude(*angle.Value, ranges))
            fits |= FitLon;
    }
    if (const Reading<long double> metres = ReadMetres(cell, mark)) {
        const long double v = *metres.Value;
        if (Within(v, ranges.SurveyY))
            fits |= FitSurveyY;
        if (Within(v, ranges.SurveyX))
            fits |= FitSurveyX;
        // The sign is turned before the test, so that -700000 is compared as 700000 and the
        // surveyors' ranges serve for both kinds.
        if (Within(-v, ranges.SurveyY))
            fits |= FitOwnX;
        if (Within(-v, ranges.SurveyX))
            fits |= FitOwnY;
        // Taking the offset off the absolute value lets 5700000 and -5700000 both become 700000.
        // The range runs from the low end of Y to the high end of X, since the bit says only that
        // the value is S-JTSK/05, not which axis it is.
        if (Within(std::fabs(v) - kJtsk05Offset, ranges.SurveyY.Min, ranges.SurveyX.Max))
            fits |= FitJtsk05;
        if (Within(v, kHeightMin, kHeightMax))
            fits |= FitHeight;
    }
    // An angle in parts can start only at a whole number that is itself in range as degrees. A
    // cell such as "50.25" already holds its fraction, so the cells after it are not joined to it.
    if ((fits & (FitLat | FitLon)) != 0 && IsWholeNumber(cell)) {
        std::string joined;
        // Three parts are tried before two, so that seconds are not left behind as a column of
        // their own. "50", "15", "30.5" passes at three, as "15" is whole; "50", "15.5", "14"
        // fails there and passes at two, where the minutes must have decimals.
        for (int parts = 3; parts >= 2; --parts) {
            // A line too short for three parts may still hold two. The test also keeps SpanText
            // and the look at cell j + 1 inside the vector.
            if (j + static_cast<std::size_t>(parts) > cells.size())
                continue;
            // The span may be a view of `joined`, which the next round overwrites, so it has to be
            // read before then.
            const std::string_view span = SpanText(line, cells, j, parts, joined);
            const Reading<AngleText> angle = ReadAngle(span, mark);
            // Minutes in a cell of their own are whole before seconds and
            // have decimals without them: "50 15" is a latitude and a
            // longitude, not 50°15'.
            const bool minutesFit = parts == 3 ? IsWholeNumber(text(j + 1)) : HasDecimalMark(text(j + 1));
            if (!angle || !minutesFit)
                continue;
            if (CanBeLatitude(*angle.Value, ranges))
                fits |= parts == 3 ? FitLat3 : FitLat2;
            if (CanBeLongitude(*angle.Value, ranges))
                fits |= parts == 3 ? FitLon3 : FitLon2;
            break;
        }
    }
    return fits;
}

// Text is a view into the sample handed to DetectListLayout, which must outlive it. The offsets in
// Cells count from the start of Text, so on a first line with a byte-order mark they do not count
// from the start of the file.
struct SampleLine {
    std::size_t Number; // 1-based
    std::string_view Text; // without the byte-order mark
    std::vector<ListCell> Cells;
};

// Separator: ';' when most lines hold one; ',' when most hold one outside a
// number written with a decimal comma; runs of blanks otherwise.
ListSeparator DetectSeparator(const std::vector<SampleLine>& lines)
{
    // A line with a semicolon counts for the semicolon alone, whatever commas it also holds,
    // because those may be decimal commas.
    std::size_t semicolons = 0, commas = 0;
    std::vector<ListCell> cells;
    for (const SampleLine& line : lines) {
        if (line.Text.find(';') != std::string_view::npos) {
            ++semicolons;
            continue;
        }
        if (line.Text.find(',') == std::string_view::npos)
            continue;
        // The line is split at blanks as a trial: if the commas are decimal, the cells that hold
        // them read as numbers.
        SplitListLine(line.Text, ListSeparator::Blanks, cells);
        // "1 50,1 14,4" splits into three cells whose commas belong to numbers, so it does not
        // count. "1,50.1,14.4" stays one cell, which is enough to count: a line with a single cell
        // cannot be separated by blanks.
        const bool outsideNumbers
            = cells.size() < 2 || std::any_of(cells.begin(), cells.end(), [&](ListCell c) {
                  const std::string_view cell = line.Text.substr(c.Begin, c.End - c.Begin);
                  return cell.find(',') != std::string_view::npos && !ReadMetres(cell, DecimalMark::Comma)
                      && !ReadAngle(cell, DecimalMark::Comma);
              });
        if (outsideNumbers)
            ++commas;
    }
    // Three quarters in whole numbers: of 10 lines, 8 are enough (32 >= 30) and 7 are not (28 <
    // 30). The lines that hold neither mark count in the total as well.
    const auto most = [&](std::size_t count) { return count > 0 && count * 4 >= lines.size() * 3; };
    if (most(semicolons))
        return ListSeparator::Semicolon;
    if (most(commas))
        return ListSeparator::Comma;
    return ListSeparator::Blanks;
}

// Decimal mark: the one the numbers use; both is a list that cannot be told.
std::optional<DecimalMark> DetectMark(const std::vector<SampleLine>& lines, ListSeparator separator)
{
    // With commas between the cells, a decimal comma would already have been split in two, so only
    // the point is left.
    if (separator == ListSeparator::Comma)
        return DecimalMark::Point;
    bool point = false, comma = false;
    for (const SampleLine& line : lines) {
        for (const ListCell& c : line.Cells) {
            const std::string_view cell = line.Text.substr(c.Begin, c.End - c.Begin);
            // Only cells that read as a number or an angle have a say, so punctuation in titles
            // and names does not make the list look mixed.
            if (!ReadAngle(cell, DecimalMark::Any))
                continue;
            for (std::size_t i = 1; i + 1 < cell.size(); ++i) {
                if (IsDigit(cell[i - 1]) && IsDigit(cell[i + 1])) {
                    point = point || cell[i] == '.';
                    comma = comma || cell[i] == ',';
                }
            }
        }
    }
    // One cell with a point and one with a comma, anywhere in the sample, are enough to give up.
    // The caller then returns a hint at the decimal mark, which an override can settle.
    if (point && comma)
        return std::nullopt;
    // A list of whole numbers has neither mark and gets the point.
    return comma ? DecimalMark::Comma : DecimalMark::Point;
}

// A title read in the list's code page: "Výška" as Czech Excel saves it in
// code page 1250 is the same title as in UTF-8.
bool LooksLikeHeightTitle(std::string_view title, ListCodePage codePage)
{
    // The title is brought to lower-case UTF-8 first, the form in which the words below are
    // written.
    const std::string t = LowerLatinUtf8(ListTextInUtf8(title, codePage));
    // These short names must be the whole title: "v" is a height, but a longer word that merely
    // contains a v is not.
    static constexpr std::string_view kExact[]
        = { "h", "v", "z", "hbpv", "h(bpv)", "h (bpv)", "alt", "elev" };
    for (std::string_view word : kExact)
        if (t == word)
            return true;
    // These are long enough to be looked for anywhere in the title, so "Výška Bpv" is found by the
    // part "výšk".
    static constexpr std::string_view kParts[] = { "height", "výšk", "výš", "vysk", "elevation", "altitude" };
    for (std::string_view part : kParts)
        if (t.find(part) != std::string::npos)
            return true;
    return false;
}

// Takes indexes from 0 and writes the numbers a user counts from 1: 1 and 2 become "2 a 3".
std::string ColumnNumbers(std::size_t a, std::size_t b)
{
    return std::to_string(a + 1) + " a " + std::to_string(b + 1);
}

// A role as the messages name it.
std::string_view CzechRoleName(ColumnRole role)
{
    // There is no default, so a compiler that checks switches over enums can point at a role added
    // later without a name. The names are literals, so the returned view stays valid.
    switch (role) {
    case ColumnRole::Other:
        return "ponechaný sloupec";
    case ColumnRole::Number:
        return "číslo bodu";
    case ColumnRole::Latitude:
        return "zeměpisná šířka";
    case ColumnRole::Longitude:
        return "zeměpisná délka";
    case ColumnRole::SurveyY:
        return "S-JTSK Y";
    case ColumnRole::SurveyX:
        return "S-JTSK X";
    case ColumnRole::OwnX:
        return "S-JTSK X (záporné)";
    case ColumnRole::OwnY:
        return "S-JTSK Y (záporné)";
    case ColumnRole::Height:
        return "výška";
    case ColumnRole::FirstOfSystem:
        return "1. souřadnice";
    case ColumnRole::SecondOfSystem:
        return "2. souřadnice";
    }
    return "";
}

// Cell is the index of the first cell, from 0, and Cells how many the coordinate covers: 1 for a
// plain value, 2 or 3 for an angle in parts.
struct Candidate {
    std::size_t Cell;
    int Cells;
    ColumnRole Role;
};

// First is the latitude, the survey Y or the own X, whichever column stands first in the line.
// OutsideTerritoryReason relies on this when it hands the two angles to ResolveLatLon in that
// order.
struct Pair {
    Candidate First, Second;
    ListInputKind Kind;
};

// Every pair of columns whose value ranges make them the two coordinates of
// one kind: one pair is a layout, none or several are not.
std::vector<Pair> PairsOfFits(const std::vector<unsigned>& fits)
{
    std::vector<Candidate> lat, lon;
    std::vector<std::size_t> surveyY, surveyX, ownX, ownY;
    for (std::size_t j = 0; j < fits.size(); ++j) {
        const unsigned f = fits[j];
        // A column gives at most one candidate for each axis, the one with the most parts. Its
        // first cell alone would also pass as whole degrees, and keeping both would turn one
        // layout into two.
        const auto angle
            = [&](std::vector<Candidate>& list, unsigned one, unsigned two, unsigned three, ColumnRole role) {
                  if ((f & three) != 0)
                      list.push_back({ j, 3, role });
                  else if ((f & two) != 0)
                      list.push_back({ j, 2, role });
                  else if ((f & one) != 0)
                      list.push_back({ j, 1, role });
              };
        angle(lat, FitLat, FitLat2, FitLat3, ColumnRole::Latitude);
        angle(lon, FitLon, FitLon2, FitLon3, ColumnRole::Longitude);
        if ((f & FitSurveyY) != 0)
            surveyY.push_back(j);
        if ((f & FitSurveyX) != 0)
            surveyX.push_back(j);
        if ((f & FitOwnX) != 0)
            ownX.push_back(j);
        if ((f & FitOwnY) != 0)
            ownY.push_back(j);
    }
    // An angle in parts covers the cells after its first.
    const auto covered = [&](std::size_t j) {
        // With a latitude of three parts at cell 1, cells 2 and 3 are covered, so minutes that
        // happen to lie in the range of a longitude are not taken for one. The first cell is not
        // covered by its own candidate, or no angle in parts could ever pair.
        for (const std::vector<Candidate>* list : { &lat, &lon })
            for (const Candidate& c : *list)
                if (j > c.Cell && j < c.Cell + static_cast<std::size_t>(c.Cells))
                    return true;
        return false;
    };
    std::vector<Pair> pairs;
    for (const Candidate& a : lat)
        for (const Candidate& b : lon)
            if (!covered(a.Cell) && !covered(b.Cell) && a.Cell != b.Cell)
                pairs.push_back({ a, b, ListInputKind::Geographic });
    // Columns that each fit both Y and X pair both ways round, as (1, 2) and (2, 1). That makes
    // two pairs, so the caller refuses the list as ambiguous instead of guessing the order.
    for (std::size_t y : surveyY)
        for (std::size_t x : surveyX)
            if (y != x)
                pairs.push_back({ { y, 1, ColumnRole::SurveyY }, { x, 1, ColumnRole::SurveyX },
                    ListInputKind::SurveyJtsk });
    for (std::size_t e : ownX)
        for (std::size_t n : ownY)
            if (e != n)
                pairs.push_back(
                    { { e, 1, ColumnRole::OwnX }, { n, 1, ColumnRole::OwnY }, ListInputKind::OwnJtsk });
    return pairs;
}

// The letters of a pair decide a hemisphere only together (an S with V is
// sever, with E south): most lines must still lie in the territory.
// Why the pair's points lie outside the Czech and Slovak territory in more
// than a quarter of the lines; empty when they do not. The reason is what the
// lines hold: hemisphere letters, or a minus sign, or plain values elsewhere.
std::string OutsideTerritoryReason(
    const std::vector<SampleLine>& lines, const Pair& pair, DecimalMark mark, const ListValueRanges& ranges)
{
    std::size_t inside = 0;
    std::size_t read = 0;
    bool letters = false;
    bool minus = false;
    // A buffer for each angle, so that joining the second does not overwrite the text of the
    // first.
    std::string joinedA, joinedB;
    for (const SampleLine& line : lines) {
        // A line too short for the candidate gives an empty reading and is skipped below, where
        // SpanText would otherwise reach past its cells.
        const auto angle = [&](const Candidate& c, std::string& joined) {
            return c.Cell + static_cast<std::size_t>(c.Cells) <= line.Cells.size()
                ? ReadAngle(SpanText(line.Text, line.Cells, c.Cell, c.Cells, joined), mark)
                : Reading<AngleText> {};
        };
        const Reading<AngleText> a = angle(pair.First, joinedA);
        const Reading<AngleText> b = angle(pair.Second, joinedB);
        if (!a || !b)
            continue;
        ++read;
        // The two angles are resolved together because the letter of one can decide what the
        // letter of the other means. A pair that does not resolve counts as outside.
        const Reading<LatLon> position = ResolveLatLon(*a.Value, *b.Value);
        if (position && Within(position.Value->Latitude, ranges.Latitude)
            && Within(position.Value->Longitude, ranges.Longitude)) {
            ++inside;
            continue;
        }
        // The signs and letters are gathered only from lines outside the territory, so the reason
        // given describes the points that failed.
        for (const AngleText* t : { &*a.Value, &*b.Value }) {
            letters = letters || t->Mark != HemisphereMark::None;
            minus = minus || t->Degrees < 0;
        }
    }
    // Measured against all the lines, so those whose angles do not read weigh against the pair
    // too: of 20 lines, 15 must lie inside. The count above 0 keeps a pair without a single good
    // point from passing.
    if (inside > 0 && inside * 4 >= lines.size() * 3)
        return {};
    const std::string count
        = "řádků mimo území: " + std::to_string(read - inside) + " z prvních " + std::to_string(lines.size());
    // Letters are named before a minus sign when both occur, and the last text serves for plain
    // values.
    if (letters)
        return "písmena polokoulí kladou body mimo území Česka a Slovenska (" + count
            + "; S u E nebo W je jih)";
    if (minus)
        return "body se znaménkem minus leží mimo území Česka a Slovenska (" + count
            + "; záporná šířka je jižní, záporná délka západní)";
    return "body leží mimo území Česka a Slovenska (" + count + ")";
}

// Degrees to two places, metres as whole kilometres with a space between
// the thousands: "47.67", "157 000".
std::string DegreesText(double degrees)
{
    // Two decimals are printed first and the zeros cut afterwards: "47.50" becomes "47.5". For
    // "50.00" the loop stops at the point, so the zero of 50 stays and only the point goes after
    // it.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", degrees);
    std::string s(text);
    while (s.ends_with('0'))
        s.pop_back();
    if (s.ends_with('.'))
        s.pop_back();
    return s;
}

std::string MetresText(double metres)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.0f", metres);
    const std::string_view text(digits);
    // The sign is copied apart and grouping starts after it, so "-157000" becomes "-157 000" with
    // no space behind the minus.
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    std::string grouped(text.substr(0, sign));
    for (std::size_t i = sign; i < text.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: in "157000" at index 3,
        // with three left. The first digit never gets one before it.
        if (i > sign && (text.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += text[i];
    }
    return grouped;
}

// "a latitude 47.67-51.13 and a longitude 11.94-22.69, or S-JTSK Y ..."
// The territory's values as a refusal names them; `pair`: of two columns
// together ("šířku ... a délku ..."), else of any column ("... ani ...").
std::string RangesText(const ListValueRanges& r, bool pair)
{
    // The formatting function is passed in, so that degrees and metres share the "low-high" form.
    const auto range
        = [](std::string (*text)(double), ListValueRange v) { return text(v.Min) + "-" + text(v.Max); };
    return "zeměpisnou šířku " + range(DegreesText, r.Latitude) + (pair ? " a" : " ani") + " délku "
        + range(DegreesText, r.Longitude) + ", ani S-JTSK Y " + range(MetresText, r.SurveyY)
        + (pair ? " a" : " či") + " X " + range(MetresText, r.SurveyX) + " (kladné nebo záporné)";
}

// Needs at least two pairs and names only the first two, which is enough to show the user what has
// to be chosen.
std::string AmbiguityOf(const std::vector<Pair>& pairs)
{
    const Pair& a = pairs[0];
    const Pair& b = pairs[1];
    // Sorted by position, so that the pairs (1, 2) and (2, 1) are seen to be the same two columns.
    const std::size_t a1 = std::min(a.First.Cell, a.Second.Cell), a2 = std::max(a.First.Cell, a.Second.Cell);
    const std::size_t b1 = std::min(b.First.Cell, b.Second.Cell), b2 = std::max(b.First.Cell, b.Second.Cell);
    // The same columns and kind mean that only the order is in doubt, so the message says each
    // column may be either coordinate. Otherwise the two places are listed side by side.
    if (a1 == b1 && a2 == b2 && a.Kind == b.Kind)
        return "sloupce " + ColumnNumbers(a1, a2) + " mohou být každý "
            + std::string(CzechRoleName(a.First.Role)) + " i " + std::string(CzechRoleName(a.Second.Role));
    return "souřadnice mohou být ve sloupcích " + ColumnNumbers(a1, a2) + " ("
        + std::string(CzechRoleName(a.First.Role)) + ", " + std::string(CzechRoleName(a.Second.Role))
        + ") i ve sloupcích " + ColumnNumbers(b1, b2) + " (" + std::string(CzechRoleName(b.First.Role)) + ", "
        + std::string(CzechRoleName(b.Second.Role)) + ")";
}

// Tells the kind from the roles alone, in any order of columns. On failure it fills `error` and
// returns nothing; on success `error` is not touched. It serves both the roles a user types and
// the check in DetectListLayout.
std::optional<ListInputKind> KindOfColumns(const std::vector<ListColumn>& columns, std::string& error)
{
    // One counter for each ColumnRole, indexed by its value: the array must grow with the enum, or
    // a new role would count past its end.
    std::array<int, 11> count {};
    for (const ListColumn& c : columns)
        ++count[static_cast<std::size_t>(c.Role)];
    const auto n = [&](ColumnRole r) { return count[static_cast<std::size_t>(r)]; };
    const int geographic = n(ColumnRole::Latitude) + n(ColumnRole::Longitude);
    const int survey = n(ColumnRole::SurveyY) + n(ColumnRole::SurveyX);
    const int own = n(ColumnRole::OwnX) + n(ColumnRole::OwnY);
    if (n(ColumnRole::Height) > 1) {
        error = "výška může být nejvýše v jednom sloupci";
        return std::nullopt;
    }
    // Exactly one of each axis is needed and none of the other S-JTSK kinds, so two latitudes, or
    // a latitude beside a survey Y, fall through to the error at the end.
    if (geographic > 0 && survey + own == 0 && n(ColumnRole::Latitude) == 1 && n(ColumnRole::Longitude) == 1)
        return ListInputKind::Geographic;
    if (survey > 0 && geographic + own == 0 && n(ColumnRole::SurveyY) == 1 && n(ColumnRole::SurveyX) == 1)
        return ListInputKind::SurveyJtsk;
    if (own > 0 && geographic + survey == 0 && n(ColumnRole::OwnX) == 1 && n(ColumnRole::OwnY) == 1)
        return ListInputKind::OwnJtsk;
    const int named = n(ColumnRole::FirstOfSystem) + n(ColumnRole::SecondOfSystem);
    if (named > 0 && geographic + survey + own == 0 && n(ColumnRole::FirstOfSystem) == 1
        && n(ColumnRole::SecondOfSystem) == 1)
        return ListInputKind::NamedSystem;
    error = "sloupce potřebují jednu zeměpisnou šířku a jednu délku, nebo S-JTSK Y a X geodetů, nebo X a Y "
            "programu (záporné), nebo dvě souřadnice zadaného systému";
    return std::nullopt;
}

// At most this many lines are read to tell the layout.
constexpr std::size_t kSampleLines = 200;

} // namespace

ListCodePage ListCodePageOf(std::string_view firstLines, bool whole)
{
    // The mark settles the code page before any other byte is looked at, even when the rest of the
    // text is plain ASCII.
    if (firstLines.starts_with(kUtf8ByteOrderMark))
        return ListCodePage::Utf8;
    // The end of a sample may cut a character of UTF-8 in two; its last
    // line is left out.
    if (!whole) {
        // Without a line feed the text is a single line and is kept whole, as cutting it would
        // leave nothing to judge.
        const std::size_t feed = firstLines.rfind('\n');
        if (feed != std::string_view::npos)
            firstLines = firstLines.substr(0, feed + 1);
    }
    if (IsUtf8WithNonAscii(firstLines))
        return ListCodePage::Utf8;
    // Reached only when the text is not UTF-8 with characters beyond ASCII, so a high byte here
    // means code page 1250. The cast matters: where char is signed, byte 0xE1 is negative and
    // would pass for ASCII.
    for (char c : firstLines)
        if (static_cast<unsigned char>(c) >= 0x80)
            return ListCodePage::Cp1250;
    return ListCodePage::Ascii;
}

// ASCII is already valid UTF-8, so only code page 1250 needs converting.
std::string ListTextInUtf8(std::string_view text, ListCodePage codePage)
{
    return codePage == ListCodePage::Cp1250 ? Cp1250ToUtf8(text) : std::string(text);
}

// Replaces what `cells` held, so one vector can be reused from line to line. Splitting starts at
// `from`, but the offsets still count from the start of `line`.
void SplitListLine(
    std::string_view line, ListSeparator separator, std::vector<ListCell>& cells, std::size_t from)
{
    cells.clear();
    std::size_t end = line.size();
    if (end > from && line[end - 1] == '\r')
        --end;
    std::size_t i = from;
    // Runs of blanks count as one separator, so this branch never gives an empty cell, and quotes
    // have no meaning in it.
    if (separator == ListSeparator::Blanks) {
        for (;;) {
            while (i < end && IsBlank(line[i]))
                ++i;
            if (i == end)
                return;
            const std::size_t start = i;
            while (i < end && !IsBlank(line[i]))
                ++i;
            cells.push_back({ start, i });
        }
    }
    const char sep = separator == ListSeparator::Semicolon ? ';' : ',';
    // An empty line gives no cells at all. Past this point each separator ends a cell: "1;;3" has
    // an empty second cell and "1;2;" an empty third.
    if (i == end)
        return;
    for (;;) {
        std::size_t start = i;
        while (start < end && IsBlank(line[start]))
            ++start;
        std::size_t j = start;
        if (j < end && line[j] == '"') { // a quoted cell may hold the separator
            std::size_t close = j + 1;
            // A doubled quote stands for a quote inside the cell and is stepped over as a pair, so
            // only a single one can close it.
            while (close < end && (line[close] != '"' || (close + 1 < end && line[close + 1] == '"')))
                close += line[close] == '"' ? 2 : 1;
            std::size_t after = close + 1;
            while (after < end && IsBlank(line[after]))
                ++after;
            // The quotes count only when a separator or the end of the line follows the closing
            // one, blanks aside. In "a;b";5 the first cell is then a;b, with offsets inside the
            // quotes.
            if (close < end && (after >= end || line[after] == sep)) {
                cells.push_back({ start + 1, close, true });
                if (after >= end)
                    return;
                i = after + 1;
                continue;
            }
            // Otherwise the quote is an ordinary character and the cell starts with it: "a" b;5
            // gives the cell "a" b. An opening quote that is never closed takes the rest of the
            // line.
            j = close >= end ? end : close + 1;
        }
        while (j < end && line[j] != sep)
            ++j;
        std::size_t stop = j;
        while (stop > start && IsBlank(line[stop - 1]))
            --stop;
        cells.push_back({ start, stop });
        if (j == end)
            return;
        i = j + 1;
    }
}

std::string ListCellText(std::string_view line, const ListCell& cell)
{
    const std::string_view text = line.substr(cell.Begin, cell.End - cell.Begin);
    if (!cell.Quoted)
        return std::string(text);
    // The offsets already leave out the outer quotes, but a quote inside is still doubled in the
    // line: a""b becomes a"b. The text therefore has to be a copy, not a view.
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        out.push_back(text[k]);
        if (text[k] == '"' && k + 1 < text.size() && text[k + 1] == '"')
            ++k;
    }
    return out;
}

// True for a line with nothing but blanks and for one whose first character after blanks is '#'. A
// carriage return counts as blank, so an empty line of a CRLF file passes too. A byte-order mark
// must be taken off beforehand.
bool IsListPassLine(std::string_view line)
{
    for (char c : line) {
        if (c == '#')
            return true;
        if (!IsBlank(c) && c != '\r')
            return false;
    }
    return true;
}

// The length of the byte-order mark on the first line and 0 elsewhere; lineNumber counts from 1.
std::size_t ListLinePrefix(std::string_view line, std::size_t lineNumber)
{
    return lineNumber == 1 && line.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
}

// For one cell the result is a view of `line`, for more a view of `joined`, valid until that
// string next changes. The parts are joined with a single space whatever the separator, so
// 50;15;30 reads as "50 15 30". The caller must check that first + count cells exist.
std::string_view SpanText(std::string_view line, const std::vector<ListCell>& cells, std::size_t first,
    int count, std::string& joined)
{
    if (count == 1)
        return line.substr(cells[first].Begin, cells[first].End - cells[first].Begin);
    joined.clear();
    for (int k = 0; k < count; ++k) {
        const ListCell& c = cells[first + static_cast<std::size_t>(k)];
        if (k > 0)
            joined += ' ';
        joined += line.substr(c.Begin, c.End - c.Begin);
    }
    return joined;
}

// Turns columns into cell indexes by adding up their widths: a number, a latitude and a longitude
// of three parts each start at cells 0, 1 and 4.
std::vector<ColumnCells> CellsOfColumns(const ListLayout& layout)
{
    std::vector<ColumnCells> result;
    std::size_t cell = 0;
    for (const ListColumn& c : layout.Columns) {
        result.push_back({ c.Role, cell, c.Cells });
        cell += static_cast<std::size_t>(c.Cells);
    }
    return result;
}

// Appends to `out` and copies everything between the replaced cells unchanged, separators and
// quotes included. Replacements must come in ascending order without overlap, because each copy
// runs from the end of the last one to the start of the next. Replacing two cells of 1;50;15.5;14
// from cell 1 with X gives 1;X;14.
void AppendReplaced(std::string& out, std::string_view line, const std::vector<ListCell>& cells,
    const std::vector<CellReplacement>& replacements)
{
    std::size_t at = 0;
    for (const CellReplacement& r : replacements) {
        const std::size_t begin = cells[r.Cell].Begin;
        const std::size_t end = cells[r.Cell + static_cast<std::size_t>(r.Cells) - 1].End;
        out.append(line.substr(at, begin - at));
        out.append(r.Text);
        at = end;
    }
    out.append(line.substr(at));
}

std::optional<std::vector<ListColumn>> ReadColumnRoles(std::string_view roles, std::string& error)
{
    struct Word {
        std::string_view Text;
        ColumnRole Role;
        int Cells;
    };
    // Matched after lowering, so "LAT" works too. The digit in a word such as lat3 is the number
    // of cells the column takes, and every column after it moves on by that many.
    static constexpr Word kWords[] = {
        { "id", ColumnRole::Number, 1 },
        { "-", ColumnRole::Other, 1 },
        { "lat", ColumnRole::Latitude, 1 },
        { "lon", ColumnRole::Longitude, 1 },
        { "lat2", ColumnRole::Latitude, 2 },
        { "lon2", ColumnRole::Longitude, 2 },
        { "lat3", ColumnRole::Latitude, 3 },
        { "lon3", ColumnRole::Longitude, 3 },
        { "y", ColumnRole::SurveyY, 1 },
        { "x", ColumnRole::SurveyX, 1 },
        { "e", ColumnRole::OwnX, 1 },
        { "n", ColumnRole::OwnY, 1 },
        { "h", ColumnRole::Height, 1 },
        { "a", ColumnRole::FirstOfSystem, 1 },
        { "b", ColumnRole::SecondOfSystem, 1 },
    };
    std::vector<ListColumn> columns;
    std::size_t start = 0;
    for (;;) {
        // The words are not trimmed, and an empty one, as after a closing comma, matches nothing
        // and is reported as unknown.
        const std::size_t comma = roles.find(',', start);
        const std::string word
            = ToLower(roles.substr(start, comma == std::string_view::npos ? roles.npos : comma - start));
        const auto found = std::find_if(
            std::begin(kWords), std::end(kWords), [&](const Word& w) { return w.Text == word; });
        if (found == std::end(kWords)) {
            error = "neznámý sloupec " + QuotedText(word)
                + " (id, -, lat, lon, lat2, lon2, lat3, lon3, y, x, e, n, h, a, b)";
            return std::nullopt;
        }
        columns.push_back({ found->Role, found->Cells });
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Only the check is wanted here. DetectListLayout works out the kind again from the same
    // roles.
    if (!KindOfColumns(columns, error))
        return std::nullopt;
    return columns;
}

ListDetection DetectListLayout(
    std::string_view firstLines, const ListValueRanges& ranges, const ListLayoutOverrides& overrides)
{
    ListLayout layout;
    // A sample shorter than the limit holds the whole file, so its last line is complete and may
    // be judged as well.
    layout.CodePage = ListCodePageOf(firstLines, firstLines.size() < kListSampleBytes);

    // The lines that may hold points: neither empty nor comments. A last
    // line cut by the end of the sample is left out.
    std::vector<SampleLine> content;
    std::size_t number = 0;
    for (std::size_t start = 0; start < firstLines.size() && content.size() < kSampleLines;) {
        const std::size_t feed = firstLines.find('\n', start);
        // A full sample without a closing line feed ends in the middle of a line, whose numbers
        // could be cut short. When it is the only line it is kept, as there is nothing else to go
        // by.
        if (feed == std::string_view::npos && number > 0 && firstLines.size() >= kListSampleBytes)
            break;
        const std::size_t end = feed == std::string_view::npos ? firstLines.size() : feed;
        std::string_view line = firstLines.substr(start, end - start);
        // Counted before the test for empty lines and comments, so that Number is the line's
        // number in the file and not its place in `content`.
        ++number;
        line.remove_prefix(ListLinePrefix(line, number));
        if (!IsListPassLine(line))
            content.push_back({ number, line, {} });
        start = end + 1;
    }
    if (content.empty())
        return { std::nullopt, "v souboru nejsou řádky bodů" };

    // What the user gave goes before what is detected. The order of the steps matters: the cells
    // need the separator, and the decimal mark is looked for in the cells.
    layout.Separator = overrides.Separator ? *overrides.Separator : DetectSeparator(content);
    for (SampleLine& line : content)
        SplitListLine(line.Text, layout.Separator, line.Cells);
    if (overrides.Mark) {
        layout.Mark = *overrides.Mark;
    } else if (const std::optional<DecimalMark> mark = DetectMark(content, layout.Separator)) {
        layout.Mark = *mark;
    } else {
        return { std::nullopt, "čísla mají desetinnou tečku i desetinnou čárku", ListHint::DecimalMark };
    }
    // DetectMark never gives a comma for this separator, so only a decimal mark given by the user
    // gets here.
    if (layout.Mark == DecimalMark::Comma && layout.Separator == ListSeparator::Comma)
        return { std::nullopt, "čárka nemůže být oddělovač i desetinná čárka zároveň" };

    // The first point line: the first with two cells in a coordinate's range,
    // or, with the columns given, the first whose coordinates read.
    std::string joined;
    // Only the coordinates have to read. A missing height or a strange point number does not keep
    // a line from being the first point.
    const auto readsAsGiven = [&](const SampleLine& line) {
        for (const ColumnCells& c : CellsOfColumns(ListLayout { .Columns = *overrides.Columns })) {
            if (c.Role == ColumnRole::Other || c.Role == ColumnRole::Number || c.Role == ColumnRole::Height)
                continue;
            if (c.Cell + static_cast<std::size_t>(c.Cells) > line.Cells.size())
                return false;
            const std::string_view text = SpanText(line.Text, line.Cells, c.Cell, c.Cells, joined);
            const bool angle = c.Role == ColumnRole::Latitude || c.Role == ColumnRole::Longitude;
            if (angle ? !ReadAngle(text, layout.Mark) : !ReadMetres(text, layout.Mark))
                return false;
        }
        return true;
    };
    // Lines before the first that passes are titles or a header. Once it is found, the later lines
    // are not tested again and a bad one among them stays in the sample.
    const auto holdsCoordinate = [&](const SampleLine& line) {
        if (overrides.Columns)
            return readsAsGiven(line);
        int coordinates = 0; // two at least: a title "Zakázka 15" holds one
        for (std::size_t j = 0; j < line.Cells.size() && coordinates < 2; ++j)
            if ((FitsOfCell(line.Text, line.Cells, j, layout.Mark, ranges) & kCoordinateFits) != 0)
                ++coordinates;
        return coordinates >= 2;
    };
    std::size_t first = 0;
    while (first < content.size() && !holdsCoordinate(content[first]))
        ++first;
    // Comes before the test for no points: with a header demanded and a single line in the list,
    // `first` moves to the end and the list is refused.
    if (overrides.Header.value_or(false) && first == 0)
        first = 1; // the first line is the header, whatever it holds
    if (first == content.size())
        return { std::nullopt,
            overrides.Columns
                ? "žádný řádek nemá souřadnice v zadaných sloupcích"
                : "žádný sloupec nemůže být souřadnicí: žádný nemá " + RangesText(ranges, false) };
    layout.FirstPointLine = content[first].Number;
    const std::vector<SampleLine> points(content.begin() + static_cast<std::ptrdiff_t>(first), content.end());
    // Only a candidate, the last content line before the points; empty lines and comments between
    // them do not matter. Whether it is really a header is decided at the end, when the columns
    // are known.
    const SampleLine* header = first > 0 && overrides.Header.value_or(true) ? &content[first - 1] : nullptr;

    if (overrides.Columns) {
        layout.Columns = *overrides.Columns;
        std::string error;
        const std::optional<ListInputKind> kind = KindOfColumns(layout.Columns, error);
        if (!kind)
            return { std::nullopt, error };
        layout.Kind = *kind;
        if (layout.Kind == ListInputKind::NamedSystem) {
            if (overrides.System.empty())
                return { std::nullopt, "the columns a and b are the coordinates of a system given (--from)" };
            layout.System = overrides.System;
        }
    } else {
        // Which roles each column's values allow, in most of the lines (a
        // bad line here and there does not hide a column).
        std::size_t width = 0;
        // The longest line sets the width, so each cell of a line has its own counters below.
        for (const SampleLine& line : points)
            width = std::max(width, line.Cells.size());
        std::vector<std::array<std::size_t, kFitCount>> counts(width);
        std::vector<std::size_t> present(width, 0);
        std::vector<bool> decimals(width, false);
        for (const SampleLine& line : points) {
            for (std::size_t j = 0; j < line.Cells.size(); ++j) {
                // Counts the lines that reach this column, so that a remark written on a few lines
                // only is judged by those lines and not by all.
                ++present[j];
                const unsigned f = FitsOfCell(line.Text, line.Cells, j, layout.Mark, ranges);
                for (unsigned bit = 0; bit < kFitCount; ++bit)
                    if ((f & (1u << bit)) != 0)
                        ++counts[j][bit];
                const ListCell& c = line.Cells[j];
                decimals[j] = decimals[j] || HasDecimalMark(line.Text.substr(c.Begin, c.End - c.Begin));
            }
        }
        std::vector<unsigned> fits(width, 0);
        // A role stays when three quarters of the lines with that column allow it: 8 of 10 do, 7
        // of 10 do not. The bits are judged apart, so a column can keep several.
        for (std::size_t j = 0; j < width; ++j)
            for (unsigned bit = 0; bit < kFitCount; ++bit)
                if (counts[j][bit] > 0 && counts[j][bit] * 4 >= present[j] * 3)
                    fits[j] |= 1u << bit;

        const std::vector<Pair> pairs = PairsOfFits(fits);
        if (pairs.empty()) {
            const auto jtsk05
                = std::count_if(fits.begin(), fits.end(), [](unsigned f) { return (f & FitJtsk05) != 0; });
            // Two columns in this range are a coordinate pair whose axes cannot be told, so the
            // user gets a reason and a hint of their own instead of the general refusal.
            if (jtsk05 >= 2)
                return { std::nullopt,
                    "souřadnice jsou v 5 a 6 milionech: S-JTSK/05, jehož osy řádky neřeknou; zadejte jeho "
                    "systém a sloupce",
                    ListHint::Jtsk05 };
            return { std::nullopt, "žádné dva sloupce nemají " + RangesText(ranges, true),
                ListHint::Columns };
        }
        if (pairs.size() > 1)
            return { std::nullopt, AmbiguityOf(pairs), ListHint::Columns };
        const Pair& pair = pairs.front();
        layout.Kind = pair.Kind;
        if (pair.Kind == ListInputKind::Geographic) {
            // The ranges of single cells leave letters such as S open, so the pair is checked once
            // more as whole positions.
            std::string outside = OutsideTerritoryReason(points, pair, layout.Mark, ranges);
            if (!outside.empty())
                return { std::nullopt, std::move(outside) };
        }

        // One entry for each cell. The second and third cells of an angle in parts stay Other here
        // and are stepped over when the columns are built.
        std::vector<ColumnRole> roleOfCell(width, ColumnRole::Other);
        std::vector<int> cellsOfCell(width, 1);
        for (const Candidate& c : { pair.First, pair.Second }) {
            roleOfCell[c.Cell] = c.Role;
            cellsOfCell[c.Cell] = c.Cells;
        }
        // The height stands right after the coordinates: a header names it,
        // or else its values are metres written with decimals (a code of
        // whole numbers there is no height).
        const std::size_t after = std::max(pair.First.Cell + static_cast<std::size_t>(pair.First.Cells),
            pair.Second.Cell + static_cast<std::size_t>(pair.Second.Cells));
        if (after < width && (fits[after] & FitHeight) != 0) {
            bool height = decimals[after];
            // A title over the column has the last word: decimals under another title are no
            // height, and whole numbers under "Výška" are one.
            if (header != nullptr && after < header->Cells.size()) {
                const ListCell& c = header->Cells[after];
                height = LooksLikeHeightTitle(ListCellText(header->Text, c), layout.CodePage);
            }
            if (height)
                roleOfCell[after] = ColumnRole::Height;
        }
        // Done after the coordinates and the height are placed, so the first column becomes the
        // point number only if nothing else has claimed it.
        if (width > 0 && roleOfCell[0] == ColumnRole::Other)
            roleOfCell[0] = ColumnRole::Number;
        // The columns up to the last the layout names; those after are kept.
        std::size_t last = 0;
        // Ends up one past the last cell with a role. With a number, two angles of three parts, a
        // height and a note, the roles stand at cells 0, 1, 4 and 7, `last` is 8, and the note at
        // cell 8 is left out of the columns.
        for (std::size_t j = 0; j < width; ++j)
            if (roleOfCell[j] != ColumnRole::Other)
                last = j + static_cast<std::size_t>(cellsOfCell[j]);
        // Steps by whole columns, so that the widths add up to the same cells again in
        // CellsOfColumns.
        for (std::size_t j = 0; j < last;) {
            layout.Columns.push_back({ roleOfCell[j], cellsOfCell[j] });
            j += static_cast<std::size_t>(cellsOfCell[j]);
        }
    }

    // A header is the line just before the first point, when it has a title
    // over each coordinate; lines before it pass through.
    if (header != nullptr) {
        // The columns run from left to right, so the last match wins: with number, Y and X it is
        // 3. A title line "Zakázka 15" split at blanks has two cells and is then no header, unless
        // the user said there is one.
        std::size_t needed = 0;
        for (const ColumnCells& c : CellsOfColumns(layout))
            if (c.Role != ColumnRole::Other && c.Role != ColumnRole::Number)
                needed = c.Cell + 1;
        if (header->Cells.size() >= needed || overrides.Header.value_or(false))
            layout.HeaderLine = header->Number;
    }
    return { layout, {} };
}

// The English counterpart of CzechRoleName; a new role needs a text in both, or it is shown as an
// empty name.
std::string_view RoleName(ColumnRole role)
{
    switch (role) {
    case ColumnRole::Other:
        return "kept as it is";
    case ColumnRole::Number:
        return "point number";
    case ColumnRole::Latitude:
        return "latitude";
    case ColumnRole::Longitude:
        return "longitude";
    case ColumnRole::SurveyY:
        return "S-JTSK Y";
    case ColumnRole::SurveyX:
        return "S-JTSK X";
    case ColumnRole::OwnX:
        return "S-JTSK X (negative)";
    case ColumnRole::OwnY:
        return "S-JTSK Y (negative)";
    case ColumnRole::Height:
        return "height";
    case ColumnRole::FirstOfSystem:
        return "first coordinate of the system given";
    case ColumnRole::SecondOfSystem:
        return "second coordinate of the system given";
    }
    return "";
}

std::string_view SeparatorName(ListSeparator separator)
{
    switch (separator) {
    case ListSeparator::Blanks:
        return "spaces or tabs";
    case ListSeparator::Semicolon:
        return "semicolon (;)";
    case ListSeparator::Comma:
        return "comma (,)";
    }
    return "";
}

} // namespace prevod
