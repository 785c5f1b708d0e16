/*
 * Runs a Cauchy method and a random search under run_controls and checks that a stop request, a
 * memory limit or an evaluation budget leaves a path that is a prefix of the full one. A table of
 * factories supplies the problems, so a test builds one method for the full run and a new one for
 * the controlled run. The random_state is shared between runs, so tests that run a table problem
 * twice set its seed again before each make. The observer, called after a step, is how tests watch
 * a run or stop it at a chosen step. The last three tests check messages, reason names and the MiB
 * conversion without running a method.
 */
#include "optimization/run_control.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "numeric/random_source.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/optimization.h"
#include "optimization/random_optimization.h"

namespace lumora {
namespace {

// The objective of a problem, counting its evaluations.
class counted final : public function {
  public:
    // The base is initialised before the members, so f->dimension is read while f still holds the
    // objective; the move into f_ empties f only afterwards.
    counted(std::shared_ptr<const function> f, std::uint64_t& evaluations)
        : function(f->dimension), f_(std::move(f)), evaluations_(evaluations) {}
    double value(const RealVector& x) const override {
        // This method is const, but evaluations_ is a reference, so the counter it refers to can
        // still be raised.
        ++evaluations_;
        return f_->value(x);
    }

  private:
    std::shared_ptr<const function> f_;
    // Refers to a variable of the test, which goes on reading it while the method owns this
    // object; the variable must live as long as value may be called.
    std::uint64_t& evaluations_;
};

// One problem of the table: a seed and a way to build the method, fresh for each run.
struct problem {
    const char* label;
    std::uint32_t seed;
    // Called once for each run, because a run fills the method's approximations and summary. The
    // seed is not applied here: the caller assigns random_state first.
    std::function<std::unique_ptr<optimization>()> make;
};

// The constructor takes only the problem, so the two limits are written into parameters
// afterwards, before the caller can start a run.
std::unique_ptr<optimization> cauchy(std::unique_ptr<function> f, const RealVector& c0,
                                     const RealVector& c1, const RealVector& start, bool maximize,
                                     double min_distance, std::int32_t max_iterations) {
    auto method = std::make_unique<Cauchy_optimization>(std::move(f), c0, c1, start, maximize);
    method->parameters.min_distance = min_distance;
    method->parameters.max_iterations = max_iterations;
    return method;
}

// The last argument bounds the trials a step may make without finding a better point: with 60, a
// step taken from the optimum tries 60 points and then the run ends.
std::unique_ptr<optimization> random_search(std::unique_ptr<function> f, const RealVector& c0,
                                            const RealVector& c1, const RealVector& start,
                                            bool maximize, double radius,
                                            std::int32_t max_unsuccessful) {
    auto method = std::make_unique<random_optimization>(std::move(f), c0, c1, start, maximize);
    method->parameters.radius = radius;
    method->parameters.max_unsuccessful = max_unsuccessful;
    return method;
}

// Long enough runs of both methods; the random ones from fixed seeds.
std::vector<problem> long_runs() {
    return {
        {"Cauchy, minimal distance -1", 1,
         [] {
             // A length is never negative, so a minimal distance of -1 keeps the test for short
             // steps from ending the run early.
             return cauchy(std::make_unique<my_function_2>(2), {-2, -2}, {2, 2}, {-1, -1}, false,
                           -1.0, 300);
         }},
        {"Cauchy, three variables", 1,
         [] {
             return cauchy(std::make_unique<my_function_2>(3), {-2, -2, -2}, {2, 2, 2}, {1, 1, 1},
                           true, -1.0, 150);
         }},
        {"random search, minimum", 17,
         [] {
             // The start lies about 1.41 from the minimum at (0, 0), and a radius of 0.05 is small
             // against that, so the path needs many steps. The prefix test relies on this: it
             // asserts at least 12 points.
             return random_search(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {-1, -1},
                                  false, 0.05, 60);
         }},
        {"random search, maximum of the bumpy function", 99,
         [] {
             return random_search(std::make_unique<my_function_2>(2), {-3, -3}, {3, 3}, {0.5, 0},
                                  true, 0.02, 400);
         }},
    };
}

// Copies the path out by index, so that two runs can be compared with == after either method has
// gone on or been destroyed. It needs a run that kept its whole path, so the test that keeps only
// the end does not use it.
std::vector<RealVector> points_of(const optimization& method) {
    std::vector<RealVector> points;
    for (std::size_t i = 0; i < method.approximations.size(); ++i) {
        points.push_back(method.approximations.point(i));
    }
    return points;
}

// Runs each problem in full, then again from the same seed with a stop requested after step k, and
// expects the first k + 1 points of the full path.
TEST(RunControl, AStoppedRunIsAPrefixOfTheFullRun) {
    for (const problem& p : long_runs()) {
        random_state = p.seed;
        const auto full = p.make();
        full->run();
        const std::vector<RealVector> all = points_of(*full);
        // Twelve points mean at least 11 steps, so full_steps - 2 is at least 9: the unsigned
        // subtraction cannot wrap, and k = 7 also stays clear of the last two points.
        ASSERT_GE(all.size(), 12U) << p.label;
        const std::uint64_t full_steps = full->summary().steps;
        // The start is stored as point 0 and each step adds one point, hence one point more than
        // steps.
        ASSERT_EQ(full_steps + 1, all.size()) << p.label;

        // Up to the step before the last: the random search's last step swaps the full run's
        // last two points, which a stopped run never does.
        for (const std::uint64_t k : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2},
                                      std::uint64_t{7}, full_steps - 2}) {
            random_state = p.seed;
            const auto stopped = p.make();
            std::stop_source stop;
            // The observer first reports step 1, so it could never ask for a stop at 0; the
            // request has to be in place before the run starts.
            if (k == 0) {
                stop.request_stop();
            }
            run_controls controls;
            controls.stop = stop.get_token();
            controls.observer = [&](const run_progress& progress) {
                if (progress.steps == k) {
                    stop.request_stop();
                }
            };
            const RealVector returned = stopped->run(controls);

            // The end iterator is exclusive and the start counts as a point: k = 7 takes points 0
            // to 7, eight in all.
            const std::vector<RealVector> prefix(all.begin(),
                                                 all.begin() + static_cast<std::ptrdiff_t>(k + 1));
            EXPECT_EQ(points_of(*stopped), prefix) << p.label << ", k = " << k;
            EXPECT_EQ(returned, prefix.back()) << p.label << ", k = " << k;
            EXPECT_EQ(stopped->summary().steps, k) << p.label;
            EXPECT_EQ(stopped->summary().reason, run_end::stop_requested) << p.label;
        }
    }
}

