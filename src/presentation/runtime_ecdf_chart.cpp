/*
 * Builds the chart of the share of (run, target) pairs reached over evaluations, and leads from a
 * pixel back to a run. runtime_ecdf_chart turns each method's curve and its runs' curves into step
 * series. In the other direction, faint_curve_at picks the nearest background polyline of a
 * laid-out chart, and ecdf_run_of turns its source into an index in runs. This holds only while
 * both sides are given the same curves and the same runs in the same order, since a source names a
 * curve by position.
 */
#include "presentation/runtime_ecdf_chart.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "presentation/curve_chart_parts.h"

namespace lumora {

namespace {

// A curve's steps as chart points: from 0 at the first evaluation, each step where it is
// reached, held up to end (the budget) when that lies beyond the last step.
std::vector<chart_point> step_points(const std::vector<curve_step>& steps, std::uint64_t end) {
    std::vector<chart_point> points;
    points.reserve(steps.size() + 2);
    // The start point stands at 1 because a log axis has no 0; a first step at evaluation 1 takes
    // its place. Either way points is not empty afterwards, which back() below relies on. Steps
    // (5, 0.2) and (20, 0.6) with end 100 give (1, 0), (5, 0.2), (20, 0.6), (100, 0.6).
    if (steps.empty() || steps.front().evaluations > 1) {
        points.push_back({1.0, 0.0});
    }
    for (const curve_step& step : steps) {
        points.push_back({static_cast<double>(step.evaluations), step.fraction});
    }
    // Without steps the curve has just its start point at 1, so an end of 0 or 1 adds nothing.
    const std::uint64_t last = steps.empty() ? 1 : steps.back().evaluations;
    if (end > last) {
        points.push_back({static_cast<double>(end), points.back().y});
    }
    return points;
}

}  // namespace

std::string runtime_ecdf_title(const runtime_curves& curves, const std::string& problem_name) {
    return "Runtime ECDF of " + problem_name + " " + curve_chart_parts::reference_text(curves);
}

line_chart runtime_ecdf_chart(const runtime_curves& curves, std::span<const study_run> runs,
                              const std::string& problem_name) {
    line_chart chart;
    chart.title = runtime_ecdf_title(curves, problem_name);
    chart.x_axis = {"evaluations", axis_scale::log10, 1.0, std::nullopt};
    chart.y_axis = {"share of (run, target) pairs reached", axis_scale::linear, 0.0, 1.0};
    chart.legend = legend_corner::top_left;
    // ecdf_run_of reads a series index as an index into curves.methods, so the lines have to come
    // in the order of those methods.
    const std::vector<method_curve_lines> lines = curve_lines(curves, runs);
    std::vector<std::uint64_t> budgets;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const method_curve_lines& line = lines[k];
        line_series series;
        series.label = line.label;
        series.colour = curve_chart_parts::method_colour(k);
        series.shape = series_shape::steps;
        series.points = step_points(line.ecdf, line.budget);
        const std::size_t faint = std::min(line.runs.size(), faint_curves_per_method);
        series.background.reserve(faint);
        for (std::size_t r = 0; r < faint; ++r) {
            series.background.push_back(step_points(line.runs[r], line.budget));
        }
        chart.series.push_back(std::move(series));
        // Methods with the same budget share one marker, and a budget of 0 gets none, having no
        // place on the log axis. Budgets 500, 200 and 500 give markers at 200 and 500.
        if (line.budget > 0 &&
            std::find(budgets.begin(), budgets.end(), line.budget) == budgets.end()) {
            budgets.push_back(line.budget);
        }
    }
    std::sort(budgets.begin(), budgets.end());
    for (const std::uint64_t budget : budgets) {
        chart.markers.push_back({static_cast<double>(budget), "budget " + std::to_string(budget),
                                 make_rgb32(90, 90, 90)});
    }
    return chart;
}

std::optional<std::size_t> ecdf_run_of(const runtime_curves& curves,
                                       std::span<const study_run> runs,
                                       const chart_source& source) {
    // A source without a background index is a method's own line, which stands for no single run.
    // The second test keeps the index into methods within bounds.
    if (!source.background || source.series >= curves.methods.size()) {
        return std::nullopt;
    }
    const study_method method = curves.methods[source.series].method;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Runs with an empty record are passed over without being counted, so the faint curves
        // must be numbered the same way. For background 1 and the runs A, B, A with an empty
        // record, A, method A's answer is index 3.
        if (runs[i].method != method || runs[i].record.empty()) {
            continue;
        }
        if (seen == *source.background) {
            return i;
        }
        ++seen;
    }
    return std::nullopt;
}

namespace {

// The squared distance from a pixel to the segment from a to b, in pixels.
double squared_distance(pixel at, pixel a, pixel b) {
    const double ax = a.column;
    const double ay = a.row;
    const double dx = static_cast<double>(b.column) - ax;
    const double dy = static_cast<double>(b.row) - ay;
    const double px = static_cast<double>(at.column) - ax;
    const double py = static_cast<double>(at.row) - ay;
    const double length = dx * dx + dy * dy;
    // t is the place of the nearest point along the segment, 0 at a and 1 at b, clamped so that a
    // pixel beyond an end is measured to that end. When a and b coincide, t stays 0 and nothing is
    // divided by zero. From (0, 0) to (10, 0) with the pixel at (13, 4), t is 1.3, clamped to 1,
    // and the result is 9 + 16 = 25.
    const double t = length > 0.0 ? std::clamp((px * dx + py * dy) / length, 0.0, 1.0) : 0.0;
    const double ex = px - t * dx;
    const double ey = py - t * dy;
    return ex * ex + ey * ey;
}

}  // namespace

std::optional<chart_source> faint_curve_at(const line_chart_layout& layout, pixel at,
                                           std::int32_t reach) {
    std::optional<chart_source> nearest;
    // Distances are compared as squares, which needs no root. Starting from reach rules out
    // farther curves, while one exactly at reach still counts.
    double best = static_cast<double>(reach) * reach;
    for (const chart_item& item : layout.items) {
        const auto* line = std::get_if<chart_polyline>(&item);
        if (line == nullptr || !line->source || !line->source->background || line->points.empty()) {
            continue;
        }
        for (std::size_t k = 0; k < line->points.size(); ++k) {
            // The last point is paired with itself, so a polyline of a single point can be found
            // too.
            const pixel b = line->points[k + 1 < line->points.size() ? k + 1 : k];
            const double d = squared_distance(at, line->points[k], b);
            if (d <= best) {
                best = d;
                nearest = line->source;
            }
        }
    }
    return nearest;
}

}  // namespace lumora
