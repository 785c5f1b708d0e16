#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "presentation/line_chart.h"
#include "presentation/line_chart_frame.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_text.h"

namespace lumora {

// The things a chart is drawn with, in pixels. Both drawings of a chart, the picture and the
// SVG document, draw the same things at the same places: the pixel (column, row) of the
// picture is the square [column, column + 1] x [row, row + 1] of the document.

// The pixels left ... left + width - 1 of rows top ... top + height - 1, filled.
struct chart_fill {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    rgb32 colour = white_rgb32;
    friend bool operator==(const chart_fill&, const chart_fill&) = default;
};

// Where a polyline comes from: a series, and which of its faint curves (none for the series's
// own line), so that a click on a curve can tell which run it shows.
struct chart_source {
    std::size_t series = 0;
    std::optional<std::size_t> background;
    friend bool operator==(const chart_source&, const chart_source&) = default;
};

// Lines from point to point through the given pixels, both ends included, as a square pen
// width pixels wide whose top-left pixel is (width - 1) / 2 pixels above and left of the line's
// (a lone point is that square). alpha below 255 blends the pixels the lines cover with what
// lies below, each pixel once; dash above 0 draws dash pixels, leaves dash out, and so on.
struct chart_polyline {
    std::vector<pixel> points;
    rgb32 colour = black_rgb32;
    std::int32_t width = 1;
    std::uint8_t alpha = 255;
    std::int32_t dash = 0;
    // Set for the lines of a series and of its faint curves, and for nothing else.
    std::optional<chart_source> source;
    friend bool operator==(const chart_polyline&, const chart_polyline&) = default;
};

// A text in the chart font with its baseline through at (draw_text); bold draws it again one
// pixel to the right.
struct chart_text {
    pixel at;
    std::string text;
    rgb32 colour = black_rgb32;
    text_anchor anchor = text_anchor::start;
    text_direction direction = text_direction::across;
    bool bold = false;
    friend bool operator==(const chart_text&, const chart_text&) = default;
};

using chart_item = std::variant<chart_fill, chart_polyline, chart_text>;

// An entry of the legend: a series' label and colour.
struct chart_legend_entry {
    std::string label;
    rgb32 colour = black_rgb32;
};

// A chart laid out: its size, its plot region with the axes, the legend's entries, and the
// things to draw, in drawing order.
struct line_chart_layout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    line_chart_frame frame;
    std::vector<chart_legend_entry> legend;
    std::vector<chart_item> items;
};

// The alpha of the faint curves behind the series.
inline constexpr std::uint8_t faint_alpha = 56;
// The widths of a series' line and of its faint curves.
inline constexpr std::int32_t series_width = 2;
inline constexpr std::int32_t faint_width = 1;

// Lays the chart out once, in pixels: a white picture; the title on top, the note under it; the
// plot region framed in black, with grey grid lines at the ticks; the axes' ticks, labels and
// titles below and left of it; then, cut to the region, the faint curves of every series, the
// markers' dashed lines, the series in order (each with its marks) and the markers' labels;
// last the legend in its corner of the region, listing the series that have a label. Texts too
// long for their place are cut short with an ellipsis. The size is taken within 160 x 120 ...
// 8192 x 8192 pixels.
line_chart_layout lay_out_line_chart(const line_chart& chart);

}  // namespace lumora
