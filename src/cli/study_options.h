#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"

namespace CLI {
class App;
}

namespace lumora {

// The texts of the study options as typed, checked by finish_study_options.
struct study_option_texts {
    std::optional<std::string> starts;
    std::optional<std::string> grid;
    std::optional<std::string> shard;
    std::optional<std::string> threads;
    std::optional<std::string> tolerance;
    std::optional<std::string> target;
    std::optional<std::string> cluster_radius;
    std::optional<std::string> runs_path;
    std::optional<std::string> curves_path;
    std::optional<std::string> benchmark;
    std::optional<std::string> ecdf_path;
    std::optional<std::string> art_path;
    std::optional<std::string> fixed_budget_path;
    std::vector<std::string> summarize_paths;
    bool summarize = false;
    bool partial = false;
};

// The options of a study, in a group of their own; wrap breaks a description into the lines of
// the help text.
using text_wrapper = std::string (*)(std::string_view);
void add_study_options(CLI::App& app, study_option_texts& texts, text_wrapper wrap);

// Reads the texts into options.study. A message for the first option that is wrong, or used
// without a study.
std::optional<std::string> finish_study_options(cli_options& options,
                                                const study_option_texts& texts);

}  // namespace lumora
