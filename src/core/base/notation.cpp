#include "core/base/notation.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace prevod {

namespace {

// ---------------------------------------------------------------------------
// Characters. The text is UTF-8; every look-alike is matched as its bytes.

constexpr std::string_view kNoBreakSpace = "\xC2\xA0"; // U+00A0
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF"; // U+202F
constexpr std::string_view kThinSpace = "\xE2\x80\x89"; // U+2009
constexpr std::string_view kMinusSign = "\xE2\x88\x92"; // U+2212

// Each mark in UTF-8 and, as one byte, in Windows-1250 (the Czech code page
// of older lists). No UTF-8 character begins with such a byte, so the two
// cannot be taken for each other.
// ° º
constexpr std::array<std::string_view, 3> kDegreeMarks = { "\xC2\xB0", "\xC2\xBA", "\xB0" };
// ' ′ ´ ’ ‘
constexpr std::array<std::string_view, 8> kMinuteMarks
    = { "'", "\xE2\x80\xB2", "\xC2\xB4", "\xE2\x80\x99", "\xE2\x80\x98", "\xB4", "\x92", "\x91" };
// " ″ “ ” (two minute marks are seconds too)
constexpr std::array<std::string_view, 6> kSecondMarks
    = { "\"", "\xE2\x80\xB3", "\xE2\x80\x9C", "\xE2\x80\x9D", "\x93", "\x94" };
// š Š
constexpr std::array<std::string_view, 4> kSh = { "\xC5\xA1", "\xC5\xA0", "\x9A", "\x8A" };

// The territory of the Czech and Slovak grids in the surveyors' positive
// coordinates, metres: how a pasted pair's order is told when its values
// plainly say it.
constexpr long double kEastMin = 400000.0L; // Y
constexpr long double kEastMax = 950000.0L;
// This range overlaps the east one between 900000 and 950000, so a pair with both values there
// fits either way round; JtskFrom then leaves the order as it found it.
constexpr long double kNorthMin = 900000.0L; // X
constexpr long double kNorthMax = 1350000.0L;

constexpr long double kMaxLatitude = 90.0L;
constexpr long double kMaxLongitude = 180.0L;

// A point text of more words than this is no point.
constexpr std::size_t kMaxWords = 24;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Quote(std::string_view text)
{
    return QuotedText(text);
}

template <class T> Reading<T> Refused(std::string error)
{
    Reading<T> reading;
    reading.Error = std::move(error);
    return reading;
}

template <class T> Reading<T> Read(T value)
{
    Reading<T> reading;
    reading.Value = std::move(value);
    return reading;
}

// A position in the text being read.
class Cursor {
public:
    explicit Cursor(std::string_view text)
        : text_(text)
    {
    }

    bool AtEnd() const { return i_ >= text_.size(); }
    // Gives '\0' past the end, which is no digit, letter, mark or sign, so callers can test
    // characters without checking the length first.
    char Peek(std::size_t ahead = 0) const { return i_ + ahead < text_.size() ? text_[i_ + ahead] : '\0'; }
    // The position may lie past the end, since Advance does not check it; without the clamp substr
    // would throw.
    std::string_view Rest() const { return text_.substr(std::min(i_, text_.size())); }
    std::size_t Position() const { return i_; }
    void Advance(std::size_t count = 1) { i_ += count; }
    void MoveTo(std::size_t position) { i_ = position; }

    bool Take(std::string_view what)
    {
        if (Rest().substr(0, what.size()) != what)
            return false;
        i_ += what.size();
        return true;
    }

    template <std::size_t N> bool TakeAny(const std::array<std::string_view, N>& what)
    {
        for (std::string_view w : what) {
            if (Take(w))
                return true;
        }
        return false;
    }

    // Takes one space character, which can be one, two or three bytes long. The digit groups in
    // ReadMetresText rely on its taking no more than one.
    bool TakeSpace()
    {
        if (Peek() == ' ' || Peek() == '\t') {
            ++i_;
            return true;
        }
        return Take(kNoBreakSpace) || Take(kNarrowNoBreakSpace) || Take(kThinSpace);
    }

    void SkipSpaces()
    {
        while (TakeSpace()) { }
    }

