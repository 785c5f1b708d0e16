#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "optimization/box_steps.h"
#include "optimization/method_parameters.h"
#include "optimization/optimization.h"

namespace lumora {

// The Nelder-Mead simplex method with the standard coefficients: reflection 1, expansion 2,
// contraction 0.5, shrink 0.5. The first simplex is the start and, for each coordinate k, the
// start with coordinate k multiplied by 1.05 (set to 0.00025 where it is 0). Every new vertex
// is cut back into the rectangle coordinate by coordinate. One step is one iteration, and its
// approximation is the best vertex after it; the first step also evaluates the first simplex.
// The run ends when the vertices differ from the best by at most x_tolerance in every
// coordinate and their values by at most f_tolerance, or after 200 n iterations (the first
// simplex counting as one) or 200 n evaluations; an iteration that would need an evaluation
// beyond that bound is not made, and its step repeats the best vertex. A maximum is sought as the
// minimum of the negated objective; values that are not numbers rank last.
class nelder_mead_optimization final : public optimization {
  public:
    using optimization::optimization;

    [[nodiscard]] RealVector next_approximation(const RealVector& x) override;
    [[nodiscard]] bool should_continue() override;

    nelder_mead_parameters parameters;

  private:
    void start_simplex(const RealVector& x, const box_bounds& box);
    // One iteration, or false when it would need an evaluation beyond the bound.
    [[nodiscard]] bool iterate(const box_bounds& box);
    [[nodiscard]] bool shrink(const box_bounds& box);
    void sort_simplex();
    [[nodiscard]] bool converged() const;
    // 200 n, the bound of both iterations and evaluations.
    [[nodiscard]] std::int64_t bound() const;
    // The objective's value (negated for a maximum), counted; nothing once the evaluations have
    // reached their bound.
    [[nodiscard]] std::optional<double> value(const RealVector& x);

    std::vector<RealVector> simplex_;  // best vertex first after each iteration
    std::vector<double> values_;
    std::int64_t iterations_ = 0;
    std::int64_t evaluations_ = 0;
};

}  // namespace lumora
