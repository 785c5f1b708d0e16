/*
 * Checks how values become colours, first for single values, then for whole maps of a plot. A map
 * samples the objective at each pixel, finds the largest and smallest sample, and colours each
 * sample against that range. Maps are read back by column and by row from the top, while
 * pixel_to_point counts rows from the bottom, hence the height minus r passed to it. Small areas
 * have samples that can be worked out by hand; maps filled on several threads are also compared
 * with colours_in_order, a plain serial computation. The last test follows one cache through
 * painting, reuse and clearing by counting evaluations.
 */
#include "presentation/colour_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "numeric/objective_functions.h"
#include "support/parallel_blocks.h"

#include "test_problems.h"

namespace lumora {
namespace {

using testing::counting_function;
using testing::fixed_path;
using testing::formula_function;

// Values above 0 are measured against the largest and those below 0 against the smallest, so 4 of
// 8 and -2 of -4 mirror each other: 135 of red or of blue, with 120 of green. In every case here
// that is not black the three components add up to 255.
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
        // Packed colours are compared, not components, since a component may be not a number and
        // would then equal nothing, itself included.
        EXPECT_EQ(to_rgb32(sample_colour(c.v, c.largest, c.smallest)), c.expected) << c.label;
    }
}

// Components stay doubles until to_rgb32 packs them. In the last check 255.9 is cut to 255, -15
// wraps to 256 - 15 = 241 and 256 wraps to 0.
TEST(SampleColour, ComponentsAreWholeNumbersOrNotANumber) {
    const scale_colour half = sample_colour(4, 8, -4);
    EXPECT_EQ(half.red, 135.0);
    EXPECT_EQ(half.green, 120.0);
    EXPECT_EQ(half.blue, 0.0);
    // EXPECT_EQ could not test this, because not a number compares unequal even to itself.
    EXPECT_TRUE(std::isnan(sample_colour(0.0, 0.0, 0.0).green));
    // Painting keeps the low 8 bits of the truncated component.
    EXPECT_EQ(to_rgb32(scale_colour{255.9, -15.0, 256.0}), make_rgb32(255, 241, 0));
}

// A 4 x 3 plot of the rectangle (-2, -2) ... (2, 4).
constexpr plot_area small_area{10, 20, 14, 23};

// On small_area a pixel spans 4 / 4 = 1 in x and 6 / 3 = 2 in y. The arithmetic of
// concurrent_formula has these corners written into it, so the two must change together.
fixed_path make_problem(std::unique_ptr<function> f) {
    return fixed_path(std::move(f), {-2, -2}, {2, 4}, {{1, 1}});
}

TEST(ColourCache, FillSamplesEachPixelColumnByColumnFromTheTop) {
    auto counting = std::make_unique<counting_function>();
    // Taken before the move, which hands over the pointer but leaves the function object where it
    // is, so the counts can still be read once the problem owns it.
    const counting_function& f = *counting;
    const fixed_path problem = make_problem(std::move(counting));
    colour_cache cache;
    EXPECT_TRUE(cache.empty());
    cache.fill(small_area, problem);
    EXPECT_FALSE(cache.empty());

    // One evaluation for each of the 4 x 3 pixels. The check is an ASSERT because the loop below
    // goes on to index twelve recorded points.
    ASSERT_EQ(f.evaluations, 12);
    std::size_t k = 0;
    for (std::int32_t i = 0; i < 4; ++i) {
        for (std::int32_t r = 0; r < 3; ++r, ++k) {
            // With columns in the outer loop, k also checks the order of sampling: k = 4 is column
            // 1, row 1.
            EXPECT_EQ(f.points[k], pixel_to_point(small_area, i, 3 - r, problem.rectangle))
                << i << ", " << r;
        }
    }
    // The top row lies on the second corner's y, the first column on the first corner's x.
    EXPECT_EQ(f.points[0], (RealVector{-2, 4}));
    // The lowest row is sampled at height 3 - 2 = 1, so y = -2 + 6 * 1 / 3 = 0; the rectangle's
    // lower edge at -2 is not sampled.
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
            // Blue is the low byte of the packed colour. It stays 0 because a sum of squares has
            // no sample below 0.
            EXPECT_EQ(cache.colour_at(i, r) & 0xFFU, 0U) << i << ", " << r;
        }
    }
}

