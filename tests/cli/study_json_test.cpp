// Run lines read back as the runs they were written from, by the quick reading of lines in
// their written form and by the JSON reader alike.
#include "cli/study_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lumora {
namespace {

void expect_same_run(const study_run& a, const study_run& b, const std::string& label) {
    EXPECT_EQ(a.index, b.index) << label;
    EXPECT_EQ(a.method, b.method) << label;
    EXPECT_EQ(a.seed, b.seed) << label;
    EXPECT_EQ(a.step_count, b.step_count) << label;
    EXPECT_EQ(a.evaluation_count, b.evaluation_count) << label;
    EXPECT_EQ(a.end_reason, b.end_reason) << label;
    ASSERT_EQ(a.start.size(), b.start.size()) << label;
    ASSERT_EQ(a.point.size(), b.point.size()) << label;
    for (std::size_t i = 0; i < a.point.size(); ++i) {
        EXPECT_EQ(a.start[i], b.start[i]) << label;
        EXPECT_EQ(std::isnan(a.point[i]) || a.point[i] == b.point[i], true) << label;
    }
    EXPECT_TRUE((std::isnan(a.value) && std::isnan(b.value)) || a.value == b.value) << label;
}

TEST(StudyJson, RunLinesReadBackAsTheirRunsWhicheverReaderTakesThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* label;
        study_run run;
    };
    study_run cauchy;
    cauchy.index = 12;
    cauchy.start = {-0.8941179889602973, 0.9253112422441494};
    cauchy.point = {-2.0, 5e-324};
    cauchy.value = -1.0512753029523143;
    cauchy.step_count = 301;
    cauchy.evaluation_count = std::numeric_limits<std::uint64_t>::max();
    cauchy.end_reason = run_end::out_of_memory;
    study_run random = cauchy;
    random.method = study_method::random;
    random.seed = 4294967295U;
    random.point = {1e300, -0.1, 3.0};
    random.start = {0.0, 1.0, -1e-300};
    random.end_reason = run_end::trials_used_up;
    study_run nonfinite = random;
    nonfinite.point = {nan, inf, -inf};
    nonfinite.value = nan;
    const Case cases[] = {{"cauchy", cauchy}, {"random", random}, {"not finite", nonfinite}};
    for (const Case& c : cases) {
        std::string line = run_line(c.run);
        line.pop_back();  // the line feed
        const read_run_line quick = parse_run_line(line);
        ASSERT_TRUE(quick.run) << c.label << ": " << quick.problem;
        expect_same_run(*quick.run, c.run, c.label);
        // A blank after the brace keeps the quick reading out; the JSON reader takes it.
        const read_run_line full = parse_run_line("{ " + line.substr(1));
        ASSERT_TRUE(full.run) << c.label << ": " << full.problem;
        expect_same_run(*full.run, c.run, c.label);
    }
}

TEST(StudyJson, LinesAlmostInTheWrittenFormAreJudgedByTheJsonReader) {
    const std::string base =
        R"({"index":0,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":0.0,)"
        R"("step_count":2,"evaluation_count":40,"end_reason":"gradient_small"})";
    struct Case {
        std::string line;
        bool read;
    };
    const Case cases[] = {
        {base, true},
        {base + "x", false},
        {R"({"index":0,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":inf,)"
         R"("step_count":2,"evaluation_count":40,"end_reason":"gradient_small"})",
         false},
        {R"({"index":0,"method":"cauchy","start":[0.5,0.5],"point":[0x1p3,0.0],"value":0,)"
         R"("step_count":2,"evaluation_count":40,"end_reason":"gradient_small"})",
         false},
        {R"({"index":0,"method":"random","start":[0.5,0.5],"seed":4294967296,"point":[0.0,0.0],)"
         R"("value":0,"step_count":2,"evaluation_count":40,"end_reason":"gradient_small"})",
         false},
        {R"({"index":0,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":0,)"
         R"("step_count":2,"evaluation_count":40,"end_reason":"no_such_reason"})",
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_run_line(c.line).run.has_value(), c.read) << c.line;
    }
}

// A record no run can make is refused, by either reader, so that it cannot bend the curves: a
// first hit that is not a whole number above 0 (1.5, -1 and 2^64 had read as 1, 2^64 - 1 and a
// conversion of a double out of range), hits that fall as the targets come closer or lie beyond
// the run's evaluations, a trail whose levels do not fall within those a trail takes or whose
// evaluations fall, and bests at budgets that rise or the run did not reach.
TEST(StudyJson, RecordsThatNoRunCanMakeAreRefused) {
    const std::string head =
        R"({"index":0,"method":"cauchy","start":[0.5,0.5],"max_evaluations":0,"point":[0.0,0.0],)"
        R"("value":0.0,"step_count":2,"evaluation_count":40,"end_reason":"gradient_small",)";
    struct Case {
        const char* label;
        std::string record;
        bool read;
    };
    const Case cases[] = {
        {"hits", R"("hits":[1,1,5,40],"final_best":0.0,"budget_best":[3.0,1.0])", true},
        {"trail", R"("trail":[[2,1],[-1,5],[-50,40]],"final_best":0.0,"final_evaluation":40)",
         true},
        {"a fraction of a hit", R"("hits":[1,1.5],"final_best":0.0)", false},
        {"a negative hit", R"("hits":[1,-1],"final_best":0.0)", false},
        {"a hit of 2^64", R"("hits":[1,18446744073709551616],"final_best":0.0)", false},
        {"a hit as text", R"("hits":["1"],"final_best":0.0)", false},
        {"falling hits", R"("hits":[5,3],"final_best":0.0)", false},
        {"a hit beyond the evaluations", R"("hits":[1,41],"final_best":0.0)", false},
        {"rising levels", R"("trail":[[-1,1],[2,5]],"final_best":0.0,"final_evaluation":9)", false},
        {"a level twice", R"("trail":[[1,1],[1,5]],"final_best":0.0,"final_evaluation":9)", false},
        {"a level above the highest", R"("trail":[[11,1]],"final_best":0.0,"final_evaluation":9)",
         false},
        {"a level below the lowest", R"("trail":[[-51,1]],"final_best":0.0,"final_evaluation":9)",
         false},
        {"falling evaluations", R"("trail":[[2,5],[1,1]],"final_best":0.0,"final_evaluation":9)",
         false},
        {"a trail beyond its final evaluation",
         R"("trail":[[2,10]],"final_best":0.0,"final_evaluation":9)", false},
        {"a final evaluation beyond the evaluations",
         R"("trail":[[2,1]],"final_best":0.0,"final_evaluation":41)", false},
        {"rising bests at budgets", R"("hits":[1],"final_best":0.0,"budget_best":[1.0,3.0])",
         false},
        {"a final best above the last budget's",
         R"("hits":[1],"final_best":5.0,"budget_best":[4.0])", false},
        {"a budget the run did not reach",
         R"("hits":[1],"final_best":0.0,"budget_best":[3.0,2.0,1.0])", false},
    };
    for (const Case& c : cases) {
        const std::string line = head + c.record + "}";
        const read_run_line quick = parse_run_line(line);
        EXPECT_EQ(quick.run.has_value(), c.read) << c.label << ": " << quick.problem;
        const read_run_line full = parse_run_line("{ " + line.substr(1));
        EXPECT_EQ(full.run.has_value(), c.read) << c.label << " (JSON reader): " << full.problem;
        if (!c.read) {
            EXPECT_TRUE(quick.problem.starts_with("expected ")) << c.label << ": " << quick.problem;
        }
    }
}

}  // namespace
}  // namespace lumora