    // '-', '+' or the minus sign U+2212; 0 when none, else '-' or '+'.
    char TakeSign()
    {
        if (Peek() == '-' || Peek() == '+')
            return text_[i_++];
        return Take(kMinusSign) ? '-' : '\0';
    }

private:
    std::string_view text_;
    std::size_t i_ = 0;
};

bool IsMark(char c, DecimalMark mark)
{
    switch (mark) {
    case DecimalMark::Point:
        return c == '.';
    case DecimalMark::Comma:
        return c == ',';
    case DecimalMark::Any:
        break;
    }
    return c == '.' || c == ',';
}

// The digits of one number, its decimal mark ('\0' when none) and where the
// fraction starts.
struct NumberText {
    std::string Whole; // the digits before the mark
    std::string Fraction; // the digits after it
    char Mark = '\0';
    bool HasFraction() const { return Mark != '\0'; }
    // The number with a decimal point, as TextToReal(..., '.') reads it.
    std::string Plain() const { return HasFraction() ? Whole + '.' + Fraction : Whole; }
};

// Reads digits with at most one decimal mark; the error says why not.
bool TakeNumber(Cursor& in, DecimalMark mark, NumberText& number, std::string& error, std::string_view text)
{
    while (IsDigit(in.Peek())) {
        number.Whole += in.Peek();
        in.Advance();
    }
    if (IsMark(in.Peek(), mark) && (IsDigit(in.Peek(1)) || !number.Whole.empty())) {
        number.Mark = in.Peek();
        in.Advance();
        while (IsDigit(in.Peek())) {
            number.Fraction += in.Peek();
            in.Advance();
        }
    }
    if (number.Whole.empty() && number.Fraction.empty()) {
        error = "v textu " + Quote(text) + " chybí číslo tam, kde má být";
        return false;
    }
    const char next = in.Peek();
    if ((next == '.' || next == ',') && number.HasFraction()) {
        error = "text " + Quote(text)
            + (next == number.Mark ? " má v jednom čísle dvě desetinné značky"
                                   : " má v jednom čísle desetinnou tečku i desetinnou čárku");
        return false;
    }
    return true;
}

long double Real(const std::string& plain)
{
    return TextToReal(plain, '.');
}

// ---------------------------------------------------------------------------
// Hemispheres.

// "s. š.", "j. š." (latitude) and "v. d.", "z. d." (longitude), the dots and
// the space optional, the letters in either case.
HemisphereMark TakeCzechPhrase(Cursor& in)
{
    const std::size_t start = in.Position();
    // Setting bit 0x20 folds an ASCII capital to its small letter, so one comparison serves both
    // cases.
    const char first = static_cast<char>(in.Peek() | 0x20);
    if (first != 's' && first != 'j' && first != 'v' && first != 'z')
        return HemisphereMark::None;
    in.Advance();
    in.Take(".");
    in.SkipSpaces();
    bool matched = false;
    if (first == 's' || first == 'j')
        matched = in.TakeAny(kSh);
    else if (in.Peek() == 'd' || in.Peek() == 'D') {
        in.Advance();
        matched = true;
    }
    if (matched) {
        in.Take(".");
        // A letter right after the phrase means that it was only the beginning of a word. The
        // cursor then goes back to the start, so that TakeHemisphere can try the same character as
        // a single letter.
        if (!IsAsciiLetter(in.Peek())) {
            switch (first) {
            case 's':
                return HemisphereMark::North;
            case 'j':
                return HemisphereMark::South;
            case 'v':
                return HemisphereMark::East;
            default:
                return HemisphereMark::West;
            }
        }
    }
    in.MoveTo(start);
    return HemisphereMark::None;
}

HemisphereMark TakeHemisphere(Cursor& in)
{
    if (const HemisphereMark phrase = TakeCzechPhrase(in); phrase != HemisphereMark::None)
        return phrase;
    // A letter alone: the next character is a space, or no letter (nor
    // another character beyond ASCII, such as the š of a word) and no
    // decimal mark before digits ("S.5" is no hemisphere).
    Cursor after = in;
    // Looks ahead on a copy, so a refused letter leaves the caller's cursor unmoved. At the end of
    // the text this steps past it, which Peek and Rest allow for.
    after.Advance();
    const char next = after.Peek();
    // The space test has to come first: a no-break space also begins with a byte above 0x7F and
    // would otherwise be taken for part of a word. At the end of the text next is '\0', which
    // passes, so a final "N" is accepted.
    if (!after.TakeSpace()
        && (IsAsciiLetter(next) || (static_cast<unsigned char>(next) & 0x80) != 0
            || ((next == '.' || next == ',') && IsDigit(after.Peek(1)))))
        return HemisphereMark::None;
    HemisphereMark mark = HemisphereMark::None;
    // Clearing bit 0x20 folds small letters to capitals. S, J, V and Z get marks of their own,
    // because what S stands for depends on the other angle; Resolve settles it later.
    switch (in.Peek() & ~0x20) {
    case 'N':
        mark = HemisphereMark::North;
        break;
    case 'E':
        mark = HemisphereMark::East;
        break;
    case 'W':
        mark = HemisphereMark::West;
        break;
    case 'S':
        mark = HemisphereMark::LetterS;
        break;
    case 'J':
        mark = HemisphereMark::CzechJ;
        break;
    case 'V':
        mark = HemisphereMark::CzechV;
        break;
    case 'Z':
        mark = HemisphereMark::CzechZ;
        break;
    default:
        return HemisphereMark::None;
    }
    in.Advance();
    return mark;
}

// ---------------------------------------------------------------------------
// Angles.

enum Unit { kDegrees = 0, kMinutes = 1, kSeconds = 2, kNoUnit = 3 };

Unit TakeUnitMark(Cursor& in)
{
    if (in.TakeAny(kDegreeMarks))
        return kDegrees;
    if (in.TakeAny(kSecondMarks))
        return kSeconds;
    // The two marks need not be the same character, only both from kMinuteMarks. A second one
    // turns the number before them into seconds.
    if (in.TakeAny(kMinuteMarks))
        return in.TakeAny(kMinuteMarks) ? kSeconds : kMinutes;
    return kNoUnit;
}

// A whole number of degrees or minutes, as TextToInteger would read its
// digits; false beyond what that reads.
bool WholeNumber(const std::string& digits, long double& value)
{
    constexpr std::size_t kMaxDigits = 9;
    // Leading zeros do not count towards the limit: "0000000012" has two significant digits and
    // gives 12. Nine significant digits keep n far from overflowing. An empty string gives 0.
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        first = digits.size();
    if (digits.size() - first > kMaxDigits)
        return false;
    std::int64_t n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    value = static_cast<long double>(n);
    return true;
}

// The seconds in a fraction of a minute, exactly: 0.251' is 15.06", the
// digits times 60 with one decimal place fewer.
std::string SecondsOfFraction(const std::string& fraction)
{
    if (fraction.empty())
        return "0";
    std::string product(fraction.size() + 1, '0');
    int carry = 0;
    // Multiplies by 6 digit by digit from the right, so no rounding comes in. For "251": 1 x 6
    // writes 6; 5 x 6 = 30 writes 0 and carries 3; 2 x 6 + 3 = 15 writes 5 and carries 1. The
    // product "1506" splits into "15" and "06", which gives "15.06".
    for (std::size_t k = fraction.size(); k-- > 0;) {
        const int d = (fraction[k] - '0') * 6 + carry;
        product[k + 1] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    product[0] = static_cast<char>('0' + carry);
    // fraction / 10^n x 60 = product / 10^(n-1): the last n-1 digits are the fraction.
    const std::size_t wholeDigits = 2;
    std::string whole = product.substr(0, wholeDigits);
    std::string rest = product.substr(wholeDigits);
    // Trailing zeros go, and then the point with them: "5" gives the product "30" and the result
    // "30"; "05" gives "030" and, without its leading zero, "3".
    while (!rest.empty() && rest.back() == '0')
        rest.pop_back();
    if (whole[0] == '0')
        whole.erase(0, 1);
    // The result stays below 60 for any fraction: the digit step gives at most 9 x 6 + 5 = 59, so
    // the two whole digits cannot exceed 59.
    return rest.empty() ? whole : whole + '.' + rest;
}

} // namespace

Reading<AngleParts> ReadAngleParts(std::string_view text, DecimalMark mark)
{
    Cursor in(text);
    in.SkipSpaces();
    const HemisphereMark before = TakeHemisphere(in);
    in.SkipSpaces();
    const char sign = in.TakeSign();
    if (sign != '\0' && before != HemisphereMark::None)
        return Refused<AngleParts>("text " + Quote(text) + " má znaménko i světovou stranu");

    // The numbers, each with the unit its mark gives or, unmarked, the next
    // one after the previous number's.
    std::array<NumberText, 3> parts;
    std::array<bool, 3> written {};
    int count = 0;
    int last = -1;
    std::string error;
    while (true) {
        NumberText number;
        if (!TakeNumber(in, mark, number, error, text))
            return Refused<AngleParts>(error);
        in.SkipSpaces();
        Unit unit = TakeUnitMark(in);
        if (unit == kNoUnit)
            unit = static_cast<Unit>(last + 1);
        if (unit == kNoUnit)
            return Refused<AngleParts>("text " + Quote(text) + " má za vteřinami další číslo");
        if (unit <= last)
            return Refused<AngleParts>(
                "text " + Quote(text) + " nemá stupně, minuty a vteřiny v tomto pořadí");
        if (count == 0 && unit != kDegrees)
            return Refused<AngleParts>("text " + Quote(text) + " nezačíná stupni");
        if (count > 0 && parts[static_cast<std::size_t>(last)].HasFraction())
            return Refused<AngleParts>("text " + Quote(text) + " má desetinnou část před posledním číslem");
        parts[static_cast<std::size_t>(unit)] = number;
        written[static_cast<std::size_t>(unit)] = true;
        last = unit;
        ++count;
        in.SkipSpaces();
        if (!IsDigit(in.Peek()) && !(IsMark(in.Peek(), mark) && IsDigit(in.Peek(1))))
            break;
    }

    const HemisphereMark after = TakeHemisphere(in);
    if (after != HemisphereMark::None && before != HemisphereMark::None)
        return Refused<AngleParts>("text " + Quote(text) + " má dvě světové strany");
    if (after != HemisphereMark::None && sign != '\0')
        return Refused<AngleParts>("text " + Quote(text) + " má znaménko i světovou stranu");
    in.SkipSpaces();
    if (!in.AtEnd())
        return Refused<AngleParts>("text " + Quote(text) + " má za úhlem ještě " + Quote(in.Rest()));

    AngleParts result;
    result.Negative = sign == '-';
    result.Components = count;
    result.Angle.Mark = before != HemisphereMark::None ? before : after;
    long double magnitude = 0.0L;
    try {
        if (count == 1 && written[kDegrees]) {
            result.Angle.Form = AngleForm::Degrees;
            result.Degrees = parts[kDegrees].Plain();
            magnitude = Real(result.Degrees);
        } else {
            long double degrees = 0.0L;
            long double minutes = 0.0L;
            result.Degrees = parts[kDegrees].Whole;
            result.Minutes = written[kMinutes] ? parts[kMinutes].Whole : "0";
            if (result.Minutes.empty())
                result.Minutes = "0";
            if (!WholeNumber(result.Degrees, degrees) || !WholeNumber(result.Minutes, minutes))
                return Refused<AngleParts>("text " + Quote(text) + " má příliš mnoho číslic");
            if (minutes >= 60.0L)
                return Refused<AngleParts>("text " + Quote(text) + " má 60 nebo více minut");
            if (written[kSeconds]) {
                result.Angle.Form = AngleForm::DegreesMinutesSeconds;
                result.Seconds = parts[kSeconds].Plain();
                if (result.Seconds.front() == '.')
                    result.Seconds.insert(0, "0");
            } else {
                result.Angle.Form = AngleForm::DegreesMinutes;
                result.Seconds = SecondsOfFraction(parts[kMinutes].Fraction);
            }
            const long double seconds = Real(result.Seconds);
            if (seconds >= 60.0L)
                return Refused<AngleParts>("text " + Quote(text) + " má 60 nebo více vteřin");
            magnitude = JoinDegrees(degrees, minutes, seconds);
        }
    } catch (const ConvertError&) {
        return Refused<AngleParts>("text " + Quote(text) + " je číslo mimo rozsah, který program udrží");
    }
    if (result.Angle.Form == AngleForm::Degrees && result.Degrees.front() == '.')
        result.Degrees.insert(0, "0");
    result.Angle.Degrees = result.Negative ? -magnitude : magnitude;
    return Read(std::move(result));
}

Reading<AngleText> ReadAngle(std::string_view text, DecimalMark mark)
{
    Reading<AngleParts> parts = ReadAngleParts(text, mark);
    if (!parts)
        return Refused<AngleText>(std::move(parts.Error));
    return Read(parts.Value->Angle);
}

namespace {

enum class Axis { Unknown, Latitude, Longitude };

struct ResolvedMark {
    Axis axis = Axis::Unknown;
    bool negative = false;
};

// Turns a mark into an axis and a sign. czech tells whether either angle of the pair has J, V or
// Z, and matters for the letter S alone.
ResolvedMark Resolve(HemisphereMark mark, bool czech)
{
    switch (mark) {
    case HemisphereMark::None:
        return {};
    case HemisphereMark::North:
        return { Axis::Latitude, false };
    case HemisphereMark::South:
    case HemisphereMark::CzechJ:
        return { Axis::Latitude, true };
    case HemisphereMark::LetterS:
        // S is north beside a Czech letter and south otherwise: in "50 S 14 V" the latitude is 50,
        // in "50 S 14 E" it is -50.
        return { Axis::Latitude, !czech };
    case HemisphereMark::East:
    case HemisphereMark::CzechV:
        return { Axis::Longitude, false };
    case HemisphereMark::West:
    case HemisphereMark::CzechZ:
        return { Axis::Longitude, true };
    }
    return {};
}

bool IsCzechLetter(HemisphereMark mark)
{
    return mark == HemisphereMark::CzechJ || mark == HemisphereMark::CzechV || mark == HemisphereMark::CzechZ;
}

struct Ordered {
    LatLon position;
    bool swapped; // the second angle written is the latitude
};

Reading<Ordered> Order(const AngleText& first, const AngleText& second)
{
    const bool czech = IsCzechLetter(first.Mark) || IsCzechLetter(second.Mark);
    const ResolvedMark a = Resolve(first.Mark, czech);
    const ResolvedMark b = Resolve(second.Mark, czech);
    if (a.axis != Axis::Unknown && a.axis == b.axis)
        return Refused<Ordered>(a.axis == Axis::Latitude ? "oba úhly jsou označeny jako zeměpisná šířka"
                                                         : "oba úhly jsou označeny jako zeměpisná délka");
    const bool swapped = a.axis == Axis::Longitude || b.axis == Axis::Latitude;
    const AngleText& latitude = swapped ? second : first;
    const AngleText& longitude = swapped ? first : second;
    const ResolvedMark& latitudeMark = swapped ? b : a;
    const ResolvedMark& longitudeMark = swapped ? a : b;
    Ordered result;
    result.swapped = swapped;
    result.position.Latitude = latitudeMark.negative ? -latitude.Degrees : latitude.Degrees;
    result.position.Longitude = longitudeMark.negative ? -longitude.Degrees : longitude.Degrees;
    if (std::fabs(result.position.Latitude) > kMaxLatitude)
        return Refused<Ordered>("zeměpisná šířka přesahuje 90 stupňů");
    if (std::fabs(result.position.Longitude) > kMaxLongitude)
        return Refused<Ordered>("zeměpisná délka přesahuje 180 stupňů");
    return Read(result);
}

} // namespace

Reading<LatLon> ResolveLatLon(const AngleText& first, const AngleText& second)
{
    Reading<Ordered> ordered = Order(first, second);
    if (!ordered)
        return Refused<LatLon>(std::move(ordered.Error));
    return Read(ordered.Value->position);
}

// ---------------------------------------------------------------------------
// Metres.

namespace {

// A number of metres; `groups`: digits may stand in groups of three after a
// space ("1 043 000,45"), as coordinates are written. A height never has
// them: "245 300" after two coordinates is two numbers, not 245300.
Reading<MetresText> ReadMetresIn(std::string_view text, DecimalMark mark, bool groups)
{
    Cursor in(text);
    in.SkipSpaces();
    const char sign = in.TakeSign();
    std::string digits;
    while (IsDigit(in.Peek())) {
        digits += in.Peek();
        in.Advance();
    }
    // Groups of three after a space; the first group then has one to three.
    const std::size_t firstGroup = digits.size();
    bool grouped = false;
    while (groups && !digits.empty()) {
        const std::size_t before = in.Position();
        if (!in.TakeSpace())
            break;
        std::size_t n = 0;
        while (IsDigit(in.Peek(n)))
            ++n;
        if (n != 3) {
            in.MoveTo(before);
            break;
        }
        digits.append(in.Rest().substr(0, 3));
        in.Advance(3);
        grouped = true;
    }
    if (grouped && firstGroup > 3)
        return Refused<MetresText>("text " + Quote(text) + " má skupiny číslic jiné než po třech");
    NumberText number;
    number.Whole = digits;
    if (IsMark(in.Peek(), mark)) {
        number.Mark = in.Peek();
        in.Advance();
        while (IsDigit(in.Peek())) {
            number.Fraction += in.Peek();
            in.Advance();
        }
    }
    if (number.Whole.empty() && number.Fraction.empty())
        return Refused<MetresText>("text " + Quote(text) + " není počet metrů");
    const char next = in.Peek();
    if ((next == '.' || next == ',') && number.HasFraction())
        return Refused<MetresText>("text " + Quote(text)
            + (next == number.Mark ? " má dvě desetinné značky" : " má desetinnou tečku i desetinnou čárku"));
    in.SkipSpaces();
    if (!in.AtEnd())
        return Refused<MetresText>("text " + Quote(text) + " má za číslem ještě " + Quote(in.Rest()));
    MetresText result;
    result.Text = number.Plain();
    if (result.Text.front() == '.')
        result.Text.insert(0, "0");
    if (sign == '-')
        result.Text.insert(0, "-");
    try {
        result.Value = Real(result.Text);
    } catch (const ConvertError&) {
        return Refused<MetresText>("text " + Quote(text) + " je číslo mimo rozsah, který program udrží");
    }
    return Read(std::move(result));
}

} // namespace

Reading<MetresText> ReadMetresText(std::string_view text, DecimalMark mark)
{
    return ReadMetresIn(text, mark, true);
}

Reading<long double> ReadMetres(std::string_view text, DecimalMark mark)
{
    Reading<MetresText> metres = ReadMetresText(text, mark);
    if (!metres)
        return Refused<long double>(std::move(metres.Error));
    return Read(metres.Value->Value);
}

namespace {

// ---------------------------------------------------------------------------
// Points: the text cut into words, then into the angles or coordinates.

struct Word {
    std::string text;
    bool boundaryBefore = false; // a separator or a label stands before it
    char label = '\0'; // 'X', 'Y' or 'H' when a label names the value it begins
};

bool IsSpaceAt(std::string_view text, std::size_t i)
{
    Cursor c(text.substr(i));
    return c.TakeSpace();
}

// Whether a ',' between two digits is a decimal comma: not when the word
// around it has a decimal point between digits on both sides of it
// ("50.1,14.5"). "1,050.5" stays one number, refused for its two marks.
bool IsDecimalComma(std::string_view text, std::size_t i)
{
    if (i == 0 || i + 1 >= text.size() || !IsDigit(text[i - 1]) || !IsDigit(text[i + 1]))
        return false;
    const auto isPoint = [&](std::size_t k) {
        return text[k] == '.' && k > 0 && k + 1 < text.size() && IsDigit(text[k - 1]) && IsDigit(text[k + 1]);
    };
    const auto ends = [&](std::size_t k) { return IsSpaceAt(text, k) || text[k] == ';'; };
    // Searches outward from the comma up to a space or ';' on each side. In "50.1,14.5" it finds a
    // point both ways, so the comma separates two numbers; in "50,1" it finds none and the comma
    // is decimal.
    bool pointBefore = false;
    for (std::size_t k = i; k-- > 0 && !ends(k) && !pointBefore;)
        pointBefore = isPoint(k);
    bool pointAfter = false;
    for (std::size_t k = i + 1; k < text.size() && !ends(k) && !pointAfter; ++k)
        pointAfter = isPoint(k);
    return !(pointBefore && pointAfter);
}

// A label "X:", "Y =", "h:" at `i`: its letter, upper case, and where it ends.
bool LabelAt(std::string_view text, std::size_t i, bool labels, char& letter, std::size_t& end)
{
    if (!labels || i >= text.size())
        return false;
    // Folds to a capital, so "y:" and "Y:" give the same letter. A letter without ':' or '=' after
    // it, spaces allowed between, is no label.
    const char c = static_cast<char>(text[i] & ~0x20);
    if (c != 'X' && c != 'Y' && c != 'H')
        return false;
    Cursor in(text.substr(i + 1));
    in.SkipSpaces();
    if (in.Peek() != ':' && in.Peek() != '=')
        return false;
    letter = c;
    // Counts the letter, the spaces skipped and the sign itself: for "Y = 5" at i = 0 one space is
    // skipped and end is 3, just after '='.
    end = i + 1 + in.Position() + 1;
    return true;
}

// Splits at spaces; ';', tabs, line ends and separating commas are
// boundaries every reading must keep, and so is a label.
std::vector<Word> Words(std::string_view text, bool labels)
{
    std::vector<Word> words;
    bool boundary = false;
    char label = '\0';
    std::string current;
    // With no word begun this returns early and keeps boundary and label. So "X: 5" carries its
    // label over the space to the 5, and several separators in a row count as one boundary.
    const auto finish = [&] {
        if (current.empty())
            return;
        words.push_back({ current, boundary, label });
        current.clear();
        boundary = false;
        label = '\0';
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        Cursor space(text.substr(i));
        char letter = '\0';
        std::size_t labelEnd = 0;
        // Tested before TakeSpace, which also takes a tab and would turn that boundary into a
        // plain space.
        if (c == ';' || c == '\t' || c == '\n' || c == '\r' || (c == ',' && !IsDecimalComma(text, i))) {
            finish();
            boundary = true;
            ++i;
        } else if (space.TakeSpace()) {
            finish();
            i += space.Position();
        } else if (current.empty() && LabelAt(text, i, labels, letter, labelEnd)) {
            // A label also counts as a boundary. Cuts therefore always starts a group at a
            // labelled word, and JtskFrom needs to look only at the first word of each group.
            boundary = true;
            label = letter;
            i = labelEnd;
        } else {
            current += c;
            ++i;
        }
    }
    finish();
    return words;
}

std::string Join(const std::vector<Word>& words, std::size_t from, std::size_t to)
{
    std::string text;
    // Whatever space stood in the text, the words are joined by a single plain one. That lets
    // digit groups written with two spaces between them pass ReadMetresText, which accepts just
    // one.
    for (std::size_t k = from; k < to; ++k) {
        if (k > from)
            text += ' ';
        text += words[k].text;
    }
    return text;
}

// The ways of cutting the words into two or three groups that keep every
// boundary: (i, j) with the groups [0, i), [i, j) and [j, n), the third
// empty when j == n.
std::vector<std::pair<std::size_t, std::size_t>> Cuts(const std::vector<Word>& words)
{
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    const std::size_t n = words.size();
    // For n words there are n(n-1)/2 pairs before boundaries are checked, at most 276 for the 24
    // words of kMaxWords. With "50 5; 14 25" the boundary stands before word 2, so only (1, 2),
    // (2, 3) and (2, 4) remain.
    for (std::size_t i = 1; i < n; ++i) {
        for (std::size_t j = i + 1; j <= n; ++j) {
            bool keeps = true;
            // Starts at 1, because a separator or label before the first word divides nothing.
            for (std::size_t k = 1; k < n && keeps; ++k)
                keeps = !words[k].boundaryBefore || k == i || k == j;
            if (keeps)
                cuts.emplace_back(i, j);
        }
    }
    return cuts;
}

std::size_t Boundaries(const std::vector<Word>& words)
{
    // Leaves out the first word, as Cuts does. Callers refuse more than two boundaries, since the
    // two cut positions could not keep them all.
    return static_cast<std::size_t>(std::count_if(words.begin() + (words.empty() ? 0 : 1), words.end(),
        [](const Word& w) { return w.boundaryBefore; }));
}

// A height, with or without its unit: "312,5", "312,5 m", "312,5m"; one
// number, never in groups. More numbers than the point has are refused, not
// joined into one.
Reading<MetresText> ReadHeight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty() && text.back() == 'm') {
        text.pop_back();
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos && text.find(' ', first) != std::string::npos)
        return Refused<MetresText>(
            "text " + Quote(text) + " má víc čísel, než má bod: za souřadnicemi smí být jen jedna výška");
    return ReadMetresIn(text, DecimalMark::Any, false);
}

