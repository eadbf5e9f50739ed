#pragma once
// What both transformations do to store a step's result and to finish the
// Bessel latitude and longitude.

#include "app/errors.h"

namespace prevod::geo {

// Rounds a step's value to the field's double; a floating-point failure of
// the step throws MathError and leaves the field as it was.
inline void Store(double& field, long double value)
{
    field = StoreDouble(value);
}

// The minutes (fraction kept) and seconds (to 0.00001") of the Bessel
// latitude and longitude, from the stored degrees.
void StoreBesselMinutesAndSeconds();

} // namespace prevod::geo
