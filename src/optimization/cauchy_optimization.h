#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "numeric/objective_functions.h"
#include "optimization/method_parameters.h"
#include "optimization/optimization.h"

namespace lumora {

// Steepest ascent (maximum) or descent (minimum) along the unit numerical gradient, with a
// golden-section line search that stays inside the rectangle and within a step limit that
// shrinks with each approximation and restarts every 32. Its parameters start at their
// defaults.
class Cauchy_optimization final : public optimization {
  public:
    using optimization::optimization;

    [[nodiscard]] RealVector next_approximation(const RealVector& x) override;
    [[nodiscard]] bool should_continue() override;
    [[nodiscard]] bool follows_gradient() const override { return true; }
    [[nodiscard]] method_kind kind() const override { return method_kind::cauchy; }

    Cauchy_parameters parameters;

  private:
    // The gradient should_continue found at the last approximation. The step that follows
    // starts from that same point and takes it instead of evaluating the objective, which is
    // pure, 2n more times.
    struct gradient_memo {
        bool holds = false;  // set by should_continue, cleared by the step that looks at it
        std::size_t approximation_count = 0;  // the path's length when it was found
        RealVector at;
        RealVector gradient;
    };
    [[nodiscard]] const RealVector& gradient_at(std::span<const double> x);

    // What a step works in, kept from step to step so that a step allocates nothing but the
    // point it returns.
    struct step_buffers {
        gradient_finder gradient;
        RealVector direction;
        RealVector lo;
        RealVector hi;
        RealVector on_line;  // x + d s, the point of the line being evaluated
    };

    gradient_memo last_gradient_;
    step_buffers step_;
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

// The longest step of a line search that begins with N approximations in the box [lo, hi]: the
// mean side length (as a magnitude) over step_limit_divisor(N), and at least ten times
// min_distance.
double step_limit(const RealVector& lo, const RealVector& hi, std::size_t N, double min_distance);

// The part [a, b] of the line x + t d that the line search covers.
struct search_interval {
    double a = 0.0;
    double b = 0.0;
};

// Forward from t = 0 to where the line leaves the box, for a maximum; backward to where it
// leaves it on the other side, for a minimum. Either way no longer than step_limit.
search_interval find_search_interval(const line_crossings& crossing, double step_limit,
                                     bool forward);

// Golden-section search on interval for the t whose phi(t) is best by is_better. The two inner
// points lambda < mu close in until they are at most min_distance apart (or meet); the better
// of the two is returned. phi is evaluated twice to start, then once per narrowing.
double golden_section_search(const std::function<double(double)>& phi, search_interval interval,
                             double min_distance, comparison is_better);

}  // namespace lumora
