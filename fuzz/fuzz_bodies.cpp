#include "fuzz_bodies.h"

#include "app/errors.h"
#include "app/numtext.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace prevod::fuzz {

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

void NumberText(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    // The first byte picks the separator, the rest is the text.
    DecimalSeparator = (data[0] & 1) ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const long double value = TextToReal(text);
        Require(!std::isnan(value) && !std::isinf(value));
        // Subnormal extended values carry too few digits for a round trip.
        if (value != 0 && std::fabs(value) < 1e-4900L)
            return;
        // What we write we must read back, to 15 significant digits.
        const std::string written = RealToText(value);
        const long double back = TextToReal(written);
        Require(value == 0 ? back == 0 : std::fabs(back / value - 1.0L) < 1e-14L);
        Require(RealToText(back) == written);
        try {
            const DegreeParts parts = SplitDegrees(value, data[0] & 2);
            Require(std::fabs(parts.Seconds) <= 60.0L);
        } catch (const MathError&) {
            Require(std::fabs(value) >= 9.2e18L);
        }
    } catch (const ConvertError&) {
    }
    try {
        const std::int32_t i = TextToInteger(text);
        Require(TextToInteger(RealToText(i)) == i);
    } catch (const ConvertError&) {
    }
}

Body FindBody(const std::string& name)
{
    if (name == "numtext")
        return NumberText;
    return nullptr;
}

} // namespace prevod::fuzz
