// The record of what each step looked at: the kind of record each method keeps, its counts, its
// points inside the rectangle, and a run that records going exactly as one that does not.
#include "optimization/step_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "method_test_support.h"
#include "optimization/method_catalog.h"

namespace lumora {
namespace {

using testing::test_function;

// A tilted valley with its minimiser at (1, 0.5) inside [-2, 2] x [-1, 3].
double valley(std::span<const double> x) {
    const double a = x[0] - 1.0;
    const double b = x[1] - 0.5 - 0.3 * a;
    return a * a + 10.0 * b * b;
}

struct record_case {
    method_kind kind;
    step_look look;
    std::size_t ends;  // ends of every step but the start
    bool gradient;     // whether the record has gradient norms
};

constexpr record_case cases[] = {
    {method_kind::cauchy, step_look::line_search, 2, true},
    {method_kind::steepest, step_look::line_search, 2, true},
    {method_kind::random, step_look::trials, 0, false},
    {method_kind::gradient, step_look::direction, 2, true},
    {method_kind::newton, step_look::direction, 2, true},
    {method_kind::bfgs, step_look::direction, 2, true},
    {method_kind::nelder_mead, step_look::simplex, 0, false},
};

struct finished {
    std::unique_ptr<optimization> method;
    run_summary summary;
};

finished run_from(method_kind kind, const RealVector& start, bool record) {
    method_settings settings;
    settings.random.max_unsuccessful = 1000;
    static random_source source(0);
    source = random_source(17);
    finished result{make_optimization(kind, settings, std::make_unique<test_function>(2, valley),
                                      {-2, -1}, {2, 3}, start, false, source),
                    {}};
    run_controls controls;
    controls.record_steps = record;
    controls.max_evaluations = 20000;
    (void)result.method->run(controls);
    result.summary = result.method->summary();
    return result;
}

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool inside_rectangle(std::span<const double> coordinates) {
    for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2) {
        if (!(coordinates[i] >= -2.0 && coordinates[i] <= 2.0 && coordinates[i + 1] >= -1.0 &&
              coordinates[i + 1] <= 3.0)) {
            return false;
        }
    }
    return true;
}

TEST(StepRecords, EachMethodRecordsWhatItsStepsLookedAtWithoutChangingTheRun) {
    for (const record_case& c : cases) {
        SCOPED_TRACE(std::string(method_name(c.kind)));
        const finished plain = run_from(c.kind, {-1.5, 2.0}, false);
        const finished recorded = run_from(c.kind, {-1.5, 2.0}, true);
        EXPECT_TRUE(plain.method->recorded_steps.empty());
        EXPECT_TRUE(plain.method->approximations == recorded.method->approximations);
        EXPECT_EQ(plain.summary.steps, recorded.summary.steps);
        EXPECT_EQ(plain.summary.evaluations, recorded.summary.evaluations);
        EXPECT_EQ(plain.summary.reason, recorded.summary.reason);

        const step_records& steps = recorded.method->recorded_steps;
        const path_store& path = recorded.method->approximations;
        ASSERT_EQ(steps.size(), path.size());
        ASSERT_GT(steps.size(), 2U);
        EXPECT_EQ(steps.at(0).look, step_look::none);
        EXPECT_EQ(steps.at(0).evaluations, 0U);
        // The run's count goes on past the last step by the method's stop test.
        EXPECT_LE(steps.at(steps.size() - 1).evaluations, recorded.summary.evaluations);
        for (std::size_t k = 1; k < steps.size(); ++k) {
            SCOPED_TRACE(k);
            const step_records::step& s = steps.at(k);
            EXPECT_GE(s.evaluations, steps.at(k - 1).evaluations);
            EXPECT_TRUE(same_bits(s.value, valley(path[k])));
            EXPECT_EQ(std::isnan(s.gradient_norm), !c.gradient);
            EXPECT_EQ(s.step_length, distance(path[k], path[k - 1]));
            EXPECT_TRUE(inside_rectangle(steps.points(k)));
            if (s.look == step_look::none) {
                continue;  // a step that made no move (a Nelder-Mead iteration not made)
            }
            EXPECT_EQ(s.look, c.look);
            EXPECT_EQ(steps.ends(k).size(), c.ends * 2);
            if (c.look == step_look::line_search) {
                EXPECT_TRUE(inside_rectangle(steps.ends(k)));
                EXPECT_GT(steps.point_count(k), 0U);
            } else if (c.look == step_look::simplex) {
                EXPECT_EQ(steps.point_count(k), 3U);
            } else if (c.look == step_look::trials) {
                EXPECT_GE(steps.point_count(k), 1U);
                EXPECT_LE(steps.point_count(k), step_records::most_trials);
            } else {
                EXPECT_EQ(steps.point_count(k), 0U);
                EXPECT_EQ(steps.ends(k)[0], path[k - 1][0]);
            }
        }
    }
}

TEST(StepRecords, ARandomStepOfManyTrialsKeepsTheFirstAndTheOneItReturns) {
    // From the minimiser no trial is better: the one step uses up all its 1000 trials.
    const finished recorded = run_from(method_kind::random, {1.0, 0.5}, true);
    const step_records& steps = recorded.method->recorded_steps;
    ASSERT_EQ(steps.size(), 2U);
    ASSERT_EQ(steps.point_count(1), step_records::most_trials);
    // The run swaps its last two elements: the last trial is the path's next to last.
    const std::span<const double> points = steps.points(1);
    const std::span<const double> kept_last = points.subspan(points.size() - 2);
    const std::span<const double> returned = recorded.method->approximations[0];
    EXPECT_EQ(kept_last[0], returned[0]);
    EXPECT_EQ(kept_last[1], returned[1]);
}

TEST(StepRecords, KeepsNoPointsBeyondItsLimit) {
    step_records steps;
    steps.start(2);
    const std::vector<double> point{0.5, 0.25};
    const std::size_t fitting = step_records::most_coordinates / 2;
    for (std::size_t i = 0; i <= fitting; ++i) {
        steps.add_point(point);
    }
    steps.set_ends(point, point);
    steps.end_step(7);
    ASSERT_EQ(steps.size(), 2U);
    EXPECT_EQ(steps.point_count(1), fitting);
    EXPECT_EQ(steps.ends(1).size(), 4U);
    EXPECT_EQ(steps.at(1).evaluations, 7U);
}

}  // namespace
}  // namespace lumora
