// The runtime curves of studies on the command line: judged against f_opt, written by --curves
// and the JSON, and the same from shards merged as from one process.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

using json = nlohmann::json;
using testing::cli_run;
using testing::lines_of;
using testing::read_file;
using testing::with;

const std::vector<std::string> rastrigin = {"--example", "rastrigin", "--method", "both",
                                            "--starts",  "60",        "--seed",   "9"};
// A problem without a known minimum, judged against the study's best; short Cauchy runs.
const std::vector<std::string> third_function = {
    "--function", "2",        "--min", "--method", "both", "--max-iterations",
    "300",        "--starts", "30",    "--seed",   "4"};

// A Rastrigin study of both methods is judged against the known minimum 0: its success at
// 1e-6 counts the runs that ended within 1e-6 of 0, and each method has its runtime ECDF.
TEST(CliStudyCurves, RastriginIsJudgedAgainstItsKnownMinimum) {
    const testing::cli_workspace cli;
    const cli_run result = cli.run(with(rastrigin, {"--runs", "runs.jsonl", "--json", "-"}));
    ASSERT_EQ(result.status, 0) << result.err;
    const json summary = json::parse(result.out);
    EXPECT_EQ(summary["target_source"], "known_minimum");
    EXPECT_EQ(summary["reference_value"], 0.0);
    EXPECT_EQ(summary["curves"]["f_opt"], 0.0);

    std::map<std::string, std::uint64_t> within;
    for (const std::string& line : lines_of(read_file(cli.file("runs.jsonl")))) {
        const json run = json::parse(line);
        if (run.contains("index")) {
            ASSERT_TRUE(run.contains("hits")) << line;
            within[run["method"]] += std::abs(run["value"].get<double>()) <= 1e-6 ? 1 : 0;
        }
    }
    ASSERT_EQ(summary["methods"].size(), 2U);
    ASSERT_EQ(summary["curves"]["methods"].size(), 2U);
    for (std::size_t m = 0; m < 2; ++m) {
        const json& method = summary["methods"][m];
        EXPECT_EQ(method["successes"], within[method["method"]]) << method["method"];
        const json& curves = summary["curves"]["methods"][m];
        EXPECT_EQ(curves["method"], method["method"]);
        EXPECT_EQ(curves["runs"], 60);
        ASSERT_FALSE(curves["ecdf"].empty());
        // The ECDF rises to at most 1, by evaluation counts that only grow.
        double last = 0.0;
        std::uint64_t at = 0;
        for (const json& step : curves["ecdf"]) {
            EXPECT_GT(step[0].get<std::uint64_t>(), at);
            EXPECT_GT(step[1].get<double>(), last);
            at = step[0];
            last = step[1];
        }
        EXPECT_LE(last, 1.0);
    }
    const std::regex targets_line(
        "\nTargets: f_opt \\+ 10\\^2 \\.\\.\\. 10\\^-8 \\(51\\), f_opt 0, "
        "the known minimum\n");
    const cli_run report = cli.run(rastrigin);
    EXPECT_TRUE(std::regex_search(report.out, targets_line)) << report.out;
}

// Shards merged give the one-process curves byte for byte, whether f_opt is known before the
// runs (a known minimum, --target) or is the study's best, known only once all shards are in.
TEST(CliStudyCurves, ShardsMergedGiveTheOneProcessCurves) {
    struct Case {
        const char* label;
        std::vector<std::string> study;
        const char* source;
    };
    const Case cases[] = {
        {"known minimum", rastrigin, "known_minimum"},
        {"study's best", third_function, "study_best"},
        {"target", with(third_function, {"--target", "-1.5"}), "target"},
    };
    for (const Case& c : cases) {
        const testing::cli_workspace cli;
        const cli_run whole =
            cli.run(with(c.study, {"--curves", "whole.csv", "--json", "whole.json", "--report",
                                   "whole.txt", "--ecdf", "whole.png", "--art", "whole-art.png",
                                   "--fixed-budget", "whole-budget.svg"}));
        ASSERT_EQ(whole.status, 0) << c.label << whole.err;
        EXPECT_EQ(json::parse(read_file(cli.file("whole.json")))["target_source"], c.source);
        std::vector<std::string> shards{"--summarize"};
        for (const char* shard : {"1/3", "2/3", "3/3"}) {
            const std::string name = std::string("shard") + shard[0] + ".jsonl";
            const cli_run part =
                cli.run(with(c.study, {"--shard", shard, "--runs", name, "--threads", "1"}));
            ASSERT_EQ(part.status, 0) << c.label << part.err;
            shards.insert(shards.begin() + 1, name);  // in the reverse order
        }
        const cli_run merged =
            cli.run(with(shards, {"--curves", "merged.csv", "--json", "merged.json", "--report",
                                  "merged.txt", "--ecdf", "merged.png", "--art", "merged-art.png",
                                  "--fixed-budget", "merged-budget.svg"}));
        ASSERT_EQ(merged.status, 0) << c.label << merged.err;
        EXPECT_EQ(merged.err, "") << c.label;
        const std::string csv = read_file(cli.file("whole.csv"));
        EXPECT_TRUE(csv.starts_with("method,kind,evaluations,delta_f,value\ncauchy,ecdf,"))
            << c.label;
        EXPECT_EQ(read_file(cli.file("merged.csv")), csv) << c.label;
        EXPECT_EQ(read_file(cli.file("merged.json")), read_file(cli.file("whole.json"))) << c.label;
        EXPECT_EQ(read_file(cli.file("merged.txt")), read_file(cli.file("whole.txt"))) << c.label;
        EXPECT_EQ(read_file(cli.file("merged.png")), read_file(cli.file("whole.png"))) << c.label;
        EXPECT_EQ(read_file(cli.file("merged-art.png")), read_file(cli.file("whole-art.png")))
            << c.label;
        EXPECT_EQ(read_file(cli.file("merged-budget.svg")), read_file(cli.file("whole-budget.svg")))
            << c.label;
        EXPECT_TRUE(read_file(cli.file("whole-art.png")).starts_with("\x89PNG")) << c.label;
        EXPECT_NE(read_file(cli.file("whole-budget.svg")).find("Fixed-budget view of "),
                  std::string::npos)
            << c.label;
        // The same chart as an SVG document, from one process and from the shards.
        ASSERT_EQ(cli.run(with(c.study, {"--ecdf", "whole.svg"})).status, 0) << c.label;
        ASSERT_EQ(cli.run(with(shards, {"--ecdf", "merged.svg"})).status, 0) << c.label;
        EXPECT_EQ(read_file(cli.file("merged.svg")), read_file(cli.file("whole.svg"))) << c.label;
        EXPECT_TRUE(read_file(cli.file("whole.png")).starts_with("\x89PNG")) << c.label;
        EXPECT_TRUE(read_file(cli.file("whole.svg")).find("Runtime ECDF of ") != std::string::npos)
            << c.label;
    }
}

