#include "optimization/random_optimization.h"

#include <optional>

namespace lumora {

RealVector random_optimization::next_approximation(const RealVector& x) {
    iteration_count = 0;
    RealVector& lo = step_.lo;
    RealVector& hi = step_.hi;
    find_bounds(lo, hi);
    // The small box around x is the same for every trial of the step: it is found once, and
    // each trial draws its point into the one candidate buffer, so a trial allocates nothing.
    const RealVector ones = filled_vector(static_cast<std::int32_t>(lo.size()), 1.0);
    const RealVector upper = x + ones * parameters.radius;
    const RealVector lower = x - ones * parameters.radius;
    const bool maximum = seeks_maximum();
    std::optional<double> current_value;  // evaluated at the first comparison only
    // A step may try up to max_unsuccessful points: a display on another thread learns how far
    // it has come every publication_interval trials and at its end.
    trial_counts* const published = published_trials();
    std::int32_t published_count = 0;
    const auto publish = [&] {
        if (published != nullptr) {
            published->publish(static_cast<std::uint64_t>(iteration_count),
                               static_cast<std::uint64_t>(iteration_count - published_count));
            published_count = iteration_count;
        }
    };

    RealVector& candidate = step_.candidate;
    while (true) {
        // A stop, or the evaluation budget, is honoured between trials.
        if (const std::optional<run_end> interruption = step_interruption()) {
            publish();
            abandon_step(*interruption);
            return x;
        }
        const double u = random().next_uniform();
        if (u <= parameters.mixture) {
            random().uniform_point_into(rectangle[0], rectangle[1], candidate);
        } else {
            random().uniform_point_into(lower, upper, candidate);
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (hi[i] < candidate[i]) {
                    candidate[i] = hi[i];
                }
                if (lo[i] > candidate[i]) {
                    candidate[i] = lo[i];
                }
            }
        }
        iteration_count = saturating_increment(iteration_count);
        if (published != nullptr && iteration_count % trial_counts::publication_interval == 0) {
            publish();
        }
        if (iteration_count >= parameters.max_unsuccessful) {
            break;  // the last trial is returned without comparison
        }
        // Only a strict improvement ends the step: accepting equal values would let a
        // minimisation on a flat region or at a corner step forever.
        const double candidate_value = evaluated().value(candidate);
        if (!current_value) {
            current_value = evaluated().value(x);
        }
        const bool better =
            maximum ? candidate_value > *current_value : candidate_value < *current_value;
        if (better) {
            break;
        }
    }
    publish();
    return candidate;
}

bool random_optimization::should_continue() {
    if (iteration_count < parameters.max_unsuccessful) {
        return true;
    }
    approximations.swap_last_two();
    record_stop(run_end::trials_used_up);
    return false;
}

}  // namespace lumora
