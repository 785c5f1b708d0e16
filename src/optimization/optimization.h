#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "numeric/objective_functions.h"
#include "numeric/random_source.h"
#include "numeric/real_vector.h"
#include "optimization/method_kind.h"
#include "optimization/path_store.h"
#include "optimization/run_control.h"
#include "optimization/step_records.h"

namespace lumora {

// Comparison routines: 1 when the candidate a is better than the reference b.
// greater: a strict increase. not_greater: anything but an increase, so equal values and
// values that are not numbers count as better.
int greater(double a, double b);
int not_greater(double a, double b);

using comparison = int (*)(double, double);

// Which end of the objective's range a problem seeks.
enum class extremum { maximum, minimum };

// The start of a run: start itself, or a random point of the rectangle (one draw from source
// per coordinate) when start lies outside it in some coordinate. A point on a face counts as
// inside; the corners may come in either order.
RealVector start_within(const RealVector& start, const std::array<RealVector, 2>& rectangle,
                        random_source& source);

// One problem and its last solution. The methods derive from it and supply one step
// (next_approximation) and the decision whether to take another (should_continue).
class optimization {
  public:
    // Shares the objective, which it only reads, and copies the three points. A start point
    // outside the rectangle in some coordinate is replaced by a random point of it
    // (start_within). Every random draw, here and in the runs, comes from source, which must
    // outlive the object. The runs write their path into path, when one is given (so that a
    // reader may follow it while a run goes on, and a run record keep it afterwards), else
    // into a store of the object's own.
    optimization(std::shared_ptr<const function> objective_function, const RealVector& first_corner,
                 const RealVector& second_corner, const RealVector& initial_point, bool maximize,
                 random_source& source = program_random_source(),
                 std::shared_ptr<path_store> path = nullptr);
    optimization(const optimization&) = delete;
    optimization& operator=(const optimization&) = delete;
    virtual ~optimization() = default;

    // Runs the method from start_point, replacing approximations; returns the last point
    // produced by next_approximation (the start point when no step was taken).
    //
    // The first step is always taken unless a stop was requested before it. After each step
    // the observer is told; then the run ends when the method's should_continue says so, when
    // a stop is requested, when the evaluations have reached the budget, or when one more
    // element would take the path past the memory limit. A run that ends early holds exactly
    // the first points of the run it would have been; summary() says how it ended. Without
    // controls, only the method ends the run. With controls.kept_approximations, the path
    // keeps only its last elements (see path_store::keep_last).
    //
    // The run counts the objective's evaluations through a counter of its own, which shows
    // controls.watcher the values it wants; objective itself is left as it is, and only read.
    RealVector run(const run_controls& controls = {});

    // How the last run ended; meaningful after a run.
    [[nodiscard]] const run_summary& summary() const { return summary_; }

    [[nodiscard]] virtual RealVector next_approximation(const RealVector& x) = 0;
    [[nodiscard]] virtual bool should_continue() = 0;

    // Which method this is, for the outputs that name it. A class that does not say so itself
    // is named by whoever built it, through set_kind (make_optimization does).
    [[nodiscard]] virtual method_kind kind() const { return kind_; }
    void set_kind(method_kind kind) { kind_ = kind; }

    // The most trials one step makes, for a display of the trials published while a step goes
    // on (see published_trials); 0 for a method that publishes none.
    [[nodiscard]] virtual std::uint64_t trial_limit() const { return 0; }

    // Whether the method follows a gradient, so that a record of its steps has gradient norms.
    [[nodiscard]] virtual bool follows_gradient() const { return false; }

  private:
    // The storage of approximations, declared first so that it exists when they are bound.
    std::shared_ptr<path_store> path_;

  public:
    const extremum sought;
    // greater when the maximum is sought, not_greater when the minimum is.
    const comparison is_better;
    std::int32_t iteration_count = 0;
    std::array<RealVector, 2> rectangle;
    RealVector start_point;
    path_store& approximations;
    // What each step of the last run looked at, when its controls asked for it (record_steps);
    // empty otherwise.
    step_records recorded_steps;
    std::shared_ptr<const function> objective;

