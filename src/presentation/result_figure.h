#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "presentation/colour_legend.h"
#include "presentation/comparison_table.h"
#include "presentation/figure_frame.h"
#include "presentation/line_chart_layout.h"
#include "presentation/picture_frame.h"
#include "presentation/raster_surface.h"

namespace lumora {

// What a figure for slides is made of: the plain picture of a result, unchanged, what its edges
// stand for, what its colours mean (none for the graph), the key of a comparison's runs (empty
// for one run) and the title's lines (the slice's, say; none for the map and the graph).
struct figure_parts {
    raster_surface picture{0, 0};
    picture_frame frame;
    std::optional<colour_legend> legend;
    std::vector<run_key_entry> key;
    std::vector<std::string> title;
    colour_scaling colours = colour_scaling::linear;  // how the legend's levels were spread
};

// A tick of a figure's axis: the column (across) or row (upward) it stands on, and its label.
struct figure_tick {
    std::int32_t at = 0;
    std::string label;
    friend bool operator==(const figure_tick&, const figure_tick&) = default;
};

// A figure laid out in pixels: its size, where the picture's top-left pixel stands, the ticks
// of its two axes, the legend's border labels from the largest value down, the key's texts, and
// the things to draw over a white background and the picture, in drawing order. The picture's
// pixel (column, row) is the figure's (picture_left + column, picture_top + row); frame maps
// between the figure's pixels and the data.
struct figure_layout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t picture_left = 0;
    std::int32_t picture_top = 0;
    figure_frame frame;
    raster_surface picture{0, 0};
    std::vector<figure_tick> across;
    std::vector<figure_tick> upward;
    std::vector<std::string> legend_borders;
    std::vector<std::string> key;
    std::vector<chart_item> items;
};

// Lays the figure out once: the title on top; below it the picture, framed by a line along its
// left and its bottom edge with the ticks of its two axes (as many as fit without their labels
// touching), their labels and the axes' names (the upward one turned a quarter turn); right of
// the picture the colour legend (what the values run over, a bar of the colour levels from the
// largest value down with the value at every border, written alternately right and left of the
// bar, a note beside the level that holds 0, a black swatch with what black stands for) and
// below it the key, a swatch of each run's path colour and its text. A tick stands on the
// pixel whose sample is its value.
figure_layout lay_out_figure(figure_parts parts);

// The same guides arranged for a window that writes its own texts beside the picture (corner
// labels below and right of it, a slice's title below it): no title; the vertical axis left of
// the picture as lay_out_figure draws it, its labels kept within the picture's rows; the across
// axis across_drop rows below the picture's bottom edge, clear of the texts there; below the
// across axis's name, a blank line apart, the legend and below it the key, from the picture's
// left edge.
figure_layout lay_out_window_guides(figure_parts parts, std::int32_t across_drop);

// The columns left of the picture that the vertical axis takes when its widest label is
// widest_label pixels wide: the picture's left edge in a figure.
std::int32_t upward_axis_room(std::int32_t widest_label);

// The figure as a picture of its size: white, the picture at its place, the items over it.
raster_surface draw_figure(const figure_layout& layout);

}  // namespace lumora