TEST(ColourCache, KeepsTheSampledValueOfEveryPixel) {
    const fixed_path problem = make_problem(std::make_unique<dome_function>(2));
    // Three threads cannot share four columns evenly, so the second pass also asks for an uneven
    // split.
    for (const unsigned threads : {1U, 3U}) {
        colour_cache cache;
        cache.fill(small_area, problem, threads);
        ASSERT_EQ(cache.width(), 4);
        ASSERT_EQ(cache.height(), 3);
        for (std::int32_t i = 0; i < 4; ++i) {
            for (std::int32_t r = 0; r < 3; ++r) {
                const RealVector x = pixel_to_point(small_area, i, 3 - r, problem.rectangle);
                const double expected = x[0] * x[0] + x[1] * x[1];
                EXPECT_EQ(cache.sample_at(i, r), expected) << threads << ": " << i << ", " << r;
                // The cache keeps the scale it painted with, so a stored sample must lead back to
                // the stored colour.
                EXPECT_EQ(cache.colour_at(i, r), cache.scale()->colour_of(expected));
            }
        }
        cache.clear();
        EXPECT_EQ(cache.width(), 0);
    }
}

TEST(ColourCache, OnlyNegativeSamplesHaveNoRedAndAllZeroSamplesAreBlack) {
    const fixed_path negative = make_problem(
        std::make_unique<formula_function>([](const RealVector& x) { return -1 - x[0] * x[0]; }));
    colour_cache cache;
    cache.fill(small_area, negative);
    EXPECT_EQ(cache.colour_at(0, 1), make_rgb32(0, 0, 255));  // x = -2: the smallest, -5
    // Here x = 0 gives -1, the largest sample. Being below 0 it is still coloured against the
    // smallest, so the largest value of a map need not be red.
    EXPECT_EQ(cache.colour_at(2, 1), to_rgb32(sample_colour(-1, -1, -5)));
    for (std::int32_t i = 0; i < 4; ++i) {
        // Red is the third byte from the bottom; the shift binds tighter than the mask, so no
        // brackets are needed.
        EXPECT_EQ(cache.colour_at(i, 0) >> 16U & 0xFFU, 0U) << i;
    }

    const fixed_path zero =
        make_problem(std::make_unique<formula_function>([](const RealVector&) { return 0.0; }));
    // The cache still holds the negative map: a new fill must replace both its colours and its
    // range without a clear in between.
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
        // Column 0 is left out because its partner, column 4, lies outside the map. The smallest
        // samples differ, 5 in one map and 7 in the other, so equal colours also need values above
        // 0 to depend on the largest alone.
        EXPECT_EQ(a.colour_at(i, 2), b.colour_at(4 - i, 2)) << i;
    }
    // Guards against a formula that is itself symmetric, which would pass the loop without any
    // mirroring: x = -1 gives 8.5 and x = 1 gives 9.5.
    EXPECT_NE(a.colour_at(1, 2), a.colour_at(3, 2));
}

// A pure formula of the pixel (column, row from the top) of the 37 x 5 area below, which may be
// sampled on several threads at once.
using pixel_formula = double (*)(long column, long row);

// 37 is prime, so none of the thread counts from 2 to 7 tried below divides the columns evenly,
// and 40 threads outnumber them.
constexpr plot_area odd_area{0, 0, 37, 5};

// Turns a formula of pixel positions into an objective, so that a test can place a special value
// at a chosen pixel. It holds for odd_area and the corners of make_problem only, as value() undoes
// exactly that mapping.
class concurrent_formula final : public function {
  public:
    explicit concurrent_formula(pixel_formula formula) : function(2), formula_(formula) {}
    double value(const RealVector& x) const override {
        // The rectangle (-2, -2) ... (2, 4): recover the pixel the point was sampled for.
        const long column = std::lround((x[0] + 2) / 4 * 37);
        // Undoes the count from the bottom: row 1 is sampled at y = -2 + 6 * 4 / 5 = 2.8, and 5 -
        // 4.8 / 6 * 5 gives 1 again. Rounding absorbs the small errors of the division.
        const long row = 5 - std::lround((x[1] + 2) / 6 * 5);
        return formula_(column, row);
    }
    // Declares that several threads may call value() at once, which holds because it only reads
    // formula_ and the formulas used are pure.
    [[nodiscard]] bool allows_concurrent_evaluation() const override { return true; }

  private:
    pixel_formula formula_;
};

// The colours of one thread sampling column by column from the top and scanning in order.
std::vector<rgb32> colours_in_order(const plot_area& area, const optimization& problem) {
    const std::int64_t W = area.width();
    const std::int64_t H = area.height();
    std::vector<double> samples;
    for (std::int64_t i = 0; i < W; ++i) {
        for (std::int64_t r = 0; r < H; ++r) {
            samples.push_back(
                problem.objective->value(pixel_to_point(area, i, H - r, problem.rectangle)));
        }
    }
    // Starting from the first sample is part of the rule, and needs an area that is not empty. If
    // that sample is not a number, every comparison below is false, the range stays not a number
    // and the whole map turns black.
    double largest = samples.front();
    double smallest = samples.front();
    for (const double v : samples) {
        // The strict comparison skips later samples that are not a number and keeps the first of
        // two equal values, so the sign of a zero range end is that of the zero met first.
        if (largest < v) {
            largest = v;
        }
        if (smallest > v) {
            smallest = v;
        }
    }
    std::vector<rgb32> colours;  // column by column, like the samples
    colours.reserve(samples.size());
    for (const double v : samples) {
        colours.push_back(to_rgb32(sample_colour(v, largest, smallest)));
    }
    return colours;
}

