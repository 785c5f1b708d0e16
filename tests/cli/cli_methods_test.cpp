// Several methods for one problem: the method lists --method takes, one result per method (the
// report, the JSON's runs, the files named through {method}), each the single run of its method,
// the steps file, and the methods this build lacks refused before anything runs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/problem_setup.h"
#include "cli_harness.h"
#include "optimization/method_catalog.h"

namespace lumora {
namespace {

using json = nlohmann::json;
using testing::cli_run;
using testing::lines_of;
using testing::read_file;
using testing::with;

// A problem on which both methods make a few dozen steps; the random search draws from --seed.
const std::vector<std::string> problem = {"--example", "rosenbrock", "--max-iterations",
                                          "40",        "--seed",     "5"};

// The lines "Method: <name>" of a report.
std::vector<std::string> methods_listed(const std::string& report) {
    std::vector<std::string> names;
    for (const std::string& line : lines_of(report)) {
        if (line.starts_with("Method: ")) {
            // The 8 is the length of "Method: ", so "Method: random" gives "random". A report
            // without such a line gives an empty list, which the tests below use to recognise a
            // single run's report.
            names.push_back(line.substr(8));
        }
    }
    return names;
}

// Parses the arguments as if they followed the program's name, without running anything. A refused
// command line fails the calling test but does not end it: the caller goes on with default
// options, and the parser's error text is in the failure message.
cli_options parsed(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "lumora-cli");
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        // The pointers refer to the strings in arguments, so that vector must not change between
        // here and the parse. The program's name is therefore inserted before this loop.
        argv.push_back(argument.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    parsed_command_line result =
        parse_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_TRUE(std::holds_alternative<cli_options>(result)) << err.str();
    return std::holds_alternative<cli_options>(result) ? std::get<cli_options>(result)
                                                       : cli_options{};
}

// The vectors are compared element by element, so order counts: "both" gives cauchy before random,
// while "random,cauchy" must keep random first.
TEST(CliMethods, MethodListsNameTheMethodsInTheirOrder) {
    using enum method_kind;
    const struct {
        const char* text;
        std::vector<method_kind> methods;
    } cases[] = {
        {"cauchy", {cauchy}},
        {"random", {random}},
        {"both", {cauchy, random}},
        {"random,cauchy", {random, cauchy}},
        {"bfgs,nelder-mead,cauchy", {bfgs, nelder_mead, cauchy}},
        {"all", {cauchy, random, gradient, steepest, newton, bfgs, nelder_mead}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsed({"--method", c.text}).methods, c.methods) << c.text;
    }
    // Without --method the list is not empty but holds cauchy alone.
    EXPECT_EQ(parsed({}).methods, std::vector<method_kind>{cauchy});
}

// --chart-x evaluations: each line of --values starts with the evaluations the steps file gives
// for that element, the value unchanged; --chart-x steps is the plain values file. Methods of
// one evaluation per step and of many (the random search's trials, BFGS's line search and
// numerical gradient) in one comparison.
TEST(CliMethods, ValuesAgainstEvaluationsFollowTheStepsFile) {
    // Both runs write into this one workspace, so their values files need different prefixes,
    // "plain-" and "e-", or the second run would overwrite what the first is compared by. The
    // fixed seed in the problem lets the random search take the same path both times.
    const testing::cli_workspace cli;
    const cli_run plain = cli.run(
        with(problem, {"--method", "cauchy,random,bfgs,nelder-mead", "--values",
                       "plain-{method}.txt", "--steps", "{method}.csv", "--chart-x", "steps"}));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const cli_run counted =
        cli.run(with(problem, {"--method", "cauchy,random,bfgs,nelder-mead", "--values",
                               "e-{method}.txt", "--chart-x", "evaluations"}));
    ASSERT_EQ(counted.status, 0) << counted.err;
    for (const std::string name : {"cauchy", "random", "bfgs", "nelder-mead"}) {
        const std::vector<std::string> rows = lines_of(read_file(cli.file(name + ".csv")));
        const std::vector<std::string> steps =
            lines_of(read_file(cli.file("plain-" + name + ".txt")));
        const std::vector<std::string> evaluations =
            lines_of(read_file(cli.file("e-" + name + ".txt")));
        // The steps file has a header row, hence one row more than the values file; row k + 1
        // belongs to line k. These size checks must end the test on failure, because the loop
        // below indexes all three lists by the same k.
        ASSERT_EQ(rows.size(), steps.size() + 1) << name;
        ASSERT_EQ(evaluations.size(), steps.size()) << name;
        bool several_per_step = false;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const std::string& row = rows[k + 1];
            // The count is the second field, cut out between the first two commas. In a row
            // beginning "3,17,0.5" the commas are at 1 and 4, so two characters from position 2
            // are taken: "17".
            const std::size_t first = row.find(',');
            const std::size_t second = row.find(',', first + 1);
            const std::string count = row.substr(first + 1, second - first - 1);
            // The value stays text, everything after the first space, so the two files must agree
            // in every digit and not just to a rounding.
            const std::string value = steps[k].substr(steps[k].find(' ') + 1);
            EXPECT_EQ(steps[k], std::to_string(k).append(" ").append(value))
                << name << " line " << k;
            EXPECT_EQ(evaluations[k], std::string(count).append(" ").append(value))
                << name << " line " << k;
            // One line with a count above k + 1 is enough for a method: at k = 10 that means 12
            // evaluations or more. Without this check, a file that simply repeated the step
            // numbers as evaluations could pass unnoticed.
            several_per_step = several_per_step || std::stoull(count) > k + 1;
        }
        EXPECT_TRUE(several_per_step) << name;
    }
}

// Runs the comparison once, then each method alone with the same problem, seed and budget, and
// compares the traces, values, JSON and reports of the two ways. The list starts with random, not
// the default order, so that a reordering would show.
TEST(CliMethods, EachRunOfAComparisonIsTheSingleRunOfItsMethod) {
    const testing::cli_workspace cli;
    const cli_run both = cli.run(
        with(problem, {"--method", "random,cauchy", "--max-evaluations", "1000000", "--json",
                       "all.json", "--trace", "t-{method}.txt", "--values", "v-{method}.txt"}));
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(methods_listed(both.out), (std::vector<std::string>{"random", "cauchy"}));
    // No --report is given, so the report also goes to results.txt, with the same text as standard
    // output.
    EXPECT_EQ(read_file(cli.file("results.txt")), both.out);
    const json all = json::parse(read_file(cli.file("all.json")));
    ASSERT_EQ(all["runs"].size(), 2U);
    // The object around the runs is the first run's, as a reader of a single run's JSON reads it.
    EXPECT_EQ(all["inputs"]["method"], "random");
    EXPECT_EQ(all["results"]["point"], all["runs"][0]["results"]["point"]);

    std::string reports;
    // The order here must be that of --method above, since the expected report is put together in
    // this loop and compared as a whole at the end.
    for (const std::string name : {"random", "cauchy"}) {
        const cli_run one =
            cli.run(with(problem, {"--method", name, "--max-evaluations", "1000000", "--json",
                                   name + ".json", "--trace", name + ".txt", "--values",
                                   name + "-values.txt", "--report", name + "-report.txt"}));
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_TRUE(methods_listed(one.out).empty());
        // Builds the comparison's expected output: each single report under its "Method: " line,
        // with one more newline before every section but the first.
        reports += (reports.empty() ? "" : "\n") + ("Method: " + name + "\n") + one.out;
        EXPECT_EQ(read_file(cli.file("t-" + name + ".txt")), read_file(cli.file(name + ".txt")));
        EXPECT_EQ(read_file(cli.file("v-" + name + ".txt")),
                  read_file(cli.file(name + "-values.txt")));
        json single = json::parse(read_file(cli.file(name + ".json")));
        EXPECT_FALSE(single.contains("runs"));
        // The runs are in the order of --method, so random is at index 0 and cauchy at index 1.
        const json& run = all["runs"][name == "random" ? 0 : 1];
        EXPECT_EQ(run["method"], name);
        // Each run's parameters hold the budget, as a single run's do.
        EXPECT_EQ(run["parameters"], single["inputs"]["parameters"]);
        EXPECT_EQ(run["parameters"]["max_evaluations"], 1000000);
        // The elapsed time differs from run to run, so it is removed from both sides before they
        // are compared. The comparison's results are copied first, because run is a constant
        // reference into the parsed JSON.
        json results = run["results"];
        results.erase("elapsed_seconds");
        single["results"].erase("elapsed_seconds");
        EXPECT_EQ(results, single["results"]) << name;
    }
    EXPECT_EQ(both.out, reports);
}

TEST(CliMethods, ADocumentSavedWithAComparisonOpensWithTheSameRuns) {
    const testing::cli_workspace cli;
    const cli_run saved = cli.run(
        with(problem, {"--method", "random,cauchy", "--save", "c.lumora", "--json", "saved.json"}));
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The problem, the seed, the iteration limit and the method list are not given again, so equal
    // output shows that the document brought them all.
    const cli_run opened = cli.run({"--open", "c.lumora", "--json", "opened.json"});
    ASSERT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, saved.out);
    json a = json::parse(read_file(cli.file("saved.json")));
    json b = json::parse(read_file(cli.file("opened.json")));
    // Pointers are used so that the erasing changes a and b themselves. The time is stored both in
    // the outer results and in those of each run, and must go from all of them before the
    // comparison.
    for (json* summary : {&a, &b}) {
        (*summary)["results"].erase("elapsed_seconds");
        for (json& run : (*summary)["runs"]) {
            run["results"].erase("elapsed_seconds");
        }
    }
    EXPECT_EQ(a, b);
    // --method over the document runs that method alone.
    const cli_run one = cli.run({"--open", "c.lumora", "--method", "cauchy"});
    ASSERT_EQ(one.status, 0) << one.err;
    // A single run's report has no "Method: " line; had the two saved methods run, both names
    // would be listed.
    EXPECT_TRUE(methods_listed(one.out).empty());
}