// The refusal of the cut that came furthest: the one whose first failing
// part is the latest.
class BestRefusal {
public:
    void Offer(int reached, std::string error)
    {
        // Strictly greater, so among cuts that fail at the same stage the first one's reason
        // stays. Starting from -1 lets a failure at stage 0 be recorded.
        if (reached > reached_) {
            reached_ = reached;
            error_ = std::move(error);
        }
    }
    const std::string& Error() const { return error_; }

private:
    int reached_ = -1;
    std::string error_;
};

} // namespace

Reading<GeographicPoint> ReadGeographicPoint(std::string_view text)
{
    const std::vector<Word> words = Words(text, false);
    if (words.size() < 2)
        return Refused<GeographicPoint>(words.empty() ? "prázdný text nemá zeměpisnou šířku ani délku"
                                                      : "text " + Quote(text) + " nejsou dva úhly");
    if (words.size() > kMaxWords || Boundaries(words) > 2)
        return Refused<GeographicPoint>(
            "text " + Quote(text) + " má víc částí než zeměpisnou šířku, délku a výšku");

    std::vector<GeographicPoint> alike; // both angles written with as many numbers
    std::vector<GeographicPoint> other;
    BestRefusal refusal;
    for (const auto& [i, j] : Cuts(words)) {
        Reading<AngleParts> first = ReadAngleParts(Join(words, 0, i));
        if (!first) {
            refusal.Offer(0, first.Error);
            continue;
        }
        Reading<AngleParts> second = ReadAngleParts(Join(words, i, j));
        if (!second) {
            refusal.Offer(1, second.Error);
            continue;
        }
        Reading<Ordered> ordered = Order(first.Value->Angle, second.Value->Angle);
        if (!ordered) {
            refusal.Offer(2, ordered.Error);
            continue;
        }
        GeographicPoint point;
        if (j < words.size()) {
            Reading<MetresText> height = ReadHeight(Join(words, j, words.size()));
            if (!height) {
                refusal.Offer(3, height.Error);
                continue;
            }
            point.Height = *height.Value;
        }
        point.Position = ordered.Value->position;
        point.Latitude = ordered.Value->swapped ? *second.Value : *first.Value;
        point.Longitude = ordered.Value->swapped ? *first.Value : *second.Value;
        (first.Value->Components == second.Value->Components ? alike : other).push_back(std::move(point));
    }
    if (alike.size() == 1)
        return Read(std::move(alike.front()));
    if (alike.empty() && other.size() == 1)
        return Read(std::move(other.front()));
    if (!alike.empty() || !other.empty())
        return Refused<GeographicPoint>(
            "z textu " + Quote(text) + " není vidět, kde končí zeměpisná šířka a začíná délka");
    return Refused<GeographicPoint>(refusal.Error());
}

