// Typed formulas and the gallery's examples on the command line, end to end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "problem/examples.h"

namespace lumora {
namespace {

using testing::cli_run;
using testing::read_file;

// The harness starts the program without a shell, so the parentheses, stars and carets reach it as
// one argument and need no quoting.
const std::string rosenbrock = "(1-x)^2+100*(y-x^2)^2";

// A command line that must be turned down, with the exact text it must print. The label only marks
// which case failed.
struct refusal_case {
    const char* label;
    std::vector<std::string> arguments;
    std::string message;  // standard error, whole
};

TEST(CliFormula, RefusedFormulasWriteNothingAndExitWithStatusTwo) {
    // The messages are compared whole, so it matters that only the last two begin with
    // "lumora-cli:". In the first case "x_1^2+" has six characters, and the position reported is
    // 7, just past the last one. The sphere case gives two-coordinate corners and a two-coordinate
    // start to an example whose formula uses z.
    const refusal_case cases[] = {
        {"does not read",
         {"--formula", "x_1^2+"},
         "Cannot read the function: unexpected end of the formula at position 7.\n"},
        {"a variable the points lack",
         {"--formula", "x_1*x_3"},
         "The function uses x_3, but the points have 2 coordinates.\n"},
        {"an example's formula with fewer points",
         {"--example", "sphere", "--first-corner", "0 0", "--second-corner", "1 1", "--initial",
          "0.5 0.5"},
         "The function uses z, but the points have 2 coordinates.\n"},
        {"both --formula and --function",
         {"--formula", "x", "--function", "1"},
         "lumora-cli: --function excludes --formula\nRun 'lumora-cli --help' for the options.\n"},
        {"an unknown example",
         {"--example", "banana"},
         "lumora-cli: --example: no example is called \"banana\"; --list-examples names them\n"},
    };
    for (const refusal_case& c : cases) {
        // A new workspace for each case keeps a file left by one refusal from failing the cases
        // after it.
        const testing::cli_workspace cli;
        const cli_run run = cli.run(c.arguments);
        // The harness reports a program killed by a signal as 128 plus the signal, so 2 can only
        // come from a normal exit.
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_EQ(run.err, c.message) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        // The harness keeps the captured streams beside the working directory, so they don't count
        // here. A results.txt left by the program would.
        EXPECT_TRUE(cli.files().empty()) << c.label;
    }
}

TEST(CliFormula, AFormulaIsReportedAsTyped) {
    const testing::cli_workspace cli;
    const cli_run run = cli.run({"--formula", rosenbrock, "--min", "--json", "run.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string report = read_file(cli.file("results.txt"));
    // Only the text before the first "Hyper" is compared, which leaves out the settings and
    // results after it. If that word were missing, find would give npos, substr would return the
    // whole report, and any extra text would fail the comparison.
    EXPECT_EQ(report.substr(0, report.find("Hyper")),
              "Results:\nFunction name: " + rosenbrock + "\n");
    EXPECT_EQ(run.out, report);
    const nlohmann::json summary = nlohmann::json::parse(read_file(cli.file("run.json")));
    EXPECT_EQ(summary["inputs"]["function_name"], rosenbrock);
    EXPECT_EQ(summary["inputs"]["formula"], rosenbrock);
    // A typed formula has no number among the built-in functions and is marked with -1; the next
    // test gets 1 for --function 1.
    EXPECT_EQ(summary["inputs"]["function_index"], -1);
    EXPECT_EQ(summary["inputs"]["extremum"], "min");
}

TEST(CliFormula, TheBuiltInFunctionsHaveNoFormulaInTheJson) {
    const testing::cli_workspace cli;
    const cli_run run = cli.run({"--function", "1", "--json", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    // With "-" the JSON goes to standard output. Parsing throws on any other text around it, so
    // this also checks that the report isn't mixed in.
    const nlohmann::json summary = nlohmann::json::parse(run.out);
    // The key is looked for with contains because [] on a const json must not be given a key that
    // is absent.
    EXPECT_FALSE(summary["inputs"].contains("formula"));
    EXPECT_EQ(summary["inputs"]["function_index"], 1);
}

// Expected inputs of one run. The corners and the start are kept as the compact text that dump()
// gives, so they need the decimal point and no spaces: "[-10.0,-10.0]", not "[-10, -10]".
struct example_case {
    const char* label;
    std::vector<std::string> arguments;
    std::string function_name;
    std::string first_corner;
    std::string second_corner;
    std::string start_point;  // the start, as the JSON's list
    std::string extremum;
};

TEST(CliFormula, AnExampleSetsTheProblemAndOptionsBesideItWin) {
    // The first case fixes what booth sets by itself. Each later case overrides one part, and the
    // values it repeats from the first show that the other parts still come from the example.
    const example_case cases[] = {
        {"the example",
         {"--example", "booth"},
         "(x+2*y-7)^2+(2*x+y-5)^2",
         "[-10.0,-10.0]",
         "[10.0,10.0]",
         "[-5.0,7.0]",
         "min"},
        {"corners and start given",
         {"--example", "booth", "--first-corner", "-1 -1", "--second-corner", "4 4", "--initial",
          "0 0"},
         "(x+2*y-7)^2+(2*x+y-5)^2",
         "[-1.0,-1.0]",
         "[4.0,4.0]",
         "[0.0,0.0]",
         "min"},
        {"--max given",
         {"--example", "booth", "--max"},
         "(x+2*y-7)^2+(2*x+y-5)^2",
         "[-10.0,-10.0]",
         "[10.0,10.0]",
         "[-5.0,7.0]",
         "max"},
        {"--function given",
         {"--example", "booth", "--function", "0"},
         "|x|^2",
         "[-10.0,-10.0]",
         "[10.0,10.0]",
         "[-5.0,7.0]",
         "min"},
        {"--formula given",
         {"--example", "booth", "--formula", "x-y"},
         "x-y",
         "[-10.0,-10.0]",
         "[10.0,10.0]",
         "[-5.0,7.0]",
         "min"},
    };
    for (const example_case& c : cases) {
        const testing::cli_workspace cli;
        std::vector<std::string> arguments = c.arguments;
        // Added to every case: the JSON is read from standard output, and three iterations are
        // enough because only the inputs are checked, not the result.
        arguments.insert(arguments.end(), {"--json", "-", "--max-iterations", "3"});
        const cli_run run = cli.run(arguments);
        ASSERT_EQ(run.status, 0) << c.label << ": " << run.err;
        // Copied by value, since the parsed document is a temporary that is gone at the end of
        // this statement.
        const nlohmann::json in = nlohmann::json::parse(run.out)["inputs"];
        EXPECT_EQ(in["function_name"], c.function_name) << c.label;
        EXPECT_EQ(in["first_corner"].dump(), c.first_corner) << c.label;
        EXPECT_EQ(in["second_corner"].dump(), c.second_corner) << c.label;
        EXPECT_EQ(in["start_point"].dump(), c.start_point) << c.label;
        EXPECT_EQ(in["extremum"], c.extremum) << c.label;
    }
}

TEST(CliFormula, ListExamplesPrintsOneLineAnExampleNameFirst) {
    const testing::cli_workspace cli;
    const cli_run run = cli.run({"--list-examples"});
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    std::size_t count = 0;
    // The count goes up after each line's checks, so inside the body it is the index of the
    // example that line should show, and after the loop it is the number of lines.
    for (std::string line; std::getline(lines, line); ++count) {
        // Stops the test at a surplus line, before the gallery is indexed past its end. Missing
        // lines are caught by the count after the loop.
        ASSERT_LT(count, example_gallery().size());
        const example_problem& example = example_gallery()[count];
        EXPECT_EQ(line, example_line(example));
        // The name must be followed by two spaces: for "booth" the first seven characters are
        // compared. This holds the layout in place even if example_line itself changes.
        EXPECT_EQ(line.substr(0, example.name.size() + 2), example.name + "  ");
    }
    EXPECT_EQ(count, example_gallery().size());
    EXPECT_TRUE(cli.files().empty());
}

TEST(CliFormula, EveryExampleRuns) {
    for (const example_problem& example : example_gallery()) {
        const testing::cli_workspace cli;
        const cli_run run = cli.run({"--example", example.name, "--seed", "1"});
        EXPECT_EQ(run.status, 0) << example.name << ": " << run.err;
        // The newline is part of the search, so a longer formula that merely starts with this one
        // doesn't match.
        EXPECT_NE(run.out.find("Function name: " + example.formula + "\n"), std::string::npos)
            << example.name;
    }
}

}  // namespace
}  // namespace lumora
