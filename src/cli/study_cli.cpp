#include "cli/study_cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/background_take.h"
#include "cli/chart_file.h"
#include "cli/cli_outputs.h"
#include "cli/command_setup.h"
#include "cli/exit_status.h"
#include "cli/memory_ends.h"
#include "cli/output_checks.h"
#include "cli/problem_setup.h"
#include "cli/run_file_writer.h"
#include "cli/run_monitor.h"
#include "cli/signal_guard.h"
#include "cli/study_charts.h"
#include "cli/study_file.h"
#include "cli/study_json.h"
#include "cli/study_merge.h"
#include "cli/study_size.h"
#include "presentation/fixed_budget_chart.h"
#include "presentation/runtime_art_chart.h"
#include "presentation/runtime_ecdf_chart.h"
#include "presentation/study_picture.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"
#include "study/curves_csv.h"
#include "study/study_execution.h"
#include "study/study_reference.h"
#include "study/study_report.h"
#include "study/study_starts.h"

namespace lumora {

namespace {

bool to_standard_output(const std::optional<std::string>& path) {
    return path && *path == "-";
}

// The study's f_opt: --target, else the known minimum of a gallery example, else (none here)
// the best value of the study. Success and the runtime targets are measured from it alike.
study_judging judging_of(const cli_options& options, const Function_Method& settings) {
    study_judging judging;
    judging.tolerance = options.study.tolerance;
    judging.target = options.study.target;
    if (!judging.target) {
        judging.target = known_minimum_of(settings);
        judging.target_is_known_minimum = judging.target.has_value();
    }
    judging.cluster_radius = options.study.cluster_radius;
    return judging;
}

// A number as the report writes it.
std::string number_text(double x) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << x;
    return text.str();
}

// What the runs record of the targets, and the header of their file says.
target_header targets_of(const study_judging& judging) {
    if (!judging.target) {
        return {target_source::study_best, std::nullopt};
    }
    return {judging.target_is_known_minimum ? target_source::known_minimum : target_source::target,
            judging.target};
}

// The outputs of a study; a study's own run file is written as it goes (run_file_writer), apart
// from these, and is left out unless asked for, as for the checks of all outputs together.
std::vector<named_output> study_output_files(const cli_options& options, bool with_runs) {
    std::vector<named_output> outputs{{"--report", options.report_path}};
    if (with_runs && options.study.runs_path && !to_standard_output(options.study.runs_path)) {
        outputs.push_back({"--runs", *options.study.runs_path});
    }
    if (options.json_path && !to_standard_output(options.json_path)) {
        outputs.push_back({"--json", *options.json_path});
    }
    if (options.image_path) {
        outputs.push_back({"--image", *options.image_path});
    }
    if (options.study.curves_path) {
        outputs.push_back({"--curves", *options.study.curves_path});
    }
    for (const study_chart_file& chart : study_chart_files(options.study)) {
        outputs.push_back({chart.option, chart.path});
    }
    return outputs;
}

// Why the runs the command line asks for cannot be held, if they cannot.
std::optional<std::string> study_size_problem_of(const Function_Method& settings,
                                                 const cli_options& options, std::size_t n) {
    const study_cli_options& study = options.study;
    if (!study.starts && !study.grid) {
        return std::nullopt;
    }
    study_size size;
    size.starts = study.grid ? grid_cell_count(*study.grid, n) : *study.starts;
    size.shard_number = study.shard_number;
    size.shard_count = study.shard_count;
    size.method_count = methods_to_run(settings).size();
    size.variables = n;
    const std::string asked = study.grid ? "--grid " + std::to_string(*study.grid)
                                         : "--starts " + std::to_string(*study.starts);
    return study_size_problem(size, machine_memory(), asked);
}

// What would make the study fail after its runs, found before them.
std::optional<std::string> check_before_study(const Function_Method& settings,
                                              const cli_options& options) {
    const std::optional<std::string> standard_output_option =
        to_standard_output(options.study.runs_path) ? std::optional<std::string>("--runs")
        : to_standard_output(options.json_path)     ? std::optional<std::string>("--json")
                                                    : std::nullopt;
    if (std::optional<std::string> problem = check_outputs(
            {study_output_files(options, true), input_files(options), standard_output_option})) {
        return problem;
    }
    const std::size_t n = settings.second_corner.size();
    if (options.study.grid && n != 1 && n != 2) {
        return "--grid needs a problem of one or two variables; this one has " + std::to_string(n) +
               ".";
    }
    if (options.image_path && n != 2) {
        return "--image needs a problem of two variables; this one has " + std::to_string(n) + ".";
    }
    if (std::optional<std::string> problem = study_size_problem_of(settings, options, n)) {
        return problem;
    }
    const std::vector<method_kind> methods = methods_to_run(settings);
    const bool draws = !options.study.grid || std::find(methods.begin(), methods.end(),
                                                        method_kind::random) != methods.end();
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
    // Set by a merge of part of a study: "N of M runs".
    std::optional<std::string> partial;
};

// The study the command line asks for, with the seed it runs with.
study_identity asked_study(const Function_Method& settings, const cli_options& options,
                           std::uint64_t seed) {
    study_identity study;
    study.settings = settings;
    study_choices choices;
    choices.methods = methods_to_run(settings);
    study.methods = make_study_plan(settings, choices).methods;
    if (options.study.grid) {
        study.grid = *options.study.grid;
        study.start_count = grid_cell_count(study.grid, settings.second_corner.size());
    } else {
        study.start_count = options.study.starts.value_or(0);
    }
    study.seed = seed;
    // The budget the runs of the first method have (the study's default unless one is given);
    // every run line also carries its own.
    study_choices budget;
    budget.methods = study.methods;
    if (options.max_evaluations) {
        budget.max_evaluations = evaluation_budget(settings.cauchy_dialog.max_evaluations);
    }
    study.max_evaluations = study_budget(make_study_plan(settings, budget), study.methods.front());
    return study;
}

// Runs the study, its run lines going to runs_file, when given, as the runs finish.
study_outcome run_planned_study(const study_identity& study, const cli_options& options,
                                run_file_writer* runs_file) {
    study_choices request;
    request.methods = study.methods;
    request.grid = study.grid;
    request.start_count = study.start_count;
    request.seed = study.seed;
    request.shard_number = options.study.shard_number;
    request.shard_count = options.study.shard_count;
    // --max-evaluations filled both dialogs' budget; 0 there lifts the study's default.
    if (options.max_evaluations) {
        request.max_evaluations = evaluation_budget(study.settings.cauchy_dialog.max_evaluations);
    }
    study_plan plan = make_study_plan(study.settings, request);
    const study_judging judging = judging_of(options, study.settings);
    plan.targets.record = true;
    plan.targets.f_opt = judging.target;

    study_outcome outcome;
    outcome.planned = shard_start_count(plan) * plan.methods.size();
    if (runs_file != nullptr) {
        runs_file->write(
            run_file_header(study, plan.shard_number, plan.shard_count, targets_of(judging)));
    }
    run_monitor monitor(::isatty(STDERR_FILENO) == 1);
    study_controls controls;
    controls.threads = options.study.threads;
    controls.memory_limit = options.memory_limit;
    controls.observer = monitor.count_runs(outcome.planned);
    controls.worker_steps = monitor.watch_workers();
    if (runs_file != nullptr) {
        controls.in_order = [runs_file](const study_run& run) { runs_file->write(run_line(run)); };
    }
    const run_controls run = monitor.controls(options.memory_limit);
    controls.stop = run.stop;
    outcome.runs = run_study(plan, controls);
    outcome.stopped = run.stop.stop_requested();
    if (runs_file != nullptr && !outcome.stopped) {
        runs_file->write(run_file_end(outcome.runs.size()));
    }
    return outcome;
}

// Everything the outputs are made of.
struct study_results {
    const Function_Method& settings;
    const std::vector<study_run>& runs;
    const study_summary& summary;
    std::string function_name;
    std::optional<std::string> partial;  // "N of M runs"
    // What --runs on standard output gets; a file gets its lines while the runs come.
    std::string runs_text;
    std::vector<study_chart_file> charts;  // --ecdf, --art, --fixed-budget as asked
};

line_chart chart_of(const study_results& results, study_chart chart) {
    switch (chart) {
        case study_chart::runtime_ecdf:
            return runtime_ecdf_chart(results.summary.curves, results.runs, results.function_name);
        case study_chart::average_runtime:
            return runtime_art_chart(results.summary.curves, results.function_name);
        case study_chart::fixed_budget:
            break;
    }
    return fixed_budget_chart(results.summary.curves, results.function_name);
}

void write_report(std::ostream& stream, const study_results& results) {
    const std::vector<std::string> lines =
        study_report_lines(results.summary, results.function_name);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        stream << lines[k] << "\n";
        if (k == 0 && results.partial) {
            stream << "partial: " << *results.partial << "\n";
        }
    }
}

