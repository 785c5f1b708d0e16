#pragma once

#include "optimization/box_steps.h"
#include "optimization/method_parameters.h"
#include "optimization/optimization.h"

namespace lumora {

// Gradient descent (minimum) or ascent (maximum) with the fixed step learning_rate along the
// numerical gradient, with heavy-ball momentum: the velocity v becomes momentum v - rate g and
// the point moves by v. With nesterov the gradient is taken at the point the momentum alone
// would reach. A move that would leave the rectangle is cut back to it coordinate by
// coordinate, and the velocity becomes the move actually made, so that momentum does not keep
// pressing against a face. The run ends when the gradient (without its components that point
// out of the rectangle from a face the point lies on) is not longer than gradient_tolerance,
// or at the iteration bound; a move that is not a number (from a gradient, rate or momentum that
// is not one) ends it where it is, as "Gradient not finite".
class gradient_optimization final : public optimization {
  public:
    using optimization::optimization;

    [[nodiscard]] RealVector next_approximation(const RealVector& x) override;
    [[nodiscard]] bool should_continue() override;
    [[nodiscard]] bool follows_gradient() const override { return true; }

    gradient_parameters parameters;

  private:
    cached_gradient gradient_;
    RealVector velocity_;
    bool stalled_ = false;  // the last step found no move that is a number
};

}  // namespace lumora
