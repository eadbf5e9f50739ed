#pragma once
// What a map of the served territory draws: the borders of the Czech
// Republic, Slovakia and their neighbours and the towns, WGS84 degrees, from
// data/borders/ built into the program, the same rings the territory check
// reads.

#include "core/geo/territory_data.h"

#include <cstddef>
#include <span>

namespace prevod::geo {

using BorderRing = territory_data::Ring;

// Every country's rings: the territory's and its neighbours'.
inline std::span<const BorderRing> BorderRings()
{
    return { territory_data::kRings, territory_data::kRingCount };
}

// The towns of data/borders/towns.tsv.
inline std::span<const territory_data::Town> MapTowns()
{
    return { territory_data::kTowns, territory_data::kTownCount };
}

} // namespace prevod::geo
