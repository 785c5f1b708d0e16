#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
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
    // The most trials of a built-in function drawn and evaluated together.
    static constexpr std::size_t trial_batch = 4;
    // What a step works in, kept from step to step: the rectangle's bounds, the small box around
    // the current point, the trial points the trials draw into, and the multiplier's powers that
    // let a trial's draws go side by side.
    struct step_buffers {
        RealVector lo;
        RealVector hi;
        RealVector lower;
        RealVector upper;
        RealVector candidate;
        std::array<RealVector, trial_batch> batch;  // trials drawn before their turn
        std::vector<std::uint32_t> powers;
    };
    step_buffers step_;

    // The built-in formula the objective evaluates, if any; found again only for an objective of
    // another type than the last one's.
    enum class formula_kind : std::uint8_t { other, dome, formula_1, formula_2 };
    [[nodiscard]] formula_kind objective_formula();
    const std::type_info* classified_type_ = nullptr;
    formula_kind classified_kind_ = formula_kind::other;

    // The step's bounds, small box and powers.
    void prepare_step(const RealVector& x);

    // The rules every trial of a step follows, however it is drawn and evaluated.
    class trial_tally;

    // The step's trials, one after another, each point's value found by evaluate(point): for any
    // objective, and for a run that records its steps.
    template <typename Evaluate>
    [[nodiscard]] RealVector make_trials(const RealVector& x, Evaluate evaluate);
    // The same trials of a built-in formula, with the same draws, points and values: in points of
    // a fixed number of coordinates (up to four), or up to trial_batch trials at a time.
    template <typename Formula>
    [[nodiscard]] RealVector builtin_trials(const RealVector& x);
    template <typename Formula, std::size_t extent>
    [[nodiscard]] RealVector fixed_extent_trials(const RealVector& x);
    template <typename Formula>
    [[nodiscard]] RealVector batched_trials(const RealVector& x);
};

}  // namespace lumora
