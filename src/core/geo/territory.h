#pragma once
// The territory the program serves: the Czech Republic and Slovakia as Natural
// Earth's 1:50m borders draw them (data/borders/, built into the program),
// with a margin of kTerritoryMarginKm. Every front end asks InTerritory of the
// WGS84/ETRS89 point it converts, and DescribeOutside for the message of a
// point outside: how far away it lies and which common mistake of the input
// would put it inside.
//
// The borders are off the true ones by up to 1-3 km; the margin covers that.

#include <string>

namespace prevod::geo {

inline constexpr double kTerritoryMarginKm = 10;
// How far from the Czech-Slovak border a point must lie for CountryAt to name
// one country: the borders data's accuracy.
inline constexpr double kBorderAccuracyKm = 3;

enum class Country {
    None, // outside the territory
    Czechia,
    Slovakia,
    Undecided, // within kBorderAccuracyKm of the Czech-Slovak border
};

// Whether the point, degrees, lies in the Czech Republic or Slovakia or within
// the margin of them. False for NaN and for what is no position. Most points
// cost one look at a table of cells; those near the margin's edge measure
// their distance to the borders. Safe from several threads.
bool InTerritory(double latitude, double longitude);

// The distance from the two countries' borders, km, 0 inside either (to about
// 0.1 km near them; farther away to well under 1 %). Infinite for what is no
// position.
double DistanceOutsideKm(double latitude, double longitude);

// Which country the point lies in or nearest to, within the territory.
Country CountryAt(double latitude, double longitude);

// The town of data/borders/towns.tsv nearest the point, its name in UTF-8.
std::string NearestTown(double latitude, double longitude);

// Where "u <town>" reads in Czech: the town's name in the genitive case
// ("u Kolína"), or "u města <name>" for a town the table does not decline.
std::string NearTownText(double latitude, double longitude);

// How the two numbers of a point are read.
enum class PointSystem {
    Wgs, // latitude, longitude, degrees
    Jtsk, // the program's S-JTSK X, Y, both negative (EPSG:5514)
    SurveyJtsk, // the surveyors' S-JTSK Y, X, both positive (the values of EPSG:5513)
};

// The point as WGS84 degrees by the program's own method, or false when it is
// no position (a floating-point failure, beyond the poles).
bool PointPosition(PointSystem system, double first, double second, double& latitude, double& longitude);

// Whether the point read in `system` lies in the territory.
bool PointInTerritory(PointSystem system, double first, double second);

// The refusal of a point outside the territory, in Czech: "bod leží mimo
// Českou republiku a Slovensko, 412 km od jejich hranic; prohozené
// souřadnice? pak by ležel u Kolína". The mistakes are tried in turn: the two
// coordinates swapped; a sign; the surveyors' positive Y X given for the
// program's X Y or the reverse; degrees given as metres or metres as degrees;
// S-JTSK/05's 5 000 000 added; one coordinate ten times too large or too
// small (latitude and longitude swapped is the first of them for degrees).
std::string DescribeOutside(PointSystem system, double first, double second);
// The same for a position whose mistakes cannot be told (a system of another
// kind): "bod leží mimo Českou republiku a Slovensko, 456 km od jejich
// hranic", or "… a není to poloha na Zemi" where it is none.
std::string DescribeOutsideAt(double latitude, double longitude);

struct ValueRange {
    double Min, Max;
};
// The values of the two coordinates over the territory when read in
// `system`, in its order, margin included and rounded outward (to 0.01
// degree, to 1 km): what a column of a point list must hold to be taken for
// a coordinate. For the program's X Y both ranges are negative.
struct TerritoryRanges {
    ValueRange First, Second;
};
TerritoryRanges RangesIn(PointSystem system);

// Throws OutsideTerritoryError with DescribeOutside when the point read in
// `system` lies outside.
void CheckTerritory(PointSystem system, double first, double second);

// The same for a caller that has transformed an S-JTSK point itself: the two
// numbers as given in `system` and the position they gave, which is not
// transformed again.
void CheckTransformedTerritory(
    PointSystem system, double first, double second, double latitude, double longitude);

} // namespace prevod::geo
