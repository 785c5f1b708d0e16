// Outputs that would destroy an input or mix with another output are refused before the run,
// whatever names lead to the file; devices that discard what they are given take any number of
// outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using testing::cli_run;
using testing::read_file;
using testing::write_file;

// Checks how lumora-cli treats options that lead to one file, by running it in a fresh workspace
// for each case. The refusal test fills the workspace with make_inputs, takes a snapshot with
// contents, runs the command and compares a second snapshot, so a damaged, added or missing file
// shows up along with the wrong status or message. The other two tests cover what must still
// succeed: saving over the opened document, and sending several outputs to devices that keep
// nothing.
const std::string problem_text = "-2 -2\n2 2\n1 1\n";
// One run record on one line. The raw string literals join into a single JSON object, and the line
// feed stands in an ordinary literal because a raw one would keep the backslash and the n as two
// characters.
const std::string run_lines =
    R"({"index":0,"method":"cauchy","start":[0.5,0.5],"point":[0.0,0.0],"value":0.0,)"
    R"("step_count":2,"evaluation_count":40,"end_reason":"gradient_small"})"
    "\n";

// The files of the working directory before each case: two problem files, one of them named
// as the default report, a problem document with a symbolic and a hard link to it, and a
// shard's run lines.
void make_inputs(const testing::cli_workspace& cli) {
    write_file(cli.file("p.txt"), problem_text);
    write_file(cli.file("results.txt"), problem_text);
    // The report goes to /dev/null because by default it would be written to results.txt, which
    // has just been filled as an input.
    ASSERT_EQ(cli.run({"--save", "d.lumora", "--report", "/dev/null"}).status, 0);
    fs::create_symlink("d.lumora", cli.file("soft.lumora"));
    // A hard link can only be made to an existing file, so the save above has to come first.
    fs::create_hard_link(cli.file("d.lumora"), cli.file("hard.lumora"));
    fs::create_symlink("p.txt", cli.file("to-p"));
    write_file(cli.file("in.jsonl"), run_lines);
    write_file(cli.file("runs.svg"), run_lines);  // a run file under a chart's name
}

// Maps each file name to its contents, so comparing two maps finds new, missing and changed files
// at once.
std::map<std::string, std::string> contents(const testing::cli_workspace& cli) {
    std::map<std::string, std::string> files;
    for (const std::string& name : cli.files()) {
        // A link is recorded as a marker rather than followed: replacing it with a regular file
        // then counts as a change, while its target is compared under its own name.
        files[name] = fs::is_symlink(cli.file(name)) ? "<link>" : read_file(cli.file(name));
    }
    return files;
}

struct refused_case {
    std::vector<std::string> arguments;
    std::string message;  // standard error without "lumora-cli: " and the line feed
    std::optional<std::string> standard_input{};   // a file of the working directory
    std::optional<std::string> standard_output{};  // the same; kept apart otherwise
};

