#pragma once

#include <string>
#include <vector>

#include "optimization/optimization_run.h"
#include "presentation/raster_surface.h"

namespace lumora {

// The comparison of several runs of one problem as the window lists it below the run details:
// a heading, then one line per run in its path's colour on the map (compared_path_colour):
// method, end reason, value at the end, best value on the path, steps, evaluations and time.
// No lines for fewer than two runs.
std::vector<std::string> comparison_table_lines(const std::vector<const optimization_run*>& runs);

// One entry of the key beside the map of a comparison: a run's path colour on the map
// (compared_path_colour) and "<method>: <value at the path's end>, <evaluations> evaluations".
struct run_key_entry {
    rgb32 colour = 0;
    std::string text;
    friend bool operator==(const run_key_entry&, const run_key_entry&) = default;
};

// The key of a comparison, one entry per run in order; none for fewer than two runs.
std::vector<run_key_entry> run_key(const std::vector<const optimization_run*>& runs);

}  // namespace lumora
