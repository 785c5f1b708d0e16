#pragma once

#include "optimization/box_steps.h"
#include "optimization/method_parameters.h"
#include "optimization/optimization.h"

namespace lumora {

// The textbook steepest descent (minimum) or ascent (maximum): each step follows the numerical
// gradient, without its components that point out of the rectangle from a face the point lies
// on, to the first minimum (or maximum) of the objective along that ray within the rectangle.
// The line search brackets it by doubling a trial step (the last step's length, at first a
// thousandth of the mean side) until the value stops improving or the ray leaves the rectangle,
// then narrows the bracket by golden section to min_distance. There is no step limit, so on a
// quadratic valley successive directions are orthogonal. The run ends when the gradient is not
// longer than gradient_tolerance, when a step is not longer than min_distance, or at the
// iteration bound.
class steepest_optimization final : public optimization {
  public:
    using optimization::optimization;

    [[nodiscard]] RealVector next_approximation(const RealVector& x) override;
    [[nodiscard]] bool should_continue() override;
    [[nodiscard]] bool follows_gradient() const override { return true; }

    steepest_parameters parameters;

  private:
    cached_gradient gradient_;
    double last_step_ = 0.0;
};

// A part [a, c] of a ray x + t d, t >= 0, that holds a minimum of phi(t): the first point
// where phi stops decreasing, found from 0 by the trial step `first` doubled each time, never
// beyond `extent`. phi is evaluated at 0 once and once per trial.
struct ray_bracket {
    double a = 0.0;
    double c = 0.0;
    // phi still fell where the ray leaves the rectangle at c: phi(c) is then face_value.
    bool at_face = false;
    double face_value = 0.0;
};
template <typename Phi>
ray_bracket bracket_first_minimum(const Phi& phi, double first, double extent);

template <typename Phi>
ray_bracket bracket_first_minimum(const Phi& phi, double first, double extent) {
    double a = 0.0;
    double b = first < extent ? first : extent;
    double f_b = phi(b);
    if (!(f_b < phi(a))) {
        return {a, b};
    }
    while (b < extent) {
        const double c = 2.0 * b < extent ? 2.0 * b : extent;
        const double f_c = phi(c);
        if (!(f_c < f_b)) {
            return {a, c};
        }
        a = b;
        b = c;
        f_b = f_c;
    }
    return {a, b, true, f_b};
}

}  // namespace lumora
