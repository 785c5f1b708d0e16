#include "cli/problem_setup.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "problem/examples.h"
#include "problem/message_sink.h"
#include "problem/property_exchange.h"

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
        std::optional<point_texts> loaded = settings.load_problem_file(path, messages);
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
    if (options.method_given) {
        settings.method_index = options.method_index;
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
