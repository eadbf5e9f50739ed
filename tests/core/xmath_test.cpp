// The extended-precision functions against true values computed apart
// (tests/reference/xmath_reference.py, 40 digits, mpmath): every result is
// the extended value nearest the true one, or one of its two neighbours.

#include "core/base/errors.h"
#include "core/geo/xmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace prevod {
namespace {

struct Case {
    std::string function;
    std::string argumentText;
    long double argument;
    long double secondArgument; // atan2's x
    long double expected; // the true value rounded to extended precision
};

std::vector<Case> ReadCases(const char* path)
{
    std::ifstream in(path);
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Case c;
        std::string value;
        fields >> c.function >> c.argumentText;
        std::string literal = c.argumentText;
        literal.pop_back(); // the L suffix
        c.argument = std::strtold(literal.c_str(), nullptr);
        c.secondArgument = 0;
        if (c.function == "atan2") {
            std::string x;
            fields >> x;
            c.argumentText += " " + x;
            x.pop_back();
            c.secondArgument = std::strtold(x.c_str(), nullptr);
        }
        fields >> value;
        c.expected = std::strtold(value.c_str(), nullptr); // rounds to nearest
        cases.push_back(c);
    }
    return cases;
}

bool WithinOneUlp(long double got, long double expected)
{
    return got == expected || got == std::nextafter(expected, HUGE_VALL)
        || got == std::nextafter(expected, -HUGE_VALL);
}

TEST(Xmath, EveryFixtureValueWithinAnUlpOfTheTrueOne)
{
    const std::vector<Case> cases = ReadCases(PREVOD_XMATH_CASES);
    ASSERT_GT(cases.size(), 500u) << "fixture " << PREVOD_XMATH_CASES;
    int exact = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function + " " + c.argumentText);
        long double sine = 0, cosine = 0;
        xmath::SinCos(c.argument, sine, cosine);
        long double got;
        if (c.function == "sin") {
            got = xmath::Sin(c.argument);
            EXPECT_EQ(sine, got) << "SinCos and Sin differ";
        } else if (c.function == "cos") {
            got = xmath::Cos(c.argument);
            EXPECT_EQ(cosine, got) << "SinCos and Cos differ";
        } else if (c.function == "tan") {
            got = xmath::Tan(c.argument);
        } else if (c.function == "atan") {
            got = xmath::Atan(c.argument);
        } else if (c.function == "atan2") {
            got = xmath::Atan2(c.argument, c.secondArgument);
        } else if (c.function == "exp") {
            got = xmath::Exp(c.argument);
        } else {
            ASSERT_EQ(c.function, "log");
            got = xmath::Log(c.argument);
        }
        EXPECT_PRED2(WithinOneUlp, got, c.expected);
        exact += got == c.expected;
    }
    // The kernel rounds once from twice the extended precision, so nearly
    // every result is the nearest one.
    EXPECT_GT(exact, static_cast<int>(cases.size()) * 99 / 100);
}

// Sines, cosines and tangents whose true value lies within 2^-12 of an ulp
// of the midpoint between two extended values: the kernel keeps well over
// the extended precision until its one rounding, so it rounds each of them
// to the nearest, where a kernel off by more than some 2^-14 ulp would
// round some of them the wrong way.
TEST(Xmath, SineCosineAndTangentRoundToTheNearestNextToAMidpoint)
{
    const std::vector<Case> cases = ReadCases(PREVOD_XMATH_HARD_CASES);
    ASSERT_GT(cases.size(), 100u) << "fixture " << PREVOD_XMATH_HARD_CASES;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function + " " + c.argumentText);
        long double sine = 0, cosine = 0;
        xmath::SinCos(c.argument, sine, cosine);
        if (c.function == "sin") {
            EXPECT_EQ(xmath::Sin(c.argument), c.expected);
            EXPECT_EQ(sine, c.expected);
        } else if (c.function == "cos") {
            EXPECT_EQ(xmath::Cos(c.argument), c.expected);
            EXPECT_EQ(cosine, c.expected);
        } else {
            ASSERT_EQ(c.function, "tan");
            EXPECT_EQ(xmath::Tan(c.argument), c.expected);
        }
    }
}

