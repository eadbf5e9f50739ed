/*
 * Checks the conversions between numbers and text, and the rounding and degree arithmetic beside
 * them, against tables of inputs with exact expected results. Readers and writers share one
 * global, DecimalSeparator, so a test whose texts hold a decimal mark sets it through a Separator
 * guard before the first call. Refusals are compared by their full message, which ConvertMessage
 * turns from an exception into a string. Many expected values are long double and compared with
 * ==, so an error in the last bit fails.
 */
#include "core/base/errors.h"
#include "core/base/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace prevod {
namespace {

// Sets the separator for one test and puts the previous one back.
class Separator {
public:
    // The old mark is saved in the initialiser, before the body overwrites the global. Guards must
    // therefore end in reverse order of their making, as scopes do, or a later one would put back
    // the wrong mark.
    explicit Separator(char c)
        : saved_(DecimalSeparator)
    {
        DecimalSeparator = c;
    }
    ~Separator() { DecimalSeparator = saved_; }

private:
    char saved_;
};

// Only ConvertError is turned into text; another exception passes through and fails the test. A
// call that does not throw gives "(no error)", which matches no expected message and so shows up
// as a plain mismatch.
std::string ConvertMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ConvertError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(TextToReal, ReadsTextsWithTheCurrentSeparator)
{
    struct Case {
        const char* text;
        long double value;
    };
    // Besides plain numbers the table fixes the lenient cases: spaces around the number are
    // dropped, a lone mark reads as 0, and an exponent without digits counts as 0, so "1E-" is 1.
    // Leading zeros of an exponent do not count, so "1E0000005" is 1E5.
    const Case comma[] = {
        { "50,1", 50.1L }, { ",5", 0.5L }, { "5,", 5.0L }, { ",", 0.0L }, { "-,", 0.0L }, { " 12,5 ", 12.5L },
        { "+7", 7.0L }, { "-4", -4.0L }, { "1e3", 1000.0L }, { "1E+3", 1000.0L }, { "1E", 1.0L },
        { "1E-", 1.0L }, { "2,5e-3", 0.0025L }, { "1E499", 1e499L }, { "1E0000005", 1e5L }, { "0,1", 0.1L },
        { "6377397,15508", 6377397.15508L }, { "-600000,00", -600000.0L },
        // 20 significant digits: beyond the fast path, still correctly rounded.
        { "1,2345678901234567891", 1.2345678901234567891L }, { "1E-4999", 0.0L }, // underflow is not an error
    };
    Separator sep(',');
    for (const Case& c : comma) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToReal(c.text), c.value);
    }
}

TEST(TextToReal, RoundsLikeTheExactDecimalValue)
{
    // Each must equal the C library's correctly rounded conversion.
    const char* texts[] = { "0.1", "49.2", "16.6", "50.0833333333333", "1234567.891",
        "0.000123456789012345678", "9999999999999999999", "18446744073709551615",
        "123456789012345678901234567890", "1e27", "3e-27", "7.0000000000000000001",
        // Leading zeros count for neither way: 19 digits after them, and 20.
        "000000000000000000000000001234567890123456789", "0.00000000000000000000012345678901234567890",
        "0000000000000000000000000.5e-28", "1000000000000000000.0" };
    // strtold takes the mark of the C locale, a point unless setlocale changed it, so the
    // separator must be a point for both functions to read the same text.
    Separator sep('.');
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(TextToReal(t), std::strtold(t, nullptr));
    }
}

TEST(TextToReal, RefusesTextsThatAreNotNumbers)
{
    // "50.1" is bad only because the comma is set here. "1E5000" and "1e4999" are well formed but
    // too large, and get the same message as a malformed text, whereas a value too small reads as
    // 0.
    const char* bad[] = { "", "-", "+", "   ", "50.1", "1 000", "1E5000", "12a", "1,,2", "E5", "1e4999",
        "- 1", "1,2,3", "0x10" };
    Separator sep(',');
    for (const char* t : bad) {
        SCOPED_TRACE(t);
        EXPECT_EQ(ConvertMessage([&] { TextToReal(t); }),
            std::string("'") + t + "' is not a valid floating point value");
    }
    // A tab is quoted escaped, as every control character (QuotedText).
    EXPECT_EQ(ConvertMessage([&] { TextToReal("\t1"); }), "'\\x091' is not a valid floating point value");
    // Only spaces are trimmed: a tab is refused after the number as well as before it.
    EXPECT_EQ(ConvertMessage([&] { TextToReal("1\t"); }), "'1\\x09' is not a valid floating point value");
}

