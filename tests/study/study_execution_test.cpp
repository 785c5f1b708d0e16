/*
 * Runs small studies and checks that every run depends only on the plan, its start and its seed,
 * and not on how the study was carried out. The yardstick is either a single run made through the
 * document, which goes through the global random source, or the same plan run again with other
 * threads, shards, limits or stops. The helpers at the top build a plan with two methods per start
 * and compare runs field by field, with points and values compared bit for bit. Several tests rely
 * on the order in which runs are returned, by start and then by method, to find a run's
 * counterpart by its position.
 */
#include "study/study_execution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <sstream>

#include "numeric/random_source.h"
#include "problem/clumora_doc.h"
#include "study/study_starts.h"

namespace lumora {
namespace {

// Doubles compared bit for bit, so that -0 differs from 0 and a not-a-number equals itself.
bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The sizes are compared first because std::equal with three iterators reads as many elements of b
// as a has, and would run past the end of a shorter b.
bool same_point(const RealVector& a, const RealVector& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_bits);
}

std::string describe(const study_run& run) {
    std::ostringstream text;
    text << "run " << run.index << " " << study_method_identifier(run.method);
    return text.str();
}

// Uses EXPECT throughout, so that one failing run shows every field that differs. The run's record
// is not compared, since single_run does not fill it in.
void expect_same_run(const study_run& a, const study_run& b) {
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(a.method, b.method) << describe(a);
    EXPECT_TRUE(same_point(a.start, b.start)) << describe(a);
    EXPECT_EQ(a.seed, b.seed) << describe(a);
    EXPECT_TRUE(same_point(a.point, b.point)) << describe(a);
    EXPECT_TRUE(same_bits(a.value, b.value)) << describe(a);
    EXPECT_EQ(a.step_count, b.step_count) << describe(a);
    EXPECT_EQ(a.evaluation_count, b.evaluation_count) << describe(a);
    EXPECT_EQ(a.end_reason, b.end_reason) << describe(a);
    EXPECT_EQ(a.max_evaluations, b.max_evaluations) << describe(a);
}

// The ASSERT leaves only this helper, not the calling test, but it keeps the loop from indexing
// past the end of b.
void expect_same_runs(const std::vector<study_run>& a, const std::vector<study_run>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        expect_same_run(a[k], b[k]);
    }
}

study_controls on_threads(unsigned threads) {
    study_controls controls;
    controls.threads = threads;
    return controls;
}

// With two methods, n starts give 2n runs, which is where the counts in the tests come from.
// Cauchy stands before random here, and the tests that work out a run's position from its start
// and method depend on that.
study_plan plan_of(std::int32_t function_index, std::int32_t extremum_kind,
                   std::uint64_t start_count) {
    study_plan plan;
    plan.settings.function_index = function_index;
    plan.settings.extremum_kind = extremum_kind;
    plan.methods = {study_method::cauchy, study_method::random};
    plan.start_count = start_count;
    plan.seed = 2024;
    // Short Cauchy runs keep the test quick; some of them end at the bound.
    plan.settings.cauchy_dialog.max_iterations = 300;
    return plan;
}

// A single run as the window or lumora-cli makes it: the program's random source seeded with
// the run's seed, the start as the initial point, through the document's run driver.
study_run single_run(const study_plan& plan, const study_run& study) {
    // Must come before the run, which draws from this global state. A run without a seed of its
    // own, as Cauchy's are, gets the one derived from the plan's seed and the start's index.
    seed_random_state(study.seed.value_or(run_seed(plan.seed, study.index)));
    ClumoraDoc document;
    document.settings = plan.settings;
    // Start, method and budget are set after the plan's settings are copied in, as the copy would
    // overwrite them.
    document.settings.initial_point = study.start;
    document.settings.methods = {study.method};
    // The study's budget, in the property dialog of the run's method.
    const auto budget = static_cast<double>(study_budget(plan, study.method));
    // Both dialogs get the budget, so no branch on the method is needed: the document is set to
    // run just one of them.
    document.settings.cauchy_dialog.max_evaluations = budget;
    document.settings.random_dialog.max_evaluations = budget;
    const run_summary summary = document.run_committed_settings();
    study_run run;
    run.index = study.index;
    run.method = study.method;
    // Taken from the document after the run, so the comparison covers the start really used.
    // Index, method and seed are merely copied from the study's run and so match by construction.
    run.start = document.run_start_point;
    run.seed = study.seed;
    run.point = document.first_run()->approximations().back();
    // Evaluated afresh at the last point, so the bitwise comparison also shows that the study's
    // value belongs to the point it reports.
    run.value = document.first_run()->problem.objective->value(run.point);
    run.step_count = summary.steps;
    run.evaluation_count = summary.evaluations;
    run.end_reason = summary.reason;
    run.max_evaluations = document.run_budget();
    return run;
}

