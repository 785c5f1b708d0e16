#include "presentation/path_composer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "presentation/plot_composition.h"
#include "support/checked_conversion.h"

namespace lumora {
namespace {

const std::array<RealVector, 2> rectangle{RealVector{-2, -2}, RealVector{2, 2}};

// Every element drawn in full, one after the other.
void draw_every_element(raster_surface& surface, const path_store& path, const plot_area& area) {
    // Fills a 4 x 4 square from two pixels left of and above the point to one pixel right of and
    // below it: a point at column 10 covers columns 8 to 11. The subtraction is done in 64 bits
    // and then clamped, because a point far outside can have a coordinate at the lowest 32-bit
    // value, where subtracting 2 would overflow.
    const auto marker = [&](pixel at, rgb32 colour) {
        surface.fill_solid_rect(clamp_to_int32(std::int64_t{at.column} - 2),
                                clamp_to_int32(std::int64_t{at.row} - 2), 4, 4, colour);
    };
    surface.set_pen(black_rgb32);
    const pixel first = point_to_pixel(area, path[0], rectangle);
    surface.move_to(first.column, first.row);
    // The order decides which colour wins where shapes overlap. The red marker goes first, so the
    // first segment crosses it, and each later marker lies over the segment that leads to it.
    marker(first, red_rgb32);
    for (std::size_t i = 1; i < path.size(); ++i) {
        const pixel next = point_to_pixel(area, path[i], rectangle);
        surface.line_to(next.column, next.row);
        marker(next, black_rgb32);
    }
}

// A white-and-grey background, so that every drawn pixel shows.
raster_surface background(const plot_area& area) {
    raster_surface surface(static_cast<std::int32_t>(area.width()),
                           static_cast<std::int32_t>(area.height()));
    for (std::int32_t y = 0; y < surface.height(); ++y) {
        for (std::int32_t x = 0; x < surface.width(); ++x) {
            // Green takes the low eight bits of the column, so it repeats every 256 columns:
            // column 300 gets 44.
            surface.set_pixel(x, y, make_rgb32(255, static_cast<std::uint8_t>(x), 200));
        }
    }
    return surface;
}

// The bounds come from a alone, so b must be at least as large; the callers here build both from
// one plot area.
bool same_pixels(const raster_surface& a, const raster_surface& b) {
    for (std::int32_t y = 0; y < a.height(); ++y) {
        for (std::int32_t x = 0; x < a.width(); ++x) {
            if (a.pixel_at(x, y) != b.pixel_at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Long random paths of the kinds runs produce: a walk that creeps (many elements per pixel),
// one that bounces between a few points, jumps across and beyond the rectangle, and points that
// are not finite; the first steps return onto the start, where the red marker lies.
void fill_random_path(path_store& path, std::mt19937_64& random, std::size_t count, int kind) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    path.clear();
    RealVector x{unit(random), unit(random)};
    // The first two elements are the same point, which puts a black marker exactly over the red
    // one. A count of 1 leaves a single element.
    for (std::size_t i = 0; i < count && i < 2; ++i) {
        path.push_back(x);
    }
    const std::vector<RealVector> corners{{-1, 1}, {1.5, 0.25}, {-2, -2}, {2, 2}, {0.001, 0}};
    for (std::size_t i = 2; i < count; ++i) {
        switch (kind) {
            case 0:
                // On the 500-pixel plot, 4 units wide, a step of at most 0.001 moves an eighth of
                // a pixel or less.
                x = x + RealVector{unit(random) * 1e-3, unit(random) * 1e-3};
                break;
            case 1:
                // The jitter can change the pixel: x = -1 lies exactly at column 125, so a
                // slightly smaller value truncates to 124.
                x = corners[random() % corners.size()] + RealVector{unit(random) * 1e-3, 0};
                break;
            case 2:
                x = RealVector{unit(random) * 3, unit(random) * 3};
                break;
            default: {
                // Only the first coordinate takes these values; the second stays finite, within
                // 2.5 of zero.
                const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(), -1e300, 0.5};
                x = RealVector{odd[random() % 4], unit(random) * 2.5};
                break;
            }
        }
        path.push_back(x);
    }
}

// One generator runs through all the cases, so each path depends on the draws before it, and
// reordering or removing a case changes the later paths. On the 37 x 23 area far more elements
// share a pixel than on the large plot.
TEST(PathComposer, DrawsWhatDrawingEveryElementDraws) {
    std::mt19937_64 random(2024);
    const plot_area areas[] = {view_plot_area, {0, 0, 37, 23}};
    for (const plot_area& area : areas) {
        for (int kind = 0; kind < 4; ++kind) {
            for (const std::size_t count :
                 {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{20000}}) {
                path_store path;
                fill_random_path(path, random, count, kind);
                raster_surface expected = background(area);
                draw_every_element(expected, path, area);

                raster_surface composed = background(area);
                path_composer composer(area, rectangle);
                composer.draw_up_to(composed, path, path.size());
                EXPECT_TRUE(same_pixels(composed, expected))
                    << "kind " << kind << ", " << count << " elements, width " << area.width();
                // The count must reach the path's size however many elements added no new pixels.
                EXPECT_EQ(composer.drawn(), path.size());
            }
        }
    }
}

// A long path that jumps across the whole plot covers it: once few pixels keep another colour
// the composer only draws the steps that may reach them, and once none does it stops. Its
// picture stays the one of drawing every element, through the covering and after it.
TEST(PathComposer, ALongJumpingPathCoveringThePlotDrawsWhatEveryElementDraws) {
    std::mt19937_64 random(11);
    for (const std::size_t count : {std::size_t{60000}, std::size_t{300000}}) {
        path_store path;
        fill_random_path(path, random, count, 2);
        raster_surface expected = background(view_plot_area);
        draw_every_element(expected, path, view_plot_area);

        raster_surface composed = background(view_plot_area);
        path_composer composer(view_plot_area, rectangle);
        composer.draw_up_to(composed, path, path.size());
        EXPECT_TRUE(same_pixels(composed, expected)) << count << " elements";
        EXPECT_EQ(composer.drawn(), path.size());
    }
}

// The counts are totals from the start of the path, not increments. The repeated 400 has nothing
// new to draw and the 399 asks for less than is already drawn; neither may disturb the pixels or
// the calls that follow.
TEST(PathComposer, DrawingInPiecesDrawsTheSame) {
    std::mt19937_64 random(7);
    for (int kind = 0; kind < 4; ++kind) {
        path_store path;
        fill_random_path(path, random, 5000, kind);
        raster_surface whole = background(view_plot_area);
        path_composer at_once(view_plot_area, rectangle);
        at_once.draw_up_to(whole, path, path.size());

        raster_surface pieces = background(view_plot_area);
        path_composer growing(view_plot_area, rectangle);
        for (const std::size_t count : {1, 2, 3, 400, 400, 399, 2500, 5000}) {
            growing.draw_up_to(pieces, path, count);
        }
        EXPECT_TRUE(same_pixels(pieces, whole)) << "kind " << kind;
    }
}

}  // namespace
}  // namespace lumora
