/*
 * Keeps a path's samples, best-so-far line and value range in step as the path grows, and turns
 * them into the series to draw. Samples, line and range change together in extend, so readers see
 * them agree. plot_of reads the chart without altering it, and a finished result is charted
 * through the same extend in one call.
 */
#include "presentation/convergence_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "presentation/chart_series.h"

namespace lumora {

convergence_chart::convergence_chart(std::string title, bool maximize)
    : title_(std::move(title)), maximize_(maximize), range_(fit_value_range({})) {}

void convergence_chart::extend(std::uint64_t count, const step_values::evaluator& value_at) {
    // count is the path's total length, not an increment: after extend(10), extend(7) changes
    // nothing.
    if (count <= values_.count()) {
        return;
    }
    values_.extend(count, value_at);
    // Rebuilt from all the kept samples, not appended to, so that best_ has one entry per sample.
    best_ = best_so_far(values_.samples(), maximize_);
    range_ = fit_value_range(values_.samples());
}

std::uint64_t convergence_chart::last_step() const {
    // The count is unsigned, so 0 - 1 would wrap to a huge step.
    return values_.count() > 0 ? values_.count() - 1 : 0;
}

std::vector<std::uint64_t> convergence_chart::positions(chart_x axis) const {
    return chart_positions(values_.samples(), evaluations(), axis);
}

std::uint64_t convergence_chart::last_position(chart_x axis) const {
    // Without evaluation counts this axis ends at the last step number instead.
    if (axis == chart_x::evaluations && evaluations_) {
        return evaluations_->at(last_step());
    }
    return last_step();
}

std::vector<std::string> convergence_chart::notes() const {
    return chart_notes(values_, range_.non_finite);
}

chart_plot plot_of(const convergence_chart& chart, chart_scale scale) {
    const std::vector<step_sample>& samples = chart.values().samples();
    std::vector<double> values;
    values.reserve(samples.size());
    for (const step_sample& sample : samples) {
        values.push_back(sample.value);
    }
    if (scale == chart_scale::value) {
        return {std::move(values), chart.best(), chart.range()};
    }
    const double best =
        chart.best().empty() ? std::numeric_limits<double>::quiet_NaN() : chart.best().back();
    // With no finite best there is no distance to measure, so tiny_distance is not asked.
    const double tiny = std::isfinite(best) ? tiny_distance(values, best) : 0.0;
    chart_plot plot{log_distances_to_best(values, best, tiny),
                    log_distances_to_best(chart.best(), best, tiny),
                    {}};
    // Taken from the values themselves, not counted among the exponents, so that it agrees with
    // notes().
    plot.range.non_finite = chart.range().non_finite;
    for (const double exponent : plot.values) {
        if (!std::isfinite(exponent)) {
            continue;
        }
        // The first finite exponent sets both ends: -3, NaN, 1 gives -3 ... -3, skips the NaN,
        // then widens to -3 ... 1.
        if (!plot.range.any_finite) {
            plot.range.low = exponent;
            plot.range.high = exponent;
            plot.range.any_finite = true;
        }
        plot.range.low = std::min(plot.range.low, exponent);
        plot.range.high = std::max(plot.range.high, exponent);
    }
    return plot;
}

convergence_chart chart_of_run(const optimization_problem& problem) {
    return {problem.objective->name, problem.maximizes()};
}

convergence_chart chart_of_result(const optimization_run& result) {
    convergence_chart chart = chart_of_run(result.problem);
    // Evaluation counts are not set here; until set_evaluations is called, last_position gives
    // steps on either axis.
    chart.extend(result.approximations().size(), [&result](std::uint64_t step) {
        return result.problem.objective->value(
            result.approximations().point(static_cast<std::size_t>(step)));
    });
    return chart;
}

}  // namespace lumora
