// What lumora-cli cannot take is refused before anything is made, and reading an input never
// hangs past a signal: study counts beyond what it can count or hold, a FIFO in place of a
// document or a problem file, a document with a NUL byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

using testing::cli_run;
using testing::read_file;
using testing::write_file;

TEST(CliHostileInputs, StudiesTooLargeToCountOrHoldAreRefusedBeforeAnyFileIsMade) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;  // the start of standard error
    };
    const Case cases[] = {
        {{"--starts", "100000000000000000"},
         "lumora-cli: --starts 100000000000000000: 100,000,000,000,000,000 runs are more than "
         "memory holds"},
        {{"--grid", "400000000", "--method", "both"},
         "lumora-cli: --grid 400000000: 320,000,000,000,000,000 runs are more than memory holds"},
        {{"--starts", "18446744073709551615", "--shard", "2/3", "--seed", "1"},
         "lumora-cli: --starts 18446744073709551615: 6,148,914,691,236,517,205 runs in this "
         "shard are more than memory holds"},
        {{"--starts", "9223372036854775808", "--method", "both"},
         "lumora-cli: --starts 9223372036854775808: 9,223,372,036,854,775,808 starts by 2 "
         "methods are more runs than a study can count (18,446,744,073,709,551,615).\n"},
        {{"--grid", "4294967295", "--method", "both", "--shard", "1/4294967295", "--seed", "1"},
         "lumora-cli: --grid 4294967295: 18,446,744,065,119,617,025 starts by 2 methods are more "
         "runs than a study can count"},
    };
    for (const Case& c : cases) {
        const testing::cli_workspace cli;
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--runs", "runs.jsonl", "--json", "s.json"});
        const cli_run result = cli.run(arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
        EXPECT_TRUE(cli.files().empty()) << c.message;  // no temporary file either
    }
}

// Kills the process should it outlive the test's patience, so that a hang fails the test
// instead of blocking it.
class watchdog {
  public:
    explicit watchdog(const testing::cli_process& process)
        : thread_([&process](const std::stop_token& stop) {
              std::mutex mutex;
              std::condition_variable_any woken;
              std::unique_lock lock(mutex);
              if (!woken.wait_for(lock, stop, std::chrono::seconds(20), [] { return false; }) &&
                  !stop.stop_requested()) {
                  process.send_signal(SIGKILL);
              }
          }) {}

  private:
    std::jthread thread_;
};

// A FIFO named as an input: without a writer it reads as empty at once; with a writer that
// sends nothing, the first SIGTERM ends the waiting program, which writes nothing.
TEST(CliHostileInputs, AFifoInputNeitherHangsNorHoldsBackASignal) {
    struct Case {
        const char* option;
        std::string message;  // without a writer
    };
    const Case cases[] = {
        {"--open", "lumora-cli: \"fifo\" holds no problem\n"},
        {"--problem-file",
         "Insufficient file information!\nlumora-cli: problem file \"fifo\": empty\n"},
    };
    for (const Case& c : cases) {
        const testing::cli_workspace cli;
        ASSERT_EQ(::mkfifo(cli.file("fifo").c_str(), 0600), 0);
        testing::cli_invocation invocation;
        invocation.arguments = {c.option, "fifo"};
        {
            const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
            const watchdog patience(*process);
            const cli_run result = process->wait();
            EXPECT_EQ(result.status, 2) << c.option;
            EXPECT_EQ(result.err, c.message);
        }
        {
            // Opening both ends here gives the FIFO a writer that never writes.
            const int writer = ::open(cli.file("fifo").c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(writer, 0);
            const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
            const watchdog patience(*process);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            process->send_signal(SIGTERM);
            const cli_run result = process->wait();
            ::close(writer);
            EXPECT_EQ(result.signal, SIGTERM) << c.option << ": status " << result.status;
            EXPECT_EQ(cli.files(), std::vector<std::string>{"fifo"}) << c.option;
        }
    }
}

// A merge that waits on a FIFO whose writer sends nothing ends by the first SIGTERM with the
// signal's status, writes nothing and leaves no temporary folder: the benchmark's merge had
// taken the stopped reading for a refused input (status 2).
TEST(CliHostileInputs, AMergeWaitingOnAFifoEndsByTheFirstSignal) {
    const std::vector<std::string> benchmark = {"--benchmark", "booth"};
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, benchmark}) {
        const testing::cli_workspace cli;
        ASSERT_EQ(::mkfifo(cli.file("fifo").c_str(), 0600), 0);
        ASSERT_EQ(::mkdir(cli.file("tmp").c_str(), 0700), 0);
        testing::cli_invocation invocation;
        invocation.wrapper = {"env", "TMPDIR=" + cli.file("tmp").string()};
        invocation.arguments = {"--summarize", "fifo", "--report", "r.txt"};
        invocation.arguments.insert(invocation.arguments.end(), extra.begin(), extra.end());
        const int writer = ::open(cli.file("fifo").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
        const watchdog patience(*process);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        process->send_signal(SIGTERM);
        const cli_run result = process->wait();
        ::close(writer);
        const std::string label = extra.empty() ? "a study's merge" : "a benchmark's merge";
        EXPECT_EQ(result.status, 128 + SIGTERM) << label << ": " << result.err;
        EXPECT_EQ(result.err, "lumora-cli: --summarize stopped by a signal; nothing written.\n")
            << label;
        EXPECT_EQ(cli.files(), (std::vector<std::string>{"fifo", "tmp"})) << label;
        EXPECT_TRUE(std::filesystem::is_empty(cli.file("tmp"))) << label;
    }
}

