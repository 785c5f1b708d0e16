#include "study/study_summary.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

#include "study/optimum_finder.h"

#include "support/checked_conversion.h"

namespace lumora {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Whether a is a better value than b; a value that is not a number is never better, and every
// number is better than one that is not.
bool better_value(double a, double b, bool maximize) {
    if (std::isnan(a)) {
        return false;
    }
    if (std::isnan(b)) {
        return true;
    }
    return maximize ? a > b : a < b;
}

double distance(const RealVector& a, const RealVector& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// The mean of counts whose sum is high * 2^64 + low. A sum that fits in 64 bits is divided as
// a double, as it always was; a larger one in long double.
double mean_of(std::uint64_t high, std::uint64_t low, std::uint64_t count) {
    if (high == 0) {
        return static_cast<double>(low) / static_cast<double>(count);
    }
    const long double sum =
        std::ldexp(static_cast<long double>(high), 64) + static_cast<long double>(low);
    return static_cast<double>(sum / static_cast<long double>(count));
}

// The median of the counts of a histogram (count -> how many times) of total counts.
double median(const std::map<std::uint64_t, std::uint64_t>& histogram, std::uint64_t total) {
    if (total == 0) {
        return 0.0;
    }
    const std::uint64_t middle = total / 2;
    // The counts at positions middle - 1 and middle of the sorted counts.
    std::optional<std::uint64_t> before;
    std::uint64_t seen = 0;
    for (const auto& [count, times] : histogram) {
        if (!before && total % 2 == 0 && middle - 1 < seen + times) {
            before = count;
        }
        if (middle < seen + times) {
            if (total % 2 == 1) {
                return static_cast<double>(count);
            }
            return (static_cast<double>(*before) + static_cast<double>(count)) / 2.0;
        }
        seen += times;
    }
    return 0.0;
}

}  // namespace

// What is gathered of one method's runs as they come.
struct study_summarizer::method_state {
    method_state(study_method m, double radius, bool maximize) : finder(radius, maximize) {
        summary.method = m;
        summary.best_value = not_a_number;
    }
    method_summary summary;
    optimum_finder finder;
    std::map<std::uint64_t, std::uint64_t> evaluation_histogram;
    // The sum of the counts in two words, so that it cannot saturate.
    std::uint64_t evaluation_sum = 0;
    std::uint64_t evaluation_sum_high = 0;
    // Without a target: the values that may still lie within the tolerance of the study's best.
    std::vector<double> candidates;
    std::size_t candidates_kept = 0;  // how many there were at the last pruning
};

study_summarizer::study_summarizer(bool maximize, const RealVector& c0, const RealVector& c1,
                                   const study_judging& judging, bool keep_optimum_of_run)
    : maximize_(maximize),
      judging_(judging),
      radius_(judging.cluster_radius.value_or(default_cluster_radius(c0, c1))),
      keep_optimum_of_run_(keep_optimum_of_run),
      best_(judging.target.value_or(not_a_number)),
      curves_(maximize,
              !judging.target                   ? target_source::study_best
              : judging.target_is_known_minimum ? target_source::known_minimum
                                                : target_source::target,
              judging.target, judging.study_best_hint) {}

study_summarizer::~study_summarizer() = default;
study_summarizer::study_summarizer(study_summarizer&&) noexcept = default;

void study_summarizer::add(const study_run& run) {
    const auto slot = static_cast<std::size_t>(run.method);
    if (methods_.size() <= slot) {
        methods_.resize(slot + 1);
    }
    if (!methods_[slot]) {
        methods_[slot] = std::make_unique<method_state>(run.method, radius_, maximize_);
    }
    method_state& state = *methods_[slot];
    method_summary& summary = state.summary;
    ++summary.runs;
    if (better_value(run.value, summary.best_value, maximize_)) {
        summary.best_value = run.value;
        summary.best_point = run.point;
    }
    summary.max_evaluations = std::max(summary.max_evaluations, run.max_evaluations);
    if (run.end_reason == run_end::evaluation_budget) {
        ++summary.budget_reached;
    }
    ++state.evaluation_histogram[run.evaluation_count];
    state.evaluation_sum += run.evaluation_count;
    if (state.evaluation_sum < run.evaluation_count) {
        ++state.evaluation_sum_high;
    }
    const std::uint32_t optimum = state.finder.add(run.point, run.value);
    if (keep_optimum_of_run_) {
        summary.optimum_of_run.push_back(optimum);
    }
    judge(state, run.value);
    curves_.add(run);
}

// With a target, a run's success is known at once. Without one the reference is the best value
// of the whole study, known only at the end: a value is kept while it lies within the
// tolerance of the best so far. One that does not can never succeed, since the best only gets
// better and the rounded difference grows with the exact one.
void study_summarizer::judge(method_state& state, double value) {
    if (judging_.target) {
        if (std::abs(value - *judging_.target) <= judging_.tolerance) {
            ++state.summary.successes;
        }
        return;
    }
    if (better_value(value, best_, maximize_)) {
        best_ = value;
    }
    if (std::abs(value - best_) <= judging_.tolerance) {
        state.candidates.push_back(value);
    }
    if (state.candidates.size() >= 2 * state.candidates_kept + 1024) {
        prune(state);
    }
}

void study_summarizer::prune(method_state& state) const {
    std::erase_if(state.candidates,
                  [this](double v) { return !(std::abs(v - best_) <= judging_.tolerance); });
    state.candidates_kept = state.candidates.size();
}

study_summary study_summarizer::finish() {
    study_summary summary;
    summary.maximize = maximize_;
    summary.tolerance = judging_.tolerance;
    summary.cluster_radius = radius_;
    summary.reference_is_target = judging_.target.has_value();
    summary.reference_is_known_minimum = judging_.target && judging_.target_is_known_minimum;
    summary.reference = best_;
    for (const std::unique_ptr<method_state>& state : methods_) {
        if (state) {
            summary.methods.push_back(finish_method(*state));
        }
    }
    methods_.clear();
    summary.curves = curves_.finish(best_);
    return summary;
}

method_summary study_summarizer::finish_method(method_state& state) const {
    method_summary summary = std::move(state.summary);
    if (!judging_.target) {
        summary.successes = static_cast<std::uint64_t>(
            std::count_if(state.candidates.begin(), state.candidates.end(),
                          [this](double v) { return std::abs(v - best_) <= judging_.tolerance; }));
    }
    if (summary.runs > 0) {
        summary.success_rate =
            static_cast<double>(summary.successes) / static_cast<double>(summary.runs);
        summary.mean_evaluations =
            mean_of(state.evaluation_sum_high, state.evaluation_sum, summary.runs);
    }
    summary.median_evaluations = median(state.evaluation_histogram, summary.runs);

    // The best optimum first; a stable sort keeps ties in the order found.
    std::vector<study_optimum>& found = state.finder.optima();
    std::vector<std::uint32_t> order(found.size());
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return better_value(found[a].value, found[b].value, maximize_);
    });
    std::vector<std::uint32_t> position(found.size());
    summary.optima.reserve(found.size());
    for (std::uint32_t p = 0; p < order.size(); ++p) {
        position[order[p]] = p;
        summary.optima.push_back(std::move(found[order[p]]));
    }
    for (std::uint32_t& k : summary.optimum_of_run) {
        k = position[k];
    }
    return summary;
}

bool better_study_value(double a, double b, bool maximize) {
    return better_value(a, b, maximize);
}

double default_cluster_radius(const RealVector& c0, const RealVector& c1) {
    return 1e-3 * distance(c0, c1);
}

study_summary summarize_study(std::span<const study_run> runs, bool maximize, const RealVector& c0,
                              const RealVector& c1, const study_judging& judging) {
    assert(std::is_sorted(runs.begin(), runs.end(), runs_in_order));
    study_summarizer summarizer(maximize, c0, c1, judging, true);
    for (const study_run& run : runs) {
        summarizer.add(run);
    }
    return summarizer.finish();
}

}  // namespace lumora
