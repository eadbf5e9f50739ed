#include "core/formats/gpx.h"

#include "core/base/errors.h"
#include "core/base/position.h"
#include "core/base/text_encoding.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <strings.h>

namespace prevod {

namespace {

// Expat hands over element names as "<namespace URI><separator><local name>",
// or the local name alone outside any namespace. The separator cannot occur
// in an XML 1.0 document, not even as a character reference.
constexpr XML_Char kNamespaceSeparator = '\x01';

// The file goes to expat in blocks of this size; expat keeps only the token
// it is in the middle of.
constexpr std::size_t kBlockSize = 64 * 1024;
// The longest markup (a start tag with its attributes, a comment, a
// processing instruction) read; text between tags is read in pieces and has
// no such limit.
constexpr std::size_t kMaxTokenBytes = kMaxLineBytes;

// The longest text of an element that is kept; a name is cut far below it,
// and a number or time longer than this is no number or time at all.
constexpr std::size_t kMaxTextBytes = 1024;

// How much of a file LooksLikeGpx reads to find the root element.
constexpr std::int64_t kMaxProbeBytes = 1024 * 1024;

constexpr std::string_view kXmlSpace = " \t\r\n";

std::string_view LocalName(const XML_Char* name, std::string_view& uri)
{
    const std::string_view full(name);
    const std::size_t cut = full.rfind(kNamespaceSeparator);
    if (cut == std::string_view::npos) {
        uri = {};
        return full;
    }
    uri = full.substr(0, cut);
    return full.substr(cut + 1);
}

std::string_view TrimXmlSpace(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kXmlSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kXmlSpace) - first + 1);
}

// A text of one line: the ends trimmed, tabs and line ends inside made spaces.
std::string OneLine(std::string_view text)
{
    std::string line(TrimXmlSpace(text));
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return line;
}

