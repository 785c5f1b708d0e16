#include "cli/problem_setup.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "cli/signal_guard.h"
#include "problem/examples.h"
#include "problem/message_sink.h"
#include "problem/parameter_field.h"
#include "problem/property_exchange.h"
#include "support/checked_conversion.h"

namespace lumora {

namespace {

// Messages meant for a message box go to standard error, followed by a line that names the
// problem file and says why it was refused.
class stream_sink final : public message_sink {
  public:
    stream_sink(std::ostream& stream, std::string_view file_name)
        : stream_(stream), file_name_(file_name) {}
    void show_message(std::string_view text) override { stream_ << text << "\n"; }
    void show_reason(std::string_view reason) override {
        stream_ << "lumora-cli: problem file \"" << file_name_ << "\": " << reason << "\n";
    }

  private:
    std::ostream& stream_;
    std::string_view file_name_;
};

using field_options = std::array<const std::optional<std::string>*, 4>;

// As if the property dialog were opened, the given fields typed over, and OK pressed: the
// fields not given show the current values and are read back like the rest. A dialog none of
// whose fields is given is not opened. True when the exchange succeeded.
template <typename Properties>
bool exchange_properties(Properties& properties, const field_options& given,
                         const std::array<const char*, 4>& names, std::ostream& err) {
    if (std::none_of(given.begin(), given.end(),
                     [](const std::optional<std::string>* text) { return text->has_value(); })) {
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

// The window's fields hold at most field_text_limit characters, and a longer text is cut as
// they cut it. That may change a number, so the cut is told on err: the option, and what was
// left out (its start, when it is long).
void warn_about_cut_texts(const cli_options& options, std::ostream& err) {
    const std::array<std::pair<const char*, const std::optional<std::string>*>, 3> texts{
        {{"--first-corner", &options.first_corner},
         {"--second-corner", &options.second_corner},
         {"--initial", &options.initial}}};
    constexpr std::size_t shown = 40;
    for (const auto& [name, text] : texts) {
        if (!text->has_value() || (*text)->size() <= field_text_limit) {
            continue;
        }
        const std::size_t kept = cut_to_field(**text).size();
        const std::string left_out = (*text)->substr(kept);
        err << "lumora-cli: warning: " << name << " is longer than the field's " << field_text_limit
            << " characters and is cut after its first " << kept << "; left out: \""
            << left_out.substr(0, shown) << (left_out.size() > shown ? "\"..." : "\"") << "\n";
    }
}

// One option's text read as a parameter field; false after telling err why it was refused.
bool read_option(const std::optional<std::string>& text, const char* name, double& target,
                 std::ostream& err) {
    if (!text) {
        return true;
    }
    const std::optional<double> value = read_parameter_field(*text);
    if (!value) {
        err << enter_a_number_message << "\n"
            << "lumora-cli: " << name << " \"" << *text << "\" was not accepted.\n";
        return false;
    }
    target = *value;
    return true;
}

// A count as the Cauchy dialog's count is taken: read as a real, truncated toward zero.
bool read_count_option(const std::optional<std::string>& text, const char* name,
                       std::int32_t& target, std::ostream& err) {
    double value = 0.0;
    if (!read_option(text, name, value, err)) {
        return false;
    }
    if (text) {
        target = truncate_to_int32(value);
    }
    return true;
}

// The options of the methods beyond the setup dialog's two, into their parameters; those not
// given keep theirs. False after telling err which value was refused.
bool set_further_parameters(further_method_parameters& p, const cli_options& options,
                            std::ostream& err) {
    const auto& tolerance = options.gradient_tolerance;
    const auto& iterations = options.max_iterations;
    const bool read =
        read_option(options.learning_rate, "--learning-rate", p.gradient.learning_rate, err) &&
        read_option(options.momentum, "--momentum", p.gradient.momentum, err) &&
        read_option(tolerance, "--gradient-tolerance", p.gradient.gradient_tolerance, err) &&
        read_option(tolerance, "--gradient-tolerance", p.steepest.gradient_tolerance, err) &&
        read_option(tolerance, "--gradient-tolerance", p.newton.gradient_tolerance, err) &&
        read_option(tolerance, "--gradient-tolerance", p.bfgs.gradient_tolerance, err) &&
        read_option(options.min_distance, "--min-distance", p.steepest.min_distance, err) &&
        read_count_option(iterations, "--max-iterations", p.gradient.max_iterations, err) &&
        read_count_option(iterations, "--max-iterations", p.steepest.max_iterations, err) &&
        read_count_option(iterations, "--max-iterations", p.newton.max_iterations, err) &&
        read_count_option(iterations, "--max-iterations", p.bfgs.max_iterations, err) &&
        read_option(options.x_tolerance, "--x-tolerance", p.nelder_mead.x_tolerance, err) &&
        read_option(options.f_tolerance, "--f-tolerance", p.nelder_mead.f_tolerance, err);
    if (!read) {
        return false;
    }
    if (options.nesterov) {
        p.gradient.nesterov = true;
    }
    if (const std::optional<parameter_problem> problem = p.gradient.first_problem()) {
        err << number_between_message(problem->minimum, problem->maximum) << "\n"
            << "lumora-cli: --momentum \"" << options.momentum.value_or("")
            << "\" was not accepted.\n";
        return false;
    }
    return true;
}

}  // namespace

std::optional<point_texts> set_up(Function_Method& settings, const cli_options& options,
                                  std::ostream& err) {
    if (!exchange_properties(
            settings.cauchy_dialog,
            {&options.gradient_tolerance, &options.min_distance, &options.max_iterations,
             &options.max_evaluations},
            {"--gradient-tolerance", "--min-distance", "--max-iterations", "--max-evaluations"},
            err)) {
        return std::nullopt;
    }
    // The budget stands in both dialogs; --max-evaluations fills it in each.
    if (!exchange_properties(settings.random_dialog,
                             {&options.mixture, &options.max_unsuccessful, &options.radius,
                              &options.max_evaluations},
                             {"--mixture", "--max-unsuccessful", "--radius", "--max-evaluations"},
                             err)) {
        return std::nullopt;
    }

    if (!set_further_parameters(settings.further_methods, options, err)) {
        return std::nullopt;
    }

    if (!options.problem_file) {
        warn_about_cut_texts(options, err);
    }
    // An example's texts stand where the fields' own would, under the options given.
    const example_problem* example = options.example ? find_example(*options.example) : nullptr;
    const point_texts base = example
                                 ? example->texts
                                 : point_texts{settings.first_corner_text,
                                               settings.second_corner_text, settings.initial_text};
    point_texts fields{options.first_corner.value_or(base.first_corner),
                       options.second_corner.value_or(base.second_corner),
                       options.initial.value_or(base.initial)};
    if (options.problem_file) {
        stream_sink messages(err, *options.problem_file);
        // "-" names standard input, as in most command-line tools.
        const std::filesystem::path path =
            *options.problem_file == "-" ? "/dev/stdin" : *options.problem_file;
        std::optional<point_texts> loaded;
        {
            const signals_end_reading reading;
            loaded = settings.load_problem_file(path, messages);
        }
        if (!loaded) {
            return std::nullopt;
        }
        // The loaded lines become the fields' texts, which drops the pending file.
        fields = std::move(*loaded);
        settings.on_point_text_changed();
    }

    // The choices not given keep what the settings hold, or take an example's.
    if (options.function_given) {
        settings.function_index = options.function_index;
    } else if (example != nullptr) {
        settings.function_index = -1;
    }
    if (options.extremum_given) {
        settings.extremum_kind = options.extremum_kind;
    } else if (example != nullptr) {
        settings.extremum_kind = 1;
    }
    // One method of the setup dialog is its choice; any other list is a comparison.
    if (options.method_given) {
        const std::vector<method_kind>& methods = options.methods;
        const bool dialog_choice = methods.size() == 1 && (methods[0] == method_kind::cauchy ||
                                                           methods[0] == method_kind::random);
        if (dialog_choice) {
            settings.method_index = methods[0] == method_kind::cauchy ? 0 : 1;
            settings.methods.clear();
        } else {
            settings.methods = methods;
        }
    }
    return fields;
}

std::string function_box_text(const cli_options& options) {
    if (options.formula) {
        return *options.formula;
    }
    if (options.example && !options.function_given) {
        if (const example_problem* example = find_example(*options.example)) {
            return example->formula;
        }
    }
    return function_box_text(options.function_index);
}

std::string function_box_text(std::int32_t function_index) {
    if (function_index >= 0 && static_cast<std::size_t>(function_index) < function_entries.size()) {
        return std::string(function_entries[static_cast<std::size_t>(function_index)]);
    }
    return {};
}

}  // namespace lumora
