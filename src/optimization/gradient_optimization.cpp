#include "optimization/gradient_optimization.h"

#include <cstdint>

namespace lumora {

RealVector gradient_optimization::next_approximation(const RealVector& x) {
    if (approximations.size() == 1) {
        // A new run starts at rest.
        gradient_.forget();
        velocity_ = filled_vector(static_cast<std::int32_t>(x.size()), 0.0);
    }
    box_bounds box;
    find_bounds(box.lo, box.hi);
    // The method descends the objective for a minimum and its negative for a maximum.
    const double sign = seeks_maximum() ? -1.0 : 1.0;
    const RealVector probe =
        parameters.nesterov ? clamped(x + velocity_ * parameters.momentum, box) : x;
    const RealVector g = gradient_.at(evaluated(), probe) * sign;
    const RealVector velocity = velocity_ * parameters.momentum - g * parameters.learning_rate;
    RealVector next = clamped(x + velocity, box);
    if (step_records* const log = step_log()) {
        log->set_look(step_look::direction);
        log->set_ends(x.components(), (x + velocity).components());
    }
    if (!all_finite(next)) {
        // A gradient, rate or momentum that is not a number gives no move: the point stays,
        // and the run ends.
        stalled_ = true;
        return x;
    }
    stalled_ = false;
    velocity_ = next - x;
    return next;
}

bool gradient_optimization::should_continue() {
    const RealVector p = approximations.back();
    box_bounds box;
    find_bounds(box.lo, box.hi);
    const double sign = seeks_maximum() ? -1.0 : 1.0;
    const RealVector g = gradient_.at(evaluated(), p) * sign;
    if (stalled_) {
        record_stop(run_end::not_finite);
        return false;
    }
    if (const std::optional<run_end> stop =
            gradient_stop(g, p, box, parameters.gradient_tolerance)) {
        record_stop(*stop);
        return false;
    }
    if (!(iteration_count < parameters.max_iterations)) {
        record_stop(run_end::iteration_bound);
        return false;
    }
    return true;
}

}  // namespace lumora