TEST(MetresText, ThreeDecimalsAlwaysAndNoMinusBeforeZero)
{
    // The sign is decided after rounding: -0.0004 rounds to zero and loses its minus, while
    // -0.0006 rounds to -0.001 and keeps it.
    const std::pair<double, const char*> cases[] = {
        { -742771.44, "-742771.440" },
        { 741300.0, "741300.000" },
        { 246.2474999, "246.247" },
        { 0.0, "0.000" },
        { -0.0004, "0.000" },
        { -0.0006, "-0.001" },
        { 1e7, "10000000.000" },
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        // The text starts non-empty to show that the function appends and leaves what was there.
        std::string out = "x";
        AppendMetresText(out, value);
        EXPECT_EQ(out, std::string("x") + text);
    }
}

TEST(ConvertMessages, QuoteTheWholeTextWithNulBytesShown)
{
    // The message reaches the user as a C string, which a raw NUL would end.
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        bool integer;
        const char* message;
    };
    // In "NUL first" the literal is split because "\012" would be one octal escape, a line feed,
    // instead of a NUL followed by "12". The s suffix keeps the NULs, which a conversion from a
    // plain C string would stop at.
    const Case cases[] = {
        { "NUL inside", "50.\0 2"s, false, "'50.\\0 2' is not a valid floating point value" },
        { "NUL first",
            "\0"
            "12"s,
            false, "'\\012' is not a valid floating point value" },
        { "NUL last", "7\0"s, true, "'7\\0' is not a valid integer value" },
        { "two NULs", "\0\0"s, true, "'\\0\\0' is not a valid integer value" },
    };
    Separator sep('.');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ConvertMessage([&] {
            if (c.integer)
                TextToInteger(c.text);
            else
                TextToReal(c.text);
        });
        EXPECT_EQ(message, c.message);
        // The lengths agree only if the message holds no raw NUL, as strlen stops at the first
        // one.
        EXPECT_EQ(std::strlen(message.c_str()), message.size());
    }
}

TEST(TextToReal, SeparatorDecidesWhichMarkIsValid)
{
    {
        // Each guard has its own block, so the first is undone before the second saves the mark.
        Separator sep('.');
        EXPECT_EQ(TextToReal("50.1"), 50.1L);
        EXPECT_THROW(TextToReal("50,1"), ConvertError);
    }
    {
        Separator sep(',');
        EXPECT_EQ(TextToReal("50,1"), 50.1L);
        EXPECT_THROW(TextToReal("50.1"), ConvertError);
    }
}

TEST(TextToReal, NegativeZeroKeepsItsSign)
{
    Separator sep('.');
    // signbit is needed because -0.0 == 0.0 holds, so a comparison would not notice a lost sign.
    EXPECT_TRUE(std::signbit(TextToReal("-0")));
}

TEST(TextToReal, OverflowLeavesNoFlagForTheNextStep)
{
    Separator sep('.');
    // Floating-point flags stay set until cleared. Starting from none, a flag seen by StoreDouble
    // below could only come from the overflow in TextToReal, as storing 1.0 raises none itself.
    ClearFloatingPointFlags();
    EXPECT_THROW(TextToReal("1e4999"), ConvertError);
    EXPECT_NO_THROW(StoreDouble(1.0L));
}

