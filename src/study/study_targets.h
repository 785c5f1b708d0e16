#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "optimization/run_control.h"

namespace lumora {

// Where a study's f_opt, the value its targets and its success are measured from, comes from:
// the known minimum of a gallery example, the value given with --target, or the best value of
// the study's runs (known only once every run, of every shard, has ended).
enum class target_source { known_minimum, target, study_best };

// "known_minimum", "target" or "study_best".
std::string_view target_source_identifier(target_source source);
std::optional<target_source> target_source_from(std::string_view identifier);

// The targets: f_opt + 10^k for the minimum (f_opt - 10^k for the maximum), k = 2, 1.8, ...,
// -8, as the benchmarking field's runtime curves use them.
inline constexpr std::size_t target_count = 51;

// 10^(2 - k / 5), the distance of target k from f_opt.
double target_delta(std::size_t k);

// The budgets of the fixed-budget view: 10^0, 10^1, ..., 10^7 evaluations, and the run's end.
inline constexpr std::array<std::uint64_t, 8> fixed_budgets{1,      10,      100,       1'000,
                                                            10'000, 100'000, 1'000'000, 10'000'000};

// A step of the run's best value so far, kept where f_opt is not known during the run: the
// first evaluation at which the gap between the best so far and the run's own final best fell
// to or below 10^(level / 5).
struct trail_point {
    std::int32_t level = 0;
    std::uint64_t evaluation = 0;
    friend bool operator==(const trail_point&, const trail_point&) = default;
};

// What a run reached, and when, counting every objective evaluation it made, the first being 1.
// Values are held as the minimum is sought (the negated values of a maximum). A run without a
// record (a run line of an older lumora-cli) has none of these.
struct target_record {
    // With f_opt known during the run: for each target, the evaluation at which the best value
    // so far first reached it, 0 for never (target_count entries).
    std::vector<std::uint64_t> first_hits;
    // Without: the points of the run's trail, level falling, then the final best and the
    // evaluation that first reached it. A target is then judged from the trail: to within a
    // fifth of a decade of its gap above the run's final best, and never too early.
    std::vector<trail_point> trail;
    double final_best = std::numeric_limits<double>::infinity();
    std::uint64_t final_evaluation = 0;
    // The best value so far at each of fixed_budgets the run reached, in order.
    std::vector<double> budget_best;

    [[nodiscard]] bool empty() const { return first_hits.empty() && final_evaluation == 0; }
    friend bool operator==(const target_record&, const target_record&) = default;
};

// Why a record read back cannot be one that a run of evaluation_count evaluations made, or
// nothing: first hits that fall as the targets come closer or lie beyond the run's evaluations;
// a trail whose levels do not fall within those a trail takes, whose evaluations fall or lie
// beyond its final evaluation, or a final evaluation beyond the run's; bests at budgets that
// rise, that the run did not reach, or a final best above the last of them. Such a record
// would bend every curve it is counted in.
std::optional<std::string> record_fault(const target_record& record,
                                        std::uint64_t evaluation_count);

// For each target, the evaluation at which the run first reached it (0 for never), f_opt held
// as the minimum is sought (negated for a maximum). Exact for a record of first hits; from the
// trail otherwise.
std::array<std::uint64_t, target_count> first_hits_of(const target_record& record,
                                                      double f_opt_sought);

// The best value so far at budget (as the minimum is sought): the value at the largest of
// fixed_budgets not above it the run reached, or its final best once the run had ended.
double best_at_budget(const target_record& record, std::size_t budget_index);

// Watches every objective evaluation of one run and makes its record, in memory that does not
// grow with the run when f_opt is known; without it, the run's improvements are kept until it
// ends (16 bytes each) and thinned then to the trail. As the run's watcher it is shown only the
// values that improve on the best so far; the best at each of fixed_budgets follows from them
// and from the run's count of evaluations.
class target_recorder final : public evaluation_watcher {
  public:
    // f_opt as the study seeks it (not negated); none when it is the study's best.
    target_recorder(std::optional<double> f_opt, bool maximize);
    target_recorder(const target_recorder&) = delete;
    target_recorder& operator=(const target_recorder&) = delete;
    ~target_recorder();

    // Told of each evaluation's value in turn, counting them itself: the first is evaluation 1,
    // and finish() ends the record after the last one told.
    void observe(double value) {
        ++evaluations_;
        if (wants(value)) {
            seen(value, evaluations_);
        }
    }
    // As the run's watcher: value, better than the best so far, came at the run's evaluation-th
    // evaluation (later than any shown before). A value that is no improvement changes nothing.
    void seen(double value, std::uint64_t evaluation) override;

    // The record of a run that made `evaluations` evaluations in all, of which it was shown the
    // improvements; the recorder starts again empty.
    target_record finish(std::uint64_t evaluations);
    // The record of the evaluations observed.
    target_record finish() { return finish(evaluations_); }

  private:
    void improve(double sought);
    // The best so far at each of fixed_budgets up to `evaluations` not yet recorded.
    void record_budgets_through(std::uint64_t evaluations);

    std::optional<double> f_opt_sought_;
    std::array<double, target_count> targets_{};
    std::size_t next_target_ = 0;    // the first target not yet reached
    std::uint64_t evaluations_ = 0;  // the evaluation of the last value seen or observed
    double best_ = std::numeric_limits<double>::infinity();
    std::size_t next_budget_ = 0;
    std::array<double, fixed_budgets.size()> budget_best_{};  // the first next_budget_ of them
    target_record record_;
    struct improvement {
        std::uint64_t evaluation;
        double best;
    };
    // Taken from the thread's spare buffer and given back at the end, so that the runs a
    // worker thread makes one after another grow no buffer anew.
    std::vector<improvement> improvements_;
    static std::vector<improvement>& spare_improvements();
};

}  // namespace lumora
