#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "presentation/line_chart.h"
#include "presentation/line_chart_axes.h"
#include "presentation/plot_mapping.h"

namespace lumora {

// A place on a chart in pixels, between pixel centres as well as on them.
struct pixel_position {
    double column = 0.0;
    double row = 0.0;
};

// The pixels of a chart's plot region and the axes its edges stand for: x from the left
// column to the right one, y from the bottom row to the top one.
struct line_chart_frame {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    chart_axis_layout x;
    chart_axis_layout y;

    [[nodiscard]] std::int32_t right() const { return left + width - 1; }
    [[nodiscard]] std::int32_t bottom() const { return top + height - 1; }

    // The column (not rounded) of x and the row of y; nothing for a value the axis cannot
    // show. Values beyond the axes' ends lie outside the region, no further than 10^9 pixels.
    [[nodiscard]] std::optional<double> column_at(double x_value) const;
    [[nodiscard]] std::optional<double> row_at(double y_value) const;
    // Where a point lies: column_at its x, row_at its y.
    [[nodiscard]] std::optional<pixel_position> position(chart_point point) const;
    // The pixel of a point inside the region: its position rounded to the nearest.
    [[nodiscard]] std::optional<pixel> pixel_of(chart_point point) const;
};

// The pixels of a series on a frame: its points joined as its shape says, cut to the plot
// region, as runs of pixels, each a polyline of its own (a series that leaves the region and
// comes back is two runs). Consecutive pixels of one column are reduced to the first, the
// lowest, the highest and the last of them, so that a run has at most four pixels a column and
// draws the same pixels as all of them would; a lone point inside the region is a run of one.
std::vector<std::vector<pixel>> trace_series(std::span<const chart_point> points,
                                             series_shape shape, const line_chart_frame& frame);

}  // namespace lumora
