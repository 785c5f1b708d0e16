// Random command lines, each hit by one or two of SIGINT, SIGTERM and SIGHUP at a random
// moment, during the run or while the outputs are written: no temporary file is ever left,
// and the outputs are either all the old files or all complete new ones. Half the runs use the
// build whose writes wait, so that many signals come during the writing. Meant to be run
// under the sanitizers as well.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

using testing::cli_run;
using testing::read_file;
using testing::write_file;

const std::string old_contents = "old\n";

std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Whether a new output is whole: text ends with its last line, a PNG with its end chunk, a JSON
// summary parses; the trace and the values have one line per approximation.
void expect_complete(const testing::cli_workspace& cli, const std::vector<std::string>& outputs,
                     const std::string& label) {
    std::optional<std::size_t> approximations;
    if (std::find(outputs.begin(), outputs.end(), "s.json") != outputs.end()) {
        const nlohmann::json summary =
            nlohmann::json::parse(read_file(cli.file("s.json")), nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << label;
        approximations = summary["results"]["approximation_count"].get<std::size_t>();
    }
    for (const std::string& name : outputs) {
        const std::string contents = read_file(cli.file(name));
        if (name == "p.png") {
            const std::string end("IEND\xAE\x42\x60\x82", 8);
            EXPECT_TRUE(contents.ends_with(end)) << label << " " << name;
        } else {
            EXPECT_TRUE(contents.ends_with("\n")) << label << " " << name;
        }
        if (name == "results.txt") {
            EXPECT_EQ(line_count(contents), 6U) << label;
        }
        if ((name == "t.txt" || name == "v.txt") && approximations) {
            EXPECT_EQ(line_count(contents), *approximations) << label << " " << name;
        }
    }
}

TEST(CliSignalStress, NoTemporaryFileAndEveryOutputOldOrComplete) {
    std::mt19937 random(20261215);
    const auto pick = [&random](const auto& choices) {
        return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
    };
    const std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP};
    const std::vector<std::string> iterations = {"100", "3000", "30000", "100000"};
    for (int run = 0; run < 100; ++run) {
        const testing::cli_workspace cli;
        std::vector<std::string> arguments = {"--seed", std::to_string(run), "--function",
                                              std::to_string(run % 3)};
        std::vector<std::string> outputs = {"results.txt"};
        if (random() % 2 == 0) {
            arguments.insert(arguments.end(),
                             {"--min-distance", "-1", "--max-iterations", pick(iterations)});
        } else {
            arguments.insert(arguments.end(),
                             {"--method", "random", "--max-unsuccessful", pick(iterations)});
        }
        for (const std::string name : {"t.txt", "v.txt", "s.json", "p.png"}) {
            if (random() % 2 == 0) {
                const char* option = name == "t.txt"    ? "--trace"
                                     : name == "v.txt"  ? "--values"
                                     : name == "s.json" ? "--json"
                                                        : "--image";
                arguments.insert(arguments.end(), {option, name});
                outputs.push_back(name);
            }
        }
        for (const std::string& name : outputs) {
            write_file(cli.file(name), old_contents);
        }
        testing::cli_invocation invocation;
        invocation.arguments = arguments;
        if (random() % 2 == 0) {
            invocation.program = LUMORA_SLOW_CLI_PATH;
        }
        const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 800)(random)));
        process->send_signal(pick(signals));
        if (random() % 3 == 0) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 100)(random)));
            process->send_signal(pick(signals));
        }
        const cli_run result = process->wait();

        std::string label = "run " + std::to_string(run) + ":";
        for (const std::string& argument : arguments) {
            label += " " + argument;
        }
        label += " -> " + std::to_string(result.status);
        std::vector<std::string> expected_files = outputs;
        std::sort(expected_files.begin(), expected_files.end());
        EXPECT_EQ(cli.files(), expected_files) << label;
        std::size_t old_count = 0;
        for (const std::string& name : outputs) {
            old_count += read_file(cli.file(name)) == old_contents ? 1 : 0;
        }
        if (old_count == 0) {
            expect_complete(cli, outputs, label);
        } else {
            EXPECT_EQ(old_count, outputs.size()) << label << ": some outputs new, some old";
        }
        EXPECT_TRUE(result.status == 0 || result.status == 3 || result.status > 128) << label;
    }
}

}  // namespace
}  // namespace lumora
