/*
 * Turns the results of finished runs into files and standard output as one all-or-nothing step.
 * The options and the methods become a list of named outputs, each with the index of the run it
 * shows, and an output_set opens a temporary file for each on construction. A caller asks
 * report_problem before running anything and calls write afterwards. The order of pending_ is the
 * order of filling, of reporting failures and of renaming, and a rollback walks it backwards.
 */
#include "cli/cli_outputs.h"

#include <algorithm>
#include <cerrno>
#include <locale>
#include <memory>
#include <optional>
#include <span>
#include <system_error>

#include "cli/json_summary.h"
#include "cli/plot_image.h"
#include "cli/signal_guard.h"
#include "cli/trace_file.h"
#include "presentation/results_report.h"
#include "problem/clumora_doc.h"
#include "problem/problem_document.h"

namespace lumora {

namespace {

// run_outputs, single_run_files and write all ask here, so a summary sent to "-" gets no file and
// takes the report's place on standard output.
bool json_to_standard_output(const cli_options& options) {
    return options.json_path && *options.json_path == "-";
}

void report_failure(std::ostream& err, const named_output& output, const std::string& reason) {
    err << "lumora-cli: " << output.option << " \"" << output.path.string() << "\": " << reason
        << "\n";
}

// Whether the settings compare several methods.
bool compares(const ClumoraDoc& doc) {
    // Counts the methods asked for, not the runs made: a comparison stopped after its first method
    // still gets its "Method:" line.
    return methods_to_run(doc.settings).size() > 1;
}

// The report of every run: one method's six lines, or for several, each run's under the line
// "Method: <name>", a blank line between them.
void write_reports(std::ostream& stream, const ClumoraDoc& doc) {
    // Needs at least one run in doc, since front() of an empty vector is undefined.
    const std::vector<const optimization_run*> runs = doc.runs();
    if (!compares(doc)) {
        write_results_report(stream, *runs.front());
        return;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        stream << (i == 0 ? "" : "\n") << "Method: " << method_name(runs[i]->kind()) << "\n";
        write_results_report(stream, *runs[i]);
    }
}

// The evaluations by the end of each step of run (see run_record): for a single method, the
// last steps recorded, those of its final run after any --restart; for several, each run's in
// turn.
std::span<const std::uint64_t> evaluations_of_run(const ClumoraDoc& doc, const run_record& record,
                                                  std::size_t run) {
    // The result views the vector inside record, so record must outlive it. With summaries of 3, 5
    // and 2 steps, run 1 begins at 3 and gets the elements 3 to 7.
    const std::span<const std::uint64_t> all(record.step_evaluations);
    const auto steps = [&record](std::size_t i) {
        return static_cast<std::size_t>(record.summaries[i].steps);
    };
    // Here run is not used. If restarts left 10 counts in the record and the final run took 4
    // steps, the last 4 are returned.
    if (!compares(doc)) {
        const std::size_t count = std::min(all.size(), steps(0));
        return all.last(count);
    }
    std::size_t begin = 0;
    for (std::size_t i = 0; i < run; ++i) {
        begin += steps(i);
    }
    // Both clamps keep subspan within its bounds when fewer counts were recorded than the
    // summaries have steps; the span is then shorter, or empty.
    begin = std::min(begin, all.size());
    return all.subspan(begin, std::min(all.size() - begin, steps(run)));
}

// The contents of one output file; run is the index of the run it shows.
void write_contents(std::ostream& stream, const std::string& option, std::size_t run,
                    ClumoraDoc& doc, const cli_options& options, const run_record& record) {
    // run must be below the number of runs made; output_set::write drops the outputs for which it
    // is not.
    const optimization_run& result = *doc.runs()[run];
    // Keeps the decimal point and leaves out digit grouping, whatever the global locale is.
    stream.imbue(std::locale::classic());
    if (option == "--report") {
        write_reports(stream, doc);
    } else if (option == "--trace") {
        write_trace(stream, result);
    } else if (option == "--values") {
        // The counts are looked up only for an evaluations column, as a plain run does not record
        // them.
        if (options.values_x == chart_x::evaluations) {
            write_values(stream, result, evaluations_of_run(doc, record, run));
        } else {
            write_values(stream, result);
        }
    } else if (option == "--steps") {
        write_steps(stream, result, evaluations_of_run(doc, record, run));
    } else if (option == "--image") {
        const std::optional<std::vector<unsigned char>> png = plot_png(
            doc, options.markers,
            {.step = options.step,
             .scaling = options.log_colours ? colour_scaling::logarithmic : colour_scaling::linear,
             .contours = options.contours,
             .view = options.view});
        if (png) {
            // PNG data holds zero bytes, so it is written by its length and not as a string.
            stream.write(reinterpret_cast<const char*>(png->data()),
                         static_cast<std::streamsize>(png->size()));
        } else {
            // There is no picture to write, so the failure is put in the stream's state, to be met
            // when the file is finished.
            stream.setstate(std::ios::badbit);
        }
    } else if (option == "--figure") {
        // The path is set here because run_outputs lists --figure only when it is; a name that
        // gives no format means PNG.
        const std::optional<std::string> figure = figure_file(
            doc, chart_format_of(*options.figure_path).value_or(chart_format::png), options.markers,
            {.step = options.step,
             .scaling = options.log_colours ? colour_scaling::logarithmic : colour_scaling::linear,
             .contours = options.contours,
             .view = options.view});
        if (figure) {
            stream << *figure;
        } else {
            stream.setstate(std::ios::badbit);
        }
    } else if (option == "--json") {
        stream << json_summary(doc, {doc.settings.function_index, options.seed}, record.summaries,
                               compares(doc));
    } else if (option == "--save") {
        // problem_of gets just the settings and the seed, so the rectangle of --view is added
        // separately. When methods are compared, the document is written with the first run.
        problem_document problem = problem_of(doc.settings, options.seed);
        problem.view = options.view;
        stream << write_problem_document(problem, doc.first_run());
    }
}

// Standard output's part; false after telling err why it could not be written.
bool write_standard_output(const output_set::stream_writer& contents, std::ostream& out,
                           std::ostream& err) {
    // A stream keeps only a failed state, so errno supplies the reason. Clearing it first stops an
    // older error from being reported as this one.
    errno = 0;
    contents(out);
    // Buffered text may fail only when it is flushed, so the state is tested after this.
    out.flush();
    if (!out) {
        // Copied at once, because writing to err may change errno.
        const int error = errno;
        err << "lumora-cli: standard output: "
            << (error != 0 ? std::generic_category().message(error) : "write error") << "\n";
        return false;
    }
    return true;
}

}  // namespace

// Copies the text between placeholders and puts the name in each gap. For "x_{method}.csv" the
// match is at 2 and begin moves to 10, which leaves ".csv" for the end. The search runs over path
// and not the result, so an inserted name is not searched again; a path without a placeholder
// comes back unchanged.
std::string path_for_method(std::string_view path, method_kind method) {
    std::string result;
    std::size_t begin = 0;
    for (std::size_t at = path.find(method_placeholder); at != std::string_view::npos;
         at = path.find(method_placeholder, begin)) {
        result += path.substr(begin, at - begin);
        result += method_name(method);
        begin = at + method_placeholder.size();
    }
    result += path.substr(begin);
    return result;
}

std::vector<run_output> run_outputs(const cli_options& options,
                                    const std::vector<method_kind>& methods) {
    std::vector<run_output> outputs{{{"--report", options.report_path}}};
    // The index i in methods is later used as an index into doc.runs(), so methods must be in the
    // order in which they run.
    const auto per_method = [&](const char* option, const std::optional<std::string>& path) {
        if (path) {
            for (std::size_t i = 0; i < methods.size(); ++i) {
                outputs.push_back({{option, path_for_method(*path, methods[i])}, i});
            }
        }
    };
    per_method("--trace", options.trace_path);
    if (options.image_path) {
        outputs.push_back({{"--image", *options.image_path}});
    }
    if (options.figure_path) {
        outputs.push_back({{"--figure", *options.figure_path}});
    }
    per_method("--values", options.values_path);
    per_method("--steps", options.steps_path);
    if (options.json_path && !json_to_standard_output(options)) {
        outputs.push_back({{"--json", *options.json_path}});
    }
    if (options.save_path) {
        outputs.push_back({{"--save", *options.save_path}});
    }
    return outputs;
}

// Built from run_outputs like the output_set itself, so the names that are checked and the files
// that are opened cannot differ.
std::vector<named_output> output_files(const cli_options& options,
                                       const std::vector<method_kind>& methods) {
    std::vector<named_output> names;
    for (run_output& output : run_outputs(options, methods)) {
        names.push_back(std::move(output.name));
    }
    return names;
}

output_set::output_set(const cli_options& options, const std::vector<method_kind>& methods) {
    for (run_output& output : run_outputs(options, methods)) {
        // The path must be read before the next line moves the name away.
        auto file = std::make_unique<atomic_output>(output.name.path);
        pending_.push_back({std::move(output.name), std::move(file), output.run});
    }
}

std::vector<named_input> input_files(const cli_options& options) {
    std::vector<named_input> inputs;
    if (options.open_path) {
        // --open reads a file of any name, "-" too.
        inputs.push_back({"--open", *options.open_path == "-" ? "./-" : *options.open_path});
    }
    if (options.problem_file) {
        inputs.push_back({"--problem-file", *options.problem_file});
    }
    if (options.study.summarize_paths) {
        for (const std::string& path : *options.study.summarize_paths) {
            inputs.push_back({"--summarize", path});
        }
    }
    return inputs;
}

command_files single_run_files(const cli_options& options,
                               const std::vector<method_kind>& methods) {
    return {output_files(options, methods), input_files(options),
            json_to_standard_output(options) ? std::optional<std::string>("--json") : std::nullopt};
}

// These outputs keep run 0, which the write for any contents ignores.
output_set::output_set(const std::vector<named_output>& names) {
    for (const named_output& name : names) {
        pending_.push_back({name, std::make_unique<atomic_output>(name.path)});
    }
}

// Tells only the first problem in list order, and returns that output's own status.
int output_set::report_problem(std::ostream& err) const {
    for (const pending_output& output : pending_) {
        if (const std::optional<open_problem>& problem = output.file->problem()) {
            report_failure(err, output.name, problem->reason);
            return problem->status;
        }
    }
    return 0;
}

// Gives the first match, which for an option with one file per method is the first method's. The
// set keeps ownership of the stream.
std::ostream* output_set::stream_of(const std::string& option) {
    for (pending_output& output : pending_) {
        if (output.name.option == option) {
            return &output.file->stream();
        }
    }
    return nullptr;
}

bool output_set::write(ClumoraDoc& doc, const cli_options& options, const run_record& record,
                       std::ostream& out, std::ostream& err) {
    // After a stop or the memory limit the methods that did not run have no files: their
    // temporary files go away unwritten, and old files of their names stay as they were.
    const std::size_t made = doc.runs().size();
    // Must come before the writing, which indexes doc.runs() by run. If one of three methods ran,
    // made is 1: the traces of runs 1 and 2 go, while the report, with run 0, stays.
    std::erase_if(pending_, [made](const pending_output& output) { return output.run >= made; });
    return write_runs(
        [&](std::ostream& stream, const std::string& option, std::size_t run) {
            write_contents(stream, option, run, doc, options, record);
        },
        [&](std::ostream& stream) {
            if (json_to_standard_output(options)) {
                stream << json_summary(doc, {doc.settings.function_index, options.seed},
                                       record.summaries, compares(doc));
            } else {
                write_reports(stream, doc);
            }
        },
        out, err);
}

bool output_set::write(const file_writer& file_contents, const stream_writer& standard_output,
                       std::ostream& out, std::ostream& err) {
    return write_runs([&](std::ostream& stream, const std::string& option,
                          std::size_t /*run*/) { file_contents(stream, option); },
                      standard_output, out, err);
}

// The order carries the guarantee. All files are filled and finished first, so a full disk shows
// while the old files are still in place. Standard output cannot be taken back, so it waits for
// the files, yet it comes before the renames because it can fail too.
bool output_set::write_runs(const run_writer& file_contents, const stream_writer& standard_output,
                            std::ostream& out, std::ostream& err) {
    for (pending_output& output : pending_) {
        file_contents(output.file->stream(), output.name.option, output.run);
    }
    for (pending_output& output : pending_) {
        if (const std::optional<std::string> reason = output.file->finish()) {
            report_failure(err, output.name, *reason);
            return false;
        }
    }
    if (!write_standard_output(standard_output, out, err)) {
        return false;
    }
    begin_renaming();
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (const std::optional<std::string> reason = pending_[i].file->replace_target()) {
            // Undoes only the replacements that succeeded, newest first: a failure at i = 2
            // restores 1 and then 0, and one at i = 0 restores nothing. Testing before the
            // decrement keeps the unsigned j from wrapping inside the loop.
            for (std::size_t j = i; j-- > 0;) {
                pending_[j].file->undo_replace();
            }
            report_failure(err, pending_[i].name, *reason);
            return false;
        }
    }
    // The old files are needed for undo_replace, so they are given up only after the last rename
    // has succeeded.
    for (pending_output& output : pending_) {
        output.file->forget_old_file();
    }
    return true;
}

}  // namespace lumora
