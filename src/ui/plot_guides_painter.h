#pragma once

#include <QRect>
#include <optional>
#include <vector>

#include "presentation/colour_legend.h"
#include "presentation/comparison_table.h"
#include "presentation/plot_axes.h"

class QFontMetrics;
class QPainter;

namespace lumora {

// What helps to read a picture in the plot area: its two axes and, for a colour map, the
// legend of its colours. All positions are in the painter's coordinates.
struct plot_guides {
    QRect plot;        // the picture's pixels
    plot_axis across;  // along the bottom edge, first at the left
    plot_axis upward;  // along the left edge, first at the bottom
    int below = 0;     // the first row free below the picture (under the lower corner label)
    std::optional<colour_legend> legend;
    // The key of a comparison's paths: each run's colour and what it reached; empty for one run.
    std::vector<run_key_entry> key;
};

// Draws the guides around the picture, never over it, as the figure's renderer draws them
// (result_figure's lay_out_window_guides and draw_figure, in its bitmap font): the ticks of
// `upward` with their labels and its name left of the picture; from row `below` down, under the
// picture's columns, a line with the ticks of `across`, their labels and its name; below them
// the legend of the colours and below all of them the key of a comparison. A tick stands on the
// pixel whose sample is its value.
void draw_plot_guides(QPainter& painter, const plot_guides& guides);

// The rectangle draw_plot_guides paints into; it reaches left of the picture. The guides are
// drawn in the figure's own font, whatever metrics say.
[[nodiscard]] QRect plot_guides_extent(const QFontMetrics& metrics, const plot_guides& guides);

}  // namespace lumora
