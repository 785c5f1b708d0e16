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

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// A study of the third function with both methods; short Cauchy runs keep it quick.
const std::vector<std::string> study = {"--function",       "2",   "--min",  "--method", "both",
                                        "--max-iterations", "300", "--seed", "77"};

TEST(CliStudy, EachRunLineIsTheSingleRunWithItsSeedStartAndBudget) {
    const testing::cli_workspace cli;
    // The study's default budget, which these runs never reach, and one that ends many of them.
    const struct {
        std::vector<std::string> options;
        std::uint64_t budget;
        bool some_reach_it;
    } cases[] = {{{}, 5000000, false}, {{"--max-evaluations", "2000"}, 2000, true}};
    for (const auto& c : cases) {
        const cli_run whole =
            cli.run(with(with(study, {"--starts", "6", "--runs", "-"}), c.options));
        ASSERT_EQ(whole.status, 0) << whole.err;
        const std::vector<std::string> lines = lines_of(whole.out);
        ASSERT_EQ(lines.size(), 12U);
        std::size_t reached = 0;
        for (const std::string& line : lines) {
            const json run = json::parse(line);
            EXPECT_EQ(run["max_evaluations"], c.budget) << line;
            reached += run["end_reason"] == "evaluation_budget" ? 1 : 0;
            // The start as printed, its numbers separated by a blank, is the initial point.
            const std::string initial = run["start"][0].dump() + " " + run["start"][1].dump();
            std::vector<std::string> single = {"--function",
                                               "2",
                                               "--min",
                                               "--max-iterations",
                                               "300",
                                               "--initial",
                                               initial,
                                               "--json",
                                               "-",
                                               "--max-evaluations",
                                               run["max_evaluations"].dump()};
            if (run["method"] == "random") {
                single = with(single, {"--method", "random", "--seed", run["seed"].dump()});
            } else {
                EXPECT_FALSE(run.contains("seed"));
            }
            const cli_run one = cli.run(single);
            ASSERT_EQ(one.status, 0) << one.err;
            const json summary = json::parse(one.out);
            EXPECT_EQ(summary["inputs"]["start_point"], run["start"]) << line;
            EXPECT_EQ(summary["inputs"]["parameters"]["max_evaluations"], c.budget) << line;
            for (const char* key :
                 {"point", "value", "step_count", "evaluation_count", "end_reason"}) {
                EXPECT_EQ(summary["results"][key], run[key]) << key << " of " << line;
            }
        }
        EXPECT_EQ(reached > 0, c.some_reach_it) << reached;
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
             lines_of(read_file(cli.file("shard" + std::to_string(k) + ".jsonl")))) {
            EXPECT_EQ(json::parse(line)["index"].get<int>() % shard_count, k - 1);
            together.push_back(line);
        }
    }
    std::vector<std::string> all = lines_of(read_file(cli.file("whole.jsonl")));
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
        {good + "\n" + good + "\n", "run 0 by cauchy appears twice."},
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
         "the run has 1 variables; the problem has 2."},
    };
    for (const Case& c : cases) {
        const testing::cli_workspace cli;
        testing::write_file(cli.file("runs.jsonl"), c.lines);
        const cli_run result = cli.run({"--summarize", "runs.jsonl"});
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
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
    ASSERT_TRUE(std::regex_match(result.err, stopped,
                                 std::regex("Stopped after ([0-9,]+) of 5,000 runs\\.\n")))
        << result.err;
    std::string digits = stopped[1];
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    const std::vector<std::string> lines = lines_of(read_file(cli.file("runs.jsonl")));
    EXPECT_EQ(lines.size(), std::stoull(digits));
    for (const std::string& line : lines) {
        EXPECT_NE(json::parse(line)["end_reason"], "stop_requested");
    }
    EXPECT_EQ(read_file(cli.file("results.txt")), result.out);
}

}  // namespace
}  // namespace lumora
