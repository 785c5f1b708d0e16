#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <stop_token>
#include <string>
#include <string_view>

namespace lumora {

// Why a run ended: one of the methods' own stop tests, a stop on request, the evaluation budget,
// the memory limit, or the system's memory running out.
enum class run_end {
    gradient_small,      // a gradient method: the gradient's norm is not above the tolerance
    step_too_short,      // Cauchy, steepest: the last step is not longer than the minimal distance
    iteration_bound,     // the iteration count reached its bound
    trials_used_up,      // random search: a step used up its unsuccessful trials
    simplex_converged,   // Nelder-Mead: the simplex is within both tolerances
    evaluation_bound,    // Nelder-Mead: the evaluations reached their bound
    line_search_failed,  // Newton, BFGS: no point along the direction was good enough
    not_finite,          // a gradient method: the gradient (or a move) is not a finite number
    stop_requested,      // the stop token asked for it
    memory_limit,        // one more element would have taken the path past the limit
    out_of_memory,       // the path could not grow, though the limit allowed it
    method_finished,     // a method that names no test of its own said to stop
    evaluation_budget,   // the run's objective evaluations reached run_controls::max_evaluations
};

// The reason as a sentence start: "Gradient small", "Step shorter than the minimal distance",
// "Iteration bound reached", "Unsuccessful trials used up", "Simplex converged", "Evaluation
// bound reached", "Line search failed", "Gradient not finite", "Stopped", "Memory limit reached",
// "Out of memory", "Finished", "Evaluation budget reached".
std::string_view run_end_text(run_end reason);

// The reason as an identifier, for files that programs read: "gradient_small",
// "step_too_short", "iteration_bound", "trials_used_up", "simplex_converged",
// "evaluation_bound", "line_search_failed", "not_finite", "stop_requested", "memory_limit",
// "out_of_memory", "method_finished" or "evaluation_budget".
std::string_view run_end_identifier(run_end reason);

// Every reason, in the order of the enumeration, for readers that map identifiers back.
inline constexpr std::array<run_end, 13> all_run_ends = {
    run_end::gradient_small,     run_end::step_too_short,    run_end::iteration_bound,
    run_end::trials_used_up,     run_end::simplex_converged, run_end::evaluation_bound,
    run_end::line_search_failed, run_end::not_finite,        run_end::stop_requested,
    run_end::memory_limit,       run_end::out_of_memory,     run_end::method_finished,
    run_end::evaluation_budget};

// What one run did.
struct run_summary {
    std::uint64_t steps = 0;        // calls of next_approximation whose point was kept
    std::uint64_t evaluations = 0;  // objective evaluations made by the method during the run
    std::chrono::steady_clock::duration elapsed{};
    run_end reason = run_end::method_finished;
};

// How the last run ended, for a status line: "Stopped after 1,234,567 steps." after a stop,
// or "Out of memory after 12 steps.", otherwise for example "Step shorter than the minimal
// distance after 12 steps, 634 evaluations." Counts are grouped by thousands with commas; "1 step",
// "1 evaluation".
std::string run_end_message(const run_summary& summary);

// The counts grouped by thousands with commas: 1234567 gives "1,234,567".
std::string grouped_count(std::uint64_t count);

// What the observer is told after each step.
struct run_progress {
    std::uint64_t steps = 0;        // steps done so far in this run
    std::uint64_t evaluations = 0;  // objective evaluations so far in this run
};

// Called on the running thread after each step, once the step's point is in the path (and
// published to readers). It must be cheap; it must not touch the optimizer.
using run_observer = std::function<void(const run_progress&)>;

// The trials of a method whose steps try many points (the random search), published by the
// running thread for a display on another while a step goes on. Only the running thread writes
// them, and every access is atomic and relaxed: a reader sees each count as it stood a moment
// ago, never a torn value, and the run pays one plain store per publication. The two counts
// are published one after the other, so a reader may see one a publication ahead of the other.
struct trial_counts {
    // A step publishes its trials after every this many trials and when it ends.
    static constexpr std::int32_t publication_interval = 1024;

