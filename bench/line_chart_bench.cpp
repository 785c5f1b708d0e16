#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "presentation/line_chart.h"
#include "presentation/line_chart_drawing.h"
#include "presentation/line_chart_layout.h"
#include "presentation/png_export.h"

namespace {

using lumora::chart_point;

// A rising step curve over evaluations 1 ... 10^7 on a log axis, as a runtime distribution is:
// points from 0 to 1, each a little later than the one before.
std::vector<chart_point> curve(std::size_t points, double shift) {
    std::vector<chart_point> result;
    result.reserve(points);
    for (std::size_t i = 0; i < points; ++i) {
        const double share = static_cast<double>(i + 1) / static_cast<double>(points);
        result.push_back({std::pow(10.0, 7.0 * std::pow(share, 1.0 + shift)), share});
    }
    return result;
}

// Ten series of 10,000 points each, with state.range(0) faint curves of 200 points behind
// each series.
lumora::line_chart ten_series(std::size_t faint_curves) {
    lumora::line_chart chart;
    chart.title = "10 series of 10,000 points";
    chart.x_axis = {"evaluations", lumora::axis_scale::log10, std::nullopt, std::nullopt};
    chart.y_axis = {"share reached", lumora::axis_scale::linear, 0.0, 1.0};
    for (std::size_t k = 0; k < 10; ++k) {
        lumora::line_series series{"method " + std::to_string(k),
                                   lumora::chart_palette_colour(k),
                                   lumora::series_shape::steps,
                                   curve(10'000, 0.1 * k),
                                   {}};
        for (std::size_t i = 0; i < faint_curves; ++i) {
            series.background.push_back(curve(200, 0.1 * k + 0.01 * i));
        }
        chart.series.push_back(std::move(series));
    }
    chart.markers.push_back({1e6, "budget", lumora::make_rgb32(90, 90, 90)});
    return chart;
}

// The bare baseline: a blank 800 x 500 picture made and encoded as PNG.
void BM_blank_chart_png(benchmark::State& state) {
    for (auto _ : state) {
        lumora::raster_surface surface(800, 500);
        surface.fill_solid_rect(0, 0, 800, 500, lumora::white_rgb32);
        benchmark::DoNotOptimize(lumora::encode_png(surface));
    }
}
BENCHMARK(BM_blank_chart_png)->Unit(benchmark::kMillisecond);

// The chart laid out alone.
void BM_line_chart_layout(benchmark::State& state) {
    const lumora::line_chart chart = ten_series(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumora::lay_out_line_chart(chart));
    }
}
BENCHMARK(BM_line_chart_layout)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

// The whole PNG file: layout, picture and encoding.
void BM_line_chart_png(benchmark::State& state) {
    const lumora::line_chart chart = ten_series(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const lumora::line_chart_layout layout = lumora::lay_out_line_chart(chart);
        benchmark::DoNotOptimize(lumora::encode_png(lumora::draw_line_chart(layout)));
    }
}
BENCHMARK(BM_line_chart_png)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

// The whole SVG document: layout and text.
void BM_line_chart_svg(benchmark::State& state) {
    const lumora::line_chart chart = ten_series(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = lumora::line_chart_svg(lumora::lay_out_line_chart(chart));
        bytes = svg.size();
        benchmark::DoNotOptimize(svg);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_line_chart_svg)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
