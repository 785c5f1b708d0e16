#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace lumora {

// A benchmark (--benchmark): a study of every chosen method on each chosen gallery problem,
// each on its own rectangle and judged against its own known minimum, from --starts random
// starts seeded by benchmark_problem_seed; the outputs (the report with a table per problem
// and the aggregate, --json, --curves, --ecdf) are written all or nothing, --runs as the runs
// finish. Returns the exit status (exit_status.h); the messages go to err.
int run_benchmark_cli(const cli_options& options, std::ostream& out, std::ostream& err);

// --summarize of a benchmark's shards: the outputs of the whole benchmark, as one process
// writes them, from its shards' run files; refused unless every file is a benchmark's.
int run_benchmark_merge(const cli_options& options, std::ostream& out, std::ostream& err);

// Whether one of the files is a benchmark's run file, by its first line.
bool names_benchmark_files(const std::vector<std::string>& paths);

}  // namespace lumora
