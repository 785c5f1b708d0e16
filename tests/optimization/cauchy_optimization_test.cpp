#include "optimization/cauchy_optimization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "numeric/random_source.h"
#include "optimization/random_optimization.h"

namespace lumora {
namespace {

// f(x) = x[0]: a constant unit gradient, so a step goes exactly as far as its interval allows.
class first_coordinate final : public function {
  public:
    using function::function;
    double value(const RealVector& x) const override { return x[0]; }
};

std::unique_ptr<Cauchy_optimization> make_cauchy(std::unique_ptr<function> f, const RealVector& c0,
                                                 const RealVector& c1, const RealVector& start,
                                                 bool maximize) {
    return std::make_unique<Cauchy_optimization>(std::move(f), c0, c1, start, maximize);
}

double distance(const RealVector& a, const RealVector& b) {
    return norm(a - b);
}

TEST(CauchyOptimization, DomeMinimumReachesTheOriginInTwoSteps) {
    auto method =
        make_cauchy(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {-1, -1}, false);
    method->run();
    ASSERT_EQ(method->approximations.size(), 3U);
    EXPECT_EQ(method->iteration_count, 1);
    EXPECT_NEAR(method->approximations[1][0], -0.2928932, 1e-7);
    EXPECT_NEAR(method->approximations[1][1], -0.2928932, 1e-7);
    EXPECT_LT(norm(method->approximations.point(2)), 2e-11);
}

TEST(CauchyOptimization, FirstDomeStepMeetsTheRectangleAtMinus3Root2AndRoot2) {
    const RealVector x{-1, -1};
    const RealVector g = gradient(dome_function(2), x);
    const line_crossings c = find_line_crossings(x, g / norm(g), {-2, -2}, {2, 2});
    EXPECT_NEAR(c.T0, -3 * std::sqrt(2.0), 1e-7);
    EXPECT_NEAR(c.T1, std::sqrt(2.0), 1e-7);
}

// Problems whose optimum is known, each run by both methods from (-1, -1) over the square from
// (-2, -2) to (2, 2): the run must end at one of the optimal points, as close as the method
// gets (the random search's trial boxes are 0.01 wide).
TEST(KnownOptimum, BothMethodsReachIt) {
    const double root_half = std::sqrt(0.5);
    constexpr double random_tolerance = 0.02;
    const struct {
        const char* label;
        std::function<std::unique_ptr<function>()> objective;
        bool maximize;
        std::vector<RealVector> optima;
        double cauchy_tolerance;
    } cases[] = {
        {"dome, minimum",
         [] { return std::make_unique<dome_function>(2); },
         false,
         {{0, 0}},
         2e-11},
        {"dome, maximum",
         [] { return std::make_unique<dome_function>(2); },
         true,
         {{-2, -2}, {-2, 2}, {2, -2}, {2, 2}},
         4e-11},
        {"x_0 exp(-|x|^2), minimum",
         [] { return std::make_unique<my_function_1>(2); },
         false,
         {{-root_half, 0}},
         1e-7},
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<optimization>(std::unique_ptr<function>, bool)> make;
        bool cauchy;
    } methods[] = {
        {"Cauchy",
         [](std::unique_ptr<function> f, bool maximize) -> std::unique_ptr<optimization> {
             return make_cauchy(std::move(f), {-2, -2}, {2, 2}, {-1, -1}, maximize);
         },
         true},
        {"random search",
         [](std::unique_ptr<function> f, bool maximize) -> std::unique_ptr<optimization> {
             return std::make_unique<random_optimization>(
                 std::move(f), RealVector{-2, -2}, RealVector{2, 2}, RealVector{-1, -1}, maximize);
         },
         false},
    };
    for (const auto& method : methods) {
        for (const auto& c : cases) {
            random_state = 5;
            const auto problem = method.make(c.objective(), c.maximize);
            problem->run();
            const RealVector reached = problem->approximations.back();
            double nearest = std::numeric_limits<double>::infinity();
            for (const RealVector& optimum : c.optima) {
                nearest = std::min(nearest, distance(reached, optimum));
            }
            EXPECT_LT(nearest, method.cauchy ? c.cauchy_tolerance : random_tolerance)
                << method.name << ", " << c.label;
        }
    }
}

TEST(StepLimitDivisor, IsTwoShiftedLeftInThirtyTwoBits) {
    const struct {
        std::size_t N;
        std::int32_t D;
    } cases[] = {{0, 2},  {1, 4},  {29, 1 << 30}, {30, std::numeric_limits<std::int32_t>::min()},
                 {31, 0}, {32, 2}, {33, 4},       {62, std::numeric_limits<std::int32_t>::min()},
                 {63, 0}, {64, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(step_limit_divisor(c.N), c.D) << "N = " << c.N;
    }
}

// One maximising step of x[0] from the centre of a 2000-wide square, after N approximations:
// the golden-section search runs to the end of its interval, so the step shows the bound.
TEST(StepLimit, IsTheMeanSideOverTheDivisorAndAtLeastTenMinDistances) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* label;
        RealVector lo, hi;
        std::size_t N;
        double min_distance;
        double expected;
    } cases[] = {
        {"mean side 4 over 2 << 2", {-2, -2}, {2, 2}, 2, 1e-10, 0.5},
        {"the divisor restarts every 32", {-2, -2}, {2, 2}, 34, 1e-10, 0.5},
        {"unequal sides: mean 3 over 2", {0, 0}, {2, 4}, 0, 1e-10, 1.5},
        {"a short limit is raised to ten min_distances", {0, 0}, {1, 1}, 20, 0.01, 10.0 * 0.01},
        {"a negative divisor leaves only the floor", {-2, -2}, {2, 2}, 30, 1e-10, 10.0 * 1e-10},
        {"a zero divisor gives no limit", {-2, -2}, {2, 2}, 31, 1e-10, infinity},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(step_limit(c.lo, c.hi, c.N, c.min_distance), c.expected) << c.label;
    }
}

TEST(SearchInterval, ForwardForAMaximumBackwardForAMinimumWithinTheStepLimit) {
    const line_crossings crossing{-3.0, 1.0};
    const struct {
        const char* label;
        bool forward;
        double step_limit;
        double a, b;
    } cases[] = {
        {"forward to the boundary", true, 5.0, 0.0, 1.0},
        {"forward, cut at the step limit", true, 0.5, 0.0, 0.5},
        {"backward to the boundary", false, 5.0, -3.0, 0.0},
        {"backward, cut at the step limit", false, 0.5, -0.5, 0.0},
    };
    for (const auto& c : cases) {
        const search_interval interval = find_search_interval(crossing, c.step_limit, c.forward);
        EXPECT_EQ(interval.a, c.a) << c.label;
        EXPECT_EQ(interval.b, c.b) << c.label;
    }
}

TEST(GoldenSection, FindsTheBestPointOfAUnimodalFunction) {
    const auto hill = [](double t) { return -(t - 0.3) * (t - 0.3); };
    const auto valley = [](double t) { return (t - 0.3) * (t - 0.3); };
    EXPECT_NEAR(golden_section_search(hill, {0.0, 1.0}, 1e-10, &greater), 0.3, 1e-9);
    EXPECT_NEAR(golden_section_search(valley, {0.0, 1.0}, 1e-10, &not_greater), 0.3, 1e-9);
    // A monotone function: the search runs to the interval's better end.
    const auto rising = [](double t) { return t; };
    EXPECT_NEAR(golden_section_search(rising, {-2.0, 0.0}, 1e-10, &greater), 0.0, 1e-9);
    EXPECT_NEAR(golden_section_search(rising, {-2.0, 0.0}, 1e-10, &not_greater), -2.0, 1e-9);
}

TEST(GoldenSection, EvaluatesTwiceThenOncePerNarrowingAndStopsWhenThePointsMeet) {
    int evaluations = 0;
    const auto counted = [&evaluations](double t) {
        ++evaluations;
        return t;
    };
    // The inner points start 0.236 apart: a min_distance beyond that ends the search at once,
    // with the better inner point.
    const double sqrt5 = std::sqrt(5.0);
    EXPECT_EQ(golden_section_search(counted, {0.0, 1.0}, 0.5, &greater), (sqrt5 - 1.0) * 0.5);
    EXPECT_EQ(evaluations, 2);

    evaluations = 0;
    EXPECT_EQ(golden_section_search(counted, {0.0, 0.0}, -1.0, &greater), 0.0);
    EXPECT_EQ(evaluations, 2);

    // A negative min_distance narrows until lambda and mu meet, and no further.
    evaluations = 0;
    EXPECT_NEAR(golden_section_search(counted, {0.0, 1.0}, -1.0, &greater), 1.0, 1e-9);
    EXPECT_GT(evaluations, 2);
    EXPECT_LT(evaluations, 200);
}

TEST(CauchyOptimization, StepBoundCyclesWithPeriodThirtyTwo) {
    const double min_distance = 1e-3;
    const double rectangle_bound = 1000;  // distance to the face ahead
    const struct {
        std::size_t N;
        double bound;
    } cases[] = {
        {1, 500},
        {2, 250},
        {10, 2000.0 / 2048.0},
        {29, 10 * min_distance},  // 2000 / 2^30 lies below the floor
        {30, 10 * min_distance},
        {31, rectangle_bound},
        {32, 1000},
        {33, 500},
        {62, 10 * min_distance},
        {63, rectangle_bound},
        {64, 1000},
    };
    for (const auto& c : cases) {
        auto method = make_cauchy(std::make_unique<first_coordinate>(2), {-1000, -1000},
                                  {1000, 1000}, {0, 0}, true);
        method->parameters.min_distance = min_distance;
        for (std::size_t i = 0; i < c.N; ++i) {
            method->approximations.push_back(RealVector{0, 0});
        }
        const RealVector next = method->next_approximation({0, 0});
        EXPECT_LE(next[0], c.bound) << "N = " << c.N;
        EXPECT_GE(next[0], c.bound - 2 * min_distance) << "N = " << c.N;
        EXPECT_EQ(next[1], 0.0) << "N = " << c.N;
    }
}

TEST(CauchyOptimization, MaxIterationsBoundsTheStepsAcrossReRuns) {
    // Maximising x[0] in a long strip never meets the gradient or distance test early.
    const auto make = [](std::int32_t max_iterations) {
        auto method =
            make_cauchy(std::make_unique<first_coordinate>(2), {-1e9, -1}, {1e9, 1}, {0, 0}, true);
        method->parameters.max_iterations = max_iterations;
        return method;
    };
    const struct {
        std::int32_t max_iterations;
        std::size_t approximations;
    } cases[] = {{0, 2}, {-5, 2}, {1, 3}, {7, 9}};
    for (const auto& c : cases) {
        auto method = make(c.max_iterations);
        method->run();
        EXPECT_EQ(method->approximations.size(), c.approximations) << c.max_iterations;
        // The count carries over, so a re-run once it is used up takes exactly one step.
        method->start_point = {1, 0};
        method->run();
        EXPECT_EQ(method->approximations.size(), 2U) << c.max_iterations;
        EXPECT_EQ(method->approximations.front(), (RealVector{1, 0}));
    }
}

// my_function_2, noting every point it is evaluated at.
class recording_function final : public function {
  public:
    explicit recording_function(std::vector<RealVector>& points) : function(2), points_(points) {}
    double value(const RealVector& x) const override {
        points_.push_back(x);
        return inner_.value(x);
    }

