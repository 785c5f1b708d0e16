#pragma once

#include <vector>

#include "optimization/box_steps.h"
#include "optimization/method_parameters.h"
#include "optimization/optimization.h"
#include "optimization/square_matrix.h"

namespace lumora {

// Newton's method for a minimum (or, on the negated objective, a maximum). Each step finds the
// numerical gradient g and a finite-difference Hessian H and solves H p = -g over the free
// coordinates: all but those on a face of the rectangle from which -g points out, which stay.
// Where H is not positive definite the step uses H + tau I instead, with the smallest tau of
// 0, beta, 2 beta, 4 beta, ... (beta a thousandth of the largest diagonal magnitude of H, at
// least 1e-8) that makes it so: a modified Cholesky factorisation, which turns the step
// towards steepest descent as tau grows. Along p the step backtracks from the full step,
// halving it until the Armijo condition holds (c1 = 1e-4) for the point cut back into the
// rectangle; when 60 halvings find none, the same search follows -g instead. The run ends when
// the gradient is not longer than gradient_tolerance, when neither search finds a better point,
// or at the iteration bound.
class newton_optimization final : public optimization {
  public:
    using optimization::optimization;

    [[nodiscard]] RealVector next_approximation(const RealVector& x) override;
    [[nodiscard]] bool should_continue() override;
    [[nodiscard]] bool follows_gradient() const override { return true; }

    newton_parameters parameters;

  private:
    cached_gradient gradient_;
    bool stalled_ = false;  // the last step found no better point
};

// The Hessian of f at x by central differences of values with the step
// h_i = 1e-4 max(1, |x_i|): 1 + 2 n^2 evaluations, the first at x itself, whose value is
// written into value_at_x.
square_matrix finite_difference_hessian(const function& f, const RealVector& x, double& value_at_x);

// The Cholesky factor of A + shift I for the smallest shift of 0, beta, 2 beta, ... that makes
// it positive definite (beta as newton_optimization says).
struct shifted_cholesky {
    square_matrix factor;
    double shift = 0.0;
};
shifted_cholesky positive_definite_factor(const square_matrix& A);

}  // namespace lumora
