// A study's run lines read back as the runs they were written from.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "cli/study_json.h"

namespace lumora {
namespace {

// Every field but the record is set, and the callers add one where they need it. The evaluation
// count is one above the budget, 5000001 against 5000000, so a reader that swaps the two fields is
// caught, and a run slightly over its budget has to read back.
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
    // The reasons are listed by hand, so a new run_end value is only covered here once it is
    // added.
    for (const run_end reason :
         {run_end::gradient_small, run_end::step_too_short, run_end::iteration_bound,
          run_end::trials_used_up, run_end::stop_requested, run_end::memory_limit,
          run_end::out_of_memory, run_end::method_finished, run_end::evaluation_budget}) {
        const study_run written = bounded_run(reason);
        // The line keeps its line feed here, so parse_run_line has to accept it.
        const std::string line = run_line(written);
        const read_run_line read = parse_run_line(line);
        ASSERT_TRUE(read.run) << line << ": " << read.problem;
        EXPECT_EQ(read.run->end_reason, reason) << line;
        EXPECT_EQ(read.run->max_evaluations, written.max_evaluations) << line;
        EXPECT_EQ(read.run->evaluation_count, written.evaluation_count) << line;
        EXPECT_EQ(read.run->seed, written.seed) << line;
        EXPECT_EQ(read.run->point, written.point) << line;
        // Writing the run again also covers the fields not compared above, such as start, value
        // and step_count.
        EXPECT_EQ(run_line(*read.run), line);
    }
}

TEST(RunLine, ALineWrittenBeforeBudgetsHasNone) {
    const read_run_line read = parse_run_line(
        R"({"index":3,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":0.0,)"
        R"("step_count":2,"evaluation_count":120,"end_reason":"gradient_small"})");
    ASSERT_TRUE(read.run) << read.problem;
    // A missing max_evaluations reads as 0, which stands for no budget.
    EXPECT_EQ(read.run->max_evaluations, 0U);
    EXPECT_EQ(read.run->end_reason, run_end::gradient_small);
}

// Both kinds of record read back as written, by the fast reader and, for values that are not
// finite, by the JSON reader.
TEST(RunLine, TheRecordOfTheTargetsReadsBack) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    target_record hits;
    hits.first_hits.assign(target_count, 0);
    // The first twelve targets are hit at evaluation 7 and the rest keep 0, not hit. The zeros
    // have to come last: a list such as 1, 0, 2 is refused below.
    std::fill_n(hits.first_hits.begin(), 12, 7);
    hits.final_best = -0.25;
    hits.budget_best = {3.5, -0.25};
    target_record trail;
    // Each pair is a level and the evaluation that reached it. Levels fall while evaluations rise,
    // and the last, 3, stays within the final evaluation, 4.
    trail.trail = {{10, 1}, {9, 2}, {-1, 3}};  // levels as a trail takes them, 10 down to -50
    trail.final_best = 1e-9;
    trail.final_evaluation = 4;
    trail.budget_best = {200.0};
    target_record never_finite;
    never_finite.first_hits.assign(target_count, 0);
    never_finite.budget_best = {inf};
    target_record unreached_trail;
    // Only this field differs from a default record, so it alone has to carry the difference
    // through the line.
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

// The lines the writer writes with finite values read without the JSON reader, which would
// make a merge of millions of lines several times slower; and the first reading of a merge,
// which takes only a line's value, reads the value the whole reading does, bit for bit.
TEST(RunLine, TheWritersLinesNeedNoJsonReaderAndTheirValueReadsAlone) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    target_record all_hits;
    all_hits.first_hits.assign(target_count, most);
    all_hits.final_best = -1e-300;
    all_hits.budget_best.assign(fixed_budgets.size(), 1.5e300);
    target_record none_reached;
    none_reached.first_hits.assign(target_count, 0);
    none_reached.final_best = 2.0;
    target_record long_trail;
    // Levels 10 down to -50 give 61 points, at evaluations 90 up to 150, all below the final
    // evaluation of 200.
    for (std::int32_t level = 10; level >= -50; --level) {
        long_trail.trail.push_back({level, static_cast<std::uint64_t>(100 - level)});
    }
    long_trail.final_best = -0.0;
    long_trail.final_evaluation = 200;
    target_record empty_trail;
    empty_trail.final_best = 0.5;
    empty_trail.final_evaluation = 1;
    struct row {
        const char* name;
        target_record record;
        bool seeded;
        double value;
    };
    // The values probe the edges of a double: the smallest above zero, the largest finite one,
    // negative zero, and 0.1, which has no exact binary form.
    const row rows[] = {
        {"no record", {}, true, -3.75},
        {"every target, largest counts", all_hits, true, 5e-324},
        {"no target reached", none_reached, false, -0.0},
        {"a trail of 61 points", long_trail, true, 1.7976931348623157e308},
        {"a trail without points", empty_trail, false, 0.1},
    };
    for (const row& r : rows) {
        study_run written = bounded_run(run_end::evaluation_budget);
        written.record = r.record;
        written.value = r.value;
        // Seed and method change together, as the cauchy lines in these tests carry no seed.
        if (!r.seeded) {
            written.seed.reset();
            written.method = study_method::cauchy;
        }
        const std::string line = run_line(written);
        // The view drops the line feed and points into line, so it must not outlive it.
        const std::string_view without_feed(line.data(), line.size() - 1);
        // Called directly, because parse_run_line could fall back to the JSON reader and hide a
        // line the fast one had missed.
        const std::optional<study_run> scanned = scan_run_line(without_feed);
        ASSERT_TRUE(scanned) << r.name << ": " << line;
        EXPECT_EQ(run_line(*scanned), line) << r.name;
        const std::optional<double> value = run_line_value(without_feed);
        ASSERT_TRUE(value) << r.name;
        // The bits are compared because -0.0 == 0.0 would let a lost sign pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(r.value))
            << r.name;
    }
}

// A value the fast reading leaves to the JSON reader is read by it: not finite, or in a line
// of another form.
TEST(RunLine, AValueOutsideTheWritersFormIsReadWhole) {
    study_run written = bounded_run(run_end::trials_used_up);
    written.value = std::numeric_limits<double>::infinity();
    std::string line = run_line(written);
    line.pop_back();
    EXPECT_FALSE(scan_run_line(line));
    EXPECT_EQ(run_line_value(line), written.value);
    // Valid JSON with the value ahead of the method, an order the writer does not use.
    const std::string reordered =
        R"({"index":3,"value":-2.5,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],)"
        R"("step_count":2,"evaluation_count":120,"end_reason":"gradient_small"})";
    EXPECT_EQ(run_line_value(reordered), -2.5);
    // Without a value there is nothing to return, so the result is empty.
    EXPECT_FALSE(run_line_value(R"({"index":3,"method":"cauchy"})"));
}

TEST(RunLine, ARecordThatCannotBeRightIsRefused) {
    // The head stops after a comma; each record below supplies the remaining fields and the
    // closing brace.
    const std::string head =
        R"({"index":3,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":0.0,)"
        R"("step_count":2,"evaluation_count":120,"end_reason":"gradient_small",)";
    // In turn: a zero between hits, bests that rise from 1 to 9 as the budgets grow, a trail point
    // without its evaluation, and a level of 2^32, which cut to 32 bits would become 0 and pass as
    // a valid level.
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
