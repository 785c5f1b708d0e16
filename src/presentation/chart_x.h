#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "presentation/step_values.h"

namespace lumora {

// What the convergence chart's horizontal axis counts: the steps of a run, or the objective
// evaluations it had made, which compares methods of different cost per step fairly.
enum class chart_x { steps, evaluations };

// The objective evaluations a run had made by the end of each step, kept at the steps a chart
// of the same path keeps (step_values' rule), so that its memory does not grow past the chart's.
// The start, step 0, has 0.
class evaluation_counts {
  public:
    // The run had made evaluations by the end of step (1, 2, ...), told in increasing order of
    // steps, as a run's observer is.
    void add(std::uint64_t step, std::uint64_t evaluations);

    // The evaluations by the end of step: those of the kept step at or before it, 0 for none.
    [[nodiscard]] std::uint64_t at(std::uint64_t step) const;
    // The number of steps taken in, the start included.
    [[nodiscard]] std::uint64_t count() const { return counts_.count(); }

  private:
    // Each kept step's count as its value: exact, as no count reaches 2^53.
    step_values counts_;
};

// Where each sample stands along the chart's horizontal axis: its step, or with counts and
// chart_x::evaluations the evaluations made by the end of its step. Without counts the samples
// stand at their steps whatever the axis.
std::vector<std::uint64_t> chart_positions(std::span<const step_sample> samples,
                                           const evaluation_counts* counts, chart_x axis);

}  // namespace lumora
