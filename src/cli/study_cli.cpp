#include "cli/study_cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_outputs.h"
#include "cli/exit_status.h"
#include "cli/output_checks.h"
#include "cli/problem_setup.h"
#include "cli/run_monitor.h"
#include "cli/signal_guard.h"
#include "cli/study_json.h"
#include "presentation/study_picture.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"
#include "study/study_execution.h"
#include "study/study_report.h"

namespace lumora {

namespace {

bool to_standard_output(const std::optional<std::string>& path) {
    return path && *path == "-";
}

std::vector<named_output> study_output_files(const cli_options& options) {
    std::vector<named_output> outputs{{"--report", options.report_path}};
    if (options.study.runs_path && !to_standard_output(options.study.runs_path)) {
        outputs.push_back({"--runs", *options.study.runs_path});
    }
    if (options.json_path && !to_standard_output(options.json_path)) {
        outputs.push_back({"--json", *options.json_path});
    }
    if (options.image_path) {
        outputs.push_back({"--image", *options.image_path});
    }
    return outputs;
}

// What would make the study fail after its runs, found before them.
std::optional<std::string> check_before_study(const Function_Method& settings,
                                              const cli_options& options) {
    if (std::optional<std::string> problem = check_outputs(study_output_files(options))) {
        return problem;
    }
    const std::size_t n = settings.second_corner.size();
    if (options.study.grid && n != 2) {
        return "--grid needs a problem of two variables; this one has " + std::to_string(n) + ".";
    }
    if (options.image_path && n != 2) {
        return "--image needs a problem of two variables; this one has " + std::to_string(n) + ".";
    }
    const bool draws =
        !options.study.grid || options.study.both_methods || settings.method_index != 0;
    if (options.study.shard_count > 1 && !options.seed && draws && !options.study.summarize_paths) {
        return "--shard needs --seed, so that every shard draws the same starts and seeds.";
    }
    return std::nullopt;
}

// A study's results and how its runs went.
struct study_outcome {
    std::vector<study_run> runs;
    std::uint64_t planned = 0;
    bool stopped = false;
};

study_outcome run_planned_study(const Function_Method& settings, const cli_options& options) {
    study_plan plan;
    plan.settings = settings;
    if (options.study.both_methods) {
        plan.methods = {study_method::cauchy, study_method::random};
    } else {
        plan.methods = {settings.method_index == 0 ? study_method::cauchy : study_method::random};
    }
    if (options.study.grid) {
        plan.grid = *options.study.grid;
        plan.start_count = std::uint64_t{plan.grid} * plan.grid;
    } else {
        plan.start_count = options.study.starts.value_or(0);
    }
    // The seed's bits as typed, or the clock's reading.
    plan.seed = static_cast<std::uint64_t>(
        options.seed.value_or(static_cast<std::int64_t>(std::time(nullptr))));
    plan.shard_number = options.study.shard_number;
    plan.shard_count = options.study.shard_count;
    // --max-evaluations filled both dialogs' budget; 0 there lifts the study's default.
    if (options.max_evaluations) {
        plan.max_evaluations = evaluation_budget(settings.cauchy_dialog.max_evaluations);
    }

    study_outcome outcome;
    outcome.planned = shard_start_count(plan) * plan.methods.size();
    run_monitor monitor(::isatty(STDERR_FILENO) == 1);
    study_controls controls;
    controls.threads = options.study.threads;
    controls.memory_limit = options.memory_limit;
    controls.observer = monitor.count_runs(outcome.planned);
    const run_controls run = monitor.controls(options.memory_limit);
    controls.stop = run.stop;
    outcome.runs = run_study(plan, controls);
    outcome.stopped = run.stop.stop_requested();
    return outcome;
}

// The run lines of the files, in the order of the runs; a message when a line cannot be read,
// does not fit the problem, or names a run another line names too.
std::optional<std::string> read_run_files(const std::vector<std::string>& paths, std::size_t n,
                                          std::vector<study_run>& runs) {
    for (const std::string& path : paths) {
        const std::string shown = "--summarize \"" + path + "\"";
        std::ifstream file(path == "-" ? std::string("/dev/stdin") : path);
        if (!file) {
            return shown + ": " + std::generic_category().message(errno);
        }
        std::string line;
        for (std::uint64_t number = 1; std::getline(file, line); ++number) {
            if (line.empty()) {
                continue;
            }
            read_run_line read = parse_run_line(line);
            const std::string where = shown + " line " + std::to_string(number) + ": ";
            if (!read.run) {
                return where + read.problem;
            }
            if (read.run->start.size() != n || read.run->point.size() != n) {
                return where + "the run has " + std::to_string(read.run->point.size()) +
                       " variables; the problem has " + std::to_string(n) + ".";
            }
            runs.push_back(std::move(*read.run));
        }
        if (file.bad()) {
            return shown + ": read error";
        }
    }
    std::sort(runs.begin(), runs.end(), runs_in_order);
    const auto twice = std::adjacent_find(
        runs.begin(), runs.end(),
        [](const auto& a, const auto& b) { return !runs_in_order(a, b) && !runs_in_order(b, a); });
    if (twice != runs.end()) {
        return "--summarize: run " + std::to_string(twice->index) + " by " +
               std::string(study_method_identifier(twice->method)) + " appears twice.";
    }
    return std::nullopt;
}

// Everything the outputs are made of.
struct study_results {
    const Function_Method& settings;
    const std::vector<study_run>& runs;
    const study_summary& summary;
    std::string function_name;
};

void write_report(std::ostream& stream, const study_results& results) {
    for (const std::string& line : study_report_lines(results.summary, results.function_name)) {
        stream << line << "\n";
    }
}

void write_runs(std::ostream& stream, const study_results& results) {
    for (const study_run& run : results.runs) {
        stream << run_line(run);
    }
}

void write_json(std::ostream& stream, const study_results& results) {
    stream << study_summary_json(results.summary,
                                 {results.settings.function_index, results.function_name,
                                  results.settings.first_corner, results.settings.second_corner});
}

void write_contents(std::ostream& stream, const std::string& option, const study_results& results,
                    const cli_options& options) {
    stream.imbue(std::locale::classic());
    if (option == "--report") {
        write_report(stream, results);
    } else if (option == "--runs") {
        write_runs(stream, results);
    } else if (option == "--json") {
        write_json(stream, results);
    } else if (option == "--image") {
        const std::optional<std::vector<unsigned char>> png =
            study_png(results.settings, results.runs, results.summary,
                      options.study.both_methods
                          ? study_method::cauchy
                          : (results.settings.method_index == 0 ? study_method::cauchy
                                                                : study_method::random));
        if (png) {
            // The stream writes chars; the picture is bytes.
            stream.write(reinterpret_cast<const char*>(png->data()),
                         static_cast<std::streamsize>(png->size()));
        } else {
            stream.setstate(std::ios::badbit);
        }
    }
}

}  // namespace

int run_study_cli(const cli_options& options, const problem_document* opened, std::ostream& out,
                  std::ostream& err) {
    Function_Method settings;
    if (opened != nullptr) {
        load_problem(settings, *opened);
    }
    const std::optional<point_texts> fields = set_up(settings, options, err);
    if (!fields) {
        return exit_input_refused;
    }
    // A formula that does not read is refused before the study, as for a single run.
    const std::string function_text = options.function_given || options.example || !opened
                                          ? function_box_text(options)
                                          : settings.function_text;
    if (const std::optional<std::string> refusal =
            refusal_at_ok(settings, fields->first_corner, fields->second_corner, fields->initial,
                          function_text)) {
        err << *refusal << "\n";
        return exit_input_refused;
    }
    settings.commit_settings(fields->first_corner, fields->second_corner, fields->initial,
                             function_text);
    if (const std::optional<std::string> problem = check_before_study(settings, options)) {
        err << "lumora-cli: " << *problem << "\n";
        return exit_input_refused;
    }

    // The outputs are opened before the study: what cannot be written costs no runs.
    output_set outputs(study_output_files(options));
    if (const int status = outputs.report_problem(err); status != 0) {
        return status;
    }

    study_outcome outcome;
    if (options.study.summarize_paths) {
        if (const std::optional<std::string> problem = read_run_files(
                *options.study.summarize_paths, settings.second_corner.size(), outcome.runs)) {
            err << "lumora-cli: " << *problem << "\n";
            return exit_input_refused;
        }
    } else {
        outcome = run_planned_study(settings, options);
    }

    study_judging judging;
    judging.tolerance = options.study.tolerance;
    judging.target = options.study.target;
    judging.cluster_radius = options.study.cluster_radius;
    const study_summary summary =
        summarize_study(outcome.runs, settings.extremum_kind == 0, settings.first_corner,
                        settings.second_corner, judging);
    const auto dimension = static_cast<std::int32_t>(settings.second_corner.size());
    const study_results results{
        settings, outcome.runs, summary,
        make_objective(settings.function_index, settings.function_text, dimension)->name};
    const bool written = outputs.write(
        [&](std::ostream& stream, const std::string& option) {
            write_contents(stream, option, results, options);
        },
        [&](std::ostream& stream) {
            stream.imbue(std::locale::classic());
            if (to_standard_output(options.study.runs_path)) {
                write_runs(stream, results);
            } else if (to_standard_output(options.json_path)) {
                write_json(stream, results);
            } else {
                write_report(stream, results);
            }
        },
        out, err);
    if (!written) {
        return exit_output_failed;
    }
    if (outcome.stopped) {
        err << "Stopped after " << grouped_count(outcome.runs.size()) << " of "
            << grouped_count(outcome.planned) << " runs.\n";
    }
    // A signal that came during the study or the writing: the outputs are complete all the same.
    if (const int signal = first_signal_received(); signal != 0) {
        return 128 + signal;
    }
    if (outcome.stopped) {
        return exit_interrupted;
    }
    const auto limited =
        std::count_if(outcome.runs.begin(), outcome.runs.end(),
                      [](const study_run& run) { return run.end_reason == run_end::memory_limit; });
    if (limited > 0) {
        err << "lumora-cli: " << limited << (limited == 1 ? " run" : " runs")
            << " reached the memory limit.\n";
        return exit_out_of_memory;
    }
    return exit_done;
}

}  // namespace lumora