TEST(ColourCache, EveryThreadCountGivesTheColoursOfOneThreadInOrder) {
    // Being constexpr, it can be used in the lambdas without a capture; a lambda with a capture
    // would not convert to pixel_formula.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        pixel_formula formula;
    } cases[] = {
        {"plain numbers",
         [](long c, long r) { return std::sin(0.3 * static_cast<double>(c * 5 + r)); }},
        {"the first sample is not a number: all black",
         [](long c, long r) { return c == 0 && r == 0 ? nan : static_cast<double>(c - r); }},
        {"not a number at the top of every other column",
         [](long c, long r) {
             // Columns that begin with not a number catch a thread that takes its own first sample
             // as the start of its range, which is right for the first sample of the whole map
             // alone.
             return r == 0 && c % 2 == 1 ? nan : static_cast<double>(c * r) - 20;
         }},
        {"columns of nothing but not a number",
         [](long c, long r) { return c % 3 == 2 ? nan : static_cast<double>(r - c); }},
        {"signed zeros at the top of each column, negatives below",
         [](long c, long r) {
             if (r == 0) {
                 return c % 2 == 0 ? 0.0 : -0.0;
             }
             return -static_cast<double>(c + r);
         }},
        {"signed zeros at the top of each column, positives below",
         [](long c, long r) {
             if (r == 0) {
                 return c % 2 == 0 ? -0.0 : 0.0;
             }
             return static_cast<double>(c * r);
         }},
        {"the largest at the last pixel, the smallest at a column's top",
         [](long c, long r) {
             // The extremes lie in columns 17 and 36, so threads that each see part of the map
             // must combine their ranges before any colour is chosen.
             if (c == 36 && r == 4) {
                 return 1e6;
             }
             return c == 17 && r == 0 ? -1e6 : std::cos(static_cast<double>(c - r));
         }},
    };
    for (const auto& c : cases) {
        const fixed_path problem = make_problem(std::make_unique<concurrent_formula>(c.formula));
        const std::vector<rgb32> expected = colours_in_order(odd_area, problem);
        for (const unsigned threads : {1U, 2U, 3U, 4U, 7U, 40U}) {
            colour_cache cache;
            cache.fill(odd_area, problem, threads);
            std::size_t k = 0;
            for (std::int32_t i = 0; i < 37; ++i) {
                for (std::int32_t r = 0; r < 5; ++r, ++k) {
                    ASSERT_EQ(cache.colour_at(i, r), expected[k])
                        << c.label << ", " << threads << " threads, pixel " << i << ", " << r;
                }
            }
        }
    }
}

TEST(ColourCache, AMapUsesOneThreadPerPartOfItsSamples) {
    // Expected counts are capped by the machine's own, so the table also holds where there are
    // fewer than four hardware threads.
    const unsigned hardware = hardware_thread_count();
    const struct {
        std::size_t samples;
        unsigned threads;
    } cases[] = {
        {0, 1},
        {1, 1},
        {samples_per_map_thread, 1},
        {samples_per_map_thread + 1, std::min(2U, hardware)},
        {std::size_t{500} * 500, std::min(4U, hardware)},
        {std::size_t{1} << 40U, hardware},
    };
    for (const auto& c : cases) {
        // Part of a share counts as a whole one: a single sample beyond samples_per_map_thread
        // already asks for a second thread.
        EXPECT_EQ(map_thread_count(c.samples), c.threads) << c.samples;
    }
}

TEST(ColourCache, TheDefaultFillOfTheThirdFunctionEqualsOneThreadsFill) {
    const fixed_path problem(std::make_unique<my_function_2>(2), {-2, -2}, {2, 2}, {{0, 0}});
    colour_cache all_threads;
    colour_cache one_thread;
    // Without a thread count the fill picks its own; the result must not depend on that choice.
    all_threads.fill(view_plot_area, problem);
    one_thread.fill(view_plot_area, problem, 1);
    const std::vector<rgb32> expected = colours_in_order(view_plot_area, problem);
    std::size_t k = 0;
    for (std::int32_t i = 0; i < 500; ++i) {
        for (std::int32_t r = 0; r < 500; ++r, ++k) {
            ASSERT_EQ(all_threads.colour_at(i, r), expected[k]) << i << ", " << r;
            ASSERT_EQ(one_thread.colour_at(i, r), expected[k]) << i << ", " << r;
        }
    }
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
    // Still 500 x 500 evaluations: the second paint must take every pixel from the filled cache.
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
    // Clearing drops the samples as well, so this paint evaluates all 250'000 points again.
    EXPECT_EQ(f.evaluations, 500'000);
}

}  // namespace
}  // namespace lumora