// Compares the run's own count with an independent one made by a wrapper around the objective, and
// checks that the observer misses no step.
TEST(RunControl, TheObserverSeesEveryStepAndTheSummaryCountsEvaluations) {
    for (const problem& p : long_runs()) {
        random_state = p.seed;
        const auto method = p.make();
        std::uint64_t evaluations = 0;
        // The wrapper takes over the old objective and then replaces it, so every evaluation
        // through the method's objective passes the counter. It must be in place before run.
        method->objective = std::make_unique<counted>(std::move(method->objective), evaluations);
        // Remembered as an address only, to notice if the run puts another object in its place,
        // during the steps or after the end.
        const function* const own = method->objective.get();
        std::vector<run_progress> seen;
        std::size_t objective_replaced = 0;
        run_controls controls;
        controls.observer = [&](const run_progress& progress) {
            // Each report is copied, so that the checks after the run can compare neighbouring
            // ones.
            seen.push_back(progress);
            // The run counts through a counter of its own: the objective stays in place.
            objective_replaced += method->objective.get() != own ? 1 : 0;
        };
        method->run(controls);

        const run_summary& summary = method->summary();
        ASSERT_EQ(seen.size(), summary.steps) << p.label;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].steps, i + 1) << p.label;
            EXPECT_LE(seen[i].evaluations, evaluations) << p.label;
            if (i > 0) {
                // Strictly greater, because a step cannot be made without evaluating the objective
                // at least once.
                EXPECT_GT(seen[i].evaluations, seen[i - 1].evaluations) << p.label;
            }
        }
        EXPECT_EQ(summary.evaluations, evaluations) << p.label;
        EXPECT_GT(summary.elapsed.count(), 0) << p.label;
        EXPECT_EQ(objective_replaced, 0U) << p.label;
        EXPECT_EQ(method->objective.get(), own) << p.label;
    }
}

