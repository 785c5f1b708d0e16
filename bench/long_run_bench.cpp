// The long-run figures: memory per stored approximation, and composing a long path against
// filling the colour map once.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <random>

#include "numeric/objective_functions.h"
#include "numeric/real_vector.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/optimization_run.h"
#include "optimization/path_store.h"
#include "presentation/colour_map.h"
#include "presentation/path_composer.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace {

using lumora::RealVector;

// Adds the bytes in ordinary heap blocks to those in blocks that malloc maps directly. Large
// requests are served by mapping and are missing from uordblks, so without hblkhd a store with big
// blocks would look too small.
std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Bytes per element of a path of n coordinates: as the heap sees it (counter
// heap_bytes_per_element), as the store counts it (bytes_per_element), and the target 8n + 16.
void BM_path_store_bytes_per_element(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // Keeps the number of coordinates equal across sizes: n = 2 gives 1,000,000 elements and n =
    // 50 gives 40,000, both 2,000,000 doubles.
    const std::size_t count = 2'000'000 / n;
    RealVector point;
    for (std::size_t j = 0; j < n; ++j) {
        point.push_back(0.5 + static_cast<double>(j));
    }
    // Both figures are overwritten at each iteration, so the counters report the last one and not
    // an average.
    double heap_per_element = 0;
    double counted_per_element = 0;
    for (auto _ : state) {
        // Read before the store exists, so the difference includes the store object itself. The
        // point was built earlier and is not counted.
        const std::size_t before = heap_in_use();
        auto path = std::make_unique<lumora::path_store>();
        for (std::size_t i = 0; i < count; ++i) {
            path->push_back(point);
        }
        // Must be read while path is still alive; it is freed at the end of the iteration, which
        // lets the next one start afresh.
        const std::size_t after = heap_in_use();
        heap_per_element = static_cast<double>(after - before) / static_cast<double>(count);
        counted_per_element =
            static_cast<double>(path->bytes_reserved()) / static_cast<double>(count);
        benchmark::DoNotOptimize(path->back());
    }
    state.counters["elements"] = static_cast<double>(count);
    state.counters["heap_bytes_per_element"] = heap_per_element;
    state.counters["bytes_per_element"] = counted_per_element;
    // The target is 32 bytes for n = 2 and 416 for n = 50.
    state.counters["target_bytes_per_element"] = static_cast<double>(8 * n + 16);
}
BENCHMARK(BM_path_store_bytes_per_element)->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond);

constexpr std::size_t long_path = 1'000'000;
const std::array<RealVector, 2> rectangle{RealVector{-2, -2}, RealVector{2, 2}};

// The approximations of a real long run: my_function_2, minimum, minimal distance -1.
const lumora::path_store& cauchy_path() {
    // The run is made once, at the first call, and the method is kept until the program ends, so
    // the returned reference stays valid for all callers.
    static const auto method = [] {
        auto m = std::make_unique<lumora::Cauchy_optimization>(
            std::make_unique<lumora::my_function_2>(2), rectangle[0], rectangle[1],
            RealVector{-1, -1}, false);
        // Distances and gradient norms cannot be negative, so a bound of -1 is never reached and
        // the run goes on to its iteration limit.
        m->parameters.min_distance = -1;
        m->parameters.gradient_tolerance = -1;
        // The limit is two less than the path length wanted: 999,998 for 1,000,000.
        m->parameters.max_iterations = static_cast<std::int32_t>(long_path - 2);
        static_cast<void>(m->run());
        return m;
    }();
    return method->approximations;
}

// Synthetic paths: 0 creeps (many elements per pixel), 1 bounces among a few points, 2 jumps
// anywhere (every step new: the case that no skipping helps).
const lumora::path_store& synthetic_path(int kind) {
    // A path is built when its kind is first asked for and then kept. The kind is used as an index
    // without a check, so it must be 0, 1 or 2, the range that the benchmark registers.
    static std::array<std::unique_ptr<lumora::path_store>, 3> paths;
    auto& path = paths[static_cast<std::size_t>(kind)];
    if (!path) {
        path = std::make_unique<lumora::path_store>();
        // The fixed seed, with a new generator for each path, makes a path independent of which
        // kinds were built before it.
        std::mt19937_64 random(5);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        RealVector x{0, 0};
        const RealVector corners[] = {{-1, 1}, {1.5, 0.25}, {0.2, -1.7}};
        for (std::size_t i = 0; i < long_path; ++i) {
            if (kind == 0) {
                // A step moves at most 0.001 along either axis, while a pixel covers 4 / 500 =
                // 0.008, so crossing one takes at least eight steps. Nothing holds the walk inside
                // the rectangle.
                x = x + RealVector{unit(random) * 1e-3, unit(random) * 1e-3};
            } else if (kind == 1) {
                x = corners[i % 3];
            } else {
                // Doubling the range -1 to 1 spreads the points over the whole rectangle.
                x = RealVector{unit(random) * 2, unit(random) * 2};
            }
            path->push_back(x);
        }
    }
    return *path;
}