namespace {

bool InRange(long double value, long double low, long double high)
{
    return value >= low && value <= high;
}

// Whether east and north lie in the territory, whatever their signs.
bool InTerritory(const MetresText& east, const MetresText& north)
{
    // Absolute values, so the same limits serve the surveyors' positive coordinates and the
    // program's negative ones.
    return InRange(std::fabs(east.Value), kEastMin, kEastMax)
        && InRange(std::fabs(north.Value), kNorthMin, kNorthMax);
}

// The program's own coordinate from a surveyor's positive one.
MetresText Negated(const MetresText& metres)
{
    MetresText result;
    result.Value = -metres.Value;
    // Changes the sign in the text itself and does not print Value again, so the digits stay
    // exactly as they were written.
    result.Text = metres.Text.front() == '-' ? metres.Text.substr(1) : "-" + metres.Text;
    return result;
}

struct JtskCandidate {
    JtskPoint point;
    bool inTerritory = false;
};

// Two coordinates and an optional height, named by labels or by their order,
// as the program's own X and Y.
Reading<JtskCandidate> JtskFrom(const std::vector<Word>& words, const std::vector<MetresText>& values,
    const std::vector<std::size_t>& starts)
{
    const bool negative = values[0].Value < 0.0L || values[0].Text.front() == '-';
    const bool otherNegative = values[1].Value < 0.0L || values[1].Text.front() == '-';
    if (negative != otherNegative)
        return Refused<JtskCandidate>("jedna souřadnice je kladná a druhá záporná");

    // The east and the north coordinate (the program's X and Y, or the
    // surveyors' Y and X), by labels or by order.
    std::size_t east = 0;
    std::size_t north = 1;
    std::optional<std::size_t> height;
    if (values.size() == 3)
        height = 2;
    if (words[starts[0]].label != '\0') {
        std::optional<std::size_t> x;
        std::optional<std::size_t> y;
        height.reset();
        for (std::size_t k = 0; k < values.size(); ++k) {
            std::optional<std::size_t>& slot
                = words[starts[k]].label == 'X' ? x : (words[starts[k]].label == 'Y' ? y : height);
            if (words[starts[k]].label == '\0')
                return Refused<JtskCandidate>("označení X:, Y:, H: mají jen některé hodnoty");
            if (slot)
                return Refused<JtskCandidate>("jedno označení je napsáno dvakrát");
            slot = k;
        }
        if (!x || !y)
            return Refused<JtskCandidate>("chybí X nebo Y");
        // Negative values are the program's X (east) and Y (north); positive
        // ones the surveyors' Y (west) and X (south).
        east = negative ? *x : *y;
        north = negative ? *y : *x;
    } else {
        for (std::size_t start : starts) {
            if (words[start].label != '\0')
                return Refused<JtskCandidate>("označení X:, Y:, H: mají jen některé hodnoty");
        }
    }
    JtskCandidate candidate;
    candidate.inTerritory = InTerritory(values[east], values[north]);
    if (!candidate.inTerritory && InTerritory(values[north], values[east])) {
        std::swap(east, north);
        candidate.inTerritory = true;
    }
    candidate.point.X = negative ? values[east] : Negated(values[east]);
    candidate.point.Y = negative ? values[north] : Negated(values[north]);
    if (height)
        candidate.point.Height = values[*height];
    return Read(std::move(candidate));
}

} // namespace

