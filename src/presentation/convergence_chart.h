#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "optimization/optimization_run.h"
#include "presentation/chart_axes.h"
#include "presentation/chart_x.h"
#include "presentation/step_values.h"

namespace lumora {

// What the convergence chart of one result shows: the objective's value against the step
// number, and the best value so far. The values are computed once, as the path is taken in;
// drawing only reads them.
class convergence_chart {
  public:
    // title is the function's name as the results show it; maximize tells which value is best.
    convergence_chart(std::string title, bool maximize);

    // Takes in approximations [0, count) of the path, evaluating only the new ones that are
    // kept (step_values::extend), and brings the best-so-far line and the range up to date.
    void extend(std::uint64_t count, const step_values::evaluator& value_at);

    [[nodiscard]] const std::string& title() const { return title_; }
    [[nodiscard]] bool maximize() const { return maximize_; }
    [[nodiscard]] const step_values& values() const { return values_; }
    // One entry per sample of values().
    [[nodiscard]] const std::vector<double>& best() const { return best_; }
    [[nodiscard]] const value_range& range() const { return range_; }
    // The path's last step, where the step axis ends.
    [[nodiscard]] std::uint64_t last_step() const;
    [[nodiscard]] std::vector<std::string> notes() const;

    // The run's evaluations by the end of each step, for a chart against evaluations; none
    // until they are given (a chart grown during a run has none).
    void set_evaluations(evaluation_counts counts) { evaluations_ = std::move(counts); }
    [[nodiscard]] const evaluation_counts* evaluations() const {
        return evaluations_ ? &*evaluations_ : nullptr;
    }
    // Where each sample stands along the horizontal axis (chart_positions), and where the axis
    // ends: the last step, or the evaluations by its end.
    [[nodiscard]] std::vector<std::uint64_t> positions(chart_x axis) const;
    [[nodiscard]] std::uint64_t last_position(chart_x axis) const;

  private:
    std::string title_;
    bool maximize_;
    step_values values_;
    std::vector<double> best_;
    value_range range_;
    std::optional<evaluation_counts> evaluations_;
};

// What the chart's vertical axis shows: the objective's value, or on a log scale the distance
// of each value to the best value of the path, |f - f_best| + tiny (tiny_distance).
enum class chart_scale { value, distance_to_best };

// The two series as the chart draws them in one scale, one entry per sample of the chart, and
// the interval of their finite entries. In the value scale: the values and the best so far,
// with the chart's range. In the distance scale: log10 of the distances of both to the path's
// best value (the last best so far), with the range of their exponents; a single exponent, or
// none, gives equal ends (0 ... 0 with none). Either way non_finite counts the values that are
// not finite, as the chart's notes do.
struct chart_plot {
    std::vector<double> values;
    std::vector<double> best;
    value_range range;
};
chart_plot plot_of(const convergence_chart& chart, chart_scale scale);

// The empty chart of a run, before it starts: its function's name and its sense (maximum or
// minimum).
convergence_chart chart_of_run(const optimization_problem& problem);

// The chart of a finished run: its function's name, its sense (maximum or minimum) and the
// objective's values along its whole path.
convergence_chart chart_of_result(const optimization_run& result);

}  // namespace lumora
