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

}  // namespace
}  // namespace lumora
