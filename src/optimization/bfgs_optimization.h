#pragma once

#include "optimization/box_steps.h"
#include "optimization/method_parameters.h"
#include "optimization/optimization.h"
#include "optimization/square_matrix.h"

namespace lumora {

// BFGS for a minimum (or, on the negated objective, a maximum), with the numerical gradient.
// Each step goes along p = -H g, H the approximation of the inverse Hessian, without the
// components that point out of the rectangle from a face the point lies on; a p that does not
// lead downhill is replaced by the steepest direction, and H starts again from the identity.
// The step length satisfies the strong Wolfe conditions (c1 = 1e-4, c2 = 0.1), found by
// bracketing and zoom with quadratic interpolation, on the part of the ray inside the
// rectangle: where the ray leaves it while the function still falls, the step ends on its face.
// The curvature condition is the tight one: with the looser c2 = 0.9 the first, unit-length
// trial step is often accepted far from the line's minimum, and a convex quadratic of four
// variables then took 20 iterations instead of 6.
// The first H is the identity, scaled by s^T y / y^T y after the first step; the update is
// skipped when s^T y is not positive. The run ends when the gradient is not longer than
// gradient_tolerance, when no step length along the steepest direction lowers the value, or at
// the iteration bound.
class bfgs_optimization final : public optimization {
  public:
    using optimization::optimization;

    [[nodiscard]] RealVector next_approximation(const RealVector& x) override;
    [[nodiscard]] bool should_continue() override;
    [[nodiscard]] bool follows_gradient() const override { return true; }

    bfgs_parameters parameters;

  private:
    // The point of the search along p from x, or x itself when it finds no lower value.
    RealVector search_line(const RealVector& x, const RealVector& g, const RealVector& p,
                           double phi_0, double first_trial, const box_bounds& box);
    void update_inverse_hessian(const RealVector& s, const RealVector& y);

    cached_gradient gradient_;
    square_matrix inverse_hessian_;
    bool scaled_ = false;   // the first update has scaled the identity
    bool stalled_ = false;  // the last step found no lower value
};

}  // namespace lumora