TEST(StudyExecution, EachRunIsTheSingleRunWithItsSeedAndStart) {
    struct Case {
        std::int32_t function_index;
        std::int32_t extremum_kind;
    };
    const Case cases[] = {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (const Case& c : cases) {
        const study_plan plan = plan_of(c.function_index, c.extremum_kind, 12);
        const std::vector<study_run> runs = run_study(plan, {});
        ASSERT_EQ(runs.size(), 24U);
        for (const study_run& run : runs) {
            // Only random runs carry a seed; this is checked here because single_run copies the
            // seed and could not reveal a wrong one.
            EXPECT_EQ(run.seed.has_value(), run.method == study_method::random);
            expect_same_run(run, single_run(plan, run));
        }
    }
}

TEST(StudyExecution, ThePlanRunsEachMethodOnceInTheOrderOfTheMethods) {
    using enum method_kind;
    study_choices choices;
    // Given out of order and with random twice; the plan must sort them and drop the duplicate.
    choices.methods = {random, bfgs, cauchy, random};
    choices.start_count = 9;
    choices.seed = 3;
    study_plan plan = make_study_plan(Function_Method{}, choices);
    EXPECT_EQ(plan.methods, (std::vector<method_kind>{cauchy, random, bfgs}));
    EXPECT_EQ(plan.start_count, 9U);
    EXPECT_EQ(plan.grid, 0U);
    // A grid takes precedence over the 9 starts asked for: 4 cells along each of two axes make 4 *
    // 4 = 16.
    choices.grid = 4;
    plan = make_study_plan(Function_Method{}, choices);
    EXPECT_EQ(plan.start_count, 16U);
    EXPECT_EQ(plan.grid, 4U);
    EXPECT_EQ(plan.seed, 3U);
    // Along an interval the grid has K cells.
    Function_Method interval;
    // Corners with a single coordinate make the problem one-dimensional.
    interval.first_corner = {-1};
    interval.second_corner = {1};
    plan = make_study_plan(interval, choices);
    EXPECT_EQ(plan.start_count, 4U);
    // Four cells on [-1, 1] are 0.5 wide, so the centre of cell 3, counted from 0, is -1 + 3.5 *
    // 0.5 = 0.75.
    EXPECT_EQ(study_start(plan, 3), RealVector{0.75});
}

TEST(StudyExecution, ARunThatReachesTheBudgetIsTheSingleRunWithThatBudget) {
    study_plan plan = plan_of(2, 0, 12);
    // The methods' own bounds are raised far enough that the budget of 3000 evaluations can be
    // what ends a run.
    plan.settings.cauchy_dialog.max_iterations = 100000000;
    plan.settings.random_dialog.max_unsuccessful = 100000;
    plan.max_evaluations = 3000;
    const std::vector<study_run> runs = run_study(plan, on_threads(3));
    ASSERT_EQ(runs.size(), 24U);
    // Cauchy's count comes first, then random's. Both must end above zero, or the test would pass
    // without a run of that method ever meeting the budget.
    std::size_t reached[2] = {0, 0};
    for (const study_run& run : runs) {
        if (run.end_reason == run_end::evaluation_budget) {
            ++reached[run.method == study_method::cauchy ? 0 : 1];
            // At least, not exactly: a run may end with a count somewhat past the budget.
            EXPECT_GE(run.evaluation_count, 3000U) << describe(run);
        }
        expect_same_run(run, single_run(plan, run));
    }
    EXPECT_GT(reached[0], 0U);
    EXPECT_GT(reached[1], 0U);
}

TEST(StudyExecution, ARunKeepsNoPathSoNoMemoryLimitCutsIt) {
    // Runs of up to 301 steps: a path kept whole would pass a limit of no bytes at its first
    // block, while the last points that a study's run keeps take one block however long it is.
    const study_plan plan = plan_of(2, 0, 8);
    study_controls no_memory = on_threads(2);
    no_memory.memory_limit = 0;
    const std::vector<study_run> runs = run_study(plan, no_memory);
    ASSERT_EQ(runs.size(), 16U);
    std::uint64_t longest = 0;
    for (const study_run& run : runs) {
        EXPECT_NE(run.end_reason, run_end::memory_limit) << describe(run);
        longest = std::max(longest, run.step_count);
    }
    // Without a long run among them, the absence of memory-limit endings would prove little.
    EXPECT_GT(longest, 100U);
    expect_same_runs(runs, run_study(plan, on_threads(2)));
}

TEST(StudyExecution, TheBudgetIsTheStudysOrElseTheMethodsOwnOrElseTheDefault) {
    study_plan plan;
    // The fraction is dropped when the dialog's number becomes a count, so 777.9 gives 777.
    plan.settings.random_dialog.max_evaluations = 777.9;
    EXPECT_EQ(study_budget(plan, study_method::cauchy), default_study_max_evaluations);
    EXPECT_EQ(study_budget(plan, study_method::random), 777U);
    // A zero set on the study differs from no value at all: it does not fall back to the dialog's
    // 777 or to the default.
    plan.max_evaluations = 0;  // lifted
    EXPECT_EQ(study_budget(plan, study_method::cauchy), 0U);
    EXPECT_EQ(study_budget(plan, study_method::random), 0U);
    plan.max_evaluations = 42;
    EXPECT_EQ(study_budget(plan, study_method::cauchy), 42U);
    EXPECT_EQ(study_budget(plan, study_method::random), 42U);
}

TEST(StudyExecution, RunsComeInOrderOfStartThenMethod) {
    const std::vector<study_run> runs = run_study(plan_of(2, 0, 5), on_threads(3));
    ASSERT_EQ(runs.size(), 10U);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        // Two runs share each start: k = 7, for example, is start 3 with the random method.
        EXPECT_EQ(runs[k].index, k / 2);
        EXPECT_EQ(runs[k].method, k % 2 == 0 ? study_method::cauchy : study_method::random);
    }
}

