#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/real_vector.h"
#include "presentation/chart_axes.h"

namespace lumora {

// One axis of a picture: the values its two ends stand for, and its name.
struct plot_axis {
    double first = 0.0;  // at the left edge (across) or the bottom edge (upward)
    double last = 1.0;   // at the right edge or the top edge
    std::string name;
};

// The round ticks (value_ticks, at most max_ticks) of an axis length pixels long whose ends
// stand for axis.first (offset 0) and axis.last (offset length), in either order, each at its
// offset from the first end: (value - first) / (last - first) x length, rounded to the nearest
// pixel. So a tick stands on the pixel whose sample is its value, where there is one. An axis
// whose two ends are equal has its one tick at offset 0.
std::vector<axis_tick<std::int32_t>> pixel_ticks(const plot_axis& axis, std::int32_t length,
                                                 std::int32_t max_ticks);

// The axes of the colour map of a rectangle: x_1 across, from the first corner's first
// coordinate to the second's, and x_2 upward, from the first corner's second coordinate to the
// second's. Both corners must have at least two coordinates.
std::array<plot_axis, 2> map_axes(const std::array<RealVector, 2>& rectangle);

}  // namespace lumora
