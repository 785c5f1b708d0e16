#include "presentation/colour_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "test_problems.h"

namespace lumora {
namespace {

using testing::counting_function;
using testing::fixed_path;
using testing::formula_function;

TEST(SampleColour, TheScaleFromRedThroughGreenToBlue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        double v, largest, smallest;
        rgb32 expected;
    } cases[] = {
        {"the largest value", 8, 8, -4, make_rgb32(255, 0, 0)},
        {"half the largest", 4, 8, -4, make_rgb32(135, 120, 0)},
        {"one hundredth of the largest", 0.08, 8, -4, make_rgb32(15, 240, 0)},
        {"zero", 0.0, 8, -4, make_rgb32(0, 255, 0)},
        {"minus zero", -0.0, 8, -4, make_rgb32(0, 255, 0)},
        {"one hundredth of the smallest", -0.04, 8, -4, make_rgb32(0, 240, 15)},
        {"half the smallest", -2, 8, -4, make_rgb32(0, 120, 135)},
        {"the smallest value", -4, 8, -4, make_rgb32(0, 0, 255)},
        {"zero where the largest is zero", 0.0, 0.0, -4, black_rgb32},
        {"not a number", nan, 8, -4, black_rgb32},
        {"too small to differ from zero", 1e-300, 8, -4, make_rgb32(0, 255, 0)},
        {"infinite largest", 1, std::numeric_limits<double>::infinity(), 0, make_rgb32(0, 255, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_rgb32(sample_colour(c.v, c.largest, c.smallest)), c.expected) << c.label;
    }
}

TEST(SampleColour, ComponentsAreWholeNumbersOrNotANumber) {
    const scale_colour half = sample_colour(4, 8, -4);
    EXPECT_EQ(half.red, 135.0);
    EXPECT_EQ(half.green, 120.0);
    EXPECT_EQ(half.blue, 0.0);
    EXPECT_TRUE(std::isnan(sample_colour(0.0, 0.0, 0.0).green));
    // Painting keeps the low 8 bits of the truncated component.
    EXPECT_EQ(to_rgb32(scale_colour{255.9, -15.0, 256.0}), make_rgb32(255, 241, 0));
}

// A 4 x 3 plot of the rectangle (-2, -2) ... (2, 4).
constexpr plot_area small_area{10, 20, 14, 23};

fixed_path make_problem(std::unique_ptr<function> f) {
    return fixed_path(std::move(f), {-2, -2}, {2, 4}, {{1, 1}});
}

TEST(ColourCache, FillSamplesEachPixelColumnByColumnFromTheTop) {
    auto counting = std::make_unique<counting_function>();
    const counting_function& f = *counting;
    const fixed_path problem = make_problem(std::move(counting));
    colour_cache cache;
    EXPECT_TRUE(cache.empty());
    cache.fill(small_area, problem);
    EXPECT_FALSE(cache.empty());

    ASSERT_EQ(f.evaluations, 12);
    std::size_t k = 0;
    for (std::int32_t i = 0; i < 4; ++i) {
        for (std::int32_t r = 0; r < 3; ++r, ++k) {
            EXPECT_EQ(f.points[k], pixel_to_point(small_area, i, 3 - r, problem.rectangle))
                << i << ", " << r;
        }
    }
    // The top row lies on the second corner's y, the first column on the first corner's x.
    EXPECT_EQ(f.points[0], (RealVector{-2, 4}));
    EXPECT_EQ(f.points[2], (RealVector{-2, 0}));
}

TEST(ColourCache, SumOfSquaresHasNoBlueAndRedAtTheLargestValue) {
    const fixed_path problem = make_problem(std::make_unique<dome_function>(2));
    colour_cache cache;
    cache.fill(small_area, problem);
    // Samples (column by column, rows from the top): x = -2, -1, 0, 1 and y = 4, 2, 0.
    // The largest is 20 at (-2, 4); the sample at (0, 0) is exactly 0.
    EXPECT_EQ(cache.colour_at(0, 0), make_rgb32(255, 0, 0));
    EXPECT_EQ(cache.colour_at(2, 2), make_rgb32(0, 255, 0));
    EXPECT_EQ(cache.colour_at(2, 1), to_rgb32(sample_colour(4, 20, 0)));
    for (std::int32_t i = 0; i < 4; ++i) {
        for (std::int32_t r = 0; r < 3; ++r) {
            EXPECT_EQ(cache.colour_at(i, r) & 0xFFU, 0U) << i << ", " << r;
        }
    }
}

TEST(ColourCache, OnlyNegativeSamplesHaveNoRedAndAllZeroSamplesAreBlack) {
    const fixed_path negative = make_problem(
        std::make_unique<formula_function>([](const RealVector& x) { return -1 - x[0] * x[0]; }));
    colour_cache cache;
    cache.fill(small_area, negative);
    EXPECT_EQ(cache.colour_at(0, 1), make_rgb32(0, 0, 255));  // x = -2: the smallest, -5
    EXPECT_EQ(cache.colour_at(2, 1), to_rgb32(sample_colour(-1, -1, -5)));
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cache.colour_at(i, 0) >> 16U & 0xFFU, 0U) << i;
    }

