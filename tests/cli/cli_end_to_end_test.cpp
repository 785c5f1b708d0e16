// Runs the built lumora-cli in a fresh working directory and checks what it prints, what it
// writes and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace lumora {
namespace {

const std::string default_report =
    "Results:\n"
    "Function name: |x|^2\n"
    "Hyper rectangle: (-2 -2 )\n"
    "                 (2 2 )\n"
    "Extremum at: (-2 -2 )\n"
    "Function value: 8\n";

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

struct cli_run {
    int status = -1;
    std::string out;
    std::string err;
};

// A working directory for the program, with its standard output and error kept beside it.
class Cli : public ::testing::Test {
  protected:
    Cli() { std::filesystem::create_directory(work()); }

    [[nodiscard]] std::filesystem::path work() const { return root.path() / "work"; }

    cli_run run(const std::vector<std::string>& arguments) const {
        // Built by appending piece by piece: gcc 12's optimiser reports a false overlap
        // (-Wrestrict) for "literal" + std::string temporaries.
        std::string command = "cd ";
        command.append(quoted(work().string())).append(" && ").append(quoted(LUMORA_CLI_PATH));
        for (const std::string& argument : arguments) {
            command.append(" ").append(quoted(argument));
        }
        const std::filesystem::path out = root.path() / "stdout";
        const std::filesystem::path err = root.path() / "stderr";
        command.append(" >").append(quoted(out.string()));
        command.append(" 2>").append(quoted(err.string()));
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
    }

    [[nodiscard]] std::vector<std::string> written_files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testing::temporary_directory root;
};

TEST_F(Cli, DefaultProblemPrintsAndWritesTheReport) {
    const cli_run result = run({});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, default_report);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read_file(work() / "results.txt"), default_report);
}

TEST_F(Cli, RejectedInputsWriteNothing) {
    std::ofstream(work() / "short.txt") << "1 1\n2 2\n";
    const struct {
        std::vector<std::string> arguments;
        std::string first_error_line;
    } cases[] = {
        {{"--mixture", "1.5"}, "Enter a number between 0 and 1."},
        {{"--method", "random", "--mixture", "-0.5"}, "Enter a number between 0 and 1."},
        {{"--gradient-tolerance", "abc"}, "Enter a number."},
        {{"--radius", ""}, "Enter a number."},
        {{"--problem-file", "short.txt"}, "Insufficient file information!"},
        {{"--problem-file", "missing.txt"}, "Insufficient file information!"},
        {{"--function", "3"}, "lumora-cli: --function: Value 3 not in range -1 to 2"},
        {{"--method", "newton"}, "lumora-cli: --method: newton not in {cauchy,random}"},
        {{"--max", "--min"}, "lumora-cli: --max excludes --min"},
        {{"--bogus"}, "lumora-cli: The following argument was not expected: --bogus"},
        {{"--trace", "no/such/directory/trace.txt"},
         "lumora-cli: cannot write the trace file \"no/such/directory/trace.txt\"."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        if (c.arguments[0] != "--trace") {
            arguments.insert(arguments.end(), {"--trace", "trace.txt"});
        }
        const cli_run result = run(arguments);
        const std::string label = c.arguments[0];
        EXPECT_EQ(result.status, 2) << label;
        EXPECT_EQ(result.out, "") << label;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.first_error_line) << label;
        EXPECT_EQ(written_files(), std::vector<std::string>{"short.txt"}) << label;
    }
}

TEST_F(Cli, SeedGivesTheSameTraceTwice) {
    const std::vector<std::string> random_search = {"--method", "random", "--trace"};
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    ASSERT_EQ(run(with(random_search, {"a.txt", "--seed", "1234567"})).status, 0);
    ASSERT_EQ(run(with(random_search, {"b.txt", "--seed", "1234567"})).status, 0);
    // An even clock reading gives the state of the next odd one.
    ASSERT_EQ(run(with(random_search, {"c.txt", "--seed", "1234566"})).status, 0);
    ASSERT_EQ(run(with(random_search, {"d.txt", "--seed", "99"})).status, 0);

    const std::string trace = read_file(work() / "a.txt");
    EXPECT_EQ(trace.substr(0, trace.find('\n')), "-1 -1");
    EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 2);
    EXPECT_EQ(read_file(work() / "b.txt"), trace);
    EXPECT_EQ(read_file(work() / "c.txt"), trace);
    EXPECT_NE(read_file(work() / "d.txt"), trace);
}

TEST_F(Cli, TraceHoldsEveryApproximationInFull) {
    const cli_run result = run({"--trace", "trace.txt", "--first-corner", "-2 -2 -2",
                                "--second-corner", "2 2 2", "--initial", "0.1 0.2 0.3"});
    ASSERT_EQ(result.status, 0);
    std::istringstream trace(read_file(work() / "trace.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) {
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines.front(), "0.10000000000000001 0.20000000000000001 0.29999999999999999");
    // The last line is the report's point, written in full.
    std::istringstream last(lines.back());
    std::ostringstream extremum;
    extremum << "Extremum at: (";
    for (double x = 0; last >> x;) {
        extremum << x << " ";
    }
    extremum << ")\n";
    EXPECT_NE(result.out.find(extremum.str()), std::string::npos) << extremum.str();
}

TEST_F(Cli, ProblemFileWinsOverThePointTexts) {
    std::ofstream(work() / "problem.txt", std::ios::binary) << "0 0\r\n1 1\r\n0.5 0.5\r\nzzz\n";
    const cli_run result =
        run({"--problem-file", "problem.txt", "--first-corner", "-5 -5", "--min"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Hyper rectangle: (0 0 )\n                 (1 1 )\n"),
              std::string::npos)
        << result.out;
}

TEST_F(Cli, ReportGoesWhereAskedAndAnUnwritableOneIsSkipped) {
    std::filesystem::create_directory(work() / "out");
    cli_run result = run({"--report", "out/report.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(work() / "out" / "report.txt"), default_report);
    EXPECT_FALSE(std::filesystem::exists(work() / "results.txt"));

    result = run({"--report", "no/such/directory/report.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, default_report);
    EXPECT_EQ(result.err, "");
}

TEST_F(Cli, HelpAndVersion) {
    const cli_run help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')),
              "lumora-cli [options]          all optional; defaults are those of a new settings "
              "record");
    EXPECT_NE(help.out.find("  --help, --version\n"), std::string::npos);
    EXPECT_EQ(run({"--version"}).out, "lumora-cli 1.0.0.1\n");
    EXPECT_TRUE(written_files().empty());
}

}  // namespace
}  // namespace lumora
