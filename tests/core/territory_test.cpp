// The served territory (the Czech Republic and Slovakia with 10 km) and the
// diagnosis of a point outside it: the corners of both countries inside, the
// neighbours' towns outside, the table of cells against the exact distance,
// and the common mistakes each named with the town the corrected point lies
// near.

#include "core/base/errors.h"
#include "core/geo/territory.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace prevod::geo {
namespace {

struct Place {
    const char* name;
    double lat, lon;
};

// Points near the ends of both countries (map positions, about 100 m).
const Place kCorners[] = {
    { "Aš, the western tip", 50.2239, 12.1950 },
    { "Hranice u Aše, further west", 50.3040, 12.1760 },
    { "Šluknov, the northern tip", 51.0380, 14.4520 },
    { "Sněžka", 50.7360, 15.7400 },
    { "Bratislava", 48.1486, 17.1077 },
    { "Nové Hrady, the southern Czech edge", 48.7890, 14.7780 },
    { "Štúrovo, southern Slovakia", 47.7990, 18.7170 },
    { "Košice", 48.7164, 21.2611 },
    { "Ubľa, the Slovak-Ukrainian border", 48.9050, 22.3750 },
    { "Nová Sedlica, the eastern tip", 49.0550, 22.5130 },
    { "Velké Kapušany by Ukraine", 48.5480, 22.0800 },
    { "Selb, 3 km into Bavaria", 50.1700, 12.1300 },
};

TEST(Territory, TheCornersOfBothCountriesAreInside)
{
    for (const Place& p : kCorners)
        EXPECT_TRUE(InTerritory(p.lat, p.lon)) << p.name;
}

// The neighbours' towns beyond the margin, which the former rectangle
// 49.95-51.7 N, 11.2-19.417 E took for Czech (Dresden, Bavaria).
const Place kNeighbours[] = {
    { "Dresden", 51.0504, 13.7373 },
    { "Regensburg", 49.0134, 12.1016 },
    { "Wien", 48.2082, 16.3738 },
    { "Budapest", 47.4979, 19.0402 },
    { "Kraków", 50.0647, 19.9450 },
    { "Wrocław", 51.1079, 17.0385 },
    { "Mukachevo", 48.4393, 22.7178 },
    { "Miskolc", 48.1035, 20.7784 },
    { "Berlin", 52.5200, 13.4050 },
};

TEST(Territory, TheNeighboursTownsAreOutside)
{
    for (const Place& p : kNeighbours) {
        EXPECT_FALSE(InTerritory(p.lat, p.lon)) << p.name;
        EXPECT_GT(DistanceOutsideKm(p.lat, p.lon), kTerritoryMarginKm) << p.name;
    }
}

TEST(Territory, WhatIsNoPositionIsOutside)
{
    EXPECT_FALSE(InTerritory(NAN, 15));
    EXPECT_FALSE(InTerritory(50, NAN));
    EXPECT_FALSE(InTerritory(741350.45, 1043300));
    EXPECT_TRUE(std::isinf(DistanceOutsideKm(91, 15)));
}

// Distances by the great circle to the border drawn by the borders data
// (Natural Earth), to a few km.
TEST(Territory, DistancesOutsideAreThoseOnTheSphere)
{
    EXPECT_EQ(DistanceOutsideKm(50.0755, 14.4378), 0.0); // Praha
    // Berlin to the hook at 51.05 N 14.3 E: 163 km south, 62 km east.
    EXPECT_NEAR(DistanceOutsideKm(52.5200, 13.4050), 174, 5);
    // The mirror of Praha to the Danube at 47.73 N 18.7 E: 97.9 degrees.
    EXPECT_NEAR(DistanceOutsideKm(-50.0875, 14.42), 10887, 20);
    // The Bering Sea over the pole to the Šluknov hook: 40 + 39 degrees.
    EXPECT_NEAR(DistanceOutsideKm(50.0, -170.0), 8785, 30);
}

// The cells decide as the exact distance does, near the margin's edge too.
TEST(Territory, TheTableOfCellsAgreesWithTheExactDistance)
{
    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> lat(47.0, 51.8), lon(11.3, 23.3);
    int disagreements = 0, inside = 0;
    for (int i = 0; i < 200000; ++i) {
        const double a = lat(random), b = lon(random);
        const bool exact = DistanceOutsideKm(a, b) <= kTerritoryMarginKm;
        inside += exact ? 1 : 0;
        if (InTerritory(a, b) != exact)
            ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);
    EXPECT_GT(inside, 50000);
}

TEST(Territory, CountryAtTellsTheCountryAndIsUndecidedAtTheirBorder)
{
    EXPECT_EQ(CountryAt(50.0755, 14.4378), Country::Czechia); // Praha
    EXPECT_EQ(CountryAt(50.2239, 12.1950), Country::Czechia); // Aš
    EXPECT_EQ(CountryAt(50.1700, 12.1300), Country::Czechia); // Selb, in the margin
    EXPECT_EQ(CountryAt(48.1486, 17.1077), Country::Slovakia); // Bratislava
    EXPECT_EQ(CountryAt(48.7164, 21.2611), Country::Slovakia); // Košice
    EXPECT_EQ(CountryAt(48.8580, 17.6780), Country::Undecided); // Velká Javořina, on the border
    EXPECT_EQ(CountryAt(52.52, 13.405), Country::None); // Berlin
}

TEST(Territory, NearestTownIsOneOfTheTable)
{
    EXPECT_EQ(NearestTown(50.03, 14.50), "Praha");
    EXPECT_EQ(NearestTown(48.70, 21.20), "Košice");
    EXPECT_EQ(NearTownText(50.03, 14.50), "u Prahy");
    EXPECT_EQ(NearTownText(48.97, 14.47), "u Českých Budějovic");
}

// The ranges the point lists tell columns by: eastern Slovakia (Košice,
// the surveyors' Y 262 578) inside, the values of both countries only.
TEST(Territory, RangesInEachSystemHoldBothCountries)
{
    const TerritoryRanges wgs = RangesIn(PointSystem::Wgs);
    EXPECT_LT(wgs.First.Min, 47.74); // Štúrovo's Danube
    EXPECT_GT(wgs.First.Max, 51.05);
    EXPECT_LT(wgs.Second.Min, 12.10);
    EXPECT_GT(wgs.Second.Max, 22.56);
    EXPECT_GT(wgs.First.Min, 47.5);
    EXPECT_LT(wgs.Second.Max, 23.0);
    const TerritoryRanges survey = RangesIn(PointSystem::SurveyJtsk);
    EXPECT_LT(survey.First.Min, 262578 - 100000); // the Ukrainian border lies east of Košice
    EXPECT_GT(survey.First.Max, 890000); // Aš
    EXPECT_LT(survey.Second.Min, 940000); // Šluknov
    EXPECT_GT(survey.Second.Max, 1300000); // Štúrovo
    const TerritoryRanges own = RangesIn(PointSystem::Jtsk);
    EXPECT_EQ(own.First.Min, -survey.First.Max);
    EXPECT_EQ(own.Second.Max, -survey.Second.Min);
}

// The point of Praha's Staroměstské náměstí in each system: WGS84 and the
// program's X Y as wgs2jtsk gives them.
constexpr double kLat = 50.0875231, kLon = 14.4213456;
constexpr double kX = -742802.273, kY = -1043007.407;

struct Mistake {
    const char* name;
    PointSystem system;
    double first, second;
    const char* diagnosis; // the end of the message; empty: none fits
};

const Mistake kMistakes[] = {
    { "a latitude with a wrong sign", PointSystem::Wgs, -50.0875, 14.42,
        "; opačné znaménko šířky? pak by ležel u Prahy" },
    { "a latitude with a digit missing", PointSystem::Wgs, 5.0875, 14.42,
        "; šířka desetkrát menší (chybí číslice)? pak by ležel u Děčína" },
    { "latitude and longitude swapped", PointSystem::Wgs, 14.42, 50.0875,
        "; prohozená zeměpisná šířka a délka? pak by ležel u Prahy" },
    { "a longitude with a wrong sign (50 N 170 W)", PointSystem::Wgs, 50, -170, "" },
    { "the program's X Y swapped", PointSystem::Jtsk, kY, kX,
        "; prohozené souřadnice? pak by ležel u Prahy" },
    { "the surveyors' Y X for the program's X Y", PointSystem::Jtsk, -kX, -kY,
        "; kladné Y X zeměměřičů místo záporných X Y programu? pak by ležel u Prahy" },
    { "the surveyors' X Y positive for the program's", PointSystem::Jtsk, 1043300.00, 741350.45,
        "; kladné Y X zeměměřičů v opačném pořadí místo záporných X Y programu? pak by ležel u Prahy" },
    { "the program's X Y for the surveyors' Y X", PointSystem::SurveyJtsk, kX, kY,
        "; záporné X Y programu místo kladných Y X zeměměřičů? pak by ležel u Prahy" },
    { "the surveyors' Y X swapped", PointSystem::SurveyJtsk, 1043300.00, 741350.45,
        "; prohozené souřadnice? pak by ležel u Prahy" },
    { "the surveyors' X with a digit missing", PointSystem::SurveyJtsk, 741350.45, 104330.00,
        "; X desetkrát menší (chybí číslice)? pak by ležel u Prahy" },
    { "S-JTSK/05 as the surveyors'", PointSystem::SurveyJtsk, 5741350.45, 6043300.00,
        "; souřadnice S-JTSK/05 (o 5 000 000 m větší)? pak by ležel u Prahy" },
    { "S-JTSK/05 into the program's X Y", PointSystem::Jtsk, 5741350.45, 6043300.00,
        "; souřadnice S-JTSK/05 (o 5 000 000 m větší) a kladné Y X zeměměřičů místo záporných X Y "
        "programu? pak by ležel u Prahy" },
    { "WGS degrees into S-JTSK", PointSystem::Jtsk, 14.4212547, 50.0875231,
        "; stupně WGS84 (délka první) místo metrů S-JTSK? pak by ležel u Prahy" },
    { "S-JTSK metres into WGS", PointSystem::Wgs, kX, kY,
        "; metry S-JTSK místo stupňů? pak by ležel u Prahy" },
    { "the surveyors' metres into WGS", PointSystem::Wgs, -kX, -kY,
        "; metry S-JTSK místo stupňů? pak by ležel u Prahy" },
    { "Košice's surveyors' Y X swapped", PointSystem::SurveyJtsk, 1236000, 262578,
        "; prohozené souřadnice? pak by ležel u Košic" },
};

TEST(Territory, CommonMistakesAreNamedWithTheTownTheCorrectionLiesNear)
{
    for (const Mistake& m : kMistakes) {
        EXPECT_FALSE(PointInTerritory(m.system, m.first, m.second)) << m.name;
        const std::string text = DescribeOutside(m.system, m.first, m.second);
        EXPECT_TRUE(text.starts_with("bod leží mimo Českou republiku a Slovensko")) << m.name << ": " << text;
        const std::string end = m.diagnosis;
        if (end.empty())
            EXPECT_EQ(text.find(';'), std::string::npos) << m.name << ": " << text;
        else
            EXPECT_TRUE(text.ends_with(end)) << m.name << ": " << text;
    }
}

TEST(Territory, TheMessageSaysHowFarAway)
{
    EXPECT_EQ(DescribeOutside(PointSystem::Wgs, 50, -170),
        "bod leží mimo Českou republiku a Slovensko, "
            + std::to_string(static_cast<int>(std::lround(DistanceOutsideKm(50, -170)) / 1000)) + " "
            + std::to_string(std::lround(DistanceOutsideKm(50, -170)) % 1000) + " km od jejich hranic");
    EXPECT_EQ(
        DescribeOutside(PointSystem::Jtsk, 742802.273, 1043007.407)
            .find("bod leží mimo Českou republiku a Slovensko (X a Y programu jsou v obou zemích záporné)"),
        0u);
}

TEST(Territory, CheckTerritoryPassesTheCountriesAndRefusesWithTheDiagnosis)
{
    EXPECT_NO_THROW(CheckTerritory(PointSystem::Wgs, kLat, kLon));
    EXPECT_NO_THROW(CheckTerritory(PointSystem::Jtsk, kX, kY));
    EXPECT_NO_THROW(CheckTerritory(PointSystem::SurveyJtsk, -kX, -kY));
    try {
        CheckTerritory(PointSystem::Jtsk, kY, kX);
        ADD_FAILURE() << "a swapped point passed";
    } catch (const OutsideTerritoryError& e) {
        EXPECT_TRUE(std::string(e.what()).ends_with("prohozené souřadnice? pak by ležel u Prahy"))
            << e.what();
    }
}

} // namespace
} // namespace prevod::geo
