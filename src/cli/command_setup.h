#pragma once

#include <ostream>

#include "cli/cli_options.h"
#include "problem/function_method.h"
#include "problem/problem_document.h"

namespace lumora {

// The settings of a command line, for a single run and a study alike: the opened document's
// problem when there is one, then the options over it, committed as the setup dialog's OK
// commits them. A formula that does not read is refused as OK refuses it, with the same
// message; without a function option the settings keep their function (a new record's, or the
// document's). False after telling err why the input was refused; the settings are then not
// committed.
bool commit_command_line(Function_Method& settings, const cli_options& options,
                         const problem_document* opened, std::ostream& err);

}  // namespace lumora
