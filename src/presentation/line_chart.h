#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "presentation/raster_surface.h"

namespace lumora {

// How an axis places its values: evenly, or evenly in their decimal logarithm.
enum class axis_scale { linear, log10 };

// An axis of a line chart: its title, its scale and the values its ends stand for. An end that
// is not given follows the data, rounded out to a tick; a given end is kept as it is. A reversed
// axis runs from its high end to its low one (an x axis of distances that fall to the right).
struct line_chart_axis {
    std::string title;
    axis_scale scale = axis_scale::linear;
    std::optional<double> low;
    std::optional<double> high;
    bool reversed = false;
};

struct chart_point {
    double x = 0.0;
    double y = 0.0;
};

// How a series joins its points: by straight lines, or by steps that keep each point's value
// up to the next point's x, where they rise or fall to its value (as a distribution function).
enum class series_shape { polyline, steps };

// One series of a chart: its points in the order they are joined, and faint curves of the same
// shape and colour drawn behind every series (the single runs behind a summary curve, say). A
// point that is not finite, or not above 0 on a log axis, is skipped: its neighbours are joined.
// A series with a label is listed in the legend. marks puts a small square on each point;
// background_alpha, when given, draws the faint curves less faintly than the layout's own
// alpha (the quartiles around a median, say).
struct line_series {
    std::string label;
    rgb32 colour = black_rgb32;
    series_shape shape = series_shape::polyline;
    std::vector<chart_point> points;
    std::vector<std::vector<chart_point>> background;
    bool marks = false;
    std::optional<std::uint8_t> background_alpha = std::nullopt;
};

// A vertical line across the plot at x, with a label at its top (an evaluation budget, say).
struct chart_marker {
    double x = 0.0;
    std::string label;
    rgb32 colour = make_rgb32(90, 90, 90);
};

// The corner of the plot that the legend lies in.
enum class legend_corner { top_left, top_right, bottom_left, bottom_right };

// A chart of lines against an x axis and a y axis, with a title, a note line under it (none when
// empty) and a legend. The axes span the data of every series, its background curves and the
// markers, unless their ends are given.
struct line_chart {
    std::string title;
    std::string note;
    line_chart_axis x_axis;
    line_chart_axis y_axis;
    std::vector<line_series> series;
    std::vector<chart_marker> markers;
    legend_corner legend = legend_corner::top_left;
    // The picture's size in pixels; see lay_out_line_chart for the sizes it accepts.
    std::int32_t width = 800;
    std::int32_t height = 500;
};

// A colour for series k that tells it from its neighbours on white: ten colours in turn.
inline rgb32 chart_palette_colour(std::size_t k) {
    constexpr std::array<rgb32, 10> palette{
        make_rgb32(31, 119, 180),  make_rgb32(255, 127, 14),  make_rgb32(44, 160, 44),
        make_rgb32(214, 39, 40),   make_rgb32(148, 103, 189), make_rgb32(140, 86, 75),
        make_rgb32(227, 119, 194), make_rgb32(127, 127, 127), make_rgb32(188, 189, 34),
        make_rgb32(23, 190, 207),
    };
    return palette.at(k % palette.size());
}

}  // namespace lumora
