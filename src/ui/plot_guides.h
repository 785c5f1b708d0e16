#pragma once

#include <QRect>
#include <optional>
#include <vector>

#include "presentation/colour_legend.h"
#include "presentation/comparison_table.h"
#include "presentation/plot_axes.h"

namespace lumora {

// What the guides the figure draws around a picture in the view stand for: its two axes and,
// for a colour map, the legend of its colours and the key of a comparison. All positions are
// in the view's coordinates.
struct plot_guides {
    QRect plot;        // the picture's pixels
    plot_axis across;  // along the bottom edge, first at the left
    plot_axis upward;  // along the left edge, first at the bottom
    int below = 0;     // the row of the picture's bottom edge, where the bottom axis begins
    std::optional<colour_legend> legend;
    // The key of a comparison's paths: each run's colour and what it reached; empty for one run.
    std::vector<run_key_entry> key;
};

}  // namespace lumora
