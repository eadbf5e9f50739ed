// Time per call of the number text conversions on the kinds of numbers that
// prevod-cli reads and writes.

#include "core/base/numtext.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kTexts = {
    "49.87654321",
    "14.12345678",
    "-703011.903",
    "-1058147.284",
    "235.5",
    "0",
    "1E-5",
};

// Stored fields: doubles, the values every caller passes.
const std::vector<long double> kValues = {
    -703011.903,
    -1058147.284,
    49.289462033666112,
    16.566984213924783,
    44.61,
    0.0,
    1e-5,
};

// Extended values that no double holds.
const std::vector<long double> kExtendedValues = {
    -703011.903L,
    -1058147.284L,
    49.289462033666112L,
    16.566984213924783L,
    44.61L,
    1.0L / 3,
    1e-5L,
};

void BM_TextToReal(benchmark::State& state)
{
    prevod::DecimalSeparator = '.';
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(prevod::TextToReal(kTexts[i++ % kTexts.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToReal);

void BM_RealToText(benchmark::State& state)
{
    prevod::DecimalSeparator = '.';
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(prevod::RealToText(kValues[i++ % kValues.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealToText);

void BM_RealToTextExtended(benchmark::State& state)
{
    prevod::DecimalSeparator = '.';
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(prevod::RealToText(kExtendedValues[i++ % kExtendedValues.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealToTextExtended);

} // namespace