TEST(StudyExecution, ResultsDoNotDependOnTheNumberOfThreads) {
    const study_plan plan = plan_of(2, 0, 40);
    const std::vector<study_run> one = run_study(plan, on_threads(1));
    for (const unsigned threads : {2U, 3U, 8U, 0U}) {
        SCOPED_TRACE(threads);
        expect_same_runs(run_study(plan, on_threads(threads)), one);
    }
}

TEST(StudyExecution, ShardsPutTogetherAreTheWholeStudy) {
    study_plan plan = plan_of(2, 1, 23);
    const std::vector<study_run> whole = run_study(plan, {});
    // The last count exceeds the 23 starts, so shards 24 to 30 are empty and must add nothing.
    for (const std::uint64_t shard_count : {2ULL, 3ULL, 30ULL}) {
        SCOPED_TRACE(shard_count);
        std::vector<study_run> together;
        plan.shard_count = shard_count;
        for (std::uint64_t k = 1; k <= shard_count; ++k) {
            plan.shard_number = k;
            std::vector<study_run> shard = run_study(plan, on_threads(2));
            EXPECT_EQ(shard.size(), 2 * shard_start_count(plan));
            for (const study_run& run : shard) {
                // Shards deal out the starts in turn: of 3 shards, number 2 holds starts 1, 4, 7
                // and so on.
                EXPECT_EQ(run.index % shard_count, k - 1);
            }
            together.insert(together.end(), shard.begin(), shard.end());
        }
        // Joined shards are interleaved by start, so they need sorting before they can be compared
        // with the whole study.
        std::sort(together.begin(), together.end(), runs_in_order);
        expect_same_runs(together, whole);
    }
}

TEST(StudyExecution, ShardStartCounts) {
    struct Case {
        std::uint64_t starts;
        std::uint64_t number;
        std::uint64_t count;
        std::uint64_t expected;
    };
    // Ten starts over 3 shards give the first shard starts 0, 3, 6 and 9, and the third 2, 5 and
    // 8. With only 2 starts the third shard gets none.
    const Case cases[] = {{10, 1, 1, 10}, {10, 1, 3, 4}, {10, 3, 3, 3},
                          {2, 3, 3, 0},   {0, 1, 1, 0},  {1, 1, 5, 1}};
    for (const Case& c : cases) {
        study_plan plan;
        plan.start_count = c.starts;
        plan.shard_number = c.number;
        plan.shard_count = c.count;
        EXPECT_EQ(shard_start_count(plan), c.expected)
            << c.starts << " " << c.number << "/" << c.count;
    }
}

