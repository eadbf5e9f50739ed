#pragma once
// How numbers and angles become text and back. Every number the program reads
// from the user or a file, and every number it shows or writes, passes here.

#include <cstdint>
#include <string>
#include <string_view>

namespace prevod {

// The one decimal mark of TextToReal and RealToText, process-wide. Starts as
// the user's regional decimal mark; the point dialogs set ',' and the bulk
// conversions '.' before they convert anything.
extern char DecimalSeparator;

// Sets DecimalSeparator from the user's regional settings (LC_NUMERIC, LC_ALL,
// LANG), '.' when they name none. The process locale is left untouched.
void InitDecimalSeparatorFromLocale();

// Throws ConvertError "'<text>' is not a valid floating point value".
long double TextToReal(std::string_view text);
// The same with the decimal mark given: DecimalSeparator is not read, so any
// thread may call it. The one above reads through this one.
long double TextToReal(std::string_view text, char decimalMark);
// Throws ConvertError "'<text>' is not a valid integer value".
std::int32_t TextToInteger(std::string_view text);
// General format, 15 significant digits: "0", "-600000", "6377397,15508", "1E-5".
std::string RealToText(long double value);
// RealToText's text appended to `text`: a string kept from one number to
// the next keeps its memory. The double one gives the text of the value
// widened, the faster.
void AppendRealText(std::string& text, long double value);
void AppendRealText(std::string& text, double value);
// Metres as prevod-cli writes them, to the millimetre as surveyors' lists
// do: three decimals after a '.' always ("-742771.440", "741300.000"), no
// minus before a zero. The dialogs and --fields keep RealToText's text.
inline constexpr int kMetreDecimals = 3;
void AppendMetresText(std::string& text, double metres);

// True for a plain decimal number: an optional sign, digits, and digits
// after `mark` if it has one; nothing else. Such a text TextToReal reads as
// the notation reader would, and faster. Inline: the lists ask it of every
// cell.
inline bool IsPlainNumber(std::string_view text, char mark)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::size_t digits = i;
    while (i < text.size() && digit(text[i]))
        ++i;
    if (i == digits)
        return false;
    if (i < text.size() && text[i] == mark) {
        const std::size_t fraction = ++i;
        while (i < text.size() && digit(text[i]))
            ++i;
        if (i == fraction)
            return false;
    }
    return i == text.size();
}

// A value rounded to a whole number, its digits in groups of three parted by
// a space, as Czech texts write them: "-1 043 000", "6 512".
std::string GroupedWholeText(double value);
// Toward zero; MathError "Invalid floating point operation" outside 64 bits.
std::int64_t TruncToInteger(long double value);
// Nearest, ties to even; MathError outside 64 bits.
std::int64_t RoundToInteger(long double value);

struct DegreeParts {
    std::int64_t Degrees; // whole degrees, toward zero
    long double MinutesValue; // (angle - degrees) * 60, fraction kept
    std::int64_t Minutes; // whole minutes, toward zero
    long double Seconds; // (minutes value - minutes) * 60
};

// Seconds of arc to 0.00001", ties to even: the seconds every dialog shows
// and the record stores. A NaN or an infinity passes through unchanged.
long double RoundSeconds(long double seconds);

enum class SecondsRounding {
    Unrounded, // every digit, a typed 49,2 shows the double's tiny remainder
    ToHundredThousandths, // RoundSeconds; may reach 60 without carrying into the minutes
};

// Splits decimal degrees into signed parts.
DegreeParts SplitDegrees(long double angle, SecondsRounding rounding);

// degrees + minutes / 60 + seconds / 3600; each part keeps its own sign.
// Converted in the order degrees, minutes, seconds: the first bad text throws.
long double JoinDegrees(std::string_view degrees, std::string_view minutes, std::string_view seconds);
// The same sum of numbers already read: every reader of degrees, minutes and
// seconds computes them alike, so that a point read from any text is the
// point typed.
long double JoinDegrees(long double degrees, long double minutes, long double seconds);

// The first `count` characters of a text (the seconds and coordinate cuts).
std::string FirstChars(std::string_view text, std::size_t count);

} // namespace prevod