void compose(benchmark::State& state, const lumora::path_store& path) {
    lumora::raster_surface surface(500, 500);
    for (auto _ : state) {
        // A new composer at each iteration has no progress to carry over, so the whole path is
        // drawn again. The surface is reused without clearing, which keeps its allocation out of
        // the time.
        lumora::path_composer composer(lumora::view_plot_area, rectangle);
        composer.draw_up_to(surface, path, path.size());
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = static_cast<double>(path.size());
}

void BM_compose_long_path_cauchy_run(benchmark::State& state) {
    // The argument is evaluated before compose is entered, so the long run is finished before
    // timing starts.
    compose(state, cauchy_path());
}
BENCHMARK(BM_compose_long_path_cauchy_run)->Unit(benchmark::kMillisecond);

void BM_compose_long_path_synthetic(benchmark::State& state) {
    compose(state, synthetic_path(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_compose_long_path_synthetic)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The paths over a surface of another colour than the path's, as over a colour map: the
// jumping path (2) is the one to draw in at most 50 ms.
void BM_compose_long_path_over_map(benchmark::State& state) {
    const lumora::path_store& path = synthetic_path(static_cast<int>(state.range(0)));
    lumora::raster_surface surface(500, 500);
    for (auto _ : state) {
        surface.fill_solid_rect(0, 0, 500, 500, lumora::make_rgb32(0, 255, 0));
        lumora::path_composer composer(lumora::view_plot_area, rectangle);
        composer.draw_up_to(surface, path, path.size());
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = static_cast<double>(path.size());
}
BENCHMARK(BM_compose_long_path_over_map)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Baseline: drawing every element in full, as before steps were skipped.
void BM_compose_long_path_every_element(benchmark::State& state) {
    // The same path as BM_compose_long_path_cauchy_run uses, so the two times can be compared
    // directly.
    const lumora::path_store& path = cauchy_path();
    lumora::raster_surface surface(500, 500);
    for (auto _ : state) {
        surface.set_pen(lumora::black_rgb32);
        // The first element is handled apart because no line leads to it: it sets the pen position
        // and gets a red square. The path must therefore not be empty.
        const lumora::pixel first =
            lumora::point_to_pixel(lumora::view_plot_area, path[0], rectangle);
        surface.move_to(first.column, first.row);
        // Starting 2 pixels before the point centres the 4 x 4 square on it: column 100 gives
        // columns 98 to 101.
        surface.fill_solid_rect(first.column - 2, first.row - 2, 4, 4, lumora::red_rgb32);
        for (std::size_t i = 1; i < path.size(); ++i) {
            const lumora::pixel next =
                lumora::point_to_pixel(lumora::view_plot_area, path[i], rectangle);
            surface.line_to(next.column, next.row);
            surface.fill_solid_rect(next.column - 2, next.row - 2, 4, 4, lumora::black_rgb32);
        }
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_compose_long_path_every_element)->Unit(benchmark::kMillisecond);

// The bar to stay under: filling the colour map of the same problem once.
void BM_colour_map_fill_once(benchmark::State& state) {
    lumora::Cauchy_optimization problem(std::make_unique<lumora::my_function_2>(2), rectangle[0],
                                        rectangle[1], RealVector{-1, -1}, false);
    lumora::colour_cache cache;
    for (auto _ : state) {
        cache.fill(lumora::view_plot_area, lumora::solved_problem(problem));
        benchmark::DoNotOptimize(cache.colour_at(0, 0));
    }
}
BENCHMARK(BM_colour_map_fill_once)->Unit(benchmark::kMillisecond);

}  // namespace