TEST(TextToInteger, ReadsDecimalAndHexadecimal)
{
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Hexadecimal texts fill all 32 bits, so "$FFFFFFFF" is -1, while decimal ones must fit the
    // signed range. Leading zeros are free: "$000000001" has nine digits and still reads. The
    // lowest value is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        { "0", 0 },
        { "26", 26 },
        { "+26", 26 },
        { "-26", -26 },
        { " 12", 12 },
        { "$1A", 26 },
        { "0x1a", 26 },
        { "x1A", 26 },
        { "0X1a", 26 },
        { "$FFFFFFFF", -1 },
        { "$7FFFFFFF", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "2147483647", 2147483647 },
        { "007", 7 },
        { "$000000001", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToInteger(c.text), c.value);
    }
}

TEST(TextToInteger, RefusesOtherTexts)
{
    // Unlike TextToReal, a space is allowed only in front: " 12" reads but "12 " does not. A sign
    // cannot precede a hexadecimal prefix, and "$100000000" needs a 33rd bit.
    const char* bad[] = { "", " ", "12 ", " 12 ", "-0x1a", "49,5", "49.5", "2147483648", "-2147483649", "$",
        "0x", "$100000000", "1e3", "+", "-", "12a", "$G", "+$1" };
    for (const char* t : bad) {
        SCOPED_TRACE(t);
        EXPECT_EQ(ConvertMessage([&] { TextToInteger(t); }),
            std::string("'") + t + "' is not a valid integer value");
    }
}

TEST(RealToText, WritesGeneralFormatWithFifteenDigits)
{
    struct Case {
        const char* name;
        long double value;
        const char* text;
    };
    // Rounding to fifteen digits comes before the choice of form: 999999999999999.5 would fill
    // sixteen digits once rounded, so it is written 1E15. Fixed form reaches down to 0.0001. The L
    // suffix matters for values such as 0.99999999999999999, which as a double would already be 1.
    const Case cases[] = {
        { "zero", 0.0L, "0" },
        { "negative zero", -0.0L, "0" },
        { "whole negative", -4.0L, "-4" },
        { "one decimal", 50.1L, "50,1" },
        { "whole large", -600000.0L, "-600000" },
        { "Bessel axis", 6377397.15508L, "6377397,15508" },
        { "last fixed", 0.0001L, "0,0001" },
        { "first scientific", 0.00001L, "1E-5" },
        { "one third", 1.0L / 3.0L, "0,333333333333333" },
        { "two thirds", 2.0L / 3.0L, "0,666666666666667" },
        { "fifteen-digit whole", 123456789012345.0L, "123456789012345" },
        { "rounds up to 1E15", 999999999999999.5L, "1E15" },
        { "sixteen-digit whole", 1234567890123456.0L, "1,23456789012346E15" },
        { "small", 1.5e-7L, "1,5E-7" },
        { "negative small", -1.5e-7L, "-1,5E-7" },
        { "large exponent", 1e300L, "1E300" },
        { "tiny exponent", 2.5e-300L, "2,5E-300" },
        { "carry through nines", 0.99999999999999999L, "1" },
        { "round 16th digit 4 cuts", 1.0000000000000049L, "1" },
        { "double nearest 50.1", static_cast<long double>(50.1), "50,1" },
        { "fraction below one", 0.012345L, "0,012345" },
        { "integer then fraction", 12345.678L, "12345,678" },
        { "trailing zeros in integer", 1.5e14L, "150000000000000" },
    };
    Separator sep(',');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RealToText(c.value), c.text);
    }
}

