/*
 * Derives the minutes and seconds of a Bessel position from its degrees, writing each value
 * through the caller's store.
 */
#include "core/geo/store.h"

#include "core/base/numtext.h"
#include "core/geo/ellipsoid.h"

namespace prevod::geo {

void StoreBesselMinutesAndSeconds(struct TransformState& r, const FieldStore& store)
{
    store(r.BesselLatMinutes, FractionTimesSixty(r.BesselLatitude));
    store(r.BesselLonMinutes, FractionTimesSixty(r.BesselLongitude));
    // Reads the minutes stored above, so those must come first.
    store(r.BesselLatSeconds, FractionTimesSixty(r.BesselLatMinutes));
    store(r.BesselLonSeconds, FractionTimesSixty(r.BesselLonMinutes));
    store(r.BesselLatSeconds, RoundSeconds(r.BesselLatSeconds));
    store(r.BesselLonSeconds, RoundSeconds(r.BesselLonSeconds));
}

} // namespace prevod::geo
