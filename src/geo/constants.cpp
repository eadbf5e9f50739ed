/*
 * Derives the constants that need a function call; kBesselHalfE must follow kBesselE.
 */
#include "geo/constants.h"

#include "geo/ellipsoid.h"

#include <cmath>

namespace prevod::geo {

const long double kBesselE = sqrtl(kBesselE2);
const long double kBesselHalfE = kBesselE / 2.0L;
const long double kS0 = Arcsin(kN);

} // namespace prevod::geo