// An xsd:decimal, with an exponent also accepted, read independently of the
// program's decimal mark: GPX numbers always use '.'.
std::optional<double> GpxNumber(std::string_view text)
{
    text = TrimXmlSpace(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // from_chars would take "inf", "nan" and hexadecimal digits; GPX has none.
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    std::size_t digits = 0;
    const auto skipDigits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    };
    skipDigits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        skipDigits();
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        digits = 0;
        skipDigits();
        if (digits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string LineText(std::int64_t line)
{
    return "řádek " + std::to_string(line) + ": ";
}

// A text of the file quoted in a message, cut short should it be long.
std::string Quoted(std::string_view text)
{
    return QuotedText(text);
}

std::string NotANumber(std::string_view what, std::string_view text)
{
    return std::string(what) + " " + Quoted(text) + " is not a valid floating point value";
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

unsigned DaysInMonth(std::int64_t year, unsigned month)
{
    static constexpr unsigned kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The element of a point, route or track whose text is being collected.
enum class Field { None, Name, Ele, Time, Desc, Sym, Type, OwnerName };

Field PointField(std::string_view local)
{
    static constexpr std::pair<std::string_view, Field> kFields[] = {
        { "name", Field::Name },
        { "ele", Field::Ele },
        { "time", Field::Time },
        { "desc", Field::Desc },
        { "sym", Field::Sym },
        { "type", Field::Type },
    };
    for (const auto& [name, field] : kFields)
        if (local == name)
            return field;
    return Field::None;
}

// A code page that expat does not know itself but old GPX files of the
// region declare: windows-1250.
int UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    if (::strcasecmp(name, "windows-1250") != 0 && ::strcasecmp(name, "cp1250") != 0
        && ::strcasecmp(name, "x-cp1250") != 0)
        return XML_STATUS_ERROR;
    for (int i = 0; i < 256; ++i)
        info->map[i] = static_cast<int>(Cp1250CodePoint(static_cast<unsigned char>(i)));
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Owns an expat parser set up for GPX: namespaces split off, no DOCTYPE, no
// entity of the file's own, windows-1250 known.
class ExpatParser {
public:
    ExpatParser()
        : parser_(XML_ParserCreateNS(nullptr, kNamespaceSeparator))
    {
        if (parser_ == nullptr)
            throw std::bad_alloc();
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetUnknownEncodingHandler(parser_, UnknownEncoding, nullptr);
    }
    ~ExpatParser() { XML_ParserFree(parser_); }
    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;

    XML_Parser Get() const { return parser_; }
    std::int64_t Line() const { return static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser_)); }

private:
    XML_Parser parser_;
};

} // namespace

namespace {

// A date without a time of day (xsd:date, "2024-05-01", a zone allowed after
// it), as some apps write a point's time: the date as it stands, no time. A
// zone cannot move a date that has no time, so it is checked and passed over.
bool DateAlone(std::string_view zone, std::int64_t year, std::int64_t month, std::int64_t day,
    std::string& date, std::string& time)
{
    const auto twoDigits = [](std::string_view t) {
        return t.size() == 2 && t[0] >= '0' && t[0] <= '9' && t[1] >= '0' && t[1] <= '9';
    };
    const bool zoneOk = zone.empty() || zone == "Z" || zone == "z"
        || ((zone[0] == '+' || zone[0] == '-') && zone.size() == 6 && zone[3] == ':'
            && twoDigits(zone.substr(1, 2)) && twoDigits(zone.substr(4, 2)) && zone.substr(1, 2) <= "14"
            && zone.substr(4, 2) <= "59");
    if (!zoneOk || year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > static_cast<std::int64_t>(DaysInMonth(year, static_cast<unsigned>(month))))
        return false;
    date = std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
    time.clear();
    return true;
}

} // namespace

bool GpxTimeTexts(std::string_view text, std::string& date, std::string& time)
{
    text = TrimXmlSpace(text);
    std::size_t i = 0;
    // A run of `width` digits, exactly or at least that many.
    enum class Digits { Exactly, AtLeast };
    const auto number = [&](std::size_t width, std::int64_t& value, Digits digits = Digits::Exactly) {
        const bool orMore = digits == Digits::AtLeast;
        const std::size_t start = i;
        value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && (orMore || i - start < width)) {
            if (i - start >= 9)
                return false;
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        return i - start >= width;
    };
    const auto expect = [&](char c) {
        if (i < text.size() && text[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    std::int64_t year, month, day, hour, minute, second;
    if (!number(4, year, Digits::AtLeast) || !expect('-') || !number(2, month) || !expect('-')
        || !number(2, day))
        return false;
    if (i == text.size() || text[i] == 'Z' || text[i] == 'z' || text[i] == '+' || text[i] == '-')
        return DateAlone(text.substr(i), year, month, day, date, time);
    if (!(expect('T') || expect('t') || expect(' ')))
        return false;
    if (!number(2, hour) || !expect(':') || !number(2, minute) || !expect(':') || !number(2, second))
        return false;
    if (expect('.')) {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == start)
            return false;
    }
    std::int64_t offsetMinutes = 0;
    if (expect('Z') || expect('z')) {
    } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        const int sign = text[i] == '-' ? -1 : 1;
        ++i;
        std::int64_t offsetHours, offsetMins = 0;
        if (!number(2, offsetHours))
            return false;
        if (expect(':')) {
            if (!number(2, offsetMins))
                return false;
        } else if (i < text.size()) {
            if (!number(2, offsetMins))
                return false;
        }
        if (offsetHours > 14 || offsetMins > 59)
            return false;
        offsetMinutes = sign * (offsetHours * 60 + offsetMins);
    }
    if (i != text.size())
        return false;
    if (year < 1 || month < 1 || month > 12 || day < 1
        || day > static_cast<std::int64_t>(DaysInMonth(year, static_cast<unsigned>(month))))
        return false;
    // 24:00:00 is the end of the day; a second of 60 is a leap second.
    if (minute > 59 || second > 60 || hour > 24 || (hour == 24 && (minute != 0 || second != 0)))
        return false;

    const std::int64_t minutes
        = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 1440 + hour * 60
        + minute - offsetMinutes;
    const std::int64_t days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const std::int64_t ofDay = minutes - days * 1440;
    std::int64_t utcYear;
    unsigned utcMonth, utcDay;
    CivilFromDays(days, utcYear, utcMonth, utcDay);
    if (utcYear < 1 || utcYear > 9999)
        return false;
    date = std::to_string(utcDay) + "." + std::to_string(utcMonth) + "." + std::to_string(utcYear);
    time = std::to_string(ofDay / 60) + ":" + std::to_string(ofDay % 60) + ":" + std::to_string(second);
    return true;
}

std::string GpxTimeOfTexts(std::string_view date, std::string_view time)
{
    // Whole numbers of 1 to `most` digits between the separators.
    const auto parts = [](std::string_view text, char separator, std::size_t most, std::int64_t(&values)[3]) {
        for (int k = 0; k < 3; ++k) {
            const std::size_t end = k < 2 ? text.find(separator) : text.size();
            if (end == std::string_view::npos)
                return false;
            const std::string_view part = text.substr(0, end);
            const std::size_t width = k == 2 && most == 4 ? 4 : 2;
            if (part.empty() || part.size() > width
                || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            values[k] = std::stoll(std::string(part));
            text.remove_prefix(k < 2 ? end + 1 : end);
        }
        return true;
    };
    std::int64_t d[3], t[3];
    if (!parts(date, '.', 4, d) || !parts(time, ':', 2, t))
        return {};
    const std::int64_t day = d[0], month = d[1], year = d[2];
    if (year < 1000 || month < 1 || month > 12 || day < 1
        || day > static_cast<std::int64_t>(DaysInMonth(year, static_cast<unsigned>(month))) || t[0] > 23
        || t[1] > 59 || t[2] > 60)
        return {};
    if (date == kCsvNoDate && (time == kCsvNoTime || time == "23:59:59"))
        return {};
    std::string text;
    const auto put = [&text](std::int64_t value, std::size_t width, char after) {
        const std::string digits = std::to_string(value);
        text.append(width > digits.size() ? width - digits.size() : 0, '0').append(digits);
        if (after != '\0')
            text += after;
    };
    put(year, 4, '-');
    put(month, 2, '-');
    put(day, 2, 'T');
    put(t[0], 2, ':');
    put(t[1], 2, ':');
    put(t[2], 2, 'Z');
    return text;
}

bool LooksLikeXml(const std::string& path)
{
    try {
        BinaryFile file(path, FileMode::Read);
        char bytes[4096];
        std::string_view start(bytes, file.ReadSomeAt(0, bytes, sizeof bytes));
        file.Close();
        if (start.starts_with("\xEF\xBB\xBF"))
            start.remove_prefix(3);
        const std::size_t first = start.find_first_not_of(kXmlSpace);
        return first != std::string_view::npos && start[first] == '<';
    } catch (const InOutError&) {
        return false;
    }
}

bool LooksLikeGpx(const std::string& path)
{
    struct Probe {
        ExpatParser expat;
        bool decided = false;
        bool gpx = false;
    } probe;
    XML_Parser p = probe.expat.Get();
    XML_SetUserData(p, &probe);
    XML_SetStartDoctypeDeclHandler(p, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto* self = static_cast<Probe*>(data);
        self->decided = true;
        XML_StopParser(self->expat.Get(), XML_FALSE);
    });
    XML_SetStartElementHandler(p, [](void* data, const XML_Char* name, const XML_Char**) {
        auto* self = static_cast<Probe*>(data);
        if (self->decided)
            return;
        std::string_view uri;
        self->gpx = LocalName(name, uri) == "gpx";
        self->decided = true;
        XML_StopParser(self->expat.Get(), XML_FALSE);
    });
    try {
        BinaryFile file(path, FileMode::Read);
        for (std::int64_t offset = 0; !probe.decided && offset < kMaxProbeBytes;) {
            void* buffer = XML_GetBuffer(p, kBlockSize);
            if (buffer == nullptr)
                return false;
            const std::size_t got = file.ReadSomeAt(offset, buffer, kBlockSize);
            offset += static_cast<std::int64_t>(got);
            if (XML_ParseBuffer(p, static_cast<int>(got), got == 0) == XML_STATUS_ERROR || got == 0)
                break;
        }
    } catch (const InOutError&) {
        return false;
    }
    return probe.gpx;
}

// The state of one GPX file being read: expat's callbacks build points into
// `pending_` and queue them whole; Next hands them out and feeds expat the
// next block when the queue runs dry.
class GpxReader::Parser {
public:
    explicit Parser(const std::string& path)
        : file_(path, FileMode::Read)
    {
        XML_Parser p = expat_.Get();
        XML_SetUserData(p, this);
        XML_SetStartDoctypeDeclHandler(
            p, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                static_cast<Parser*>(data)->Fail("deklarace DOCTYPE se odmítá, soubor GPX ji nepotřebuje");
            });
        // Unreachable while every DOCTYPE is refused; kept so that no entity
        // declaration is ever taken in should that rule change.
        XML_SetEntityDeclHandler(p,
            [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                const XML_Char*,
                const XML_Char*) { static_cast<Parser*>(data)->Fail("deklarace entity se odmítá"); });
        XML_SetElementHandler(
            p,
            [](void* data, const XML_Char* name, const XML_Char** attributes) {
                static_cast<Parser*>(data)->Start(name, attributes);
            },
            [](void* data, const XML_Char*) { static_cast<Parser*>(data)->End(); });
        XML_SetCharacterDataHandler(p, [](void* data, const XML_Char* text, int length) {
            static_cast<Parser*>(data)->Text(text, length);
        });
    }

    bool Next(Waypoint& waypoint)
    {
        while (ready_.empty()) {
            if (error_)
                throw GpxError(*error_);
            if (done_)
                return false;
            Feed();
        }
        Delivered& front = ready_.front();
        std::swap(waypoint, front.Point);
        std::swap(texts_, front.Texts);
        line_ = front.Line;
        ready_.pop_front();
        return true;
    }

    std::int64_t Line() const { return line_; }
    const GpxPointTexts& Texts() const { return texts_; }
    void Close() { file_.Close(); }

private:
    struct Delivered {
        Waypoint Point;
        GpxPointTexts Texts;
        std::int64_t Line = 0;
    };

    void Feed()
    {
        XML_Parser p = expat_.Get();
        void* buffer = XML_GetBuffer(p, kBlockSize);
        if (buffer == nullptr)
            throw std::bad_alloc();
        const std::size_t got = file_.ReadSomeAt(offset_, buffer, kBlockSize);
        offset_ += static_cast<std::int64_t>(got);
        const bool last = got == 0;
        if (XML_ParseBuffer(p, static_cast<int>(got), last) == XML_STATUS_ERROR) {
            if (!error_)
                error_ = LineText(expat_.Line()) + XML_ErrorString(XML_GetErrorCode(p));
            done_ = true;
        } else if (offset_ - XML_GetCurrentByteIndex(p) > static_cast<std::int64_t>(kMaxTokenBytes)) {
            // Expat parses an unfinished token (an attribute, a comment) again
            // from its start with every block: a token without end would cost
            // time by the square of its length, and memory by its length.
            // Between calls the index is where the unfinished token starts.
            FailAt(expat_.Line(),
                "značka, komentář nebo jiný zápis XML delší než " + std::to_string(kMaxTokenBytes)
                    + " bajtů");
            done_ = true;
        }
        if (last)
            done_ = true;
    }

    // Ends the reading at the current position; the points queued before stay.
    void Fail(const std::string& what) { FailAt(expat_.Line(), what); }
    void FailAt(std::int64_t line, const std::string& what)
    {
        if (error_)
            return;
        error_ = LineText(line) + what;
        XML_StopParser(expat_.Get(), XML_FALSE);
    }

    void Skip() { skipFrom_ = depth_; }

    void Start(const XML_Char* name, const XML_Char** attributes)
    {
        ++depth_;
        if (error_ || skipFrom_ != 0)
            return;
        std::string_view uri;
        const std::string_view local = LocalName(name, uri);
        if (depth_ == 1) {
            if (local != "gpx")
                return Fail("kořenový prvek je <" + std::string(local) + ">, ne <gpx>");
            gpxNamespace_.assign(uri);
            return;
        }
        // Another program's elements, and anything inside a text element.
        if (uri != gpxNamespace_ || field_ != Field::None)
            return Skip();
        if (inPoint_) {
            const Field field = depth_ == pointDepth_ + 1 ? PointField(local) : Field::None;
            if (field == Field::None)
                return Skip();
            return BeginText(field);
        }
        if (depth_ == 2) {
            if (local == "wpt")
                return BeginPoint(WaypointKind::Waypoint, attributes);
            if (local == "rte" || local == "trk") {
                owner_ = local == "rte" ? WaypointKind::RoutePoint : WaypointKind::TrackPoint;
                ownerName_.clear();
                ownerPoints_ = 0;
                return;
            }
            return Skip();
        }
        if (depth_ == 3 && owner_ != WaypointKind::Waypoint) {
            if (local == "name")
                return BeginText(Field::OwnerName);
            if (owner_ == WaypointKind::RoutePoint && local == "rtept")
                return BeginPoint(WaypointKind::RoutePoint, attributes);
            if (owner_ == WaypointKind::TrackPoint && local == "trkseg")
                return;
            return Skip();
        }
        if (depth_ == 4 && owner_ == WaypointKind::TrackPoint && local == "trkpt")
            return BeginPoint(WaypointKind::TrackPoint, attributes);
        Skip();
    }

    void End()
    {
        if (skipFrom_ != 0) {
            if (depth_ == skipFrom_)
                skipFrom_ = 0;
        } else if (!error_) {
            if (field_ != Field::None)
                EndText();
            else if (inPoint_ && depth_ == pointDepth_)
                EndPoint();
            else if (depth_ == 2)
                owner_ = WaypointKind::Waypoint;
        }
        --depth_;
    }

    void Text(const XML_Char* text, int length)
    {
        if (field_ == Field::None || skipFrom_ != 0 || error_)
            return;
        const std::size_t room = kMaxTextBytes + 1 - std::min(text_.size(), kMaxTextBytes + 1);
        text_.append(text, std::min(room, static_cast<std::size_t>(length)));
    }

    void BeginText(Field field)
    {
        field_ = field;
        fieldLine_ = expat_.Line();
        text_.clear();
    }

    void BeginPoint(WaypointKind kind, const XML_Char** attributes)
    {
        const char* elementName = kind == WaypointKind::Waypoint ? "<wpt>"
            : kind == WaypointKind::RoutePoint                   ? "<rtept>"
                                                                 : "<trkpt>";
        const XML_Char* latText = nullptr;
        const XML_Char* lonText = nullptr;
        // Attributes of no namespace come without a separator.
        for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
            if (std::strcmp(a[0], "lat") == 0)
                latText = a[1];
            else if (std::strcmp(a[0], "lon") == 0)
                lonText = a[1];
        }
        if (latText == nullptr)
            return Fail(std::string(elementName) + " bez atributu lat");
        if (lonText == nullptr)
            return Fail(std::string(elementName) + " bez atributu lon");
        const std::optional<double> lat = GpxNumber(latText);
        if (!lat)
            return Fail(NotANumber("lat", latText));
        if (!IsLatitude(*lat))
            return Fail(LatitudeOutsideCzech("lat " + Quoted(latText)));
        const std::optional<double> lon = GpxNumber(lonText);
        if (!lon)
            return Fail(NotANumber("lon", lonText));
        if (!IsLongitude(*lon))
            return Fail(LongitudeOutsideCzech("lon " + Quoted(lonText)));

        inPoint_ = true;
        pointDepth_ = depth_;
        Waypoint& w = pending_.Point;
        w.Kind = kind;
        w.Latitude = *lat;
        w.Longitude = *lon;
        w.Name.clear();
        w.Date.clear();
        w.Time.clear();
        w.Symbol.clear();
        w.Altitude.assign(kCsvUnknownAltitude);
        w.Height = 0.0;
        pending_.Texts = {};
        pending_.Line = expat_.Line();
        if (kind != WaypointKind::Waypoint)
            ++ownerPoints_;
    }

    void EndText()
    {
        const Field field = field_;
        field_ = Field::None;
        Waypoint& w = pending_.Point;
        switch (field) {
        case Field::Name:
            w.Name = OneLine(text_);
            break;
        case Field::OwnerName:
            ownerName_ = OneLine(text_);
            break;
        case Field::Desc:
            pending_.Texts.Description = OneLine(text_);
            break;
        case Field::Sym:
            pending_.Texts.SymbolName = OneLine(text_);
            break;
        case Field::Type:
            pending_.Texts.Type = OneLine(text_);
            break;
        case Field::Ele: {
            const std::string_view ele = TrimXmlSpace(text_);
            if (ele.empty())
                break;
            const std::optional<double> height
                = text_.size() <= kMaxTextBytes ? GpxNumber(ele) : std::nullopt;
            if (!height)
                return FailAt(fieldLine_, NotANumber("ele", ele));
            if (*height > kCsvMaxAltitude)
                break;
            w.Altitude.assign(ele);
            w.Height = *height;
            break;
        }
        case Field::Time: {
            const std::string_view time = TrimXmlSpace(text_);
            if (time.empty())
                break;
            if (text_.size() > kMaxTextBytes || !GpxTimeTexts(time, w.Date, w.Time))
                return FailAt(fieldLine_, "time " + Quoted(time) + " není datum a čas podle ISO 8601");
            break;
        }
        case Field::None:
            break;
        }
    }

    void EndPoint()
    {
        inPoint_ = false;
        Waypoint& w = pending_.Point;
        // A text longer than the reader keeps ends where a character does.
        w.Name = Utf8Prefix(w.Name, kMaxTextBytes);
        if (w.Name.empty() && w.Kind != WaypointKind::Waypoint)
            NameByNumber(w);
        ready_.push_back(std::move(pending_));
        pending_ = {};
    }

    // "<route or track name> <number>", or "R<number>" or "T<number>"
    // without a route or track name; the number is what a cut keeps.
    void NameByNumber(Waypoint& w) const
    {
        const std::string number = std::to_string(ownerPoints_);
        std::string owner = Utf8Prefix(ownerName_, kMaxTextBytes);
        while (!owner.empty() && owner.back() == ' ')
            owner.pop_back();
        if (owner.empty()) {
            w.Name = (owner_ == WaypointKind::RoutePoint ? "R" : "T") + number;
            return;
        }
        w.Name = owner + " " + number;
        w.KeptEnd = number.size() + 1;
    }

    BinaryFile file_;
    ExpatParser expat_;
    std::int64_t offset_ = 0;
    bool done_ = false;
    std::optional<std::string> error_;

    int depth_ = 0;
    int skipFrom_ = 0; // the depth of the element passed over with its content
    std::string gpxNamespace_; // the root's; every GPX element shares it

    WaypointKind owner_ = WaypointKind::Waypoint; // route or track being read
    std::string ownerName_;
    std::int64_t ownerPoints_ = 0;

    bool inPoint_ = false;
    int pointDepth_ = 0;
    Delivered pending_;
    Field field_ = Field::None;
    std::int64_t fieldLine_ = 0;
    std::string text_;

    std::deque<Delivered> ready_;
    GpxPointTexts texts_;
    std::int64_t line_ = 0;
};

