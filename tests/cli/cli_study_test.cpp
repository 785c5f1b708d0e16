// Studies end to end: each run line is the single run it names, shards in separate processes
// put together are the whole study, --summarize of the shards is the whole study's summary,
// and the number of threads changes nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"
#include "optimization/method_catalog.h"

namespace lumora {
namespace {

using json = nlohmann::json;
using testing::cli_run;
using testing::lines_of;
using testing::read_file;
using testing::with;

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

// A study of the third function with both methods; short Cauchy runs keep it quick.
const std::vector<std::string> study = {"--function",       "2",   "--min",  "--method", "both",
                                        "--max-iterations", "300", "--seed", "77"};

// Every method, as --method lists them.
std::string every_method() {
    std::string list;
    for (const method_kind kind : all_method_kinds) {
        list += (list.empty() ? "" : ",") + std::string(method_name(kind));
    }
    return list;
}

TEST(CliStudy, EachRunLineIsTheSingleRunWithItsSeedAndStart) {
    // The runs of one start come in the order of the methods, whatever the order of the list.
    for (const std::string& methods :
         {std::string("both"), std::string("random,cauchy"), every_method()}) {
        const testing::cli_workspace cli;
        const std::vector<std::string> problem = {
            "--function", "2", "--min", "--max-iterations", "300", "--seed", "77"};
        const cli_run whole =
            cli.run(with(problem, {"--method", methods, "--starts", "6", "--runs", "-"}));
        ASSERT_EQ(whole.status, 0) << whole.err;
        const std::vector<std::string> lines = run_lines_of(whole.out);
        const std::size_t count =
            methods == "both" || methods == "random,cauchy"
                ? 2
                : static_cast<std::size_t>(std::count(methods.begin(), methods.end(), ',') + 1);
        ASSERT_EQ(lines.size(), 6 * count) << methods;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const json run = json::parse(lines[i]);
            EXPECT_EQ(run["index"], i / count) << methods;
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
                                               "--method",
                                               run["method"].get<std::string>()};
            if (run["method"] == "random") {
                single = with(single, {"--seed", run["seed"].dump()});
            } else {
                EXPECT_FALSE(run.contains("seed"));
            }
            const cli_run one = cli.run(single);
            ASSERT_EQ(one.status, 0) << one.err;
            const json summary = json::parse(one.out);
            EXPECT_EQ(summary["inputs"]["start_point"], run["start"]) << lines[i];
            for (const char* key :
                 {"point", "value", "step_count", "evaluation_count", "end_reason"}) {
                EXPECT_EQ(summary["results"][key], run[key]) << key << " of " << lines[i];
            }
        }
    }
}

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
        const std::vector<std::string> lines = run_lines_of(whole.out);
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

