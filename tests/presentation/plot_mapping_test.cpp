/*
 * Checks the two mappings between plot offsets and points of the rectangle, first each against a
 * table and then one against the other. pixel_to_point takes offsets that count right and up from
 * the first corner, while point_to_pixel returns a row counted from the top, so a vertical offset
 * b comes back as row 500 - b. Comparisons are exact, which pins down the order of the
 * floating-point operations too.
 */
#include "presentation/plot_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumora {
namespace {

constexpr auto int32_min = std::numeric_limits<std::int32_t>::min();
constexpr auto int32_max = std::numeric_limits<std::int32_t>::max();

// Each coordinate is c0 + (offset / 500) * (c1 - c0). For the middle case that is -2 + 0.5 * 8 = 2
// and -3 + 0.5 * 4 = -1. A mirrored rectangle needs no special case, because c1 - c0 simply turns
// negative.
TEST(PixelToPoint, CornersMiddleAndMirroredCorners) {
    const struct {
        const char* label;
        RealVector c0, c1;
        std::int64_t a, b;
        RealVector expected;
    } cases[] = {
        {"first corner", {-2, -2}, {2, 2}, 0, 0, {-2, -2}},
        {"second corner", {-2, -2}, {2, 2}, 500, 500, {2, 2}},
        {"middle", {-2, -3}, {6, 1}, 250, 250, {2, -1}},
        {"one step inside",
         {-2, -2},
         {2, 2},
         1,
         499,
         {-2 + (1 / 500.0) * 4, -2 + (499 / 500.0) * 4}},
        {"mirrored left to right", {2, -2}, {-2, 2}, 0, 500, {2, 2}},
        {"mirrored left to right, far column", {2, -2}, {-2, 2}, 500, 0, {-2, -2}},
        {"mirrored both ways",
         {2, 2},
         {-2, -2},
         100,
         400,
         {2 + (100 / 500.0) * -4, 2 + (400 / 500.0) * -4}},
        {"outside the area, no range check", {0, 0}, {1, 1}, -250, 750, {-0.5, 1.5}},
    };
    for (const auto& c : cases) {
        const RealVector p = pixel_to_point(view_plot_area, c.a, c.b, {c.c0, c.c1});
        EXPECT_EQ(p, c.expected) << c.label;  // exact: the written order of operations
    }
}

TEST(PixelToPoint, QuotientIsFormedFirst) {
    // (3 / 500) * 0.7 is 0.0042 while (3 * 0.7) / 500 is 0.004199999999999999.
    const RealVector p =
        pixel_to_point(view_plot_area, 3, 5, {RealVector{0, 0}, RealVector{0.7, 2.9}});
    EXPECT_EQ(p[0], 0.0042);
    // Multiplying first would give 14.5 / 500, which is 0.029 and differs in the last digit.
    EXPECT_EQ(p[1], 0.028999999999999998);
}

TEST(PointToPixel, TruncatesTowardZeroAndStaysDefinedFarOutside) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        RealVector c0, c1, p;
        pixel expected;
    } cases[] = {
        {"first corner", {-2, -2}, {2, 2}, {-2, -2}, {0, 500}},
        {"second corner", {-2, -2}, {2, 2}, {2, 2}, {500, 0}},
        {"middle", {-2, -2}, {2, 2}, {0, 0}, {250, 250}},
        {"truncated toward zero", {0, 0}, {500, 500}, {10.9, 10.9}, {10, 490}},
        {"left of the area: toward zero, not down", {0, 0}, {500, 500}, {-0.9, -0.9}, {0, 500}},
        {"mirrored", {2, 2}, {-2, -2}, {2, 2}, {0, 500}},
        {"not a number: offset 0", {-2, -2}, {2, 2}, {nan, nan}, {0, 500}},
        {"shared corner coordinate: 0 / 0", {1, 1}, {1, 1}, {1, 1}, {0, 500}},
        {"infinite", {-2, -2}, {2, 2}, {inf, inf}, {int32_max, 500 - int32_max}},
        {"far below: the row saturates",
         {-2, -2},
         {2, 2},
         {-1e300, -1e300},
         {int32_min, int32_max}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(point_to_pixel(view_plot_area, c.p, {c.c0, c.c1}), c.expected) << c.label;
    }
}

// Since point_to_pixel truncates, a point rounded even slightly low would come back one offset
// short. The offsets take in both ends, their neighbours and inner points; 125, for example,
// becomes -1 and returns as column 125, row 375.
TEST(PointToPixel, InvertsPixelToPointOnTheSampledGrid) {
    const std::array<RealVector, 2> rectangle{RealVector{-2, -2}, RealVector{2, 2}};
    for (const std::int32_t offset : {0, 1, 125, 250, 499, 500}) {
        const RealVector p = pixel_to_point(view_plot_area, offset, offset, rectangle);
        EXPECT_EQ(point_to_pixel(view_plot_area, p, rectangle), (pixel{offset, 500 - offset}))
            << offset;
    }
}

}  // namespace
}  // namespace lumora