TEST(Xmath, KeepsTheSignOfZeroAndTheFailuresOfTheCLibrary)
{
    EXPECT_TRUE(std::signbit(xmath::Sin(-0.0L)));
    EXPECT_TRUE(std::signbit(xmath::Tan(-0.0L)));
    EXPECT_TRUE(std::signbit(xmath::Atan(-0.0L)));
    EXPECT_EQ(xmath::Cos(-0.0L), 1.0L);

    // A step that takes the sine of an infinity fails as invalid.
    for (long double bad : { HUGE_VALL, -HUGE_VALL }) {
        ClearFloatingPointFlags();
        EXPECT_TRUE(std::isnan(xmath::Sin(bad)));
        EXPECT_THROW(CheckFloatingPointFlags(), MathError);
    }
    // A quiet NaN passes through without a failure, as in the C library.
    ClearFloatingPointFlags();
    EXPECT_TRUE(std::isnan(xmath::Cos(std::nanl(""))));
    EXPECT_TRUE(std::isnan(xmath::Tan(std::nanl(""))));
    EXPECT_TRUE(std::isnan(xmath::Atan(std::nanl(""))));
    EXPECT_NO_THROW(CheckFloatingPointFlags());
    // Beyond the reduction's range the C library answers, the same way.
    EXPECT_EQ(xmath::Sin(1000.0L), sinl(1000.0L));
    EXPECT_EQ(xmath::Tan(-1e6L), tanl(-1e6L));
    EXPECT_EQ(xmath::Atan(-1e6L), atanl(-1e6L));
}

// The powers and arcsines fail where the C library's functions fail, with the
// same flag, and hand it the arguments outside their own ranges.
TEST(Xmath, ExpLogAndAtan2FailAsTheCLibraryDoes)
{
    struct Failure {
        const char* what;
        long double (*call)();
        const char* message;
    };
    const Failure failures[] = {
        { "log of a negative", [] { return xmath::Log(-2.0L); }, kInvalidOperation },
        { "log of zero", [] { return xmath::Log(0.0L); }, kDivisionByZero },
        { "exp beyond the range", [] { return xmath::Exp(20000.0L); }, kOverflow },
        { "atan2 of an infinity over a NaN", [] { return xmath::Atan2(HUGE_VALL, std::nanl("")); }, nullptr },
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        ClearFloatingPointFlags();
        f.call();
        if (f.message == nullptr) {
            EXPECT_NO_THROW(CheckFloatingPointFlags());
            continue;
        }
        try {
            CheckFloatingPointFlags();
            ADD_FAILURE() << "no failure";
        } catch (const MathError& e) {
            EXPECT_STREQ(e.what(), MathError(f.message).what());
        }
    }
    // Quiet NaNs and the fast paths raise nothing.
    ClearFloatingPointFlags();
    EXPECT_TRUE(std::isnan(xmath::Exp(std::nanl(""))));
    EXPECT_TRUE(std::isnan(xmath::Log(std::nanl(""))));
    EXPECT_TRUE(std::isnan(xmath::Atan2(std::nanl(""), 1.0L)));
    EXPECT_TRUE(std::isnan(xmath::Atan2(1.0L, std::nanl(""))));
    xmath::Exp(1e-30L), xmath::Exp(-63.0L), xmath::Log(0x1P-16382L), xmath::Log(1.0L + 0x1P-63L);
    xmath::Atan2(0x1P-999L, 0x1P+999L), xmath::Atan2(-0x1P+999L, 0x1P-999L);
    EXPECT_NO_THROW(CheckFloatingPointFlags());

    EXPECT_EQ(xmath::Exp(0.0L), 1.0L);
    EXPECT_EQ(xmath::Log(1.0L), 0.0L);
    EXPECT_EQ(xmath::Log(2.0L), 0xB17217F7D1CF79ACP-64L); // ln 2 rounded
    EXPECT_TRUE(std::signbit(xmath::Atan2(-0.0L, 1.0L)));
    EXPECT_FALSE(std::signbit(xmath::Atan2(0.0L, 1.0L)));
    // Left of the axis and beyond the ranges the C library answers.
    EXPECT_EQ(xmath::Atan2(1.0L, -3.0L), atan2l(1.0L, -3.0L));
    EXPECT_EQ(xmath::Exp(-100.0L), expl(-100.0L));
    EXPECT_EQ(xmath::Log(0x1P-16400L), logl(0x1P-16400L));
}

} // namespace
} // namespace prevod