void write_runs(std::ostream& stream, const study_results& results) {
    stream << results.runs_text;
}

void write_json(std::ostream& stream, const study_results& results) {
    stream << study_summary_json(
        results.summary,
        {results.settings.function_index, results.function_name, results.settings.first_corner,
         results.settings.second_corner, results.partial});
}

void write_contents(std::ostream& stream, const std::string& option, const study_results& results) {
    stream.imbue(std::locale::classic());
    if (option == "--report") {
        write_report(stream, results);
    } else if (option == "--runs") {
        write_runs(stream, results);
    } else if (option == "--json") {
        write_json(stream, results);
    } else if (option == "--curves") {
        stream << curves_csv(results.summary.curves);
    } else if (const study_chart_file* chart = study_chart_for(results.charts, option)) {
        // The name was checked with the options: it asks for PNG or SVG.
        write_chart_contents(stream, chart_of(results, chart->chart), chart->format);
    } else if (option == "--image") {
        // The picture shows the basins of the study's first method.
        const std::vector<method_kind> methods = methods_to_run(results.settings);
        const std::optional<std::vector<unsigned char>> png =
            study_png(results.settings, results.runs, results.summary,
                      *std::min_element(methods.begin(), methods.end()));
        if (png) {
            // The stream writes chars; the picture is bytes.
            stream.write(reinterpret_cast<const char*>(png->data()),
                         static_cast<std::streamsize>(png->size()));
        } else {
            stream.setstate(std::ios::badbit);
        }
    }
}

