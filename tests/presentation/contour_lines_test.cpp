#include "presentation/contour_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "presentation/colour_legend.h"
#include "presentation/plot_composition.h"

#include "test_problems.h"

namespace lumora {
namespace {

using testing::fixed_path;
using testing::formula_function;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A grid given row by row from the top, as it reads; its samples are kept in storage.
value_grid grid_of(std::int32_t width, std::int32_t height, const std::vector<double>& rows,
                   std::vector<double>& storage) {
    storage.assign(rows.size(), 0.0);
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t i = 0; i < width; ++i) {
            storage[static_cast<std::size_t>(i) * static_cast<std::size_t>(height) +
                    static_cast<std::size_t>(r)] =
                rows[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(i)];
        }
    }
    return {width, height, storage, nullptr};
}

// A segment with its ends in a fixed order, so that cases need not guess the direction.
contour_segment normalised(contour_segment s) {
    if (std::tie(s.x1, s.y1) < std::tie(s.x0, s.y0)) {
        std::swap(s.x0, s.x1);
        std::swap(s.y0, s.y1);
    }
    return s;
}

std::vector<contour_segment> sorted_segments(std::vector<contour_segment> segments) {
    std::transform(segments.begin(), segments.end(), segments.begin(), normalised);
    std::sort(segments.begin(), segments.end(), [](const auto& a, const auto& b) {
        return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
    });
    return segments;
}

TEST(ContourSegments, MarchingSquaresOnSmallGrids) {
    const struct {
        const char* label;
        std::int32_t width, height;
        std::vector<double> rows;
        std::vector<double> levels;
        std::vector<contour_segment> expected;
    } cases[] = {
        {"one corner above, crossings interpolated", 2, 2, {4, 0, 0, 0}, {1}, {{0, 0.75, 0.75, 0}}},
        {"a vertical line between two columns", 2, 2, {0, 2, 0, 2}, {1}, {{0.5, 0, 0.5, 1}}},
        {"a value on the level counts as above", 2, 2, {1, 0, 1, 0}, {1}, {{0, 0, 0, 1}}},
        {"no level between the values", 2, 2, {0, 1, 2, 3}, {5}, {}},
        {"two levels in one cell",
         2,
         2,
         {0, 4, 0, 4},
         {1, 3},
         {{0.25, 0, 0.25, 1}, {0.75, 0, 0.75, 1}}},
        {"a saddle whose mean is above: the corners below are cut off",
         2,
         2,
         {2, 0, 0, 2},
         {0.5},
         {{0, 0.75, 0.25, 1}, {0.75, 0, 1, 0.25}}},
        {"a saddle whose mean is below: the corners above are cut off",
         2,
         2,
         {1, 0, 0, 1},
         {0.6},
         {{0, 0.4, 0.4, 0}, {0.6, 1, 1, 0.6}}},
        {"a cell with a value not a number has no line",
         3,
         2,
         {0, 2, nan, 0, 2, 4},
         {1},
         {{0.5, 0, 0.5, 1}}},
        {"nor one with an infinite value", 2, 2, {0, inf, 0, 2}, {1}, {}},
        {"a single column has no cells", 1, 3, {0, 1, 2}, {0.5}, {}},
    };
    for (const auto& c : cases) {
        std::vector<double> storage;
        const value_grid grid = grid_of(c.width, c.height, c.rows, storage);
        const std::vector<contour_segment> found =
            sorted_segments(contour_segments(grid, c.levels));
        const std::vector<contour_segment> expected = sorted_segments(c.expected);
        ASSERT_EQ(found.size(), expected.size()) << c.label;
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_DOUBLE_EQ(found[k].x0, expected[k].x0) << c.label << " " << k;
            EXPECT_DOUBLE_EQ(found[k].y0, expected[k].y0) << c.label << " " << k;
            EXPECT_DOUBLE_EQ(found[k].x1, expected[k].x1) << c.label << " " << k;
            EXPECT_DOUBLE_EQ(found[k].y1, expected[k].y1) << c.label << " " << k;
        }
    }
}

TEST(LegendBorders, AreTheSharedBordersAscending) {
    colour_legend legend;
    legend.levels = {{red_rgb32, 5, 9, false},
                     {black_rgb32, 2, 5, false},
                     {white_rgb32, -1, 2, true},
                     {black_rgb32, -inf, -1, false}};
    EXPECT_EQ(legend_borders(legend), (std::vector<double>{-1, 2, 5}));
}

// The lines lie where the colours change: every pixel a line passes over lies beside a pixel of
// another colour, and every change of colour between neighbours has a line beside it.
TEST(ContourLines, FollowTheBordersOfTheMapsColours) {
    const fixed_path problem(std::make_unique<formula_function>(
                                 [](const RealVector& x) { return x[0] * x[0] + 3 * x[1] * x[1]; }),
                             {-2, -2}, {2, 2}, {{1, 1}});
    const plot_area area{0, 0, 60, 40};
    for (const colour_scaling scaling : {colour_scaling::linear, colour_scaling::logarithmic}) {
        colour_cache cache;
        cache.fill(area, *problem.objective, problem.rectangle, 1, scaling);
        raster_surface map(60, 40);
        cache.paint(map);
        raster_surface lined = map;
        draw_contour_lines(lined, cache);
        const auto differs_nearby = [&](std::int32_t x, std::int32_t y) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                for (std::int32_t dy = -1; dy <= 1; ++dy) {
                    const std::int32_t nx = x + dx;
                    const std::int32_t ny = y + dy;
                    if (0 <= nx && nx < 60 && 0 <= ny && ny < 40 &&
                        map.pixel_at(nx, ny) != map.pixel_at(x, y)) {
                        return true;
                    }
                }
            }
            return false;
        };
        int lined_pixels = 0;
        for (std::int32_t y = 0; y < 40; ++y) {
            for (std::int32_t x = 0; x < 60; ++x) {
                if (lined.pixel_at(x, y) == contour_rgb32) {
                    ++lined_pixels;
                    EXPECT_TRUE(differs_nearby(x, y)) << x << ", " << y;
                }
                if (x + 1 < 60 && map.pixel_at(x, y) != map.pixel_at(x + 1, y)) {
                    EXPECT_TRUE(lined.pixel_at(x, y) == contour_rgb32 ||
                                lined.pixel_at(x + 1, y) == contour_rgb32)
                        << x << ", " << y;
                }
            }
        }
        EXPECT_GT(lined_pixels, 100);
    }
}

TEST(ComposePlot, WithoutOptionsIsThePlainPlot) {
    const fixed_path problem(
        std::make_unique<formula_function>([](const RealVector& x) { return x[0] - x[1] * x[1]; }),
        {-2, -2}, {2, 2}, {{1, 1}, {0, 0}});
    const plot_area area{0, 0, 30, 20};
    colour_cache plain_cache;
    raster_surface plain(30, 20);
    paint_colour_map(plain, plain_cache, area, problem);
    draw_approximations(plain, problem, area);
    colour_cache cache;
    const raster_surface composed = compose_plot(area, cache, problem, {});
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 30; ++x) {
            ASSERT_EQ(composed.pixel_at(x, y), plain.pixel_at(x, y)) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace lumora