    // The store approximations are written into, for a run record that keeps the path once
    // the object is gone.
    [[nodiscard]] std::shared_ptr<path_store> shared_path() const { return path_; }

  protected:
    [[nodiscard]] random_source& random() const { return *random_; }

    // The rectangle's lower and upper bounds, coordinate by coordinate, whatever the order in
    // which its corners were given, written into lo and hi (in the storage they hold, when it is
    // large enough).
    void find_bounds(RealVector& lo, RealVector& hi) const;

    [[nodiscard]] bool seeks_maximum() const { return sought == extremum::maximum; }

    // The objective as the method evaluates it: during a run through the run's counter of
    // evaluations, otherwise the objective itself.
    [[nodiscard]] const function& evaluated() const;

    // should_continue names the test that failed before it returns false.
    void record_stop(run_end reason) { method_end_ = reason; }
    // For a long step: whether the running run's stop token asks to stop. The step may then
    // call abandon_step and return at once; its point is dropped and the run ends stopped.
    [[nodiscard]] bool stop_requested() const {
        return controls_ != nullptr && controls_->stop.stop_requested();
    }
    // For a step of many trials, between two of them: whether the run must end there (a stop
    // request, or the evaluation budget reached), and why. The step then calls abandon_step
    // with that reason and returns at once; its point is dropped and the run ends so. The test
    // is made before every trial, so it is kept to two loads and compares.
    [[nodiscard]] bool step_must_end() const { return stop_requested() || budget_reached(); }
    [[nodiscard]] run_end step_end_reason() const {
        return stop_requested() ? run_end::stop_requested : run_end::evaluation_budget;
    }
    void abandon_step(run_end reason = run_end::stop_requested) { step_abandoned_ = reason; }
    // How many of the last approximations the method reads (in should_continue and
    // next_approximation): a run that keeps only the end of its path keeps this many.
    [[nodiscard]] virtual std::size_t approximations_read() const { return 2; }
    // For a step that evaluates the objective itself in a loop, rather than through evaluated():
    // adds k to the run's count of evaluations (outside a run, nothing), as evaluated()'s counter
    // adds one before each evaluation.
    void count_evaluations(std::uint64_t k) const {
        if (evaluations_ != nullptr) {
            *evaluations_ += k;
        }
    }
    // Such a step, once it has counted an evaluation that gave value: shows the value to the
    // run's watcher (run_controls::watcher) when the watcher wants it. Outside a run, nothing.
    void watch(double value) const {
        if (watcher_->wants(value)) {
            watcher_->seen(value, *evaluations_);
        }
    }
    // Where a step of many trials publishes them during a run: the run's trial_counts, or none.
    [[nodiscard]] trial_counts* published_trials() const {
        return controls_ != nullptr ? controls_->trials : nullptr;
    }

    // During a run whose controls ask for a record of its steps: the record, to which a step
    // hands copies of what it looked at; none otherwise.
    [[nodiscard]] step_records* step_log() const { return recording_; }

  private:
    class counting_function;
    bool take_step(RealVector& result, const counting_function& counter,
                   const run_controls& controls);
    [[nodiscard]] bool budget_reached() const {
        return controls_ != nullptr && controls_->max_evaluations != 0 &&
               *evaluations_ >= controls_->max_evaluations;
    }

    random_source* random_;
    method_kind kind_ = method_kind::cauchy;
    run_summary summary_;
    run_end method_end_ = run_end::method_finished;
    const run_controls* controls_ = nullptr;      // during a run only
    const counting_function* counted_ = nullptr;  // during a run only
    std::uint64_t* evaluations_ = nullptr;        // the run's count, during a run only
    std::optional<run_end> step_abandoned_;       // why the step under way was abandoned
    step_records* recording_ = nullptr;           // &recorded_steps during a recorded run
    evaluation_watcher* watcher_;                 // the run's watcher, or one that wants nothing
};

// Adds one to a counter, staying at the largest value instead of overflowing.
constexpr std::int32_t saturating_increment(std::int32_t count) {
    return count == std::numeric_limits<std::int32_t>::max() ? count : count + 1;
}

}  // namespace lumora
