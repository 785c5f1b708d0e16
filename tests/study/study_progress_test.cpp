/*
 * Checks what is shown of a study while it runs, and which settings have a known minimum. The
 * progress object holds the current step count of each worker; a study feeds it through its
 * worker_steps callback, and a reader asks for the largest count. One test drives the object by
 * hand, another lets a real study drive it and compares the runs with those of an unwatched study.
 * The last test alters a gallery example in one respect at a time.
 */
#include "study/study_progress.h"

#include <gtest/gtest.h>

#include <atomic>

#include "problem/examples.h"
#include "study/study_execution.h"
#include "study/study_reference.h"

namespace lumora {
namespace {

using std::chrono::milliseconds;

TEST(StudyProgress, FiguresOfRunsDoneRateAndWhatIsLeft) {
    struct Case {
        const char* label;
        study_figures figures;
        std::optional<double> rate;
        std::optional<milliseconds> remaining;
    };
    // The rate is runs done over time elapsed, and what remains is the runs left over that rate:
    // 100 runs in 2 s make 50 per second, so the other 300 need 6000 ms. With no runs or no time
    // yet there is neither figure, which avoids dividing by zero.
    const Case cases[] = {
        {"nothing done yet", {0, 400, milliseconds(1500), 0}, std::nullopt, std::nullopt},
        {"no time yet", {3, 400, milliseconds(0), 0}, std::nullopt, std::nullopt},
        {"a quarter in two seconds", {100, 400, milliseconds(2000), 0}, 50.0, milliseconds(6000)},
        {"all done", {400, 400, milliseconds(8000), 0}, 50.0, milliseconds(0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.figures.runs_per_second(), c.rate) << c.label;
        EXPECT_EQ(c.figures.remaining(), c.remaining) << c.label;
    }
    EXPECT_EQ(runs_done_text(58, 400), "58 of 400 runs");
    EXPECT_EQ(runs_done_text(1234, 100000), "1,234 of 100,000 runs");
    EXPECT_EQ(runs_done_text(0, 1), "0 of 1 run");
    // Rates show three significant digits, hence 12.3 here and the exponent form for 2500 below.
    EXPECT_EQ(run_rate_text(12.345), "12.3 runs per second");
    EXPECT_EQ(run_rate_text(1.0), "1 run per second");
    EXPECT_EQ(run_rate_text(2500.0), "2.5e+03 runs per second");
    EXPECT_EQ(duration_text(milliseconds(4230)), "4.2 s");
    // 185 s are 3 * 60 + 5; the smaller unit is padded to two digits. From an hour on, hours and
    // minutes are shown.
    EXPECT_EQ(duration_text(milliseconds(185'000)), "3 min 05 s");
    EXPECT_EQ(duration_text(milliseconds(7'620'000)), "2 h 07 min");
    // A negative duration is shown as zero.
    EXPECT_EQ(duration_text(milliseconds(-5)), "0.0 s");
}

TEST(StudyProgress, TheLongestRunStillGoingIsTheMostStepsOfAnyWorker) {
    study_progress progress(3);
    EXPECT_EQ(progress.longest_run_steps(), 0U);
    progress.publish_steps(0, 10);
    progress.publish_steps(2, 7);
    EXPECT_EQ(progress.longest_run_steps(), 10U);
    progress.publish_steps(0, 0);  // its run ended
    // The figure follows the current counts and is no running maximum, so it falls back to worker
    // 2's 7 steps.
    EXPECT_EQ(progress.longest_run_steps(), 7U);
}

TEST(StudyProgress, AStudyPublishesTheStepsOfItsRunsAndLeavesNoneGoing) {
    study_plan plan;
    plan.settings.function_index = 2;
    plan.start_count = 6;
    plan.settings.cauchy_dialog.max_iterations = 2000;
    study_controls controls;
    controls.threads = 2;
    // Sized from the same plan and controls the study runs with, so that each worker number has
    // its place; the thread count must therefore be set before this.
    study_progress progress(study_thread_count(plan, controls));
    EXPECT_EQ(progress.workers(), 2U);
    // Holds a plain pointer, so the progress object has to outlive the study's run.
    controls.worker_steps = [watched = &progress](unsigned worker, std::uint64_t steps) {
        watched->publish_steps(worker, steps);
    };
    std::atomic<std::uint64_t> longest_seen{0};
    controls.observer = [&](std::uint64_t) {
        std::uint64_t seen = longest_seen.load();
        const std::uint64_t now = progress.longest_run_steps();
        while (now > seen && !longest_seen.compare_exchange_weak(seen, now)) {
        }
    };
    const std::vector<study_run> runs = run_study(plan, controls);
    // Every worker must have published 0 at the end of its last run, or a finished study would
    // still seem to have one going.
    EXPECT_EQ(progress.longest_run_steps(), 0U);
    // The runs are those of a study nobody watches.
    const std::vector<study_run> unwatched = run_study(plan, {});
    ASSERT_EQ(runs.size(), unwatched.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].point, unwatched[k].point);
        EXPECT_EQ(runs[k].step_count, unwatched[k].step_count);
    }
}

TEST(StudyReference, AGalleryExampleSoughtForItsMinimumHasItsKnownMinimum) {
    const example_problem& rastrigin = *find_example("rastrigin");
    struct Case {
        const char* label;
        void (*change)(Function_Method&);
        std::optional<double> known;
    };
    // The Rastrigin minimum is 0 at the origin. A rectangle from 1 to 3 excludes it, while one
    // from 0 to 3 has it at a corner, which counts as inside. The formula x^2+y^2 has the same
    // minimum at the same place, yet gives nothing, as it is not the example's own.
    const Case cases[] = {
        {"the example", [](Function_Method&) {}, 0.0},
        {"sought for its maximum", [](Function_Method& s) { s.extremum_kind = 0; }, std::nullopt},
        {"a rectangle without the minimum",
         [](Function_Method& s) { s.commit_settings("1 1", "3 3", "2 2", s.function_text); },
         std::nullopt},
        {"a rectangle with the minimum on its edge",
         [](Function_Method& s) { s.commit_settings("0 0", "3 3", "2 2", s.function_text); }, 0.0},
        {"another formula",
         [](Function_Method& s) { s.commit_settings("-1 -1", "1 1", "0 0", "x^2+y^2"); },
         std::nullopt},
        {"a built-in function", [](Function_Method& s) { s.function_index = 0; }, std::nullopt},
    };
    for (const Case& c : cases) {
        // Fresh settings for each case keep one change from carrying over into the next; the
        // example goes in first, as the change works on it.
        Function_Method settings;
        apply_example(settings, rastrigin);
        c.change(settings);
        EXPECT_EQ(known_minimum_of(settings), c.known) << c.label;
    }
}

}  // namespace
}  // namespace lumora