// The lines of a run file without what a study now records of its targets: an older file.
std::string without_records(const std::string& text) {
    const std::regex record(",\"(hits|trail)\":.*\\}$");
    const std::regex targets(",\"targets\":\\{[^}]*\\}");
    std::string old;
    for (const std::string& line : lines_of(text)) {
        std::string stripped = std::regex_replace(line, targets, "");
        if (stripped.starts_with("{\"index\"")) {
            stripped = std::regex_replace(stripped, record, "}");
        }
        old += stripped + "\n";
    }
    return old;
}

// A merge judged against the study's best reads regular files twice, and standard input once,
// keeping the runs' trails: both give the one-process curves.
TEST(CliStudyCurves, StandardInputMergesAsFilesDo) {
    const testing::cli_workspace cli;
    const cli_run whole = cli.run(with(third_function, {"--runs", "whole.jsonl", "--curves",
                                                        "whole.csv", "--json", "whole.json"}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    testing::cli_invocation invocation;
    invocation.arguments = {"--summarize", "-", "--curves", "piped.csv", "--json", "piped.json"};
    invocation.standard_input = cli.file("whole.jsonl");
    const cli_run piped = cli.run(invocation);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(read_file(cli.file("piped.csv")), read_file(cli.file("whole.csv")));
    EXPECT_EQ(read_file(cli.file("piped.json")), read_file(cli.file("whole.json")));
}

TEST(CliStudyCurves, RunFilesWithoutRecordsStillMergeWithAWarning) {
    const testing::cli_workspace cli;
    const cli_run whole =
        cli.run(with(third_function, {"--runs", "whole.jsonl", "--json", "whole.json"}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    testing::write_file(cli.file("old.jsonl"), without_records(read_file(cli.file("whole.jsonl"))));
    ASSERT_EQ(read_file(cli.file("old.jsonl")).find("hits"), std::string::npos);

    const cli_run merged = cli.run({"--summarize", "old.jsonl", "--json", "old.json", "--curves",
                                    "old.csv", "--ecdf", "old.svg"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("warning: 60 runs have no record of the targets"), std::string::npos)
        << merged.err;
    json old = json::parse(read_file(cli.file("old.json")));
    json now = json::parse(read_file(cli.file("whole.json")));
    EXPECT_FALSE(old.contains("curves"));
    now.erase("curves");
    EXPECT_EQ(old, now);
    EXPECT_EQ(read_file(cli.file("old.csv")), "method,kind,evaluations,delta_f,value\n");
    // The picture has its axes and title, and no line.
    const std::string svg = read_file(cli.file("old.svg"));
    EXPECT_NE(svg.find("Runtime ECDF of "), std::string::npos);
    EXPECT_EQ(svg.find("Cauchy optimization"), std::string::npos);
}

TEST(CliStudyCurves, ATargetThatContradictsTheRecordedOneIsRefused) {
    const testing::cli_workspace cli;
    ASSERT_EQ(cli.run(with(rastrigin, {"--runs", "runs.jsonl", "--report", "r.txt"})).status, 0);
    const cli_run merged =
        cli.run({"--summarize", "runs.jsonl", "--target", "1", "--report", "merged.txt"});
    EXPECT_NE(merged.status, 0);
    EXPECT_NE(merged.err.find("recorded their targets from f_opt 0; --target 1 differs"),
              std::string::npos)
        << merged.err;
    EXPECT_FALSE(std::filesystem::exists(cli.file("merged.txt")));
}

}  // namespace
}  // namespace lumora
