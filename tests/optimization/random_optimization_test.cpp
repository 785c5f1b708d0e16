/*
 * Exercises a random search that, at each step, draws trial points until one is strictly better
 * than the current point or a bound on trials is reached. Most tests build the method with
 * make_random from a random_setup, set the shared random_state to a fixed seed and then run it or
 * take single steps, so the draws repeat exactly. The order matters: the seed must be set just
 * before the draws it is meant to govern. Later tests compare two runs from the same seed, one
 * plain and one with published counts or built-in evaluation, and expect the same path, counts and
 * generator state.
 */
#include "optimization/random_optimization.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

#include "method_test_support.h"
#include "numeric/random_source.h"

namespace lumora {
namespace {

using testing::builtin;
using testing::forwarded;

// The dome, counting its evaluations in a counter the test keeps: the method owns the function.
class counted_dome final : public function {
  public:
    // The counter is held by pointer, so it must outlive the method that takes over this object.
    // The pointer also lets the const value() increment it.
    counted_dome(std::int32_t n, int& evaluations) : function(n), evaluations_(&evaluations) {}
    double value(const RealVector& x) const override {
        ++*evaluations_;
        return dome_function(dimension).value(x);
    }

  private:
    int* evaluations_;
};

// The defaults give a minimisation on the square from -2 to 2, starting at (-1, -1), with small
// boxes reaching 0.01 to each side. A test changes just the fields it is about.
struct random_setup {
    RealVector c0{-2, -2};
    RealVector c1{2, 2};
    RealVector start{-1, -1};
    bool maximize = false;
    double radius = 0.01;
    std::int32_t max_unsuccessful = 100;
    double mixture = 0.1;
};

std::unique_ptr<random_optimization> make_random(const random_setup& s,
                                                 std::unique_ptr<function> f = nullptr) {
    // Without a function given, the dome takes its dimension from the corner c0, so a test that
    // changes the corners needs no other change.
    if (!f) {
        f = std::make_unique<dome_function>(static_cast<std::int32_t>(s.c0.size()));
    }
    auto method =
        std::make_unique<random_optimization>(std::move(f), s.c0, s.c1, s.start, s.maximize);
    // The parameters are set after construction, so they must be in place before the first step is
    // taken.
    method->parameters.radius = s.radius;
    method->parameters.max_unsuccessful = s.max_unsuccessful;
    method->parameters.mixture = s.mixture;
    return method;
}

TEST(RandomOptimization, FirstTrialFromStateOne) {
    auto method = make_random({});
    random_state = 1;
    // The step is driven by hand here, so the test itself appends the start and, later, the
    // candidate, as a path would hold them.
    method->approximations.push_back(RealVector{-1, -1});
    const RealVector candidate = method->next_approximation({-1, -1});
    // The trial lies 0.009635 and 0.002975 from the start, within the radius of 0.01 in both
    // coordinates, as a draw from the small box should.
    EXPECT_NEAR(candidate[0], -0.990365, 1e-6);
    EXPECT_NEAR(candidate[1], -1.002975, 1e-6);
    EXPECT_EQ(method->iteration_count, 1);
    method->approximations.push_back(candidate);
    EXPECT_TRUE(method->should_continue());
}

TEST(RandomOptimization, SingleTrialBoundComparesNothingAndSwaps) {
    random_setup setup;
    setup.max_unsuccessful = 1;
    // Declared before the method, so the counter is still alive when the method and the function
    // it owns are destroyed.
    int evaluations = 0;
    auto method = make_random(setup, std::make_unique<counted_dome>(2, evaluations));
    method->run();
    // With a bound of one, the only trial reaches the bound before any value is needed. The path
    // holds that trial and then the start, which is put back in last place.
    ASSERT_EQ(method->approximations.size(), 2U);
    EXPECT_EQ(method->approximations.back(), (RealVector{-1, -1}));
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(method->iteration_count, 1);
}

TEST(RandomOptimization, FailedFirstStepEndsWithTheUncomparedTrialThenTheStart) {
    random_setup setup;
    setup.start = {0, 0};  // the minimum itself: no trial is strictly better
    setup.max_unsuccessful = 5;
    auto method = make_random(setup);
    random_state = 7;
    method->run();
    ASSERT_EQ(method->approximations.size(), 2U);
    EXPECT_EQ(method->approximations.back(), (RealVector{0, 0}));
    EXPECT_EQ(method->iteration_count, 5);
    // Five trials of three draws each.
    std::uint32_t expected_state = 7;
    // Each draw multiplies the state, wrapping modulo 2^32. A trial takes one draw to choose the
    // distribution and one for each of its two coordinates, hence 5 * 3 = 15 multiplications.
    for (int draw = 0; draw < 15; ++draw) {
        expected_state *= 663608941U;
    }
    EXPECT_EQ(random_state, expected_state);
}

TEST(RandomOptimization, ARunEndsOnAFailedLaterStepWithTheBestPointLast) {
    random_setup setup;
    setup.max_unsuccessful = 20;
    auto method = make_random(setup);
    random_state = 12345;
    method->run();
    // Three points or more mean that at least one step succeeded before the failing one, so this
    // is not the failed first step tested above.
    ASSERT_GE(method->approximations.size(), 3U);
    const dome_function dome(2);
    const double last = dome.value(method->approximations.back());
    for (std::size_t i = 0; i < method->approximations.size(); ++i) {
        const RealVector x = method->approximations.point(i);
        EXPECT_LE(last, dome.value(x));
    }
    // The failed step leaves 20 trials in iteration_count; being a later step, the run then
    // counts it as one more step before should_continue ends the run.
    EXPECT_EQ(method->iteration_count, 21);
}

TEST(RandomOptimization, MixtureChoosesTheDistribution) {
    const struct {
        double mixture;
        bool small_box;
    } cases[] = {{0.0, true}, {1.0, false}};
    for (const auto& c : cases) {
        random_setup setup;
        setup.mixture = c.mixture;
        setup.max_unsuccessful = 1;  // exactly one trial per step
        setup.start = {0.5, 0.5};
        setup.maximize = true;
        auto method = make_random(setup);
        // The seeds are the odd numbers from 1 to 199. An odd state stays odd under multiplication
        // by an odd factor, whereas an even one loses low bits and 0 would stay 0.
        for (std::uint32_t seed = 1; seed < 200; seed += 2) {
            random_state = seed;
            (void)next_uniform();  // the choice of distribution
            // This replays the draws the method should make for a trial from the whole rectangle:
            // one for the choice, then one point. The state is then set back so the method starts
            // from the same place.
            const RealVector whole = uniform_point(setup.c0, setup.c1);
            random_state = seed;
            const RealVector candidate = method->next_approximation(setup.start);
            // A draw from the whole rectangle lands this near with a chance of only (0.02 / 4)^2 =
            // 0.000025, so nearness tells the two distributions apart.
            const bool near =
                std::fabs(candidate[0] - 0.5) <= 0.01 && std::fabs(candidate[1] - 0.5) <= 0.01;
            EXPECT_EQ(near, c.small_box) << c.mixture;
            if (!c.small_box) {
                // Exact equality also shows that the method takes its draws in the same order as
                // the replay above.
                EXPECT_EQ(candidate, whole);
            }
        }
    }
}

TEST(RandomOptimization, SmallBoxIsCutBackOntoTheRectangle) {
    const struct {
        const char* label;
        RealVector c0, c1;
    } cases[] = {{"ordered corners", {-2, -2}, {2, 2}}, {"swapped corners", {2, 2}, {-2, -2}}};
    for (const auto& c : cases) {
        random_setup setup;
        setup.c0 = c.c0;
        setup.c1 = c.c1;
        // The uncut box would span -2.01 to -1.99 in the first coordinate; cut at the face it
        // spans -2 to -1.99. The second coordinate keeps its full -0.01 to 0.01.
        setup.start = {-2, 0};  // on the lower face of the first coordinate
        setup.mixture = 0;
        setup.max_unsuccessful = 1;
        auto method = make_random(setup);
        for (std::uint32_t seed = 1; seed < 100; seed += 2) {
            random_state = seed;
            const RealVector candidate = method->next_approximation(setup.start);
            EXPECT_GE(candidate[0], -2.0) << c.label;
            // The upper bounds are strict because the draws exclude the upper end, while the lower
            // end may be hit. Both corner orders must give the same limits.
            EXPECT_LT(candidate[0], -1.99) << c.label;
            EXPECT_GE(candidate[1], -0.01) << c.label;
            EXPECT_LT(candidate[1], 0.01) << c.label;
        }
    }
}

// A minimisation needs a strictly smaller value: equal values at a corner minimum or on a flat
// region must not count as progress, or the run would never end.
TEST(RandomOptimization, MinimisationEndsWhereEveryTrialIsEqual) {
    const struct {
        const char* label;
        bool f1;
        RealVector c0, c1, start;
    } cases[] = {
        {"dome minimum on a corner", false, {1, 1}, {2, 2}, {1, 1}},
        {"flat region of my_function_1", true, {30, 30}, {40, 40}, {35, 35}},
    };
    for (const auto& c : cases) {
        random_setup setup;
        setup.c0 = c.c0;
        setup.c1 = c.c1;
        setup.start = c.start;
        // One arm is converted to the base pointer so that both arms of the conditional have a
        // common type.
        auto method =
            make_random(setup, c.f1 ? std::unique_ptr<function>(std::make_unique<my_function_1>(2))
                                    : std::make_unique<dome_function>(2));
        random_state = 1;
        method->run();
        // If ties counted as progress, each step would append another equal point and the path
        // would keep growing; with a strict comparison the first step already fails.
        EXPECT_LE(method->approximations.size(), 200U) << c.label;
        EXPECT_EQ(method->approximations.back(), c.start) << c.label;
    }
}

TEST(RandomOptimization, MaximisationNeedsAStrictIncrease) {
    random_setup setup;
    setup.maximize = true;
    setup.start = {2, 2};  // the maximum sits on this corner
    setup.max_unsuccessful = 10;
    auto method = make_random(setup);
    random_state = 3;
    method->run();
    // No trial beats the corner, so the first step fails and leaves two points: its last trial and
    // then the start.
    EXPECT_EQ(method->approximations.size(), 2U);
    EXPECT_EQ(method->approximations.back(), (RealVector{2, 2}));
}

// A run's path as plain coordinates.
std::vector<double> coordinates_of(const path_store& path) {
    // The points are laid end to end without marks between them, so two paths of the same
    // dimension are equal exactly when these lists are.
    std::vector<double> all;
    for (std::size_t i = 0; i < path.size(); ++i) {
        for (const double c : path[i]) {
            all.push_back(c);
        }
    }
    return all;
}

TEST(RandomOptimization, PublishedTrialsCountEveryTrialAndLeaveTheRunAsItWas) {
    struct Case {
        const char* name;
        RealVector start;
        std::int32_t max_unsuccessful;
        std::uint32_t seed;
    };
    const Case cases[] = {
        {"one failed step of many trials", {0, 0}, 5000, 7},
        {"many steps", {-1, -1}, 3000, 12345},
        {"a step ends on a multiple of the interval", {0, 0}, 2 * 1024, 3},
        {"one trial a step", {-1, -1}, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        random_setup setup;
        setup.start = c.start;
        setup.max_unsuccessful = c.max_unsuccessful;

        auto plain = make_random(setup);
        // Both runs draw from the shared random_state, so it is set to the same seed before each;
        // otherwise the second would continue where the first ended.
        random_state = c.seed;
        plain->run();

        auto published = make_random(setup);
        trial_counts trials;
        std::uint64_t summed = 0;
        run_controls controls;
        controls.trials = &trials;
        // After each step its last trials are published: their sum is the run's count.
        controls.observer = [&](const run_progress&) {
            const std::uint64_t step = trials.step.load(std::memory_order_relaxed);
            // A step makes at least one trial and cannot pass the bound, so with a bound of 1 this
            // count must be exactly 1.
            EXPECT_LE(step, static_cast<std::uint64_t>(c.max_unsuccessful));
            EXPECT_GE(step, 1U);
            summed += step;
            EXPECT_EQ(trials.run.load(std::memory_order_relaxed), summed);
        };
        random_state = c.seed;
        published->run(controls);

        EXPECT_EQ(coordinates_of(published->approximations), coordinates_of(plain->approximations));
        EXPECT_EQ(published->summary().evaluations, plain->summary().evaluations);
        EXPECT_EQ(published->iteration_count, plain->iteration_count);
        // Nothing may be added to the published total once the last step has been observed.
        EXPECT_EQ(trials.run.load(), summed);
        // From the minimum no trial is better, so the run is a single step that uses up the whole
        // bound: 5000 trials in one case and 2048 in the other.
        if (c.start == RealVector{0, 0}) {
            EXPECT_EQ(summed, static_cast<std::uint64_t>(c.max_unsuccessful));
        }
    }
}

// A reader on another thread watches one long step as it goes and stops it: the counts only
// grow, and the stopped step's trials so far are published. (Run under the thread sanitizer.)
TEST(RandomOptimization, AnotherThreadReadsTheTrialsOfALongStepAndStopsIt) {
    random_setup setup;
    setup.start = {0, 0};  // the minimum: no trial is better, so the step goes on
    // The bound is far above the trials needed by the reader, so the run is meant to end by the
    // stop request and not by itself.
    setup.max_unsuccessful = 1'000'000'000;
    auto method = make_random(setup);
    trial_counts trials;
    std::stop_source stop;
    run_controls controls;
    controls.trials = &trials;
    controls.stop = stop.get_token();

    // Twenty publications must have been made before the stop, so the reader's total has to come
    // from updates made inside the step.
    constexpr std::uint64_t enough = std::uint64_t{20} * trial_counts::publication_interval;
    std::atomic<bool> grew_only{true};
    // Two separate stop signals are in play: the captured stop ends the search, while the thread's
    // own token, finished, ends this loop after the search has returned.
    std::jthread reader([&trials, &stop, &grew_only](const std::stop_token& finished) {
        std::uint64_t seen = 0;
        while (!finished.stop_requested()) {
            const std::uint64_t now = trials.run.load(std::memory_order_relaxed);
            if (now < seen) {
                grew_only = false;
            }
            seen = now;
            if (now >= enough) {
                // The loop may come here many times before the run notices; repeating a stop
                // request has no further effect.
                stop.request_stop();
            }
            std::this_thread::yield();
        }
    });
    method->run(controls);
    reader.request_stop();
    reader.join();

    EXPECT_TRUE(grew_only);
    EXPECT_EQ(method->summary().reason, run_end::stop_requested);
    const std::uint64_t made = trials.run.load();
    EXPECT_GE(made, enough);
    EXPECT_LT(made, 1'000'000'000U);
    // The run never left its first step, so the step's count and the run's count are the same
    // number.
    EXPECT_EQ(trials.step.load(), made);
}

// A run's path as bits, its step and evaluation counts, and the source's state after it.
struct run_record {
    // Bits are compared instead of doubles because a NaN coordinate is unequal even to itself, and
    // because 0.0 == -0.0 would hide a difference.
    std::vector<std::uint64_t> path;
    std::uint64_t steps = 0;
    std::uint64_t evaluations = 0;
    std::uint32_t state = 0;
    bool operator==(const run_record&) const = default;
};

run_record record_run(std::unique_ptr<function> f, std::int32_t n, double radius, double mixture,
                      std::uint32_t seed) {
    // Each run has a source of its own, so its draws do not depend on the shared random_state or
    // on an earlier run.
    random_source source(seed);
    // A start off the rectangle's centre, so that small boxes near a face are cut back.
    RealVector start = filled_vector(n, 0.3);
    // This is 0.005 from the face at 2, so with a radius of 0.01 the box would reach 2.005 and is
    // cut at 2.
    start[0] = 1.995;
    random_optimization method(std::move(f), filled_vector(n, -2.0), filled_vector(n, 2.0), start,
                               false, source);
    method.parameters.radius = radius;
    method.parameters.mixture = mixture;
    method.parameters.max_unsuccessful = 50;
    run_controls controls;
    controls.max_evaluations = 20000;
    static_cast<void>(method.run(controls));
    run_record record;
    for (std::size_t i = 0; i < method.approximations.size(); ++i) {
        for (const double c : method.approximations[i]) {
            record.path.push_back(std::bit_cast<std::uint64_t>(c));
        }
    }
    record.steps = method.summary().steps;
    record.evaluations = method.summary().evaluations;
    // The final state reveals a run that drew more or fewer numbers, even if its path came out the
    // same.
    record.state = source.state;
    return record;
}

TEST(RandomOptimization, BuiltInFunctionsAndWideDrawsRunAsAnyObjectiveWithPlainDraws) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::int32_t n;
        double radius;
        double mixture;
    };
    // Small and wide points; boxes inside the rectangle, cut back at its faces, larger than it,
    // and not numbers (each trial then not a number, never better); mixtures of none, some, all.
    const Case cases[] = {
        {2, 0.01, 0.1}, {2, 0.5, 0.0}, {2, 10.0, 0.5}, {2, nan, 0.0},    {3, 0.1, 1.0},
        {5, 0.01, 0.1}, {8, 0.3, 0.1}, {9, 10.0, 0.0}, {100, 0.01, 0.1}, {100, nan, 0.1},
    };
    for (const int index : {0, 1, 2}) {
        for (const Case& c : cases) {
            for (const std::uint32_t seed : {1U, 987654321U}) {
                SCOPED_TRACE(::testing::Message()
                             << "function " << index << ", n " << c.n << ", radius " << c.radius
                             << ", mixture " << c.mixture << ", seed " << seed);
                // The switch outlives the call, so it is set before each of the two runs. The
                // reference run has it off and hides the built-in function behind forwarded; the
                // other has it on and passes the function directly.
                allow_wide_draws(false);
                const run_record plain =
                    record_run(std::make_unique<forwarded>(builtin(index, c.n)), c.n, c.radius,
                               c.mixture, seed);
                allow_wide_draws(true);
                const run_record fast =
                    record_run(builtin(index, c.n), c.n, c.radius, c.mixture, seed);
                // Two runs that evaluated nothing could agree without having tested any trial, so
                // the reference run must have done some work.
                EXPECT_GT(plain.evaluations, 0U);
                EXPECT_TRUE(plain == fast);
            }
        }
    }
}

TEST(RandomOptimization, EvaluationsOutsideARunAreNotCountedIntoTheLastRun) {
    random_setup s;
    s.max_unsuccessful = 20;
    auto method = make_random(s);
    random_state = 1;
    static_cast<void>(method->run());
    // The count is copied before the extra step, so that the check below compares against the
    // value the run itself left.
    const std::uint64_t evaluations = method->summary().evaluations;
    // A step taken after the run, as the window's single step does, counts into no run.
    method->approximations.push_back(s.start);
    // With a bound of 20 this step does evaluate the function, unlike a step with a bound of 1, so
    // a count that leaked into the summary would show.
    static_cast<void>(method->next_approximation(s.start));
    EXPECT_EQ(method->summary().evaluations, evaluations);
}

}  // namespace
}  // namespace lumora
