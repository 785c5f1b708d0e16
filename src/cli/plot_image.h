#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/chart_file.h"

#include "presentation/plot_composition.h"

namespace lumora {

class ClumoraDoc;

// The picture the view shows in its plot area for the document's result, pixel for pixel, as
// the bytes of a PNG file: the colour map with the path for two variables, the graph for one,
// the slice along x_1 and x_2 for more; with markers, for two variables the rings at the start
// and the end of the path drawn over it, as the view draws them when asked to. Nothing when the
// document holds no result; std::bad_alloc when the memory for the picture or its encoding runs
// out.
// options (logarithmic colours, contour lines) hold for the map of two variables.
std::optional<std::vector<unsigned char>> plot_png(ClumoraDoc& doc, bool markers = false,
                                                   const plot_options& options = {});

// The figure of the document's result (its picture as plot_png draws it, with its axes, legend,
// key and title) as the bytes of a PNG file or the text of an SVG document. Nothing when the
// document holds no result; std::bad_alloc when the memory for it runs out.
std::optional<std::string> figure_file(ClumoraDoc& doc, chart_format format, bool markers = false,
                                       const plot_options& options = {});

}  // namespace lumora
