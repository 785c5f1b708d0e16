#include "cli/run_cli.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

#include "cli/cli_outputs.h"
#include "cli/exit_status.h"
#include "cli/output_checks.h"
#include "cli/problem_setup.h"
#include "cli/run_monitor.h"
#include "cli/signal_guard.h"
#include "cli/study_cli.h"
#include "numeric/random_source.h"
#include "presentation/plot_mapping.h"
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
    if (std::optional<std::string> problem = check_outputs(output_files(options))) {
        return problem;
    }
    const std::size_t n = settings.second_corner.size();
    if (options.markers && n != 2) {
        return "--markers needs a problem of two variables; this one has " + std::to_string(n) +
               ".";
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
    opened_document opened = read_problem_document(path);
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

// The run of the committed settings, then the double-clicks of --restart; an interrupted or
// limited run ends the sequence. The summary of the last run.
run_summary run_problem(ClumoraDoc& document, const cli_options& options,
                        const run_controls& controls) {
    run_summary summary = document.run_committed_settings(controls);
    for (const client_point& click : options.restarts) {
        if (summary.reason == run_end::stop_requested || summary.reason == run_end::memory_limit ||
            summary.reason == run_end::out_of_memory) {
            break;
        }
        if (restart_at(document, view_plot_area, click.x, click.y, controls)) {
            summary = document.optimizer->summary();
        }
    }
    return summary;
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
    if (options.study.asked()) {
        return run_study_cli(options, opened ? &*opened : nullptr, out, err);
    }
    if (options.seed) {
        seed_random_state(*options.seed);
    } else {
        seed_random_state_from_clock();
    }

    ClumoraDoc document;
    if (opened) {
        load_problem(document.settings, *opened);
    }
    const std::optional<point_texts> fields = set_up(document.settings, options, err);
    if (!fields) {
        return exit_input_refused;
    }
    // A formula that does not read is refused as the dialog's OK refuses it: before anything
    // is committed, with the same message. Without a function option the settings keep theirs
    // (a new record's, or the opened document's).
    const std::string function_text = options.function_given || options.example
                                          ? function_box_text(options)
                                          : document.settings.function_text;
    if (const std::optional<std::string> refusal =
            refusal_at_ok(document.settings, fields->first_corner, fields->second_corner,
                          fields->initial, function_text)) {
        err << *refusal << "\n";
        return exit_input_refused;
    }
    document.settings.commit_settings(fields->first_corner, fields->second_corner, fields->initial,
                                      function_text);
    if (const std::optional<std::string> problem = check_before_run(document.settings, options)) {
        err << "lumora-cli: " << *problem << "\n";
        return exit_input_refused;
    }

    // The outputs are opened before the run: what cannot be written costs no run.
    output_set outputs(options);
    if (const int status = outputs.report_problem(err); status != 0) {
        return status;
    }

    run_summary summary;
    {
        run_monitor monitor(::isatty(STDERR_FILENO) == 1);
        summary = run_problem(document, options, monitor.controls(options.memory_limit));
    }
    if (!outputs.write(document, options, summary, out, err)) {
        return exit_output_failed;
    }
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
