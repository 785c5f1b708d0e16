#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/chart_font.h"
#include "presentation/line_chart_layout.h"

// What the parts of a line chart's layout share: its spacings and the making of its items.
namespace lumora::line_chart_parts {

inline constexpr std::int32_t margin = 10;
inline constexpr std::int32_t gap = 4;
inline constexpr std::int32_t line_height = chart_font_height + 2;
// From a text's baseline up to the middle of its digits, so that a label centred on a row
// has its baseline that far below it.
inline constexpr std::int32_t digit_middle = 5;

// text cut short to at most max_width pixels, its end replaced by an ellipsis.
std::string fit_text(const std::string& text, std::int32_t max_width);

// A polyline of one colour, opaque, from no series.
chart_polyline polyline_of(std::vector<pixel> points, rgb32 colour, std::int32_t width = 1,
                           std::int32_t dash = 0);

// The outline of the pixels left ... right of rows top ... bottom.
chart_polyline outline_of(std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, rgb32 colour);

void add_line(std::vector<chart_item>& items, pixel from, pixel to, rgb32 colour,
              std::int32_t dash = 0);

void add_text(std::vector<chart_item>& items, pixel at, std::string text, text_anchor anchor,
              rgb32 colour = black_rgb32, text_direction direction = text_direction::across);

// The legend of layout.legend's entries, in its corner of the plot region, as items added to
// the layout: a white box with a grey border, a sample of each series' line and its label. It
// holds the rows the region has room for; when entries are left out, the last row says how
// many. Labels are cut to half the region's width.
void add_legend(line_chart_layout& layout, legend_corner corner);

}  // namespace lumora::line_chart_parts