GpxReader::GpxReader(const std::string& path)
    : parser_(std::make_unique<Parser>(path))
{
}

GpxReader::~GpxReader() = default;

bool GpxReader::Next(Waypoint& waypoint)
{
    return parser_->Next(waypoint);
}

std::int64_t GpxReader::Line() const
{
    return parser_->Line();
}

const GpxPointTexts& GpxReader::Texts() const
{
    return parser_->Texts();
}

void GpxReader::Close()
{
    parser_->Close();
}

namespace {

// A coordinate in full: the shortest fixed-point text that reads back as the
// same double, so nothing of what a waypoint file holds is lost.
void AppendCoordinate(std::string& out, long double value)
{
    const double stored = static_cast<double>(value);
    if (!std::isfinite(stored))
        throw MathError(kInvalidOperation);
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, stored, std::chars_format::fixed);
    out.append(text, result.ptr);
}

void AppendEscaped(std::string& out, char32_t c)
{
    switch (c) {
    case '&':
        out += "&amp;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '"':
        out += "&quot;";
        return;
    case '\'':
        out += "&apos;";
        return;
    // As references, so that a reader keeps them as they are instead of
    // normalising line ends.
    case '\t':
        out += "&#9;";
        return;
    case '\n':
        out += "&#10;";
        return;
    case '\r':
        out += "&#13;";
        return;
    default:
        break;
    }
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
        return;
    AppendUtf8(out, c);
}

} // namespace

