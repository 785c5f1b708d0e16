#pragma once

#include <cstdint>
#include <vector>

#include "optimization/method_parameters.h"
#include "optimization/optimization.h"

namespace lumora {

// Random search: each trial point comes from the whole rectangle with probability `mixture`,
// otherwise from a box of half-width `radius` around the current point, cut back to the
// rectangle. A step ends at the first strictly better trial or after max_unsuccessful trials.
class random_optimization final : public optimization {
  public:
    using optimization::optimization;

    // Sets iteration_count to the number of trials this step made.
    [[nodiscard]] RealVector next_approximation(const RealVector& x) override;
    // When the run ends, swaps the last two approximations so that the point the last step
    // started from comes last.
    [[nodiscard]] bool should_continue() override;
    [[nodiscard]] method_kind kind() const override { return method_kind::random; }
    // max_unsuccessful, or 0 when it is below 0.
    [[nodiscard]] std::uint64_t trial_limit() const override;

    random_parameters parameters;

  private:
    // What a step works in, kept from step to step: the bounds, the trial point each trial
    // draws into, and the multiplier's powers that let a trial's draws go side by side.
    struct step_buffers {
        RealVector lo;
        RealVector hi;
        RealVector candidate;
        std::vector<std::uint32_t> powers;
    };
    step_buffers step_;

    // The step's trials, each point's value found by evaluate(point), which counts it.
    template <typename Evaluate>
    [[nodiscard]] RealVector make_trials(const RealVector& x, Evaluate evaluate);
};

}  // namespace lumora
