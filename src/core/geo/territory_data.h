#pragma once
// The borders and towns of the served territory, generated at build time
// from data/borders/ (embed_territory.cmake). territory.cpp reads the two
// countries' rings, and map_borders.h gives all of them and the towns to
// maps.

#include "core/geo/territory.h"

#include <cstddef>

namespace prevod::geo::territory_data {

// Degrees, WGS84.
struct LonLat {
    double Lon, Lat;
};

// An outer ring of a country, its first vertex repeated at its end.
struct Ring {
    Country Owner; // None for a neighbour of the territory
    const char* Iso; // ISO 3166 alpha-3: "CZE", "SVK", "DEU", ...
    const LonLat* Vertices;
    std::size_t Count;
};

struct Town {
    const char* Name; // UTF-8, as towns.tsv writes it
    Country Owner;
    double Lat, Lon;
};

// Every ring of the file; the first kTerritoryRingCount are the Czech
// Republic's and Slovakia's, the rest their neighbours'.
extern const Ring kRings[];
extern const std::size_t kRingCount;
extern const std::size_t kTerritoryRingCount;
extern const Town kTowns[];
extern const std::size_t kTownCount;

} // namespace prevod::geo::territory_data
