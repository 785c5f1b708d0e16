// A study run's record of the targets, made by watching the run's own count of evaluations, is
// the record a recorder told of every evaluation of the objective makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "optimization/method_catalog.h"
#include "optimization/optimization_run.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"
#include "study/study_run.h"

namespace lumora {
namespace {

// The objective seen through a recorder that is told of every evaluation while armed: the plain
// way to record a run, which the run's watcher must match.
class recording_function final : public function {
  public:
    // The base is built before the members, so inner is still there to give its dimension when it
    // is read; only then does inner_ take it over. The recorder is kept by address and must
    // outlive this object.
    recording_function(std::unique_ptr<function> inner, target_recorder& recorder)
        : function(inner->dimension), inner_(std::move(inner)), recorder_(&recorder) {}
    // Both forms of evaluation go to the same form of the inner objective, so the run sees the
    // very numbers it would see unwrapped, and each call is told to the recorder once.
    [[nodiscard]] double value(const RealVector& x) const override {
        return observed(inner_->value(x));
    }
    [[nodiscard]] double value_at(std::span<const double> x) const override {
        return observed(inner_->value_at(x));
    }
    void set_armed(bool armed) { armed_ = armed; }

  private:
    // The value is handed back unchanged whether armed or not: recording must not alter the path
    // of the run, or the two runs would not be comparable.
    double observed(double v) const {
        if (armed_) {
            recorder_->observe(v);
        }
        return v;
    }
    std::unique_ptr<function> inner_;
    target_recorder* recorder_;
    // Starts unarmed, so that an evaluation made while the problem is being set up would not be
    // taken for one of the run's.
    bool armed_ = false;
};

// What the comparison needs, held by value, since the problem, the recorder and the run are local
// to wrapped_run and end with it.
struct wrapped_result {
    target_record record;
    RealVector point;
    std::uint64_t evaluations = 0;
};

// The run of run_from_start with its objective wrapped, every evaluation told to the recorder.
wrapped_result wrapped_run(const Function_Method& settings, method_kind method,
                           const RealVector& start, std::uint32_t seed,
                           const run_controls& controls, std::optional<double> f_opt) {
    // Declared before the problem that will hold the wrapper pointing at it, so it is destroyed
    // after it. The second argument is true for a maximum, which is extremum kind 0.
    target_recorder recorder(f_opt, settings.extremum_kind == 0);
    auto wrapped = std::make_unique<recording_function>(
        make_objective(settings.function_index, settings.function_text,
                       static_cast<std::int32_t>(settings.first_corner.size())),
        recorder);
    // Taken before the move below empties wrapped; it is the only way left to arm the wrapper once
    // the problem has it, and it relies on the problem keeping that same object alive.
    recording_function* const armed = wrapped.get();
    const optimization_problem problem = committed_problem(settings, std::move(wrapped));
    random_source source(seed);
    armed->set_armed(true);
    const optimization_run record =
        run_optimization(problem, committed_method(settings, method), start, source, controls);
    // The recording stops with the run, so that nothing evaluated later could add to the record
    // before it is finished.
    armed->set_armed(false);
    return {recorder.finish(), record.approximations().back(), record.summary.evaluations};
}

// Bit patterns compare more strictly than doubles: 0.0 and -0.0 differ, and a NaN equals a NaN of
// the same bits, where == would say the opposite of both.
std::vector<std::uint64_t> bits_of(const RealVector& v) {
    std::vector<std::uint64_t> bits;
    for (const double c : v) {
        bits.push_back(std::bit_cast<std::uint64_t>(c));
    }
    return bits;
}

TEST(StudyRecording, TheWatchedRunsRecordIsTheWrappedObjectivesForEveryMethod) {
    struct Case {
        const char* label;
        std::int32_t function_index;
        const char* formula;         // empty for the built-in function
        std::int32_t extremum_kind;  // 0 Max, 1 Min
        RealVector c0;
        RealVector c1;
        RealVector start;
        double f_opt;  // the known f_opt of the case's first recording
    };
    // The formula is 0 at (1, 1), which lies inside its rectangle. In the last case x runs from -1
    // to 1 and the logarithm of a negative x is NaN, so a run can meet such values although its
    // start has a proper one.
    const Case cases[] = {
        {"dome, minimum", 0, "", 1, {-2, -2}, {2, 2}, {-1, -1}, 0.0},
        {"dome, maximum", 0, "", 0, {-2, -2}, {2, 2}, {0.5, -0.25}, 8.0},
        {"function 1, minimum", 1, "", 1, {-2, -2}, {2, 2}, {0.3, 0.2}, -0.4289},
        {"function 2, maximum", 2, "", 0, {-2, -2}, {2, 2}, {-1, -1}, 1.4},
        {"function 2, minimum", 2, "", 1, {-1.5, -1.5}, {1.5, 1.5}, {0.7, 0.1}, -1.4},
        {"one variable", 2, "", 1, {-3}, {3}, {1}, -1.2},
        {"three variables", 1, "", 0, {-1, -1, -1}, {1, 1, 1}, {0.5, 0.5, 0.5}, 0.4289},
        {"a formula", 0, "(1-x)^2+100*(y-x^2)^2", 1, {-2, -1}, {2, 3}, {-1.5, 2}, 0.0},
        {"values that are not numbers", 0, "log(x)+y*y", 1, {-1, -1}, {1, 1}, {0.5, 0.5}, -5.0},
    };
    // What the records hold over the table, so that the comparison is of records with content.
    std::uint64_t hits = 0;
    std::uint64_t trail_points = 0;
    std::uint64_t budget_bests = 0;
    for (const Case& c : cases) {
        Function_Method settings;
        settings.function_index = c.function_index;
        if (*c.formula != '\0') {
            settings.function_text = c.formula;
        }
        settings.extremum_kind = c.extremum_kind;
        settings.first_corner = c.c0;
        settings.second_corner = c.c1;
        for (const method_kind method : all_method_kinds) {
            // With no value given, the recorder and the watched run both have to work without a
            // known optimum.
            for (const std::optional<double> f_opt :
                 {std::optional<double>(c.f_opt), std::optional<double>()}) {
                // The budget of 37 lets a run be cut off after a few dozen evaluations, where a
                // count that is off by one would show.
                for (const std::uint64_t budget : {std::uint64_t{20000}, std::uint64_t{37}}) {
                    SCOPED_TRACE(testing::Message()
                                 << c.label << ", " << method_name(method) << ", "
                                 << (f_opt ? "f_opt known" : "the study's best") << ", budget "
                                 << budget);
                    run_controls controls;
                    controls.max_evaluations = budget;
                    controls.kept_approximations = 2;
                    // One seed for both runs, so a method that draws random numbers draws the same
                    // ones in each.
                    constexpr std::uint32_t seed = 4321;
                    const wrapped_result wrapped =
                        wrapped_run(settings, method, c.start, seed, controls, f_opt);
                    const study_run watched =
                        run_from_start(settings, method, 0, c.start, seed, controls,
                                       target_recording{true, f_opt});
                    // Two runs that evaluated nothing would agree on everything below.
                    EXPECT_GT(wrapped.evaluations, 0U);
                    EXPECT_EQ(watched.evaluation_count, wrapped.evaluations);
                    EXPECT_EQ(bits_of(watched.point), bits_of(wrapped.point));
                    EXPECT_EQ(watched.record, wrapped.record);
                    // An entry of 0 is not counted as a hit.
                    hits += static_cast<std::uint64_t>(std::ranges::count_if(
                        watched.record.first_hits, [](std::uint64_t e) { return e != 0; }));
                    trail_points += watched.record.trail.size();
                    budget_bests += watched.record.budget_best.size();
                }
            }
        }
    }
    // The sums are over the whole table: 9 cases, 2 choices of f_opt and 2 budgets make 36 runs
    // for each method.
    EXPECT_GT(hits, 1000U);
    EXPECT_GT(trail_points, 100U);
    EXPECT_GT(budget_bests, 300U);
}

}  // namespace
}  // namespace lumora
