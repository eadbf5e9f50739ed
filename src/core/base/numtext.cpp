#include "core/base/numtext.h"

#include "core/base/errors.h"
#include "core/base/system.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace prevod {

char DecimalSeparator = '.';

void InitDecimalSeparatorFromLocale()
{
    DecimalSeparator = UserDecimalMark();
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void ThrowNotReal(std::string_view text)
{
    throw ConvertError(QuotedText(text) + " is not a valid floating point value");
}

[[noreturn]] void ThrowNotInteger(std::string_view text)
{
    throw ConvertError(QuotedText(text) + " is not a valid integer value");
}

// Powers of ten that a long double holds exactly (5^27 < 2^64).
constexpr int kExactPowers = 27;
constexpr auto kPowersOfTen = [] {
    std::array<long double, kExactPowers + 1> p {};
    p[0] = 1.0L;
    for (int i = 1; i <= kExactPowers; ++i)
        p[i] = p[i - 1] * 10.0L;
    return p;
}();

// digits x 10^scale, correctly rounded to extended precision, by the C
// library's exact conversion, without leaving its status flags behind for
// the caller's next step. Returns false on overflow.
bool ScaleDigits(std::string_view digits, long scale, long double& result)
{
    std::string literal(digits);
    literal += 'e';
    literal += std::to_string(scale);
    // Saved and raised again rather than fesetexceptflag'ed: mingw-w64's
    // fesetexceptflag writes the exception masks instead of the flags.
    const int saved = std::fetestexcept(FE_ALL_EXCEPT);
    errno = 0;
    result = CLocaleTextToReal(literal.c_str());
    const bool overflow = std::isinf(result);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(saved);
    return !overflow;
}

// The digits of a number as the text has them, the decimal mark left out.
std::string MantissaDigits(std::string_view mantissa)
{
    std::string digits;
    for (char c : mantissa)
        if (IsDigit(c))
            digits += c;
    return digits;
}

} // namespace

long double TextToReal(std::string_view text)
{
    return TextToReal(text, DecimalSeparator);
}

long double TextToReal(std::string_view text, char decimalMark)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // The digits before and after the separator form one integer; up to 19
    // of them after the leading zeros are taken as they come.
    std::uint64_t integer = 0;
    int significant = 0;
    long fractionDigits = 0;
    const auto take = [&](char c) {
        if (significant == 0 && c == '0')
            return;
        integer = integer * 10 + static_cast<unsigned>(c - '0'); // wraps beyond 19, then unused
        ++significant;
    };
    const std::size_t mantissaStart = i;
    while (i < n && IsDigit(text[i]))
        take(text[i++]);
    if (i < n && text[i] == decimalMark) {
        ++i;
        while (i < n && IsDigit(text[i])) {
            take(text[i++]);
            ++fractionDigits;
        }
    }
    if (i == mantissaStart)
        ThrowNotReal(text);
    const std::size_t mantissaEnd = i;

    long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        // Digits are taken only while the exponent is below 500; one left over
        // makes the text invalid below.
        while (i < n && IsDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }

    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        ThrowNotReal(text);

    // Most texts have few digits and a small scale: the integer and the
    // power are then both exact, so one multiplication or division rounds
    // once, as the full conversion would.
    const long scale = exponent - fractionDigits;
    long double magnitude;
    if (significant == 0) {
        magnitude = 0.0L;
    } else if (significant <= 19 && scale >= -kExactPowers && scale <= kExactPowers) {
        const long double exact = static_cast<long double>(integer);
        magnitude = scale >= 0 ? exact * kPowersOfTen[scale] : exact / kPowersOfTen[-scale];
    } else if (!ScaleDigits(MantissaDigits(text.substr(mantissaStart, mantissaEnd - mantissaStart)), scale,
                   magnitude)) {
        ThrowNotReal(text);
    }
    return negative ? -magnitude : magnitude;
}

