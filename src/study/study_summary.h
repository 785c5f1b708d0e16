#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "numeric/real_vector.h"
#include "study/runtime_curves.h"
#include "study/study_run.h"

namespace lumora {

// How a study's runs are judged.
struct study_judging {
    // A run succeeds when its value lies within tolerance (absolute) of the reference: the
    // target when given, otherwise the best value of the whole study, over every method.
    double tolerance = 1e-6;
    std::optional<double> target;
    // The target is the problem's known minimum, and the summary says so.
    bool target_is_known_minimum = false;
    // End points closer than this are one optimum; by default 1e-3 times the rectangle's
    // diagonal.
    std::optional<double> cluster_radius;
    // Without a target: the study's best value when it is known before the runs are handed
    // over (a merge that read its files once before), so that the runtime curves are tallied
    // as the runs come instead of keeping their records. The summary's curves say whether the
    // runs' best turned out to be this value.
    std::optional<double> study_best_hint;
};

// Whether a is a better value than b, as a study's best is found: a value that is not a number
// is never better, and every number is better than one that is not.
bool better_study_value(double a, double b, bool maximize);

// The default cluster radius of a rectangle: 1e-3 times its diagonal.
double default_cluster_radius(const RealVector& c0, const RealVector& c1);

// An optimum found: the best end point of the runs that ended there, its value, and how many
// runs ended there.
struct study_optimum {
    RealVector point;
    double value = 0.0;
    std::uint64_t count = 0;
};

// The summary of one method's runs.
struct method_summary {
    study_method method = study_method::cauchy;
    std::uint64_t runs = 0;
    // The best value and the end point of the first run that reached it; not a number and
    // empty when no run has a value that is a number.
    double best_value = 0.0;
    RealVector best_point;
    std::uint64_t successes = 0;
    double success_rate = 0.0;  // successes / runs, 0 without runs
    double median_evaluations = 0.0;
    double mean_evaluations = 0.0;
    // The evaluation budget of the runs (the largest, should they differ; 0 for none) and how
    // many runs it ended.
    std::uint64_t max_evaluations = 0;
    std::uint64_t budget_reached = 0;
    // The optima, the best first (ties in the order found); an end point that is not a number
    // is an optimum of its own.
    std::vector<study_optimum> optima;
    // For each of the method's runs, in order, the position of its optimum in optima.
    std::vector<std::uint32_t> optimum_of_run;
};

struct study_summary {
    bool maximize = true;
    double reference = 0.0;  // the target, or the best value of the whole study
    bool reference_is_target = false;
    bool reference_is_known_minimum = false;  // a target that is the known minimum
    double tolerance = 0.0;
    double cluster_radius = 0.0;
    // One per method that has runs, in the order of study_method.
    std::vector<method_summary> methods;
    // The runtime curves of the runs' records, measured from the reference.
    runtime_curves curves;

    [[nodiscard]] target_source source() const {
        if (reference_is_known_minimum) {
            return target_source::known_minimum;
        }
        return reference_is_target ? target_source::target : target_source::study_best;
    }
};

// The summary of a study's runs handed over one at a time, in the order of runs_in_order: what
// summarize_study gives for them all, in memory that grows with the optima and the distinct
// evaluation counts, not with the runs (unless the runs' positions among their optima are
// kept, for a picture of the basins; and, without a target, the values that stay within the
// tolerance of the best are kept, 8 bytes each).
class study_summarizer {
  public:
    study_summarizer(bool maximize, const RealVector& c0, const RealVector& c1,
                     const study_judging& judging, bool keep_optimum_of_run);
    study_summarizer(const study_summarizer&) = delete;
    study_summarizer& operator=(const study_summarizer&) = delete;
    study_summarizer(study_summarizer&&) noexcept;
    study_summarizer& operator=(study_summarizer&&) = delete;
    ~study_summarizer();

    void add(const study_run& run);
    // The summary of the runs added; the summarizer is spent.
    study_summary finish();

  private:
    struct method_state;
    void judge(method_state& state, double value);
    void prune(method_state& state) const;
    [[nodiscard]] method_summary finish_method(method_state& state) const;

    bool maximize_;
    study_judging judging_;
    double radius_;
    bool keep_optimum_of_run_;
    double best_;  // the target, or the best value so far
    curves_builder curves_;
    std::vector<std::unique_ptr<method_state>> methods_;  // by study_method
};

// The summary of a study's runs, given in the order of runs_in_order. Depends on nothing but
// the runs and these arguments, so the runs of a study's shards, put together, give the
// summary of the whole study.
study_summary summarize_study(std::span<const study_run> runs, bool maximize, const RealVector& c0,
                              const RealVector& c1, const study_judging& judging);

}  // namespace lumora
