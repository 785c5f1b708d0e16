#include "cli/run_cli.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/benchmark_cli.h"
#include "cli/cli_outputs.h"
#include "cli/command_setup.h"
#include "cli/exit_status.h"
#include "cli/output_checks.h"
#include "cli/problem_setup.h"
#include "cli/run_monitor.h"
#include "cli/signal_guard.h"
#include "cli/study_cli.h"
#include "numeric/random_source.h"
#include "presentation/plot_mapping.h"
#include "presentation/plot_view.h"
#include "presentation/restart.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"
#include "problem/problem_document.h"

namespace lumora {

namespace {

// What would make the command line fail after the run, found before it: the outputs' places
// and the problem document's.
std::optional<std::string> check_before_run(const Function_Method& settings,
                                            const cli_options& options) {
    const std::vector<method_kind> methods = methods_to_run(settings);
    if (methods.size() > 1) {
        if (!options.restarts.empty()) {
            return "--restart is for a single method; " + std::to_string(methods.size()) +
                   " methods are to run.";
        }
        const std::pair<const char*, const std::optional<std::string>*> per_method[] = {
            {"--trace", &options.trace_path},
            {"--values", &options.values_path},
            {"--steps", &options.steps_path}};
        for (const auto& [name, path] : per_method) {
            if (*path && (*path)->find(method_placeholder) == std::string::npos) {
                return std::string(name) + " \"" + **path + "\" takes one file per method: put " +
                       std::string(method_placeholder) + " in its name.";
            }
        }
    }
    if (std::optional<std::string> problem = check_outputs(single_run_files(options, methods))) {
        return problem;
    }
    const std::size_t n = settings.second_corner.size();
    const std::pair<bool, const char*> map_options[] = {{options.markers, "--markers"},
                                                        {options.contours, "--contours"},
                                                        {options.log_colours, "--log-colours"},
                                                        {options.view.has_value(), "--view"},
                                                        {options.step.has_value(), "--step"}};
    for (const auto& [given, name] : map_options) {
        if (given && n != 2) {
            return std::string(name) + " needs a problem of two variables; this one has " +
                   std::to_string(n) + ".";
        }
    }
    if (options.save_path) {
        if (std::optional<std::string> reason =
                unwritable_problem(problem_of(settings, options.seed))) {
            return "--save \"" + *options.save_path + "\": " + *reason + ".";
        }
    }
    return std::nullopt;
}

// The problem of the document at path, or nothing after telling err why there is none.
std::optional<problem_document> open_document(const std::string& path, std::ostream& err) {
    opened_document opened;
    {
        const signals_end_reading reading;
        opened = read_problem_document(path);
    }
    switch (opened.found) {
        case opened_document::kind::problem:
            return std::move(opened.problem);
        case opened_document::kind::no_problem:
            err << "lumora-cli: \"" << path << "\" holds no problem\n";
            break;
        case opened_document::kind::refused:
            err << "lumora-cli: " << refused_document_message(path, opened.reason) << "\n";
            break;
    }
    return std::nullopt;
}

// The runs of the committed settings: each of several methods from the same start, or the one
// method's run and then the double-clicks of --restart; an interrupted or limited run ends the
// sequence. The summaries of the runs the document holds.
std::vector<run_summary> run_problem(ClumoraDoc& document, const cli_options& options,
                                     const run_controls& controls) {
    if (methods_to_run(document.settings).size() > 1) {
        return document.run_all_methods(controls);
    }
    run_summary summary = document.run_committed_settings(controls);
    for (const client_point& click : options.restarts) {
        if (ends_a_sequence(summary.reason)) {
            break;
        }
        const view_rectangle* view = options.view ? &*options.view : nullptr;
        if (restart_at(document, view_plot_area, click.x, click.y, controls, view)) {
            summary = document.first_run()->summary;
        }
    }
    return {summary};
}

// Whether the step --step asks for is one of the runs': at most the last step of the longest.
std::optional<std::string> check_step(const ClumoraDoc& document, const cli_options& options) {
    if (!options.step) {
        return std::nullopt;
    }
    std::uint64_t last = 0;
    for (const optimization_run* run : document.runs()) {
        last = std::max<std::uint64_t>(last, run->approximations().size() - 1);
    }
    if (*options.step <= last) {
        return std::nullopt;
    }
    return "--step " + std::to_string(*options.step) + " is beyond the run's last step, " +
           std::to_string(last) + "; nothing was written";
}

// The end of the sequence of runs: the last one made.
const run_summary& last_summary(const run_record& record) {
    return record.summaries.back();
}

}  // namespace

int run_cli(const cli_options& given, std::ostream& out, std::ostream& err) {
    std::optional<problem_document> opened;
    if (given.open_path) {
        opened = open_document(*given.open_path, err);
        if (!opened) {
            return exit_input_refused;
        }
    }
    // The options as the run uses them: --seed, or else the document's seed.
    cli_options options = given;
    if (!options.seed && opened) {
        options.seed = opened->seed;
    }
    // --view, or else the document's view.
    if (!options.view && opened) {
        options.view = opened->view;
    }
    if (options.study.summarize_paths &&
        (options.study.benchmark || names_benchmark_files(*options.study.summarize_paths))) {
        return run_benchmark_merge(options, out, err);
    }
    if (options.study.benchmark) {
        return run_benchmark_cli(options, out, err);
    }
    if (options.study.asked()) {
        return run_study_cli(options, opened ? &*opened : nullptr, out, err);
    }
    if (options.seed) {
        seed_random_state(*options.seed);
    } else {
        seed_random_state_from_clock();
    }

    ClumoraDoc document;
    if (!commit_command_line(document.settings, options, opened ? &*opened : nullptr, err)) {
        return exit_input_refused;
    }
    if (const std::optional<std::string> problem = check_before_run(document.settings, options)) {
        err << "lumora-cli: " << *problem << "\n";
        return exit_input_refused;
    }

    // The outputs are opened before the run: what cannot be written costs no run.
    output_set outputs(options, methods_to_run(document.settings));
    if (const int status = outputs.report_problem(err); status != 0) {
        return status;
    }

    run_record record;
    {
        run_monitor monitor(::isatty(STDERR_FILENO) == 1);
        run_controls controls = monitor.controls(options.memory_limit);
        if (options.steps_path ||
            (options.values_path && options.values_x == chart_x::evaluations)) {
            // Every step's count of evaluations, for the steps file and the values against
            // evaluations.
            controls.observer =
                [&record, shown = std::move(controls.observer)](const run_progress& progress) {
                    record.step_evaluations.push_back(progress.evaluations);
                    if (shown) {
                        shown(progress);
                    }
                };
        }
        // The picture of a step draws what the step looked at, which only a record keeps.
        controls.record_steps = options.step.has_value();
        record.summaries = run_problem(document, options, controls);
    }
    if (const std::optional<std::string> problem = check_step(document, options)) {
        err << "lumora-cli: " << *problem << "\n";
        return exit_input_refused;
    }
    if (!outputs.write(document, options, record, out, err)) {
        return exit_output_failed;
    }
    const run_summary& summary = last_summary(record);
    const bool memory_ran_out =
        summary.reason == run_end::memory_limit || summary.reason == run_end::out_of_memory;
    // A run cut short says so; one that reached its budget is done all the same.
    if (summary.reason == run_end::stop_requested || summary.reason == run_end::evaluation_budget) {
        err << run_end_message(summary) << "\n";
    } else if (memory_ran_out) {
        err << "lumora-cli: " << run_end_message(summary) << "\n";
    }
    // A signal that came during the run or the writing: the outputs are complete all the same.
    if (const int signal = first_signal_received(); signal != 0) {
        return 128 + signal;
    }
    if (summary.reason == run_end::stop_requested) {
        return exit_interrupted;
    }
    if (memory_ran_out) {
        return exit_out_of_memory;
    }
    return exit_done;
}

}  // namespace lumora
