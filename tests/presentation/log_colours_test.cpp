/*
 * Tests logarithmic colour scaling, from the arithmetic of the shift up to the legend. One test
 * takes log_colour_shift by itself; the others fill a colour_cache from a formula over a
 * rectangle, then read samples, colours and the shift back. The legend is made from a cache, so
 * the fill has to come first. A constant map has no shift, and its colours are then those of the
 * linear scaling.
 */
#include "presentation/log_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "presentation/colour_legend.h"
#include "presentation/colour_map.h"

#include "test_problems.h"

namespace lumora {
namespace {

using testing::fixed_path;
using testing::formula_function;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The width largest - smallest has to be finite and above zero, not just the two ends: -1e308 and
// 1e308 are finite, but their difference overflows to infinity.
TEST(LogColourShift, OnlyForAPositiveFiniteRange) {
    const struct {
        const char* label;
        double smallest, largest;
        bool has_shift;
    } cases[] = {
        {"a range", -3, 5, true},
        {"a constant map", 2, 2, false},
        {"an infinite sample", 0, inf, false},
        {"no number", nan, nan, false},
        {"a range too wide for a double", -1e308, 1e308, false},
    };
    for (const auto& c : cases) {
        const std::optional<log_colour_shift> shift =
            log_colour_shift::for_range(c.smallest, c.largest);
        ASSERT_EQ(shift.has_value(), c.has_shift) << c.label;
        if (shift) {
            // For -3 ... 5 the width is 8 and delta is 8 / 2^20 = 2^-17, exact in a double, so no
            // tolerance is needed.
            EXPECT_EQ(shift->delta, (c.largest - c.smallest) * 0x1p-20) << c.label;
            EXPECT_EQ(shift->to_scale(c.smallest), 0.0) << c.label;
            // The width is 2^20 times delta, so the scale ends at ln(1 + 2^20), about 13.86, for
            // any range.
            EXPECT_NEAR(shift->to_scale(c.largest), std::log1p(0x1p20), 1e-12) << c.label;
            EXPECT_NEAR(shift->to_value(shift->to_scale(1.25)), 1.25, 1e-12) << c.label;
        }
    }
}

// Rosenbrock's function over (-2, -1) ... (2, 3): the bottom of its valley lies in the lowest
// linear level (beside the green of exactly 0, at the minimum), while the logarithmic colours
// give it levels of its own.
TEST(LogColours, ShowTheValleyOfRosenbrocksFunction) {
    // The largest value is at the corner (-2, -1): 9 + 100 * 25 = 2509.
    const fixed_path problem(std::make_unique<formula_function>([](const RealVector& x) {
                                 return (1 - x[0]) * (1 - x[0]) +
                                        100 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]);
                             }),
                             {-2, -1}, {2, 3}, {{1, 1}});
    const plot_area area{0, 0, 100, 100};
    const auto valley_colours = [&](colour_scaling scaling) {
        colour_cache cache;
        cache.fill(area, *problem.objective, problem.rectangle, 2, scaling);
        std::set<rgb32> colours;
        for (std::int32_t i = 0; i < 100; ++i) {
            for (std::int32_t r = 0; r < 100; ++r) {
                // On the linear scale 100 is about 4% of 2509. On the logarithmic one delta is
                // about 0.0024, so 100 stands near ln(41,800) = 10.6 of 13.86, about three
                // quarters of the way up.
                if (cache.sample_at(i, r) < 100) {
                    colours.insert(cache.colour_at(i, r));
                }
            }
        }
        return colours.size();
    };
    EXPECT_LE(valley_colours(colour_scaling::linear), 2U);
    EXPECT_GE(valley_colours(colour_scaling::logarithmic), 8U);
}

// The legend of logarithmic colours is labelled in the function's values: its ends are the
// samples' range, its borders fall from the largest to the smallest, and every pixel's value
// lies in the level of its colour.
TEST(LogColours, LegendIsInTheSampledValues) {
    // The values run from 3 at the centre to 3 + 4 + 40 = 47 at the corners. With a minimum other
    // than 0, a legend labelled in distances above the minimum would fail.
    const fixed_path problem(std::make_unique<formula_function>([](const RealVector& x) {
                                 return 3 + x[0] * x[0] + 10 * x[1] * x[1];
                             }),
                             {-2, -2}, {2, 2}, {{1, 1}});
    const plot_area area{0, 0, 50, 40};
    colour_cache cache;
    cache.fill(area, *problem.objective, problem.rectangle, 1, colour_scaling::logarithmic);
    // The pointer is dereferenced below, so a null one has to end the test here.
    ASSERT_NE(cache.log_shift(), nullptr);
    const std::optional<colour_legend> legend = legend_of(cache);
    ASSERT_TRUE(legend);
    const double smallest = cache.log_shift()->minimum;
    const double largest = cache.log_shift()->maximum;
    EXPECT_EQ(legend->smallest, smallest);
    EXPECT_EQ(legend->largest, largest);
    EXPECT_EQ(legend->levels.front().high, largest);
    EXPECT_EQ(legend->levels.back().low, smallest);
    EXPECT_GE(legend->levels.size(), 10U);
    for (std::size_t k = 0; k < legend->levels.size(); ++k) {
        // The green level at the bottom holds the smallest value alone, as the linear scale's
        // holds 0 alone.
        if (k + 1 < legend->levels.size()) {
            EXPECT_LT(legend->levels[k].low, legend->levels[k].high) << k;
        } else {
            EXPECT_EQ(legend->levels[k].low, legend->levels[k].high);
        }
        // The function is at least 3, so 0 lies in no level, not even the green one.
        EXPECT_FALSE(legend->levels[k].holds_zero) << k;
        if (k + 1 < legend->levels.size()) {
            EXPECT_EQ(legend->levels[k].low, legend->levels[k + 1].high) << k;
        }
    }
    EXPECT_EQ(legend_range_text(*legend),
              "values from " + legend_value_text(smallest) + " to " + legend_value_text(largest));
    // Rounding may put a value on a border just to either side of it; for a width near 44 this
    // allows about 4.4e-11.
    const double slack = 1e-12 * (largest - smallest);
    for (std::int32_t i = 0; i < 50; ++i) {
        for (std::int32_t r = 0; r < 40; ++r) {
            const double f = cache.sample_at(i, r);
            bool found = false;
            for (const legend_level& level : legend->levels) {
                // Colour alone ties a pixel to its level. The loop goes on after a match, so if
                // two levels shared a colour the sample would have to lie in both.
                if (level.colour == cache.colour_at(i, r)) {
                    found = true;
                    EXPECT_LE(level.low - slack, f) << i << ", " << r;
                    EXPECT_LE(f, level.high + slack) << i << ", " << r;
                }
            }
            EXPECT_TRUE(found) << i << ", " << r;
        }
    }
}

TEST(LogColours, AConstantMapKeepsTheLinearColours) {
    const fixed_path problem(
        std::make_unique<formula_function>([](const RealVector&) { return 2.0; }), {-2, -2}, {2, 2},
        {{1, 1}});
    const plot_area area{0, 0, 5, 5};
    colour_cache linear;
    colour_cache logarithmic;
    linear.fill(area, *problem.objective, problem.rectangle, 1, colour_scaling::linear);
    logarithmic.fill(area, *problem.objective, problem.rectangle, 1, colour_scaling::logarithmic);
    EXPECT_EQ(logarithmic.log_shift(), nullptr);
    // One pixel is enough, since the function returns 2 everywhere.
    EXPECT_EQ(logarithmic.colour_at(2, 2), linear.colour_at(2, 2));
}

}  // namespace
}  // namespace lumora
