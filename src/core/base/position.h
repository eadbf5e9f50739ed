#pragma once
// Latitude and longitude that can be a position on the earth. Beyond the
// poles or the antimeridian the formulas still give numbers, points that are
// nowhere; every reader of positions refuses them, in one wording.

#include <string>
#include <string_view>

namespace prevod {

// False also for NaN. Degrees.
bool IsLatitude(double degrees);
bool IsLongitude(double degrees);

// The refusal of a latitude or longitude: "<what> lies outside -90 to 90",
// "<what> lies outside -180 to 180", `what` naming the value.
std::string LatitudeOutside(std::string_view what);
std::string LongitudeOutside(std::string_view what);

// Throws PositionError "Latitude 91 lies outside -90 to 90" (or that of the
// longitude) when the two are no position. Points merely outside the country
// pass.
void CheckPosition(double latitude, double longitude);

// The same in Czech, as the bulk conversions and their dialog tell it:
// "zeměpisná šířka 91 leží mimo -90 až 90", "<what> leží mimo -180 až 180".
std::string LatitudeOutsideCzech(std::string_view what);
std::string LongitudeOutsideCzech(std::string_view what);
void CheckPositionCzech(double latitude, double longitude);

} // namespace prevod
