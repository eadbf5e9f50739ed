#pragma once
// Small number steps both point dialogs take between their texts and the
// transformation record.

#include "core/base/errors.h"
#include "core/base/numtext.h"

#include <string>

namespace prevod {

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

} // namespace prevod
