#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "cli/cli_options.h"
#include "problem/function_method.h"

namespace lumora {

// The setup dialog's part of a command line: the method properties, the problem file or the
// three point texts, the function, Max/Min and the method, as the dialogs would take them. What
// the command line does not give keeps the settings' values.
// Returns the texts of the point fields as OK reads them, or nothing after a rejected input,
// whose messages went to err.
std::optional<point_texts> set_up(Function_Method& settings, const cli_options& options,
                                  std::ostream& err);

// The function box's text for an index: its entry, or empty when none is selected.
std::string function_box_text(std::int32_t function_index);

// The function box's text for a command line: the formula of --formula, or that of --example
// when neither --function nor --formula is given, or the entry of --function.
std::string function_box_text(const cli_options& options);

}  // namespace lumora
