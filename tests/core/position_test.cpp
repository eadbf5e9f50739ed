// Latitudes and longitudes that are no position on the earth.
#include "core/base/position.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"

#include <gtest/gtest.h>

#include <limits>

namespace prevod {
namespace {

// Runs CheckPosition on a table of latitudes and longitudes and compares the refusal text of each
// bad pair exactly. The limits themselves, 90 and 180 with either sign, must pass. If both values
// are wrong, only the latitude is reported.
TEST(Position, ImpossiblePositionsAreRefusedWithTheValue)
{
    // Comparisons with NaN are false, so a check asking only whether a value is below -90 or above
    // 90 would let it pass.
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double latitude, longitude;
        const char* message; // nullptr: a position
    };
    // 90.0000001 must appear in full: rounded to 90, the message would contradict itself.
    const Case cases[] = {
        { "north of the pole", 91.0, 15.0, "Latitude 91 lies outside -90 to 90" },
        { "south of the pole", -95.0, 15.0, "Latitude -95 lies outside -90 to 90" },
        { "just beyond the pole", 90.0000001, 15.0, "Latitude 90.0000001 lies outside -90 to 90" },
        { "east of the antimeridian", 50.0, 181.0, "Longitude 181 lies outside -180 to 180" },
        { "west of the antimeridian", 50.0, -180.5, "Longitude -180.5 lies outside -180 to 180" },
        { "both wrong: the latitude first", 100.0, 200.0, "Latitude 100 lies outside -90 to 90" },
        { "no number", kNan, 15.0, "Latitude NAN lies outside -90 to 90" },
        { "the poles and the antimeridian", 90.0, 180.0, nullptr },
        { "the other pole", -90.0, -180.0, nullptr },
        { "outside the country", 45.0, 10.0, nullptr },
        { "the country", 50.0, 15.0, nullptr },
    };
    // The messages contain numbers written with this shared separator, so the expected texts hold
    // only while it is a point.
    const char saved = DecimalSeparator;
    DecimalSeparator = '.';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CheckPosition(c.latitude, c.longitude);
            // Reached only if nothing was thrown, so a row with a message fails here.
            EXPECT_EQ(c.message, nullptr);
        } catch (const PositionError& e) {
            ASSERT_NE(c.message, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    DecimalSeparator = saved;
}

} // namespace
} // namespace prevod
