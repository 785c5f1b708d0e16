// The README's copy of the usage is the text lumora-cli --help prints.
#include <gtest/gtest.h>

#include <string>

#include "cli_harness.h"

namespace lumora {
namespace {

// The fenced block that follows the marker line in the README, without its fences.
std::string readme_usage_block() {
    const std::string readme = testing::read_file(LUMORA_README_PATH);
    const std::string marker = "<!-- the output of lumora-cli --help -->\n```text\n";
    const std::size_t begin = readme.find(marker);
    if (begin == std::string::npos) {
        return "(no usage block in the README)";
    }
    const std::size_t text = begin + marker.size();
    const std::size_t end = readme.find("```\n", text);
    return readme.substr(text, end - text);
}

TEST(HelpText, ReadmeShowsWhatHelpPrints) {
    const testing::cli_workspace cli;
    const testing::cli_run help = cli.run({"--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_EQ(readme_usage_block(), help.out)
        << "Copy the output of lumora-cli --help into the README's usage block.";
}

}  // namespace
}  // namespace lumora
