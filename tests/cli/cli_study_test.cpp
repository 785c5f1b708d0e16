// Studies end to end: each run line is the single run it names, shards in separate processes
// put together are the whole study, --summarize of the shards is the whole study's summary,
// and the number of threads changes nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

using json = nlohmann::json;
using testing::cli_run;
using testing::read_file;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The run lines of a run file, without its header and end line.
std::vector<std::string> run_lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string& line : lines_of(text)) {
        if (line.starts_with("{\"index\"")) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// A study of the third function with both methods; short Cauchy runs keep it quick.
const std::vector<std::string> study = {"--function",       "2",   "--min",  "--method", "both",
                                        "--max-iterations", "300", "--seed", "77"};

TEST(CliStudy, EachRunLineIsTheSingleRunWithItsSeedAndStart) {
    const testing::cli_workspace cli;
    const cli_run whole = cli.run(with(study, {"--starts", "6", "--runs", "-"}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<std::string> lines = run_lines_of(whole.out);
    ASSERT_EQ(lines.size(), 12U);
    for (const std::string& line : lines) {
        const json run = json::parse(line);
        // The start as printed, its numbers separated by a blank, is the initial point.
        const std::string initial = run["start"][0].dump() + " " + run["start"][1].dump();
        std::vector<std::string> single = {"--function", "2",         "--min", "--max-iterations",
                                           "300",        "--initial", initial, "--json",
                                           "-"};
        if (run["method"] == "random") {
            single = with(single, {"--method", "random", "--seed", run["seed"].dump()});
        } else {
            EXPECT_FALSE(run.contains("seed"));
        }
        const cli_run one = cli.run(single);
        ASSERT_EQ(one.status, 0) << one.err;
        const json summary = json::parse(one.out);
        EXPECT_EQ(summary["inputs"]["start_point"], run["start"]) << line;
        for (const char* key : {"point", "value", "step_count", "evaluation_count", "end_reason"}) {
            EXPECT_EQ(summary["results"][key], run[key]) << key << " of " << line;
        }
    }
}

TEST(CliStudy, ShardsInSeparateProcessesAddUpToTheWholeStudy) {
    const testing::cli_workspace cli;
    const std::vector<std::string> starts = {"--starts", "25"};
    const cli_run whole =
        cli.run(with(study, with(starts, {"--runs", "whole.jsonl", "--json", "whole.json",
                                          "--report", "whole.txt", "--threads", "2"})));
    ASSERT_EQ(whole.status, 0) << whole.err;

    // The same on one thread.
    const cli_run one_thread = cli.run(
        with(study, with(starts, {"--runs", "-", "--report", "one.txt", "--threads", "1"})));
    ASSERT_EQ(one_thread.status, 0) << one_thread.err;
    EXPECT_EQ(one_thread.out, read_file(cli.file("whole.jsonl")));

    constexpr int shard_count = 4;
    std::vector<std::unique_ptr<testing::cli_process>> shards;
    for (int k = 1; k <= shard_count; ++k) {
        testing::cli_invocation invocation;
        const std::string name = "shard" + std::to_string(k);
        invocation.arguments = with(
            study,
            with(starts, {"--shard", std::to_string(k) + "/" + std::to_string(shard_count),
                          "--runs", name + ".jsonl", "--report", name + ".txt", "--threads", "1"}));
        shards.push_back(cli.start(invocation));
    }
    std::vector<std::string> together;
    for (int k = 1; k <= shard_count; ++k) {
        const cli_run shard = shards[static_cast<std::size_t>(k - 1)]->wait();
        ASSERT_EQ(shard.status, 0) << shard.err;
        for (const std::string& line :
             run_lines_of(read_file(cli.file("shard" + std::to_string(k) + ".jsonl")))) {
            EXPECT_EQ(json::parse(line)["index"].get<int>() % shard_count, k - 1);
            together.push_back(line);
        }
    }
    std::vector<std::string> all = run_lines_of(read_file(cli.file("whole.jsonl")));
    std::sort(together.begin(), together.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(together, all);

    // Given in any order, the shards' lines give the whole study's outputs.
    const cli_run summarized = cli.run(with(
        study, {"--summarize", "shard3.jsonl", "shard1.jsonl", "shard4.jsonl", "shard2.jsonl",
                "--json", "summary.json", "--runs", "merged.jsonl", "--report", "summary.txt"}));
    ASSERT_EQ(summarized.status, 0) << summarized.err;
    EXPECT_EQ(read_file(cli.file("summary.json")), read_file(cli.file("whole.json")));
    EXPECT_EQ(read_file(cli.file("merged.jsonl")), read_file(cli.file("whole.jsonl")));
    EXPECT_EQ(read_file(cli.file("summary.txt")), read_file(cli.file("whole.txt")));
    EXPECT_EQ(summarized.out, whole.out);
}

TEST(CliStudy, TheSummaryJsonCountsTheRunsOfEachMethod) {
    const testing::cli_workspace cli;
    const cli_run result =
        cli.run(with(study, {"--grid", "4", "--json", "-", "--tolerance", "1e-3"}));
    ASSERT_EQ(result.status, 0) << result.err;
    const json summary = json::parse(result.out);
    EXPECT_EQ(summary["inputs"]["tolerance"], 1e-3);
    ASSERT_EQ(summary["methods"].size(), 2U);
    for (const json& method : summary["methods"]) {
        EXPECT_EQ(method["runs"], 16);
        std::uint64_t counted = 0;
        for (const json& optimum : method["optima"]) {
            counted += optimum["count"].get<std::uint64_t>();
        }
        EXPECT_EQ(counted, 16U);
        EXPECT_LE(method["successes"].get<int>(), 16);
    }
    // The report file holds the summary as text, as standard output does without --json -.
    EXPECT_TRUE(read_file(cli.file("results.txt")).starts_with("Study of "));
}

TEST(CliStudy, RefusedCommandLinesWriteNothing) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--starts", "0"}, "--starts: expected a whole number from 1"},
        {{"--starts", "5", "--grid", "3"}, "--starts and --grid exclude each other."},
        {{"--grid", "3", "--first-corner", "0", "--second-corner", "1", "--initial", "0"},
         "--grid needs a problem of two variables; this one has 1."},
        {{"--runs", "runs.jsonl"}, "--runs needs a study"},
        {{"--method", "both"}, "--method both needs a study"},
        {{"--starts", "5", "--trace", "t.txt"}, "--trace is for a single run, not a study."},
        {{"--starts", "5", "--restart", "10,10"}, "--restart is for a single run"},
        {{"--starts", "5", "--image", "p.png", "--markers"}, "--markers is for a single run"},
        {{"--starts", "5", "--shard", "3/2", "--seed", "1"}, "--shard: expected K/N"},
        {{"--starts", "5", "--shard", "1/2"}, "--shard needs --seed"},
        {{"--starts", "5", "--runs", "-", "--json", "-"}, "cannot both write to standard output"},
        {{"--starts", "5", "--cluster-radius", "0"}, "--cluster-radius: expected a finite number"},
        {{"--starts", "5", "--tolerance", "-1"},
         "--tolerance: expected a finite number, 0 or more"},
        {{"--starts", "5", "--threads", "0"}, "--threads: expected a whole number from 1"},
        {{"--summarize", "missing.jsonl"}, "--summarize \"missing.jsonl\": No such file"},
        // Standard input read twice would share its lines between the two.
        {{"--summarize", "-", "-"}, "--summarize - and --summarize - cannot both read standard"},
        {{"--problem-file", "-", "--summarize", "-"},
         "--problem-file - and --summarize - cannot both read standard input."},
        {{"--problem-file", "/dev/stdin", "--starts", "3", "--open", "-"},
         "cannot both read standard input."},
        // The outputs are opened before the runs, as for a single run.
        {{"--starts", "5", "--seed", "1", "--report", ""}, "--report \"\": the name is empty."},
    };
    for (const Case& c : cases) {
        const testing::cli_workspace cli;
        const cli_run result = cli.run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(cli.files().empty()) << c.message;
    }
}

TEST(CliStudy, SummarizeRefusesLinesThatAreNotRunsOfTheProblem) {
    struct Case {
        std::string lines;
        const char* message;
    };
    const std::string good =
        R"({"index":0,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":0.0,)"
        R"("step_count":2,"evaluation_count":40,"end_reason":"gradient_small"})";
    const Case cases[] = {
        {"not json\n", "line 1:"},
        {good + "\n" + good + "\n", "run 0 by cauchy appears twice in \"runs.jsonl\"."},
        {R"({"index":-1,"method":"cauchy"})"
         "\n",
         "index as a whole number"},
        {"\n"
         R"({"index":1,"method":"newton"})"
         "\n",
         "line 2: method \"newton\""},
        {R"({"index":0,"method":"cauchy","start":[1],"point":[1],"value":1,)"
         R"("step_count":1,"evaluation_count":1,"end_reason":"gradient_small"})"
         "\n",
         "--summarize \"runs.jsonl\": run 0 by cauchy has 1 variables; the problem has 2."},
    };
    for (const Case& c : cases) {
        const testing::cli_workspace cli;
        testing::write_file(cli.file("runs.jsonl"), c.lines);
        const cli_run result = cli.run({"--summarize", "runs.jsonl"});
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The program's own words, not the JSON library's tag.
        EXPECT_EQ(result.err.find("[json.exception"), std::string::npos) << result.err;
    }
}

// Lines the program itself writes, at the edges of what they can hold.
TEST(CliStudy, SummarizeReadsEveryLineAStudyWrites) {
    const auto line = [](int index, const std::string& evaluations, const std::string& reason) {
        return R"({"index":)" + std::to_string(index) +
               R"(,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":0.0,)"
               R"("step_count":2,"evaluation_count":)" +
               evaluations + R"(,"end_reason":")" + reason + "\"}\n";
    };
    const std::string most = "18446744073709551615";
    struct Case {
        const char* label;
        std::string lines;
        int status;
        const char* message;
        double mean;
    };
    const Case cases[] = {
        {"a run that ran out of memory", line(0, "40", "out_of_memory"), 3,
         "1 run ran out of memory.", 40.0},
        {"a run at the memory limit", line(0, "40", "memory_limit"), 3,
         "1 run reached the memory limit.", 40.0},
        {"counts whose sum does not fit in 64 bits",
         line(0, most, "gradient_small") + line(1, most, "gradient_small") +
             line(2, most, "gradient_small"),
         0, "", 18446744073709551615.0},
    };
    for (const Case& c : cases) {
        const testing::cli_workspace cli;
        testing::write_file(cli.file("runs.jsonl"), c.lines);
        const cli_run result = cli.run({"--summarize", "runs.jsonl", "--json", "-"});
        EXPECT_EQ(result.status, c.status) << c.label << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.label << ": " << result.err;
        ASSERT_FALSE(result.out.empty()) << c.label;
        EXPECT_EQ(json::parse(result.out)["methods"][0]["mean_evaluations"].get<double>(), c.mean)
            << c.label;
    }
}

