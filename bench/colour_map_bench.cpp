/*
 * Times separately the work behind a plot picture: evaluating the objective, filling a
 * colour_cache, painting it onto a surface and composing it with the path. Apart from the plain
 * copy, the benchmarks first solve the same problem outside the timed loop, so the optimisation
 * itself is not measured. Painting and composing also need a cache filled beforehand, and
 * therefore time its reuse.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "numeric/objective_functions.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/optimization_run.h"
#include "presentation/colour_map.h"
#include "presentation/plot_composition.h"
#include "presentation/plot_mapping.h"

namespace {

using lumora::RealVector;

// The third function over the default rectangle, run once by the Cauchy method.
std::unique_ptr<lumora::Cauchy_optimization> default_problem() {
    auto method = std::make_unique<lumora::Cauchy_optimization>(
        std::make_unique<lumora::my_function_2>(2), RealVector{-2, -2}, RealVector{2, 2},
        RealVector{-1, -1}, true);
    // The result is dropped deliberately: the approximations stay in the method object, where the
    // path is later read from.
    static_cast<void>(method->run());
    return method;
}

// Baseline for filling: the 250 000 evaluations alone, at the same points.
void BM_colour_map_evaluations_only(benchmark::State& state) {
    const auto problem = default_problem();
    for (auto _ : state) {
        double sum = 0;
        for (std::int64_t i = 0; i < 500; ++i) {
            for (std::int64_t r = 0; r < 500; ++r) {
                // The vertical argument falls from 500 at r = 0 to 1 at r = 499, while columns run
                // from 0 to 499.
                sum += problem->objective->value(
                    lumora::pixel_to_point(lumora::view_plot_area, i, 500 - r, problem->rectangle));
            }
        }
        // Without a use of the sum the compiler could drop the evaluations.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_colour_map_evaluations_only)->Unit(benchmark::kMillisecond);

void BM_colour_cache_fill(benchmark::State& state) {
    const auto problem = default_problem();
    lumora::colour_cache cache;
    for (auto _ : state) {
        cache.fill(lumora::view_plot_area, lumora::solved_problem(*problem));
        benchmark::DoNotOptimize(cache.colour_at(0, 0));
    }
}
BENCHMARK(BM_colour_cache_fill)->Unit(benchmark::kMillisecond);

// Baseline for painting: copying the 1 MB of a 500 x 500 image.
void BM_copy_one_image(benchmark::State& state) {
    const std::vector<std::uint32_t> from(250'000, 0xFF00FF00U);
    // Zeroing the target writes its memory before timing starts, so the loop does not pay for
    // first touches.
    std::vector<std::uint32_t> to(250'000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so no copy can be elided as a dead
        // store.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copy_one_image)->Unit(benchmark::kMicrosecond);

void BM_colour_cache_paint(benchmark::State& state) {
    const auto problem = default_problem();
    lumora::colour_cache cache;
    cache.fill(lumora::view_plot_area, lumora::solved_problem(*problem));
    lumora::raster_surface surface(500, 500);
    for (auto _ : state) {
        cache.paint(surface);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_colour_cache_paint)->Unit(benchmark::kMicrosecond);

// A repaint: the cached map with the path over it, as every paint after the first does.
void BM_compose_plot_cached(benchmark::State& state) {
    const auto problem = default_problem();
    lumora::colour_cache cache;
    cache.fill(lumora::view_plot_area, lumora::solved_problem(*problem));
    for (auto _ : state) {
        // A new surface is returned at each iteration, so creating and releasing it is timed too,
        // unlike in BM_colour_cache_paint, which reuses one.
        const lumora::raster_surface plot =
            lumora::compose_plot(lumora::view_plot_area, cache, lumora::record_of(*problem));
        benchmark::DoNotOptimize(plot.data());
    }
}
BENCHMARK(BM_compose_plot_cached)->Unit(benchmark::kMicrosecond);

}  // namespace
