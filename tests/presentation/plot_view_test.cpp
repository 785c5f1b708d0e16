/*
 * Tests the zoom of a plot: reading a view from text, mapping points and pixels through it,
 * deriving new views, and composing a plot over one. A view is a pair of opposite corners and
 * takes the place of the problem's rectangle in the mappings. The offsets a and b count from the
 * plot's left and bottom edges, while pixel rows count from the top. The functions that derive a
 * view return an empty optional when the input gives no usable one.
 */
#include "presentation/plot_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <variant>

#include "presentation/plot_composition.h"

#include "test_problems.h"

namespace lumora {
namespace {

using testing::fixed_path;
using testing::formula_function;

TEST(ParseViewText, FourNumbersThatMakeAView) {
    // The messages show the order of the checks: "0;0;1;1" is a single field, yet it is reported
    // as no number rather than as a wrong count, and inf passes as a number before it is refused
    // as not finite.
    const struct {
        const char* text;
        const char* error;  // none for a view
        view_rectangle view;
    } cases[] = {
        {"0,0,1,2", nullptr, {RealVector{0, 0}, RealVector{1, 2}}},
        {" -1.5 , 2e-3,+3, 4 ", nullptr, {RealVector{-1.5, 2e-3}, RealVector{3, 4}}},
        {"1,1,0,0", nullptr, {RealVector{1, 1}, RealVector{0, 0}}},  // mirrored, as corners may be
        {"0,0,1", "expected four numbers X0,Y0,X1,Y1", {}},
        {"0,0,1,1,1", "expected four numbers X0,Y0,X1,Y1", {}},
        {"0,0,,1", "\"\" is not a number", {}},
        {"0;0;1;1", "\"0;0;1;1\" is not a number", {}},
        {"0,0,1x,1", "\"1x\" is not a number", {}},
        {"0,0,0,1", "the view is empty: its corners share a coordinate", {}},
        {"0,0,inf,1", "the view's corners must be finite, and its width and height too", {}},
    };
    for (const auto& c : cases) {
        const std::variant<view_rectangle, std::string> parsed = parse_view_text(c.text);
        if (c.error == nullptr) {
            ASSERT_TRUE(std::holds_alternative<view_rectangle>(parsed)) << c.text;
            EXPECT_EQ(std::get<view_rectangle>(parsed), c.view) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
            EXPECT_EQ(std::get<std::string>(parsed), c.error) << c.text;
        }
    }
}

// The pixel <-> point mapping through a view, both ways, as the path and the clicks use it.
TEST(ViewMapping, PixelsAndPointsThroughTheView) {
    // The view is 1 wide and 4 high on a 500 x 500 plot, so the offset (250, 125) gives x = 1 +
    // 250/500 = 1.5 and y = -1 + 4 * 125/500 = 0.
    const view_rectangle view{RealVector{1, -1}, RealVector{2, 3}};
    const struct {
        std::int64_t a, b;
        RealVector point;
    } cases[] = {
        {0, 0, {1, -1}},
        {500, 500, {2, 3}},
        {250, 125, {1.5, 0}},
        {125, 375, {1.25, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixel_to_point(view_plot_area, c.a, c.b, view), c.point) << c.a << ", " << c.b;
        const pixel p = point_to_pixel(view_plot_area, c.point, view);
        EXPECT_EQ(p.column, c.a) << c.a << ", " << c.b;
        // An offset of 125 from the bottom is row 500 - 125 = 375; offset 0 gives row 500, just
        // below the last pixel row.
        EXPECT_EQ(p.row, view_plot_area.bottom - c.b) << c.a << ", " << c.b;
    }
}

TEST(ZoomedView, KeepsThePointUnderThePointer) {
    const view_rectangle view{RealVector{-2, -2}, RealVector{2, 2}};
    const struct {
        std::int64_t a, b;
        double factor;
    } cases[] = {{250, 250, 2.0}, {100, 400, 1.25}, {0, 500, 4.0}, {400, 50, 0.8}};
    // At (100, 400) the point is (-1.2, 1.2). Factor 1.25 makes the width 4 / 1.25 = 3.2, a fifth
    // of it left of the point, so x runs from -1.84 to 1.36. Factor 0.8 widens the view to 5.
    for (const auto& c : cases) {
        const std::optional<view_rectangle> zoomed =
            zoomed_view(view, view_plot_area, c.a, c.b, c.factor);
        ASSERT_TRUE(zoomed);
        const RealVector before = pixel_to_point(view_plot_area, c.a, c.b, view);
        const RealVector after = pixel_to_point(view_plot_area, c.a, c.b, *zoomed);
        EXPECT_NEAR(after[0], before[0], 1e-12);
        EXPECT_NEAR(after[1], before[1], 1e-12);
        EXPECT_NEAR((*zoomed)[1][0] - (*zoomed)[0][0], 4 / c.factor, 1e-12);
    }
    // Dividing by 0 leaves no finite width, and 1e308 * 10 overflows to infinity, which would
    // shrink the width to 0.
    EXPECT_FALSE(zoomed_view(view, view_plot_area, 250, 250, 0.0));
    EXPECT_FALSE(zoomed_view(view, view_plot_area, 250, 250, 1e308 * 10));
}

TEST(ViewOfBand, IsThePartUnderTheBand) {
    const view_rectangle view{RealVector{0, 0}, RealVector{10, 10}};
    // The band runs from right to left, from (400, 100) to (100, 300), yet the result has its
    // smaller corner first: 100/500 * 10 = 2 and 400/500 * 10 = 8 across.
    EXPECT_EQ(view_of_band(view, view_plot_area, 400, 100, 100, 300),
              (view_rectangle{RealVector{2, 2}, RealVector{8, 6}}));
    EXPECT_FALSE(view_of_band(view, view_plot_area, 100, 100, 100, 300));
}

TEST(ViewAround, ATenthOfTheRectangle) {
    const view_rectangle rectangle{RealVector{-2, -1}, RealVector{2, 3}};
    // A tenth of the width 4 is 0.4, so the view reaches 0.2 to each side of the point.
    EXPECT_EQ(view_around({1, 1}, rectangle),
              (view_rectangle{RealVector{0.8, 0.8}, RealVector{1.2, 1.2}}));
    EXPECT_FALSE(view_around({1, std::numeric_limits<double>::infinity()}, rectangle));
}

// A zoomed plot is the plot of the problem over the view's rectangle: the same map, contours and
// legend as a problem of that rectangle would have; the path maps through the view, cut at its
// edges.
TEST(ZoomedPlot, IsThePlotOfTheViewsRectangle) {
    const auto f = [](const RealVector& x) { return x[0] * x[0] - x[1]; };
    fixed_path run(std::make_unique<formula_function>(f), {-2, -2}, {2, 2},
                   {{1, 1}, {0.5, 0.25}, {3, 3}});
    const view_rectangle view{RealVector{0, 0}, RealVector{1.5, 1}};
    fixed_path over_view(std::make_unique<formula_function>(f), view[0], view[1],
                         {{1, 1}, {0.5, 0.25}, {3, 3}});
    const plot_area area{0, 0, 60, 40};
    // Separate caches, so that neither picture can be made from the other's samples.
    colour_cache zoomed_cache;
    colour_cache view_cache;
    const raster_surface zoomed =
        compose_plot(area, zoomed_cache, run, {.contours = true, .view = view});
    const raster_surface expected =
        compose_plot(area, view_cache, over_view, {.contours = true, .view = std::nullopt});
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 0; x < 60; ++x) {
            ASSERT_EQ(zoomed.pixel_at(x, y), expected.pixel_at(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(zoomed_cache.scale()->largest(), view_cache.scale()->largest());

    // The path from (-2, -2) through (1, 1) and (0.5, 0.25) to (3, 3): its markers inside the
    // view where the view puts them, the rest cut off.
    static_cast<void>(run.run());
    colour_cache path_cache;
    const raster_surface with_path = compose_plot(area, path_cache, run, {.view = view});
    // (0.5, 0.25) is a third across and a quarter up: column 20, row 40 - 10 = 30.
    const pixel inside = point_to_pixel(area, RealVector{0.5, 0.25}, view);
    EXPECT_EQ(with_path.pixel_at(inside.column, inside.row), black_rgb32);
    // The segment from (-2, -2) to (1, 1) passes through (0, 0), which maps to column 0, row 40,
    // just below the plot. It enters at column 1, row 39, so this corner pixel keeps the map's
    // colour.
    EXPECT_EQ(with_path.pixel_at(0, 39), path_cache.colour_at(0, 39));
}

}  // namespace
}  // namespace lumora
