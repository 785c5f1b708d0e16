#include "presentation/path_markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "test_problems.h"

namespace lumora {
namespace {

// A 60 x 40 plot of (0, 0) ... (6, 4): a point maps to ten pixels a unit, rows from the top.
const plot_area area{0, 0, 60, 40};
const std::array<RealVector, 2> rectangle{RealVector{0, 0}, RealVector{6, 4}};
const rgb32 map_colour = make_rgb32(0, 255, 0);

raster_surface marked(const std::vector<RealVector>& points) {
    raster_surface surface(60, 40);
    surface.fill_solid_rect(0, 0, 60, 40, map_colour);
    path_store path;
    testing::set_path(path, points);
    draw_path_ends(surface, path, area, rectangle);
    return surface;
}

// The start's ring is white between black, the end's black between white; every other pixel
// keeps its colour.
TEST(PathMarkers, RingsAroundTheStartAndTheEnd) {
    const pixel start{15, 20};  // (1.5, 2)
    const pixel end{45, 20};    // (4.5, 2)
    const raster_surface surface = marked({{1.5, 2}, {3, 3}, {4.5, 2}});
    constexpr std::int32_t r = path_marker_radius;
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 0; x < 60; ++x) {
            rgb32 expected = map_colour;
            for (const auto& [centre, middle, outline] :
                 {std::tuple{start, white_rgb32, black_rgb32},
                  std::tuple{end, black_rgb32, white_rgb32}}) {
                const double d = std::hypot(x - centre.column, y - centre.row);
                if (std::abs(d - r) < 0.5) {
                    expected = middle;
                } else if (std::abs(d - (r - 1)) < 0.5 || std::abs(d - (r + 1)) < 0.5) {
                    expected = outline;
                }
            }
            ASSERT_EQ(surface.pixel_at(x, y), expected) << x << ", " << y;
        }
    }
    // The path's own pixels at the two points are not covered.
    EXPECT_EQ(surface.pixel_at(start.column, start.row), map_colour);
    EXPECT_EQ(surface.pixel_at(end.column, end.row), map_colour);
}

TEST(PathMarkers, NothingForAnEmptyPathAndOffThePlot) {
    const raster_surface untouched = marked({{20, 20}, {-30, 50}});  // both far off the plot
    const raster_surface empty = marked({});
    for (const raster_surface* surface : {&untouched, &empty}) {
        for (std::int32_t y = 0; y < 40; ++y) {
            for (std::int32_t x = 0; x < 60; ++x) {
                ASSERT_EQ(surface->pixel_at(x, y), map_colour) << x << ", " << y;
            }
        }
    }
}

// A point so far off that its pixel saturates at the ends of the 32-bit range draws nothing and
// computes nothing beyond them.
TEST(PathMarkers, ARingAtTheEndsOfThe32BitRange) {
    raster_surface surface(10, 10);
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    surface.draw_ring(most, least, path_marker_radius, white_rgb32);
    surface.draw_ring(least, most, path_marker_radius, white_rgb32);
    for (std::int32_t y = 0; y < 10; ++y) {
        for (std::int32_t x = 0; x < 10; ++x) {
            ASSERT_EQ(surface.pixel_at(x, y), black_rgb32);
        }
    }
    // Radius 0 sets the centre alone.
    surface.draw_ring(4, 5, 0, white_rgb32);
    EXPECT_EQ(surface.pixel_at(4, 5), white_rgb32);
    EXPECT_EQ(surface.pixel_at(4, 4), black_rgb32);
}

}  // namespace
}  // namespace lumora
