#include "core/formats/waypoint_csv.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/text_encoding.h"

#include <algorithm>
#include <cmath>

namespace prevod {

namespace {

// The fields of a waypoint line, taken from the front: a field is the text
// before the next comma, and taking it removes it with its comma. Where no
// comma remains the field is empty and nothing is removed, so the last
// field of a line is never taken.
class FieldTaker {
public:
    explicit FieldTaker(std::string_view rest)
        : rest_(rest)
    {
    }

    // True when the last Take found no comma: the line has no such field.
    bool Missing() const { return missing_; }

    std::string_view Take()
    {
        // A plain loop: the fields are a few bytes long, too short for a
        // call to memchr to pay.
        std::size_t comma = 0;
        while (comma < rest_.size() && rest_[comma] != ',')
            ++comma;
        if (comma == rest_.size()) {
            missing_ = true;
            return {};
        }
        const std::string_view field = rest_.substr(0, comma);
        rest_.remove_prefix(comma + 1);
        return field;
    }

private:
    std::string_view rest_;
    bool missing_ = false;
};

// The fields a waypoint line needs for its altitude to be taken: the type,
// 14 fields, and the one after the altitude (the last is never taken).
constexpr int kWaypointFields = 16;

// Which number of a waypoint line failed, and whether the line has it at
// all: "zeměpisná délka: " or "chybí zeměpisná délka, řádek bodu má jen 4
// pole z 16: ", to stand before the conversion error's text.
std::string FailedFieldText(std::string_view line)
{
    const auto fieldCount = 1 + std::count(line.begin(), line.end(), ',');
    line.remove_prefix(std::min<std::size_t>(2, line.size()));
    FieldTaker fields(line);
    struct Number {
        int Index; // of the field after the type, from 0
        const char* Name;
    };
    constexpr Number kNumbers[]
        = { { 1, "zeměpisná šířka" }, { 2, "zeměpisná délka" }, { 13, "nadmořská výška" } };
    int taken = 0;
    for (const Number& n : kNumbers) {
        std::string_view text;
        for (; taken <= n.Index; ++taken)
            text = fields.Take();
        try {
            static_cast<void>(TextToReal(text));
        } catch (const ConvertError&) {
            if (fields.Missing())
                return "chybí " + std::string(n.Name) + ", řádek bodu má jen " + std::to_string(fieldCount)
                    + (fieldCount >= 2 && fieldCount <= 4 ? " pole" : " polí") + " z "
                    + std::to_string(kWaypointFields) + ": ";
            return std::string(n.Name) + ": ";
        }
    }
    return {};
}

// A number read from the file and kept as a double: the reading may fail as
// text, the storing as a value beyond the double range. TextToReal gives
// finite values only, whose rounding to a double raises no flag but
// overflow, and that exactly when the double is infinite: the value tells
// what the flags would, without the cost of reading them.
double StoredNumber(long double value)
{
    const double stored = static_cast<double>(value);
    if (std::isinf(stored))
        throw MathError(kOverflow);
    return stored;
}

} // namespace

void ParseWaypointLine(std::string_view line, Waypoint& waypoint)
{
    // The type and its comma, whatever the two characters are.
    line.remove_prefix(std::min<std::size_t>(2, line.size()));
    FieldTaker fields(line);

    waypoint.Kind = WaypointKind::Waypoint;
    waypoint.KeptEnd = 0;
    waypoint.Name.assign(fields.Take());
    waypoint.Latitude = StoredNumber(TextToReal(fields.Take()));
    waypoint.Longitude = StoredNumber(TextToReal(fields.Take()));
    const std::string_view month = fields.Take();
    const std::string_view day = fields.Take();
    const std::string_view year = fields.Take();
    const std::string_view hour = fields.Take();
    const std::string_view minute = fields.Take();
    const std::string_view second = fields.Take();
    fields.Take(); // comment
    waypoint.Symbol.assign(fields.Take());
    fields.Take(); // symbol colour
    fields.Take(); // symbol display
    const std::string_view altitude = fields.Take();

    waypoint.Date.assign(day).append(".").append(month).append(".").append(year);
    waypoint.Time.assign(hour).append(":").append(minute).append(":").append(second);
    if (waypoint.Date == kCsvNoDate && waypoint.Time == kCsvNoTime) {
        waypoint.Date.clear();
        waypoint.Time.clear();
    }

    const long double height = TextToReal(altitude);
    if (height > kCsvMaxAltitude) {
        waypoint.Altitude.assign(kCsvUnknownAltitude);
        waypoint.Height = 0.0;
    } else {
        waypoint.Altitude.assign(altitude);
        waypoint.Height = StoredNumber(height);
    }
}

void ParseWaypointLine(std::string_view line, std::int64_t lineNumber, Waypoint& waypoint)
{
    try {
        ParseWaypointLine(line, waypoint);
    } catch (const ConvertError& e) {
        throw ConvertError("řádek " + std::to_string(lineNumber) + ": " + FailedFieldText(line) + e.what());
    } catch (const MathError& e) {
        throw MathError("řádek " + std::to_string(lineNumber) + ": " + e.what());
    }
}

namespace {

std::string CharsPrefix(std::string_view text, bool utf8, std::size_t chars)
{
    return utf8 ? Utf8PrefixChars(text, chars) : std::string(text.substr(0, std::min(chars, text.size())));
}

std::size_t CharCount(std::string_view text, bool utf8)
{
    if (!utf8)
        return text.size();
    std::size_t chars = 0;
    for (std::size_t at = 0; at < text.size(); ++chars)
        NextUtf8(text, at);
    return chars;
}

} // namespace

std::string ShortWaypointName(std::string_view name, bool utf8, std::size_t keptEnd)
{
    if (CharCount(name, utf8) <= kWaypointNameChars)
        return std::string(name);
    keptEnd = std::min(keptEnd, name.size());
    const std::string_view tail = name.substr(name.size() - keptEnd);
    const std::size_t tailChars = CharCount(tail, utf8);
    if (keptEnd == 0 || tailChars >= kWaypointNameChars)
        return CharsPrefix(name, utf8, kWaypointNameChars);
    std::string head
        = CharsPrefix(name.substr(0, name.size() - keptEnd), utf8, kWaypointNameChars - tailChars);
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    return head + std::string(tail);
}

std::string CoordinateText(long double value)
{
    return FirstChars(RealToText(value), kCsvCoordinateChars);
}

std::string WaypointLine(std::string_view name, long double latitude, long double longitude)
{
    std::string line;
    line.reserve(2 + name.size() + 2 * (1 + kCsvCoordinateChars) + kCsvWaypointTail.size());
    line.append("W,");
    const std::size_t nameAt = line.size();
    line.append(name);
    std::replace_if(
        line.begin() + static_cast<std::ptrdiff_t>(nameAt), line.end(),
        [](char c) { return c == ',' || c == '\r' || c == '\n'; }, ' ');
    line.append(",");
    line.append(CoordinateText(latitude)).append(",");
    line.append(CoordinateText(longitude)).append(kCsvWaypointTail);
    return line;
}

WaypointReader::WaypointReader(const std::string& path)
    : lines_(path)
{
    // Software that writes UTF-8 may begin the file with a byte-order mark,
    // which would hide the "W" of a waypoint on the first line.
    lines_.SkipAtStart(kUtf8ByteOrderMark);
}

bool WaypointReader::Next(Waypoint& waypoint)
{
    std::string_view line;
    if (!NextLine(line))
        return false;
    ParseWaypointLine(line, waypoint);
    return true;
}

bool WaypointReader::NextLine(std::string_view& line)
{
    const bool found = lines_.NextLineStartingWith('W', line);
    if (lines_.Error() != 0)
        ThrowInOutError(lines_.Error()); // the line it cut is no waypoint
    if (!found)
        return false;
    // CR LF and LF alone both end a line.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

void WaypointReader::Close()
{
    lines_.Close();
}

WaypointWriter::WaypointWriter(const std::string& path)
    : target_(path)
    , out_(target_.TakeFile(), 0)
{
}

void WaypointWriter::WriteLine(std::string_view line)
{
    out_.Write(line);
    out_.Write(kCsvLineEnd);
}

void WaypointWriter::WriteHeader()
{
    WriteLine(kCsvVersionLine);
    WriteLine(kCsvVersionLine);
    WriteLine(kCsvZoneOffsetLine);
    WriteLine(kCsvColumnLine);
}

void WaypointWriter::Write(std::string_view name, long double latitude, long double longitude)
{
    WriteLine(WaypointLine(name, latitude, longitude));
}

void WaypointWriter::Close()
{
    out_.Close();
    target_.Commit();
}

void WaypointWriter::Abandon() noexcept
{
    bool whole = false;
    try {
        out_.Close(); // what the buffer still holds
        whole = true;
    } catch (...) {
    }
    target_.KeepWhatIsWritten(whole);
}

void WaypointWriter::Discard() noexcept
{
    target_.Discard();
}

} // namespace prevod
