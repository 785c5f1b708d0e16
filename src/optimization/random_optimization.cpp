#include "optimization/random_optimization.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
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

// How the coordinates of a trial of a few variables are drawn from one distribution: base[i] +
// width[i] * u, then cut back to [lo[i], hi[i]] as the small box is. The whole rectangle's plan
// cuts to infinite bounds, which leave every number as it is (infinity < c and -infinity > c
// are false for every c), so both distributions draw through the same instructions and the
// choice between them is no branch.
template <std::size_t extent>
struct draw_plan {
    std::array<double, extent> base;
    std::array<double, extent> width;
    std::array<double, extent> lo;
    std::array<double, extent> hi;
};

// The plan of the draw a + (b - a) * u, for the coordinates of a; cut back to [lo, hi] when they
// are given, else left as drawn.
template <std::size_t extent>
draw_plan<extent> plan_of(const RealVector& a, const RealVector& b, const RealVector* lo = nullptr,
                          const RealVector* hi = nullptr) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    draw_plan<extent> plan{};
    for (std::size_t i = 0; i < extent; ++i) {
        plan.base[i] = a[i];
        plan.width[i] = b[i] - a[i];
        plan.lo[i] = lo != nullptr ? (*lo)[i] : -infinity;
        plan.hi[i] = hi != nullptr ? (*hi)[i] : infinity;
    }
    return plan;
}

// One trial point by plan, from the source's state, which moves past the point's draws: the
// numbers uniform_point_into gives with the same corners and cut.
template <std::size_t extent>
void draw_point(random_source& source, const draw_plan<extent>& plan,
                std::span<const std::uint32_t> powers, std::array<double, extent>& point) {
    const std::uint32_t start = source.state;
    for (std::size_t i = 0; i < extent; ++i) {
        const double c = plan.base[i] + plan.width[i] * random_source::uniform_at(start, powers[i]);
        const double lowered = plan.hi[i] < c ? plan.hi[i] : c;
        point[i] = plan.lo[i] > lowered ? plan.lo[i] : lowered;
    }
    source.state = start * powers[extent - 1];
}

}  // namespace

// What every trial of a step does, however it is drawn and evaluated: it is counted and
// published (every publication_interval trials and when the step ends), the trial limit makes
// it the last, uncompared, and otherwise its value is counted, shown to the run's watcher and
// compared with the current point's (evaluated, counted and shown at the first comparison). A
// stop or the budget ends the step before a trial.
class random_optimization::trial_tally {
  public:
    explicit trial_tally(random_optimization& method)
        : method_(method),
          published_(method.published_trials()),
          limit_(method.parameters.max_unsuccessful),
          maximum_(method.seeks_maximum()) {}

    // Before a trial is drawn: whether a stop or the evaluation budget ends the step there. The
    // step is then abandoned with its trials so far published, and returns x.
    [[nodiscard]] bool ends_before_trial() {
        if (!method_.step_must_end()) {
            return false;
        }
        finish();
        method_.abandon_step(method_.step_end_reason());
        return true;
    }
    // A trial has been drawn: whether it is the step's last, returned without comparison.
    [[nodiscard]] bool last_after_drawing() {
        trials_ = saturating_increment(trials_);
        if (published_ != nullptr && trials_ % trial_counts::publication_interval == 0) {
            publish();
        }
        return trials_ >= limit_;
    }
    [[nodiscard]] std::int32_t trials() const { return trials_; }
    // The drawn trial's value: whether it is better than the current point's, which ends the
    // step. Only a strict improvement ends it: accepting equal values would let a minimisation
    // on a flat region or at a corner step forever.
    template <typename EvaluateCurrent>
    [[nodiscard]] bool better(double value, EvaluateCurrent evaluate_current) {
        evaluated(value);
        if (!current_) {
            current_ = evaluate_current();
            evaluated(*current_);
        }
        return maximum_ ? value > *current_ : value < *current_;
    }
    // The step ends: its count of trials is set and published.
    void finish() {
        method_.iteration_count = trials_;
        publish();
    }

  private:
    void evaluated(double value) {
        method_.count_evaluations(1);
        method_.watch(value);
    }
    void publish() {
        if (published_ != nullptr) {
            published_->publish(static_cast<std::uint64_t>(trials_),
                                static_cast<std::uint64_t>(trials_ - published_count_));
            published_count_ = trials_;
        }
    }

