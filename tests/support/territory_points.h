#pragma once
// Whether a test's point lies in the served territory, so that lists and
// point files spread "over the country" hold only points the program
// converts without --anywhere.

#include "core/geo/territory.h"

namespace prevod::testing {

// The surveyors' positive S-JTSK Y, X.
inline bool SurveyPointInTerritory(double y, double x)
{
    return geo::PointInTerritory(geo::PointSystem::SurveyJtsk, y, x);
}

} // namespace prevod::testing
