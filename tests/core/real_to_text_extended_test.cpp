// RealToText of extended values that no double holds, and of edge values,
// takes a faster way than the general conversion; its texts must stay those
// of the general rule (18 digits correctly rounded, then 15 by the 16th).
// The texts below are what the general conversion gives.

#include "core/base/numtext.h"

#include <gtest/gtest.h>

namespace prevod {
namespace {

// Checks RealToText against fixed texts for long double values given bit by bit, then checks each
// value again with its sign turned. The rows sit where rounding twice, a carry or a change of
// notation can alter the text. The hexadecimal literals need a long double with a 64-bit mantissa.
TEST(RealToTextOfExtendedValues, GivesTheTextsOfTheGeneralRule)
{
    struct Case {
        const char* name;
        long double value;
        const char* text;
    };
    // The rows with 499 show the double rounding. With a 19th digit of 6, rounding to 18 digits
    // turns 499 into 500, and the 16th digit 5 then raises the end to 346. With a 19th digit of 4
    // it stays 499, and the end is 345.
    const Case cases[] = {
        { "half at the 16th digit, above", 0x9FFDF3B645A1CAC1P-60L, "9.9995" },
        { "half at the 16th digit of the double", 0x9FFDF3B645A1C800P-60L, "9.9995" },
        { "18th digit half, ties to even up", 0xFFFFFFFFFFFFFFF0P-4L, "1.15292150460685E18" },
        { "19-digit whole number ending in 5", 0x8000000000000002P-1L, "4.61168601842739E18" },
        { "just below 10^15 rounds to 1E15", 0xE35FA9319FFFE000P-14L, "1E15" },
        { "16th to 18th digits 499, the 19th 6", 0xFCD6E9BA37B29186P-67L, "0.123456789012346" },
        { "16th to 18th digits 499, the 19th 4", 0xFCD6E9BA37B29168P-67L, "0.123456789012345" },
        { "whole number, 16th digit 4, then 9s", 0xE0910C1BBEF2FFF3P-17L, "123456789012346" },
        { "tenth, not a double", 0xCCCCCCCCCCCCCCCDP-67L, "0.1" },
        { "one third", 0xAAAAAAAAAAAAAAABP-65L, "0.333333333333333" },
        { "two thirds", 0xAAAAAAAAAAAAAAABP-64L, "0.666666666666667" },
        { "seconds just below 60", 0xEFFFFEB074A70132P-58L, "59.9999949999999" },
        { "seconds that round to 60", 0xEFFFFEB074A771C9P-58L, "59.999995" },
        { "plane coordinate", -0xABA23E72B020C49CP-44L, "-703011.903" },
        { "smallest shown in fixed notation", 0xD1B71758E219652CP-77L, "0.0001" },
        { "largest below 0.01", 0xA3D70A3D70A3D709P-70L, "0.01" },
        { "0.01", 0xA3D70A3D70A3D70AP-70L, "0.01" },
        { "below 10^18", 0xDE0B6B3A763FFFFFP-4L, "1E18" },
        { "10^18", 0xDE0B6B3A76400000P-4L, "1E18" },
        { "10^17", 0xB1A2BC2EC5000000P-7L, "1E17" },
        { "huge", 0xFFFFFFFFFFFFFFFFP+16320L, "1.18973149535723E4932" },
        { "tiny", 0x0000000000000001P-16445L, "3.64519953188247E-4951" },
        { "smallest normal", 0x8000000000000000P-16445L, "3.36210314311209E-4932" },
        { "beyond the doubles", 0xDA763FC8CB9FF9E6P+1265L, "1E400" },
        { "latitude with extra bits", 0xC52868BC401E4F82P-58L, "49.2894620336661" },
    };
    DecimalSeparator = '.';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RealToText(c.value), c.text);
        // The expected text loses its minus if the value was negative and gains one otherwise, so
        // -703011.903 becomes 703011.903.
        EXPECT_EQ(RealToText(-c.value),
            std::string(c.value < 0 ? "" : "-") + (c.text[0] == '-' ? c.text + 1 : c.text));
    }
    // Zero stands outside the table because the loop would expect "-0" for its negation.
    EXPECT_EQ(RealToText(-0.0L), "0");
}

} // namespace
} // namespace prevod