// Writes the outputs of a study or a merge and returns the exit status.
int finish_study(const Function_Method& settings, const study_outcome& outcome,
                 const study_summary& summary, output_set& outputs, std::string runs_text,
                 const cli_options& options, std::ostream& out, std::ostream& err) {
    const auto dimension = static_cast<std::int32_t>(settings.second_corner.size());
    const study_results results{
        settings,
        outcome.runs,
        summary,
        make_objective(settings.function_index, settings.function_text, dimension)->name,
        outcome.partial,
        std::move(runs_text),
        study_chart_files(options.study)};
    const bool written =
        outputs.write([&](std::ostream& stream,
                          const std::string& option) { write_contents(stream, option, results); },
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
    return exit_done;
}

// The command line's settings, set up and committed as for a single run; an exit status when
// they are refused.
std::optional<int> set_up_study(Function_Method& settings, const cli_options& options,
                                const problem_document* opened, std::ostream& err) {
    if (!commit_command_line(settings, options, opened, err)) {
        return exit_input_refused;
    }
    return std::nullopt;
}

// The fields of the study that the command line gives beside --summarize, which the files'
// study must have too; "method_list" stands for the methods without their parameters.
std::vector<std::string> given_fields(const cli_options& options, bool opened) {
    std::vector<std::string> names;
    const bool problem_from_elsewhere = options.example.has_value() || opened;
    if (options.function_given || problem_from_elsewhere) {
        names.emplace_back("function");
    }
    if (options.extremum_given || problem_from_elsewhere) {
        names.emplace_back("extremum");
    }
    if (options.first_corner || options.problem_file || problem_from_elsewhere) {
        names.emplace_back("first_corner");
    }
    if (options.second_corner || options.problem_file || problem_from_elsewhere) {
        names.emplace_back("second_corner");
    }
    const bool parameters = options.gradient_tolerance || options.min_distance ||
                            options.max_iterations || options.mixture || options.max_unsuccessful ||
                            options.radius || options.learning_rate || options.momentum ||
                            options.nesterov || options.x_tolerance || options.f_tolerance ||
                            opened;
    if (parameters) {
        names.emplace_back("methods");
    } else if (options.method_given) {
        names.emplace_back("method_list");
    }
    if (options.seed) {
        names.emplace_back("seed");
    }
    if (options.study.starts || options.study.grid) {
        names.emplace_back("starts");
        names.emplace_back("start_count");
    }
    if (options.study.grid) {
        names.emplace_back("grid");
    }
    return names;
}

// Whether every path names a regular file, which can be read twice.
bool all_regular_files(const std::vector<std::string>& paths) {
    return std::all_of(paths.begin(), paths.end(), [](const std::string& path) {
        struct stat status {};
        return path != "-" && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    });
}

// The best value of the study whose run files these are, read once before the merge, when its
// runs' targets are measured from it: the merge then tallies the curves as the runs come
// instead of keeping every run's trail. None when the files cannot be read twice, or say
// another f_opt.
std::optional<double> study_best_beforehand(const cli_options& options) {
    const std::vector<std::string>& paths = *options.study.summarize_paths;
    if (options.study.target || !all_regular_files(paths)) {
        return std::nullopt;
    }
    return study_best_of_files(paths);
}

// --summarize: the whole study's outputs from its shards' run files.
int run_merge(const cli_options& options, const problem_document* opened, std::ostream& out,
              std::ostream& err) {
    Function_Method asked_settings;
    if (const std::optional<int> refused = set_up_study(asked_settings, options, opened, err)) {
        return *refused;
    }
    if (const std::optional<std::string> problem = check_before_study(asked_settings, options)) {
        err << "lumora-cli: " << *problem << "\n";
        return exit_input_refused;
    }
    output_set outputs(study_output_files(options, true));
    if (const int status = outputs.report_problem(err); status != 0) {
        return status;
    }
    const study_identity asked =
        asked_study(asked_settings, options, static_cast<std::uint64_t>(options.seed.value_or(0)));
    const std::vector<std::string> names = given_fields(options, opened != nullptr);

    Function_Method settings = asked_settings;
    std::optional<study_summarizer> summarizer;
    study_outcome outcome;
    memory_ends ends;
    // The merged runs: into --runs's file as they come; for standard output, kept until the
    // merge is known to be whole.
    std::ostream* runs_stream = outputs.stream_of("--runs");
    std::ostringstream runs_for_standard_output;
    runs_for_standard_output.imbue(std::locale::classic());
    if (to_standard_output(options.study.runs_path)) {
        runs_stream = &runs_for_standard_output;
    }
    if (runs_stream != nullptr) {
        runs_stream->imbue(std::locale::classic());
    }
    // The basins picture and the runs' own curves behind the ECDF need every run.
    const bool keep_runs = options.image_path.has_value() || options.study.ecdf_path.has_value();
    const std::optional<double> study_best = study_best_beforehand(options);

    const merge_ready ready = [&](const merge_outcome& headers) -> std::optional<std::string> {
        if (headers.header) {
            settings = headers.header->study.settings;
            if (std::optional<std::string> problem =
                    contradiction(asked, names, *headers.header, headers.header_path)) {
                return "--summarize: " + *problem;
            }
            if (options.image_path && settings.second_corner.size() != 2) {
                return "--image needs a problem of two variables; the study of \"" +
                       headers.header_path + "\" has " +
                       std::to_string(settings.second_corner.size()) + ".";
            }
            if (runs_stream != nullptr) {
                *runs_stream << run_file_header(headers.header->study, 1, 1,
                                                headers.header->targets);
            }
        }
        study_judging judging = judging_of(options, settings);
        if (headers.header && headers.header->targets) {
            // The runs recorded their targets from the header's f_opt: the merge judges by it.
            const target_header& recorded = *headers.header->targets;
            if (options.study.target && recorded.f_opt != options.study.target) {
                return "--summarize: the runs of \"" + headers.header_path +
                       "\" recorded their targets from " +
                       (recorded.f_opt ? "f_opt " + number_text(*recorded.f_opt)
                                       : std::string("the best value of the study")) +
                       "; --target " + number_text(*options.study.target) + " differs.";
            }
            judging.target = recorded.f_opt;
            judging.target_is_known_minimum = recorded.source == target_source::known_minimum;
        }
        judging.study_best_hint = study_best;
        summarizer.emplace(settings.extremum_kind == 0, settings.first_corner,
                           settings.second_corner, judging, keep_runs);
        return std::nullopt;
    };
    const std::function<void(const study_run&)> take = [&](const study_run& run) {
        summarizer->add(run);
        ends.count(run);
        if (runs_stream != nullptr) {
            *runs_stream << run_line(run);
        }
        if (keep_runs) {
            outcome.runs.push_back(run);
        }
    };
    // The runs are summarized and written on a thread of their own while the files are read.
    background_take taker(take);
    const merge_outcome merged =
        merge_run_files(*options.study.summarize_paths, asked_settings.second_corner.size(), ready,
                        [&](study_run&& run) { taker.add(std::move(run)); });
    taker.finish();
    if (const int signal = first_signal_received(); signal != 0) {
        err << "lumora-cli: --summarize stopped by a signal; nothing written.\n";
        return 128 + signal;
    }
    if (merged.refusal) {
        err << "lumora-cli: " << *merged.refusal << "\n";
        return exit_input_refused;
    }
    if (!merged.header && (options.seed || options.study.starts || options.study.grid)) {
        err << "lumora-cli: warning: no file has a header, so --seed, --starts and --grid "
               "cannot be checked against the study; they change nothing in its summary.\n";
    }
    for (const std::string& path : merged.unchecked) {
        err << "lumora-cli: warning: \"" << path
            << "\" has no header (an older lumora-cli wrote it): its study and completeness "
               "cannot be checked.\n";
    }
    if (!merged.missing.empty()) {
        const char* prefix = options.study.partial ? "lumora-cli: note: " : "lumora-cli: ";
        for (const std::string& missing : merged.missing) {
            err << prefix << missing << "\n";
        }
        const std::string counts =
            std::to_string(merged.runs) + " of " + std::to_string(merged.planned) + " runs";
        if (!options.study.partial) {
            err << "lumora-cli: the merge is incomplete (" << counts
                << "); nothing written. --partial summarizes the runs that are there.\n";
            return exit_merge_incomplete;
        }
        outcome.partial = counts;
    } else if (runs_stream != nullptr && merged.header) {
        *runs_stream << run_file_end(merged.runs);
    }

    const study_summary summary = summarizer->finish();
    if (summary.curves.hint_missed) {
        err << "lumora-cli: --summarize: the run files changed while they were read; nothing "
               "written.\n";
        return exit_input_refused;
    }
    if (const std::uint64_t without = summary.curves.runs_without_record; without > 0) {
        err << "lumora-cli: warning: " << without << (without == 1 ? " run has" : " runs have")
            << " no record of the targets (an older lumora-cli wrote them): the runtime curves "
               "leave them out.\n";
    }
    const int status = finish_study(settings, outcome, summary, outputs,
                                    runs_for_standard_output.str(), options, out, err);
    return ends.status(status, err);
}

}  // namespace

