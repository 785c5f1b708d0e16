// Runs the built lumora-cli in a fresh working directory and checks what it prints, what it
// writes and its exit status.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "numeric/real_vector.h"
#include "problem/clumora_doc.h"

namespace lumora {
namespace {

using testing::cli_run;
using testing::lines_of;
using testing::read_file;
using testing::write_file;

// The report of a run without options, compared character for character, including the blank
// before each closing bracket. The run maximizes, so the extremum is a corner of the rectangle:
// (-2)^2 + (-2)^2 = 8.
const std::string default_report =
    "Results:\n"
    "Function name: |x|^2\n"
    "Hyper rectangle: (-2 -2 )\n"
    "                 (2 2 )\n"
    "Extremum at: (-2 -2 )\n"
    "Function value: 8\n";

// GoogleTest builds a new fixture object for each test, so every TEST_F here starts with its own
// workspace. The checks on the list of files depend on that.
class Cli : public ::testing::Test {
  protected:
    testing::cli_workspace cli;
};

TEST_F(Cli, DefaultProblemPrintsAndWritesTheReport) {
    const cli_run result = cli.run(std::vector<std::string>{});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, default_report);
    EXPECT_EQ(result.err, "");
    // Without --report the printed text also goes to results.txt, and the two must be the same.
    EXPECT_EQ(read_file(cli.file("results.txt")), default_report);
}

// Each bad input must end with status 2, print nothing on standard output, explain itself on the
// error stream and leave the directory as it was.
TEST_F(Cli, RejectedInputsWriteNothing) {
    // Two points where a problem file needs three. It is also the one file that may be present
    // after each run.
    write_file(cli.file("short.txt"), "1 1\n2 2\n");
    // Several rows sit just past a limit. The seed 9223372036854775808 is one above the largest
    // signed 64-bit integer, and 1.84467440737096e+19 is the largest unsigned one shown with 15
    // digits. "cauchy," holds a second, empty name. The view 0,1,2,1 has no height, as both y
    // values are 1. In -1e308,0,1e308,1 each corner is finite, but the width of 2e308 is beyond
    // the range of a double.
    const struct {
        std::vector<std::string> arguments;
        std::string first_error_line;
    } cases[] = {
        {{"--mixture", "1.5"}, "Enter a number between 0 and 1."},
        {{"--method", "random", "--mixture", "-0.5"}, "Enter a number between 0 and 1."},
        {{"--gradient-tolerance", "abc"}, "Enter a number."},
        {{"--radius", ""}, "Enter a number."},
        {{"--max-evaluations", "-1"}, "Enter a number between 0 and 1.84467440737096e+19."},
        {{"--method", "random", "--max-evaluations", "lots"}, "Enter a number."},
        {{"--problem-file", "short.txt"}, "Insufficient file information!"},
        {{"--problem-file", "missing.txt"}, "Insufficient file information!"},
        {{"--function", "3"},
         "lumora-cli: --function: expected an integer from -1 to 2, got \"3\""},
        {{"--function", "1.0"},
         "lumora-cli: --function: expected an integer from -1 to 2, got \"1.0\""},
        {{"--seed", ""},
         "lumora-cli: --seed: expected an integer from -9223372036854775808 to "
         "9223372036854775807, got \"\""},
        {{"--seed", "9223372036854775808"},
         "lumora-cli: --seed: expected an integer from -9223372036854775808 to "
         "9223372036854775807, got \"9223372036854775808\""},
        {{"--method", "newtn"},
         "lumora-cli: --method: no method is called \"newtn\"; the methods are cauchy, random, "
         "gradient, steepest, newton, bfgs, nelder-mead, or both or all"},
        {{"--method", "cauchy,"},
         "lumora-cli: --method: no method is called \"\"; the methods "
         "are cauchy, random, gradient, steepest, newton, bfgs, "
         "nelder-mead, or both or all"},
        {{"--method", "random,cauchy,random"}, "lumora-cli: --method: random is named twice"},
        {{"--method", "cauchy,all"},
         "lumora-cli: --method: no method is called \"all\"; the "
         "methods are cauchy, random, gradient, steepest, newton, "
         "bfgs, nelder-mead, or both or all"},
        {{"--momentum", "1.5"}, "Enter a number between 0 and 1."},
        {{"--learning-rate", "x"}, "Enter a number."},
        {{"--max", "--min"}, "lumora-cli: --max excludes --min"},
        {{"--bogus"}, "lumora-cli: The following argument was not expected: --bogus"},
        {{"--restart", "250;250"},
         "lumora-cli: --restart \"250;250\" is not a client position X,Y of two whole numbers."},
        {{"--view", "0,0,1"}, "lumora-cli: --view \"0,0,1\": expected four numbers X0,Y0,X1,Y1."},
        {{"--view", "0,0,1,1,2"},
         "lumora-cli: --view \"0,0,1,1,2\": expected four numbers X0,Y0,X1,Y1."},
        {{"--view", "0,0,one,1"}, "lumora-cli: --view \"0,0,one,1\": \"one\" is not a number."},
        {{"--view", "0,1,2,1"},
         "lumora-cli: --view \"0,1,2,1\": the view is empty: its corners share a coordinate."},
        {{"--view", "0,0,nan,1"},
         "lumora-cli: --view \"0,0,nan,1\": the view's corners must be finite, and its width and "
         "height too."},
        {{"--view", "-1e308,0,1e308,1"},
         "lumora-cli: --view \"-1e308,0,1e308,1\": the view's corners must be finite, and its "
         "width and height too."},
        {{"--contours"}, "lumora-cli: --contours requires --image or --figure"},
        {{"--view", "0,0,1,1"}, "lumora-cli: --view requires --image, --figure or --restart"},
        {{"--starts", "3", "--view", "0,0,1,1"},
         "lumora-cli: --view requires --image, --figure or --restart"},
        {{"--figure", "f.jpg"},
         "lumora-cli: --figure \"f.jpg\": a chart is written as PNG or SVG: the name must end "
         "in .png or .svg."},
        {{"--chart-x", "evaluations"}, "lumora-cli: --chart-x requires --values"},
        {{"--values", "v.txt", "--chart-x", "step"},
         "lumora-cli: --chart-x: expected steps or evaluations, got \"step\""},
        {{"--values", "v.txt", "--chart-x", ""},
         "lumora-cli: --chart-x: expected steps or evaluations, got \"\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // A trace is requested with every bad input, so a program that opened its output before
        // checking its options would be caught by the file listing.
        arguments.insert(arguments.end(), {"--trace", "trace.txt"});
        const cli_run result = cli.run(arguments);
        const std::string label = c.arguments[0] + " " + c.arguments.back();
        EXPECT_EQ(result.status, 2) << label;
        EXPECT_EQ(result.out, "") << label;
        // Only the first line is compared, which leaves the program free to print more after it.
        // If there is no line end, find returns npos and substr takes the whole text.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.first_error_line) << label;
        EXPECT_EQ(cli.files(), std::vector<std::string>{"short.txt"}) << label;
    }
}

TEST_F(Cli, SeedGivesTheSameTraceTwice) {
    // Returns the status instead of asserting inside, because GoogleTest's ASSERT macros only work
    // in functions that return void.
    auto random_search = [&](const std::string& trace, const std::string& seed) {
        return cli.run({"--method", "random", "--trace", trace, "--seed", seed}).status;
    };
    ASSERT_EQ(random_search("a.txt", "1234567"), 0);
    ASSERT_EQ(random_search("b.txt", "1234567"), 0);
    // An even clock reading gives the state of the next odd one.
    ASSERT_EQ(random_search("c.txt", "1234566"), 0);
    ASSERT_EQ(random_search("d.txt", "99"), 0);
    // The lowest 64-bit seed only has to be accepted and run to the end; its trace is not
    // compared.
    ASSERT_EQ(random_search("e.txt", "-9223372036854775808"), 0);

    const std::string trace = read_file(cli.file("a.txt"));
    EXPECT_EQ(trace.substr(0, trace.find('\n')), "-1 -1");
    // At least three lines are required, so the comparisons below cover points found by the search
    // and not just the start, which does not depend on the seed.
    EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 2);
    EXPECT_EQ(read_file(cli.file("b.txt")), trace);
    EXPECT_EQ(read_file(cli.file("c.txt")), trace);
    // Guards against a seed that is ignored: equal traces for equal seeds would prove little if
    // every seed gave the same one.
    EXPECT_NE(read_file(cli.file("d.txt")), trace);
}

TEST_F(Cli, TraceHoldsEveryApproximationInFull) {
    const cli_run result = cli.run({"--trace", "trace.txt", "--first-corner", "-2 -2 -2",
                                    "--second-corner", "2 2 2", "--initial", "0.1 0.2 0.3"});
    ASSERT_EQ(result.status, 0);
    std::istringstream trace(read_file(cli.file("trace.txt")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) {
        lines.push_back(line);
    }
    // With two lines or more, the start and the final point are separate lines, and each is
    // checked on its own.
    ASSERT_GE(lines.size(), 2U);
    // Written with 17 significant digits, enough to tell any two doubles apart; that is why 0.3
    // appears as 0.29999999999999999.
    EXPECT_EQ(lines.front(), "0.10000000000000001 0.20000000000000001 0.29999999999999999");
    // The last line is the report's point, written in full.
    std::istringstream last(lines.back());
    std::ostringstream extremum;
    extremum << "Extremum at: (";
    // Rebuilds the report's line from the trace: each coordinate is read back and printed with the
    // stream's default six digits, followed by a blank. A value such as 0.29999999999999999 comes
    // out as 0.3. If the report's number format changes, this has to change with it.
    for (double x = 0; last >> x;) {
        extremum << x << " ";
    }
    extremum << ")\n";
    EXPECT_NE(result.out.find(extremum.str()), std::string::npos) << extremum.str();
}

// Recomputes each value in the test with the objective from make_objective and compares texts.
// Line k of the values file must be k, a blank and the value at the point on line k of the trace,
// counting from 0.
TEST_F(Cli, ValuesHoldTheObjectiveAtEveryTraceLineExactly) {
    const struct {
        std::vector<std::string> arguments;
        std::int32_t function_index;
    } cases[] = {
        {{}, 0},
        {{"--function", "2", "--min", "--first-corner", "-1 -1 -1", "--second-corner", "1 1 1",
          "--initial", "0.3 -0.2 0.1"},
         2},
        {{"--function", "1", "--method", "random", "--seed", "5"}, 1},
        // Far outside the region where exp is not 0: values of 0 and of the sine alone.
        {{"--function", "2", "--first-corner", "-1e200 -1e200", "--second-corner", "1e200 1e200",
          "--initial", "1e100 1e100", "--max-iterations", "20"},
         2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--trace", "trace.txt", "--values", "values.txt"});
        ASSERT_EQ(cli.run(arguments).status, 0);
        const std::vector<std::string> trace = lines_of(read_file(cli.file("trace.txt")));
        const std::vector<std::string> values = lines_of(read_file(cli.file("values.txt")));
        ASSERT_GE(trace.size(), 2U);
        // Needed before the loop, which uses one index for both lists.
        ASSERT_EQ(values.size(), trace.size());
        for (std::size_t k = 0; k < trace.size(); ++k) {
            RealVector point;
            std::istringstream coordinates(trace[k]);
            coordinates.imbue(std::locale::classic());
            for (std::string coordinate; coordinates >> coordinate;) {
                // The 17 digits of the trace read back as the very double that was written, so the
                // objective is evaluated at exactly the program's point.
                point.push_back(std::strtod(coordinate.c_str(), nullptr));
            }
            // The number of variables is taken from the trace line, so the same loop serves the
            // problems with two variables and the one with three.
            const auto objective =
                make_objective(c.function_index, static_cast<std::int32_t>(point.size()));
            // Room to spare: an index takes at most 20 digits and a %.17g value at most 24
            // characters, which with the blank and the final zero makes 46.
            std::array<char, 64> expected{};
            std::snprintf(expected.data(), expected.size(), "%zu %.17g", k,
                          objective->value(point));
            EXPECT_EQ(values[k], std::string(expected.data())) << "line " << k;
        }
    }
    // A values file in a missing directory refuses the run and leaves nothing behind.
    const cli_run refused = cli.run({"--trace", "t.txt", "--values", "no/such/directory/v.txt"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "lumora-cli: --values \"no/such/directory/v.txt\": the directory "
              "\"no/such/directory\" does not exist.\n");
    EXPECT_FALSE(std::filesystem::exists(cli.file("t.txt")));
}

TEST_F(Cli, ProblemFileWinsOverThePointTexts) {
    // The lines end in CR LF and an unreadable fourth line follows the three points; neither may
    // stop the run.
    write_file(cli.file("problem.txt"), "0 0\r\n1 1\r\n0.5 0.5\r\nzzz\n");
    const cli_run result =
        cli.run({"--problem-file", "problem.txt", "--first-corner", "-5 -5", "--min"});
    EXPECT_EQ(result.status, 0);
    // The first corner must be the file's 0 0 and not the -5 -5 given on the command line.
    EXPECT_NE(result.out.find("Hyper rectangle: (0 0 )\n                 (1 1 )\n"),
              std::string::npos)
        << result.out;
}

TEST_F(Cli, ReportGoesWhereAsked) {
    // Made beforehand, so the test does not expect the program to create directories.
    std::filesystem::create_directory(cli.file("out"));
    const cli_run result = cli.run({"--report", "out/report.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(cli.file("out/report.txt")), default_report);
    // --report replaces the default file; it does not add a second copy.
    EXPECT_FALSE(std::filesystem::exists(cli.file("results.txt")));
}

TEST_F(Cli, ArgumentsReachTheProgramAsTyped) {
    // Quotes, blanks and a dollar sign in a file name: no shell stands between the test and
    // the program.
    const std::string name = "it's a \"trace\" $HOME.txt";
    ASSERT_EQ(cli.run({"--trace", name}).status, 0);
    // Reading back under the same name shows that it arrived unchanged. The six characters are the
    // start point's line with its line end.
    EXPECT_EQ(read_file(cli.file(name)).substr(0, 6), "-1 -1\n");
}

TEST_F(Cli, ABudgetEndsTheRunWhichIsDoneAllTheSame) {
    // --max-unsuccessful is set to 100000 so that a row of failed tries cannot end the random
    // search first: 300 evaluations are far too few to reach it.
    for (const char* method : {"cauchy", "random"}) {
        // The third function's maximum by either method takes far more than 300 evaluations.
        const cli_run bounded =
            cli.run({"--function", "2", "--method", method, "--seed", "5", "--max-unsuccessful",
                     "100000", "--max-evaluations", "300", "--json", "-"});
        ASSERT_EQ(bounded.status, 0) << bounded.err;
        // With --json - the summary goes to standard output, and the whole of that output has to
        // parse as JSON.
        const nlohmann::json summary = nlohmann::json::parse(bounded.out);
        EXPECT_EQ(summary["inputs"]["parameters"]["max_evaluations"], 300) << method;
        EXPECT_EQ(summary["results"]["end_reason"], "evaluation_budget") << method;
        // A lower bound only: the run may finish slightly above its budget, so an exact count is
        // not demanded.
        EXPECT_GE(summary["results"]["evaluation_count"].get<std::uint64_t>(), 300U);
        // The end message is the whole of the error output, although the status is 0.
        EXPECT_EQ(bounded.err, summary["results"]["end_message"].get<std::string>() + "\n");
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(bounded.err.rfind("Evaluation budget reached after ", 0), 0U) << bounded.err;

        // Without a budget the summary names none.
        const cli_run free = cli.run({"--method", method, "--seed", "5", "--json", "-"});
        ASSERT_EQ(free.status, 0) << free.err;
        // The key has to be absent; a null or zero entry would fail here.
        EXPECT_FALSE(
            nlohmann::json::parse(free.out)["inputs"]["parameters"].contains("max_evaluations"));
        EXPECT_EQ(free.err, "");
    }
}

TEST_F(Cli, HelpAndVersion) {
    const cli_run help = cli.run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Only the first line and the --help entry are pinned down, so other option texts can change
    // without touching this test.
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')),
              "Runs one optimization problem without a window, prints the six report lines");
    EXPECT_NE(help.out.find("  --help"), std::string::npos);
    EXPECT_EQ(cli.run({"--version"}).out, "lumora-cli 1.0.0.1\n");
    // Neither call may run the default problem, which would have left a results.txt.
    EXPECT_TRUE(cli.files().empty());
}

}  // namespace
}  // namespace lumora
