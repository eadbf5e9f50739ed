// Time per point of the territory check (core/geo/territory) beside the
// transformation it guards, over random points of both countries' box that
// lie in the territory (a user's list), and over points near the margin's
// edge, where the distance to the borders decides.

#include "core/geo/territory.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

struct Point {
    double lat, lon;
};

// `count` points of the box 47.73..51.06 N, 12.09..22.56 E whose distance
// outside the borders lies in [low, high] km.
std::vector<Point> PointsAt(std::size_t count, double low, double high)
{
    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> lat(47.6, 51.2), lon(11.9, 22.8);
    std::vector<Point> points;
    while (points.size() < count) {
        const Point p { lat(random), lon(random) };
        const double d = prevod::geo::DistanceOutsideKm(p.lat, p.lon);
        if (d >= low && d <= high)
            points.push_back(p);
    }
    return points;
}

void Check(benchmark::State& state, const std::vector<Point>& points)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& p = points[i++ % points.size()];
        benchmark::DoNotOptimize(prevod::geo::InTerritory(p.lat, p.lon));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_InTerritory_OverBothCountries(benchmark::State& state)
{
    static const std::vector<Point> points = PointsAt(1 << 20, 0, prevod::geo::kTerritoryMarginKm);
    Check(state, points);
}

void BM_InTerritory_NearTheMarginsEdge(benchmark::State& state)
{
    static const std::vector<Point> points = PointsAt(1 << 16, 8, 12);
    Check(state, points);
}

void BM_WgsToJtsk_OverBothCountries(benchmark::State& state)
{
    static const std::vector<Point> points = PointsAt(1 << 20, 0, prevod::geo::kTerritoryMarginKm);
    struct prevod::TransformState record { };
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& p = points[i++ % points.size()];
        prevod::WgsToJtsk(record, p.lon, p.lat, 300.0);
        benchmark::DoNotOptimize(record.JtskX);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_InTerritory_OverBothCountries);
BENCHMARK(BM_InTerritory_NearTheMarginsEdge);
BENCHMARK(BM_WgsToJtsk_OverBothCountries);
