#pragma once

#include <ostream>

#include "cli/cli_options.h"

namespace lumora {

// Runs one problem as the window's "Function and Method" command would: the given parameter
// texts go through the property dialogs' exchange, the point texts (or the problem file)
// through the settings' commit, then the document's run driver, then the double-clicks of
// --restart. Writes the report file, the six report lines to out and, when asked, the trace
// and the plot image. Returns the exit status: 0 when done, 2 when an input was rejected, with
// the message on err and nothing written.
int run_cli(const cli_options& options, std::ostream& out, std::ostream& err);

}  // namespace lumora