std::int32_t TextToInteger(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    if (i == n)
        ThrowNotInteger(text);

    std::size_t hexStart = std::string_view::npos;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X')
        hexStart = i + 1;
    else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        hexStart = i + 2;

    if (hexStart != std::string_view::npos) {
        std::uint64_t value = 0;
        std::size_t j = hexStart;
        for (; j < n; ++j) {
            const char c = text[j];
            int digit;
            if (IsDigit(c))
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                ThrowNotInteger(text);
            value = value * 16 + static_cast<unsigned>(digit);
            if (value > 0xFFFFFFFFu)
                ThrowNotInteger(text);
        }
        if (j == hexStart)
            ThrowNotInteger(text);
        // The 32-bit pattern is the value: $FFFFFFFF is -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == n)
        ThrowNotInteger(text);
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        if (!IsDigit(text[i]))
            ThrowNotInteger(text);
        value = value * 10 + (text[i] - '0');
        if (value > limit)
            ThrowNotInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

namespace {

// A magnitude as 0.d1d2...d18 x 10^exponent, the digits correctly rounded.
struct Decimal {
    char digits[18];
    int exponent;
};

// The text of a value that has no digits, appended.
bool SpecialText(long double value, std::string& text)
{
    if (value == 0.0L)
        text += "0";
    else if (std::isnan(value)) // no text that the program reads back
        text += "NAN";
    else if (std::isinf(value))
        text += value < 0 ? "-INF" : "INF";
    else
        return false;
    return true;
}

#if LDBL_MANT_DIG == 64 && defined(__SIZEOF_INT128__)

// The nine decimal digits of a number below 10^9, leading zeros included.
void NineDigits(std::uint32_t value, char* out)
{
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs {};
        for (int i = 0; i < 100; ++i) {
            pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
            pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    out[0] = static_cast<char>('0' + value / 100000000u);
    value %= 100000000u;
    for (int k = 7; k > 0; k -= 2) {
        std::memcpy(out + k, &kPairs[2 * (value % 100u)], 2);
        value /= 100u;
    }
}

// The 18 digits of a normal value from 0.01 to 10^18 (every number the
// program shows lies there), given as its 64-bit significand (the leading
// bit set, as x87 holds it) and its power of two, in integer arithmetic: the
// significand times a power of ten fits 128 bits, and one shift with ties to
// even rounds it exactly as the general conversion does. False outside that
// range.
bool DigitsOf(std::uint64_t significand, int binaryExponent, Decimal& out)
{
    if ((significand >> 63) == 0 || binaryExponent < -10 || binaryExponent > 59)
        return false;

    using Wide = unsigned __int128;
    constexpr std::uint64_t kLowest = 100000000000000000u; // 10^17
    constexpr std::uint64_t kBeyond = 1000000000000000000u; // 10^18
    // 10^0 to 10^19, each fits 64 bits.
    static constexpr auto kPowers = [] {
        std::array<std::uint64_t, 20> powers {};
        std::uint64_t power = 1;
        for (std::uint64_t& p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    // floor(log10 of the magnitude) is this or one more.
    int tens = static_cast<int>(std::floor(binaryExponent * 0.30102999566398120));
    for (;;) {
        const int scale = 17 - tens; // digits = magnitude x 10^scale, rounded
        if (scale < 0 || scale > 19)
            return false;
        const Wide product = static_cast<Wide>(significand) * kPowers[static_cast<std::size_t>(scale)];
        const int shift = 63 - binaryExponent;
        std::uint64_t digits = static_cast<std::uint64_t>(product >> shift);
        if (digits >= kBeyond) {
            ++tens;
            continue;
        }
        const Wide rest = product & ((Wide(1) << shift) - 1);
        const Wide half = Wide(1) << (shift - 1);
        if (rest > half || (rest == half && (digits & 1) != 0))
            ++digits;
        if (digits == kBeyond) { // rounded up to the next power of ten
            digits = kLowest;
            ++tens;
        }
        // Two halves of nine digits, each in 32 bits, two digits at a time.
        NineDigits(static_cast<std::uint32_t>(digits / 1000000000u), out.digits);
        NineDigits(static_cast<std::uint32_t>(digits % 1000000000u), out.digits + 9);
        out.exponent = tens + 1;
        return true;
    }
}

// DigitsOf an x87 value.
bool ExactDigits(long double magnitude, Decimal& out)
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &magnitude, sizeof bytes);
    std::uint64_t significand;
    std::uint16_t biased;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&biased, bytes + 8, sizeof biased);
    return DigitsOf(significand, (biased & 0x7FFF) - 16383, out); // magnitude in [2^e, 2^(e+1))
}

// DigitsOf a double's magnitude, taken from its bits in a register: the
// same significand and power of two as the x87 value it widens to, without
// the trip through memory that storing that value costs. False for zero,
// subnormals, infinities and NaN too.
bool ExactDigitsOfDouble(double value, Decimal& out)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0 || biased == 0x7FF)
        return false;
    constexpr std::uint64_t kFraction = (std::uint64_t { 1 } << 52) - 1;
    const std::uint64_t significand = ((bits & kFraction) | (kFraction + 1)) << 11;
    return DigitsOf(significand, biased - 1023, out);
}

#else

bool ExactDigits(long double, Decimal&)
{
    return false;
}

bool ExactDigitsOfDouble(double, Decimal&)
{
    return false;
}

#endif

// The 18 digits through the standard conversion: the double one for a value
// that a double holds exactly (much the faster), else the long double one.
// The range test comes first so that no conversion raises the overflow flag.
Decimal ConvertedDigits(long double magnitude)
{
    char buffer[64];
    const bool isDouble = magnitude <= static_cast<long double>(std::numeric_limits<double>::max())
        && static_cast<long double>(static_cast<double>(magnitude)) == magnitude;
    const auto printed = isDouble
        ? std::to_chars(
            buffer, buffer + sizeof buffer, static_cast<double>(magnitude), std::chars_format::scientific, 17)
        : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
    // "d.ddddddddddddddddde+XX"
    Decimal out;
    out.digits[0] = buffer[0];
    for (int k = 1; k < 18; ++k)
        out.digits[k] = buffer[k + 1];
    const char* e = buffer + 20; // past "d.", 17 digits and 'e'
    int tens = 0;
    std::from_chars(e + (*e == '+' ? 1 : 0), printed.ptr, tens);
    out.exponent = tens + 1;
    return out;
}

// Into `out`, which the caller keeps: no copy of the digits just written.
void EighteenDigits(long double magnitude, Decimal& out)
{
    if (!ExactDigits(magnitude, out))
        out = ConvertedDigits(magnitude);
}

// Rounds to 15 digits by the 16th alone and drops trailing zeros; returns
// how many digits remain.
int RoundToFifteen(Decimal& d)
{
    int count = 15;
    if (d.digits[15] >= '5') {
        int k = 14;
        while (k >= 0 && d.digits[k] == '9')
            d.digits[k--] = '0';
        if (k >= 0) {
            ++d.digits[k];
        } else {
            d.digits[0] = '1';
            count = 1;
            ++d.exponent;
        }
    }
    while (count > 1 && d.digits[count - 1] == '0')
        --count;
    return count;
}

void AppendFixed(std::string& text, const Decimal& d, int count)
{
    const int exponent = d.exponent;
    if (exponent <= 0) {
        text += '0';
        text += DecimalSeparator;
        text.append(static_cast<std::size_t>(-exponent), '0');
        text.append(d.digits, static_cast<std::size_t>(count));
    } else if (count <= exponent) {
        text.append(d.digits, static_cast<std::size_t>(count));
        text.append(static_cast<std::size_t>(exponent - count), '0');
    } else {
        text.append(d.digits, static_cast<std::size_t>(exponent));
        text += DecimalSeparator;
        text.append(d.digits + exponent, static_cast<std::size_t>(count - exponent));
    }
}

void AppendScientific(std::string& text, const Decimal& d, int count)
{
    text += d.digits[0];
    if (count > 1) {
        text += DecimalSeparator;
        text.append(d.digits + 1, static_cast<std::size_t>(count - 1));
    }
    text += 'E';
    text += std::to_string(d.exponent - 1);
}

// The text of 18 digits, rounded to 15, with the value's sign.
void AppendDigits(std::string& text, bool negative, Decimal& d)
{
    const int count = RoundToFifteen(d);
    if (negative)
        text += '-';
    if (d.exponent >= -3 && d.exponent <= 15)
        AppendFixed(text, d, count);
    else
        AppendScientific(text, d, count);
}

} // namespace

