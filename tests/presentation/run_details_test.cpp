// The run details below the results block: the method, the start, the counts, the end reason
// and the best value on the path, said plainly when the run ended elsewhere.

#include "presentation/run_details.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "numeric/objective_functions.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/optimization_run.h"
#include "optimization/random_optimization.h"
#include "presentation/convergence_chart.h"
#include "presentation/test_problems.h"

namespace lumora {
namespace {

// Searching backwards from position 0 leaves index 0 as the only place a match can be, so the rest
// of the text is not scanned. An empty start matches any text.
bool starts_with(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// The size is compared first because the subtraction is unsigned: for a text shorter than the
// ending it would wrap to a huge position, and compare would throw std::out_of_range.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Runs real methods to their end and checks the six lines made from the record and its chart.
// Lines that hold figures of the run, such as the steps and the time, are checked by how they
// begin and end; the others are compared whole.
TEST(RunDetails, NameTheMethodTheEndAndTheBestOnThePath) {
    struct Case {
        const char* name;
        bool cauchy;
        bool maximize;
        bool third_function;  // else the dome
        const char* method_line;
        const char* best_start;  // how the last line begins
        // True asks for the closing words ", above the end"; false asks for their absence and for
        // the best to lie on the last step.
        bool ends_below_best;
    };
    const Case cases[] = {
        // The ascent on the third function passes a higher point than the one it stops at.
        {"ascent passing its best", true, true, true, "Method: Cauchy, steepest ascent (Max)",
         "Best on the path: 1.40417 at step ", true},
        {"descent on the dome", true, false, false, "Method: Cauchy, steepest descent (Min)",
         "Best on the path: ", false},
        {"random search on the dome", false, true, false, "Method: random search (Max)",
         "Best on the path: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<function> objective;
        if (c.third_function) {
            objective = std::make_unique<my_function_2>(2);
        } else {
            objective = std::make_unique<dome_function>(2);
        }
        const RealVector c0{-2, -2};
        const RealVector c1{2, 2};
        const RealVector start{-1, -1};
        std::unique_ptr<optimization> method;
        if (c.cauchy) {
            // The method takes over the objective, which leaves the local pointer empty, so each
            // round of the loop builds a new one.
            method = std::make_unique<Cauchy_optimization>(std::move(objective), c0, c1, start,
                                                           c.maximize);
        } else {
            method = std::make_unique<random_optimization>(std::move(objective), c0, c1, start,
                                                           c.maximize);
        }
        (void)method->run();
        // Taken after run(), since both the record and the chart describe the path as it stands at
        // the call.
        const std::vector<std::string> lines =
            run_details_lines(record_of(*method), chart_of_result(record_of(*method)));
        ASSERT_EQ(lines.size(), 6U);
        EXPECT_EQ(lines[0], "Run details:");
        EXPECT_EQ(lines[1], c.method_line);
        EXPECT_EQ(lines[2], "Start point: (-1 -1 )");
        EXPECT_TRUE(starts_with(lines[3], "Steps: ")) << lines[3];
        EXPECT_TRUE(ends_with(lines[3], " s")) << lines[3];
        // The expected reason is read from the run's own summary, so the case does not depend on
        // which condition ended the run.
        EXPECT_EQ(lines[4], "End: " + std::string(run_end_text(method->summary().reason)));
        EXPECT_TRUE(starts_with(lines[5], c.best_start)) << lines[5];
        // Comparing the two booleans makes unexpected closing words fail just as missing ones do.
        EXPECT_EQ(ends_with(lines[5], ", above the end"), c.ends_below_best) << lines[5];
        if (!c.ends_below_best) {
            // The best is the end's step.
            const std::string last_step =
                " at step " + grouped_count(method->approximations.size() - 1);
            // Steps count from 0 at the start point, so a path of 5 points ends at step 4.
            // Matching at the end of the line also shows that nothing follows the step number.
            EXPECT_TRUE(ends_with(lines[5], last_step)) << lines[5];
        }
    }
}

// A path whose values are given step by step: not-a-number never counts as the best, equal
// values keep the first, and a minimum ending above its best says so.
TEST(RunDetails, TheBestIsTheFirstFiniteBestValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        bool maximize;
        std::vector<double> values;
        const char* best_line;
    };
    // In the first case the leading NaN is passed over, 3 at step 2 beats 1, the equal 3 at step 3
    // does not replace it, and the path stops at 2, below its best. With NaN alone there is no
    // step to name.
    const Case cases[] = {
        {"not a number first",
         true,
         {nan, 1, 3, 3, 2},
         "Best on the path: 3 at step 2, above the end"},
        {"minimum", false, {5, 1, 2}, "Best on the path: 1 at step 1, below the end"},
        {"best at the end", false, {5, 2, 1}, "Best on the path: 1 at step 2"},
        {"no finite value", true, {nan, nan}, "Best on the path: no finite value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The method is never run; it only carries a path and a sense for the record.
        Cauchy_optimization method(std::make_unique<dome_function>(1), RealVector{0}, RealVector{1},
                                   RealVector{0.5}, c.maximize);
        std::vector<RealVector> points;
        // The points are all alike because only their number has to match the values. The dome
        // would give the same value at each of them, so the expected steps can come only from the
        // chart.
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            points.push_back(RealVector{0.5});
        }
        testing::set_path(method.approximations, points);
        // The chart gets the same sense as the method, and its values through a callback from step
        // to value, which replaces evaluating the objective.
        convergence_chart chart("f", c.maximize);
        chart.extend(c.values.size(), [&c](std::uint64_t k) { return c.values[k]; });
        const std::vector<std::string> lines = run_details_lines(record_of(method), chart);
        EXPECT_EQ(lines.back(), c.best_line);
    }
}

// A method that stays at its start for one step, named by whoever builds it.
class standing_method final : public optimization {
  public:
    using optimization::optimization;
    [[nodiscard]] RealVector next_approximation(const RealVector& x) override { return x; }
    [[nodiscard]] bool should_continue() override { return false; }
};

// Checks the naming alone, with the kind set by hand instead of running each algorithm. The
// gradient and steepest names change between descent and ascent, so both senses are listed; the
// other three show the sense only in the brackets.
TEST(RunDetails, NameEveryMethodWithItsSense) {
    struct Case {
        method_kind kind;
        bool maximize;
        const char* method_line;
    };
    const Case cases[] = {
        {method_kind::gradient, false, "Method: gradient descent (Min)"},
        {method_kind::gradient, true, "Method: gradient ascent (Max)"},
        {method_kind::steepest, false, "Method: steepest descent, exact line search (Min)"},
        {method_kind::steepest, true, "Method: steepest ascent, exact line search (Max)"},
        {method_kind::newton, false, "Method: Newton's method (Min)"},
        {method_kind::bfgs, true, "Method: BFGS (Max)"},
        {method_kind::nelder_mead, false, "Method: Nelder-Mead (Min)"},
    };
    for (const Case& c : cases) {
        standing_method method(std::make_unique<dome_function>(2), RealVector{-2, -2},
                               RealVector{2, 2}, RealVector{-1, -1}, c.maximize);
        // The kind has to be set before the record is taken, because the lines are built from that
        // record.
        method.set_kind(c.kind);
        (void)method.run();
        const std::vector<std::string> lines =
            run_details_lines(record_of(method), chart_of_result(record_of(method)));
        // A failed ASSERT leaves the whole test, so lines[1] is not read from a vector too short
        // to hold it.
        ASSERT_GE(lines.size(), 2U);
        EXPECT_EQ(lines[1], c.method_line);
    }
}

TEST(RunDetails, TheClipboardTextIsTheReportThenTheDetails) {
    // The report already ends in a newline, so the one added after it makes a blank line before
    // the details. Each detail line, the last included, ends with its own newline.
    EXPECT_EQ(results_with_details("Results:\nA\n", {"Run details:", "B"}),
              "Results:\nA\n\nRun details:\nB\n");
}

}  // namespace
}  // namespace lumora
