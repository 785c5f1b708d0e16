#pragma once

#include <optional>

#include "presentation/function_slice.h"
#include "presentation/picture_frame.h"
#include "presentation/plot_composition.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

class ClumoraDoc;
struct optimization_run;

// What the plot area shows for a result, by its number of variables.
enum class picture_kind {
    graph,  // one variable: the graph of the function
    map,    // two: the colour map with the path
    slice,  // three or more: the colour map of a slice through the result, with the path's
            // projection
};

// The kind for a result of n variables (n >= 1).
picture_kind picture_kind_for(std::size_t n);

// The colour maps kept from one paint to the next: the map of a two-variable result and the
// slice of a result of more.
struct kept_pictures {
    kept_colour_map map;
    kept_slice_map slice;
};

// The picture in the plot area and what its edges stand for.
struct result_picture {
    picture_kind kind = picture_kind::map;
    raster_surface image{0, 0};
    picture_frame frame;
};

// The picture of the document's result in area: for two variables (the document's
// two_dimensional) the composed plot, as paint_plot makes it; for one the graph; for more the
// slice along axes, or along x_1 and x_2 when axes do not name two coordinates of the problem.
// Nothing while the document holds no result. Nothing of the document changes.
// options hold for the map of two variables.
std::optional<result_picture> paint_result_picture(const ClumoraDoc& doc, kept_pictures& kept,
                                                   const plot_area& area, slice_axes axes = {},
                                                   const plot_options& options = {});

}  // namespace lumora
