// The extended-precision trigonometry and arc tangent against true values computed apart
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
    long double expected; // the true value rounded to extended precision
};

std::vector<Case> ReadCases()
{
    std::ifstream in(PREVOD_XMATH_CASES);
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Case c;
        std::string value;
        fields >> c.function >> c.argumentText >> value;
        std::string literal = c.argumentText;
        literal.pop_back(); // the L suffix
        c.argument = std::strtold(literal.c_str(), nullptr);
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
    const std::vector<Case> cases = ReadCases();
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
        } else {
            ASSERT_EQ(c.function, "atan");
            got = xmath::Atan(c.argument);
        }
        EXPECT_PRED2(WithinOneUlp, got, c.expected);
        exact += got == c.expected;
    }
    // The kernel rounds once from twice the extended precision, so nearly
    // every result is the nearest one.
    EXPECT_GT(exact, static_cast<int>(cases.size()) * 99 / 100);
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

} // namespace
} // namespace prevod
