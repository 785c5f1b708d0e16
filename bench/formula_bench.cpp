// A typed formula against the built-in function it writes out: one value, and the colour map on
// all threads. The README's "Performance" section reports the ratios measured in one run:
// BM_formula_value / BM_builtin_value and BM_map_fill_formula / BM_map_fill/2.
#include <benchmark/benchmark.h>

#include <memory>

#include "numeric/formula_function.h"
#include "numeric/objective_functions.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/optimization_run.h"
#include "presentation/colour_map.h"
#include "presentation/plot_mapping.h"
#include "support/parallel_blocks.h"

namespace {

using lumora::RealVector;

// Function 2 written out as a formula of two variables.
constexpr const char* function_2_formula = "x_1*exp(-(x_1^2+x_2^2))+sin(10*(x_1^2+x_2^2))";

void BM_builtin_value(benchmark::State& state) {
    const lumora::my_function_2 f(2);
    const RealVector x{0.3, -0.7};
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.value(x));
    }
}
BENCHMARK(BM_builtin_value);

void BM_formula_value(benchmark::State& state) {
    const lumora::formula_function f(function_2_formula, 2);
    const RealVector x{0.3, -0.7};
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.value(x));
    }
}
BENCHMARK(BM_formula_value);

// The formula over the default rectangle, run once by the Cauchy method.
std::unique_ptr<lumora::Cauchy_optimization> cauchy_on_formula() {
    auto problem = std::make_unique<lumora::Cauchy_optimization>(
        std::make_unique<lumora::formula_function>(function_2_formula, 2), RealVector{-2, -2},
        RealVector{2, 2}, RealVector{-1, -1}, true);
    static_cast<void>(problem->run());
    return problem;
}

// The map of the formula on the threads a map uses, as BM_map_fill fills that of function 2.
void BM_map_fill_formula(benchmark::State& state) {
    const auto problem = cauchy_on_formula();
    lumora::colour_cache cache;
    for (auto _ : state) {
        cache.fill(lumora::view_plot_area, lumora::solved_problem(*problem));
        benchmark::DoNotOptimize(cache.colour_at(0, 0));
    }
    state.counters["threads"] = lumora::map_thread_count(
        static_cast<std::size_t>(lumora::view_plot_area.width() * lumora::view_plot_area.height()));
}
BENCHMARK(BM_map_fill_formula)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same map on one thread, as BM_map_fill_one_thread/2 fills that of function 2.
void BM_map_fill_formula_one_thread(benchmark::State& state) {
    const auto problem = cauchy_on_formula();
    lumora::colour_cache cache;
    for (auto _ : state) {
        cache.fill(lumora::view_plot_area, lumora::solved_problem(*problem), 1);
        benchmark::DoNotOptimize(cache.colour_at(0, 0));
    }
}
BENCHMARK(BM_map_fill_formula_one_thread)->Unit(benchmark::kMillisecond);

}  // namespace
