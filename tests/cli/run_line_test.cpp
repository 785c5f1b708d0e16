// A study's run lines read back as the runs they were written from.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lumora
