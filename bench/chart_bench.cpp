#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

#include "numeric/objective_functions.h"
#include "optimization/path_store.h"
#include "presentation/convergence_chart.h"
#include "presentation/growing_chart.h"

namespace {

using lumora::RealVector;

// The points of a long path over the square (-2, -2) ... (2, 2).
RealVector point_of(std::size_t step) {
    const double t = static_cast<double>(step) * 1e-7;
    return {-2 + t, 2 - t};
}

// What one refresh of the window costs the UI thread while a run goes on: the chart takes in
// the 100,000 steps published since the last refresh (ten refreshes a second of a run of a
// million steps a second), on a path that already holds state.range(0) approximations, all
// taken in. The path grows by 100,000 at each iteration; the writer's work is not timed. Below
// all_steps_limit a refresh evaluates evaluations_per_follow steps and leaves the rest for the
// next ones.
void BM_growing_chart_refresh(benchmark::State& state) {
    constexpr std::size_t new_steps = 100'000;
    lumora::path_store path;
    lumora::growing_chart chart({"ripple", true}, std::make_unique<lumora::my_function_2>(2));
    for (auto k = static_cast<std::size_t>(state.range(0)); path.size() < k;) {
        path.push_back(point_of(path.size()));
    }
    while (chart.follow(path)) {
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t k = 0; k < new_steps; ++k) {
            path.push_back(point_of(path.size()));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(chart.follow(path));
    }
    state.counters["samples"] = static_cast<double>(chart.chart().values().samples().size());
}
BENCHMARK(BM_growing_chart_refresh)
    ->Arg(0)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);

// The chart of a finished run computed at once, for comparison: the same number of
// evaluations as the growing chart makes over the whole run, less one per refresh.
void BM_chart_of_whole_path(benchmark::State& state) {
    lumora::path_store path;
    for (auto k = static_cast<std::size_t>(state.range(0)); path.size() < k;) {
        path.push_back(point_of(path.size()));
    }
    const lumora::my_function_2 objective(2);
    for (auto _ : state) {
        lumora::convergence_chart chart("ripple", true);
        chart.extend(path.size(), [&](std::uint64_t step) {
            return objective.value(path.point(static_cast<std::size_t>(step)));
        });
        benchmark::DoNotOptimize(chart.values().count());
    }
}
BENCHMARK(BM_chart_of_whole_path)->Arg(100'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
