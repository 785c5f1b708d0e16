#pragma once

#include <cstdint>
#include <string_view>

#include "presentation/raster_surface.h"

namespace lumora {

// Where the given point lies along a text: at its start, its middle or its end.
enum class text_anchor { start, middle, end };

// Which way a text runs: left to right, or bottom to top (turned a quarter turn
// counter-clockwise, as the title of a vertical axis).
enum class text_direction { across, upward };

// The length in pixels of a UTF-8 text in the chart font: chart_font_advance per code point,
// bytes that are not UTF-8 counting as one replacement character each.
std::int32_t text_width(std::string_view text);

// The offset from the anchor point to the start of a text of this width: 0, -width / 2 (rounded
// toward the start) or -width.
std::int32_t anchor_offset(std::int32_t width, text_anchor anchor);

// Draws a UTF-8 text in the chart font and in colour, with its baseline through (x, y): across,
// the glyphs' cells span rows y - chart_font_ascent ... y + chart_font_descent - 1 and start at
// column x + anchor_offset; upward, the same turned a quarter turn counter-clockwise about (x, y),
// so the text runs up from row y - 1 - anchor_offset with the glyphs' tops to the left. Only the
// glyphs' ink is set; the rest of each cell keeps its pixels. Clipped to the surface.
void draw_text(raster_surface& surface, std::int32_t x, std::int32_t y, std::string_view text,
               rgb32 colour, text_anchor anchor = text_anchor::start,
               text_direction direction = text_direction::across);

}  // namespace lumora