// Chooses limits so that one ending test is reached before the others: an iteration bound of
// 100000000 is far out of the way when the gradient or the step length should end the run, and a
// bound of 0 makes the iteration test come first.
TEST(RunControl, EachMethodNamesTheTestThatEndedTheRun) {
    const struct {
        const char* label;
        std::function<std::unique_ptr<optimization>()> make;
        run_end reason;
    } cases[] = {
        {"dome minimum: the gradient vanishes",
         [] {
             return cauchy(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {-1, -1}, false,
                           1e-10, 100000000);
         },
         run_end::gradient_small},
        {"dome maximum: steps shrink in the corner",
         [] {
             return cauchy(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {-1, -1}, true,
                           1e-10, 100000000);
         },
         run_end::step_too_short},
        {"no iterations allowed",
         [] {
             return cauchy(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {-1, -1}, true,
                           1e-10, 0);
         },
         run_end::iteration_bound},
        {"random search",
         [] {
             return random_search(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {-1, -1},
                                  false, 0.01, 1);
         },
         run_end::trials_used_up},
    };
    for (const auto& c : cases) {
        const auto method = c.make();
        method->run();
        EXPECT_EQ(method->summary().reason, c.reason) << c.label;
        // This holds whatever the reason: the path is the start plus one point for each step.
        EXPECT_EQ(method->summary().steps + 1, method->approximations.size()) << c.label;
    }
}

// f(x) = x[0]: maximised in a long strip, the Cauchy method never finds a small gradient, and
// with a negative minimal distance no step is too short.
class first_coordinate final : public function {
  public:
    using function::function;
    // The gradient is (1, 0) everywhere, so its norm stays 1 and no point of the strip passes for
    // a stationary one.
    double value(const RealVector& x) const override { return x[0]; }
};

TEST(RunControl, TheMemoryLimitEndsTheRunWithinIt) {
    // Ends by itself after 8001 steps: more than the limits below allow.
    const auto make = [] {
        return cauchy(std::make_unique<first_coordinate>(2), {-1e9, -1}, {1e9, 1}, {0, 0}, true,
                      -1.0, 8000);
    };
    const auto full = make();
    run_controls unlimited;
    // This is 1 GiB, ample for the full path of 8002 points. Their coordinates alone, two doubles
    // a point, take 8002 * 16 = 128,032 bytes, more than the largest limit tried below.
    unlimited.memory_limit = std::size_t{1} << 30U;
    full->run(unlimited);
    const std::vector<RealVector> all = points_of(*full);

    for (const std::size_t limit : {std::size_t{0}, std::size_t{4096}, std::size_t{65536}}) {
        const auto method = make();
        run_controls controls;
        controls.memory_limit = limit;
        method->run(controls);
        const std::size_t kept = method->approximations.size();
        EXPECT_EQ(method->summary().reason, run_end::memory_limit) << limit;
        // Even a limit of 0 lets the run make one step, so the path has at least the start and one
        // more point.
        EXPECT_GE(kept, 2U) << limit;
        EXPECT_LT(kept, all.size()) << limit;
        // Those two points need some memory, so a limit of 0 cannot be kept to the byte and is
        // left out of this check.
        if (limit > 0) {
            EXPECT_LE(method->approximations.bytes_reserved(), limit);
        }
        const std::vector<RealVector> prefix(all.begin(),
                                             all.begin() + static_cast<std::ptrdiff_t>(kept));
        EXPECT_EQ(points_of(*method), prefix) << limit;
    }
}

