/*
 * Turns a study's per-budget counts into a line chart of best Δf against evaluations. For each
 * method, fixed_budget_chart asks shown_budget_count how many leading entries of fixed_budgets to
 * plot and hands that number to quartile_points for the median and both thin lines, so all three
 * end at the same budget. A quartile comes back as a target's index or as nothing, which decides
 * the height of its point.
 */
#include "presentation/fixed_budget_chart.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "presentation/curve_chart_parts.h"
#include "study/study_report.h"

namespace lumora {

namespace {

// The quartile lines around a median: lighter than the line, darker than a run's faint curve.
constexpr std::uint8_t quartile_alpha = 110;

// The points of one quartile of a method's best Δf at its shown budgets.
std::vector<chart_point> quartile_points(const method_curves& method, std::size_t budgets,
                                         std::uint64_t quarters) {
    std::vector<chart_point> points;
    points.reserve(budgets);
    for (std::size_t b = 0; b < budgets; ++b) {
        // An empty k still gives a point, on the top edge, so each line has exactly one point per
        // shown budget.
        const std::optional<std::size_t> k =
            reached_quartile(method.at_budget[b], method.runs, quarters);
        points.push_back(
            {static_cast<double>(fixed_budgets[b]), k ? target_delta(*k) : above_targets_delta()});
    }
    return points;
}

}  // namespace

double above_targets_delta() {
    // Half a decade above the first target: above its grid line, below any tick.
    return std::pow(10.0, 2.5);
}

std::size_t shown_budget_count(const method_curves& method) {
    if (method.max_evaluations > 0) {
        std::size_t count = 0;
        // Relies on fixed_budgets ascending: with 1, 10, 100, ... and a largest budget of 5000,
        // the loop stops at 10000 and the count is 4.
        while (count < fixed_budgets.size() && fixed_budgets[count] <= method.max_evaluations) {
            ++count;
        }
        return count;
    }
    // back() needs at_budget to have at least one entry.
    const auto& at_end = method.at_budget.back();
    std::size_t count = 0;
    while (count < fixed_budgets.size()) {
        // Counted before the comparison, so the first budget that matches the end is itself shown:
        // a first match at index 3 returns 4. Without a match, all budgets are shown.
        ++count;
        if (method.at_budget[count - 1] == at_end) {
            break;
        }
    }
    return count;
}

std::string fixed_budget_title(const runtime_curves& curves, const std::string& problem_name) {
    return "Fixed-budget view of " + problem_name + " " + curve_chart_parts::reference_text(curves);
}

line_chart fixed_budget_chart(const runtime_curves& curves, const std::string& problem_name) {
    line_chart chart;
    chart.title = fixed_budget_title(curves, problem_name);
    chart.note =
        "Median and quartiles (thin) of the runs, to a target step of 10^0.2; above Δf 10^2 at "
        "the top edge";
    chart.x_axis = {"budget (evaluations)", axis_scale::log10, 1.0, std::nullopt};
    chart.y_axis = {"best Δf reached", axis_scale::log10, 1e-8, above_targets_delta()};
    chart.legend = legend_corner::bottom_left;
    for (std::size_t m = 0; m < curves.methods.size(); ++m) {
        const method_curves& method = curves.methods[m];
        const std::size_t budgets = shown_budget_count(method);
        line_series series;
        series.label = std::string(study_method_name(method.method));
        series.colour = curve_chart_parts::method_colour(m);
        series.marks = true;
        series.points = quartile_points(method, budgets, 2);
        series.background = {quartile_points(method, budgets, 1),
                             quartile_points(method, budgets, 3)};
        series.background_alpha = quartile_alpha;
        chart.series.push_back(std::move(series));
    }
    return chart;
}

}  // namespace lumora