int run_study_cli(const cli_options& options, const problem_document* opened, std::ostream& out,
                  std::ostream& err) {
    if (options.study.summarize_paths) {
        return run_merge(options, opened, out, err);
    }
    Function_Method settings;
    if (const std::optional<int> refused = set_up_study(settings, options, opened, err)) {
        return *refused;
    }
    if (const std::optional<std::string> problem = check_before_study(settings, options)) {
        err << "lumora-cli: " << *problem << "\n";
        return exit_input_refused;
    }

    // The outputs are opened before the study: what cannot be written costs no runs.
    output_set outputs(study_output_files(options, false));
    if (const int status = outputs.report_problem(err); status != 0) {
        return status;
    }
    std::optional<run_file_writer> runs_file;
    if (options.study.runs_path) {
        runs_file.emplace(*options.study.runs_path);
        if (runs_file->problem()) {
            err << "lumora-cli: --runs \"" << *options.study.runs_path
                << "\": " << *runs_file->problem() << "\n";
            return exit_output_failed;
        }
    }

    // The seed's bits as typed, or the clock's reading.
    const auto seed = static_cast<std::uint64_t>(
        options.seed.value_or(static_cast<std::int64_t>(std::time(nullptr))));
    const study_identity study = asked_study(settings, options, seed);
    const study_outcome outcome =
        run_planned_study(study, options, runs_file ? &*runs_file : nullptr);
    if (runs_file) {
        if (const std::optional<std::string> reason = runs_file->finish()) {
            err << "lumora-cli: --runs \"" << *options.study.runs_path << "\": " << *reason << "\n";
            return exit_output_failed;
        }
        if (outcome.stopped) {
            err << "lumora-cli: --runs \"" << *options.study.runs_path << "\" holds "
                << grouped_count(outcome.runs.size()) << " of the shard's "
                << grouped_count(outcome.planned)
                << " runs, without the end line of a complete file.\n";
        }
    }

    const study_summary summary =
        summarize_study(outcome.runs, settings.extremum_kind == 0, settings.first_corner,
                        settings.second_corner, judging_of(options, settings));
    memory_ends ends;
    for (const study_run& run : outcome.runs) {
        ends.count(run);
    }
    const int status = finish_study(settings, outcome, summary, outputs, {}, options, out, err);
    return ends.status(status, err);
}

}  // namespace lumora
