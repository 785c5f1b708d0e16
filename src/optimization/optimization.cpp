#include "optimization/optimization.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

namespace lumora {

namespace {

// Calls its function when it goes out of scope, however the scope is left.
template <typename Action>
class on_exit {
  public:
    explicit on_exit(Action action) : action_(action) {}
    on_exit(const on_exit&) = delete;
    on_exit& operator=(const on_exit&) = delete;
    ~on_exit() { action_(); }

  private:
    Action action_;
};

// The watcher of a run that nobody watches: it wants no value, so that the run's test of each
// evaluation is the same one compare, watched or not.
class no_watcher final : public evaluation_watcher {
  public:
    no_watcher() : evaluation_watcher(false) {
        show_below(-std::numeric_limits<double>::infinity());
    }
    void seen(double /*value*/, std::uint64_t /*evaluation*/) override {}
};

evaluation_watcher& nobody() {
    static no_watcher none;
    return none;
}

}  // namespace

// The objective seen through a counter of its evaluations, for the length of one run; each value
// the run's watcher wants is shown to it with its evaluation's number.
class optimization::counting_function final : public function {
  public:
    counting_function(const function& counted, evaluation_watcher& watcher)
        : function(counted.dimension), counted_(counted), watcher_(watcher) {
        name = counted.name;
    }
    [[nodiscard]] double value(const RealVector& x) const override {
        ++evaluations_;
        return watched(counted_.value(x));
    }
    [[nodiscard]] double value_at(std::span<const double> x) const override {
        ++evaluations_;
        return watched(counted_.value_at(x));
    }
    [[nodiscard]] std::uint64_t evaluations() const { return evaluations_; }
    // The count itself, which a step of many trials compares with the budget before each, and
    // adds to where it evaluates the objective itself.
    [[nodiscard]] std::uint64_t* count() const { return &evaluations_; }

  private:
    double watched(double value) const {
        if (watcher_.wants(value)) {
            watcher_.seen(value, evaluations_);
        }
        return value;
    }

    const function& counted_;
    evaluation_watcher& watcher_;
    mutable std::uint64_t evaluations_ = 0;
};

int greater(double a, double b) {
    return a > b ? 1 : 0;
}

int not_greater(double a, double b) {
    // Testing a > b, not a <= b, is what gives 1 when either value is not a number.
    return a > b ? 0 : 1;
}

optimization::optimization(std::shared_ptr<const function> objective_function,
                           const RealVector& first_corner, const RealVector& second_corner,
                           const RealVector& initial_point, bool maximize, random_source& source,
                           std::shared_ptr<path_store> path)
    : path_(path ? std::move(path) : std::make_shared<path_store>()),
      sought(maximize ? extremum::maximum : extremum::minimum),
      is_better(maximize ? greater : not_greater),
      rectangle{first_corner, second_corner},
      start_point(start_within(initial_point, rectangle, source)),
      approximations(*path_),
      objective(std::move(objective_function)),
      random_(&source),
      watcher_(&nobody()) {}

RealVector start_within(const RealVector& start, const std::array<RealVector, 2>& rectangle,
                        random_source& source) {
    // Each coordinate is checked against both corners, so their order does not matter; the
    // comparisons are strict, so a point on a face counts as inside. Once replaced, the point
    // lies inside, so at most one point is drawn.
    for (std::size_t i = 0; i < rectangle[0].size(); ++i) {
        if ((start[i] < rectangle[0][i] && start[i] < rectangle[1][i]) ||
            (start[i] > rectangle[0][i] && start[i] > rectangle[1][i])) {
            return source.uniform_point(rectangle[0], rectangle[1]);
        }
    }
    return start;
}

RealVector optimization::run(const run_controls& controls) {
    const auto started = std::chrono::steady_clock::now();
    watcher_ = controls.watcher != nullptr ? controls.watcher : &nobody();
    const counting_function counter(*objective, *watcher_);
    controls_ = &controls;
    counted_ = &counter;
    evaluations_ = counter.count();
    const on_exit forget_controls{[this] {
        controls_ = nullptr;
        counted_ = nullptr;
        evaluations_ = nullptr;
        watcher_ = &nobody();
    }};
    summary_ = {};
    method_end_ = run_end::method_finished;
    step_abandoned_.reset();

    approximations.clear();
    approximations.keep_last(controls.kept_approximations == 0
                                 ? 0
                                 : std::max(controls.kept_approximations, approximations_read()));
    approximations.push_back(start_point);
    recorded_steps.clear();
    recording_ = nullptr;
    if (controls.record_steps) {
        recorded_steps.start(start_point.size());
        recording_ = &recorded_steps;
    }
    RealVector result = start_point;
    run_end reason = run_end::stop_requested;
    // The first step is taken without asking should_continue; iteration_count counts every
    // step but the first.
    if (!controls.stop.stop_requested() && take_step(result, counter, controls)) {
        while (true) {
            if (!should_continue()) {
                reason = method_end_;
                break;
            }
            if (controls.stop.stop_requested()) {
                reason = run_end::stop_requested;
                break;
            }
            if (budget_reached()) {
                reason = run_end::evaluation_budget;
                break;
            }
            if (!approximations.make_room(controls.memory_limit)) {
                reason = approximations.next_block_within(controls.memory_limit)
                             ? run_end::out_of_memory
                             : run_end::memory_limit;
                break;
            }
            if (!take_step(result, counter, controls)) {
                reason = *step_abandoned_;
                break;
            }
            iteration_count = saturating_increment(iteration_count);
        }
    } else if (step_abandoned_) {
        reason = *step_abandoned_;
    }
    summary_.reason = reason;
    summary_.evaluations = counter.evaluations();
    summary_.elapsed = std::chrono::steady_clock::now() - started;
    if (recording_ != nullptr) {
        recorded_steps.finish(approximations, *objective, follows_gradient());
        recording_ = nullptr;
    }
    return result;
}

bool optimization::take_step(RealVector& result, const counting_function& counter,
                             const run_controls& controls) {
    RealVector next = next_approximation(result);
    if (step_abandoned_) {
        if (recording_ != nullptr) {
            recording_->drop_step();
        }
        return false;
    }
    if (recording_ != nullptr) {
        recording_->end_step(counter.evaluations());
    }
    approximations.push_back(next);
    result = std::move(next);
    ++summary_.steps;
    if (controls.observer) {
        controls.observer(run_progress{summary_.steps, counter.evaluations()});
    }
    return true;
}

const function& optimization::evaluated() const {
    if (counted_ != nullptr) {
        return *counted_;
    }
    return *objective;
}

void optimization::find_bounds(RealVector& lo, RealVector& hi) const {
    lo.clear();
    hi.clear();
    for (std::size_t i = 0; i < rectangle[0].size(); ++i) {
        // Corners (3, 1) and (0, 2) give lo = (0, 1) and hi = (3, 2).
        lo.push_back(rectangle[1][i] < rectangle[0][i] ? rectangle[1][i] : rectangle[0][i]);
        hi.push_back(rectangle[0][i] > rectangle[1][i] ? rectangle[0][i] : rectangle[1][i]);
    }
}

}  // namespace lumora
