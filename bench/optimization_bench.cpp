#include <benchmark/benchmark.h>

#include <memory>

#include "numeric/objective_functions.h"
#include "numeric/random_source.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/random_optimization.h"
#include "optimization/run_control.h"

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

// One long step: the minimum of |x|^2 from the minimum itself, where no trial is better, so the
// step makes all its 1,000,000 trials. Argument 1 publishes the trials for a reader, as the
// window's runs do; 0 is the bare loop, as lumora-cli runs it.
void BM_random_long_step(benchmark::State& state) {
    lumora::random_state = 1;
    lumora::trial_counts trials;
    lumora::run_controls controls;
    if (state.range(0) != 0) {
        controls.trials = &trials;
    }
    for (auto _ : state) {
        lumora::random_optimization method(std::make_unique<lumora::dome_function>(2), {-2, -2},
                                           {2, 2}, {0, 0}, false);
        method.parameters.max_unsuccessful = 1'000'000;
        benchmark::DoNotOptimize(method.run(controls));
    }
    state.counters["trials_per_second"] = benchmark::Counter(
        1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_random_long_step)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
