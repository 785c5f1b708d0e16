/*
 * Turns a list of runs into text for comparing them: a table with one detailed line per run, and a
 * shorter key that pairs each run's colour with its figures. Both pick the colour from the run's
 * position in the list, so they agree only when given the runs in the same order.
 */
#include "presentation/comparison_table.h"

#include <chrono>
#include <sstream>
#include <string_view>

#include "presentation/convergence_chart.h"
#include "presentation/plot_composition.h"
#include "presentation/results_report.h"

namespace lumora {

namespace {

std::string number_text(double value) {
    std::ostringstream text = text_stream();
    text << value;
    return text.str();
}

// One run's line: its colour and method, then the figures.
std::string run_line(const optimization_run& run, std::size_t k) {
    const convergence_chart chart = chart_of_result(run);
    const run_summary& summary = run.summary;
    std::ostringstream text = text_stream();
    text << compared_path_colour_name(k) << " " << method_name(run.kind()) << ": "
         << run_end_text(summary.reason);
    const std::vector<step_sample>& samples = chart.values().samples();
    // A chart without samples has no last element to read, so the value is left out of the line.
    if (!samples.empty()) {
        text << "; value " << number_text(samples.back().value);
    }
    if (!chart.best().empty()) {
        text << ", best " << number_text(chart.best().back());
    }
    // The elapsed time is converted to fractional seconds, so 1500 ms counts as 1.5.
    text << "; " << grouped_count(summary.steps) << " steps, " << grouped_count(summary.evaluations)
         << " evaluations, " << std::chrono::duration<double>(summary.elapsed).count() << " s";
    return text.str();
}

}  // namespace

std::vector<run_key_entry> run_key(const std::vector<const optimization_run*>& runs) {
    std::vector<run_key_entry> key;
    if (runs.size() < 2) {
        return key;
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
        // Every pointer is dereferenced unchecked, so none may be null.
        const optimization_run& run = *runs[k];
        std::ostringstream text = text_stream();
        text << method_name(run.kind()) << ": ";
        // The objective is evaluated again at the path's last point, whereas run_line reads the
        // chart's last sample; a run without points shows its evaluation count alone.
        if (!run.approximations().empty()) {
            text << number_text(run.problem.objective->value(run.approximations().back())) << ", ";
        }
        const std::uint64_t evaluations = run.summary.evaluations;
        text << grouped_count(evaluations) << (evaluations == 1 ? " evaluation" : " evaluations");
        key.push_back({compared_path_colour(k), text.str()});
    }
    return key;
}

std::vector<std::string> comparison_table_lines(const std::vector<const optimization_run*>& runs) {
    std::vector<std::string> lines;
    if (runs.size() < 2) {
        return lines;
    }
    lines.emplace_back(
        "Compared (path colour, method: end; value, best on the path; steps, "
        "evaluations, time):");
    for (std::size_t k = 0; k < runs.size(); ++k) {
        lines.push_back(run_line(*runs[k], k));
    }
    return lines;
}

}  // namespace lumora
