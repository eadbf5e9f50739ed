// Time per point of the two transformations, the own method and ČÚZK's
// official chain, over points spread across the country (a fixed grid, so
// runs compare; the official chain takes the grid's points inside its table).

#include "core/base/errors.h"
#include "core/geo/official.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Point {
    double a, b, h;
};

// Latitude, longitude and height on a 32 x 32 grid over the Czech Republic.
std::vector<Point> CountryGrid()
{
    std::vector<Point> points;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            points.push_back({ 48.55 + 2.51 * i / 31, 12.09 + 6.78 * j / 31, 100.0 + 50.0 * j });
    return points;
}

void BM_WgsToJtsk(benchmark::State& state)
{
    const std::vector<Point> points = CountryGrid();
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& p = points[i++ % points.size()];
        prevod::WgsToJtsk(p.b, p.a, p.h);
        benchmark::DoNotOptimize(prevod::TransformState.JtskX);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WgsToJtsk);

void BM_JtskToWgs(benchmark::State& state)
{
    std::vector<Point> planar;
    for (const Point& p : CountryGrid()) {
        prevod::WgsToJtsk(p.b, p.a, p.h);
        planar.push_back({ prevod::TransformState.JtskX, prevod::TransformState.JtskY,
            prevod::TransformState.OutputHeight });
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& p = planar[i++ % planar.size()];
        prevod::JtskToWgs(p.a, p.b, p.h);
        benchmark::DoNotOptimize(prevod::TransformState.Latitude);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JtskToWgs);

// The grid's points inside ČÚZK's table, with their S-JTSK and Bpv height.
struct OfficialPoints {
    std::vector<Point> geographic, planar;
};

OfficialPoints OfficialGrid()
{
    OfficialPoints points;
    for (const Point& p : CountryGrid()) {
        try {
            prevod::OfficialWgsToJtsk(p.b, p.a, p.h);
        } catch (const prevod::OutsideTableError&) {
            continue;
        }
        points.geographic.push_back(p);
        points.planar.push_back({ prevod::TransformState.JtskX, prevod::TransformState.JtskY,
            prevod::TransformState.OutputHeight });
    }
    return points;
}

void BM_OfficialWgsToJtsk(benchmark::State& state)
{
    const std::vector<Point> points = OfficialGrid().geographic;
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& p = points[i++ % points.size()];
        prevod::OfficialWgsToJtsk(p.b, p.a, p.h);
        benchmark::DoNotOptimize(prevod::TransformState.JtskX);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_OfficialWgsToJtsk);

void BM_OfficialJtskToWgs(benchmark::State& state)
{
    const std::vector<Point> planar = OfficialGrid().planar;
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& p = planar[i++ % planar.size()];
        prevod::OfficialJtskToWgs(p.a, p.b, p.h);
        benchmark::DoNotOptimize(prevod::TransformState.Latitude);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["points"] = static_cast<double>(planar.size());
}
BENCHMARK(BM_OfficialJtskToWgs);

} // namespace
