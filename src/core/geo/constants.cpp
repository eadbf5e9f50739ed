#include "core/geo/constants.h"

#include "core/geo/ellipsoid.h"

#include <cmath>

namespace prevod::geo {

const long double kBesselE = sqrtl(kBesselE2);
const long double kBesselHalfE = kBesselE / 2.0L;
const long double kS0 = Arcsin(kN);
const long double kSinPoleLatitude = sinl(Radians(kPoleLatitudeDegrees));
const long double kCosPoleLatitude = cosl(Radians(kPoleLatitudeDegrees));
const long double kTanStandardParallelTerm = tanl(Radians(kHalfRightAngleDegrees) + kS0 / 2.0L);

} // namespace prevod::geo