std::string RealToText(long double value)
{
    std::string text;
    text.reserve(24);
    AppendRealText(text, value);
    return text;
}

void AppendRealText(std::string& text, long double value)
{
    if (SpecialText(value, text))
        return;
    Decimal d;
    EighteenDigits(std::fabs(value), d);
    AppendDigits(text, value < 0.0L, d);
}

void AppendMetresText(std::string& text, double metres)
{
    char digits[64];
    const auto written
        = std::to_chars(digits, digits + sizeof digits, metres, std::chars_format::fixed, kMetreDecimals);
    const char* begin = digits;
    const char* end = written.ptr;
    // A value that rounds to zero: "0.000", not "-0.000".
    if (*begin == '-' && std::all_of(begin + 1, end, [](char c) { return c == '0' || c == '.'; }))
        ++begin;
    text.append(begin, end);
}

void AppendRealText(std::string& text, double value)
{
    Decimal d;
    if (!ExactDigitsOfDouble(value, d)) {
        AppendRealText(text, static_cast<long double>(value));
        return;
    }
    AppendDigits(text, std::signbit(value), d);
}

namespace {

// Both integer conversions accept exactly the values whose result fits 64 bits.
bool FitsInt64(long double value)
{
    return value >= -9223372036854775808.0L && value < 9223372036854775808.0L;
}

} // namespace

