#include "cli/cli_outputs.h"

#include <cerrno>
#include <locale>
#include <memory>
#include <optional>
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

bool json_to_standard_output(const cli_options& options) {
    return options.json_path && *options.json_path == "-";
}

void report_failure(std::ostream& err, const named_output& output, const std::string& reason) {
    err << "lumora-cli: " << output.option << " \"" << output.path.string() << "\": " << reason
        << "\n";
}

// The contents of one output file.
void write_contents(std::ostream& stream, const std::string& option, ClumoraDoc& doc,
                    const cli_options& options, const run_summary& summary) {
    const optimization& result = *doc.optimizer;
    stream.imbue(std::locale::classic());
    if (option == "--report") {
        write_results_report(stream, result);
    } else if (option == "--trace") {
        write_trace(stream, result);
    } else if (option == "--values") {
        write_values(stream, result);
    } else if (option == "--image") {
        const std::optional<std::vector<unsigned char>> png = plot_png(doc, options.markers);
        if (png) {
            stream.write(reinterpret_cast<const char*>(png->data()),
                         static_cast<std::streamsize>(png->size()));
        } else {
            stream.setstate(std::ios::badbit);
        }
    } else if (option == "--json") {
        stream << json_summary(doc, {doc.settings.function_index, options.seed}, summary);
    } else if (option == "--save") {
        stream << write_problem_document(problem_of(doc.settings, options.seed),
                                         doc.optimizer.get());
    }
}

// Standard output's part; false after telling err why it could not be written.
bool write_standard_output(const output_set::stream_writer& contents, std::ostream& out,
                           std::ostream& err) {
    errno = 0;
    contents(out);
    out.flush();
    if (!out) {
        const int error = errno;
        err << "lumora-cli: standard output: "
            << (error != 0 ? std::generic_category().message(error) : "write error") << "\n";
        return false;
    }
    return true;
}

}  // namespace

std::vector<named_output> output_files(const cli_options& options) {
    std::vector<named_output> outputs{{"--report", options.report_path}};
    if (options.trace_path) {
        outputs.push_back({"--trace", *options.trace_path});
    }
    if (options.image_path) {
        outputs.push_back({"--image", *options.image_path});
    }
    if (options.values_path) {
        outputs.push_back({"--values", *options.values_path});
    }
    if (options.json_path && !json_to_standard_output(options)) {
        outputs.push_back({"--json", *options.json_path});
    }
    if (options.save_path) {
        outputs.push_back({"--save", *options.save_path});
    }
    return outputs;
}

output_set::output_set(const cli_options& options) : output_set(output_files(options)) {}

output_set::output_set(const std::vector<named_output>& names) {
    for (const named_output& name : names) {
        pending_.push_back({name, std::make_unique<atomic_output>(name.path)});
    }
}

int output_set::report_problem(std::ostream& err) const {
    for (const pending_output& output : pending_) {
        if (const std::optional<open_problem>& problem = output.file->problem()) {
            report_failure(err, output.name, problem->reason);
            return problem->status;
        }
    }
    return 0;
}

std::ostream* output_set::stream_of(const std::string& option) {
    for (pending_output& output : pending_) {
        if (output.name.option == option) {
            return &output.file->stream();
        }
    }
    return nullptr;
}

bool output_set::write(ClumoraDoc& doc, const cli_options& options, const run_summary& summary,
                       std::ostream& out, std::ostream& err) {
    return write(
        [&](std::ostream& stream, const std::string& option) {
            write_contents(stream, option, doc, options, summary);
        },
        [&](std::ostream& stream) {
            if (json_to_standard_output(options)) {
                stream << json_summary(doc, {doc.settings.function_index, options.seed}, summary);
            } else {
                write_results_report(stream, *doc.optimizer);
            }
        },
        out, err);
}

bool output_set::write(const file_writer& file_contents, const stream_writer& standard_output,
                       std::ostream& out, std::ostream& err) {
    for (pending_output& output : pending_) {
        file_contents(output.file->stream(), output.name.option);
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
            for (std::size_t j = i; j-- > 0;) {
                pending_[j].file->undo_replace();
            }
            report_failure(err, pending_[i].name, *reason);
            return false;
        }
    }
    for (pending_output& output : pending_) {
        output.file->forget_old_file();
    }
    return true;
}

}  // namespace lumora
