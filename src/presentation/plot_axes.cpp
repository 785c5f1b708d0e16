/*
 * Turns an axis's value range into labelled pixel offsets, and a map's rectangle into its two
 * axes. The ticks are chosen on the ordered range, then placed relative to the first end, so a
 * descending axis works too.
 */
#include "presentation/plot_axes.h"

#include <algorithm>
#include <cmath>

#include "support/checked_conversion.h"

namespace lumora {

std::vector<axis_tick<std::int32_t>> pixel_ticks(const plot_axis& axis, std::int32_t length,
                                                 std::int32_t max_ticks) {
    const double first = axis.first;
    const double last = axis.last;
    std::vector<axis_tick<std::int32_t>> ticks;
    for (axis_tick<double>& tick :
         value_ticks(std::min(first, last), std::max(first, last), max_ticks)) {
        // Halves keep the differences finite for any two finite ends.
        const double span = last / 2 - first / 2;
        // From 10 to 0 over 200 pixels, the value 2.5 gives (1.25 - 5) / -5 = 0.75, offset 150. A
        // zero span would divide by zero.
        const double fraction = span == 0.0 ? 0.0 : (tick.at / 2 - first / 2) / span;
        ticks.push_back({truncate_to_int32(std::round(fraction * length)), std::move(tick.label)});
    }
    return ticks;
}

std::array<plot_axis, 2> map_axes(const std::array<RealVector, 2>& rectangle) {
    return {plot_axis{rectangle[0][0], rectangle[1][0], "x_1"},
            plot_axis{rectangle[0][1], rectangle[1][1], "x_2"}};
}

}  // namespace lumora