  private:
    my_function_2 inner_{2};
    std::vector<RealVector>& points_;
};

TEST(CauchyOptimization, TheGradientAtEachApproximationIsEvaluatedOnce) {
    // Both the continuation test and the next step need the gradient at the last point; the
    // step takes the test's. Each approximation's forward point x + h e_0 is then evaluated
    // exactly once, the last one's by the test that ends the run.
    std::vector<RealVector> evaluated;
    Cauchy_optimization method(std::make_unique<recording_function>(evaluated), {-2, -2}, {2, 2},
                               {-1, -1}, true);
    method.parameters.max_iterations = 40;
    method.run();
    ASSERT_EQ(method.approximations.size(), 42U);
    for (std::size_t k = 0; k < method.approximations.size(); ++k) {
        const RealVector x = method.approximations.point(k);
        const RealVector forward{x[0] + 0.00001, x[1] + 0.0};
        EXPECT_EQ(std::count(evaluated.begin(), evaluated.end(), forward), 1) << "k = " << k;
    }
}

// A start where the gradient is exactly zero: the step stays there and the gradient test ends
// the run, for either extremum.
TEST(CauchyOptimization, AStepFromAFlatPointStaysThereAndTheRunEnds) {
    const struct {
        const char* label;
        int function_index;
        bool maximize;
        RealVector start;
    } cases[] = {
        {"dome at its minimum, max", 0, true, {0, 0}},
        {"dome at its minimum, min", 0, false, {0, 0}},
        {"dome at -0", 0, true, {-0.0, -0.0}},
        {"f1 where exp(-s) is 0", 1, false, {20, 20}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<function> objective;
        if (c.function_index == 0) {
            objective = std::make_unique<dome_function>(2);
        } else {
            objective = std::make_unique<my_function_1>(2);
        }
        const RealVector lo{-2, -2};
        const RealVector hi = c.function_index == 0 ? RealVector{2, 2} : RealVector{30, 30};
        auto method = make_cauchy(std::move(objective), lo, hi, c.start, c.maximize);
        method->run();
        ASSERT_EQ(method->approximations.size(), 2U) << c.label;
        EXPECT_EQ(method->approximations.point(1), c.start) << c.label;
        EXPECT_EQ(method->summary().reason, run_end::gradient_small) << c.label;
        EXPECT_EQ(method->iteration_count, 0) << c.label;
    }
}

// Corners given in the other order describe the same rectangle: the run must be identical.
TEST(CauchyOptimization, SwappedCornersGiveExactlyTheSameRun) {
    const struct {
        const char* label;
        int function_index;
        bool maximize;
        RealVector c0, c1, swapped0, swapped1, start;
    } cases[] = {
        {"dome min, both swapped", 0, false, {-2, -2}, {2, 2}, {2, 2}, {-2, -2}, {-1, -1}},
        {"dome max, mixed order", 0, true, {-2, -2}, {2, 2}, {2, -2}, {-2, 2}, {-1, -0.5}},
        {"f1 min, mixed order", 1, false, {-2, -2}, {2, 2}, {-2, 2}, {2, -2}, {-1, -1}},
        {"f2 max, both swapped", 2, true, {-1, -1}, {1.5, 1}, {1.5, 1}, {-1, -1}, {0.3, 0.2}},
    };
    const auto make_function = [](int index) -> std::unique_ptr<function> {
        if (index == 1) {
            return std::make_unique<my_function_1>(2);
        }
        if (index == 2) {
            return std::make_unique<my_function_2>(2);
        }
        return std::make_unique<dome_function>(2);
    };
    for (const auto& c : cases) {
        auto ordered =
            make_cauchy(make_function(c.function_index), c.c0, c.c1, c.start, c.maximize);
        auto swapped = make_cauchy(make_function(c.function_index), c.swapped0, c.swapped1, c.start,
                                   c.maximize);
        ordered->parameters.max_iterations = swapped->parameters.max_iterations = 200;
        ordered->run();
        swapped->run();
        EXPECT_EQ(ordered->approximations, swapped->approximations) << c.label;
        EXPECT_EQ(swapped->rectangle[0], c.swapped0) << c.label;
    }
}

// Where the line runs through an edge or corner of the box, the face scan alone can give a
// degenerate or one-sided interval; the step must still go forward inside the box.
TEST(CauchyOptimization, LineThroughAnEdgeOrCornerStillStepsForward) {
    const struct {
        const char* label;
        RealVector c0, c1, start;
    } cases[] = {
        {"edge of a box", {0, -4, -3}, {4, 0, 0}, {1.5, -2, -1.5}},
        {"centre of the unit cube", {0, 0, 0}, {1, 1, 1}, {0.5, 0.5, 0.5}},
    };
    for (const auto& c : cases) {
        Cauchy_optimization method(std::make_unique<dome_function>(3), c.c0, c.c1, c.start, true);
        method.approximations.push_back(c.start);
        const RealVector next = method.next_approximation(c.start);
        EXPECT_GT(norm(next), norm(c.start)) << c.label;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_GE(next[i], std::min(c.c0[i], c.c1[i])) << c.label;
            EXPECT_LE(next[i], std::max(c.c0[i], c.c1[i])) << c.label;
        }
    }
}

TEST(LineCrossings, SlabRuleBracketsThePointAndIsEmptyWithoutDirection) {
    const RealVector lo{0, 0};
    const RealVector hi{4, 2};
    const line_crossings along_x = find_line_crossings({1, 1}, {1, 0}, lo, hi);
    EXPECT_EQ(along_x.T0, -1.0);
    EXPECT_EQ(along_x.T1, 3.0);
    const line_crossings none = find_line_crossings({1, 1}, {NAN, NAN}, lo, hi);
    EXPECT_EQ(none.T0, 0.0);
    EXPECT_EQ(none.T1, 0.0);
    // A point outside: the interval is widened to contain 0, never reversed.
    const line_crossings outside = find_line_crossings({5, 1}, {1, 0}, lo, hi);
    EXPECT_LE(outside.T0, 0.0);
    EXPECT_GE(outside.T1, 0.0);
}

TEST(CauchyOptimization, NegativeMinDistanceStillEndsTheLineSearch) {
    auto method =
        make_cauchy(std::make_unique<my_function_1>(2), {-2, -2}, {2, 2}, {-1, -1}, false);
    method->parameters.min_distance = -1.0;
    method->parameters.max_iterations = 5;
    method->run();
    EXPECT_LE(method->approximations.size(), 7U);
    EXPECT_LT(distance(method->approximations.back(), {-std::sqrt(0.5), 0}), 1e-3);
}

}  // namespace
}  // namespace lumora
