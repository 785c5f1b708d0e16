/*
 * Gathers the chart options that were given into one list, which both the name check and the
 * lookup by option search, so the option spellings stand in a single table.
 */
#include "cli/study_charts.h"

#include <utility>

namespace lumora {

std::vector<study_chart_file> study_chart_files(const study_cli_options& study) {
    // The table points at the optionals inside study instead of copying them; its order is the
    // order of the result.
    const std::pair<study_chart, std::pair<const char*, const std::optional<std::string>*>>
        asked[] = {{study_chart::runtime_ecdf, {"--ecdf", &study.ecdf_path}},
                   {study_chart::average_runtime, {"--art", &study.art_path}},
                   {study_chart::fixed_budget, {"--fixed-budget", &study.fixed_budget_path}}};
    std::vector<study_chart_file> files;
    for (const auto& [chart, named] : asked) {
        const auto& [option, path] = named;
        // Tests whether the option was given, not its text: an empty path still makes an entry.
        if (*path) {
            // A name that asks for no format is refused with the options; PNG stands for it.
            files.push_back(
                {chart, option, **path, chart_format_of(**path).value_or(chart_format::png)});
        }
    }
    return files;
}

std::optional<std::string> chart_names_problem(const study_cli_options& study) {
    for (const study_chart_file& file : study_chart_files(study)) {
        // Checks the path itself, since the entry's format has already fallen back to PNG for a
        // bad name.
        if (std::optional<std::string> problem = chart_name_problem(file.path)) {
            return file.option + ": " + *problem;
        }
    }
    return std::nullopt;
}

// The result points into charts, so it holds only while that vector lives unchanged.
const study_chart_file* study_chart_for(const std::vector<study_chart_file>& charts,
                                        const std::string& option) {
    for (const study_chart_file& file : charts) {
        if (file.option == option) {
            return &file;
        }
    }
    return nullptr;
}

}  // namespace lumora
