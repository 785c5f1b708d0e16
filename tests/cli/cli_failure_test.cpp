// The ways a lumora-cli command can fail, end to end: the exit status, the message, and what
// became of the files that were there before.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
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

// The files of a directory tree with their contents ("<dir>" for a directory).
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            files[name] = "<dir>";
        } else if (entry.is_regular_file()) {
            files[name] = read_file(entry.path());
        } else {
            files[name] = "<special>";
        }
    }
    return files;
}

struct failure_case {
    const char* label;
    std::vector<std::string> arguments;
    int status;
    std::string message;  // standard error, whole
    // Files there before the run, by name; "<dir>" makes a directory, "<fifo>" a FIFO.
    std::map<std::string, std::string> before;
    std::string standard_output{};  // a path for standard output, else kept
};

const std::string keep = "kept from before\n";

const failure_case failure_cases[] = {
    {"a trace is not lost when the image's directory is missing",
     {"--trace", "old.txt", "--image", "nowhere/p.png", "--seed", "1"},
     2,
     "lumora-cli: --image \"nowhere/p.png\": the directory \"nowhere\" does not exist.\n",
     {{"old.txt", keep}}},
    {"report in a missing directory",
     {"--report", "no/such/report.txt"},
     2,
     "lumora-cli: --report \"no/such/report.txt\": the directory \"no/such\" does not exist.\n",
     {{"results.txt", keep}}},
    {"report under a file",
     {"--report", "results.txt/report.txt"},
     2,
     "lumora-cli: --report \"results.txt/report.txt\": \"results.txt\" is not a directory.\n",
     {{"results.txt", keep}}},
    {"report names a directory",
     {"--report", "adir"},
     2,
     "lumora-cli: --report \"adir\" is a directory.\n",
     {{"adir", "<dir>"}}},
    {"trace and report on one path",
     {"--trace", "r.txt", "--report", "r.txt"},
     2,
     "lumora-cli: --report and --trace name the same file \"r.txt\".\n",
     {{"r.txt", keep}}},
    {"trace and image on one path spelt two ways",
     {"--trace", "p", "--image", "adir/../p"},
     2,
     "lumora-cli: --trace and --image name the same file \"adir/../p\".\n",
     {{"adir", "<dir>"}}},
    {"json and the default report",
     {"--json", "./results.txt"},
     2,
     "lumora-cli: --report and --json name the same file \"./results.txt\".\n",
     {}},
    {"image of a three-variable problem, refused before the run",
     {"--first-corner", "-1 -1 -1", "--second-corner", "1 1 1", "--initial", "0 0 0",
      "--max-iterations", "1e9", "--min-distance", "-1", "--image", "plot.png", "--trace",
      "trace.txt"},
     2,
     "lumora-cli: --image needs a problem of two variables; this one has 3.\n",
     {{"trace.txt", keep}}},
    {"report on a full device keeps the other outputs' old files",
     {"--report", "/dev/full", "--trace", "trace.txt", "--json", "summary.json"},
     1,
     "lumora-cli: --report \"/dev/full\": No space left on device\n",
     {{"trace.txt", keep}, {"summary.json", keep}}},
    {"standard output on a full device",
     {"--trace", "trace.txt"},
     1,
     "lumora-cli: standard output: No space left on device\n",
     {{"results.txt", keep}, {"trace.txt", keep}},
     "/dev/full"},
    {"help on a full device",
     {"--help"},
     1,
     "lumora-cli: standard output: No space left on device\n",
     {},
     "/dev/full"},
    {"problem file with two lines",
     {"--problem-file", "short.txt"},
     2,
     "Insufficient file information!\nlumora-cli: problem file \"short.txt\": only 2 lines\n",
     {{"short.txt", "1 1\n2 2\n"}, {"results.txt", keep}}},
    {"problem file missing",
     {"--problem-file", "missing.txt"},
     2,
     "Insufficient file information!\n"
     "lumora-cli: problem file \"missing.txt\": No such file or directory\n",
     {}},
    {"problem file a FIFO nobody writes to",
     {"--problem-file", "fifo"},
     2,
     "Insufficient file information!\nlumora-cli: problem file \"fifo\": empty\n",
     {{"fifo", "<fifo>"}}},
    {"function not an integer",
     {"--function", "1.0"},
     2,
     "lumora-cli: --function: expected an integer from -1 to 2, got \"1.0\"\n",
     {}},
    {"memory limit not a number",
     {"--memory-limit", "-1"},
     2,
     "lumora-cli: --memory-limit: expected a whole number of MiB from 0 to "
     "18446744073709551615, got \"-1\"\n",
     {}},
};

TEST(CliFailures, FailuresReportWhyAndKeepTheFilesThatWereThere) {
    for (const failure_case& c : failure_cases) {
        const testing::cli_workspace cli;
        for (const auto& [name, contents] : c.before) {
            if (contents == "<dir>") {
                fs::create_directory(cli.file(name));
            } else if (contents == "<fifo>") {
                ASSERT_EQ(mkfifo(cli.file(name).c_str(), 0600), 0);
            } else {
                write_file(cli.file(name), contents);
            }
        }
        const std::map<std::string, std::string> before = tree(cli.work());
        testing::cli_invocation invocation;
        invocation.arguments = c.arguments;
        if (!c.standard_output.empty()) {
            invocation.standard_output = c.standard_output;
        }
        const cli_run result = cli.run(invocation);
        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.err, c.message) << c.label;
        EXPECT_EQ(result.out, "") << c.label;
        EXPECT_EQ(tree(cli.work()), before) << c.label;
    }
}

// A run that reaches --memory-limit or is interrupted still writes what it found.
TEST(CliFailures, MemoryLimitEndsTheRunWithItsOutputsWritten) {
    const testing::cli_workspace cli;
    const cli_run result =
        cli.run({"--min-distance", "-1", "--memory-limit", "1", "--trace", "trace.txt"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err.substr(0, 41), "lumora-cli: Memory limit reached after 32");
    const std::string trace = read_file(cli.file("trace.txt"));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 32752);
    EXPECT_EQ(read_file(cli.file("results.txt")), result.out);
}

}  // namespace
}  // namespace lumora
