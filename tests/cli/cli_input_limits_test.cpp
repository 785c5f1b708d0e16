// What lumora-cli cannot take is refused before anything is made: study counts beyond what it
// can count or hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

using testing::cli_run;

TEST(CliInputLimits, StudiesTooLargeToCountOrHoldAreRefusedBeforeAnyFileIsMade) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;  // the start of standard error
    };
    // The numbers sit at the edges of 64-bit counting. A grid of 400,000,000 squared by 2 methods
    // is 3.2e17 runs, which can be counted but not held. A third of 2^64 - 1 is
    // 6,148,914,691,236,517,205. 2^63 starts by 2 methods make 2^64, one more than the largest
    // count. 4,294,967,295 squared still fits, but its double does not, and the study is refused
    // although one shard of it would have only 8,589,934,590 runs.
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
        // A new workspace for each case, so a file left by one cannot fail the next.
        const testing::cli_workspace cli;
        std::vector<std::string> arguments = c.arguments;
        // Both outputs are asked for so that an early creation of either would show in files().
        arguments.insert(arguments.end(), {"--runs", "runs.jsonl", "--json", "s.json"});
        const cli_run result = cli.run(arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
        EXPECT_TRUE(cli.files().empty()) << c.message;  // no temporary file either
    }
}

}  // namespace
}  // namespace lumora