TEST(CliHostileInputs, ADocumentFollowedByANulByteIsRefused) {
    const testing::cli_workspace cli;
    ASSERT_EQ(cli.run({"--save", "d.lumora", "--report", "/dev/null"}).status, 0);
    const std::string document = read_file(cli.file("d.lumora"));
    const auto lines = static_cast<std::size_t>(std::count(document.begin(), document.end(), '\n'));
    write_file(cli.file("d.lumora"), document + std::string(1, '\0') + "{garbage");
    const cli_run result = cli.run({"--open", "d.lumora"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "lumora-cli: Cannot open the file d.lumora: a NUL byte at line " +
                              std::to_string(lines + 1) +
                              ", column 1, which JSON does not allow.\n");
    EXPECT_EQ(cli.files(), std::vector<std::string>{"d.lumora"});
}

// The text with its first "from" replaced by "to".
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A run file whose records were edited is refused where a run could not have made them, with
// the file and the line named, and nothing is written: a first hit of 2^64 had converted a
// double out of range (status 134 under the sanitizers), -1 had read as 2^64 - 1, and a record
// of the other kind than the header's (first hits from the study's best, a trail from a known
// f_opt) had been judged from the wrong value.
TEST(CliHostileInputs, RunFilesWithRecordsNoRunCanMakeAreRefused) {
    const testing::cli_workspace cli;
    ASSERT_EQ(cli.run({"--example", "booth", "--starts", "2", "--seed", "3", "--runs", "hits.jsonl",
                       "--report", "/dev/null"})
                  .status,
              0);
    ASSERT_EQ(cli.run({"--function", "2", "--starts", "2", "--seed", "3", "--runs", "trail.jsonl",
                       "--report", "/dev/null"})
                  .status,
              0);
    const std::string hits = read_file(cli.file("hits.jsonl"));
    const std::string trail = read_file(cli.file("trail.jsonl"));
    const std::size_t hits_at = hits.find("\"hits\":[");
    const std::size_t trail_at = trail.find("\"trail\":[");
    ASSERT_NE(hits_at, std::string::npos);
    ASSERT_NE(trail_at, std::string::npos);
    const std::string first_hits = hits.substr(hits_at, hits.find(']', hits_at) + 1 - hits_at);
    struct Case {
        const char* label;
        std::string file;
        const char* message;  // after the file's name and the line
    };
    const Case cases[] = {
        {"a hit of 2^64", replaced(hits, first_hits, "\"hits\":[1,18446744073709551616]"),
         "expected hits as a list of at most 51 whole numbers above 0"},
        {"a negative hit", replaced(hits, first_hits, "\"hits\":[1,-1]"),
         "expected hits as a list of at most 51 whole numbers above 0"},
        {"falling hits", replaced(hits, first_hits, "\"hits\":[3,2,1]"),
         "expected hits that do not fall as the targets come closer"},
        {"no first hits for targets the final best reaches",
         replaced(hits, first_hits, "\"hits\":[]"),
         "run 0 by cauchy has first hits of 0 targets, but its final_best reaches 51."},
        {"a final best short of the first hits",
         replaced(hits, first_hits + ",\"final_best\":", first_hits + ",\"final_best\":5,\"x\":"),
         "run 0 by cauchy has first hits of 51 targets, but its final_best reaches 7."},
        {"a trail in a file of first hits",
         replaced(hits, first_hits + ",\"final_best\":",
                  "\"trail\":[[2,1]],\"final_evaluation\":1,\"final_best\":"),
         "run 0 by cauchy has a trail, but the header measures its targets from an f_opt known "
         "during the runs."},
        {"first hits in a file of trails",
         replaced(replaced(trail, "\"trail\":[", "\"hits\":[1],\"trail\":["), "\"trail\":[",
                  "\"x\":["),
         "run 0 by cauchy has first hits, but the header measures its targets from the best "
         "value of the study."},
    };
    for (const Case& c : cases) {
        write_file(cli.file("in.jsonl"), c.file);
        const cli_run result =
            cli.run({"--summarize", "in.jsonl", "--curves", "c.csv", "--report", "r.txt"});
        EXPECT_EQ(result.status, 2) << c.label << ": " << result.err;
        EXPECT_EQ(result.err,
                  std::string("lumora-cli: --summarize \"in.jsonl\" line 2: ") + c.message + "\n")
            << c.label;
        EXPECT_EQ(cli.files(), (std::vector<std::string>{"hits.jsonl", "in.jsonl", "trail.jsonl"}))
            << c.label;
    }
}

// A benchmark's run file with an edited header or end line is refused, naming the file, the
// line and the fault, without the JSON library's tag: starts or a shard of 2^64 or 1e20 and a
// version of 1e20 had converted a double out of range, a shard of three numbers had been read as
// its first two, and an end line counting other problems than the file holds had passed as
// complete. A study's header with a function index of 1e20 is refused too.
TEST(CliHostileInputs, BenchmarkFilesWithEditedHeadersOrEndLinesAreRefused) {
    const testing::cli_workspace cli;
    for (const char* shard : {"1/2", "2/2"}) {
        ASSERT_EQ(cli.run({"--benchmark", "booth,matyas", "--starts", "2", "--seed", "4", "--shard",
                           shard, "--runs", std::string("b") + shard[0] + ".jsonl", "--report",
                           "/dev/null"})
                      .status,
                  0);
    }
    const std::string first = read_file(cli.file("b1.jsonl"));
    const std::string end_line = "{\"lumora_benchmark_end\":\"complete\",\"problems\":2}";
    struct Case {
        const char* label;
        std::string file;
        std::string message;  // after "lumora-cli: --summarize "a": "
    };
    const Case cases[] = {
        {"a shard count of 2^64",
         replaced(first, "\"shard\":[1,2]", "\"shard\":[1,18446744073709551616]"),
         "line 1: a benchmark header with a shard count that is not a whole number from 0 to "
         "18446744073709551615"},
        {"a negative shard", replaced(first, "\"shard\":[1,2]", "\"shard\":[-1,2]"),
         "line 1: a benchmark header with a shard number that is not a whole number from 0 to "
         "18446744073709551615"},
        {"three shard numbers", replaced(first, "\"shard\":[1,2]", "\"shard\":[1,2,3]"),
         "line 1: a benchmark header with a shard that is not [K, N]"},
        {"a shard as text", replaced(first, "\"shard\":[1,2]", "\"shard\":\"1/2\""),
         "line 1: a benchmark header with a shard that is not [K, N]"},
        {"starts of 1e20", replaced(first, "\"starts\":2", "\"starts\":1e20"),
         "line 1: a benchmark header with starts that is not a whole number from 0 to "
         "18446744073709551615"},
        {"a version of 1e20",
         replaced(first, "\"lumora_benchmark_runs\":1", "\"lumora_benchmark_runs\":1e20"),
         "line 1: a benchmark header with a benchmark file of another format version"},
        {"fields that are not an object",
         replaced(first, "\"benchmark\":{", "\"benchmark\":\"x\",\"y\":{"),
         "line 1: a benchmark header with cannot use at() with string"},
        {"an end line of three problems",
         replaced(first, end_line, "{\"lumora_benchmark_end\":\"complete\",\"problems\":3}"),
         "line 8: the end line counts 3 problems; the file holds 2."},
        {"an end line of 1e20 problems",
         replaced(first, end_line, "{\"lumora_benchmark_end\":\"complete\",\"problems\":1e20}"),
         "line 8: an end line with problems that is not a whole number from 0 to "
         "18446744073709551615."},
        {"an end line that is not complete",
         replaced(first, end_line, "{\"lumora_benchmark_end\":\"partial\",\"problems\":2}"),
         "line 8: an end line that says \"complete\"."},
    };
    for (const Case& c : cases) {
        write_file(cli.file("a"), c.file);
        const cli_run result = cli.run({"--summarize", "a", "b2.jsonl", "--report", "r.txt"});
        EXPECT_EQ(result.status, 2) << c.label << ": " << result.err;
        EXPECT_EQ(result.err, "lumora-cli: --summarize \"a\": " + c.message + "\n") << c.label;
        EXPECT_EQ(cli.files(), (std::vector<std::string>{"a", "b1.jsonl", "b2.jsonl"})) << c.label;
    }
    ASSERT_EQ(cli.run({"--function", "2", "--starts", "2", "--seed", "3", "--runs", "s.jsonl",
                       "--report", "/dev/null"})
                  .status,
              0);
    write_file(cli.file("a"),
               replaced(read_file(cli.file("s.jsonl")), "\"index\":2", "\"index\":1e20"));
    const cli_run study = cli.run({"--summarize", "a", "--report", "r.txt"});
    EXPECT_EQ(study.status, 2) << study.err;
    EXPECT_EQ(study.err,
              "lumora-cli: --summarize \"a\" line 1: expected function index as a whole "
              "number from -1 to 2\n");
}

}  // namespace
}  // namespace lumora
