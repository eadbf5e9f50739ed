/*
 * Judges latitudes and longitudes in degrees against inclusive bounds and turns a failed one into
 * a PositionError, with the value written by RealToText inside an English or Czech sentence.
 */
#include "core/base/position.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"

#include <cmath>

namespace prevod {

bool IsLatitude(double degrees)
{
    // Exactly 90 and -90 pass. A comparison with NaN is false, so NaN is refused; written as !(...
    // > 90.0) the test would let it through.
    return std::fabs(degrees) <= 90.0;
}

bool IsLongitude(double degrees)
{
    return std::fabs(degrees) <= 180.0;
}

std::string LatitudeOutside(std::string_view what)
{
    return std::string(what) + " lies outside -90 to 90";
}

std::string LongitudeOutside(std::string_view what)
{
    return std::string(what) + " lies outside -180 to 180";
}

void CheckPosition(double latitude, double longitude)
{
    // The latitude goes first: for 91 and 200 only the latitude is reported.
    if (!IsLatitude(latitude))
        throw PositionError(LatitudeOutside("Latitude " + RealToText(latitude)));
    if (!IsLongitude(longitude))
        throw PositionError(LongitudeOutside("Longitude " + RealToText(longitude)));
}

std::string LatitudeOutsideCzech(std::string_view what)
{
    return std::string(what) + " leží mimo -90 až 90";
}

std::string LongitudeOutsideCzech(std::string_view what)
{
    return std::string(what) + " leží mimo -180 až 180";
}

void CheckPositionCzech(double latitude, double longitude)
{
    if (!IsLatitude(latitude))
        throw PositionError(LatitudeOutsideCzech("zeměpisná šířka " + RealToText(latitude)));
    if (!IsLongitude(longitude))
        throw PositionError(LongitudeOutsideCzech("zeměpisná délka " + RealToText(longitude)));
}

} // namespace prevod
