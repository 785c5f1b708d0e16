/*
 * Turns a study's runtime curves into a line chart of average runtime against target distance.
 * runtime_art_chart sets up both axes, takes its texts from the title and note functions, and then
 * adds one series per method in the order of curves.methods. That order also picks the colours,
 * and the note and the series walk the same target_count targets. Nothing is kept between calls.
 */
#include "presentation/runtime_art_chart.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "presentation/curve_chart_parts.h"
#include "study/study_report.h"

namespace lumora {

namespace {

// The targets' distances from f_opt that the x axis spans: the first and the last target's.
constexpr double farthest_delta = 1e2;
constexpr double closest_delta = 1e-8;

}  // namespace

std::string runtime_art_title(const runtime_curves& curves, const std::string& problem_name) {
    return "Average runtime of " + problem_name + " " + curve_chart_parts::reference_text(curves);
}

std::string runtime_art_note(const runtime_curves& curves) {
    if (curves.methods.empty()) {
        return "No runs with targets";
    }
    std::string note = "Never reached (of " + std::to_string(target_count) + " targets):";
    for (std::size_t m = 0; m < curves.methods.size(); ++m) {
        const method_curves& method = curves.methods[m];
        std::size_t never = 0;
        // A target counts here when no run of the method succeeded on it: successes of 3, 1, 0, 0
        // would add 2.
        for (std::size_t k = 0; k < target_count; ++k) {
            never += method.successes[k] == 0 ? 1 : 0;
        }
        // The methods' short names (those of --method): the legend has their long ones.
        note += (m == 0 ? " " : ", ") + std::string(study_method_identifier(method.method)) + " " +
                std::to_string(never);
    }
    return note;
}

line_chart runtime_art_chart(const runtime_curves& curves, const std::string& problem_name) {
    line_chart chart;
    chart.title = runtime_art_title(curves, problem_name);
    chart.note = runtime_art_note(curves);
    chart.x_axis = {"target distance from f_opt (Δf)", axis_scale::log10, closest_delta,
                    farthest_delta, true};
    // Unlike the x axis, both ends are left unset, as the runtimes of a study are not known
    // beforehand.
    chart.y_axis = {"average runtime (evaluations)", axis_scale::log10, std::nullopt, std::nullopt};
    // The average runtime grows with the targets' closeness: the lower right stays empty.
    chart.legend = legend_corner::bottom_right;
    for (std::size_t m = 0; m < curves.methods.size(); ++m) {
        const method_curves& method = curves.methods[m];
        line_series series;
        series.label = std::string(study_method_name(method.method));
        series.colour = curve_chart_parts::method_colour(m);
        series.marks = true;
        for (std::size_t k = 0; k < target_count; ++k) {
            // A target without an average adds no point, so a point's index in the series is not
            // its target's number k.
            if (const std::optional<double> art = method.average_runtime(k)) {
                series.points.push_back({target_delta(k), *art});
            }
        }
        // Added even when it has no points, so that series m stays method m of curves.
        chart.series.push_back(std::move(series));
    }
    return chart;
}

}  // namespace lumora
