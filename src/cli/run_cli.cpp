#include "cli/run_cli.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "cli/plot_image.h"
#include "cli/trace_file.h"
#include "numeric/random_source.h"
#include "presentation/plot_mapping.h"
#include "presentation/restart.h"
#include "presentation/results_report.h"
#include "problem/clumora_doc.h"
#include "problem/message_sink.h"
#include "problem/property_exchange.h"

namespace lumora {

namespace {

// Messages meant for a message box go to standard error.
class stream_sink final : public message_sink {
  public:
    explicit stream_sink(std::ostream& stream) : stream_(stream) {}
    void show_message(std::string_view text) override { stream_ << text << "\n"; }

  private:
    std::ostream& stream_;
};

using field_options = std::array<const std::optional<std::string>*, 3>;

// As if the property dialog were opened, the given fields typed over, and OK pressed: the
// fields not given show the current values and are read back like the rest. A dialog none of
// whose fields is given is not opened. True when the exchange succeeded.
template <typename Properties>
bool exchange_properties(Properties& properties, const field_options& given,
                         const std::array<const char*, 3>& names, std::ostream& err) {
    if (!given[0]->has_value() && !given[1]->has_value() && !given[2]->has_value()) {
        return true;
    }
    property_field_texts texts = texts_for_fields(properties);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (given[i]->has_value()) {
            texts[i] = **given[i];
        }
    }
    const std::optional<exchange_failure> failure = exchange_from_fields(properties, texts);
    if (failure) {
        err << failure->message << "\n"
            << "lumora-cli: " << names[failure->field] << " \"" << texts[failure->field]
            << "\" was not accepted.\n";
        return false;
    }
    return true;
}

// The setup dialog's part: the method properties, the problem file or the three point texts,
// the function, Max/Min and the method. Returns the texts of the point fields as OK reads
// them, or nothing after a rejected input.
std::optional<point_texts> set_up(Function_Method& settings, const cli_options& options,
                                  std::ostream& err) {
    if (!exchange_properties(
            settings.cauchy_dialog,
            {&options.gradient_tolerance, &options.min_distance, &options.max_iterations},
            {"--gradient-tolerance", "--min-distance", "--max-iterations"}, err)) {
        return std::nullopt;
    }
    if (!exchange_properties(settings.random_dialog,
                             {&options.mixture, &options.max_unsuccessful, &options.radius},
                             {"--mixture", "--max-unsuccessful", "--radius"}, err)) {
        return std::nullopt;
    }

    point_texts fields{options.first_corner.value_or(settings.first_corner_text),
                       options.second_corner.value_or(settings.second_corner_text),
                       options.initial.value_or(settings.initial_text)};
    if (options.problem_file) {
        stream_sink messages(err);
        // "-" names standard input, as in most command-line tools.
        const std::filesystem::path path =
            *options.problem_file == "-" ? "/dev/stdin" : *options.problem_file;
        std::optional<point_texts> loaded = settings.load_problem_file(path, messages);
        if (!loaded) {
            return std::nullopt;
        }
        // The loaded lines become the fields' texts, which drops the pending file.
        fields = std::move(*loaded);
        settings.on_point_text_changed();
    }

    settings.function_index = options.function_index;
    settings.extremum_kind = options.extremum_kind;
    settings.method_index = options.method_index;
    return fields;
}

// The function box's text for an index: its entry, or empty when none is selected.
std::string function_box_text(std::int32_t function_index) {
    if (function_index >= 0 && static_cast<std::size_t>(function_index) < function_entries.size()) {
        return std::string(function_entries[static_cast<std::size_t>(function_index)]);
    }
    return {};
}

// Opens the output file for the named kind of output, in the classic locale; false after telling
// err that it cannot be written.
bool open_output(std::ofstream& file, const std::string& path, std::string_view kind,
                 std::ostream& err) {
    file.open(path);
    if (!file) {
        err << "lumora-cli: cannot write the " << kind << " file \"" << path << "\".\n";
        return false;
    }
    file.imbue(std::locale::classic());
    return true;
}

// Closes and removes an output file opened by open_output, if it was.
void drop_output(std::ofstream& file, const std::optional<std::string>& path) {
    if (file.is_open()) {
        file.close();
        std::error_code ignored;
        std::filesystem::remove(*path, ignored);
    }
}

}  // namespace

int run_cli(const cli_options& options, std::ostream& out, std::ostream& err) {
    if (options.seed) {
        seed_random_state(*options.seed);
    } else {
        seed_random_state_from_clock();
    }

    ClumoraDoc document;
    const std::optional<point_texts> fields = set_up(document.settings, options, err);
    if (!fields) {
        return 2;
    }
    const std::string function_text = function_box_text(options.function_index);
    document.settings.commit_settings(fields->first_corner, fields->second_corner, fields->initial,
                                      function_text);
    document.run_committed_settings();
    for (const client_point& click : options.restarts) {
        restart_at(document, view_plot_area, click.x, click.y);
    }
    if (options.image_path && !check_plot_exists(document, err)) {
        return 2;
    }
    const optimization& result = *document.optimizer;

    std::ofstream trace;
    if (options.trace_path && !open_output(trace, *options.trace_path, "trace", err)) {
        return 2;
    }
    std::ofstream values;
    if (options.values_path && !open_output(values, *options.values_path, "values", err)) {
        drop_output(trace, options.trace_path);
        return 2;
    }
    if (options.image_path && !write_plot_image(document, *options.image_path, err)) {
        // A failed run leaves no output behind: drop the files opened above.
        drop_output(trace, options.trace_path);
        drop_output(values, options.values_path);
        return 2;
    }

    write_results_file(result, options.report_path);
    write_results_report(out, result);
    if (trace.is_open()) {
        write_trace(trace, result);
    }
    if (values.is_open()) {
        write_values(values, result);
    }
    return 0;
}

}  // namespace lumora
