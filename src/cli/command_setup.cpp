/*
 * Builds the settings in layers and commits them only after a check. The texts that set_up returns
 * go unchanged to both refusal_at_ok and commit_settings, so what is checked is what is committed.
 */
#include "cli/command_setup.h"

#include <optional>
#include <string>

#include "cli/problem_setup.h"
#include "problem/function_formula.h"

namespace lumora {

bool commit_command_line(Function_Method& settings, const cli_options& options,
                         const problem_document* opened, std::ostream& err) {
    if (opened != nullptr) {
        // Must precede set_up, or the document would overwrite the options.
        load_problem(settings, *opened);
    }
    const std::optional<point_texts> fields = set_up(settings, options, err);
    if (!fields) {
        return false;
    }
    // An example also brings a function, though function_given does not cover it.
    const std::string function_text = options.function_given || options.example
                                          ? function_box_text(options)
                                          : settings.function_text;
    // On a refusal the settings may already hold the document's problem.
    if (const std::optional<std::string> refusal =
            refusal_at_ok(settings, fields->first_corner, fields->second_corner, fields->initial,
                          function_text)) {
        err << *refusal << "\n";
        return false;
    }
    settings.commit_settings(fields->first_corner, fields->second_corner, fields->initial,
                             function_text);
    return true;
}

}  // namespace lumora