// Shows that the stop token is looked at between the trials of a step, not only between steps, and
// that the unfinished step leaves no point behind.
TEST(RunControl, StopInsideALongRandomStepDropsThatStep) {
    // At the minimum no trial is better, so one step would try a billion points.
    const auto method = random_search(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {0, 0},
                                      false, 0.01, 1000000000);
    std::stop_source stop;
    std::uint64_t evaluations = 0;
    // Asks to stop from inside the objective, after some trials.
    class stopping final : public function {
      public:
        // A local class cannot use the local variables of the enclosing function, so the stop
        // source and the counter are handed in by reference.
        stopping(std::stop_source& source, std::uint64_t& count)
            : function(2), source_(source), count_(count) {}
        double value(const RealVector& x) const override {
            // Equality makes the request once, at evaluation 1000, while the evaluation itself
            // still returns its ordinary value.
            if (++count_ == 1000) {
                source_.request_stop();
            }
            return dome_function(2).value(x);
        }

      private:
        std::stop_source& source_;
        std::uint64_t& count_;
    };
    method->objective = std::make_unique<stopping>(stop, evaluations);
    run_controls controls;
    controls.stop = stop.get_token();
    const RealVector returned = method->run(controls);
    EXPECT_EQ(method->summary().reason, run_end::stop_requested);
    EXPECT_EQ(method->summary().steps, 0U);
    ASSERT_EQ(method->approximations.size(), 1U);
    EXPECT_EQ(method->approximations.front(), (RealVector{0, 0}));
    EXPECT_EQ(returned, (RealVector{0, 0}));
    // The slack of a few evaluations allows the trial in progress to finish; the bound fails if
    // the step ran on towards its billion trials.
    EXPECT_LT(evaluations, 1010U);
}

// The budget ends a run at the first check at or past it: between steps, where a stop would,
// and between the trials of a random step. What the run did until then is exactly what the
// full run did.
TEST(RunControl, TheEvaluationBudgetEndsTheRunAsAStopBetweenStepsWould) {
    for (const problem& p : long_runs()) {
        random_state = p.seed;
        const auto full = p.make();
        std::vector<std::uint64_t> evaluations_after_step;
        run_controls watching;
        watching.observer = [&](const run_progress& progress) {
            // The counts are cumulative, so element 3 is the total after the fourth step. The
            // prefix test makes sure that these same problems have that many steps.
            evaluations_after_step.push_back(progress.evaluations);
        };
        full->run(watching);
        const std::vector<RealVector> all = points_of(*full);

        // The four budgets end the run almost at once, exactly at the end of step 4, one
        // evaluation past that point, and not at all.
        for (const std::uint64_t budget :
             {std::uint64_t{1}, evaluations_after_step[3], evaluations_after_step[3] + 1,
              full->summary().evaluations + 1000}) {
            random_state = p.seed;
            const auto bounded = p.make();
            run_controls controls;
            controls.max_evaluations = budget;
            bounded->run(controls);
            const run_summary& summary = bounded->summary();
            if (budget > full->summary().evaluations) {
                // A budget the run never reaches changes nothing.
                EXPECT_EQ(summary.reason, full->summary().reason) << p.label;
                EXPECT_EQ(points_of(*bounded), all) << p.label;
                continue;
            }
            EXPECT_EQ(summary.reason, run_end::evaluation_budget) << p.label << ", " << budget;
            // A budget may be overshot, since it is compared only at the checks and not at each
            // evaluation inside a line search.
            EXPECT_GE(summary.evaluations, budget) << p.label << ", " << budget;
            EXPECT_EQ(run_end_message(summary),
                      "Evaluation budget reached after " + grouped_count(summary.steps) +
                          (summary.steps == 1 ? " step, " : " steps, ") +
                          grouped_count(summary.evaluations) +
                          (summary.evaluations == 1 ? " evaluation." : " evaluations."));
            // The length comes from the bounded run's own step count, because the step in which
            // the budget runs out depends on the method.
            const std::vector<RealVector> prefix(
                all.begin(), all.begin() + static_cast<std::ptrdiff_t>(summary.steps + 1));
            EXPECT_EQ(points_of(*bounded), prefix) << p.label << ", " << budget;
        }
    }
}