// Recomputes the columns of the steps file from other sources: best from the values read so far,
// step_length from the points in the trace. Each trace line is one point, so row k, after the
// header at 0, belongs to trace line k - 1.
TEST(CliMethods, TheStepsFileFollowsThePath) {
    const testing::cli_workspace cli;
    const cli_run run = cli.run(with(problem, {"--method", "both", "--steps", "s-{method}.csv",
                                               "--trace", "t-{method}.txt", "--json", "all.json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const json all = json::parse(read_file(cli.file("all.json")));
    for (const json& method_run : all["runs"]) {
        const std::string name = method_run["method"];
        const std::vector<std::string> rows = lines_of(read_file(cli.file("s-" + name + ".csv")));
        const std::vector<std::string> trace = lines_of(read_file(cli.file("t-" + name + ".txt")));
        ASSERT_EQ(rows.size(), trace.size() + 1) << name;
        EXPECT_EQ(rows[0], "step,evaluations,value,best,gradient_norm,step_length");
        // Starting at infinity makes the first row's value the best so far; values of 5, 3 and 4
        // would give 5, 3 and 3.
        double best = INFINITY;
        std::uint64_t evaluations = 0;
        std::vector<double> previous;
        for (std::size_t k = 1; k < rows.size(); ++k) {
            std::vector<std::string> fields;
            // The added comma keeps an empty last field: std::getline yields nothing after a final
            // separator, so the first row, whose step_length is empty, would otherwise split into
            // five fields and not six.
            std::istringstream row(rows[k] + ",");
            for (std::string field; std::getline(row, field, ',');) {
                fields.push_back(field);
            }
            ASSERT_EQ(fields.size(), 6U) << rows[k];
            EXPECT_EQ(fields[0], std::to_string(k - 1));
            const std::uint64_t so_far = std::stoull(fields[1]);
            // The count is a running total: it may stay the same from one row to the next, but
            // must not fall.
            EXPECT_GE(so_far, evaluations) << rows[k];
            evaluations = so_far;
            const double value = std::stod(fields[2]);
            best = std::min(best, value);
            EXPECT_EQ(std::stod(fields[3]), best) << rows[k];
            // Comparing two truth values checks both directions: the random search must leave
            // gradient_norm empty, and the other method must fill it.
            EXPECT_EQ(fields[4].empty(), name == "random") << rows[k];
            std::istringstream point(trace[k - 1]);
            std::vector<double> x;
            for (double coordinate = 0; point >> coordinate;) {
                x.push_back(coordinate);
            }
            // The starting point has no point before it, so its length is empty and its count is
            // 0. Only from the second row on does previous hold coordinates to measure from.
            if (k == 1) {
                EXPECT_EQ(fields[1], "0");
                EXPECT_TRUE(fields[5].empty());
            } else {
                const double length = std::hypot(x[0] - previous[0], x[1] - previous[1]);
                // The tolerance is about 1e-12 for short steps and grows in proportion for long
                // ones, which leaves room for rounding in the trace and in the distance.
                EXPECT_NEAR(std::stod(fields[5]), length, 1e-12 * (1 + length)) << rows[k];
            }
            previous = x;
        }
        // This is an upper bound and not an equality, so a method may evaluate the function
        // further after its last recorded step.
        EXPECT_LE(evaluations, method_run["results"]["evaluation_count"].get<std::uint64_t>());
    }
}

TEST(CliMethods, TheStepsFileOfARestartIsThatOfTheFinalRun) {
    const testing::cli_workspace cli;
    const cli_run run =
        cli.run({"--function", "1", "--max-iterations", "30", "--restart", "250,250", "--steps",
                 "s.csv", "--trace", "t.txt", "--json", "j.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = lines_of(read_file(cli.file("s.csv")));
    ASSERT_EQ(rows.size(), lines_of(read_file(cli.file("t.txt"))).size() + 1);
    // A header and at least two points are needed, or the last row read below would be the
    // starting point, whose count is 0.
    ASSERT_GE(rows.size(), 3U);
    EXPECT_TRUE(rows[1].starts_with("0,0,"));
    // The last row counts the final run's evaluations, not those of the run before the restart.
    const std::string& last = rows.back();
    // The text passed on starts after the first comma, and std::stoull stops at the next one, so
    // "29,58,0.1" gives 58.
    const std::uint64_t evaluations = std::stoull(last.substr(last.find(',') + 1));
    const json summary = json::parse(read_file(cli.file("j.json")));
    EXPECT_LE(evaluations, summary["results"]["evaluation_count"].get<std::uint64_t>());
    EXPECT_GT(evaluations, 0U);
}

TEST(CliMethods, PathsAndRestartsThatDoNotFitSeveralMethodsAreRefused) {
    // Some names clash only once {method} is replaced: "{method}.txt" becomes "random.txt" for the
    // random search, which is the file --report names.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--method", "both", "--trace", "t.txt"},
         "lumora-cli: --trace \"t.txt\" takes one file per method: put {method} in its name.\n"},
        {{"--method", "random,cauchy", "--values", "v.txt"},
         "lumora-cli: --values \"v.txt\" takes one file per method: put {method} in its name.\n"},
        {{"--method", "cauchy,random", "--steps", "s.csv"},
         "lumora-cli: --steps \"s.csv\" takes one file per method: put {method} in its name.\n"},
        {{"--method", "both", "--values", "{method}.txt", "--steps", "{method}.txt"},
         "lumora-cli: --values and --steps name the same file"},
        {{"--method", "both", "--trace", "{method}.txt", "--report", "random.txt"},
         "lumora-cli: --report and --trace name the same file"},
        {{"--method", "both", "--restart", "250,250"},
         "lumora-cli: --restart is for a single method; 2 methods are to run.\n"},
    };
    for (const auto& c : cases) {
        // A fresh workspace for each case, so that a file left by one could not be blamed on
        // another.
        const testing::cli_workspace cli;
        const cli_run run = cli.run(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        // Only the beginning of the error output is compared, since the messages about a shared
        // file are given here without their endings.
        EXPECT_EQ(run.err.substr(0, std::string(c.message).size()), c.message);
        // Not even results.txt, the report's default file, may exist: the refusal comes before any
        // output.
        EXPECT_TRUE(cli.files().empty()) << c.message;
    }
    // One method: {method} is its name, and a path without it is one file as before.
    const testing::cli_workspace cli;
    ASSERT_EQ(cli.run({"--method", "random", "--trace", "{method}-t.txt", "--seed", "1"}).status,
              0);
    EXPECT_EQ(cli.files(), (std::vector<std::string>{"random-t.txt", "results.txt"}));
}

TEST(CliMethods, ARunThatReachesTheMemoryLimitEndsTheComparison) {
    const testing::cli_workspace cli;
    testing::write_file(cli.file("t-random.txt"), "old\n");
    // With a limit of 0 the first method, cauchy, already ends at the memory limit, so random is
    // never started. The runs made until then are still reported and written, and the exit status
    // is 3.
    const cli_run run =
        cli.run({"--example", "rosenbrock", "--method", "cauchy,random", "--memory-limit", "0",
                 "--trace", "t-{method}.txt", "--json", "j.json", "--seed", "1"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(methods_listed(run.out), std::vector<std::string>{"cauchy"});
    const json summary = json::parse(read_file(cli.file("j.json")));
    ASSERT_EQ(summary["runs"].size(), 1U);
    EXPECT_EQ(summary["runs"][0]["results"]["end_reason"], "memory_limit");
    // The method that did not run has no file: an old one of its name stays.
    EXPECT_EQ(read_file(cli.file("t-random.txt")), "old\n");
    // t-random.txt is in this list only because the test wrote it beforehand.
    EXPECT_EQ(cli.files(),
              (std::vector<std::string>{"j.json", "results.txt", "t-cauchy.txt", "t-random.txt"}));
}

TEST(CliMethods, TheMethodOptionsReachEveryMethodThatHasTheParameter) {
    Function_Method settings;
    std::ostringstream err;
    // The two Nelder-Mead tolerances differ, 1e-6 and 2e-6, so that swapping them would show. The
    // count of 77.9 tells truncation, 77, from rounding, 78.
    const cli_options options =
        parsed({"--learning-rate", "0.25", "--momentum", "0.5", "--nesterov", "--x-tolerance",
                "1e-6", "--f-tolerance", "2e-6", "--gradient-tolerance", "1e-3", "--min-distance",
                "1e-4", "--max-iterations", "77.9"});
    ASSERT_TRUE(set_up(settings, options, err)) << err.str();
    const further_method_parameters& p = settings.further_methods;
    EXPECT_EQ(p.gradient.learning_rate, 0.25);
    EXPECT_EQ(p.gradient.momentum, 0.5);
    EXPECT_TRUE(p.gradient.nesterov);
    EXPECT_EQ(p.nelder_mead.x_tolerance, 1e-6);
    EXPECT_EQ(p.nelder_mead.f_tolerance, 2e-6);
    // One --gradient-tolerance must reach five places: four of the further methods and the Cauchy
    // dialog, which is stored apart from them in the settings.
    for (const double tolerance :
         {p.gradient.gradient_tolerance, p.steepest.gradient_tolerance, p.newton.gradient_tolerance,
          p.bfgs.gradient_tolerance, settings.cauchy_dialog.gradient_tolerance}) {
        EXPECT_EQ(tolerance, 1e-3);
    }
    EXPECT_EQ(p.steepest.min_distance, 1e-4);
    EXPECT_EQ(settings.cauchy_dialog.min_distance, 1e-4);
    // Counts are truncated as the Cauchy dialog's count is.
    for (const std::int32_t bound : {p.gradient.max_iterations, p.steepest.max_iterations,
                                     p.newton.max_iterations, p.bfgs.max_iterations}) {
        EXPECT_EQ(bound, 77);
    }
    // Options not given keep the defaults.
    Function_Method untouched;
    ASSERT_TRUE(set_up(untouched, parsed({}), err));
    EXPECT_EQ(untouched.further_methods, further_method_parameters{});
}

}  // namespace
}  // namespace lumora
