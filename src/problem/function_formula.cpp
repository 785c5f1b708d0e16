/*
 * Tells a typed formula from a listed entry and acts on the difference twice: before a commit, to
 * find a reason for refusal, and afterwards, to build the objective. Both go through
 * typed_formula, so they agree on what counts as a formula.
 */
#include "problem/function_formula.h"

#include <algorithm>
#include <limits>

#include "numeric/formula_function.h"
#include "problem/clumora_doc.h"
#include "problem/point_text_parsing.h"

namespace lumora {

std::optional<std::string> typed_formula(std::string_view function_text) {
    // The match is exact: "sum(x*x)" is an entry, but with a trailing blank it is a formula.
    if (function_text.empty() || std::find(function_entries.begin(), function_entries.end(),
                                           function_text) != function_entries.end()) {
        return std::nullopt;
    }
    return std::string(function_text);
}

std::optional<std::string> refusal_at_ok(const Function_Method& settings,
                                         std::string_view first_corner_field,
                                         std::string_view second_corner_field,
                                         std::string_view initial_field,
                                         std::string_view function_box_text) {
    const std::optional<std::string> formula = typed_formula(function_box_text);
    if (!formula) {
        return std::nullopt;
    }
    // A pending file's lines were already cut when loaded into the buffers; field texts are cut
    // here, as the commit would, without changing settings.
    const bool pending_file = !settings.file_path.empty();
    const parsed_points points = parse_point_texts(
        pending_file ? settings.first_corner_buffer : cut_to_field(first_corner_field),
        pending_file ? settings.second_corner_buffer : cut_to_field(second_corner_field),
        pending_file ? settings.initial_buffer : cut_to_field(initial_field));
    // The lock-step parse gives all points one length, so the second corner's serves as the
    // dimension; bounding it first keeps the narrowing cast in range.
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(
        points.second_corner.size(), std::numeric_limits<std::int32_t>::max()));
    return formula_problem(*formula, n);
}

std::unique_ptr<function> make_objective(std::int32_t function_index,
                                         std::string_view function_text, std::int32_t n) {
    if (const std::optional<std::string> formula = typed_formula(function_text)) {
        return std::make_unique<formula_function>(*formula, n);
    }
    // Two arguments select the overload for built-in functions, so this does not recurse.
    return make_objective(function_index, n);
}

}  // namespace lumora
