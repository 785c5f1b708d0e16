#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/objective_functions.h"
#include "problem/function_method.h"

namespace lumora {

// The formula a function box text stands for: the text itself when it is neither empty nor one
// of the entries; nothing otherwise (an entry names its built-in function, and an empty text
// with no entry selected the dome).
std::optional<std::string> typed_formula(std::string_view function_text);

// What OK refuses before it commits anything: nothing when the function box holds an entry,
// nothing, or a formula that reads for the dimension the commit of these texts would give;
// else the message to show. The texts are taken as commit_settings takes them (the pending
// problem file's lines instead of the fields while file_path is not empty, each cut to
// field_text_limit characters; the function box's text whole).
std::optional<std::string> refusal_at_ok(const Function_Method& settings,
                                         std::string_view first_corner_field,
                                         std::string_view second_corner_field,
                                         std::string_view initial_field,
                                         std::string_view function_box_text);

// The objective of dimension n for a committed function box: the formula it holds, or the
// built-in function of function_index. Throws formula_error for a formula that does not read.
std::unique_ptr<function> make_objective(std::int32_t function_index,
                                         std::string_view function_text, std::int32_t n);

}  // namespace lumora
