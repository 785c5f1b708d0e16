#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/chart_file.h"
#include "cli/cli_options.h"

namespace lumora {

// The charts of a study's runtime curves that lumora-cli draws: --ecdf, --art and
// --fixed-budget.
enum class study_chart { runtime_ecdf, average_runtime, fixed_budget };

// A chart asked for: which, by what option, into what file, and in what format its name asks.
struct study_chart_file {
    study_chart chart = study_chart::runtime_ecdf;
    std::string option;
    std::string path;
    chart_format format = chart_format::png;
};

// The charts the options ask for, in the order --ecdf, --art, --fixed-budget.
std::vector<study_chart_file> study_chart_files(const study_cli_options& study);

// Why one of them cannot be written under its name ("--art: a chart is written as PNG or
// SVG: ..."), the first such; nothing when all can.
std::optional<std::string> chart_names_problem(const study_cli_options& study);

// The chart among charts that an output option draws; nothing for another option.
const study_chart_file* study_chart_for(const std::vector<study_chart_file>& charts,
                                        const std::string& option);

}  // namespace lumora
