#pragma once
// What a map of the served territory draws: the borders of the Czech
// Republic, Slovakia and their neighbours and the towns, WGS84 degrees, from
// data/borders/ built into the program (the territory check reads the same
// file).

#include "core/geo/territory_data.h"

#include <cstddef>
#include <span>

namespace prevod::geo {

// An outer ring of a country, its first vertex repeated at its end.
struct BorderRing {
    const char* Country; // ISO 3166 alpha-3: "CZE", "SVK", "DEU", ...
    const territory_data::LonLat* Vertices;
    std::size_t Count;
};

extern const BorderRing kBorderRings[];
extern const std::size_t kBorderRingCount;

inline std::span<const BorderRing> BorderRings()
{
    return { kBorderRings, kBorderRingCount };
}

// The towns of data/borders/towns.tsv.
inline std::span<const territory_data::Town> MapTowns()
{
    return { territory_data::kTowns, territory_data::kTownCount };
}

} // namespace prevod::geo
