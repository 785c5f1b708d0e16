// A study's run lines read back as the runs they were written from.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "cli/study_json.h"

namespace lumora {
namespace {

study_run bounded_run(run_end reason) {
    study_run run;
    run.index = 17;
    run.method = study_method::random;
    run.start = {0.1, -0.25};
    run.seed = 12345;
    run.max_evaluations = 5000000;
    run.point = {1.5, 2.0};
    run.value = -3.75;
    run.step_count = 9;
    run.evaluation_count = 5000001;
    run.end_reason = reason;
    return run;
}

TEST(RunLine, EveryEndReasonAndTheBudgetReadBack) {
    for (const run_end reason :
         {run_end::gradient_small, run_end::step_too_short, run_end::iteration_bound,
          run_end::trials_used_up, run_end::stop_requested, run_end::memory_limit,
          run_end::out_of_memory, run_end::method_finished, run_end::evaluation_budget}) {
        const study_run written = bounded_run(reason);
        const std::string line = run_line(written);
        const read_run_line read = parse_run_line(line);
        ASSERT_TRUE(read.run) << line << ": " << read.problem;
        EXPECT_EQ(read.run->end_reason, reason) << line;
        EXPECT_EQ(read.run->max_evaluations, written.max_evaluations) << line;
        EXPECT_EQ(read.run->evaluation_count, written.evaluation_count) << line;
        EXPECT_EQ(read.run->seed, written.seed) << line;
        EXPECT_EQ(read.run->point, written.point) << line;
        EXPECT_EQ(run_line(*read.run), line);
    }
}

TEST(RunLine, ALineWrittenBeforeBudgetsHasNone) {
    const read_run_line read = parse_run_line(
        R"({"index":3,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":0.0,)"
        R"("step_count":2,"evaluation_count":120,"end_reason":"gradient_small"})");
    ASSERT_TRUE(read.run) << read.problem;
    EXPECT_EQ(read.run->max_evaluations, 0U);
    EXPECT_EQ(read.run->end_reason, run_end::gradient_small);
}

// Both kinds of record read back as written, by the fast reader and, for values that are not
// finite, by the JSON reader.
TEST(RunLine, TheRecordOfTheTargetsReadsBack) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    target_record hits;
    hits.first_hits.assign(target_count, 0);
    std::fill_n(hits.first_hits.begin(), 12, 7);
    hits.final_best = -0.25;
    hits.budget_best = {3.5, -0.25};
    target_record trail;
    trail.trail = {{12, 1}, {9, 2}, {-1, 3}};
    trail.final_best = 1e-9;
    trail.final_evaluation = 4;
    trail.budget_best = {200.0};
    target_record never_finite;
    never_finite.first_hits.assign(target_count, 0);
    never_finite.budget_best = {inf};
    target_record unreached_trail;
    unreached_trail.final_evaluation = 9;
    for (const target_record& record : {hits, trail, never_finite, unreached_trail}) {
        study_run written = bounded_run(run_end::trials_used_up);
        written.record = record;
        const std::string line = run_line(written);
        const read_run_line read = parse_run_line(line);
        ASSERT_TRUE(read.run) << line << ": " << read.problem;
        EXPECT_EQ(read.run->record, record) << line;
        EXPECT_EQ(run_line(*read.run), line);
    }
}

TEST(RunLine, ARecordThatCannotBeRightIsRefused) {
    const std::string head =
        R"({"index":3,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":0.0,)"
        R"("step_count":2,"evaluation_count":120,"end_reason":"gradient_small",)";
    for (const char* record :
         {R"("hits":[1,0,2],"final_best":0.0})",
          R"("hits":[1,2],"final_best":0.0,"budget_best":[1,2,3,4,5,6,7,8,9]})",
          R"("trail":[[1]],"final_best":0.0,"final_evaluation":3})",
          R"("trail":[[4294967296,1]],"final_best":0.0,"final_evaluation":3})"}) {
        EXPECT_FALSE(parse_run_line(head + record).run) << record;
    }
}

}  // namespace
}  // namespace lumora
