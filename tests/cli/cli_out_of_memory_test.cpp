// lumora-cli when memory really runs out: "Out of memory." on standard error, exit status 3,
// and nothing written: the files there before keep their contents and no temporary file is
// left behind.
//
// The program runs under a limit on its data segment (prlimit --data, from util-linux). With a
// short run and a trace it needs about 8.5 MiB there, 8 MiB of them the stack of the thread that
// watches for Ctrl-C; with the picture that --image asks for, about 12.5 MiB. A limit between the
// two makes the colour map or the plot fail while the report and the trace are already in their
// temporary files; a limit below the thread's stack ends the program before its run. The stack
// size is set as well, since it sizes the thread stacks inside the limit.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "cli_harness.h"

// An address-sanitized program reserves terabytes for its shadow memory and allocates through
// its own allocator, so no such limit can be put on it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitized = true;
#elif defined(__has_feature)
constexpr bool address_sanitized = __has_feature(address_sanitizer);
#else
constexpr bool address_sanitized = false;
#endif
// A thread-sanitized one likewise maps its shadow memory at start-up.
#if defined(__SANITIZE_THREAD__)
constexpr bool thread_sanitized = true;
#elif defined(__has_feature)
constexpr bool thread_sanitized = __has_feature(thread_sanitizer);
#else
constexpr bool thread_sanitized = false;
#endif

namespace lumora {
namespace {

using testing::read_file;
using testing::write_file;

struct out_of_memory_case {
    const char* label;
    const char* data_limit;  // prlimit's option
};

const out_of_memory_case out_of_memory_cases[] = {
    {"the picture does not fit", "--data=11010048"},                // 10.5 MiB
    {"the watcher thread's stack does not fit", "--data=4194304"},  // 4 MiB
};

class CliOutOfMemory : public ::testing::TestWithParam<out_of_memory_case> {};

TEST_P(CliOutOfMemory, SaysSoExitsThreeAndLeavesTheOutputsAsTheyWere) {
    if (address_sanitized || thread_sanitized) {
        GTEST_SKIP() << "A sanitizer cannot run under a memory limit: its shadow memory and "
                        "its own allocator do not fit in it";
    }
    const testing::cli_workspace cli;
    const std::vector<std::string> before = {"old report\n", "old trace\n", "old picture\n"};
    write_file(cli.file("results.txt"), before[0]);
    write_file(cli.file("trace.txt"), before[1]);
    write_file(cli.file("p.png"), before[2]);

    testing::cli_invocation invocation;
    invocation.wrapper = {"prlimit", "--stack=8388608", GetParam().data_limit};
    invocation.arguments = {"--max-iterations", "10", "--trace", "trace.txt", "--image", "p.png"};
    const testing::cli_run result = cli.run(invocation);

    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "Out of memory.\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read_file(cli.file("results.txt")), before[0]);
    EXPECT_EQ(read_file(cli.file("trace.txt")), before[1]);
    EXPECT_EQ(read_file(cli.file("p.png")), before[2]);
    EXPECT_EQ(cli.files(), (std::vector<std::string>{"p.png", "results.txt", "trace.txt"}));
}

// A run whose path cannot grow because the system has no more memory, far below
// --memory-limit: the run ends there, says so, and its outputs are written.
TEST(CliOutOfMemoryDuringTheRun, IsToldApartFromTheMemoryLimitAndWritesTheOutputs) {
    if (address_sanitized || thread_sanitized) {
        GTEST_SKIP() << "A sanitizer cannot run under a memory limit";
    }
    const testing::cli_workspace cli;
    write_file(cli.file("results.txt"), "old report\n");
    testing::cli_invocation invocation;
    // A 1 MiB stack for the watcher thread, and about 4 MiB for everything else.
    invocation.wrapper = {"prlimit", "--stack=1048576", "--data=5000000"};
    invocation.arguments = {"--min-distance", "-1",          "--max-iterations", "1e7",
                            "--json",         "summary.json"};
    const testing::cli_run result = cli.run(invocation);

    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 3);
    EXPECT_TRUE(std::regex_match(result.err,
                                 std::regex("lumora-cli: Out of memory after [0-9,]+ steps\\.\n")))
        << result.err;
    EXPECT_EQ(read_file(cli.file("results.txt")), result.out);
    const std::string summary = read_file(cli.file("summary.json"));
    EXPECT_NE(summary.find("\"end_reason\": \"out_of_memory\""), std::string::npos) << summary;
    EXPECT_EQ(cli.files(), (std::vector<std::string>{"results.txt", "summary.json"}));
}

INSTANTIATE_TEST_SUITE_P(Limits, CliOutOfMemory, ::testing::ValuesIn(out_of_memory_cases),
                         [](const ::testing::TestParamInfo<out_of_memory_case>& param_info) {
                             std::string name;
                             for (const char* c = param_info.param.label; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace lumora