TEST(StudyExecution, GridStudyStartsAtTheCellCentres) {
    study_plan plan = plan_of(1, 0, 9);
    // The plan is filled in by hand, so the start count of 9 passed above has to agree with the 3
    // * 3 cells.
    plan.grid = 3;
    plan.methods = {study_method::cauchy};
    const std::vector<study_run> runs = run_study(plan, {});
    ASSERT_EQ(runs.size(), 9U);
    for (const study_run& run : runs) {
        EXPECT_EQ(run.start, grid_start(plan.settings.first_corner, plan.settings.second_corner, 3,
                                        run.index));
    }
}

TEST(StudyExecution, AStopKeepsOnlyFinishedRunsAndEachIsTheWholeStudysRun) {
    const study_plan plan = plan_of(2, 0, 30);
    const std::vector<study_run> whole = run_study(plan, {});

    std::stop_source stop;
    std::atomic<int> told{0};
    study_controls controls;
    controls.threads = 2;
    controls.stop = stop.get_token();
    controls.observer = [&](std::uint64_t done) {
        ++told;
        if (done >= 7) {
            stop.request_stop();
        }
    };
    const std::vector<study_run> part = run_study(plan, controls);
    // The stop is asked for once 7 runs are done, so at least those are kept, while the whole
    // study has 60.
    EXPECT_GE(part.size(), 7U);
    EXPECT_LT(part.size(), whole.size());
    // The observer is told once for each run kept, and for no run that the stop cut short.
    EXPECT_EQ(static_cast<std::size_t>(told.load()), part.size());
    for (const study_run& run : part) {
        // A stopped study may have gaps, so the counterpart is found from start and method: start
        // 4 with random is at 4 * 2 + 1 = 9.
        const std::size_t k = run.index * 2 + (run.method == study_method::random ? 1 : 0);
        expect_same_run(run, whole[k]);
    }

    std::stop_source stopped_before;
    stopped_before.request_stop();
    study_controls stopped;
    stopped.stop = stopped_before.get_token();
    EXPECT_TRUE(run_study(plan, stopped).empty());
}

// The runs handed over as they finish come in the order of the runs returned, whole or after
// a stop, on any number of threads; each worker's steps go back to 0 when its run ends.
TEST(StudyExecution, RunsHandedOverInOrderAreTheRunsReturned) {
    const study_plan plan = plan_of(2, 0, 40);
    for (const bool stop_early : {false, true}) {
        for (const unsigned threads : {1U, 4U}) {
            std::stop_source stop;
            std::vector<study_run> handed;
            std::atomic<std::uint64_t> most_steps{0};
            study_controls controls;
            controls.threads = threads;
            controls.stop = stop.get_token();
            // The vector has no lock, so this relies on the calls of in_order not overlapping,
            // even with four workers.
            controls.in_order = [&](const study_run& run) { handed.push_back(run); };
            controls.worker_steps = [&](unsigned worker, std::uint64_t steps) {
                EXPECT_LT(worker, threads);
                std::uint64_t seen = most_steps.load();
                // Raises the maximum without a lock: a failed exchange reloads seen, and the loop
                // ends once the stored value is at least steps.
                while (steps > seen && !most_steps.compare_exchange_weak(seen, steps)) {
                }
            };
            controls.observer = [&](std::uint64_t done) {
                if (stop_early && done >= 9) {
                    stop.request_stop();
                }
            };
            const std::vector<study_run> returned = run_study(plan, controls);
            expect_same_runs(handed, returned);
            // A full study returns 40 * 2 = 80 runs; one that was stopped early must return fewer.
            EXPECT_EQ(returned.size() < 80U, stop_early);
            EXPECT_GT(most_steps.load(), 0U);
        }
    }
}

TEST(StudyExecution, RunsLeaveTheProgramsRandomSourceAlone) {
    // A marker value: a run that drew from the global state or reseeded it would leave something
    // else behind.
    random_state = 99;
    (void)run_study(plan_of(0, 1, 6), {});
    EXPECT_EQ(random_state, 99U);
}

}  // namespace
}  // namespace lumora
