/*
 * Checks where axis ticks fall, in pixels along an axis, and which labels they carry. One test
 * compares whole tick lists with a table; the other takes the axes of a rectangle from map_axes
 * and sends each tick's offset back through pixel_to_point, so that axis and colour map must agree
 * on the value at that place.
 */
#include "presentation/plot_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "presentation/plot_mapping.h"

namespace lumora {
namespace {

struct expected_tick {
    std::int32_t at;
    std::string label;
    friend bool operator==(const expected_tick&, const expected_tick&) = default;
};

// Keeps only the offset and label of each tick, in the order pixel_ticks returns them, so that a
// whole list can be compared at once.
std::vector<expected_tick> ticks_of(const plot_axis& axis, std::int32_t length,
                                    std::int32_t max_ticks) {
    std::vector<expected_tick> ticks;
    for (const axis_tick<std::int32_t>& tick : pixel_ticks(axis, length, max_ticks)) {
        ticks.push_back({tick.at, tick.label});
    }
    return ticks;
}

// An offset is (value - first) / (last - first) * length. For the axis from -0.3 to 0.95 the tick
// 0 stands at 0.3 / 1.25 * 500 = 120 and 0.5 at 0.8 / 1.25 * 500 = 320. Ticks come in rising order
// of value, so on the reversed axis the offsets fall from 500 to 0. Equal ends, where that
// quotient would be 0 / 0, give one tick at 0.
TEST(PlotAxes, RoundTicksAtTheirPixels) {
    const struct {
        const char* label;
        double first, last;
        std::int32_t length, max_ticks;
        std::vector<expected_tick> ticks;
    } cases[] = {
        {"the default square",
         -2,
         2,
         500,
         6,
         {{0, "-2"}, {125, "-1"}, {250, "0"}, {375, "1"}, {500, "2"}}},
        {"a reversed axis",
         2,
         -2,
         500,
         6,
         {{500, "-2"}, {375, "-1"}, {250, "0"}, {125, "1"}, {0, "2"}}},
        {"tenths",
         0,
         1,
         500,
         6,
         {{0, "0"}, {100, "0.2"}, {200, "0.4"}, {300, "0.6"}, {400, "0.8"}, {500, "1"}}},
        {"fewer ticks asked", -10, 10, 500, 3, {{0, "-10"}, {250, "0"}, {500, "10"}}},
        {"ends between ticks", -0.3, 0.95, 500, 4, {{120, "0"}, {320, "0.5"}}},
        {"equal ends", 3, 3, 500, 6, {{0, "3"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ticks_of({c.first, c.last, "x"}, c.length, c.max_ticks), c.ticks) << c.label;
    }
}

// A tick stands on the column whose sample is nearest its value: the colour there is that of
// the tick's value, up to half a pixel.
TEST(PlotAxes, ATickStandsWhereTheMapShowsItsValue) {
    // Corners that are not round numbers keep most ticks from falling exactly on a pixel, so
    // rounding to the nearest one matters.
    const std::array<RealVector, 2> rectangle{RealVector{-3.7, 0.01}, RealVector{12.2, 0.2}};
    const std::array<plot_axis, 2> axes = map_axes(rectangle);
    EXPECT_EQ(axes[0].name, "x_1");
    EXPECT_EQ(axes[1].name, "x_2");
    for (int coordinate = 0; coordinate < 2; ++coordinate) {
        const plot_axis& axis = axes[coordinate];
        const double step = (axis.last - axis.first) / 500;
        const std::vector<axis_tick<std::int32_t>> ticks = pixel_ticks(axis, 500, 8);
        // Without this an empty list would pass, since the loop below would check nothing.
        ASSERT_GE(ticks.size(), 3U);
        for (const axis_tick<std::int32_t>& tick : ticks) {
            // Offsets count right across and up the vertical axis, as pixel_to_point's do.
            const RealVector point = coordinate == 0
                                         ? pixel_to_point(view_plot_area, tick.at, 0, rectangle)
                                         : pixel_to_point(view_plot_area, 0, tick.at, rectangle);
            // The value is read back from the label's text, so a wrong label fails as well as a
            // wrong place. The allowance is half a pixel in the axis's units, about 0.016 for x_1,
            // plus a little for floating-point rounding.
            EXPECT_LE(std::abs(point[coordinate] - std::stod(tick.label)), step / 2 + 1e-12)
                << tick.label;
        }
    }
}

}  // namespace
}  // namespace lumora