std::int64_t TruncToInteger(long double value)
{
    const long double whole = std::trunc(value);
    if (!FitsInt64(whole)) // NaN fails the comparison too
        throw MathError(kInvalidOperation);
    return static_cast<std::int64_t>(whole);
}

std::int64_t RoundToInteger(long double value)
{
    const long double nearest = std::nearbyint(value); // ties to even
    if (!FitsInt64(nearest))
        throw MathError(kInvalidOperation);
    return static_cast<std::int64_t>(nearest);
}

long double RoundSeconds(long double seconds)
{
    constexpr long double kStepsPerSecond = 100000.0L; // 0.00001"
    // rint rounds to nearest with ties to even under the default rounding
    // mode, which nothing in the program changes.
    return std::rint(seconds * kStepsPerSecond) / kStepsPerSecond;
}

DegreeParts SplitDegrees(long double angle, SecondsRounding rounding)
{
    DegreeParts parts;
    parts.Degrees = TruncToInteger(angle);
    parts.MinutesValue = (angle - static_cast<long double>(parts.Degrees)) * 60.0L;
    parts.Minutes = TruncToInteger(parts.MinutesValue);
    parts.Seconds = (parts.MinutesValue - static_cast<long double>(parts.Minutes)) * 60.0L;
    if (rounding == SecondsRounding::ToHundredThousandths)
        parts.Seconds = RoundSeconds(parts.Seconds);
    return parts;
}

long double JoinDegrees(std::string_view degrees, std::string_view minutes, std::string_view seconds)
{
    const long double d = TextToInteger(degrees);
    const long double m = TextToInteger(minutes);
    const long double s = TextToReal(seconds);
    return JoinDegrees(d, m, s);
}

long double JoinDegrees(long double degrees, long double minutes, long double seconds)
{
    return (degrees + minutes / 60.0L) + seconds / 3600.0L;
}

std::string FirstChars(std::string_view text, std::size_t count)
{
    return std::string(text.substr(0, count));
}

std::string GroupedWholeText(double value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.0f", value);
    const std::string_view text(digits);
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    std::string grouped(text.substr(0, sign));
    for (std::size_t i = sign; i < text.size(); ++i) {
        if (i > sign && (text.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += text[i];
    }
    return grouped;
}

} // namespace prevod
