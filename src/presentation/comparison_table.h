#pragma once

#include <string>
#include <vector>

#include "optimization/optimization.h"

namespace lumora {

// The comparison of several runs of one problem as the window lists it below the run details:
// a heading, then one line per run in its path's colour on the map (compared_path_colour):
// method, end reason, value at the end, best value on the path, steps, evaluations and time.
// No lines for fewer than two runs.
std::vector<std::string> comparison_table_lines(const std::vector<const optimization*>& runs);

}  // namespace lumora