    const fixed_path zero =
        make_problem(std::make_unique<formula_function>([](const RealVector&) { return 0.0; }));
    cache.fill(small_area, zero);
    EXPECT_EQ(cache.colour_at(3, 2), black_rgb32);
}

TEST(ColourCache, MirroredCornersMirrorTheMap) {
    // Both sets of samples (x = -2, -1, 0, 1 and x = 2, 1, 0, -1) have the largest value 10.
    const auto slope = [](const RealVector& x) { return 10 - x[0] * x[0] + 0.5 * x[0]; };
    const fixed_path plain(std::make_unique<formula_function>(slope), {-2, -2}, {2, 2}, {{0, 0}});
    const fixed_path mirrored(std::make_unique<formula_function>(slope), {2, -2}, {-2, 2},
                              {{0, 0}});
    const plot_area area{0, 0, 4, 4};
    colour_cache a;
    colour_cache b;
    a.fill(area, plain);
    b.fill(area, mirrored);
    // Column i of one samples x = -2 + i, column 4 - i of the other samples x = 2 - (4 - i).
    for (std::int32_t i = 1; i < 4; ++i) {
        EXPECT_EQ(a.colour_at(i, 2), b.colour_at(4 - i, 2)) << i;
    }
    EXPECT_NE(a.colour_at(1, 2), a.colour_at(3, 2));
}

TEST(ColourCache, ASecondPaintMakesNoEvaluationAndTheSamePixels) {
    auto counting = std::make_unique<counting_function>();
    const counting_function& f = *counting;
    const fixed_path problem(std::move(counting), {-2, -2}, {2, 2}, {{0, 0}});
    colour_cache cache;
    raster_surface first(500, 500);
    paint_colour_map(first, cache, view_plot_area, problem);
    EXPECT_EQ(f.evaluations, 250'000);

    raster_surface second(500, 500);
    paint_colour_map(second, cache, view_plot_area, problem);
    EXPECT_EQ(f.evaluations, 250'000);
    for (std::int32_t r = 0; r < 500; ++r) {
        for (std::int32_t i = 0; i < 500; ++i) {
            ASSERT_EQ(second.pixel_at(i, r), first.pixel_at(i, r)) << i << ", " << r;
            ASSERT_EQ(first.pixel_at(i, r), cache.colour_at(i, r)) << i << ", " << r;
        }
    }

    cache.clear();
    EXPECT_TRUE(cache.empty());
    paint_colour_map(second, cache, view_plot_area, problem);
    EXPECT_EQ(f.evaluations, 500'000);
}

}  // namespace
}  // namespace lumora