TEST(RealToText, NotANumberAndInfinityAreNeverDigits)
{
    EXPECT_EQ(RealToText(std::numeric_limits<long double>::quiet_NaN()), "NAN");
    EXPECT_EQ(RealToText(std::numeric_limits<long double>::infinity()), "INF");
    EXPECT_EQ(RealToText(-std::numeric_limits<long double>::infinity()), "-INF");
    EXPECT_EQ(RealToText(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(RealToText, WritesThePointSeparatorWhenSet)
{
    Separator sep('.');
    EXPECT_EQ(RealToText(-1050538.643L), "-1050538.643");
    EXPECT_EQ(RealToText(1.5e-7L), "1.5E-7");
}

TEST(RealToText, ReadsBackToTheSameDouble)
{
    // Fifteen digits hold every double of a surveyor's coordinate to far
    // below a millimetre; check a spread of magnitudes round-trips within
    // one unit in the fifteenth digit.
    Separator sep('.');
    // The 34 values, from 0.0001 to below 1E15, stay within the range written in fixed form.
    for (long double v = 1e-4L; v < 1e15L; v *= 3.7L) {
        const long double back = TextToReal(RealToText(v));
        // The ratio makes the tolerance relative. Cutting to fifteen digits shifts a value by at
        // most 5E-15 of itself, half of what is allowed here.
        EXPECT_NEAR(static_cast<double>(back / v), 1.0, 1e-14) << static_cast<double>(v);
    }
}

TEST(IntegerConversions, TruncateAndRoundToEven)
{
    struct Case {
        long double value;
        std::int64_t trunc;
        std::int64_t round;
    };
    // Truncation goes toward zero, so -4.7 gives -4; ties go to the even neighbour, so 2.5 gives 2
    // and 3.5 gives 4. The last value needs long double: as a double it would round up to 2^63,
    // which is out of range.
    const Case cases[] = {
        { 4.7L, 4, 5 },
        { -4.7L, -4, -5 },
        { 2.5L, 2, 2 },
        { 3.5L, 3, 4 },
        { -2.5L, -2, -2 },
        { -3.5L, -3, -4 },
        { 0.5L, 0, 0 },
        { -0.4L, 0, 0 },
        { 9.2233720368547758e18L, 9223372036854775800LL, 9223372036854775800LL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(TruncToInteger(c.value), c.trunc);
        EXPECT_EQ(RoundToInteger(c.value), c.round);
    }
}

TEST(IntegerConversions, ValuesBeyondSixtyFourBitsAreInvalidOperations)
{
    // The first two lie just outside the range on either side: 2^63 and -2^63 - 1.
    const long double bad[] = { 9223372036854775808.0L, -9223372036854775809.0L, 1e300L,
        std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::quiet_NaN() };
    for (long double v : bad) {
        try {
            TruncToInteger(v);
            FAIL() << "no error";
        } catch (const MathError& e) {
            EXPECT_STREQ(e.what(), "Invalid floating point operation");
        }
        EXPECT_THROW(RoundToInteger(v), MathError);
    }
    // The range is not symmetric: -2^63 itself still fits.
    EXPECT_EQ(TruncToInteger(-9223372036854775808.0L), std::numeric_limits<std::int64_t>::min());
}

TEST(SplitDegrees, GivesSignedPartsAndOptionallyRoundedSeconds)
{
    Separator sep(',');
    constexpr SecondsRounding kUnrounded = SecondsRounding::Unrounded;
    constexpr SecondsRounding kRounded = SecondsRounding::ToHundredThousandths;
    struct Case {
        const char* name;
        long double angle;
        SecondsRounding round;
        const char* degrees;
        const char* minutes;
        const char* seconds;
    };
    // Each part carries the sign, so -0.5 shows it on the minutes alone. In the last case
    // 59.999996 seconds round to 60 at five decimals and the minutes stay 59, so callers must
    // expect a 60. The casts to double bring in the small remainder that the unrounded case shows.
    const Case cases[] = {
        { "half degree", 49.5L, kUnrounded, "49", "30", "0" },
        { "negative", -4.5L, kUnrounded, "-4", "-30", "0" },
        { "sign only on minutes", -0.5L, kUnrounded, "0", "-30", "0" },
        // 49.2 as a double is 49.2 + 2.84217094304040e-15: times 3600 seconds.
        { "decimal 49,2 keeps a tiny remainder", static_cast<double>(49.2), kUnrounded, "49", "12",
            "1,02318153949454E-11" },
        { "rounded seconds drop it", static_cast<double>(50.1), kRounded, "50", "6", "0" },
        { "rounds to sixty without carry", 50.0L + 59.0L / 60.0L + 59.999996L / 3600.0L, kRounded, "50", "59",
            "60" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DegreeParts p = SplitDegrees(c.angle, c.round);
        EXPECT_EQ(RealToText(p.Degrees), c.degrees);
        EXPECT_EQ(RealToText(p.Minutes), c.minutes);
        EXPECT_EQ(RealToText(p.Seconds), c.seconds);
    }
}

TEST(SplitDegrees, UnroundedSecondsOfTheDoubleNearest50Point1AreTinyAndPositive)
{
    Separator sep(',');
    const DegreeParts p = SplitDegrees(static_cast<double>(50.1), SecondsRounding::Unrounded);
    EXPECT_EQ(p.Degrees, 50);
    EXPECT_EQ(p.Minutes, 6);
    // The double nearest 50.1 lies about 1.4E-15 above it, which times 3600 gives some 5E-12
    // seconds, small enough to be written with an exponent.
    EXPECT_GT(p.Seconds, 0.0L);
    EXPECT_NE(RealToText(p.Seconds).find('E'), std::string::npos);
}

TEST(JoinDegrees, EachPartKeepsItsSign)
{
    Separator sep(',');
    // The parts are simply added with their own signs: -5 + 30/60 is -4.5, so a negative angle
    // needs the minus on its minutes too.
    EXPECT_EQ(JoinDegrees("-5", "30", "0"), -4.5L);
    EXPECT_EQ(JoinDegrees("-5", "-30", "0"), -5.5L);
    // The grouping repeats the order of the additions, since another order could differ in the
    // last bit.
    EXPECT_EQ(JoinDegrees("50", "5", "30"), (50.0L + 5.0L / 60.0L) + 30.0L / 3600.0L);
    EXPECT_EQ(RealToText(static_cast<double>(JoinDegrees("50", "5", "30"))), "50,0916666666667");
}

TEST(JoinDegrees, TheFirstBadTextIsReported)
{
    Separator sep(',');
    // All three texts are bad here, and the leftmost is named. The later messages show that
    // degrees and minutes are read as integers and seconds as a real number, with the current
    // separator.
    EXPECT_EQ(ConvertMessage([] { JoinDegrees("5x", "y", "z"); }), "'5x' is not a valid integer value");
    EXPECT_EQ(ConvertMessage([] { JoinDegrees("5", "y", "z"); }), "'y' is not a valid integer value");
    EXPECT_EQ(ConvertMessage([] { JoinDegrees("5", "6", "z"); }), "'z' is not a valid floating point value");
    EXPECT_EQ(
        ConvertMessage([] { JoinDegrees("5", "6", "1.5"); }), "'1.5' is not a valid floating point value");
}

TEST(FirstChars, CutsWithoutRounding)
{
    // The mark and the minus count as characters. Rounding would have given 12,3457 here.
    EXPECT_EQ(FirstChars("12,34567", 7), "12,3456");
    EXPECT_EQ(FirstChars("1,23456", 7), "1,23456");
    EXPECT_EQ(FirstChars("-1,23456", 7), "-1,2345");
    EXPECT_EQ(FirstChars("5E-5", 7), "5E-5");
}

TEST(DecimalSeparatorFromLocale, TakesTheUsersMarkAndFallsBackToPoint)
{
    // The '?' is a mark no locale would give, so the first check passes only if the call really
    // sets the separator.
    Separator keep('?');
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards the
    // pointer serves only to tell whether the variable was set.
    std::string savedValue = saved ? saved : "";
    // LC_ALL overrides LC_NUMERIC and LANG, so the settings of the machine running the test do not
    // matter.
    setenv("LC_ALL", "C", 1);
    InitDecimalSeparatorFromLocale();
    EXPECT_EQ(DecimalSeparator, '.');
    setenv("LC_ALL", "no_SUCH.locale", 1);
    InitDecimalSeparatorFromLocale();
    EXPECT_EQ(DecimalSeparator, '.');
    // The checks above are EXPECT, which do not leave the test on failure, so the environment is
    // put back for later tests either way.
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

} // namespace
} // namespace prevod
