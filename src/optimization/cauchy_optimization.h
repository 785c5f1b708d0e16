#pragma once

#include <cstdint>

#include "optimization/method_parameters.h"
#include "optimization/optimization.h"

namespace lumora {

// Steepest ascent (maximum) or descent (minimum) along the unit numerical gradient, with a
// golden-section line search that stays inside the rectangle and within a step limit that
// shrinks with each approximation and restarts every 32. Its parameters (gradient_tolerance,
// min_distance, max_iterations) start at their defaults.
class Cauchy_optimization final : public optimization, public Cauchy_parameters {
  public:
    using optimization::optimization;

    [[nodiscard]] RealVector next_approximation(const RealVector& x) override;
    [[nodiscard]] bool should_continue() override;
};

// Where the line x + t d meets the boundary of the box [lo, hi]: T0 <= 0 <= T1 for a point
// inside. Exposed for testing.
struct line_crossings {
    double T0 = 0.0;
    double T1 = 0.0;
};
line_crossings find_line_crossings(const RealVector& x, const RealVector& d, const RealVector& lo,
                                   const RealVector& hi);

// The divisor of the step limit for a step that begins with N approximations: 2 shifted left
// by N mod 32 places in 32-bit two's-complement arithmetic (so -2^31 at 30 and 0 at 31).
std::int32_t step_limit_divisor(std::size_t N);

}  // namespace lumora
