#include <benchmark/benchmark.h>

#include <memory>

#include "numeric/objective_functions.h"
#include "numeric/random_source.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/random_optimization.h"

namespace {

using lumora::RealVector;

// Baseline: one objective evaluation, the unit of work every method repeats.
void BM_dome_value(benchmark::State& state) {
    const lumora::dome_function f(2);
    RealVector x{0.3, -0.7};
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.value(x));
    }
}
BENCHMARK(BM_dome_value);

void BM_cauchy_run_my_function_1(benchmark::State& state) {
    for (auto _ : state) {
        lumora::Cauchy_optimization method(std::make_unique<lumora::my_function_1>(2), {-2, -2},
                                           {2, 2}, {-1, -1}, false);
        benchmark::DoNotOptimize(method.run());
    }
}
BENCHMARK(BM_cauchy_run_my_function_1);

void BM_random_run_dome(benchmark::State& state) {
    lumora::random_state = 1;
    for (auto _ : state) {
        lumora::random_optimization method(std::make_unique<lumora::dome_function>(2), {-2, -2},
                                           {2, 2}, {-1, -1}, false);
        benchmark::DoNotOptimize(method.run());
    }
}
BENCHMARK(BM_random_run_dome);

}  // namespace
