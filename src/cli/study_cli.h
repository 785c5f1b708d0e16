#pragma once

#include <ostream>

#include "cli/cli_options.h"
#include "problem/problem_document.h"

namespace lumora {

// A study of the command line's problem (--starts, --grid), or the summary of one from the run
// lines of its shards (--summarize). The problem is set up as for a single run; the runs go on
// all hardware threads, or --threads, with a progress line on a terminal. The outputs (the
// report with the summary as text, --runs, --json, --image) are written all or nothing; after
// Ctrl-C they hold the runs finished so far, and the exit status is 130. Returns the exit
// status (exit_status.h); the messages go to err. With an opened problem document the study
// starts from its problem, under the options given beside it.
int run_study_cli(const cli_options& options, const problem_document* opened, std::ostream& out,
                  std::ostream& err);

}  // namespace lumora
