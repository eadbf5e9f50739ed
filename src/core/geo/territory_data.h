#pragma once
// The borders and towns of the served territory, generated at build time
// from data/borders/ (embed_territory.cmake). territory.cpp reads them, and
// map_borders.h gives the towns to maps.

#include "core/geo/territory.h"

#include <cstddef>

namespace prevod::geo::territory_data {

// Degrees, WGS84.
struct LonLat {
    double Lon, Lat;
};

// An outer ring of a country, its first vertex repeated at its end.
struct Ring {
    Country Owner;
    const LonLat* Vertices;
    std::size_t Count;
};

struct Town {
    const char* Name; // UTF-8, as towns.tsv writes it
    Country Owner;
    double Lat, Lon;
};

extern const Ring kRings[];
extern const std::size_t kRingCount;
extern const Town kTowns[];
extern const std::size_t kTownCount;

} // namespace prevod::geo::territory_data
