/*
 * Checks that draw_contour_lines marks exactly the pixels where plain marching squares puts the
 * ends of its segments. contour_segments is first compared with segments worked out by hand; after
 * that its output is trusted as the definition, segment_ends_drawn turns it into an expected
 * picture, and first_difference compares that with the drawn one. Whole maps reach the drawing
 * through a colour_cache, hand-made grids through grid_of and grid_from. The remaining tests tie
 * the lines to the legend's borders and to the changes of colour in the map, and compare a
 * composed plot without options with one painted step by step.
 */
#include "presentation/contour_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "contour_reference.h"
#include "presentation/colour_legend.h"
#include "presentation/plot_composition.h"
#include "support/checked_conversion.h"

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
            // The grid is stored column by column while rows reads row by row. In a grid 3 wide
            // and 2 high, the value at column 2, row 0 is rows[2] and goes to storage[2 * 2 + 0] =
            // storage[4].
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
    // Compares x first and y only for equal x, so a vertical segment is ordered by its rows: (0.5,
    // 1) to (0.5, 0) becomes (0.5, 0) to (0.5, 1).
    if (std::tie(s.x1, s.y1) < std::tie(s.x0, s.y0)) {
        std::swap(s.x0, s.x1);
        std::swap(s.y0, s.y1);
    }
    return s;
}

// Makes two lists comparable element by element, whatever order the cells and levels were visited
// in. The ends are put in order before the sort, because swapping them afterwards would change the
// keys it sorted by.
std::vector<contour_segment> sorted_segments(std::vector<contour_segment> segments) {
    std::transform(segments.begin(), segments.end(), segments.begin(), normalised);
    std::sort(segments.begin(), segments.end(), [](const auto& a, const auto& b) {
        return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
    });
    return segments;
}

// The expected ends follow from linear interpolation along a cell's edges. In the first case the
// top edge falls from 4 to 0, so level 1 is crossed at (1 - 4) / (0 - 4) = 0.75, which is the end
// (0.75, 0). In the saddles the mean decides: 2, 0, 0, 2 have the mean 1, above 0.5, so the centre
// joins the high corners and the low ones are cut off; 1, 0, 0, 1 have the mean 0.5, below 0.6,
// and the high corners are cut off.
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
        // Ends the test when the counts differ, since the loop below indexes both lists up to the
        // size of found.
        ASSERT_EQ(found.size(), expected.size()) << c.label;
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_DOUBLE_EQ(found[k].x0, expected[k].x0) << c.label << " " << k;
            EXPECT_DOUBLE_EQ(found[k].y0, expected[k].y0) << c.label << " " << k;
            EXPECT_DOUBLE_EQ(found[k].x1, expected[k].x1) << c.label << " " << k;
            EXPECT_DOUBLE_EQ(found[k].y1, expected[k].y1) << c.label << " " << k;
        }
    }
}

// The pixels the contract of draw_contour_lines names: over surface, the two ends of every
// segment of the grid at levels, each rounded to the nearest pixel (an end that is not a number
// is not drawn).
raster_surface segment_ends_drawn(raster_surface surface, const value_grid& grid,
                                  std::span<const double> levels) {
    // The sum is itself rounded: the largest double below 0.5, plus 0.5, gives exactly 1, so that
    // crossing lands on pixel 1 and not 0. A faster drawing must reproduce this to agree pixel for
    // pixel.
    const auto nearest = [](double v) { return truncate_to_int32(std::floor(v + 0.5)); };
    const auto put = [&](double x, double y) {
        // An end is not a number when the difference along its edge overflows and infinity is
        // divided by infinity. The two ends are judged apart, so a segment with one such end still
        // marks the other.
        if (!std::isnan(x) && !std::isnan(y)) {
            surface.set_pixel(nearest(x), nearest(y), contour_rgb32);
        }
    };
    for (const contour_segment& s : contour_segments(grid, levels)) {
        put(s.x0, s.y0);
        put(s.x1, s.y1);
    }
    return surface;
}

