// RealToText takes values that a double holds exactly (all stored fields)
// through a faster conversion; its texts must be those of the general rule.

#include "core/base/errors.h"
#include "core/base/numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace prevod {
namespace {

TEST(RealToTextOfDoubles, GivesTheTextsOfTheGeneralRule)
{
    struct Case {
        const char* name;
        long double value;
        const char* text;
        const char* source;
    };
    const Case cases[] = {
        { "plane coordinate", -703011.903, "-703011.903",
            "17 digits 70301190299999999, rounded by the 16th" },
        { "latitude", 49.289462033666112, "49.2894620336661", "double 49.28946203366611157..." },
        { "tenth", 0.1, "0.1", "double 0.1000000000000000055..." },
        { "two thirds", 2.0 / 3.0, "0.666666666666667", "double 0.66666666666666662966" },
        { "rounds up to 1E15", 999999999999999.5, "1E15", "16th digit 5 carries out of the first" },
        { "largest double", DBL_MAX, "1.79769313486232E308", "1.7976931348623157E308" },
        { "smallest normal", DBL_MIN, "2.2250738585072E-308", "2.2250738585072014E-308" },
        { "smallest subnormal", 4.9406564584124654e-324, "4.94065645841247E-324", "4.9406564584124654E-324" },
        { "below 0.0001", 0.00001, "1E-5", "double 1.0000000000000000818E-5" },
        { "16-digit whole number", 1234567890123456.0, "1.23456789012346E15", "16th digit 6 rounds up" },
    };
    DecimalSeparator = '.';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.source);
        EXPECT_EQ(RealToText(c.value), c.text);
        EXPECT_EQ(RealToText(-c.value)[0] == '-', c.value > 0);
        // The double's own way, from its bits, appends the same text.
        for (const double value : { static_cast<double>(c.value), -static_cast<double>(c.value) }) {
            std::string text = "x;";
            AppendRealText(text, value);
            EXPECT_EQ(text, "x;" + RealToText(value));
        }
    }
    // Values the double's way hands on to the general one.
    for (const double value : { 0.0, -0.0, DBL_TRUE_MIN, -HUGE_VAL, std::nan(""), 1e-3, 1e19 }) {
        SCOPED_TRACE(value);
        std::string text;
        AppendRealText(text, value);
        EXPECT_EQ(text, RealToText(value));
    }
}

TEST(RealToTextOfDoubles, BeyondTheDoubleRangeRaisesNoFlag)
{
    DecimalSeparator = '.';
    ClearFloatingPointFlags();
    EXPECT_EQ(RealToText(1e400L), "1E400");
    EXPECT_EQ(RealToText(-1e-400L), "-1E-400");
    EXPECT_NO_THROW(CheckFloatingPointFlags());
}

} // namespace
} // namespace prevod
