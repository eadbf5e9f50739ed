/*
 * Computes the run-time constants in definition order: kBesselHalfE reads kBesselE, and
 * kTanStandardParallelTerm reads kS0, so each must stay below the value it uses.
 */
#include "core/geo/constants.h"

#include "core/geo/ellipsoid.h"
#include "core/geo/xmath.h"

#include <cmath>

namespace prevod::geo {

const long double kBesselE = sqrtl(kBesselE2);
const long double kBesselHalfE = kBesselE / 2.0L;
const long double kS0 = Arcsin(kN);
const long double kSinPoleLatitude = xmath::Sin(Radians(kPoleLatitudeDegrees));
const long double kCosPoleLatitude = xmath::Cos(Radians(kPoleLatitudeDegrees));
const long double kTanStandardParallelTerm = xmath::Tan(Radians(kHalfRightAngleDegrees) + kS0 / 2.0L);

} // namespace prevod::geo
