// The colour map and the picture, against the bare formulas as the floor. The ratios between
// these figures, measured in one run, are what the README's "Performance" table reports.
#include <benchmark/benchmark.h>
#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "numeric/objective_functions.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/optimization_run.h"
#include "presentation/colour_map.h"
#include "presentation/contour_lines.h"
#include "presentation/plot_composition.h"
#include "presentation/plot_mapping.h"
#include "presentation/png_export.h"
#include "problem/clumora_doc.h"
#include "support/parallel_blocks.h"

namespace {

using lumora::RealVector;

std::unique_ptr<lumora::function> make_function(std::int64_t index) {
    switch (index) {
        case 1:
            return std::make_unique<lumora::my_function_1>(2);
        case 2:
            return std::make_unique<lumora::my_function_2>(2);
        default:
            return std::make_unique<lumora::dome_function>(2);
    }
}

// Function F over the default rectangle, run once by the Cauchy method.
std::unique_ptr<lumora::Cauchy_optimization> default_problem(std::int64_t F) {
    auto method = std::make_unique<lumora::Cauchy_optimization>(
        make_function(F), RealVector{-2, -2}, RealVector{2, 2}, RealVector{-1, -1}, true);
    static_cast<void>(method->run());
    return method;
}

// The formula of function F at (x, y) with plain doubles.
template <int F>
double formula(double x, double y) {
    double s = 0.0;
    s += x * x;
    s += y * y;
    if constexpr (F == 0) {
        return s;
    } else if constexpr (F == 1) {
        return x * std::exp(-s);
    } else {
        return x * std::exp(-s) + std::sin(10.0 * s);
    }
}

// The floor: the 250 000 sample points of the default rectangle, each evaluated with plain
// doubles, with no vector and no allocation.
template <int F>
double sum_of_samples() {
    constexpr double W = 500.0;
    constexpr double H = 500.0;
    const double c0 = -2.0;
    const double c1 = 2.0;
    double sum = 0.0;
    for (int i = 0; i < 500; ++i) {
        const double x = c0 + (static_cast<double>(i) / W) * (c1 - c0);
        for (int r = 0; r < 500; ++r) {
            const double y = c0 + (static_cast<double>(500 - r) / H) * (c1 - c0);
            sum += formula<F>(x, y);
        }
    }
    return sum;
}

void BM_map_formula_only(benchmark::State& state) {
    const std::int64_t F = state.range(0);
    for (auto _ : state) {
        const double sum = F == 0   ? sum_of_samples<0>()
                           : F == 1 ? sum_of_samples<1>()
                                    : sum_of_samples<2>();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_map_formula_only)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_map_fill_one_thread(benchmark::State& state) {
    const auto problem = default_problem(state.range(0));
    lumora::colour_cache cache;
    for (auto _ : state) {
        cache.fill(lumora::view_plot_area, lumora::solved_problem(*problem), 1);
        benchmark::DoNotOptimize(cache.colour_at(0, 0));
    }
}
BENCHMARK(BM_map_fill_one_thread)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_map_fill(benchmark::State& state) {
    const auto problem = default_problem(state.range(0));
    lumora::colour_cache cache;
    for (auto _ : state) {
        cache.fill(lumora::view_plot_area, lumora::solved_problem(*problem));
        benchmark::DoNotOptimize(cache.colour_at(0, 0));
    }
    state.counters["threads"] = lumora::map_thread_count(
        static_cast<std::size_t>(lumora::view_plot_area.width() * lumora::view_plot_area.height()));
}
BENCHMARK(BM_map_fill)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The contour lines over the filled map of function F, the map painted again first each time
// (as a picture is composed), since lines already drawn would spare the next drawing work.
void BM_contour_lines(benchmark::State& state) {
    const auto problem = default_problem(state.range(0));
    lumora::colour_cache cache;
    cache.fill(lumora::view_plot_area, lumora::solved_problem(*problem));
    lumora::raster_surface surface(500, 500);
    for (auto _ : state) {
        cache.paint(surface);
        lumora::draw_contour_lines(surface, cache);
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_contour_lines)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on one thread.
void BM_contour_lines_one_thread(benchmark::State& state) {
    const auto problem = default_problem(state.range(0));
    lumora::colour_cache cache;
    cache.fill(lumora::view_plot_area, lumora::solved_problem(*problem));
    const lumora::contour_field field = lumora::contour_field_of(cache);
    lumora::raster_surface surface(500, 500);
    for (auto _ : state) {
        cache.paint(surface);
        lumora::draw_contour_lines(surface, field.grid, field.levels, 1);
        benchmark::DoNotOptimize(surface.data());
    }
}
BENCHMARK(BM_contour_lines_one_thread)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The map of function F over a view of a tenth of the rectangle around (1, 1), as the zoom
// samples it: the goal is at most 1.5 times BM_map_fill of the same function, so both fill on
// the same number of threads (on all fifteen hardware threads a map of half a millisecond is
// timed by the threads' hand-over, not by its sampling).
void BM_map_fill_zoomed(benchmark::State& state) {
    const auto problem = default_problem(state.range(0));
    const std::array<RealVector, 2> view{RealVector{0.8, 0.8}, RealVector{1.2, 1.2}};
    lumora::colour_cache cache;
    for (auto _ : state) {
        cache.fill(lumora::view_plot_area, *problem->objective, view,
                   lumora::map_thread_count(static_cast<std::size_t>(
                       lumora::view_plot_area.width() * lumora::view_plot_area.height())));
        benchmark::DoNotOptimize(cache.colour_at(0, 0));
    }
}
BENCHMARK(BM_map_fill_zoomed)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What OK in the setup dialog costs before the picture can be shown: commit the default
// settings with function 2, build and run the method, compose the plot from an empty cache.
// Argument 1 draws the contour lines too, 2 the contour lines over logarithmic colours: the
// goal is at most 1.3 times the plain picture's time of the same run.
void BM_ok_to_picture(benchmark::State& state) {
    const lumora::plot_options options{.scaling = state.range(0) == 2
                                                      ? lumora::colour_scaling::logarithmic
                                                      : lumora::colour_scaling::linear,
                                       .contours = state.range(0) != 0,
                                       .view = std::nullopt};
    for (auto _ : state) {
        lumora::ClumoraDoc doc;
        lumora::Function_Method& settings = doc.settings;
        settings.function_index = 2;
        settings.commit_settings(settings.first_corner_text, settings.second_corner_text,
                                 settings.initial_text, lumora::function_entries[2]);
        doc.run_committed_settings();
        lumora::kept_colour_map cache;
        const auto plot = lumora::paint_plot(doc, cache, lumora::view_plot_area, options);
        benchmark::DoNotOptimize(plot->data());
    }
}
BENCHMARK(BM_ok_to_picture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What OK costs for each built-in function F (0 to 2) and for a typed formula (F = 3,
// Rosenbrock's over the rectangle of its example), drawn with contour lines or without: the
// goal is at most 1.3 times the plain picture's time of the same problem, with the fill on
// every hardware thread as the window and lumora-cli do.
void ok_to_picture_of(benchmark::State& state, bool contours) {
    const std::int64_t F = state.range(0);
    const lumora::plot_options options{
        .scaling = lumora::colour_scaling::linear, .contours = contours, .view = std::nullopt};
    for (auto _ : state) {
        lumora::ClumoraDoc doc;
        lumora::Function_Method& settings = doc.settings;
        if (F < 3) {
            settings.function_index = static_cast<std::int32_t>(F);
            settings.commit_settings(settings.first_corner_text, settings.second_corner_text,
                                     settings.initial_text,
                                     lumora::function_entries[static_cast<std::size_t>(F)]);
        } else {
            settings.commit_settings("-2 -1", "2 3", "-1 -1", "(1-x)^2+100*(y-x^2)^2");
        }
        doc.run_committed_settings();
        lumora::kept_colour_map cache;
        const auto plot = lumora::paint_plot(doc, cache, lumora::view_plot_area, options);
        benchmark::DoNotOptimize(plot->data());
    }
}

void BM_picture_without_contours(benchmark::State& state) {
    ok_to_picture_of(state, false);
}
BENCHMARK(BM_picture_without_contours)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_picture_with_contours(benchmark::State& state) {
    ok_to_picture_of(state, true);
}
BENCHMARK(BM_picture_with_contours)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Encoding the 500 x 500 plot of function 2 with its path; the file size is a counter.
void BM_png_encode(benchmark::State& state) {
    const auto problem = default_problem(2);
    lumora::colour_cache cache;
    const lumora::raster_surface plot =
        lumora::compose_plot(lumora::view_plot_area, cache, lumora::record_of(*problem));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto png = lumora::encode_png(plot);
        bytes = png->size();
        benchmark::DoNotOptimize(png->data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_png_encode)->Unit(benchmark::kMillisecond);

// The reference for BM_png_encode: the same plot through libpng's simplified writer with its own
// settings (zlib's default level, every row filter), the encoder lumora used before libspng.
// One pass into a buffer of the largest size the image can take.
void BM_png_encode_libpng_defaults(benchmark::State& state) {
    const auto problem = default_problem(2);
    lumora::colour_cache cache;
    const lumora::raster_surface plot =
        lumora::compose_plot(lumora::view_plot_area, cache, lumora::record_of(*problem));
    const auto width = static_cast<std::size_t>(plot.width());
    const auto height = static_cast<std::size_t>(plot.height());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> rgb = lumora::rgb_bytes(plot);
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> png(PNG_IMAGE_PNG_SIZE_MAX(image));
        png_alloc_size_t size = png.size();
        const int written = png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(),
                                                      static_cast<png_int_32>(width * 3), nullptr);
        png_image_free(&image);
        if (written == 0) {
            state.SkipWithError("libpng could not encode the plot");
            break;
        }
        bytes = size;
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_png_encode_libpng_defaults)->Unit(benchmark::kMillisecond);

}  // namespace
