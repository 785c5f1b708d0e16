// A study's run made again with its path ends where the study's run ended, bit for bit; the
// lines that say which run it is and where it stands among the study's runs.
#include "study/study_replay.h"

#include <gtest/gtest.h>

#include <span>

#include "numeric/same_bits.h"
#include "study/study_summary.h"

namespace lumora {
namespace {

TEST(StudyReplay, EveryRunMadeAgainEndsAtTheStudysEndPointBitForBit) {
    struct Case {
        const char* label;
        std::int32_t function_index;
        std::int32_t extremum_kind;
        double max_evaluations;  // as the dialogs hold it
    };
    const Case cases[] = {
        {"function 1, max", 1, 0, 0.0},
        {"function 2, min, a budget that ends runs", 2, 1, 150.0},
    };
    for (const Case& c : cases) {
        study_plan plan;
        plan.settings.function_index = c.function_index;
        plan.settings.extremum_kind = c.extremum_kind;
        plan.settings.cauchy_dialog.max_iterations = 300;
        plan.settings.cauchy_dialog.max_evaluations = c.max_evaluations;
        plan.settings.random_dialog.max_evaluations = c.max_evaluations;
        plan.methods = {study_method::cauchy, study_method::random, study_method::nelder_mead};
        plan.start_count = 8;
        plan.seed = 77;
        const std::vector<study_run> runs = run_study(plan, {});
        ASSERT_EQ(runs.size(), 24U) << c.label;
        for (const study_run& run : runs) {
            const optimization_run again = replay_study_run(plan, run);
            const path_store& path = again.approximations();
            const std::span<const double> end = path[path.size() - 1];
            EXPECT_TRUE(same_bits(end, run.point.components())) << c.label << " run " << run.index;
            EXPECT_EQ(again.summary.evaluations, run.evaluation_count) << c.label;
            // The whole path is kept: it starts at the run's start.
            EXPECT_TRUE(same_bits(path[0], run.start.components())) << c.label;
        }
    }
}

TEST(StudyReplay, TheLinesSayWhichRunItIsItsRankAndWhetherItSucceeded) {
    std::vector<study_run> runs(4);
    const double values[] = {3.0, 1.0, 2.0, 1.0};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].index = i / 2;
        runs[i].method = i % 2 == 0 ? study_method::cauchy : study_method::random;
        runs[i].start = RealVector{0.5, static_cast<double>(i)};
        runs[i].point = RealVector{0.0, 0.0};
        runs[i].value = values[i];
        runs[i].evaluation_count = 10 * (i + 1);
    }
    study_summary summary;
    summary.maximize = false;
    summary.reference = 1.0;
    summary.tolerance = 1e-6;
    EXPECT_EQ(study_run_lines(runs, 0, summary),
              (std::vector<std::string>{
                  "Run 1 of 4: Cauchy optimization from (0.5 0 )",
                  "Ended at (0 0 ) with value 3 after 10 evaluations",
                  "Rank 2 of 2 Cauchy optimization runs by final value; did not succeed (within "
                  "1e-06 of 1)"}));
    EXPECT_EQ(study_run_lines(runs, 3, summary).back(),
              "Rank 1 of 2 Random optimization runs by final value; succeeded (within 1e-06 of 1)");
    // For a maximum the largest value ranks first.
    summary.maximize = true;
    EXPECT_TRUE(study_run_lines(runs, 0, summary).back().starts_with("Rank 1 of 2 Cauchy"));
}

}  // namespace
}  // namespace lumora