// The first pixel where two pictures of one size differ, as a message; empty when none does.
std::string first_difference(const raster_surface& a, const raster_surface& b) {
    // The size comes from a alone, so b must be at least as large. The position is returned as
    // text so that a failed comparison with an empty string prints it.
    for (std::int32_t y = 0; y < a.height(); ++y) {
        for (std::int32_t x = 0; x < a.width(); ++x) {
            if (a.pixel_at(x, y) != b.pixel_at(x, y)) {
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return {};
}

double rosenbrock(const RealVector& x) {
    return (1 - x[0]) * (1 - x[0]) + 100 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]);
}
double rastrigin(const RealVector& x) {
    constexpr double two_pi = 6.283185307179586;
    return 20 + x[0] * x[0] + x[1] * x[1] -
           10 * (std::cos(two_pi * x[0]) + std::cos(two_pi * x[1]));
}
// Not a number left of x = 0 and below y = -1.
double with_holes(const RealVector& x) {
    // Either term alone makes the sum not a number outside its domain, and at y = -1 the logarithm
    // is minus infinity, so a region without finite values borders on one with them.
    return std::sqrt(x[0]) * x[1] + std::log(x[1] + 1);
}
// Flat steps of whole numbers from -17 to 17, some of which lie exactly on a border of the
// levels (on each side of 0, the borders of 17 levels over a range of 17 are close to whole
// numbers).
double steps(const RealVector& x) {
    return std::round(4 * x[0]) + std::round(4.5 * x[1]);
}

// The lines drawn over the maps of a table of problems are the rounded ends of their segments,
// pixel for pixel: the built-in functions, gallery functions, a map with holes, flat steps,
// logarithmic colours and zoomed views, on full-size and on small, uneven areas.
TEST(ContourLines, AreTheRoundedEndsOfTheSegmentsOnMaps) {
    using corners = std::array<RealVector, 2>;
    const corners square{RealVector{-2, -2}, RealVector{2, 2}};
    const dome_function builtin_0(2);
    const my_function_1 builtin_1(2);
    const my_function_2 builtin_2(2);
    const formula_function rosenbrock_function(rosenbrock);
    const formula_function rastrigin_function(rastrigin);
    const formula_function holes_function(with_holes);
    const formula_function steps_function(steps);
    const struct {
        const char* label;
        const function& objective;
        corners rectangle;
        colour_scaling scaling;
        // The smallest areas, 300 x 2 and 2 x 300, leave a single row or column of cells, the
        // least that can hold a line.
        plot_area area;
    } cases[] = {
        {"function 0", builtin_0, square, colour_scaling::linear, view_plot_area},
        {"function 1", builtin_1, square, colour_scaling::linear, view_plot_area},
        {"function 2", builtin_2, square, colour_scaling::linear, view_plot_area},
        {"function 2, logarithmic", builtin_2, square, colour_scaling::logarithmic, view_plot_area},
        {"function 2 zoomed",
         builtin_2,
         {RealVector{0.8, 0.8}, RealVector{1.2, 1.2}},
         colour_scaling::linear,
         view_plot_area},
        {"Rosenbrock",
         rosenbrock_function,
         {RealVector{-2, -1}, RealVector{2, 3}},
         colour_scaling::linear,
         view_plot_area},
        {"Rosenbrock, logarithmic",
         rosenbrock_function,
         {RealVector{-2, -1}, RealVector{2, 3}},
         colour_scaling::logarithmic,
         {0, 0, 317, 203}},
        {"Rosenbrock zoomed, logarithmic",
         rosenbrock_function,
         {RealVector{0.5, 0.2}, RealVector{1.3, 1.4}},
         colour_scaling::logarithmic,
         {0, 0, 211, 240}},
        {"Rastrigin",
         rastrigin_function,
         {RealVector{-5.12, -5.12}, RealVector{5.12, 5.12}},
         colour_scaling::linear,
         {0, 0, 301, 299}},
        {"holes", holes_function, square, colour_scaling::linear, {0, 0, 250, 170}},
        {"holes, logarithmic",
         holes_function,
         square,
         colour_scaling::logarithmic,
         {0, 0, 170, 250}},
        {"flat steps", steps_function, square, colour_scaling::linear, {0, 0, 256, 256}},
        {"flat steps, logarithmic",
         steps_function,
         square,
         colour_scaling::logarithmic,
         {0, 0, 97, 256}},
        {"a view of one pixel's width",
         builtin_1,
         {RealVector{0.1, 0.1}, RealVector{0.1000001, 0.1000001}},
         colour_scaling::linear,
         {0, 0, 120, 90}},
        {"two rows", builtin_2, square, colour_scaling::linear, {0, 0, 300, 2}},
        {"two columns", builtin_2, square, colour_scaling::linear, {0, 0, 2, 300}},
    };
    for (const auto& c : cases) {
        colour_cache cache;
        cache.fill(c.area, c.objective, c.rectangle, 1, c.scaling);
        raster_surface map(cache.width(), cache.height());
        cache.paint(map);
        // Grid and levels come from the same cache that draw_contour_lines reads below, so both
        // pictures start from the same numbers.
        const contour_field field = contour_field_of(cache);
        // Must come before the drawing below, while map still holds only colours. As the expected
        // picture starts from those colours, the comparison also fails when the drawing touches a
        // pixel that is no segment's end.
        const raster_surface expected = segment_ends_drawn(map, field.grid, field.levels);
        draw_contour_lines(map, cache);
        EXPECT_EQ(first_difference(map, expected), "") << c.label;
    }
}

// A grid of width x height values, value(i, r) at column i, row r, kept in storage.
template <typename Value>
value_grid grid_from(std::int32_t width, std::int32_t height, Value value,
                     std::vector<double>& storage) {
    std::vector<double> rows;
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t i = 0; i < width; ++i) {
            rows.push_back(value(i, r));
        }
    }
    return grid_of(width, height, rows, storage);
}

