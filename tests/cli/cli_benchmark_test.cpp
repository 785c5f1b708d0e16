// Benchmarks over the gallery on the command line: their option errors, the problems' studies
// as each runs alone, and the merge of a benchmark's shards.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

using json = nlohmann::json;
using testing::cli_run;
using testing::lines_of;
using testing::read_file;
using testing::with;

// The arguments shared by the tests that need a two-problem benchmark. The seed's value must stay
// last, because the test of wrong merges replaces it through back().
const std::vector<std::string> two_problems = {
    "--benchmark", "rastrigin,himmelblau", "--method", "both", "--starts", "12", "--seed", "5"};

TEST(CliBenchmark, OptionErrorsAreRefusedBeforeAnyRun) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each message is a fragment looked for in the error output, so a case quotes just the part
    // that tells its error from the others.
    const Case cases[] = {
        {{"--benchmark", "nosuch", "--starts", "3"},
         "--benchmark: no example is called \"nosuch\"; the gallery has: rosenbrock, himmelblau"},
        {{"--benchmark", "booth,", "--starts", "3"}, "no example is called \"\""},
        {{"--benchmark", "booth,booth", "--starts", "3"}, "\"booth\" is named twice"},
        {{"--benchmark", "booth"}, "--benchmark needs --starts N"},
        {{"--benchmark", "booth", "--starts", "3", "--example", "rastrigin"},
         "--example cannot go with --benchmark"},
        {{"--benchmark", "booth", "--starts", "3", "--function", "1"},
         "--function and --formula cannot go with --benchmark"},
        {{"--benchmark", "booth", "--starts", "3", "--max"}, "--max and --min cannot go"},
        {{"--benchmark", "booth", "--starts", "3", "--first-corner", "0 0"},
         "--first-corner cannot go"},
        {{"--benchmark", "booth", "--starts", "3", "--target", "0"}, "--target cannot go"},
        {{"--benchmark", "booth", "--grid", "3"}, "--grid cannot go with --benchmark"},
        {{"--benchmark", "booth", "--starts", "3", "--image", "b.png"}, "--image cannot go"},
        {{"--benchmark", "booth", "--starts", "3", "--ecdf", "b.jpg"}, "--ecdf: "},
        {{"--benchmark", "booth", "--starts", "3", "--art", "b.jpg"}, "--art: "},
        {{"--benchmark", "booth", "--starts", "3", "--fixed-budget", "b"}, "--fixed-budget: "},
        {{"--benchmark", "booth", "--starts", "3", "--art", "b.svg", "--fixed-budget", "b.svg"},
         "--art and --fixed-budget name the same file"},
        {{"--example", "booth", "--ecdf", "b.png"}, "--ecdf needs a study"},
        {{"--benchmark", "booth", "--starts", "3", "--shard", "1/2", "--runs", "b.jsonl"},
         "--shard needs --seed"},
        {{"--benchmark", "booth", "--starts", "3", "--trace", "t.txt"},
         "--trace is for a single run"},
        {{"--benchmark", "booth", "--starts", "3", "--runs", "b.txt", "--report", "b.txt"},
         "--report and --runs name the same file"},
    };
    for (const Case& c : cases) {
        // A new workspace for each case, so that an empty file list shows that this very command
        // wrote nothing.
        const testing::cli_workspace cli;
        const cli_run result = cli.run(c.arguments);
        // Status 2 is what a command with wrong or contradictory options ends with.
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(cli.files().empty()) << c.message;
    }
}

// The seed of each problem as the report names it.
std::string seed_of(const std::string& report, const std::string& problem) {
    std::smatch match;
    // The line breaks at both ends tie the pattern to a whole line, so the name cannot match
    // inside other text. A problem without such a line gives an empty string.
    const std::regex line("\nProblem " + problem + ", seed ([0-9]+)\n");
    return std::regex_search(report, match, line) ? match[1].str() : std::string();
}

