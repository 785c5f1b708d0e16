#pragma once

#include <span>
#include <string>

#include "presentation/line_chart_layout.h"
#include "presentation/raster_surface.h"

namespace lumora {

class svg_document;

// The picture of a laid-out chart: its items drawn in order on a surface of the layout's size,
// every pixel clipped to it.
raster_surface draw_line_chart(const line_chart_layout& layout);

// The same chart as a standalone SVG document of the layout's size in pixels: every item at the
// place it has in the picture (the pixel (column, row) being the square from (column, row) to
// (column + 1, row + 1)), the texts in a monospaced font of the chart font's advance.
std::string line_chart_svg(const line_chart_layout& layout);

// The same drawings of items alone, onto a surface or into a document that holds what lies
// below them: a figure draws its axes and legend this way around its picture.
void draw_chart_items(raster_surface& surface, std::span<const chart_item> items);
void write_chart_items(svg_document& document, std::span<const chart_item> items);

}  // namespace lumora