// The same lines on given grids, drawn on one thread and in blocks of a few rows on several:
// the cases where a shortcut could round differently from marching squares.
TEST(ContourLines, AreTheRoundedEndsOfTheSegmentsOnEdgeCases) {
    constexpr double level = 0.3;
    // A pseudo-random sequence, the same on every run.
    std::uint64_t state = 12345;
    // A linear congruential step modulo 2^64. The shift keeps the upper 53 bits, as many as a
    // double holds exactly, and the factor 2^-53 brings them into the range from 0 up to, but not
    // including, 1.
    const auto next_random = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * 0x1p-53;
    };
    std::vector<double> random_levels;
    random_levels.reserve(35);
    for (int k = 0; k < 35; ++k) {
        random_levels.push_back(next_random() * 10 - 5);
    }
    // contour_segments finds a value's band by binary search, so levels have to ascend.
    std::sort(random_levels.begin(), random_levels.end());
    std::vector<double> random_values;
    for (int k = 0; k < 37 * 23; ++k) {
        const double u = next_random();
        // About one value in twenty is not a number and three in twenty lie exactly on a level.
        // For the latter, u from 0.05 to 0.2 gives indices from 8 (0.05 * 170 = 8.5) to 33, within
        // the 35 levels. The rest spread from -6 to 6, a little beyond the levels' -5 to 5.
        random_values.push_back(u < 0.05  ? nan
                                : u < 0.2 ? random_levels[static_cast<std::size_t>(u * 170)]
                                          : next_random() * 12 - 6);
    }
    const struct {
        const char* label;
        std::int32_t width, height;
        std::function<double(std::int32_t, std::int32_t)> value;
        std::vector<double> levels;
    } cases[] = {
        // Every edge crossed at its middle or a few units of the last place off it, from either
        // end, at every pixel coordinate: the level halfway from 0 to twice the level.
        {"crossings at and beside the middle of every edge",
         41,
         37,
         [&](std::int32_t i, std::int32_t r) {
             const double twice = 2 * level;
             const double off = std::nextafter(twice, 1.0) - twice;
             // A chequerboard, so the two ends of each edge lie on opposite sides of the level and
             // each cell is a saddle. The high squares are 0.6 moved by -3 to 3 units in the last
             // place: at column 0, row 1 the factor is 1 % 7 - 3 = -2.
             return (i + r) % 2 == 0 ? 0.0 : twice + static_cast<double>((3 * i + r) % 7 - 3) * off;
         },
         {level}},
        {"values on the levels and one unit beside them",
         29,
         31,
         [&](std::int32_t i, std::int32_t r) {
             const double on = (i * 7 + r * 3) % 3 == 0 ? level : 0.7;
             const int side = (i + 2 * r) % 3;
             return side == 0 ? on : side == 1 ? std::nextafter(on, 0.0) : std::nextafter(on, 1.0);
         },
         {level, 0.7}},
        {"flat regions, some on a level",
         30,
         20,
         [](std::int32_t i, std::int32_t r) { return static_cast<double>((i / 7 + r / 5) % 4); },
         {1, 2, 2.5}},
        {"many levels across each edge", 12, 10,
         [](std::int32_t i, std::int32_t r) {
             // One column to the right the value rises by 37 or falls by 64, so with levels 2.9
             // apart a horizontal edge crosses about 12 or 22 of them.
             return static_cast<double>((i * 37 + r * 11) % 101);
         },
         [] {
             std::vector<double> many;
             for (int k = 1; k < 36; ++k) {
                 many.push_back(k * 2.9);
             }
             return many;
         }()},
        {"values not finite beside crossings",
         25,
         19,
         [](std::int32_t i, std::int32_t r) {
             if ((i * 5 + r * 3) % 11 == 0) {
                 return (i + r) % 2 == 0 ? nan : -inf;
             }
             return static_cast<double>((i + r) % 6) / 5;
         },
         {0.1, 0.5, 0.9}},
        {"differences that overflow",
         20,
         16,
         [](std::int32_t i, std::int32_t r) {
             // Between columns 8 and 9 the values differ by 3e308, beyond the largest double of
             // about 1.8e308, so the divisor of the interpolation is infinite. The term in r
             // varies the rows without bringing that difference back into range.
             return (i < 9 ? -1.5e308 : 1.5e308) + static_cast<double>(r) * 1e306;
         },
         {-1e308, 0, 1e307, 1e308}},
        {"subnormal differences",
         18,
         14,
         [](std::int32_t i, std::int32_t r) {
             // Neighbours differ by one or three times the smallest subnormal. The reciprocal of
             // such a difference overflows, so a drawing that multiplied by it would go wrong
             // here. The level of 20.5 units is itself rounded to 20 and so lies on samples such
             // as column 6, row 2.
             return static_cast<double>(i * 3 + r) * std::numeric_limits<double>::denorm_min();
         },
         {7 * std::numeric_limits<double>::denorm_min(),
          20.5 * std::numeric_limits<double>::denorm_min()}},
        {"random values, a few on the levels, a few not numbers", 37, 23,
         [&](std::int32_t i, std::int32_t r) {
             return random_values[static_cast<std::size_t>(r) * 37 + static_cast<std::size_t>(i)];
         },
         random_levels},
    };
    for (const auto& c : cases) {
        std::vector<double> storage;
        const value_grid grid = grid_from(c.width, c.height, c.value, storage);
        const raster_surface expected =
            segment_ends_drawn(raster_surface(c.width, c.height), grid, c.levels);
        for (const unsigned threads : {1U, 4U}) {
            // Each thread count gets an empty surface; marks left by the first run would hide
            // pixels that the second one misses.
            raster_surface drawn(c.width, c.height);
            draw_contour_lines(drawn, grid, c.levels, threads);
            EXPECT_EQ(first_difference(drawn, expected), "") << c.label << ", " << threads;
        }
    }
}