TEST(CliStudy, AGridOfOneVariableStartsAtTheCentresOfKCellsAlongTheInterval) {
    const testing::cli_workspace cli;
    const cli_run result =
        cli.run({"--function", "1", "--first-corner", "2", "--second-corner", "-2", "--initial",
                 "0", "--grid", "4", "--method", "cauchy,bfgs", "--runs", "-"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 2U + 4U * 2U);  // the header, each start by each method, the end
    EXPECT_EQ(json::parse(lines.front())["study"]["start_count"], 4);
    const double centres[] = {1.5, 0.5, -0.5, -1.5};  // from the first corner
    for (std::size_t k = 0; k < 8; ++k) {
        const json run = json::parse(lines[1 + k]);
        EXPECT_EQ(run["index"], k / 2);
        EXPECT_EQ(run["start"], json::array({centres[k / 2]})) << lines[1 + k];
    }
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
        // A grid of 4 per axis in two variables has 4 * 4 = 16 starts, and each method runs from
        // all of them.
        EXPECT_EQ(method["runs"], 16);
        std::uint64_t counted = 0;
        for (const json& optimum : method["optima"]) {
            counted += optimum["count"].get<std::uint64_t>();
        }
        // The optima's counts must add up to the number of runs, so no run is left out of the
        // groups or counted in two.
        EXPECT_EQ(counted, 16U);
        // Only the upper bound is fixed here; how many runs succeed depends on the tolerance.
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
        {{"--grid", "3", "--first-corner", "0 0 0", "--second-corner", "1 1 1", "--initial",
          "0 0 0"},
         "--grid needs a problem of one or two variables; this one has 3."},
        {{"--runs", "runs.jsonl"}, "--runs needs a study"},
        {{"--ecdf", "ecdf.png"}, "--ecdf needs a study: --starts, --grid or --summarize."},
        {{"--starts", "5", "--ecdf", "ecdf.jpg"},
         "--ecdf: a chart is written as PNG or SVG: the name must end in .png or .svg."},
        {{"--art", "art.png"}, "--art needs a study: --starts, --grid or --summarize."},
        {{"--fixed-budget", "budget.svg"},
         "--fixed-budget needs a study: --starts, --grid or --summarize."},
        {{"--grid", "3", "--art", "art"},
         "--art: a chart is written as PNG or SVG: the name must end in .png or .svg."},
        {{"--starts", "5", "--fixed-budget", "budget.pdf"},
         "--fixed-budget: a chart is written as PNG or SVG: the name must end in .png or .svg."},
        // The charts are outputs like any other: none may name another.
        {{"--starts", "5", "--ecdf", "c.png", "--art", "c.png"},
         "--ecdf and --art name the same file \"c.png\"."},
        {{"--starts", "5", "--fixed-budget", "c.svg", "--report", "./c.svg"},
         "--report and --fixed-budget name the same file"},
        {{"--starts", "5", "--steps", "s.csv"}, "--steps is for a single run, not a study."},
        {{"--starts", "5", "--trace", "t.txt"}, "--trace is for a single run, not a study."},
        {{"--starts", "5", "--restart", "10,10"}, "--restart is for a single run"},
        {{"--grid", "2", "--save", "p.lumora"}, "--save is for a single run, not a study."},
        {{"--starts", "5", "--figure", "f.png"}, "--figure is for a single run, not a study."},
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
         R"({"index":1,"method":"newtn"})"
         "\n",
         "line 2: method \"newtn\" is none of lumora's methods"},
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

namespace lumora {
namespace {

// Shards of a small study, each run in a process of its own, written once for the tests of
// merges below.
class CliStudyMerge : public ::testing::Test {
  protected:
    static std::vector<std::string> shard_arguments(int k,
                                                    const std::vector<std::string>& more = {}) {
        return with(with(study, {"--starts", "9", "--shard", std::to_string(k) + "/3", "--runs",
                                 "s" + std::to_string(k) + ".jsonl", "--report", "/dev/null",
                                 "--threads", "1"}),
                    more);
    }

    void SetUp() override {
        for (int k = 1; k <= 3; ++k) {
            const cli_run shard = cli.run(shard_arguments(k));
            ASSERT_EQ(shard.status, 0) << shard.err;
        }
        const cli_run whole = cli.run(
            with(study, {"--starts", "9", "--json", "whole.json", "--report", "whole.txt"}));
        ASSERT_EQ(whole.status, 0) << whole.err;
    }

    [[nodiscard]] std::string lines(const std::string& name) const {
        return read_file(cli.file(name));
    }

    testing::cli_workspace cli;
};

TEST_F(CliStudyMerge, TheFilesSayTheStudySoNoProblemOptionsAreNeeded) {
    const cli_run merged = cli.run({"--summarize", "s2.jsonl", "s3.jsonl", "s1.jsonl", "--json",
                                    "merged.json", "--report", "merged.txt"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.err, "");
    EXPECT_EQ(read_file(cli.file("merged.json")), read_file(cli.file("whole.json")));
    EXPECT_EQ(read_file(cli.file("merged.txt")), read_file(cli.file("whole.txt")));
    // The study of the third function, Min: not the default problem's name and Max.
    EXPECT_TRUE(read_file(cli.file("merged.txt"))
                    .starts_with("Study of x_0*exp(-|x|^2)+sin(10*|x|^2), Min, 18 runs\n"));
}

// Every wrong merge exits non-zero, writes nothing, and names the file and the fault.
TEST_F(CliStudyMerge, WrongMergesAreRefusedNamingTheFileAndTheFault) {
    const std::vector<std::string> s1 = lines_of(lines("s1.jsonl"));
    const std::vector<std::string> s2 = lines_of(lines("s2.jsonl"));
    const auto join = [](const std::vector<std::string>& v, std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t k = from; k < to && k < v.size(); ++k) {
            text += v[k] + "\n";
        }
        return text;
    };
    // Shards of other studies, one option changed.
    struct Other {
        const char* file;
        std::vector<std::string> changed;
    };
    const Other others[] = {
        {"seed.jsonl", {"--seed", "78"}},
        {"starts.jsonl", {"--starts", "10"}},
        {"function.jsonl", {"--function", "1"}},
        {"method.jsonl", {"--method", "random"}},
        {"max.jsonl", {"--max"}},
        {"corner.jsonl", {"--second-corner", "2 3"}},
        {"radius.jsonl", {"--radius", "0.5"}},
    };
    for (const Other& other : others) {
        std::vector<std::string> arguments = shard_arguments(2);
        // The changed option takes the place of the study's own, or is added.
        const auto own = std::find(arguments.begin(), arguments.end(),
                                   other.changed[0] == "--max" ? "--min" : other.changed[0]);
        if (own == arguments.end()) {
            arguments.insert(arguments.end(), other.changed.begin(), other.changed.end());
        } else if (other.changed.size() == 1) {
            *own = other.changed[0];
        } else {
            *(own + 1) = other.changed[1];
        }
        for (std::string& argument : arguments) {
            if (argument == "s2.jsonl") {
                argument = other.file;
            }
        }
        const cli_run shard = cli.run(arguments);
        ASSERT_EQ(shard.status, 0) << other.file << ": " << shard.err;
    }
    const cli_run four = cli.run(with(study, {"--starts", "9", "--shard", "2/4", "--runs",
                                              "four.jsonl", "--report", "/dev/null"}));
    ASSERT_EQ(four.status, 0) << four.err;
    // Far more shards than starts: the missing ones are named as ranges.
    const cli_run many = cli.run(with(study, {"--starts", "9", "--shard", "2/1000000000000",
                                              "--runs", "many.jsonl", "--report", "/dev/null"}));
    ASSERT_EQ(many.status, 0) << many.err;
    testing::write_file(cli.file("cut.jsonl"), join(s2, 0, s2.size() - 2));
    testing::write_file(cli.file("torn.jsonl"),
                        join(s2, 0, s2.size() - 2) + s2[s2.size() - 2].substr(0, 20));
    testing::write_file(cli.file("empty.jsonl"), "");
    testing::write_file(cli.file("copy.jsonl"), lines("s2.jsonl"));
    testing::write_file(cli.file("gap.jsonl"), join(s1, 0, 2) + join(s1, 4, s1.size() - 1));
    testing::write_file(cli.file("joined.jsonl"), lines("s1.jsonl") + lines("s2.jsonl"));

    struct Case {
        std::vector<std::string> files;
        int status;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {{"s1.jsonl", "s3.jsonl"},
         4,
         {"shard 2/3 is missing (6 runs).", "the merge is incomplete (12 of 18 runs)"}},
        {{"s1.jsonl", "cut.jsonl", "s3.jsonl"},
         4,
         {"\"cut.jsonl\" (shard 2/3) lacks",
          "\"cut.jsonl\" (shard 2/3) is incomplete: it has no end line"}},
        {{"s1.jsonl", "torn.jsonl", "s3.jsonl"},
         4,
         {"\"torn.jsonl\" (shard 2/3) is incomplete: it stops in the middle of a line"}},
        {{"s1.jsonl", "empty.jsonl", "s3.jsonl"},
         4,
         {"\"empty.jsonl\" is empty", "shard 2/3 is missing"}},
        {{"s1.jsonl", "gap.jsonl"}, 2, {"\"s1.jsonl\" and \"gap.jsonl\" both hold shard 1/3"}},
        {{"gap.jsonl", "s2.jsonl", "s3.jsonl"},
         4,
         {"\"gap.jsonl\" (shard 1/3) lacks 2 runs, from run 0 by random to run 3 by cauchy.",
          "\"gap.jsonl\" (shard 1/3) is incomplete"}},
        {{"s1.jsonl", "seed.jsonl"},
         2,
         {"\"s1.jsonl\" and \"seed.jsonl\" are shards of different studies (seed 77 and 78)"}},
        {{"s1.jsonl", "starts.jsonl"},
         2,
         {"\"starts.jsonl\" are shards of different studies (start_count 9 and 10)"}},
        {{"s1.jsonl", "function.jsonl"},
         2,
         {"\"function.jsonl\" are shards of different studies (function"}},
        {{"s1.jsonl", "method.jsonl"},
         2,
         {"\"method.jsonl\" are shards of different studies (methods"}},
        {{"s1.jsonl", "max.jsonl"},
         2,
         {"\"max.jsonl\" are shards of different studies (extremum \"min\" and \"max\")"}},
        {{"s1.jsonl", "corner.jsonl"},
         2,
         {"\"corner.jsonl\" are shards of different studies (second_corner"}},
        {{"s1.jsonl", "radius.jsonl"},
         2,
         {"\"radius.jsonl\" are shards of different studies (methods"}},
        {{"s1.jsonl", "four.jsonl"}, 2, {"\"s1.jsonl\" is shard 1/3 and \"four.jsonl\" shard 2/4"}},
        {{"s2.jsonl", "copy.jsonl", "s1.jsonl", "s3.jsonl"},
         2,
         {"\"s2.jsonl\" and \"copy.jsonl\" both hold shard 2/3"}},
        {{"joined.jsonl"}, 2, {"--summarize \"joined.jsonl\" line", "a second header"}},
        {{"many.jsonl", "many.jsonl"}, 2, {"\"many.jsonl\" and \"many.jsonl\" both hold shard"}},
        {{"many.jsonl"},
         4,
         {"shard 1/1000000000000 is missing (2 runs).",
          "shards 3/1000000000000 to 1000000000000/1000000000000 are missing (14 runs)."}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> arguments =
            with(with({"--summarize"}, c.files), {"--report", "out.txt", "--json", "out.json"});
        const cli_run result = cli.run(arguments);
        const std::string label = c.files[1 % c.files.size()];
        EXPECT_EQ(result.status, c.status) << label << ": " << result.err;
        for (const std::string& message : c.messages) {
            EXPECT_NE(result.err.find(message), std::string::npos) << label << ": " << result.err;
        }
        EXPECT_FALSE(std::filesystem::exists(cli.file("out.txt"))) << label;
        EXPECT_FALSE(std::filesystem::exists(cli.file("out.json"))) << label;
    }
}

TEST_F(CliStudyMerge, OptionsBesideSummarizeAreCheckedAgainstTheFilesOrRefused) {
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"--seed", "77", "--starts", "9", "--function", "2", "--min"}, 0, ""},
        {{"--min"}, 0, ""},
        {{"--max"},
         2,
         "the command line asks for extremum \"max\", but \"s1.jsonl\" holds a study with extremum "
         "\"min\""},
        {{"--seed", "5"}, 2, "asks for seed 5, but \"s1.jsonl\" holds a study with seed 77"},
        {{"--starts", "10"}, 2, "asks for start_count 10"},
        {{"--function", "0"}, 2, "asks for function"},
        {{"--method", "random"},
         2,
         "asks for methods random, but \"s1.jsonl\" holds a study with methods cauchy and random"},
        {{"--shard", "1/3"}, 2, "--shard is for running a study; --summarize runs none"},
        {{"--threads", "2"}, 2, "--threads is for running a study"},
    };
    for (const Case& c : cases) {
        const cli_run result = cli.run(with(
            {"--summarize", "s1.jsonl", "s2.jsonl", "s3.jsonl", "--report", "out.txt"}, c.options));
        EXPECT_EQ(result.status, c.status) << c.options[0] << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(std::filesystem::exists(cli.file("out.txt")), c.status == 0) << c.options[0];
        std::filesystem::remove(cli.file("out.txt"));
    }
}

TEST_F(CliStudyMerge, PartialMergesWhatIsThereAndSaysSo) {
    const cli_run result =
        cli.run({"--summarize", "s1.jsonl", "s3.jsonl", "--partial", "--json", "out.json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("lumora-cli: note: shard 2/3 is missing (6 runs)."),
              std::string::npos)
        << result.err;
    const std::vector<std::string> report = lines_of(result.out);
    ASSERT_GE(report.size(), 2U);
    EXPECT_EQ(report[1], "partial: 12 of 18 runs");
    EXPECT_EQ(json::parse(read_file(cli.file("out.json")))["partial"], "12 of 18 runs");
}

TEST_F(CliStudyMerge, OldRunFilesWithoutHeadersStillMergeWithAWarning) {
    for (int k = 1; k <= 3; ++k) {
        std::string old;
        for (const std::string& line : run_lines_of(lines("s" + std::to_string(k) + ".jsonl"))) {
            old += line + "\n";
        }
        testing::write_file(cli.file("old" + std::to_string(k) + ".jsonl"), old);
    }
    const cli_run merged = cli.run(with(
        study, {"--summarize", "old1.jsonl", "old2.jsonl", "old3.jsonl", "--json", "merged.json"}));
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("lumora-cli: warning: \"old2.jsonl\" has no header"),
              std::string::npos)
        << merged.err;
    EXPECT_EQ(read_file(cli.file("merged.json")), read_file(cli.file("whole.json")));
    // A run in two old files names both.
    const cli_run twice = cli.run(with(study, {"--summarize", "old1.jsonl", "old1.jsonl"}));
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("appears in both \"old1.jsonl\" and \"old1.jsonl\""),
              std::string::npos)
        << twice.err;
}

