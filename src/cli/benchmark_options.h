#pragma once

#include <optional>
#include <string>

#include "cli/cli_options.h"

namespace lumora {

// Reads --benchmark's list ("all", or gallery names separated by commas) and --ecdf into
// options.study, and checks the options beside them: a benchmark takes each problem whole from
// the gallery, so the options that set a problem are refused, and it draws random starts. A
// message for the first fault.
std::optional<std::string> finish_benchmark_options(cli_options& options,
                                                    const std::optional<std::string>& list,
                                                    const std::optional<std::string>& ecdf_path);

// The first option given that sets a problem, its method parameters or a picture of one, which
// a benchmark takes from the gallery, or from the files it merges; none when none is given.
std::optional<std::string> benchmark_problem_option(const cli_options& options);

}  // namespace lumora