// A crossing whose edge's difference overflows lies nowhere: it once marked the map's top-left
// pixel, far from any line.
TEST(ContourLines, AnOverflowingDifferenceMarksNoStrayPixel) {
    std::vector<double> storage;
    // Along a top edge from column 8 to column 9, level 0 is crossed at 1.5e308 / infinity = 0,
    // which is column 8. For level 1e308 the quotient is infinity / infinity, not a number, and
    // must leave no mark.
    const value_grid grid = grid_from(
        20, 16, [](std::int32_t i, std::int32_t) { return i < 9 ? -1.5e308 : 1.5e308; }, storage);
    const std::vector<double> levels{-1e308, 0, 1e308};
    for (const unsigned threads : {1U, 4U}) {
        raster_surface drawn(20, 16);
        draw_contour_lines(drawn, grid, levels, threads);
        EXPECT_NE(drawn.pixel_at(0, 0), contour_rgb32) << threads;
        EXPECT_EQ(drawn.pixel_at(8, 5), contour_rgb32) << threads;  // beside the crossing
    }
}

// The legend lists its levels from the highest down, each meeting the next at a border. Only the
// borders between two levels count: 5, 2 and -1. The outer ends, 9 and minus infinity, are left
// out, and the result is turned round because contour levels have to ascend.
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
        // map itself stays without lines, because both checks below compare the colours that lie
        // under them.
        raster_surface lined = map;
        draw_contour_lines(lined, cache);
        // Looks at the 3 x 3 pixels around (x, y), cut off at the edges of the map; the middle
        // pixel equals itself and so never counts.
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
                // Line pixels are found by colour alone, which holds only while the map's own
                // colours differ from contour_rgb32.
                if (lined.pixel_at(x, y) == contour_rgb32) {
                    ++lined_pixels;
                    EXPECT_TRUE(differs_nearby(x, y)) << x << ", " << y;
                }
                if (x + 1 < 60 && map.pixel_at(x, y) != map.pixel_at(x + 1, y)) {
                    // A crossing between two pixels is rounded to one of them, so either may carry
                    // the line.
                    EXPECT_TRUE(lined.pixel_at(x, y) == contour_rgb32 ||
                                lined.pixel_at(x + 1, y) == contour_rgb32)
                        << x << ", " << y;
                }
            }
        }
        // A map of a single colour without lines would pass both checks above; this count rules
        // that out.
        EXPECT_GT(lined_pixels, 100);
    }
}

// Paints the same problem twice, once by hand and once through compose_plot with empty options,
// and requires equal pixels, so an option that were on by default would show here.
TEST(ComposePlot, WithoutOptionsIsThePlainPlot) {
    const fixed_path problem(
        std::make_unique<formula_function>([](const RealVector& x) { return x[0] - x[1] * x[1]; }),
        {-2, -2}, {2, 2}, {{1, 1}, {0, 0}});
    const plot_area area{0, 0, 30, 20};
    colour_cache plain_cache;
    raster_surface plain(30, 20);
    paint_colour_map(plain, plain_cache, area, problem);
    // The approximations go on after the map, which would otherwise cover them.
    draw_approximations(plain, problem, area);
    // A cache of its own, so that compose_plot cannot pass by reusing what was filled for the
    // plain picture.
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
