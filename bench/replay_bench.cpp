// The replay's frame: the plot of a recorded 10^6-step run at step k (the colour map already
// sampled, the path up to k, what step k looked at) and the step's details line. The goal is a
// frame in at most 33 ms, so that scrubbing keeps 30 frames a second.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "numeric/objective_functions.h"
#include "numeric/real_vector.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/optimization_run.h"
#include "presentation/colour_map.h"
#include "presentation/plot_composition.h"
#include "presentation/step_details.h"

namespace {

using lumora::RealVector;

constexpr std::size_t replay_steps = 1'000'000;

// A Cauchy run of 10^6 steps on my_function_2, its steps recorded.
const lumora::optimization_run& recorded_run() {
    static const lumora::optimization_run record = [] {
        auto m = std::make_unique<lumora::Cauchy_optimization>(
            std::make_unique<lumora::my_function_2>(2), RealVector{-2, -2}, RealVector{2, 2},
            RealVector{-1, -1}, false);
        m->parameters.min_distance = -1;
        m->parameters.gradient_tolerance = -1;
        m->parameters.max_iterations = static_cast<std::int32_t>(replay_steps - 1);
        lumora::run_controls controls;
        controls.record_steps = true;
        static_cast<void>(m->run(controls));
        return lumora::record_of(*m);
    }();
    return record;
}

// One frame at step k = range(0) per mille of the path.
void BM_replay_frame(benchmark::State& state) {
    const lumora::optimization_run& run = recorded_run();
    lumora::colour_cache cache;
    lumora::plot_options options;
    options.step =
        (run.approximations().size() - 1) * static_cast<std::size_t>(state.range(0)) / 1000;
    static_cast<void>(lumora::compose_plot(lumora::view_plot_area, cache, run, options));
    for (auto _ : state) {
        const lumora::raster_surface plot =
            lumora::compose_plot(lumora::view_plot_area, cache, run, options);
        const std::string details = lumora::step_details_line(run, *options.step);
        benchmark::DoNotOptimize(plot.data());
        benchmark::DoNotOptimize(details.data());
    }
    state.counters["steps"] = static_cast<double>(run.approximations().size() - 1);
}
BENCHMARK(BM_replay_frame)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same run's whole plot without a replay, for comparison: the frame's bar from below.
void BM_replay_whole_plot(benchmark::State& state) {
    const lumora::optimization_run& run = recorded_run();
    lumora::colour_cache cache;
    static_cast<void>(lumora::compose_plot(lumora::view_plot_area, cache, run));
    for (auto _ : state) {
        const lumora::raster_surface plot =
            lumora::compose_plot(lumora::view_plot_area, cache, run);
        benchmark::DoNotOptimize(plot.data());
    }
}
BENCHMARK(BM_replay_whole_plot)->Unit(benchmark::kMillisecond);

}  // namespace