GpxWriter::GpxWriter(const std::string& path, NameEncoding names)
    : target_(path)
    , out_(target_.TakeFile(), 0)
    , names_(names)
{
}

void GpxWriter::WriteHeader()
{
    out_.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<gpx version=\"1.1\" creator=\"prevod\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n");
}

void GpxWriter::Write(
    std::string_view name, long double latitude, long double longitude, const Extras& extras)
{
    line_.assign("  <wpt lat=\"");
    AppendCoordinate(line_, latitude);
    line_.append("\" lon=\"");
    AppendCoordinate(line_, longitude);
    line_.append("\"");
    const bool elevation = extras.Elevation && std::isfinite(*extras.Elevation);
    if (name.empty() && !elevation && extras.Time.empty()) {
        line_.append("/>\n");
    } else {
        line_.append(">");
        // GPX 1.1 orders a point's elements: ele, time, ..., name.
        if (elevation) {
            char text[64];
            const auto written
                = std::to_chars(text, text + sizeof text, *extras.Elevation, std::chars_format::fixed, 3);
            line_.append("<ele>").append(text, written.ptr).append("</ele>");
        }
        if (!extras.Time.empty())
            line_.append("<time>").append(extras.Time).append("</time>");
    }
    if (!name.empty()) {
        line_.append("<name>");
        if (names_ == NameEncoding::Cp1250) {
            for (const char c : name)
                AppendEscaped(line_, Cp1250CodePoint(static_cast<unsigned char>(c)));
        } else {
            for (std::size_t at = 0; at < name.size();)
                AppendEscaped(line_, NextUtf8(name, at));
        }
        line_.append("</name>");
    }
    if (!name.empty() || elevation || !extras.Time.empty())
        line_.append("</wpt>\n");
    out_.Write(line_);
}

void GpxWriter::Close()
{
    out_.Write("</gpx>\n");
    out_.Close();
    target_.Commit();
}

void GpxWriter::Abandon() noexcept
{
    bool whole = false;
    if (!target_.KeepsEarlierFile()) {
        try {
            out_.Write("</gpx>\n");
            out_.Close(); // what the buffer still holds
            whole = true;
        } catch (...) {
        }
    }
    target_.KeepWhatIsWritten(whole);
}

void GpxWriter::Discard() noexcept
{
    target_.Discard();
}

} // namespace prevod