Reading<JtskPoint> ReadJtskPoint(std::string_view text)
{
    const std::vector<Word> words = Words(text, true);
    if (words.size() < 2)
        return Refused<JtskPoint>(words.empty() ? "prázdný text nemá souřadnice"
                                                : "text " + Quote(text) + " nejsou dvě souřadnice");
    if (words.size() > kMaxWords || Boundaries(words) > 2)
        return Refused<JtskPoint>("text " + Quote(text) + " má víc částí než dvě souřadnice a výšku");

    std::vector<JtskPoint> inTerritory;
    std::vector<JtskPoint> elsewhere;
    BestRefusal refusal;
    for (const auto& [i, j] : Cuts(words)) {
        std::vector<MetresText> values;
        const std::vector<std::size_t> starts
            = j < words.size() ? std::vector<std::size_t> { 0, i, j } : std::vector<std::size_t> { 0, i };
        int reached = 0;
        for (std::size_t k = 0; k < starts.size(); ++k, ++reached) {
            const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : words.size();
            const std::string part = Join(words, starts[k], end);
            Reading<MetresText> value = k == 2 ? ReadHeight(part) : ReadMetresText(part);
            if (!value) {
                refusal.Offer(reached, value.Error);
                break;
            }
            values.push_back(*value.Value);
        }
        if (values.size() != starts.size())
            continue;
        Reading<JtskCandidate> candidate = JtskFrom(words, values, starts);
        if (!candidate) {
            refusal.Offer(reached, candidate.Error);
            continue;
        }
        (candidate.Value->inTerritory ? inTerritory : elsewhere).push_back(candidate.Value->point);
    }
    if (inTerritory.size() == 1)
        return Read(std::move(inTerritory.front()));
    if (inTerritory.empty() && elsewhere.size() == 1)
        return Read(std::move(elsewhere.front()));
    if (!inTerritory.empty() || !elsewhere.empty())
        return Refused<JtskPoint>(
            "z textu " + Quote(text) + " není vidět, kde končí jedna souřadnice a začíná další");
    return Refused<JtskPoint>(refusal.Error());
}

} // namespace prevod
