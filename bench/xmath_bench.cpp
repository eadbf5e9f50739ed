// Time per call of the extended-precision functions, over arguments like
// those of the transformations (latitudes, tangent arguments, small
// longitude differences), against the C library's own long double
// functions on the same arguments.

#include "core/geo/xmath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// 1024 arguments spread evenly over [low, high].
std::vector<long double> Spread(long double low, long double high)
{
    std::vector<long double> values;
    for (int i = 0; i < 1024; ++i)
        values.push_back(low + (high - low) * i / 1023);
    return values;
}

// Angles of every size the steps take: latitudes and cone latitudes (which
// reduce by pi/2), tangent arguments near 3 pi/8, longitude differences.
std::vector<long double> Angles()
{
    std::vector<long double> values;
    for (auto [low, high] :
        { std::pair { 0.84L, 0.89L }, { 1.18L, 1.26L }, { 1.37L, 1.43L }, { -0.2L, 0.2L } })
        for (long double v : Spread(low, high))
            values.push_back(v);
    return values;
}

template <long double (*F)(long double)>
void Unary(benchmark::State& state, const std::vector<long double>& arguments)
{
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(F(arguments[i++ % arguments.size()]));
    state.SetItemsProcessed(state.iterations());
}

long double CSin(long double x)
{
    return sinl(x);
}
long double CTan(long double x)
{
    return tanl(x);
}
long double CAtan(long double x)
{
    return atanl(x);
}
long double CExp(long double x)
{
    return expl(x);
}
long double CLog(long double x)
{
    return logl(x);
}

void BM_Sin(benchmark::State& state)
{
    Unary<prevod::xmath::Sin>(state, Angles());
}
BENCHMARK(BM_Sin);

void BM_SinCLibrary(benchmark::State& state)
{
    Unary<CSin>(state, Angles());
}
BENCHMARK(BM_SinCLibrary);

void BM_SinCos(benchmark::State& state)
{
    const std::vector<long double> arguments = Angles();
    std::size_t i = 0;
    long double s, c;
    for (auto _ : state) {
        prevod::xmath::SinCos(arguments[i++ % arguments.size()], s, c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SinCos);

void BM_Tan(benchmark::State& state)
{
    Unary<prevod::xmath::Tan>(state, Spread(1.18L, 1.51L));
}
BENCHMARK(BM_Tan);

void BM_TanCLibrary(benchmark::State& state)
{
    Unary<CTan>(state, Spread(1.18L, 1.51L));
}
BENCHMARK(BM_TanCLibrary);

void BM_Atan(benchmark::State& state)
{
    Unary<prevod::xmath::Atan>(state, Spread(0.1L, 6.5L));
}
BENCHMARK(BM_Atan);

void BM_AtanCLibrary(benchmark::State& state)
{
    Unary<CAtan>(state, Spread(0.1L, 6.5L));
}
BENCHMARK(BM_AtanCLibrary);

void BM_Exp(benchmark::State& state)
{
    Unary<prevod::xmath::Exp>(state, Spread(-0.35L, 1.2L));
}
BENCHMARK(BM_Exp);

void BM_ExpCLibrary(benchmark::State& state)
{
    Unary<CExp>(state, Spread(-0.35L, 1.2L));
}
BENCHMARK(BM_ExpCLibrary);

void BM_Log(benchmark::State& state)
{
    Unary<prevod::xmath::Log>(state, Spread(0.8L, 3.2L));
}
BENCHMARK(BM_Log);

void BM_LogCLibrary(benchmark::State& state)
{
    Unary<CLog>(state, Spread(0.8L, 3.2L));
}
BENCHMARK(BM_LogCLibrary);

} // namespace