TEST(CliStudy, CtrlCWritesTheRunsFinishedSoFar) {
    const testing::cli_workspace cli;
    testing::cli_invocation invocation;
    // Thousands of long Cauchy runs: minutes unless stopped.
    invocation.arguments = {"--function", "2",      "--starts",   "5000",      "--seed",
                            "3",          "--runs", "runs.jsonl", "--threads", "2"};
    const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    process->send_signal(SIGINT);
    const cli_run result = process->wait();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 130);
    std::smatch stopped;
    // The run file, written as the runs finished, says it lacks the end line of a whole file.
    ASSERT_TRUE(std::regex_match(
        result.err, stopped,
        std::regex("lumora-cli: --runs \"runs.jsonl\" holds ([0-9,]+) of the shard's 5,000 runs, "
                   "without the end line of a complete file\\.\nStopped after \\1 of 5,000 "
                   "runs\\.\n")))
        << result.err;
    std::string digits = stopped[1];
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    const std::vector<std::string> all_lines = lines_of(read_file(cli.file("runs.jsonl")));
    ASSERT_FALSE(all_lines.empty());
    EXPECT_TRUE(all_lines.front().starts_with("{\"lumora_study_runs\""));
    EXPECT_FALSE(all_lines.back().starts_with("{\"lumora_study_end\""));
    const std::vector<std::string> lines = run_lines_of(read_file(cli.file("runs.jsonl")));
    EXPECT_EQ(lines.size(), std::stoull(digits));
    for (const std::string& line : lines) {
        EXPECT_NE(json::parse(line)["end_reason"], "stop_requested");
    }
    EXPECT_EQ(read_file(cli.file("results.txt")), result.out);
}

}  // namespace
}  // namespace lumora
