#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/output_checks.h"
#include "optimization/run_control.h"

namespace lumora {

class ClumoraDoc;

// The files the command line asks for, with the options that name them: the report always,
// the trace, the image, the values, the JSON summary (not one on standard output) and the
// problem document when asked.
std::vector<named_output> output_files(const cli_options& options);

// Writes every output of the document's last run, all or nothing: each file goes to a
// temporary file beside it, and only when all of them and standard output are complete are
// they renamed over their targets. Standard output gets the six report lines, or the JSON
// summary with --json -. Returns false after telling err which output failed and the system's
// reason; old files of those names are then untouched and no temporary file is left. The
// seed in options is the one the run used; it goes into the JSON summary and the document.
bool write_outputs(ClumoraDoc& doc, const cli_options& options, const run_summary& summary,
                   std::ostream& out, std::ostream& err);

}  // namespace lumora