    std::atomic<std::uint64_t> step{0};  // trials of the step under way (or of the last one)
    std::atomic<std::uint64_t> run{0};   // trials of the run so far

    // Running thread: the step under way has made step_trials trials, new_trials of them since
    // its last publication.
    void publish(std::uint64_t step_trials, std::uint64_t new_trials) {
        step.store(step_trials, std::memory_order_relaxed);
        run.store(run.load(std::memory_order_relaxed) + new_trials, std::memory_order_relaxed);
    }
    // Before a run starts, on the thread that starts it: both counts back to 0.
    void reset() {
        step.store(0, std::memory_order_relaxed);
        run.store(0, std::memory_order_relaxed);
    }
};

// Watches the objective's values while a run goes on, for a record of what the run reached and
// when (a study's targets). The run counts every evaluation and shows the watcher a value only
// when value * sense < threshold, in the direction the watcher seeks (sense 1 for a minimum, -1
// for a maximum): one multiply and compare per evaluation, so a watcher that needs only the
// values better than some bound (the best so far) costs the run next to nothing. A value that
// is not a number is never shown.
class evaluation_watcher {
  public:
    // value is the objective's value at the run's evaluation-th evaluation, the first being 1.
    virtual void seen(double value, std::uint64_t evaluation) = 0;
    [[nodiscard]] bool wants(double value) const { return value * sense_ < threshold_; }

  protected:
    // Shown every value below infinity, as sought, until the threshold is set.
    explicit evaluation_watcher(bool maximize) : sense_(maximize ? -1.0 : 1.0) {}
    evaluation_watcher(const evaluation_watcher&) = default;
    evaluation_watcher& operator=(const evaluation_watcher&) = default;
    ~evaluation_watcher() = default;

    // From now on only values below sought, as the watcher seeks them, are shown.
    void show_below(double sought) { threshold_ = sought; }
    [[nodiscard]] double sense() const { return sense_; }

  private:
    double sense_;
    double threshold_ = std::numeric_limits<double>::infinity();
};

// 2 GiB.
inline constexpr std::size_t default_memory_limit = std::size_t{2} << 30U;

// What a run is asked to do beyond its method's own parameters. The default runs to the end,
// reports to nobody and keeps the path within the default memory limit.
struct run_controls {
    run_observer observer;
    // Honoured between steps (and between the trials of a random step): the run ends with
    // reason stop_requested, keeping the points found so far.
    std::stop_token stop;
    // Bytes the stored path may hold. Its first block (the start point and the first step at
    // least) is always kept.
    std::size_t memory_limit = default_memory_limit;
    // Where a method of many trials per step publishes them while it runs; none when nobody
    // reads them. It must outlive the run.
    trial_counts* trials = nullptr;
    // The budget of objective evaluations, 0 for none. It is looked at where a stop request is:
    // after each step that the method would follow with another (once should_continue has said
    // so, and so after the evaluations of its own test), and between the trials of a random
    // step. A run whose evaluations have reached the budget there ends with reason
    // evaluation_budget. So a step of a bounded number of evaluations (a Cauchy step) is
    // finished and may take the count past the budget, while a random step ends at the first
    // trial boundary at or past the budget, its unfinished trials dropped as after a stop. The
    // first step is always taken. The rule depends only on the run, so a run with a budget
    // goes the same way wherever it runs (alone, or as one of a study's).
    std::uint64_t max_evaluations = 0;
    // How many of the last approximations the path keeps; 0 keeps them all. A run that needs
    // only its end (a study's) keeps the few its method reads, so its memory does not grow
    // with its length. The method's own need (at least two) always wins over a smaller number.
    std::size_t kept_approximations = 0;
    // Whether the run keeps a record of what each step looked at (optimization::recorded_steps),
    // for a replay of the run. The record holds copies only: the run goes exactly as without.
    bool record_steps = false;
    // Shown the values of the run's evaluations that it wants, in the order they are made; none
    // when nobody watches. It must outlive the run. Watching changes nothing of the run.
    evaluation_watcher* watcher = nullptr;
};

// A limit given in MiB as bytes, saturating at the largest size.
std::size_t memory_limit_from_mib(std::uint64_t mib);

}  // namespace lumora