// Inputs that never end, or never come, do not hold the reading for ever.
TEST(CliStudyReading, EndlessInputsAreRefusedOrEndedByTheFirstSignal) {
    const testing::cli_workspace cli;
    const cli_run zero = cli.run({"--summarize", "/dev/zero"});
    EXPECT_EQ(zero.status, 2);
    EXPECT_NE(zero.err.find("--summarize \"/dev/zero\": line 1 is longer than 16 MiB"),
              std::string::npos)
        << zero.err;

    // A FIFO with a writer that sends nothing: the first SIGTERM ends the reading.
    const std::string fifo = cli.file("fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR);  // a writer that never writes
    ASSERT_GE(writer, 0);
    testing::cli_invocation invocation;
    invocation.arguments = {"--summarize", "fifo"};
    const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    process->send_signal(SIGTERM);
    const cli_run ended = process->wait();
    ::close(writer);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.err;
    EXPECT_NE(ended.err.find("stopped by a signal"), std::string::npos) << ended.err;
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// A shard killed outright, as a batch system's time limit ends a job in the end: the runs it
// finished are in its file, which lacks its end line, so the merge refuses it unless --partial.
TEST(CliStudyKilled, AKilledShardKeepsItsRunsAndTheMergeSaysItIsIncomplete) {
    const testing::cli_workspace cli;
    testing::cli_invocation invocation;
    invocation.arguments = {"--function", "2", "--starts", "5000",
                            "--seed",     "3", "--runs",   "runs.jsonl",
                            "--threads",  "2", "--report", "/dev/null"};
    const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
    // Killed once some runs are in the file (however slow the build), and well before all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (run_lines_of(read_file(cli.file("runs.jsonl"))).size() < 3 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    process->send_signal(SIGKILL);
    const cli_run killed = process->wait();
    EXPECT_EQ(killed.signal, SIGKILL);
    const std::vector<std::string> runs = run_lines_of(read_file(cli.file("runs.jsonl")));
    ASSERT_FALSE(runs.empty());

    const cli_run merged = cli.run({"--summarize", "runs.jsonl"});
    EXPECT_EQ(merged.status, 4) << merged.err;
    EXPECT_NE(merged.err.find("\"runs.jsonl\" (shard 1/1) is incomplete"), std::string::npos)
        << merged.err;
    const cli_run partial = cli.run({"--summarize", "runs.jsonl", "--partial", "--json", "-"});
    EXPECT_EQ(partial.status, 0) << partial.err;
    // Every whole line counts; a line cut by the kill does not.
    const auto counted = json::parse(partial.out)["methods"][0]["runs"].get<std::size_t>();
    EXPECT_GE(counted + 1, runs.size());
    EXPECT_LE(counted, runs.size());
}

}  // namespace
}  // namespace lumora