TEST(RunControl, TheBudgetEndsALongRandomStepBetweenTrials) {
    // At the minimum no trial is better, so one step would try a billion points.
    for (const std::uint64_t budget : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{5000}}) {
        const auto method = random_search(std::make_unique<dome_function>(2), {-2, -2}, {2, 2},
                                          {0, 0}, false, 0.01, 1000000000);
        run_controls controls;
        controls.max_evaluations = budget;
        const RealVector returned = method->run(controls);
        const run_summary& summary = method->summary();
        EXPECT_EQ(summary.reason, run_end::evaluation_budget) << budget;
        EXPECT_EQ(summary.steps, 0U) << budget;
        // Each trial makes one evaluation, the first comparison one more for the current point.
        EXPECT_GE(summary.evaluations, budget) << budget;
        // The first trial brings the count to 2, so a budget of 1 is passed by one. A budget of
        // 5000 is met exactly after 4999 trials, as the count is then the trials plus one.
        EXPECT_LE(summary.evaluations, budget + 1) << budget;
        ASSERT_EQ(method->approximations.size(), 1U) << budget;
        EXPECT_EQ(returned, (RealVector{0, 0})) << budget;
    }
}

// A run that keeps only the end of its path ends where the full run ends, with the same
// counts, and its store stays one small block however long the run.
TEST(RunControl, KeepingOnlyTheEndGivesTheSameEndInMemoryThatDoesNotGrow) {
    for (const problem& p : long_runs()) {
        random_state = p.seed;
        const auto full = p.make();
        const RealVector full_returned = full->run();

        random_state = p.seed;
        const auto ending = p.make();
        run_controls controls;
        // Although this is 1, the checks below read the last two points: the random search swaps
        // them at its end, so both must still be held.
        controls.kept_approximations = 1;
        std::vector<std::size_t> bytes;
        controls.observer = [&](const run_progress&) {
            // Sampled after each step, so that the first and last values show whether the store
            // grew during the run.
            bytes.push_back(ending->approximations.bytes_reserved());
        };
        const RealVector returned = ending->run(controls);
        EXPECT_EQ(returned, full_returned) << p.label;
        EXPECT_EQ(ending->summary().steps, full->summary().steps) << p.label;
        EXPECT_EQ(ending->summary().evaluations, full->summary().evaluations) << p.label;
        EXPECT_EQ(ending->summary().reason, full->summary().reason) << p.label;
        EXPECT_EQ(ending->iteration_count, full->iteration_count) << p.label;
        const std::size_t n = full->approximations.size();
        // The size still counts the whole path, not the points held, so indices such as n - 2 mean
        // the same in both runs.
        ASSERT_EQ(ending->approximations.size(), n) << p.label;
        EXPECT_EQ(ending->approximations.back(), full->approximations.back()) << p.label;
        EXPECT_EQ(ending->approximations.point(n - 2), full->approximations.point(n - 2))
            << p.label;
        ASSERT_FALSE(bytes.empty()) << p.label;
        EXPECT_EQ(bytes.front(), bytes.back()) << p.label;
        EXPECT_LT(ending->approximations.bytes_reserved(), full->approximations.bytes_reserved())
            << p.label;
    }
}

