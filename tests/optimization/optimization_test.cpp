/*
 * Exercises the base class that optimization methods share, through a small method whose path is
 * known in advance. Construction either keeps the given start point or draws a replacement from
 * the global random_state, so the tests reset that state before comparing. A run stores the start,
 * takes one step unconditionally, then asks should_continue() before each further step. The
 * comparison functions and the saturating counter are checked on their own.
 */
#include "optimization/optimization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "numeric/random_source.h"

namespace lumora {
namespace {

// A method that walks one unit along the first coordinate, `steps` times in all.
class counting_method final : public optimization {
  public:
    using optimization::optimization;
    RealVector next_approximation(const RealVector& x) override { return x + RealVector{1.0, 0.0}; }
    // The stored start counts as one approximation, hence the + 1: with steps = 3 the run goes on
    // at sizes 2 and 3 and stops at size 4.
    bool should_continue() override { return approximations.size() < steps + 1; }
    std::size_t steps = 3;
};

counting_method make_method(const RealVector& c0, const RealVector& c1, const RealVector& start) {
    // Returned as a temporary, the object is built directly in the caller's variable, so the
    // method, which owns its function through a unique_ptr, needs no copy.
    return counting_method(std::make_unique<dome_function>(2), c0, c1, start, true);
}

TEST(Comparison, GreaterIsStrictAndNotGreaterAcceptsEqualAndNan) {
    EXPECT_EQ(greater(2, 1), 1);
    EXPECT_EQ(greater(1, 1), 0);
    EXPECT_EQ(greater(NAN, 1), 0);
    EXPECT_EQ(not_greater(1, 2), 1);
    EXPECT_EQ(not_greater(1, 1), 1);
    EXPECT_EQ(not_greater(2, 1), 0);
    // NaN makes the strict comparison false, so its negation accepts NaN: the two functions are
    // exact complements, and not_greater is not the same as <=.
    EXPECT_EQ(not_greater(NAN, 1), 1);
}

TEST(OptimizationConstruction, StartPointCheck) {
    const struct {
        const char* label;
        RealVector c0, c1, start;
        bool kept;
        std::uint32_t draws;
    } cases[] = {
        {"inside", {-2, -2}, {2, 2}, {-1, -1}, true, 0},
        {"inside, corners swapped", {2, 2}, {-2, -2}, {-1, -1}, true, 0},
        {"on the corners' coordinates", {-2, -2}, {2, 2}, {2, -2}, true, 0},
        {"above in the second coordinate", {-2, -2}, {2, 2}, {-1, 5}, false, 2},
        {"below in the first coordinate", {-2, -2}, {2, 2}, {-3, 0}, false, 2},
    };
    for (const auto& c : cases) {
        // Counting draws relies on a known state before each construction. A kept start leaves it
        // at 1; a replaced one advances it twice, once per coordinate, even when only one
        // coordinate lies outside.
        random_state = 1;
        const counting_method method = make_method(c.c0, c.c1, c.start);
        // Each draw multiplies the random state by the generator's factor.
        std::uint32_t state_after_draws = 1;
        for (std::uint32_t draw = 0; draw < c.draws; ++draw) {
            // Unsigned arithmetic wraps modulo 2^32, as the generator's state does.
            state_after_draws *= 663608941U;
        }
        EXPECT_EQ(random_state, state_after_draws) << c.label;
        if (c.kept) {
            EXPECT_EQ(method.start_point, c.start) << c.label;
        } else {
            // Rewinding to the same state makes uniform_point repeat the constructor's draws, so
            // the replacement can be compared exactly.
            random_state = 1;
            const RealVector expected = uniform_point(c.c0, c.c1);
            EXPECT_EQ(method.start_point, expected) << c.label;
        }
        // The corners are stored in the order given, even when swapped; they are not sorted into
        // lower and upper.
        EXPECT_EQ(method.rectangle[0], c.c0) << c.label;
        EXPECT_EQ(method.rectangle[1], c.c1) << c.label;
        EXPECT_EQ(method.iteration_count, 0) << c.label;
        EXPECT_TRUE(method.approximations.empty()) << c.label;
    }
}

TEST(OptimizationConstruction, MaximizeSelectsTheExtremumAndTheComparison) {
    const RealVector c0{-2, -2};
    const RealVector c1{2, 2};
    const RealVector x{0, 0};
    const counting_method maximum(std::make_unique<dome_function>(2), c0, c1, x, true);
    EXPECT_EQ(maximum.sought, extremum::maximum);
    EXPECT_EQ(maximum.is_better, &greater);
    const counting_method minimum(std::make_unique<dome_function>(2), c0, c1, x, false);
    EXPECT_EQ(minimum.sought, extremum::minimum);
    EXPECT_EQ(minimum.is_better, &not_greater);
}

TEST(OptimizationRun, FillsApproximationsAndCountsStepsAfterTheFirst) {
    counting_method method = make_method({-10, -10}, {10, 10}, {0, 0});
    const RealVector last = method.run();
    ASSERT_EQ(method.approximations.size(), 4U);
    EXPECT_EQ(method.approximations.front(), (RealVector{0, 0}));
    EXPECT_EQ(last, (RealVector{3, 0}));
    EXPECT_EQ(method.approximations.back(), last);
    // Three steps were taken, but the first is not counted: 3 - 1 = 2. The second run adds another
    // 2, giving 4.
    EXPECT_EQ(method.iteration_count, 2);

    // A re-run replaces the approximations and keeps counting.
    method.start_point = RealVector{5, 5};
    method.run();
    ASSERT_EQ(method.approximations.size(), 4U);
    EXPECT_EQ(method.approximations.front(), (RealVector{5, 5}));
    EXPECT_EQ(method.iteration_count, 4);
}

TEST(OptimizationRun, FirstStepIsTakenWithoutAsking) {
    counting_method method = make_method({-10, -10}, {10, 10}, {0, 0});
    method.steps = 0;
    method.run();
    EXPECT_EQ(method.approximations.size(), 2U);
    EXPECT_EQ(method.iteration_count, 0);
}

TEST(SaturatingIncrement, StopsAtTheLargestValue) {
    EXPECT_EQ(saturating_increment(41), 42);
    // This is the largest 32-bit signed value; a plain increment from here would be signed
    // overflow, which is undefined behaviour.
    EXPECT_EQ(saturating_increment(2147483647), 2147483647);
}

}  // namespace
}  // namespace lumora