    random_optimization& method_;
    trial_counts* published_;
    std::int32_t limit_;
    bool maximum_;
    std::int32_t trials_ = 0;
    std::int32_t published_count_ = 0;
    std::optional<double> current_;
};

RealVector random_optimization::next_approximation(const RealVector& x) {
    prepare_step(x);
    // Each trial evaluates the objective once; the step counts the evaluations itself rather
    // than through the run's counter, and finds a built-in function's value in line: a trial of
    // a small problem is then not two virtual calls longer than the evaluation. A run that
    // records its steps takes the plain way, which records its trials.
    if (step_log() == nullptr) {
        switch (objective_formula()) {
            case formula_kind::dome:
                return builtin_trials<dome_formula>(x);
            case formula_kind::formula_1:
                return builtin_trials<formula_1>(x);
            case formula_kind::formula_2:
                return builtin_trials<formula_2>(x);
            case formula_kind::other:
                break;
        }
    }
    const function& f = *objective;
    return make_trials(x, [&f](const RealVector& point) { return f.value(point); });
}

random_optimization::formula_kind random_optimization::objective_formula() {
    // The type's own record, compared by address: the same record is the same type, so the
    // classification made for it holds, and a lookup through the class hierarchy is made once.
    const function& f = *objective;
    const std::type_info& type = typeid(f);
    if (&type != classified_type_) {
        classified_kind_ = is_builtin<dome_formula>(f) ? formula_kind::dome
                           : is_builtin<formula_1>(f)  ? formula_kind::formula_1
                           : is_builtin<formula_2>(f)  ? formula_kind::formula_2
                                                       : formula_kind::other;
        classified_type_ = &type;
    }
    return classified_kind_;
}

void random_optimization::prepare_step(const RealVector& x) {
    find_bounds(step_.lo, step_.hi);
    // The small box around x is the same for every trial of the step: x - ones * radius to
    // x + ones * radius, found once, as x -/+ radius (a product with 1 is exact).
    const std::size_t n = x.size();
    assert(step_.lo.size() >= n);
    step_.lower.resize(n);
    step_.upper.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        step_.upper[i] = x[i] + parameters.radius;
        step_.lower[i] = x[i] - parameters.radius;
    }
    if (step_.powers.size() < step_.lo.size()) {
        step_.powers = multiplier_powers(step_.lo.size());
    }
}

