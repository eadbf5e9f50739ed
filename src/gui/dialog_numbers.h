#pragma once
// Small number steps both point dialogs take between their texts and the
// transformation record.

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "gui/application.h"

#include <string>

namespace prevod {

// A decimal point typed where the dialog reads a decimal comma.
inline constexpr const char* kDecimalCommaMessage
    = "Okno čte čísla s desetinnou čárkou: desetinné stupně pište jako 50,1, ne 50.1.";

// A field's text read as a number. A text that is no number, or one beyond
// what the record holds, ends the Start with the system's English text
// behind a Czech sentence naming the field ("Minuty zeměpisné šířky (fi)
// musí být celé číslo: '5,251' is not a valid integer value").
enum class FieldNumber { Whole, Decimal };

template <typename Read> auto ReadField(const char* field, FieldNumber kind, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const ConvertError& error) {
        throw ToldError(std::string(field)
            + (kind == FieldNumber::Whole ? " musí být celé číslo: "
                                          : " musí být číslo s desetinnou čárkou: ")
            + error.what());
    } catch (const MathError& error) {
        throw ToldError(std::string(field) + " je číslo mimo rozsah výpočtu: " + error.what());
    }
}

// A value as a record field stores it: computed, rounded to double, with any
// floating-point failure of the computation or the rounding thrown.
template <typename Compute> double StoreComputed(Compute compute)
{
    ClearFloatingPointFlags();
    return StoreDouble(compute());
}

// Whole degrees or minutes as the outputs show them: toward zero, no mark.
inline std::string WholeText(long double value)
{
    return RealToText(static_cast<long double>(TruncToInteger(value)));
}

// Decimal degrees as the degrees row shows them: the seconds to 0.00001"
// (0.3 mm), so that the remainder of a typed 50,1 shows as 0 and not as a
// 5,1159E-12 whose beginning reads as 5 seconds; seconds that round to 60
// carry into the minutes, and minutes of 60 into the degrees.
inline DegreeParts ShownDegrees(long double angle)
{
    DegreeParts parts = SplitDegrees(angle, SecondsRounding::ToHundredThousandths);
    const int sign = angle < 0 ? -1 : 1;
    if (parts.Seconds * sign >= 60.0L) {
        parts.Seconds -= 60.0L * sign;
        parts.Minutes += sign;
    }
    if (parts.Minutes * sign >= 60) {
        parts.Minutes -= 60 * sign;
        parts.Degrees += sign;
    }
    if (parts.Seconds == 0.0L)
        parts.Seconds = 0.0L; // no "-0"
    return parts;
}

} // namespace prevod
