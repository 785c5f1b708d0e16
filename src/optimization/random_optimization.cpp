#include "optimization/random_optimization.h"

#include <algorithm>
#include <optional>
#include <span>

#include "numeric/builtin_formulas.h"
#include "numeric/objective_functions.h"

namespace lumora {

namespace {

// Whether f is the built-in function of this formula, whose value a step may then find without
// a virtual call.
template <typename Formula>
bool is_builtin(const function& f) {
    return dynamic_cast<const builtin_function<Formula>*>(&f) != nullptr;
}

}  // namespace

RealVector random_optimization::next_approximation(const RealVector& x) {
    // Each trial evaluates the objective once; the step counts the evaluations itself rather
    // than through the run's counter, and finds a built-in function's value in line: a trial
    // of a small problem is then not two virtual calls longer than the evaluation.
    const auto counted = [this]<typename Formula>(Formula) {
        return [this](const RealVector& point) {
            count_evaluations(1);
            const double value = builtin_value<Formula>(point.components());
            watch(value);
            return value;
        };
    };
    const function& f = *objective;
    if (is_builtin<dome_formula>(f)) {
        return make_trials(x, counted(dome_formula{}));
    }
    if (is_builtin<formula_1>(f)) {
        return make_trials(x, counted(formula_1{}));
    }
    if (is_builtin<formula_2>(f)) {
        return make_trials(x, counted(formula_2{}));
    }
    return make_trials(x, [this, &f](const RealVector& point) {
        count_evaluations(1);
        const double value = f.value(point);
        watch(value);
        return value;
    });
}

template <typename Evaluate>
RealVector random_optimization::make_trials(const RealVector& x, Evaluate evaluate) {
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

    if (step_.powers.size() < lo.size()) {
        step_.powers = multiplier_powers(lo.size());
    }
    const std::span<const std::uint32_t> powers = step_.powers;
    RealVector& candidate = step_.candidate;
    step_records* const log = step_log();
    if (log != nullptr) {
        log->set_look(step_look::trials);
    }
    const bool few_variables = lo.size() <= 4;
    while (true) {
        // A stop, or the evaluation budget, is honoured between trials.
        if (step_must_end()) {
            publish();
            abandon_step(step_end_reason());
            return x;
        }
        const double u = random().next_uniform();
        if (few_variables) {
            // The same draws in line: a point of a few coordinates is drawn in less time than
            // a call takes.
            if (u <= parameters.mixture) {
                random().uniform_point_into(rectangle[0], rectangle[1], candidate, powers,
                                            [](std::size_t, double c) { return c; });
            } else {
                random().uniform_point_into(lower, upper, candidate, powers,
                                            [&lo, &hi](std::size_t i, double c) {
                                                const double lowered = hi[i] < c ? hi[i] : c;
                                                return lo[i] > lowered ? lo[i] : lowered;
                                            });
            }
        } else if (u <= parameters.mixture) {
            random().uniform_point_into(rectangle[0], rectangle[1], candidate, powers);
        } else {
            // Cut back to the rectangle.
            random().uniform_box_point_into(lower, upper, lo, hi, candidate, powers);
        }
        iteration_count = saturating_increment(iteration_count);
        if (log != nullptr &&
            static_cast<std::size_t>(iteration_count) < step_records::most_trials) {
            log->add_point(candidate.components());
        }
        if (published != nullptr && iteration_count % trial_counts::publication_interval == 0) {
            publish();
        }
        if (iteration_count >= parameters.max_unsuccessful) {
            break;  // the last trial is returned without comparison
        }
        // Only a strict improvement ends the step: accepting equal values would let a
        // minimisation on a flat region or at a corner step forever.
        const double candidate_value = evaluate(candidate);
        if (!current_value) {
            current_value = evaluate(x);
        }
        const bool better =
            maximum ? candidate_value > *current_value : candidate_value < *current_value;
        if (better) {
            break;
        }
    }
    publish();
    if (log != nullptr && static_cast<std::size_t>(iteration_count) >= step_records::most_trials) {
        // The point the step returns, its last trial, is kept however many came before it.
        log->add_point(candidate.components());
    }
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
