#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "presentation/colour_legend.h"
#include "presentation/line_chart_layout.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

// The curves that stand below a study's table: "Runtime ECDF", "Average Runtime" (per target)
// or "Fixed Budget", as lumora-cli's --ecdf, --art and --fixed-budget draw them.
enum class study_curve { runtime_ecdf, average_runtime, fixed_budget };

// What the view shows of a finished study in place of the result's results block and chart:
// the summary's lines, for two variables the picture of the basins of attraction in place of
// the plot, and for any number of variables the chosen curves below the table (the runtime
// ECDF at first). The study controller fills it, and the view only draws what is here.
struct study_display {
    std::optional<raster_surface> picture;  // the basins, two variables only
    std::optional<colour_legend> legend;    // of the map under the basins
    std::vector<std::string> table;
    std::optional<raster_surface> curves;           // as lumora-cli draws them
    study_curve curve = study_curve::runtime_ecdf;  // which curves they are
    // What tells which run a click shows: the ECDF as laid out (empty while other curves are
    // shown, whose lines are no runs'), with the study's run behind each of its faint curves
    // ([series][faint curve], indices of the study's runs), and the dots of the basins picture
    // (its pixels) with their runs; and the study's number of runs.
    line_chart_layout curves_layout;
    std::vector<std::vector<std::size_t>> curve_runs;
    std::vector<pixel> dots;
    std::vector<std::size_t> dot_runs;
    std::size_t run_count = 0;
};

}  // namespace lumora
