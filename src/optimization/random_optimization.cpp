#include "optimization/random_optimization.h"

#include <algorithm>
#include <optional>

namespace lumora {

RealVector random_optimization::next_approximation(const RealVector& x) {
    iteration_count = 0;
    RealVector lo;
    RealVector hi;
    find_bounds(lo, hi);
    const RealVector ones = filled_vector(static_cast<std::int32_t>(lo.size()), 1.0);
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

    RealVector candidate;
    while (true) {
        // A stop is honoured between trials.
        if (stop_requested()) {
            publish();
            abandon_step();
            return x;
        }
        const double u = random().next_uniform();
        if (u <= parameters.mixture) {
            candidate = random().uniform_point(rectangle[0], rectangle[1]);
        } else {
            const RealVector upper = x + ones * parameters.radius;
            const RealVector lower = x - ones * parameters.radius;
            candidate = random().uniform_point(lower, upper);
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

std::uint64_t random_optimization::trial_limit() const {
    return static_cast<std::uint64_t>(std::max(parameters.max_unsuccessful, 0));
}

}  // namespace lumora
