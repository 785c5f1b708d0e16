/*
 * Turns the text of --benchmark into gallery names in the study options and refuses the options
 * that contradict it. finish_benchmark_options reads the list with read_problems, stores the
 * names, asks benchmark_problem_option whether a problem was also set by hand, and then looks for
 * a grid and for a source of starts. A returned message means refusal and nullopt means
 * acceptance; the first fault found ends the checks.
 */
#include "cli/benchmark_options.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "problem/examples.h"

namespace lumora {

namespace {

std::string gallery_names() {
    std::string names;
    for (const example_problem& example : example_gallery()) {
        names += (names.empty() ? "" : ", ") + example.name;
    }
    return names;
}

// The names of the list, or the message that says which is wrong.
std::optional<std::string> read_problems(const std::string& list, std::vector<std::string>& names) {
    if (list == "all") {
        for (const example_problem& example : example_gallery()) {
            names.push_back(example.name);
        }
        return std::nullopt;
    }
    std::size_t begin = 0;
    while (true) {
        // The clamp turns find's npos into the list's length, so the last name needs no case of
        // its own. For "a,b" the first pass takes [0, 1) and the second [2, 3), where comma equals
        // the size and the loop ends. A trailing comma gives one more, empty name to look up.
        const std::size_t comma = std::min(list.find(',', begin), list.size());
        const std::string name = list.substr(begin, comma - begin);
        if (find_example(name) == nullptr) {
            return "--benchmark: no example is called \"" + name +
                   "\"; the gallery has: " + gallery_names() + " (or all)";
        }
        // names holds what was accepted so far, so it also serves to detect a repeat.
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return "--benchmark: \"" + name + "\" is named twice";
        }
        names.push_back(name);
        if (comma == list.size()) {
            return std::nullopt;
        }
        begin = comma + 1;
    }
}

}  // namespace

std::optional<std::string> benchmark_problem_option(const cli_options& options) {
    const std::pair<bool, const char*> problem_options[] = {
        {options.example.has_value(), "--example"},
        {options.function_given, "--function and --formula"},
        {options.extremum_given, "--max and --min"},
        {options.first_corner.has_value(), "--first-corner"},
        {options.second_corner.has_value(), "--second-corner"},
        {options.initial.has_value(), "--initial"},
        {options.problem_file.has_value(), "--problem-file"},
        {options.open_path.has_value(), "--open"},
        {options.study.target.has_value(), "--target"},
        {options.image_path.has_value(), "--image"},
    };
    // With several such options given, the order of the table decides which one the message names.
    for (const auto& [given, name] : problem_options) {
        if (given) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

std::optional<std::string> finish_benchmark_options(cli_options& options,
                                                    const std::optional<std::string>& list,
                                                    const std::optional<std::string>& ecdf_path) {
    study_cli_options& study = options.study;
    // Stored before the early return, so the path is kept without --benchmark too.
    study.ecdf_path = ecdf_path;
    if (!list) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    if (std::optional<std::string> problem = read_problems(*list, names)) {
        return problem;
    }
    // The list is in options before the checks below, so a caller that gets a message is left with
    // partly filled options.
    study.benchmark = std::move(names);
    if (std::optional<std::string> given = benchmark_problem_option(options)) {
        return *given +
               " cannot go with --benchmark: each problem of a benchmark is the gallery's "
               "example, judged against its own known minimum.";
    }
    if (study.grid) {
        return "--grid cannot go with --benchmark, which draws random starts (--starts N).";
    }
    // Summarizing reads run files, so it needs no number of starts.
    if (!study.starts && !study.summarize_paths) {
        return "--benchmark needs --starts N (or --summarize with its shards' run files).";
    }
    return std::nullopt;
}

}  // namespace lumora
