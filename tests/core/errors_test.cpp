/*
 * Checks how error texts are finished and quoted, and how failed arithmetic turns into a MathError
 * with a fixed message. The arithmetic tests follow one order: clear the processor's sticky flags,
 * compute, then let StoreDouble or CheckFloatingPointFlags look at the flags and throw. The
 * computation itself never throws, so a flag left by an earlier step would be blamed on the next
 * one; hence the clearing first and the checks that a throw leaves the flags clear.
 */
#include "core/base/errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace prevod {
namespace {

// The last character decides by its code. The point is 46, so 'e' (101) and '5' (53) get a full
// stop, while '-' (45), the space (32) and the point itself do not.
TEST(FullStop, AppendedOnlyAfterCharactersAboveThePoint)
{
    EXPECT_EQ(WithFullStop("'12a' is not a valid floating point value"),
        "'12a' is not a valid floating point value.");
    EXPECT_EQ(WithFullStop(""), "");
    EXPECT_EQ(WithFullStop("Ends with a point."), "Ends with a point.");
    EXPECT_EQ(WithFullStop("Ends with a dash-"), "Ends with a dash-");
    EXPECT_EQ(WithFullStop("Ends with a space "), "Ends with a space ");
    EXPECT_EQ(WithFullStop("Number 5"), "Number 5.");
}

TEST(QuotedText, HugeTokensAndTerminalControlsNeverReachTheMessageRaw)
{
    // A token of half a megabyte put all of it on the standard error, and an
    // ANSI escape or a BEL of the input acted on the user's terminal.
    using namespace std::string_literals;
    struct Case {
        const char* name;
        // A std::string and not a char pointer, so that a case can hold a NUL byte inside.
        std::string text;
        std::string quoted;
    };
    // The limit counts bytes, yet the cut keeps UTF-8 characters whole: after 39 letters a
    // two-byte character would take bytes 40 and 41, so it is dropped entirely. The NUL case is
    // written as two literals because "\02" in one would be a single octal escape.
    const Case cases[] = {
        { "short_text_whole", "12a", "'12a'" },
        { "forty_bytes_whole", std::string(40, '7'), "'" + std::string(40, '7') + "'" },
        { "huge_token_cut_to_forty_bytes", std::string(500000, '7'), "'" + std::string(40, '7') + "...'" },
        { "cut_never_splits_a_character", std::string(39, 'a') + "\xC5\xBE" + "b",
            "'" + std::string(39, 'a') + "...'" },
        { "ansi_escape", "\x1B[2J1", "'\\x1B[2J1'" },
        { "bell_and_delete", "\a\x7F", "'\\x07\\x7F'" },
        { "line_ends", "1\r\n2", "'1\\x0D\\x0A2'" },
        { "nul_byte",
            "1\0"
            "2"s,
            "'1\\02'" },
        { "czech_letters_kept", "\xC5\xBDi\xC5\xBEkov", "'\xC5\xBDi\xC5\xBEkov'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuotedText(c.text), c.quoted);
    }
    // A path or a layer the user may type again stays whole, escaped alike.
    const std::string path = "/home/user/Dokumenty/projekty/2024/zaměření/body.gpkg";
    // This path is longer than forty bytes, so QuotedText would have cut it.
    EXPECT_EQ(QuotedName(path), "'" + path + "'");
    EXPECT_EQ(QuotedName("a\x1B[2Jb"), "'a\\x1B[2Jb'");
}

TEST(FloatingPointFlags, EachFailureBecomesItsOwnMessage)
{
    struct Case {
        const char* name;
        // Lambdas without captures convert to this pointer; the zero therefore comes in as an
        // argument.
        long double (*compute)(long double);
        const char* message;
    };
    const Case cases[] = {
        { "zero by zero", [](long double z) { return z / z; }, kInvalidOperation },
        { "one by zero", [](long double z) { return 1.0L / z; }, kDivisionByZero },
        { "log of zero", [](long double z) { return std::log(z); }, kDivisionByZero },
        { "root of minus one", [](long double z) { return std::sqrt(z - 1.0L); }, kInvalidOperation },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Volatile keeps the compiler from working out the result beforehand, which would raise no
        // flag at run time.
        volatile long double zero = 0.0L;
        ClearFloatingPointFlags();
        const long double result = c.compute(zero);
        try {
            StoreDouble(result);
            FAIL() << "no error";
        } catch (const MathError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The flags are clear again for the next step.
        EXPECT_NO_THROW(StoreDouble(1.0L));
    }
}

// At namespace scope because the captureless lambdas below cannot reach a test's locals. Writing
// to the volatile sinks keeps the otherwise unused results from being optimised away.
volatile double zero = 0.0;
volatile double big = 1e300;
volatile long double zeroExtended = 0.0L;
volatile double sink;
volatile long double sinkExtended;

// The elementary functions fail in double (SSE) arithmetic, the steps in
// long double (x87): a failure of either unit is seen, named by the worst
// flag of both, and cleared in both.
TEST(FloatingPointFlags, FailuresOfBothUnitsAreSeenAndCleared)
{
    struct Case {
        const char* name;
        void (*compute)();
        const char* message;
    };
    // The last two cases fix the ranking across units: invalid operation outranks division by
    // zero, which outranks overflow.
    const Case cases[] = {
        { "double zero by zero", [] { sink = zero / zero; }, kInvalidOperation },
        { "double one by zero", [] { sink = 1.0 / zero; }, kDivisionByZero },
        { "double beyond its range", [] { sink = big * big; }, kOverflow },
        { "double by zero, extended zero by zero",
            [] {
                sink = 1.0 / zero;
                sinkExtended = zeroExtended / zeroExtended;
            },
            kInvalidOperation },
        { "double beyond its range, extended by zero",
            [] {
                sink = big * big;
                sinkExtended = 1.0L / zeroExtended;
            },
            kDivisionByZero },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFloatingPointFlags();
        c.compute();
        try {
            CheckFloatingPointFlags();
            ADD_FAILURE() << "no error";
        } catch (const MathError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_NO_THROW(CheckFloatingPointFlags());
        // The failure is raised again to show that clearing alone, without a check or a throw, is
        // enough.
        c.compute();
        ClearFloatingPointFlags();
        EXPECT_NO_THROW(CheckFloatingPointFlags());
    }
}

TEST(FloatingPointFlags, StoringBeyondTheDoubleRangeOverflows)
{
    ClearFloatingPointFlags();
    // 1e400 fits the x87 extended format but not a double, whose largest value is about 1.8e308,
    // so the overflow arises only on storing.
    volatile long double big = 1e400L;
    try {
        StoreDouble(big);
        FAIL() << "no error";
    } catch (const MathError& e) {
        EXPECT_STREQ(e.what(), kOverflow);
    }
}

TEST(FloatingPointFlags, UnderflowAndInexactAreNotFailures)
{
    ClearFloatingPointFlags();
    volatile long double tiny = 1e-400L;
    // 1e-400 lies below the smallest double, about 4.9e-324, and quietly becomes zero.
    EXPECT_EQ(StoreDouble(tiny), 0.0);
    volatile long double third = 1.0L / 3.0L;
    EXPECT_NO_THROW(StoreDouble(third));
}

} // namespace
} // namespace prevod