// The lines of a problem's table in the report: from its study line to the blank line.
std::string table_of(const std::string& report, const std::string& problem) {
    const std::string head = "\nProblem " + problem + ", seed ";
    const std::size_t at = report.find(head);
    if (at == std::string::npos) {
        return {};
    }
    // The heading text begins with a line break of its own, so the search starts one character
    // later to find the break that ends the heading line. For "\nProblem booth, seed 7\nA\nB\n\n"
    // the table begins at "A".
    const std::size_t begin = report.find('\n', at + 1) + 1;
    const std::size_t end = report.find("\n\n", begin);
    // The +1 keeps the line break of the last table line and drops the blank line: the example
    // above gives "A\nB\n". Without a blank line the table runs to the end of the report.
    return report.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

// The run file of problem k's study within a benchmark's run file.
std::string study_part(const std::string& benchmark_file, std::size_t k) {
    // Each study header raises the counter, so problem k, counted from 0, owns the lines read
    // while the counter is k + 1. For k = 1 that is everything from the second header on. Lines of
    // the benchmark itself are left out, since a study run alone has none.
    std::string part;
    std::size_t study = 0;
    for (const std::string& line : lines_of(benchmark_file)) {
        if (line.starts_with("{\"lumora_study_runs\"")) {
            ++study;
        }
        if (study == k + 1 && !line.starts_with("{\"lumora_benchmark")) {
            part += line + "\n";
        }
    }
    return part;
}

// Each problem of a benchmark is the study of --example NAME with the problem's seed: the same
// run lines and the same table, whatever other problems the benchmark has.
TEST(CliBenchmark, AProblemsStudyIsTheStudyRunAlone) {
    const testing::cli_workspace cli;
    const cli_run benchmark =
        cli.run(with(two_problems, {"--runs", "bench.jsonl", "--report", "bench.txt"}));
    ASSERT_EQ(benchmark.status, 0) << benchmark.err;
    const std::string report = read_file(cli.file("bench.txt"));
    // The report file and the standard output carry the same text.
    EXPECT_EQ(benchmark.out, report);
    // The same options with one problem fewer: himmelblau must keep its seed and its table though
    // it is now first instead of second.
    const cli_run alone = cli.run({"--benchmark", "himmelblau", "--method", "both", "--starts",
                                   "12", "--seed", "5", "--report", "alone.txt"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    const std::string alone_report = read_file(cli.file("alone.txt"));
    EXPECT_NE(alone_report.find("Benchmark of 1 problem by 2 methods"), std::string::npos);
    // The count is per method: 12 starts on one problem give 12 runs, and on two problems 24,
    // although two methods ran.
    EXPECT_NE(alone_report.find(": 12 runs on 1 problem\n"), std::string::npos) << alone_report;
    EXPECT_NE(report.find(": 24 runs on 2 problems\n"), std::string::npos) << report;
    EXPECT_EQ(seed_of(alone_report, "himmelblau"), seed_of(report, "himmelblau"));
    EXPECT_EQ(table_of(alone_report, "himmelblau"), table_of(report, "himmelblau"));

    const std::vector<std::string> names{"rastrigin", "himmelblau"};
    for (std::size_t k = 0; k < names.size(); ++k) {
        // The study is given the problem's own seed as the report names it, not the benchmark's
        // seed 5.
        const std::string seed = seed_of(report, names[k]);
        ASSERT_FALSE(seed.empty()) << report;
        // Both rounds use the same two file names, so the files are compared before the next round
        // replaces them.
        const cli_run study =
            cli.run({"--example", names[k], "--method", "both", "--starts", "12", "--seed", seed,
                     "--runs", "study.jsonl", "--report", "study.txt"});
        ASSERT_EQ(study.status, 0) << study.err;
        EXPECT_EQ(study_part(read_file(cli.file("bench.jsonl")), k),
                  read_file(cli.file("study.jsonl")))
            << names[k];
        // A single study's report is the table alone, with no heading line, so the whole file is
        // compared.
        EXPECT_EQ(table_of(report, names[k]), read_file(cli.file("study.txt"))) << names[k];
    }
}

// The shards of a benchmark, merged in any order, give the one process's report, JSON, CSV,
// picture and run file byte for byte.
TEST(CliBenchmark, ShardsMergedGiveTheOneProcessOutputs) {
    const testing::cli_workspace cli;
    // Pairs of option and file name. The merge below asks for the same outputs under names that
    // begin with "all" instead of "one", which lets the loop compare them pair by pair.
    const std::vector<std::string> outputs{
        "--report",       "one.txt",        "--json",  "one.json", "--curves",
        "one.csv",        "--ecdf",         "one.svg", "--art",    "one-art.png",
        "--fixed-budget", "one-budget.svg", "--runs",  "one.jsonl"};
    ASSERT_EQ(cli.run(with(two_problems, outputs)).status, 0);
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        // The first character of the shard text is its number, so "2/3" writes shard2.jsonl.
        const std::string name = std::string("shard") + shard[0] + ".jsonl";
        const cli_run result = cli.run(with(two_problems, {"--shard", shard, "--runs", name}));
        ASSERT_EQ(result.status, 0) << result.err;
    }
    // The files are given as 3, 1, 2 on purpose, so the merge has to restore the order itself.
    const cli_run merged = cli.run({"--summarize", "shard3.jsonl", "shard1.jsonl", "shard2.jsonl",
                                    "--report", "all.txt", "--json", "all.json", "--curves",
                                    "all.csv", "--ecdf", "all.svg", "--art", "all-art.png",
                                    "--fixed-budget", "all-budget.svg", "--runs", "all.jsonl"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    for (const char* kind : {"txt", "json", "csv", "svg", "jsonl", "art.png", "budget.svg"}) {
        // A kind with a dot in it is the end of a longer name and joins with a hyphen: "art.png"
        // gives all-art.png, while "txt" gives all.txt.
        const std::string end = std::string(kind).find('.') == std::string::npos
                                    ? std::string(".") + kind
                                    : std::string("-") + kind;
        EXPECT_EQ(read_file(cli.file("all" + end)), read_file(cli.file("one" + end))) << kind;
    }
    EXPECT_NE(read_file(cli.file("all-budget.svg"))
                  .find("Fixed-budget view over 2 problems, against their known minima"),
              std::string::npos);
    const json summary = json::parse(read_file(cli.file("all.json")));
    EXPECT_EQ(summary["benchmark"]["problems"], json::array({"rastrigin", "himmelblau"}));
    EXPECT_EQ(summary["problems"][0]["study"]["target_source"], "known_minimum");
    // 12 starts on each of 2 problems make 24 runs for one method.
    EXPECT_EQ(summary["aggregate"]["curves"]["methods"][0]["runs"], 24);
    const std::string csv = read_file(cli.file("all.csv"));
    EXPECT_TRUE(csv.starts_with("problem,method,kind,evaluations,delta_f,value\nrastrigin,"));
    EXPECT_NE(csv.find("\nhimmelblau,random,ecdf,"), std::string::npos);
    // Rows named "all" hold the curves taken over both problems together.
    EXPECT_NE(csv.find("\nall,cauchy,ecdf,"), std::string::npos);
}

TEST(CliBenchmark, WrongMergesAreRefusedNamingTheFiles) {
    const testing::cli_workspace cli;
    for (const char* shard : {"1/2", "2/2"}) {
        const std::string name = std::string("shard") + shard[0] + ".jsonl";
        ASSERT_EQ(cli.run(with(two_problems, {"--shard", shard, "--runs", name})).status, 0);
    }
    std::vector<std::string> other = two_problems;
    // Seed 6 in place of 5, so other.jsonl has the right shape and shard number but belongs to
    // another benchmark.
    other.back() = "6";
    ASSERT_EQ(cli.run(with(other, {"--shard", "2/2", "--runs", "other.jsonl"})).status, 0);
    ASSERT_EQ(
        cli.run({"--example", "booth", "--starts", "4", "--seed", "1", "--runs", "study.jsonl"})
            .status,
        0);
    // A shard stopped in its second problem: the first problem's runs are whole.
    const std::vector<std::string> lines = lines_of(read_file(cli.file("shard2.jsonl")));
    std::string cut;
    // Drops the last four lines: of 20 lines, 0 to 15 are kept. Adding 4 on the left instead of
    // subtracting it from the unsigned size means a file of fewer than four lines gives an empty
    // text rather than a wrapped-around bound.
    for (std::size_t k = 0; k + 4 < lines.size(); ++k) {
        cut += lines[k] + "\n";
    }
    testing::write_file(cli.file("cut.jsonl"), cut);

    struct Case {
        std::vector<std::string> files;
        int status;
        std::vector<const char*> messages;
    };
    // Two kinds of refusal: status 4 when the files belong together but runs are missing, status 2
    // when they cannot be merged at all.
    const Case cases[] = {
        {{"shard1.jsonl"}, 4, {"shard 2 of 2 is missing"}},
        {{"shard1.jsonl", "study.jsonl"}, 2, {"\"study.jsonl\": not a benchmark's run file"}},
        {{"shard1.jsonl", "other.jsonl"},
         2,
         {"\"other.jsonl\" and \"shard1.jsonl\" hold different benchmarks"}},
        {{"shard1.jsonl", "shard1.jsonl"}, 2, {"both hold shard 1"}},
        {{"shard1.jsonl", "cut.jsonl"},
         4,
         {"\"cut.jsonl\" is incomplete", "problem himmelblau: \"cut.jsonl\" (shard 2/2)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--summarize"};
        arguments.insert(arguments.end(), c.files.begin(), c.files.end());
        // The cases share one workspace and one output name, so a merge that wrote its report in
        // spite of the refusal would show up in the check below.
        const cli_run result = cli.run(with(arguments, {"--report", "merged.txt"}));
        EXPECT_EQ(result.status, c.status) << c.files.back() << result.err;
        for (const char* message : c.messages) {
            EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        }
        EXPECT_FALSE(std::filesystem::exists(cli.file("merged.txt"))) << c.files.back();
        // No temporary part is named: the user knows only the files given.
        EXPECT_EQ(result.err.find("lumora-benchmark-"), std::string::npos) << result.err;
    }
    // The same pair that was just refused as incomplete is accepted with --partial, and the report
    // has to say so.
    const cli_run partial =
        cli.run({"--summarize", "shard1.jsonl", "cut.jsonl", "--partial", "--report", "p.txt"});
    EXPECT_EQ(partial.status, 0) << partial.err;
    const std::string report = read_file(cli.file("p.txt"));
    EXPECT_NE(report.find("\npartial: "), std::string::npos) << report;
    // Standard input's kind is not looked at beforehand: --benchmark, or a file beside it that
    // is a benchmark's, says it.
    testing::cli_invocation from_input;
    // Shard 1 now arrives through standard input, which "-" stands for in the list of files.
    from_input.standard_input = cli.file("shard1.jsonl");
    from_input.arguments = {"--summarize", "-", "--report", "merged.txt"};
    const cli_run as_study = cli.run(from_input);
    // With nothing to say otherwise, the input is read as a single study's run file. The error has
    // to name the option that helps.
    EXPECT_EQ(as_study.status, 2);
    EXPECT_NE(as_study.err.find("a benchmark's run file, not a study's: give --benchmark"),
              std::string::npos)
        << as_study.err;
    // The problem list is given here and shard2.jsonl stands beside the input, so the two shards
    // make a whole benchmark and the merge succeeds.
    from_input.arguments = {"--summarize",          "-",        "shard2.jsonl", "--benchmark",
                            "rastrigin,himmelblau", "--report", "merged.txt"};
    const cli_run as_benchmark = cli.run(from_input);
    EXPECT_EQ(as_benchmark.status, 0) << as_benchmark.err;
    // The successful merge left this file behind. It has to go, because the loop below takes its
    // absence as proof that nothing was written.
    std::filesystem::remove(cli.file("merged.txt"));
    // Options beside the merge that the files contradict, or that the files say themselves.
    const Case contradictions[] = {
        {{"--seed", "6"}, 2, {"--seed 6 but \"shard1.jsonl\" holds a benchmark of seed 5"}},
        {{"--starts", "13"}, 2, {"--starts 13 but \"shard1.jsonl\" holds a benchmark of 12"}},
        {{"--benchmark", "rastrigin"}, 2, {"--benchmark rastrigin but \"shard1.jsonl\""}},
        {{"--method", "all"}, 2, {"--method asks for other methods"}},
        {{"--radius", "0.1"}, 2, {"--radius cannot go with --summarize of a benchmark"}},
        {{"--target", "0"}, 2, {"--target cannot go with --summarize of a benchmark"}},
        {{"--function", "1"}, 2, {"--function and --formula cannot go with --summarize"}},
    };
    for (const Case& c : contradictions) {
        // The options are added to a merge that is complete without them, so a refusal can only
        // come from the added option.
        const cli_run result = cli.run(with(
            {"--summarize", "shard1.jsonl", "shard2.jsonl", "--report", "merged.txt"}, c.files));
        EXPECT_EQ(result.status, c.status) << c.files.front() << result.err;
        // Only the first message is looked at, which is enough as these cases have one each.
        EXPECT_NE(result.err.find(c.messages.front()), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(cli.file("merged.txt"))) << c.files.front();
    }
}

// Ctrl-C stops the benchmark in the problem it is at: the outputs hold the runs finished so far
// and say "partial", the run file lacks its end lines, and its merge is refused as incomplete.
TEST(CliBenchmark, CtrlCWritesTheRunsSoFarAsPartial) {
    const testing::cli_workspace cli;
    testing::cli_invocation invocation;
    // Two million starts are far more than can finish before the signal arrives, so the run is
    // sure to be stopped in its first problem.
    invocation.arguments = {"--benchmark", "rastrigin,himmelblau",
                            "--method",    "both",
                            "--starts",    "2000000",
                            "--seed",      "3",
                            "--threads",   "2",
                            "--runs",      "runs.jsonl",
                            "--report",    "report.txt"};
    const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
    // Once runs are in the file, the benchmark is under way with its signals handled.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (lines_of(read_file(cli.file("runs.jsonl"))).size() < 3 &&
           std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Sent while the process is still running; wait() then collects its status and output.
    process->send_signal(SIGINT);
    const cli_run result = process->wait();
    // 130 is the usual shell value for a program ended by Ctrl-C: 128 plus 2, the number of
    // SIGINT.
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_NE(result.err.find("Stopped after "), std::string::npos) << result.err;
    // The run file, as a stopped study's, is said to lack the end line of a complete file.
    EXPECT_TRUE(std::regex_search(
        result.err, std::regex("lumora-cli: --runs \"runs\\.jsonl\" holds [0-9,]+ runs of the "
                               "shard, up to problem rastrigin \\(1 of 2\\), without the end "
                               "line of a complete file\\.\n")))
        << result.err;
    const std::string report = read_file(cli.file("report.txt"));
    EXPECT_NE(report.find("\nProblem rastrigin, seed "), std::string::npos) << report;
    EXPECT_NE(report.find("\npartial: "), std::string::npos) << report;
    const std::string runs = read_file(cli.file("runs.jsonl"));
    // A merge recognises a whole file by its end line, so none may be written after a stop.
    EXPECT_EQ(runs.find("lumora_benchmark_end"), std::string::npos);
    const cli_run merged = cli.run({"--summarize", "runs.jsonl", "--report", "merged.txt"});
    // Status 4 again, as for a missing or cut shard: the runs are usable but not complete, and
    // --partial was not given.
    EXPECT_EQ(merged.status, 4) << merged.err;
    EXPECT_NE(merged.err.find("\"runs.jsonl\" is incomplete"), std::string::npos) << merged.err;
}

}  // namespace
}  // namespace lumora