template <typename Evaluate>
RealVector random_optimization::make_trials(const RealVector& x, Evaluate evaluate) {
    iteration_count = 0;
    const RealVector& lo = step_.lo;
    const RealVector& hi = step_.hi;
    const RealVector& lower = step_.lower;
    const RealVector& upper = step_.upper;
    const std::span<const std::uint32_t> powers = step_.powers;
    RealVector& candidate = step_.candidate;
    trial_tally tally(*this);
    step_records* const log = step_log();
    if (log != nullptr) {
        log->set_look(step_look::trials);
    }
    const bool few_variables = lo.size() <= 4;
    while (true) {
        // A stop, or the evaluation budget, is honoured between trials.
        if (tally.ends_before_trial()) {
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
        const bool last = tally.last_after_drawing();
        if (log != nullptr &&
            static_cast<std::size_t>(tally.trials()) < step_records::most_trials) {
            log->add_point(candidate.components());
        }
        if (last) {
            break;  // the last trial is returned without comparison
        }
        if (tally.better(evaluate(candidate), [&] { return evaluate(x); })) {
            break;
        }
    }
    tally.finish();
    if (log != nullptr && static_cast<std::size_t>(tally.trials()) >= step_records::most_trials) {
        // The point the step returns, its last trial, is kept however many came before it.
        log->add_point(candidate.components());
    }
    return candidate;
}

template <typename Formula>
RealVector random_optimization::builtin_trials(const RealVector& x) {
    iteration_count = 0;
    // A point without coordinates, or one whose length is not the rectangle's, takes the plain
    // loop, which draws as before whatever the lengths.
    const bool same_lengths = rectangle[0].size() == x.size() && rectangle[1].size() == x.size();
    switch (same_lengths ? x.size() : 0) {
        case 0:
            return make_trials(x, [](const RealVector& point) {
                return builtin_value<Formula>(point.components());
            });
        case 1:
            return fixed_extent_trials<Formula, 1>(x);
        case 2:
            return fixed_extent_trials<Formula, 2>(x);
        case 3:
            return fixed_extent_trials<Formula, 3>(x);
        case 4:
            return fixed_extent_trials<Formula, 4>(x);
        default:
            return batched_trials<Formula>(x);
    }
}

template <typename Formula, std::size_t extent>
RealVector random_optimization::fixed_extent_trials(const RealVector& x) {
    assert(x.size() == extent && rectangle[0].size() == extent && rectangle[1].size() == extent);
    // Index 1 when u <= mixture: the whole rectangle; 0: the small box, cut back to it.
    const std::array<draw_plan<extent>, 2> plans{
        plan_of<extent>(step_.lower, step_.upper, &step_.lo, &step_.hi),
        plan_of<extent>(rectangle[0], rectangle[1])};
    const std::span<const std::uint32_t> powers = step_.powers;
    random_source& source = random();
    const double mixture = parameters.mixture;
    std::array<double, extent> point{};
    const auto value_of = [](std::span<const double, extent> p) { return Formula::at(p); };
    const auto current = [&x, &value_of] {
        return value_of(std::span<const double, extent>(x.components().data(), extent));
    };
    trial_tally tally(*this);
    while (true) {
        if (tally.ends_before_trial()) {
            return x;
        }
        const double u = source.next_uniform();
        draw_point(source, plans[u <= mixture ? 1 : 0], powers, point);
        if (tally.last_after_drawing() ||
            tally.better(value_of(std::span<const double, extent>(point)), current)) {
            break;
        }
    }
    tally.finish();
    RealVector candidate;
    candidate.assign(point);
    return candidate;
}

template <typename Formula>
RealVector random_optimization::batched_trials(const RealVector& x) {
    const std::span<const std::uint32_t> powers = step_.powers;
    random_source& source = random();
    const auto draw = [&](RealVector& point) {
        if (source.next_uniform() <= parameters.mixture) {
            source.uniform_point_into(rectangle[0], rectangle[1], point, powers);
        } else {
            source.uniform_box_point_into(step_.lower, step_.upper, step_.lo, step_.hi, point,
                                          powers);
        }
    };
    const auto current = [&x] { return builtin_value<Formula>(x.components()); };
    std::array<RealVector, trial_batch>& points = step_.batch;
    trial_tally tally(*this);
    // Draws the next count trials, evaluates them together (their sums side by side, each a
    // chain of dependent additions as long as the point), then takes them in turn. The trials
    // after one that ends the step, or before which a stop or the budget ends it, are dropped
    // and the source set back to where the last one taken left it: they were never made,
    // counted, shown or published. Returns the step's point once it has ended, else nothing.
    const auto batch =
        [&]<std::size_t count>(std::integral_constant<std::size_t, count>) -> const RealVector* {
        std::array<std::uint32_t, count> state_after{};
        std::array<std::span<const double>, count> drawn;
        for (std::size_t k = 0; k < count; ++k) {
            draw(points[k]);
            state_after[k] = source.state;
            drawn[k] = points[k].components();
        }
        const std::array<double, count> norms = formulas::squared_norms(drawn);
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0 && tally.ends_before_trial()) {
                source.state = state_after[k - 1];
                return &x;
            }
            if (tally.last_after_drawing() ||
                tally.better(Formula::from_norm(points[k][0], norms[k]), current)) {
                source.state = state_after[k];
                tally.finish();
                return &points[k];
            }
        }
        return nullptr;
    };
    while (true) {
        if (tally.ends_before_trial()) {
            return x;
        }
        // One trial first, then two, then four at a time: a step that ends soon draws few
        // trials it drops.
        const std::int32_t made = tally.trials();
        const RealVector* const end =
            made == 0   ? batch(std::integral_constant<std::size_t, 1>{})
            : made == 1 ? batch(std::integral_constant<std::size_t, 2>{})
                        : batch(std::integral_constant<std::size_t, trial_batch>{});
        if (end != nullptr) {
            return *end;
        }
    }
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
