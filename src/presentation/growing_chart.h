#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "numeric/objective_functions.h"
#include "optimization/path_store.h"
#include "presentation/convergence_chart.h"

namespace lumora {

// The convergence chart of a run that goes on in another thread, grown from the path that the
// run publishes. It evaluates an objective of its own, so that the run's objective stays the
// running thread's, and only on the reader's thread, at each refresh; drawing reads it as it
// is. Each approximation is evaluated at most once (convergence_chart::extend keeps the
// sampling of a long path bounded), and the chart once finished equals chart_of_result of the
// finished run.
class growing_chart {
  public:
    // The most evaluations one follow makes, beside the path's last step: a refresh then
    // costs a few milliseconds for two variables, and a chart that falls behind a fast run
    // catches up over the next refreshes (faster and faster, as the sampling stride grows).
    static constexpr std::uint64_t evaluations_per_follow = 8192;

    // chart is the run's empty chart (chart_of_run); objective has the run's formula.
    growing_chart(convergence_chart chart, std::unique_ptr<function> objective);

    // Takes in what the running thread can no longer change, the approximations below the
    // published count less two, since it may still exchange its last two
    // (path_store::swap_last_two); of them no more than evaluations_per_follow at the
    // current stride. Returns whether the chart changed.
    bool follow(const path_store& path);

    // Once the run has ended, so that the whole path is final: takes in the rest of it and
    // gives the chart away.
    [[nodiscard]] convergence_chart finish(const path_store& path) &&;

    [[nodiscard]] const convergence_chart& chart() const { return chart_; }

  private:
    void take_in(const path_store& path, std::uint64_t count);

    convergence_chart chart_;
    std::unique_ptr<function> objective_;
};

}  // namespace lumora
