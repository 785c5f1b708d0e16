#include "optimization/optimization.h"

#include <chrono>
#include <limits>
#include <string>
#include <utility>

namespace lumora {

namespace {

// The objective seen through a counter of its evaluations.
class counting_function final : public function {
  public:
    counting_function(std::int32_t n, std::string shown_name) : function(n) {
        name = std::move(shown_name);
    }
    [[nodiscard]] double value(const RealVector& x) const override {
        ++evaluations_;
        return counted_->value(x);
    }
    [[nodiscard]] double value_at(std::span<const double> x) const override {
        ++evaluations_;
        return counted_->value_at(x);
    }
    void attach(std::unique_ptr<function> counted) noexcept { counted_ = std::move(counted); }
    std::unique_ptr<function> detach() noexcept { return std::move(counted_); }
    [[nodiscard]] std::uint64_t evaluations() const { return evaluations_; }

  private:
    std::unique_ptr<function> counted_;
    mutable std::uint64_t evaluations_ = 0;
};

// Sets the run's controls back to none when the run ends, however it ends.
class forget_on_exit {
  public:
    explicit forget_on_exit(const run_controls*& controls) : controls_(controls) {}
    forget_on_exit(const forget_on_exit&) = delete;
    forget_on_exit& operator=(const forget_on_exit&) = delete;
    ~forget_on_exit() { controls_ = nullptr; }

  private:
    const run_controls*& controls_;
};

}  // namespace

// For the length of a run, puts a counter in front of the objective and gives the objective
// back however the run ends.
class optimization::evaluation_counter {
  public:
    explicit evaluation_counter(std::unique_ptr<function>& objective) : objective_(objective) {
        if (!objective_) {
            return;
        }
        auto counter = std::make_unique<counting_function>(objective_->dimension, objective_->name);
        counter->attach(std::move(objective_));
        counter_ = counter.get();
        objective_ = std::move(counter);
    }
    evaluation_counter(const evaluation_counter&) = delete;
    evaluation_counter& operator=(const evaluation_counter&) = delete;
    ~evaluation_counter() {
        if (counter_ != nullptr) {
            objective_ = counter_->detach();
        }
    }
    [[nodiscard]] std::uint64_t evaluations() const {
        return counter_ != nullptr ? counter_->evaluations() : 0;
    }

  private:
    std::unique_ptr<function>& objective_;
    counting_function* counter_ = nullptr;
};

int greater(double a, double b) {
    return a > b ? 1 : 0;
}

int not_greater(double a, double b) {
    return a > b ? 0 : 1;
}

std::int32_t saturating_increment(std::int32_t count) {
    return count == std::numeric_limits<std::int32_t>::max() ? count : count + 1;
}

optimization::optimization(std::unique_ptr<function> objective_function,
                           const RealVector& first_corner, const RealVector& second_corner,
                           const RealVector& initial_point, bool maximize, random_source& source)
    : is_better(maximize ? greater : not_greater),
      rectangle{first_corner, second_corner},
      start_point(initial_point),
      objective(std::move(objective_function)),
      random_(&source) {
    // Each coordinate is checked against both corners, so their order does not matter; the
    // comparisons are strict, so a point on a face counts as inside.
    for (std::size_t i = 0; i < rectangle[0].size(); ++i) {
        if (start_point[i] < rectangle[0][i] && start_point[i] < rectangle[1][i]) {
            start_point = random_->uniform_point(rectangle[0], rectangle[1]);
        }
        if (start_point[i] > rectangle[0][i] && start_point[i] > rectangle[1][i]) {
            start_point = random_->uniform_point(rectangle[0], rectangle[1]);
        }
    }
}

RealVector optimization::run(const run_controls& controls) {
    const auto started = std::chrono::steady_clock::now();
    const evaluation_counter counter(objective);
    controls_ = &controls;
    const forget_on_exit forget_controls{controls_};
    summary_ = {};
    method_end_ = run_end::method_finished;
    step_abandoned_ = false;

    approximations.clear();
    approximations.push_back(start_point);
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
            if (!approximations.make_room(controls.memory_limit)) {
                reason = run_end::memory_limit;
                break;
            }
            if (!take_step(result, counter, controls)) {
                reason = run_end::stop_requested;
                break;
            }
            iteration_count = saturating_increment(iteration_count);
        }
    }
    summary_.reason = reason;
    summary_.evaluations = counter.evaluations();
    summary_.elapsed = std::chrono::steady_clock::now() - started;
    return result;
}

bool optimization::take_step(RealVector& result, const evaluation_counter& counter,
                             const run_controls& controls) {
    RealVector next = next_approximation(result);
    if (step_abandoned_) {
        step_abandoned_ = false;
        return false;
    }
    approximations.push_back(next);
    result = std::move(next);
    ++summary_.steps;
    if (controls.observer) {
        controls.observer(run_progress{summary_.steps, counter.evaluations()});
    }
    return true;
}

bool optimization::stop_requested() const {
    return controls_ != nullptr && controls_->stop.stop_requested();
}

void optimization::find_bounds(RealVector& lo, RealVector& hi) const {
    lo.clear();
    hi.clear();
    for (std::size_t i = 0; i < rectangle[0].size(); ++i) {
        lo.push_back(rectangle[1][i] < rectangle[0][i] ? rectangle[1][i] : rectangle[0][i]);
        hi.push_back(rectangle[0][i] > rectangle[1][i] ? rectangle[0][i] : rectangle[1][i]);
    }
}

}  // namespace lumora