TEST(CliSameFile, AnOutputThatWouldReplaceAnInputIsRefusedBeforeTheRun) {
    const std::string replaced = ": the output would replace the input.";
    // Each message names the output option first and quotes the output's path as typed, not the
    // input's: opening soft.lumora with --json d.lumora reports "d.lumora". The results.txt case
    // gives no --report, so it is the default report that collides.
    const refused_case cases[] = {
        {{"--problem-file", "p.txt", "--trace", "p.txt"},
         "--trace and --problem-file name the same file \"p.txt\"" + replaced},
        {{"--problem-file", "results.txt"},
         "--report and --problem-file name the same file \"results.txt\"" + replaced},
        {{"--problem-file", "p.txt", "--values", "to-p"},
         "--values and --problem-file name the same file \"to-p\"" + replaced},
        {{"--problem-file", "-", "--image", "p.txt"},
         "--image and --problem-file - name the same file \"p.txt\"" + replaced,
         "p.txt"},
        {{"--open", "d.lumora", "--report", "d.lumora"},
         "--report and --open name the same file \"d.lumora\"" + replaced},
        {{"--open", "soft.lumora", "--json", "d.lumora"},
         "--json and --open name the same file \"d.lumora\"" + replaced},
        {{"--open", "d.lumora", "--image", "hard.lumora"},
         "--image and --open name the same file \"hard.lumora\"" + replaced},
        {{"--open", "d.lumora", "--starts", "2", "--runs", "./d.lumora"},
         "--runs and --open name the same file \"./d.lumora\"" + replaced},
        {{"--summarize", "in.jsonl", "--report", "in.jsonl"},
         "--report and --summarize name the same file \"in.jsonl\"" + replaced},
        {{"--summarize", "p.txt", "in.jsonl", "--json", "in.jsonl"},
         "--json and --summarize name the same file \"in.jsonl\"" + replaced},
        {{"--summarize", "runs.svg", "--art", "runs.svg"},
         "--art and --summarize name the same file \"runs.svg\"" + replaced},
        {{"--summarize", "in.jsonl", "runs.svg", "--fixed-budget", "./runs.svg"},
         "--fixed-budget and --summarize name the same file \"./runs.svg\"" + replaced},
        {{"--summarize", "-", "--ecdf", "runs.svg"},
         "--ecdf and --summarize - name the same file \"runs.svg\"" + replaced,
         "runs.svg"},
        {{"--summarize", "-", "--runs", "in.jsonl"},
         "--runs and --summarize - name the same file \"in.jsonl\"" + replaced,
         "in.jsonl"},
        // Two outputs on the file standard output goes to, whatever its name.
        {{"--starts", "2", "--runs", "-", "--json", "/dev/stdout"},
         "--runs - and --json \"/dev/stdout\" cannot both write to standard output."},
        {{"--grid", "2", "--json", "-", "--runs", "/proc/self/fd/1"},
         "--json - and --runs \"/proc/self/fd/1\" cannot both write to standard output."},
        {{"--starts", "2", "--runs", "-", "--report", "out.txt"},
         "--runs - and --report \"out.txt\" cannot both write to standard output.",
         std::nullopt,
         "out.txt"},
        {{"--json", "-", "--trace", "/dev/fd/1"},
         "--json - and --trace \"/dev/fd/1\" cannot both write to standard output."},
    };
    for (const refused_case& c : cases) {
        // A new workspace for each case keeps files changed by one failing case from affecting the
        // next.
        const testing::cli_workspace cli;
        make_inputs(cli);
        testing::cli_invocation invocation;
        invocation.arguments = c.arguments;
        if (c.standard_input) {
            invocation.standard_input = cli.file(*c.standard_input);
        }
        if (c.standard_output) {
            invocation.standard_output = cli.file(*c.standard_output);
        }
        // Taken after make_inputs, so that the saved document and the links belong to the expected
        // state.
        const std::map<std::string, std::string> before = contents(cli);
        const cli_run result = cli.run(invocation);
        EXPECT_EQ(result.status, 2) << c.message;
        // The whole of standard error is compared, so an additional warning would fail the case
        // too.
        EXPECT_EQ(result.err, "lumora-cli: " + c.message + "\n");
        std::map<std::string, std::string> after = contents(cli);
        if (c.standard_output) {
            // The redirection creates out.txt even when the run is refused. It is not in the
            // earlier snapshot, so it would make the maps differ.
            after.erase(*c.standard_output);  // made by the redirection
        }
        EXPECT_EQ(after, before) << c.message;
    }
}

TEST(CliSameFile, SavingTheOpenedDocumentUpdatesIt) {
    const testing::cli_workspace cli;
    make_inputs(cli);
    // The document is opened through the link and saved under its real name, so both options reach
    // one file. The table above has --json refused for the same pair of names; --save is accepted.
    const cli_run result =
        cli.run({"--open", "soft.lumora", "--save", "d.lumora", "--method", "random"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(read_file(cli.file("d.lumora")).find("\"method\": \"random\""), std::string::npos);
    // Saving must leave the link a link, not put a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(cli.file("soft.lumora")));
}

// A device that discards what it is given is not a file that two outputs would share.
TEST(CliSameFile, DevicesThatDiscardTakeAnyNumberOfOutputs) {
    const struct {
        std::vector<std::string> arguments;
        // Used as a path just as it stands, unlike the workspace names in refused_case; null
        // leaves standard output as the harness sets it up.
        const char* standard_output;
    } cases[] = {
        {{"--report", "/dev/null", "--trace", "/dev/null", "--values", "/dev/zero"}, nullptr},
        {{"--report", "/dev/null", "--starts", "2", "--runs", "/dev/null"}, nullptr},
        {{"--starts", "2", "--runs", "-", "--json", "/dev/null", "--report", "/dev/stdout"},
         "/dev/null"},
    };
    for (const auto& c : cases) {
        const testing::cli_workspace cli;
        testing::cli_invocation invocation;
        invocation.arguments = c.arguments;
        invocation.standard_input = cli.file("p.txt");
        // The file has to exist before cli.run, which takes it as standard input.
        write_file(cli.file("p.txt"), problem_text);
        if (c.standard_output != nullptr) {
            invocation.standard_output = c.standard_output;
        }
        const cli_run result = cli.run(invocation);
        EXPECT_EQ(result.status, 0)
            << c.arguments[1] << " ... " << c.arguments.back() << ": " << result.err;
        // Every case names a --report, so no results.txt is expected: p.txt alone must remain,
        // with no other file left behind by the outputs.
        EXPECT_EQ(cli.files(), std::vector<std::string>{"p.txt"});
    }
}

}  // namespace
}  // namespace lumora
