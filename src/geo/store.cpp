/*
 * Splits the stored Bessel degrees into minutes and seconds within TransformState.
 */
#include "geo/store.h"

#include "geo/ellipsoid.h"
#include "geo/transform_state.h"

namespace prevod::geo {

void StoreBesselMinutesAndSeconds()
{
    TransformRecord& r = TransformState;
    Store(r.BesselLatMinutes, FractionTimesSixty(r.BesselLatitude));
    Store(r.BesselLonMinutes, FractionTimesSixty(r.BesselLongitude));
    // Needs the minutes stored above: 50.2575 degrees give 15.45 minutes, and their fraction gives
    // 27 seconds.
    Store(r.BesselLatSeconds, FractionTimesSixty(r.BesselLatMinutes));
    Store(r.BesselLonSeconds, FractionTimesSixty(r.BesselLonMinutes));
    Store(r.BesselLatSeconds, RoundToStep(r.BesselLatSeconds, kSecondsRoundingSteps));
    Store(r.BesselLonSeconds, RoundToStep(r.BesselLonSeconds, kSecondsRoundingSteps));
}

} // namespace prevod::geo