// The initialisers give steps, evaluations, elapsed time and reason in that order. The cases cover
// singular and plural, grouping from 1,000 on but not at 999, and the endings by stop or lack of
// memory, which leave out the evaluations.
TEST(RunSummary, MessagesSayHowTheRunEnded) {
    const struct {
        run_summary summary;
        const char* message;
    } cases[] = {
        {{1234567, 99, {}, run_end::stop_requested}, "Stopped after 1,234,567 steps."},
        {{12, 634, {}, run_end::step_too_short},
         "Step shorter than the minimal distance after 12 steps, 634 evaluations."},
        {{1, 1, {}, run_end::gradient_small}, "Gradient small after 1 step, 1 evaluation."},
        {{100000001, 4000000000, {}, run_end::iteration_bound},
         "Iteration bound reached after 100,000,001 steps, 4,000,000,000 evaluations."},
        {{3, 250, {}, run_end::trials_used_up},
         "Unsuccessful trials used up after 3 steps, 250 evaluations."},
        {{0, 0, {}, run_end::stop_requested}, "Stopped after 0 steps."},
        {{999, 1000, {}, run_end::memory_limit},
         "Memory limit reached after 999 steps, 1,000 evaluations."},
        {{4321, 9999, {}, run_end::out_of_memory}, "Out of memory after 4,321 steps."},
        {{85, 159, {}, run_end::simplex_converged},
         "Simplex converged after 85 steps, 159 evaluations."},
        {{141, 400, {}, run_end::evaluation_bound},
         "Evaluation bound reached after 141 steps, 400 evaluations."},
        {{7, 90, {}, run_end::line_search_failed},
         "Line search failed after 7 steps, 90 evaluations."},
        {{1, 4, {}, run_end::not_finite}, "Gradient not finite after 1 step, 4 evaluations."},
        {{5, 1000, {}, run_end::evaluation_budget},
         "Evaluation budget reached after 5 steps, 1,000 evaluations."},
        {{1, 1, {}, run_end::evaluation_budget},
         "Evaluation budget reached after 1 step, 1 evaluation."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_end_message(c.summary), c.message);
    }
}

// A reader maps identifiers back through all_run_ends: each reason has its own identifier and
// text, and the list holds every reason once.
TEST(RunSummary, EveryReasonHasItsOwnIdentifierAndText) {
    // A set drops duplicates, so two reasons sharing a name, or one reason listed twice, would
    // leave it smaller than the list.
    std::set<std::string_view> identifiers;
    std::set<std::string_view> texts;
    for (const run_end reason : all_run_ends) {
        identifiers.insert(run_end_identifier(reason));
        texts.insert(run_end_text(reason));
    }
    EXPECT_EQ(identifiers.size(), all_run_ends.size());
    EXPECT_EQ(texts.size(), all_run_ends.size());
    // With values numbered from zero, the last one plus one is the number of reasons. A reason
    // added after evaluation_budget has to take its place here.
    EXPECT_EQ(static_cast<std::size_t>(run_end::evaluation_budget) + 1, all_run_ends.size());
}

TEST(RunControls, MemoryLimitInMibSaturates) {
    EXPECT_EQ(memory_limit_from_mib(0), 0U);
    EXPECT_EQ(memory_limit_from_mib(2048), default_memory_limit);
    EXPECT_EQ(memory_limit_from_mib(UINT64_MAX), SIZE_MAX);
    // With a 64-bit size_t, 2^44 MiB are 2^64 bytes, one more than SIZE_MAX, so this is the
    // smallest input that saturates. One MiB less gives 2^64 - 2^20 bytes, which is SIZE_MAX -
    // (2^20 - 1) and still exact.
    EXPECT_EQ(memory_limit_from_mib(std::uint64_t{1} << 44U), SIZE_MAX);
    EXPECT_EQ(memory_limit_from_mib((std::uint64_t{1} << 44U) - 1),
              SIZE_MAX - ((std::size_t{1} << 20U) - 1));
}

}  // namespace
}  // namespace lumora
