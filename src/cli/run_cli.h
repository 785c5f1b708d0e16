#pragma once

#include <ostream>

#include "cli/cli_options.h"

namespace lumora {

// Runs one problem as the window's "Function and Method" command would: the problem of the
// --open document, if one is given, is loaded as opening it in the window does; the given
// parameter texts go through the property dialogs' exchange, the point texts (or the problem file)
// through the settings' commit, then every check of the outputs, then the document's run
// driver, then the double-clicks of --restart. Writes the outputs all or nothing (see
// write_outputs). Returns the exit status (exit_status.h); the messages go to err.
int run_cli(const cli_options& given, std::ostream& out, std::ostream& err);

}  // namespace lumora
