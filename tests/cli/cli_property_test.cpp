// Random command lines: whatever they ask, lumora-cli never leaves a temporary file behind, and
// an output file is either as it was before or complete.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "presentation/png_reading.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// No check in complete_output accepts this text: it has one line, does not start with "Results:",
// and is neither a PNG nor JSON. An untouched file therefore cannot pass for a new one.
const std::string old_contents = "old contents\n";

// Outputs go to a few names, so that some collide, some lie in a missing directory or in a
// directory that is a file, and some are special files.
const std::vector<std::string> output_paths = {
    "a.txt",     "b.txt",     "./a.txt",     "sub/c.txt", "missing/d.txt", "a.txt/e", "sub",
    "/dev/full", "/dev/null", "results.txt", "-"};

// Each row is an option and its possible values. A row with the name alone takes one of
// output_paths; an empty string right after the name marks a flag without a value. An empty string
// further on is a real value, passed as an empty argument.
const std::vector<std::vector<std::string>> option_values = {
    {"--report"},
    {"--trace"},
    {"--image"},
    {"--json"},
    {"--method", "cauchy", "random", "newton"},
    {"--min", ""},
    {"--max", ""},
    {"--function", "0", "1", "2", "-1", "3", "1.0", ""},
    {"--seed", "1", "-5", "", "99999999999999999999", "x"},
    {"--first-corner", "-2 -2", "-1 -1 -1", "abc", ""},
    {"--second-corner", "2 2", "1 1 1", "3"},
    {"--max-iterations", "10", "1e3", "x", ""},
    {"--mixture", "0.5", "2", "x"},
    {"--max-unsuccessful", "5", "-1", "1e2"},
    {"--restart", "250,250", "0,0", "1;1"},
    {"--memory-limit", "1", "x", "2048"},
    {"--bogus", ""},
};

// Draws up to six options, repeats and contradictions included. The generator comes by reference
// so that each round continues the sequence; a copy would give every round the same command line.
std::vector<std::string> random_arguments(std::mt19937& random) {
    std::vector<std::string> arguments;
    const int count = std::uniform_int_distribution<int>(0, 6)(random);
    for (int i = 0; i < count; ++i) {
        // The distribution includes both of its bounds, hence the size less one.
        const auto& option = option_values[std::uniform_int_distribution<std::size_t>(
            0, option_values.size() - 1)(random)];
        arguments.push_back(option[0]);
        if (option.size() == 1) {
            arguments.push_back(output_paths[std::uniform_int_distribution<std::size_t>(
                0, output_paths.size() - 1)(random)]);
        } else if (!option[1].empty()) {
            arguments.push_back(
                option[std::uniform_int_distribution<std::size_t>(1, option.size() - 1)(random)]);
        } else if (option.size() > 2) {
            arguments.push_back(
                option[std::uniform_int_distribution<std::size_t>(2, option.size() - 1)(random)]);
        }
    }
    return arguments;
}

// Whether the file holds a whole output of its kind.
bool complete_output(const std::string& option, const fs::path& path) {
    // The six lines are the heading, the function's name, two rows of the rectangle, the extremum
    // and the value. A trace needs at least two lines, more than the old contents have.
    const std::string text = read_file(path);
    if (option == "--report") {
        return std::count(text.begin(), text.end(), '\n') == 6 && text.starts_with("Results:\n");
    }
    if (option == "--trace") {
        return std::count(text.begin(), text.end(), '\n') >= 2 && text.ends_with("\n");
    }
    if (option == "--image") {
        return testing::read_png(path).has_value();
    }
    // With exceptions turned off, text that does not parse gives a discarded value, for which
    // contains returns false, so a half-written summary counts as incomplete.
    return nlohmann::json::parse(text, nullptr, false).contains("results");
}

TEST(CliProperty, RandomCommandLinesLeaveNoTemporaryOrHalfWrittenFile) {
    // The fixed seed repeats the same command lines on each run with the same standard library, so
    // a failure can be reproduced.
    std::mt19937 random(20261214);
    for (int round = 0; round < 150; ++round) {
        const testing::cli_workspace cli;
        for (const char* name : {"a.txt", "b.txt", "results.txt"}) {
            testing::write_file(cli.file(name), old_contents);
        }
        fs::create_directory(cli.file("sub"));
        testing::write_file(cli.file("sub/c.txt"), old_contents);

        const std::vector<std::string> arguments = random_arguments(random);
        // The quotes keep empty arguments and those with spaces visible in a failure message.
        std::string label;
        for (const std::string& argument : arguments) {
            label += " '" + argument + "'";
        }
        const testing::cli_run result = cli.run(arguments);
        ASSERT_TRUE(result.status == 0 || result.status == 1 || result.status == 2 ||
                    result.status == 3)
            << label << " gave " << result.status << "\n"
            << result.err;

        // The output files the command line named, the report's default included; the last of
        // each option wins.
        std::map<std::string, std::string> named{{"--report", "results.txt"}};
        // Every position is looked at, not every second one, because flags such as --min take no
        // value and would shift the pairs. Writing the bound as i + 1 also keeps an empty command
        // line from wrapping below zero.
        for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == "--report" || arguments[i] == "--trace" ||
                arguments[i] == "--image" || arguments[i] == "--json") {
                named[arguments[i]] = arguments[i + 1];
            }
        }
        // The search is recursive because a temporary file may lie beside an output in sub.
        for (const auto& entry : fs::recursive_directory_iterator(cli.work())) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.starts_with(".") && name.ends_with(".tmp"))
                << label << " left " << entry.path();
        }
        for (const auto& [option, path] : named) {
            const fs::path file = fs::path(path).is_absolute() ? fs::path(path) : cli.file(path);
            // Leaves out standard output, devices, directories and paths with no file. A path such
            // as a.txt/e counts as not found here and does not throw.
            if (path == "-" || !fs::is_regular_file(file) || path.starts_with("/dev/")) {
                continue;
            }
            const bool old = read_file(file) == old_contents;
            if (result.status == 0 || result.status == 3) {
                // Written whole (a refused status 3 comes from the memory limit).
                EXPECT_TRUE(old || complete_output(option, file)) << label << " " << option;
            } else {
                EXPECT_TRUE(old || !fs::exists(file)) << label << " " << option;
            }
        }
        // A failed run must leave these two as they were, whether or not they are in the map. With
        // --report a.txt and --trace /dev/full, for example, a failure on the trace must not leave
        // a new report in a.txt.
        if (result.status != 0 && result.status != 3) {
            EXPECT_EQ(read_file(cli.file("a.txt")), old_contents) << label;
            EXPECT_EQ(read_file(cli.file("results.txt")), old_contents) << label;
        }
    }
}

}  // namespace
}  // namespace lumora
