/*
 * Converts a text list of points to another coordinate system, writing either the same lines with
 * their coordinates replaced or a point layer of a GeoPackage. InspectList settles the layout and
 * form from the start of the input, and ConvertList runs with that result. ListBlockReader cuts
 * the input into blocks of whole lines, ConvertBlock passes the lines through its thread's
 * LineConverter, and the blocks reach the writing callback in input order. A line that cannot be
 * converted is reported and left out, while a missing grid file ends the run. The output is
 * committed only when the run was not cancelled.
 */
#include "core/convert/list_conversion.h"

#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/base/line_blocks.h"
#include "core/base/numtext.h"
#include "core/base/ordered_blocks.h"
#include "core/base/paths.h"
#include "core/base/position.h"
#include "core/base/text_encoding.h"
#include "core/convert/gpkg_conversion.h"
#include "core/formats/geopackage.h"
#include "core/geo/ellipsoid.h"
#include "core/geo/official.h"
#include "core/geo/systems.h"
#include "core/geo/territory.h"
#include "core/geo/transform_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

namespace prevod {

namespace {

// What InspectList reads to tell the layout.
constexpr std::size_t kInspectedBytes = kListSampleBytes;

// Input bytes per block of the conversion: some thousands of lines.
constexpr std::size_t kBlockBytes = 1 << 18;

struct FormSystem {
    ListOutputForm Form;
    geo::SystemId System;
};
// Both lookups walk this table, SystemOfForm by the form and FormOfSystem by the system, so a new
// form needs a row here: without one SystemOfForm takes it for S-JTSK.
constexpr FormSystem kFormSystems[] = {
    { ListOutputForm::Jtsk, geo::SystemId::Jtsk },
    { ListOutputForm::JtskYX, geo::SystemId::JtskYx },
    { ListOutputForm::Wgs, geo::SystemId::Wgs84 },
    { ListOutputForm::WgsDms, geo::SystemId::Wgs84Dms },
    { ListOutputForm::Etrs89, geo::SystemId::Etrs89 },
    { ListOutputForm::Etrs89Dms, geo::SystemId::Etrs89Dms },
    { ListOutputForm::Jtsk05, geo::SystemId::Jtsk05 },
    { ListOutputForm::Jtsk05YX, geo::SystemId::Jtsk05Yx },
    { ListOutputForm::Tm33, geo::SystemId::Tm33 },
    { ListOutputForm::Tm33En, geo::SystemId::Tm33En },
    { ListOutputForm::Tm34, geo::SystemId::Tm34 },
    { ListOutputForm::Tm34En, geo::SystemId::Tm34En },
    { ListOutputForm::Utm33, geo::SystemId::Utm33 },
    { ListOutputForm::Utm34, geo::SystemId::Utm34 },
};

const geo::CoordinateSystem& OutputSystem(ListOutputForm form)
{
    return geo::SystemOf(SystemOfForm(form));
}

bool IsGeographic(ListOutputForm form)
{
    return OutputSystem(form).Degrees;
}

// The four forms the list had before the other systems: their own steps,
// whose bytes stay as they were.
bool IsClassicForm(ListOutputForm form)
{
    return form == ListOutputForm::Jtsk || form == ListOutputForm::JtskYX || form == ListOutputForm::Wgs
        || form == ListOutputForm::WgsDms;
}

// Gives fewer than `bytes` characters when the file is shorter, which InspectList uses to tell
// that it has seen the whole list.
std::string ReadStart(const std::string& path, std::size_t bytes)
{
    const BinaryFile file(path, FileMode::Read);
    std::string text(bytes, '\0');
    text.resize(file.ReadSomeAt(0, text.data(), bytes));
    return text;
}

// The metres as the point commands print them, with the list's decimal mark.
void AppendMetres(std::string& out, double value, DecimalMark mark)
{
    // The comma is put only into what this call appended; points in the text that `out` held
    // before stay as they are.
    const std::size_t start = out.size();
    AppendMetresText(out, value);
    if (mark == DecimalMark::Comma)
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '.', ',');
}

void AppendFixed(std::string& out, double value, int places, DecimalMark mark)
{
    char text[64];
    // std::to_chars writes a point in any locale, so the comma is put in afterwards. Degrees with
    // 9 places, such as -123.123456789, take 14 of the 64 characters.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
    if (mark == DecimalMark::Comma)
        std::replace(text, written.ptr, '.', ',');
    out.append(text, written.ptr);
}

// Needs a value from 0 to 99: 7 gives "07", while 100 would give a character that is no digit.
void AppendTwoDigits(std::string& out, std::int64_t value)
{
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// The titles of the output's coordinates and height.
struct Titles {
    std::string_view First, Second, Height;
};

// X Y H, Y X H, B L h, N E h...: the system's own axis names.
Titles TitlesOf(ListOutputForm form)
{
    const geo::CoordinateSystem& system = OutputSystem(form);
    return { system.Axes[0].Name, system.Axes[1].Name, system.Axes[2].Name };
}

// A converted line as numbers and texts: the point in the layer's system (x
// the longitude or the program's X), the height, and a value for each field.
struct ListPoint {
    double X = 0, Y = 0, Height = 0;
    std::vector<std::optional<std::string>> Texts; // by field; none where the line is short
};

// Converts lines by one layout and form; one for each thread, each with its
// own record.
class LineConverter {
public:
    // With `fields`, Convert hands out the line's point instead of its text.
    LineConverter(const ListLayout& layout, ListOutputForm form, TransformMethod method, bool anywhere,
        const std::vector<ListGeoPackageField>* fields = nullptr)
        : layout_(layout)
        , form_(form)
        , method_(method)
        , anywhere_(anywhere)
        , columns_(CellsOfColumns(layout))
        , fields_(fields)
    {
        // Sorts the columns by role, so that the other methods can work with `first_` and
        // `second_` whatever the kind of list. First here means the place in the pair, not on the
        // line: a longitude column standing left of the latitude is still `second_`. Replace sorts
        // out which of them stands on the left.
        for (const ColumnCells& c : columns_) {
            const std::size_t end = c.Cell + static_cast<std::size_t>(c.Cells);
            switch (c.Role) {
            case ColumnRole::Latitude:
            case ColumnRole::SurveyY:
            case ColumnRole::OwnX:
            case ColumnRole::FirstOfSystem:
                first_ = c;
                break;
            case ColumnRole::Longitude:
            case ColumnRole::SurveyX:
            case ColumnRole::OwnY:
            case ColumnRole::SecondOfSystem:
                second_ = c;
                break;
            case ColumnRole::Height:
                height_ = c;
                break;
            default:
                // Columns that are not converted do not count towards `needed_`, so a line too
                // short for them still converts. With the coordinates in cells 1 and 2, one cell
                // each, and another column in cell 5, `needed_` is 3.
                continue;
            }
            needed_ = std::max(needed_, end);
        }
    }

    // Whether the last line converted went by GKÚ's official chain.
    bool LastByGku() const
    {
        // Answers from the record that the last Convert left, so it has to be asked before the
        // next line is converted.
        return method_ == TransformMethod::Official && ChainOf(record_) == OfficialChain::Gku;
    }

    // Appends the converted line (its line end not included), or with
    // fields gives its point; throws Error for a line that cannot be
    // converted.
    void Convert(std::string_view line, std::size_t number, std::string& out, ListPoint* point = nullptr)
    {
        SplitListLine(line, layout_.Separator, cells_, ListLinePrefix(line, number));
        // Checked before any cell is read: from here on the cells of both coordinates and of the
        // height are known to exist.
        if (cells_.size() < needed_) {
            throw Error("řádek má sloupců " + std::to_string(cells_.size()) + ", rozložení jich potřebuje "
                + std::to_string(needed_));
        }
        // The converter goes on after a failed line, so flags raised by an earlier line must not
        // count against this one.
        ClearFloatingPointFlags();
        // A list without a height column is converted at height 0, and its text output then gets
        // no height either.
        const double height = height_ ? ReadMetresCell(line, *height_) : 0.0;
        double first = 0, second = 0;
        outputHeight_ = 0;
        // Any system beyond plain WGS84 and S-JTSK, on either side, goes through ConvertToSystem.
        // The two other branches keep the classic steps and leave their results in `record_`.
        if (!IsClassicForm(form_) || layout_.Kind == ListInputKind::NamedSystem) {
            ConvertToSystem(line, height, first, second);
        } else if (layout_.Kind == ListInputKind::Geographic) {
            double latitude = 0, longitude = 0;
            ReadLatLon(line, latitude, longitude);
            // The list already gives the latitude and longitude here, so the territory is checked
            // before the transformation; the S-JTSK branch below has to transform first to have a
            // position to check.
            if (!anywhere_)
                geo::CheckTerritory(geo::PointSystem::Wgs, latitude, longitude);
            CheckPositionCzech(latitude, longitude);
            // Mind the order: WgsToJtsk takes the longitude before the latitude, the reverse of
            // the check above.
            WgsToJtsk(record_, method_, longitude, latitude, height);
            jtskX_ = record_.JtskX;
            jtskY_ = record_.JtskY;
            // The surveyors' order needs only a change of sign, as their Y is the program's X
            // negated: X -740000 and Y -1040000 are written as 740000 and 1040000.
            const bool yx = form_ == ListOutputForm::JtskYX;
            first = yx ? -record_.JtskX : record_.JtskX;
            second = yx ? -record_.JtskY : record_.JtskY;
        } else {
            // `a` and `b` stay as the list has them, for the territory checks in the list's own
            // system, while jtskX_ and jtskY_ take the program's signs: the surveyors' 740000 and
            // 1040000 become -740000 and -1040000.
            const double a = ReadMetresCell(line, *first_);
            const double b = ReadMetresCell(line, *second_);
            // The surveyors' Y and X are the program's X and Y negated.
            const bool survey = layout_.Kind == ListInputKind::SurveyJtsk;
            jtskX_ = survey ? -a : a;
            jtskY_ = survey ? -b : b;
            const geo::PointSystem system = survey ? geo::PointSystem::SurveyJtsk : geo::PointSystem::Jtsk;
            try {
                JtskToWgs(record_, method_, jtskX_, jtskY_, height);
            } catch (const OutsideTableError&) {
                // Outside the official chain's grids, and perhaps a mistake.
                if (!anywhere_)
                    geo::CheckTerritory(system, a, b);
                // Reached when the territory check had nothing to throw, or was not asked for; the
                // table's own error is then the one reported for the line.
                throw;
            }
            if (!anywhere_)
                geo::CheckTransformedTerritory(system, a, b, record_.Latitude, record_.Longitude);
            first = record_.Latitude;
            second = record_.Longitude;
        }
        // The condition is the reverse of the first branch above: ConvertToSystem has set the
        // height itself, while the two classic branches leave it in the record.
        if (IsClassicForm(form_) && layout_.Kind != ListInputKind::NamedSystem)
            outputHeight_ = record_.OutputHeight;

        // With a point asked for, Convert returns from this block and leaves `out` as it was, so
        // the text steps below are skipped.
        if (point != nullptr) {
            const bool geographic = IsGeographic(form_);
            if (layout_.Kind == ListInputKind::NamedSystem) {
                // The layer's x is the longitude or the program's X, from
                // the form's own numbers: no method step need have run.
                const bool yx = form_ == ListOutputForm::JtskYX;
                // A layer's x is the easting or longitude. A geographic form has the latitude
                // first, so that goes to Y, and the surveyors' form is negated back: a first
                // coordinate of 740000 gives X -740000.
                point->X = geographic ? second : yx ? -first : first;
                point->Y = geographic ? first : yx ? -second : second;
            } else {
                // Taken from the record rather than from `first` and `second`, which hold the
                // negated values for the surveyors' form; the layer has the program's signs in
                // both S-JTSK forms.
                point->X = geographic ? record_.Longitude : record_.JtskX;
                point->Y = geographic ? record_.Latitude : record_.JtskY;
            }
            point->Height = outputHeight_;
            point->Texts.resize(fields_->size());
            for (std::size_t i = 0; i < fields_->size(); ++i) {
                const ListGeoPackageField& f = (*fields_)[i];
                // The ListPoint may still hold the texts of an earlier line, so an entry without a
                // cell must be reset or it would keep the old text. A height field has no text
                // either, its value being in point->Height.
                if (f.Height || f.Cell >= cells_.size()) {
                    point->Texts[i].reset();
                    continue;
                }
                // A rest field runs from its first cell to the end of the last one, with the
                // separators between them: the cells "old" and "stone" parted by two blanks come
                // out as one text with both blanks.
                const std::string text = f.Rest
                    ? std::string(line.substr(cells_[f.Cell].Begin, cells_.back().End - cells_[f.Cell].Begin))
                    : ListCellText(line, cells_[f.Cell]);
                point->Texts[i] = ListTextInUtf8(text, layout_.CodePage);
            }
            return;
        }
        // Replace works with views of these three strings, so they must not change until it
        // returns.
        firstText_.clear();
        secondText_.clear();
        heightText_.clear();
        AppendCoordinate(firstText_, first, true);
        AppendCoordinate(secondText_, second, false);
        if (height_)
            AppendMetres(heightText_, outputHeight_, layout_.Mark);
        Replace(line, firstText_, secondText_, heightText_, out);
    }

    // The last point's position: WGS84 and the program's S-JTSK.
    double Latitude() const { return record_.Latitude; }
    double Longitude() const { return record_.Longitude; }
    // Both are NaN after a line that went through ConvertToSystem; ForEachListPosition tests for
    // this and then works out the S-JTSK place itself.
    double JtskX() const { return jtskX_; }
    double JtskY() const { return jtskY_; }

    // The header with the titles of the replaced columns renamed.
    void RenameHeader(std::string_view line, std::size_t number, std::string& out)
    {
        SplitListLine(line, layout_.Separator, cells_, ListLinePrefix(line, number));
        // Goes through the same Replace as the coordinates, so each title lands in the cell where
        // the lines have its value. A header with fewer cells than the lines gets only the titles
        // that it has room for.
        const Titles titles = TitlesOf(form_);
        Replace(line, titles.First, titles.Second, titles.Height, out);
    }

private:
    // The line's point in the list's system, converted to the form's one.
    void ConvertToSystem(std::string_view line, double height, double& first, double& second)
    {
        // Without a height column the height is 0, as in Convert. The coordinates are filled in
        // the order of `first_` and `second_`, for a geographic list always latitude and then
        // longitude.
        geo::SystemPoint in { 0, 0, height };
        if (layout_.Kind == ListInputKind::Geographic) {
            ReadLatLon(line, in.A, in.B);
        } else {
            in.A = ReadMetresCell(line, *first_);
            in.B = ReadMetresCell(line, *second_);
        }
        const geo::CoordinateSystem& from = geo::SystemOf(SystemOfInput(layout_));
        const geo::CoordinateSystem& to = OutputSystem(form_);
        geo::SystemPoint out;
        geo::SystemPoint position; // where it lies: for the territory, and for the map of the list
        try {
            // Beside the converted point this fills `position`, its latitude and longitude, which
            // the territory check and the callers of Latitude() and Longitude() need even when the
            // output is in metres.
            out = geo::ConvertPoint(from, to, method_, in, record_, position);
        } catch (const OutsideTableError&) {
            // As in Convert, the territory check gets the first word on a point outside the
            // tables. There is no converted position in this case, so it has only the input to go
            // by.
            if (!anywhere_)
                geo::CheckRefusedTerritory(from, in);
            throw;
        }
        if (!anywhere_)
            geo::CheckConvertedTerritory(from, in, position);
        // Written into the record so that Latitude() and Longitude() answer for this path as for
        // the classic one.
        record_.Latitude = position.A;
        record_.Longitude = position.B;
        // This path yields no S-JTSK pair of its own. NaN says so, where the values of the line
        // before would look like a valid place.
        jtskX_ = jtskY_ = std::numeric_limits<double>::quiet_NaN();
        first = out.A;
        second = out.B;
        outputHeight_ = StoreDouble(geo::RoundToStep(out.C, geo::kMillimetresPerMetre));
    }

    // The line's two angles as a latitude and a longitude, whichever order
    // and letters they have; throws ConvertError for what is no angle.
    void ReadLatLon(std::string_view line, double& latitude, double& longitude)
    {
        const Reading<AngleText> a = Angle(Text(line, *first_, joinedFirst_));
        if (!a)
            throw ConvertError(a.Error);
        const Reading<AngleText> b = Angle(Text(line, *second_, joinedSecond_));
        if (!b)
            throw ConvertError(b.Error);
        // Needs both angles at once: which of them is the latitude may depend on the letters of
        // either, so neither can be assigned before the other has been read.
        const Reading<LatLon> position = ResolveLatLon(*a.Value, *b.Value);
        if (!position)
            throw ConvertError(position.Error);
        latitude = StoreDouble(position.Value->Latitude);
        longitude = StoreDouble(position.Value->Longitude);
    }

    // The view may lie in `joined` when the value spans several cells, so it holds only until that
    // buffer is used again.
    std::string_view Text(std::string_view line, const ColumnCells& c, std::string& joined) const
    {
        return SpanText(line, cells_, c.Cell, c.Cells, joined);
    }

    // Serves the coordinates and the height with the one buffer joinedFirst_, which works because
    // the text has become a number before the method returns. A plain number takes the short way;
    // anything else goes to ReadMetres, whose error becomes the reason reported for the line.
    double ReadMetresCell(std::string_view line, const ColumnCells& c)
    {
        const std::string_view text = Text(line, c, joinedFirst_);
        if (IsPlainNumber(text, MarkChar()))
            return StoreDouble(TextToReal(text, MarkChar()));
        const Reading<long double> metres = ReadMetres(text, layout_.Mark);
        if (!metres)
            throw ConvertError(metres.Error);
        return StoreDouble(*metres.Value);
    }

    char MarkChar() const { return layout_.Mark == DecimalMark::Comma ? ',' : '.'; }

    Reading<AngleText> Angle(std::string_view text) const
    {
        // A plain number is taken as decimal degrees without a hemisphere letter, which leaves it
        // to ResolveLatLon to decide what the angle is.
        if (IsPlainNumber(text, MarkChar()))
            return { AngleText { TextToReal(text, MarkChar()), AngleForm::Degrees, HemisphereMark::None },
                {} };
        return ReadAngle(text, layout_.Mark);
    }

    // `first` tells which coordinate of the pair this is; for degrees, minutes and seconds it
    // picks the letters, N or S for the first and E or W for the second.
    void AppendCoordinate(std::string& out, double value, bool first) const
    {
        if (!IsClassicForm(form_)) {
            const geo::CoordinateSystem& system = OutputSystem(form_);
            // Dms is asked before Degrees, so a system with both set is written in degrees,
            // minutes and seconds and not as a decimal number.
            if (system.Dms)
                AppendDms(out, value, first, layout_.Mark, layout_.CodePage);
            else if (system.Degrees)
                AppendFixed(out, value, 9, layout_.Mark);
            else
                AppendMetres(
                    out, StoreDouble(geo::RoundToStep(value, geo::kMillimetresPerMetre)), layout_.Mark);
            return;
        }
        // Only the four classic forms come this far, the others having returned above. Their
        // metres go out as the transformation left them, without the rounding applied to the other
        // systems.
        switch (form_) {
        case ListOutputForm::Jtsk:
        case ListOutputForm::JtskYX:
            AppendMetres(out, value, layout_.Mark);
            break;
        case ListOutputForm::Wgs:
            AppendFixed(out, value, 9, layout_.Mark);
            break;
        case ListOutputForm::WgsDms:
            AppendDms(out, value, first, layout_.Mark, layout_.CodePage);
            break;
        default:
            break;
        }
    }

    // The output's first coordinate goes where the input's first column
    // stood, its second where the other stood; cells a line lacks (a header
    // shorter than the lines) are left as they are.
    void Replace(std::string_view line, std::string_view first, std::string_view second,
        std::string_view height, std::string& out)
    {
        // `a` is the column further left, whatever it held, and gets the output's first
        // coordinate. A list with the longitude in cell 1 and the latitude in cell 2, converted to
        // S-JTSK X Y, has X in cell 1 and Y in cell 2.
        const ColumnCells& a = first_->Cell < second_->Cell ? *first_ : *second_;
        const ColumnCells& b = first_->Cell < second_->Cell ? *second_ : *first_;
        replacements_.clear();
        const auto add = [&](const ColumnCells& c, std::string_view text) {
            if (c.Cell < cells_.size()) {
                // A span that runs past the end of the line is cut to the cells there are: 3 cells
                // from cell 4 on, in a line of 6 cells, become 2.
                const int cells = std::min<int>(c.Cells, static_cast<int>(cells_.size() - c.Cell));
                replacements_.push_back({ c.Cell, cells, text });
            }
        };
        add(a, first);
        add(b, second);
        if (height_)
            add(*height_, height);
        // The height may stand before, between or after the coordinates, so the replacements are
        // brought into the order of the line before the text is put together.
        std::sort(replacements_.begin(), replacements_.end(),
            [](const CellReplacement& x, const CellReplacement& y) { return x.Cell < y.Cell; });
        AppendReplaced(out, line, cells_, replacements_);
    }

    // A reference, as `fields_` is a pointer: the layout and the fields must outlive the converter
    // and stay unchanged while it works.
    const ListLayout& layout_;
    ListOutputForm form_;
    TransformMethod method_;
    bool anywhere_; // points outside the territory converted too
    std::vector<ColumnCells> columns_;
    const std::vector<ListGeoPackageField>* fields_;
    std::optional<ColumnCells> first_, second_, height_;
    std::size_t needed_ = 0;
    std::vector<ListCell> cells_;
    std::vector<CellReplacement> replacements_;
    std::string joinedFirst_, joinedSecond_;
    double outputHeight_ = 0;
    std::string firstText_, secondText_, heightText_;
    struct TransformState record_ { };
    double jtskX_ = 0, jtskY_ = 0;
};

// The threads a run uses: those asked for, or one a core.
int ThreadsOf(const ListRunOptions& options)
{
    return options.Threads > 0 ? options.Threads : HardwareThreads();
}

// A block of whole lines: the last without a line feed only at the end of
// the input.
struct ListBlock {
    std::string input;
    std::uint64_t firstLine = 1;
    std::uint64_t lines = 0;
    std::int64_t skipped = 0; // input bytes of too long lines read past
    std::string output;
    std::vector<ListFailure> failures;
    std::vector<ListPoint> points; // for a GeoPackage: the first `converted` of them
    std::uint64_t converted = 0;
    std::uint64_t byGku = 0; // of them, by GKÚ's chain
    std::exception_ptr fatal; // the grids missing: every line would fail
};

// Reads the input in blocks that end at a line end.
class ListBlockReader {
public:
    ListBlockReader(const std::string& path, const std::atomic<bool>* cancel)
        : file_(path, FileMode::Read)
        , size_(file_.Size())
        , cancel_(cancel)
        , lines_(
              [this](char* into, std::size_t count) {
                  const std::size_t got = file_.ReadSomeAt(offset_, into, count);
                  offset_ += static_cast<std::int64_t>(got);
                  return got;
              },
              kBlockBytes)
    {
    }

    // False says that no further block follows, but the block just filled may still hold lines and
    // has to be converted. After a cancel the block is emptied, so that nothing from an earlier
    // use of it is converted again.
    bool Next(ListBlock& block)
    {
        block.firstLine = nextLine_;
        if (cancel_ != nullptr && cancel_->load()) {
            cancelled_ = true;
            block.input.clear();
            block.lines = 0;
            block.skipped = 0;
            return false;
        }
        const bool more = lines_.Next(block.input);
        block.skipped = lines_.Skipped();
        block.lines = CountLines(block.input);
        nextLine_ += block.lines;
        return more;
    }

    std::int64_t Size() const { return size_; }
    bool Cancelled() const { return cancelled_; }

private:
    BinaryFile file_;
    std::int64_t size_;
    const std::atomic<bool>* cancel_;
    std::int64_t offset_ = 0;
    std::uint64_t nextLine_ = 1;
    bool cancelled_ = false;
    // Its callback uses `file_` and `offset_` through `this`. It is therefore declared after them,
    // to be built later and destroyed earlier, and the reader must stay where it was built.
    LineBlockReader lines_;
};

void ConvertBlock(ListBlock& block, const ListLayout& layout, LineConverter& converter, bool points)
{
    // A block may come back from earlier use, so its results are cleared first. The points are
    // not: their entries are overwritten one by one, and only the first `converted` of them count.
    block.output.clear();
    block.failures.clear();
    block.converted = 0;
    block.byGku = 0;
    block.fatal = nullptr;
    const std::string_view text = block.input;
    std::uint64_t number = block.firstLine;
    for (std::size_t start = 0; start < text.size() && !block.fatal; ++number) {
        const std::size_t feed = text.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        const std::string_view line = text.substr(start, end - start);
        // Kept apart from the line so that a failed line can drop it too. It is empty for a last
        // line without a line feed; the '\r' of a Windows line end stays in `line`.
        const std::string_view lineEnd = text.substr(end, feed == std::string_view::npos ? 0 : 1);
        start = end + 1;
        if (IsTooLongLine(line)) {
            // Wherever it stands: a header or a comment that long is no list's.
            constexpr std::size_t kShown = 40;
            block.failures.push_back(
                { number, std::string(line.substr(0, kShown)), TooLongLineTextCzech(line) });
            continue;
        }
        // Ahead of the first point only the header changes; other lines, such as a title above it,
        // are copied as they stand.
        if (number < layout.FirstPointLine) {
            if (number == layout.HeaderLine)
                converter.RenameHeader(line, number, block.output);
            else
                block.output += line;
        } else if (IsListPassLine(line.substr(ListLinePrefix(line, number)))) {
            block.output += line;
        } else {
            // Marks where this line's text begins, so that whatever a failed conversion has
            // appended can be cut off again.
            const std::size_t before = block.output.size();
            try {
                ListPoint* point = nullptr;
                if (points) {
                    if (block.points.size() <= block.converted)
                        block.points.resize(block.converted + 1);
                    point = &block.points[block.converted];
                }
                converter.Convert(line, number, block.output, point);
                ++block.converted;
                if (converter.LastByGku())
                    ++block.byGku;
            } catch (const DataFileError&) {
                // Stands ahead of the handler for Error, so that missing data does not pass for
                // one bad line. The exception is kept in the block instead of leaving a worker's
                // thread, and RunList throws it when the block's turn comes.
                block.fatal = std::current_exception();
                break;
            } catch (const Error& e) {
                block.output.resize(before);
                std::string_view shown = line;
                // The line is shown in messages without the '\r' that a Windows line end leaves on
                // it.
                if (!shown.empty() && shown.back() == '\r')
                    shown.remove_suffix(1);
                block.failures.push_back({ number, std::string(shown), e.what() });
                continue; // nothing written, not even the line end
            }
        }
        block.output += lineEnd;
    }
}

std::string Describe(ListOutputForm form, TransformMethod method)
{
    const std::string height = HeightIsBpv(method) ? "H (Bpv)" : "H above Bessel";
    switch (form) {
    case ListOutputForm::Jtsk:
        return "S-JTSK X Y, negative, as wgs2jtsk writes them; " + height;
    case ListOutputForm::JtskYX:
        return "S-JTSK Y X, positive, the surveyors' order; " + height;
    case ListOutputForm::Wgs:
        return "latitude and longitude in decimal degrees (9 places); ellipsoidal h";
    case ListOutputForm::WgsDms:
        return "latitude and longitude in degrees, minutes and seconds; ellipsoidal h";
    default:
        break;
    }
    // Only the two S-JTSK kinds have a height that depends on the method; any further system is
    // described with the ellipsoidal height.
    const geo::CoordinateSystem& system = OutputSystem(form);
    return system.Title + std::string(", EPSG:") + std::to_string(system.Epsg)
        + (system.Kind == geo::SystemKind::Jtsk05 ? "; " + height : std::string("; ellipsoidal h"));
}

std::string KindName(ListInputKind kind, TransformMethod method)
{
    switch (kind) {
    case ListInputKind::Geographic:
        return method == TransformMethod::Official ? "ETRS89 latitude and longitude"
                                                   : "WGS84 latitude and longitude";
    case ListInputKind::SurveyJtsk:
        return "S-JTSK Y X, positive (the surveyors' order)";
    case ListInputKind::OwnJtsk:
        return "S-JTSK X Y, negative (east-north, EPSG:5514)";
    case ListInputKind::NamedSystem:
        // No name from here: DescribeList takes the title of a named system from the system
        // itself.
        break;
    }
    return "";
}

} // namespace

ListValueRanges TerritoryListRanges()
{
    const geo::TerritoryRanges wgs = geo::RangesIn(geo::PointSystem::Wgs);
    const geo::TerritoryRanges survey = geo::RangesIn(geo::PointSystem::SurveyJtsk);
    // The S-JTSK ranges are those of the surveyors' positive Y and X; InspectList hands them to
    // the detection together with the latitudes and longitudes.
    return { { wgs.First.Min, wgs.First.Max }, { wgs.Second.Min, wgs.Second.Max },
        { survey.First.Min, survey.First.Max }, { survey.Second.Min, survey.Second.Max } };
}

void AppendDms(std::string& out, double angle, bool latitude, DecimalMark mark, ListCodePage codePage)
{
    // The sign goes into the letter and the parts are split from the absolute value, so it
    // survives when the degrees are 0: a longitude of -0.5 becomes 0°30'00.00000"W.
    const char hemisphere = latitude ? (angle < 0 ? 'S' : 'N') : (angle < 0 ? 'W' : 'E');
    const DegreeParts parts
        = SplitDegrees(std::fabs(static_cast<long double>(angle)), SecondsRounding::Unrounded);
    std::int64_t degrees = parts.Degrees;
    std::int64_t minutes = parts.Minutes;
    long double seconds = RoundSeconds(parts.Seconds);
    // The seconds are rounded only after the split, so they can reach 60 and must be carried.
    // 49°59'59.999999" rounds to 60 seconds; they become 0, the minutes go from 59 to 60 and so to
    // 0, and the result is 50°00'00.00000".
    if (seconds >= 60) {
        seconds -= 60;
        if (++minutes == 60) {
            minutes = 0;
            ++degrees;
        }
    }
    out += std::to_string(degrees);
    // The degree sign has to match the code page of the list it is put into: one byte in
    // Windows-1250, two in UTF-8.
    out += codePage == ListCodePage::Cp1250 ? "\xB0" : "\xC2\xB0";
    AppendTwoDigits(out, minutes);
    out += '\'';
    // AppendFixed does not pad, so 5.25 seconds need the zero to become 05.25000. The seconds are
    // already rounded, hence a value just under 10 cannot turn into 10 after this test.
    if (seconds < 10)
        out += '0';
    AppendFixed(out, static_cast<double>(seconds), 5, mark);
    out += '"';
    out += hemisphere;
}

geo::SystemId SystemOfForm(ListOutputForm form)
{
    for (const FormSystem& f : kFormSystems) {
        if (f.Form == form)
            return f.System;
    }
    return geo::SystemId::Jtsk;
}

std::optional<ListOutputForm> FormOfSystem(geo::SystemId system)
{
    for (const FormSystem& f : kFormSystems) {
        if (f.System == system)
            return f.Form;
    }
    // A system without a row in the table is one that a list cannot be written in.
    return std::nullopt;
}

geo::SystemId SystemOfInput(const ListLayout& layout)
{
    switch (layout.Kind) {
    case ListInputKind::Geographic:
        return geo::SystemId::Wgs84;
    case ListInputKind::SurveyJtsk:
        return geo::SystemId::JtskYx;
    case ListInputKind::OwnJtsk:
        break;
    case ListInputKind::NamedSystem:
        if (const geo::CoordinateSystem* system = geo::FindSystem(layout.System))
            return system->Id;
        break;
    }
    // Reached by the program's own S-JTSK, and also by a named system that FindSystem does not
    // know.
    return geo::SystemId::Jtsk;
}

ListOutputForm DefaultOutputForm(ListInputKind kind)
{
    // The other side of the usual conversion; a list in a named system gets WGS84 in decimal
    // degrees.
    return kind == ListInputKind::Geographic ? ListOutputForm::Jtsk : ListOutputForm::Wgs;
}

bool FormFitsInput(ListOutputForm form, ListInputKind kind)
{
    if (kind == ListInputKind::NamedSystem)
        return true;
    if (!IsClassicForm(form)) {
        // SystemOfInput needs a layout, but for the kinds left here it looks at nothing except
        // Kind, so an otherwise empty one will do.
        ListLayout layout;
        layout.Kind = kind;
        return SystemOfForm(form) != SystemOfInput(layout);
    }
    // A classic form fits when exactly one side is geographic. A surveyors' list therefore takes
    // Wgs but not Jtsk, though that would be a mere change of signs.
    return IsGeographic(form) != (kind == ListInputKind::Geographic);
}

ListInspection InspectList(const std::string& input, const ListLayoutOverrides& overrides,
    std::optional<ListOutputForm> form, std::size_t previewLines)
{
    ListInspection inspection;
    inspection.Overrides = overrides;
    inspection.Form = form;
    const std::string start = ReadStart(input, kInspectedBytes);
    inspection.Detection = DetectListLayout(start, TerritoryListRanges(), overrides);
    // Fewer bytes than asked for mean that the sample is the whole file, which the second argument
    // passes on.
    inspection.CodePage = ListCodePageOf(start, start.size() < kInspectedBytes);

    std::vector<ListCell> cells;
    std::size_t number = 0;
    for (std::size_t at = 0; at < start.size() && inspection.Preview.size() < previewLines;) {
        const std::size_t feed = start.find('\n', at);
        const std::size_t end = feed == std::string::npos ? start.size() : feed;
        const std::string_view line = std::string_view(start).substr(at, end - at);
        at = end + 1;
        ListPreviewLine preview;
        preview.Number = ++number;
        const std::size_t prefix = ListLinePrefix(line, number);
        // Null while the layout is unknown: the preview then shows each line whole, as a single
        // cell, so that there is still something to look at when choosing the layout by hand.
        const ListLayout* layout = inspection.Detection ? &*inspection.Detection.Layout : nullptr;
        // Lines that the conversion would copy unchanged are not split either: pass lines, and
        // those before the first point other than the header.
        const bool passed = IsListPassLine(line.substr(prefix))
            || (layout != nullptr && number < layout->FirstPointLine && number != layout->HeaderLine);
        if (layout == nullptr || passed) {
            preview.Cells.emplace_back(line.substr(prefix));
        } else {
            preview.What
                = number == layout->HeaderLine ? ListPreviewLine::Kind::Header : ListPreviewLine::Kind::Point;
            SplitListLine(line, layout->Separator, cells, prefix);
            for (const ListCell& c : cells)
                preview.Cells.push_back(ListCellText(line, c));
        }
        inspection.Preview.push_back(std::move(preview));
    }
    // Done after the preview, which needs the detected layout that is thrown away here. The lines
    // stay split into cells, but the detection now holds just an error and a hint, so ConvertList
    // refuses the list.
    if (inspection.Detection && form && !FormFitsInput(*form, inspection.Detection.Layout->Kind)) {
        inspection.Detection = { std::nullopt,
            IsGeographic(*form) ? "seznam má zeměpisné šířky a délky, převádí se do S-JTSK"
                                : "seznam má souřadnice S-JTSK, převádí se do WGS84",
            IsGeographic(*form) ? ListHint::ToJtsk : ListHint::ToWgs };
    }
    return inspection;
}

std::string DescribeList(const ListInspection& inspection, TransformMethod method)
{
    if (!inspection.Detection)
        return "rozložení seznamu nelze určit: " + inspection.Detection.Error + "\n";
    const ListLayout& layout = *inspection.Detection.Layout;
    std::string text;
    text += "separator: " + std::string(SeparatorName(layout.Separator)) + "\n";
    text += std::string("decimal mark: ") + (layout.Mark == DecimalMark::Comma ? "comma (,)" : "point (.)")
        + "\n";
    text += "header: "
        + (layout.HeaderLine == 0 ? std::string("none") : "line " + std::to_string(layout.HeaderLine)) + "\n";
    if (layout.FirstPointLine > 1)
        text += "first point: line " + std::to_string(layout.FirstPointLine) + "\n";
    for (const ColumnCells& c : CellsOfColumns(layout)) {
        // Columns are counted from 1 for the reader and cells from 0 in the code: a span of 3
        // cells from cell 1 reads "column 2-4".
        text += "column " + std::to_string(c.Cell + 1);
        if (c.Cells > 1)
            text += "-" + std::to_string(c.Cell + static_cast<std::size_t>(c.Cells));
        text += ": " + std::string(RoleName(c.Role));
        if (c.Cells == 2)
            text += " (degrees, minutes)";
        if (c.Cells == 3)
            text += " (degrees, minutes, seconds)";
        text += "\n";
    }
    text += "further columns: kept as they are\n";
    text += "input: "
        + (layout.Kind == ListInputKind::NamedSystem
                ? std::string(geo::SystemOf(SystemOfInput(layout)).Title) + ", columns a and b"
                : KindName(layout.Kind, method))
        + "\n";
    text += "output: " + Describe(inspection.OutputForm(), method) + "\n";
    return text;
}

std::string ProposedListOutput(const std::string& input, ListOutputForm form)
{
    // The classic forms share two tags, whichever order or notation they use; every other form has
    // the short name of its system.
    const std::string tag = IsClassicForm(form) ? (IsGeographic(form) ? "_wgs" : "_jtsk")
                                                : "_" + std::string(OutputSystem(form).ShortName);
    const std::size_t slash = LastSeparator(input);
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = input.rfind('.');
    // A point counts as the start of a suffix only inside the file's name and not as its first
    // character. With the tag "_wgs", "points.csv" becomes "points_wgs.csv", "data.v2/points"
    // becomes "data.v2/points_wgs" and ".list" becomes ".list_wgs".
    if (dot == std::string::npos || dot <= nameStart)
        return input + tag;
    return input.substr(0, dot) + tag + input.substr(dot);
}

namespace {

bool SameNameInSqlite(std::string_view a, std::string_view b)
{
    // SQLite folds the case of ASCII letters only in names.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Reads the list block by block on the workers and hands each block, in
// order, to `write`; the failures are reported and counted here.
ListResult RunList(const std::string& input, const ListLayout& layout, ListOutputForm form,
    const ListRunOptions& options, const std::vector<ListGeoPackageField>* fields,
    const std::function<void(const ListBlock&)>& write)
{
    ListBlockReader reader(input, options.Cancel);
    ListResult result;
    ListProgress progress;
    progress.TotalBytes = reader.Size();
    // The fields decide the kind of run: with them the workers fill the blocks' points, without
    // them the blocks' text.
    const bool points = fields != nullptr;

    const auto fill = [&](ListBlock& block) { return reader.Next(block); };
    const auto drain = [&](ListBlock& block) {
        // Comes before anything of the block is reported or written, so the blocks ahead of it are
        // complete and this one leaves no trace.
        if (block.fatal)
            std::rethrow_exception(block.fatal);
        for (ListFailure& failure : block.failures) {
            // The callback hears of each failure and has to come before the move below, which
            // empties it. The result keeps only the first kKeptListFailures, so that a list full
            // of bad lines does not fill the memory, while Failed counts them all.
            if (options.Failure)
                options.Failure(failure);
            if (result.Failures.size() < kKeptListFailures)
                result.Failures.push_back(std::move(failure));
        }
        result.Failed += block.failures.size();
        result.Converted += block.converted;
        result.ByGku += block.byGku;
        write(block);
        progress.Lines += block.lines;
        // Bytes of lines too long to be kept are not in `input`, so they are added here; otherwise
        // the progress would fall short of TotalBytes.
        progress.Bytes += static_cast<std::int64_t>(block.input.size()) + block.skipped;
        if (options.Progress)
            options.Progress(progress);
    };
    const int threads = ThreadsOf(options);
    if (threads == 1) {
        LineConverter converter(layout, form, options.Method, options.Anywhere, fields);
        RunInSequence<ListBlock>(
            fill, [&](int, ListBlock& block) { ConvertBlock(block, layout, converter, points); }, drain);
    } else {
        // The calling thread, which reads, writes and converts while it
        // waits, is one of the threads asked for.
        const int workers = threads - 1;
        std::vector<std::unique_ptr<LineConverter>> converters;
        // Worker numbers run from 0 to `workers` inclusive, and each needs a converter of its own:
        // 4 threads asked for give 3 workers and 4 converters.
        for (int i = 0; i <= workers; ++i) // + the calling thread
            converters.push_back(
                std::make_unique<LineConverter>(layout, form, options.Method, options.Anywhere, fields));
        RunInOrder<ListBlock>(
            workers, BlocksInFlight(workers), fill,
            [&](int worker, ListBlock& block) {
                ConvertBlock(block, layout, *converters[static_cast<std::size_t>(worker)], points);
            },
            drain);
    }
    // A cancel looks like the end of the input to the run, so blocks read before it may have been
    // written; the callers look at this flag before they commit.
    result.Cancelled = reader.Cancelled();
    return result;
}

ListResult ConvertListToGeoPackage(const std::string& input, const std::string& output,
    const ListLayout& layout, ListOutputForm form, const ListRunOptions& options)
{
    const std::vector<ListGeoPackageField> fields = ListGeoPackageFields(input, layout, form);
    std::vector<FieldSpec> specs;
    // The name is passed as a pointer into `fields`, which therefore stays constant and is
    // declared before the writer.
    for (const ListGeoPackageField& f : fields)
        specs.push_back({ f.Name.c_str(), f.Height ? FieldKind::Real : FieldKind::Text });
    const int threads = ThreadsOf(options);
    GeoPackageWriter writer(output,
        threads > 1 ? GeoPackageWriter::IndexPacking::Beside : GeoPackageWriter::IndexPacking::OnCaller);
    // Both S-JTSK forms give the same east-north layer, and both WGS84 forms the same one in
    // degrees: the order and notation matter only in text, and Convert hands out its points
    // accordingly.
    const int layer = writer.AddLayer(
        { GeoPackageBaseName(output), IsGeographic(form) ? kEpsgWgs84 : kEpsgJtskEastNorth, specs });
    std::vector<FieldValue> values(fields.size());
    const ListResult result = RunList(input, layout, form, options, &fields, [&](const ListBlock& block) {
        for (std::uint64_t i = 0; i < block.converted; ++i) {
            const ListPoint& p = block.points[i];
            for (std::size_t f = 0; f < fields.size(); ++f) {
                // One row of values serves all points, so each entry is set anew. The texts are
                // views into the block and hold only during this callback; a cell that the line
                // lacked becomes an empty value.
                if (fields[f].Height)
                    values[f] = p.Height;
                else if (p.Texts[f])
                    values[f] = std::string_view(*p.Texts[f]);
                else
                    values[f] = std::monostate();
            }
            writer.Append(layer, p.X, p.Y, values);
        }
    });
    if (!result.Cancelled) // else the GeoPackage stays as it was
        writer.Commit();
    return result;
}

} // namespace

std::vector<ListGeoPackageField> ListGeoPackageFields(
    const std::string& input, const ListLayout& layout, ListOutputForm form)
{
    std::size_t rest = 0; // the first cell after the layout's columns
    // The last column listed sets the value, which relies on CellsOfColumns giving the columns in
    // the order of the line.
    for (const ColumnCells& c : CellsOfColumns(layout))
        rest = c.Cell + static_cast<std::size_t>(c.Cells);
    // Between blanks, the words of a remark cannot be told from separate columns, so all that
    // follows the layout's columns goes into one field.
    const bool restIsOne = layout.Separator == ListSeparator::Blanks;
    std::string restTitle;

    // The header's titles and the cells of the widest of the first lines.
    const std::string start = ReadStart(input, kInspectedBytes);
    std::vector<ListCell> cells;
    std::vector<std::string> titles;
    std::size_t width = 0;
    std::size_t number = 0;
    for (std::size_t at = 0; at < start.size();) {
        const std::size_t feed = start.find('\n', at);
        const std::size_t end = feed == std::string::npos ? start.size() : feed;
        const std::string_view line = std::string_view(start).substr(at, end - at);
        at = end + 1;
        ++number;
        const std::size_t prefix = ListLinePrefix(line, number);
        if ((number < layout.FirstPointLine && number != layout.HeaderLine)
            || IsListPassLine(line.substr(prefix)))
            continue;
        SplitListLine(line, layout.Separator, cells, prefix);
        if (number == layout.HeaderLine) {
            for (const ListCell& c : cells)
                titles.push_back(ListTextInUtf8(ListCellText(line, c), layout.CodePage));
            if (restIsOne && rest < cells.size())
                restTitle = ListTextInUtf8(
                    line.substr(cells[rest].Begin, cells.back().End - cells[rest].Begin), layout.CodePage);
        }
        width = std::max(width, cells.size());
    }

    std::vector<ListGeoPackageField> fields;
    // The writer's own columns are taken too.
    const auto taken = [&](std::string_view name) {
        if (SameNameInSqlite(name, "fid") || SameNameInSqlite(name, "geom"))
            return true;
        return std::any_of(fields.begin(), fields.end(),
            [&](const ListGeoPackageField& f) { return SameNameInSqlite(f.Name, name); });
    };
    const auto add
        = [&](std::size_t cell, std::string name, const std::string& fallback, bool height, bool rest) {
              // A title that is empty or already used gives way to the fallback, and that to "_2",
              // "_3" and so on until a name is free. If cells 3 and 5 are both titled "kod", the
              // second field is named "sloupec_6".
              if (name.empty() || taken(name))
                  name = fallback;
              for (int n = 2; taken(name); ++n)
                  name = fallback + "_" + std::to_string(n);
              fields.push_back({ name, height, rest, cell });
          };
    const auto title = [&](std::size_t cell) { return cell < titles.size() ? titles[cell] : std::string(); };
    // The coordinate columns get no field, because the layer's geometry holds them.
    for (const ColumnCells& c : CellsOfColumns(layout)) {
        if (c.Role == ColumnRole::Number)
            add(c.Cell, title(c.Cell), "cislo", false, false);
        else if (c.Role == ColumnRole::Height) // it holds the converted height
            add(c.Cell, titles.empty() ? std::string() : std::string(TitlesOf(form).Height), "vyska", true,
                false);
        else if (c.Role == ColumnRole::Other)
            add(c.Cell, title(c.Cell), "sloupec_" + std::to_string(c.Cell + 1), false, false);
    }
    if (restIsOne && rest < width)
        add(rest, restTitle, "sloupec_" + std::to_string(rest + 1), false, true);
    // Runs only for lists with a true separator, where each further cell is a field; the rest of a
    // list with blanks was added above as one.
    for (std::size_t cell = rest; !restIsOne && cell < width; ++cell)
        add(cell, title(cell), "sloupec_" + std::to_string(cell + 1), false, false);
    return fields;
}

ListResult ConvertList(const std::string& input, const std::string& output, const ListInspection& inspection,
    const ListRunOptions& options)
{
    if (!inspection.Detection)
        throw ListRefusal(inspection.Detection.Error);
    // Has to come before the output is opened, as the input is read while the output is being
    // written.
    if (SameFile(input, output))
        throw ListRefusal(OverwritesInputMessage(output, input));
    const ListLayout& layout = *inspection.Detection.Layout;
    const ListOutputForm form = inspection.OutputForm();
    DecimalSeparator = '.'; // before any worker starts: they only read it
    if (IsGeoPackagePath(output)) {
        if (!IsClassicForm(form))
            throw ListRefusal(AboutFile(output,
                                  "do GeoPackage se seznam bodů zapisuje jen v S-JTSK nebo ve WGS84, ne v "
                                      + geo::SystemLabel(geo::SystemOf(SystemOfForm(form)))),
                ListHint::ClassicForm);
        return ConvertListToGeoPackage(input, output, layout, form, options);
    }

    OutputFile target(output);
    BufferedWriter writer(target.TakeFile(), 0);
    // If this throws, for example on a missing grid, Commit below is not reached, just as after a
    // cancel.
    const ListResult result = RunList(
        input, layout, form, options, nullptr, [&](const ListBlock& block) { writer.Write(block.output); });
    if (result.Cancelled)
        return result; // the temporary file goes with the target
    // Closing first puts the buffered text into the file, so that Commit deals with a complete
    // one.
    writer.Close();
    target.Commit();
    return result;
}

bool ForEachListPosition(const std::string& input, const ListLayout& layout, std::uint64_t limit,
    const std::function<void(std::uint64_t line, double latitude, double longitude, double x, double y)>&
        each)
{
    // Empty but not left out: Convert asks the fields for their size whenever it hands out a
    // point, so it must not get a null pointer.
    const std::vector<ListGeoPackageField> noFields;
    // The form is the opposite of the input, so that geographic and S-JTSK lists take the classic
    // steps, which set both positions that `each` is given.
    const ListOutputForm form
        = layout.Kind == ListInputKind::Geographic ? ListOutputForm::Jtsk : ListOutputForm::Wgs;
    // The height plays no part in where a point lies: a line whose height
    // cannot be read still has its place on the map.
    ListLayout plane = layout;
    for (ListColumn& column : plane.Columns) {
        if (column.Role == ColumnRole::Height)
            column.Role = ColumnRole::Other;
    }
    // The own method with `anywhere` set: a point outside the territory is not refused but given
    // to `each` like the others.
    LineConverter converter(plane, form, TransformMethod::Own, true, &noFields);
    ListBlockReader reader(input, nullptr);
    ListBlock block;
    ListPoint point;
    std::uint64_t count = 0;
    bool more = true;
    while (more) {
        // The lines of this block are gone through even when no more follow, since the last block
        // is filled and announced in the same call.
        more = reader.Next(block);
        const std::string_view text = block.input;
        std::uint64_t number = block.firstLine;
        for (std::size_t start = 0; start < text.size(); ++number) {
            const std::size_t feed = text.find('\n', start);
            const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
            const std::string_view line = text.substr(start, end - start);
            start = end + 1;
            if (number < layout.FirstPointLine || IsTooLongLine(line)
                || IsListPassLine(line.substr(ListLinePrefix(line, number))))
                continue;
            // True means that the limit cut the list short: one more line that should hold a point
            // has turned up after `limit` positions. A list with exactly `limit` points ends the
            // loop and gives false.
            if (count == limit)
                return true;
            try {
                converter.Convert(line, number, block.output, &point);
            } catch (const Error&) {
                // A line that cannot be read is passed over without a message and does not count
                // towards the limit.
                continue;
            }
            double x = converter.JtskX(), y = converter.JtskY();
            if (!std::isfinite(x)) {
                // A list in another system: its S-JTSK place by the own method.
                struct TransformState record { };
                // The height is 0, as only the place on the map is wanted, and the longitude goes
                // before the latitude here too.
                WgsToJtsk(record, converter.Longitude(), converter.Latitude(), 0);
                x = record.JtskX;
                y = record.JtskY;
            }
            each(number, converter.Latitude(), converter.Longitude(), x, y);
            ++count;
        }
    }
    return false;
}

} // namespace prevod
