#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "study/study_run.h"
#include "study/study_targets.h"

namespace lumora {

// The runtime curves of one method's runs, from the runs' records, as exact counts that the
// runs of a study's shards, put together, give again.
struct method_curves {
    study_method method = study_method::cauchy;
    std::uint64_t runs = 0;  // the runs with a record
    // Evaluations -> how many (run, target) pairs were first reached at that evaluation: the
    // runtime ECDF's steps, of runs * target_count pairs in all.
    std::map<std::uint64_t, std::uint64_t> first_hits;
    // For each target: how many runs reached it, and the evaluations all runs spent until they
    // reached it or, a run that never did, all of its evaluations (saturating at 2^64 - 1).
    std::array<std::uint64_t, target_count> successes{};
    std::array<std::uint64_t, target_count> spent{};
    // For each of fixed_budgets and then the runs' end: how many runs had reached each target
    // with their best value so far there.
    std::array<std::array<std::uint64_t, target_count>, fixed_budgets.size() + 1> at_budget{};
    // While the runs come: for each budget, how many runs reached exactly the first m targets
    // (m = 0 ... target_count), from which finish makes at_budget.
    std::array<std::array<std::uint64_t, target_count + 1>, fixed_budgets.size() + 1>
        reached_first{};
    std::uint64_t max_evaluations = 0;  // the largest budget of the runs; 0 for none

    // The average runtime of target k: spent / successes; none without a success.
    [[nodiscard]] std::optional<double> average_runtime(std::size_t k) const;
    // The share of (run, target) pairs reached by evaluations.
    [[nodiscard]] double reached_share(std::uint64_t evaluations) const;
};

struct runtime_curves {
    target_source source = target_source::study_best;
    double f_opt = 0.0;
    bool maximize = false;
    // Runs without a record (lines of an older lumora-cli), left out of the curves.
    std::uint64_t runs_without_record = 0;
    // Whether the curves were tallied from a study's best given beforehand that is not the
    // best of the runs handed over (their files changed between two readings): not to be used.
    bool hint_missed = false;
    // One per method with runs, in the order of study_method.
    std::vector<method_curves> methods;
};

// The curves of runs handed over one at a time. With f_opt known before the runs (a known
// minimum, a target given) every run is tallied at once, in memory that does not grow with
// the runs; with the study's best, the runs' records are kept until finish is given the best.
class curves_builder {
  public:
    // f_opt as the study seeks it (not negated) when it is known before the runs; hint, the
    // study's best when it is known beforehand all the same (see study_judging).
    curves_builder(bool maximize, target_source source, std::optional<double> f_opt,
                   std::optional<double> hint = std::nullopt);

    void add(const study_run& run);
    // The curves of the runs added, f_opt being the study's best when not known before.
    runtime_curves finish(double study_best);

  private:
    struct kept_run {
        std::uint64_t evaluation_count;
        std::uint64_t max_evaluations;
        study_method method;
        target_record record;
    };
    void tally(study_method method, std::uint64_t evaluation_count, std::uint64_t max_evaluations,
               const target_record& record, double f_opt_sought);
    method_curves& curves_of(study_method method);
    void count_first_hits(study_method method, std::uint64_t evaluation, std::uint64_t pairs);

    bool maximize_;
    target_source source_;
    std::optional<double> f_opt_;
    std::optional<double> hint_;
    std::uint64_t without_record_ = 0;
    std::vector<std::optional<method_curves>> methods_;  // by study_method
    // The first hits below dense_hits_end, counted by evaluation in a table per method (by
    // study_method) rather than in the ordered map, whose lookups cost most of the tally of a
    // million runs; finish puts them into the map.
    static constexpr std::uint64_t dense_hits_end = std::uint64_t{1} << 16U;
    std::vector<std::vector<std::uint64_t>> dense_hits_;
    std::vector<kept_run> kept_;
};

// A step of a curve: from evaluations on, the curve stands at fraction.
struct curve_step {
    std::uint64_t evaluations = 0;
    double fraction = 0.0;
    friend bool operator==(const curve_step&, const curve_step&) = default;
};

// What a drawer of the curves takes, per method: its label, its runtime ECDF as steps (the
// share of (run, target) pairs reached by each number of evaluations; log axis of
// evaluations), the budget to mark (0 for none) and each run's own curve (the share of the
// targets it reached by each number of evaluations), to be drawn faintly behind, in the order
// of the runs.
struct method_curve_lines {
    std::string label;
    std::vector<curve_step> ecdf;
    std::uint64_t budget = 0;
    std::vector<std::vector<curve_step>> runs;
};

// The runtime ECDF of a method's curves as steps, one per distinct evaluation count.
std::vector<curve_step> ecdf_steps(const method_curves& curves);

// A run's own curve: one step per distinct evaluation count at which it reached targets.
std::vector<curve_step> run_curve(const target_record& record, double f_opt_sought);

// The lines of the curves, with the runs' own curves from runs (those of the study, in any
// order; runs of a method without curves are left out), labels from label_of.
std::vector<method_curve_lines> curve_lines(const runtime_curves& curves,
                                            std::span<const study_run> runs);

// A quartile of the best Δf (the best value so far minus f_opt, as the minimum is sought) of
// runs at one budget, from how many of them had reached each target there (a row of
// method_curves::at_budget), known to the target grid: quarters = 1, 2 or 3 for the first
// quartile, the median and the third quartile. It is the index of the closest target that at
// least quarters / 4 of the runs had reached (the smallest Δf of the grid that at least that
// share of the runs had got to or below; so of two runs the median is the better one's), its
// true value lying at most a grid step (10^0.2) below that target's. Nothing when fewer runs
// had reached even the first target (Δf 10^2): the quartile lies above it; nothing too
// without runs.
std::optional<std::size_t> reached_quartile(const std::array<std::uint64_t, target_count>& reached,
                                            std::uint64_t runs, std::uint64_t quarters);

// f_opt as the minimum is sought: negated for a maximum.
inline double sought_value(double value, bool maximize) {
    return maximize ? -value : value;
}

}  // namespace lumora
