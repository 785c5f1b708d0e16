#include "presentation/colour_legend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_problems.h"

namespace lumora {
namespace {

using testing::fixed_path;
using testing::formula_function;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The colour the legend gives a finite value: that of the level holding it, by the borders'
// rules (above 0 a level takes its low border, below 0 its high one, and the outer levels their
// outer end); black where no level holds it.
std::optional<rgb32> legend_colour(const colour_legend& legend, double v) {
    for (std::size_t i = 0; i < legend.levels.size(); ++i) {
        const legend_level& level = legend.levels[i];
        const bool top = i == 0;
        const bool bottom = i + 1 == legend.levels.size();
        // The top level takes in its high end where that is the largest value, above 0.
        const bool top_end = top && 0 < v && v == level.high;
        const bool holds = 0 <= v ? (level.low <= v && (v < level.high || top_end))
                                  : ((level.low < v || (bottom && v == level.low)) &&
                                     (v <= level.high && !(level.high == 0.0 && v == 0.0)));
        if (holds) {
            return level.colour;
        }
    }
    return std::nullopt;
}

// Maps of a 60 x 40 plot of (-2, -2) ... (2, 2): the legend of each map says, for every pixel,
// the colour the map gave it.
TEST(ColourLegend, SaysWhatTheMapPaintsForEveryPixel) {
    const struct {
        const char* label;
        double (*f)(const RealVector&);
        bool red_to_blue;  // levels from red through green to blue
        bool non_finite;
        bool zero_black;
        bool all_black;
    } cases[] = {
        {"a bowl, 0 in the middle", [](const RealVector& x) { return x[0] * x[0] + x[1] * x[1]; },
         false, false, false, false},
        {"both signs", [](const RealVector& x) { return x[0] - 3 * x[1]; }, true, false, false,
         false},
        {"all negative", [](const RealVector& x) { return -x[0] * x[0] - 1; }, false, false, false,
         false},
        {"largest 0", [](const RealVector& x) { return -x[0] * x[0] - x[1] * x[1]; }, false, false,
         true, false},
        {"not a number right of x = 1", [](const RealVector& x) { return std::sqrt(1 - x[0]); },
         false, true, false, false},
        // An infinite largest value leaves every finite value above 0 green.
        {"infinite at x = 0", [](const RealVector& x) { return 1 / x[0]; }, false, true, false,
         false},
        {"not a number at the first sample", [](const RealVector& x) { return std::log(x[0]); },
         false, true, false, true},
        {"a constant", [](const RealVector&) { return 5.0; }, false, false, false, false},
    };
    const plot_area area{0, 0, 60, 40};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fixed_path problem(std::make_unique<formula_function>(c.f), {-2, -2}, {2, 2}, {});
        colour_cache cache;
        cache.fill(area, problem, 1);
        const std::optional<colour_legend> legend = legend_of(cache);
        ASSERT_TRUE(legend.has_value());
        EXPECT_EQ(legend->black_for_non_finite, c.non_finite);
        EXPECT_EQ(legend->black_for_zero, c.zero_black);
        EXPECT_EQ(legend->black_for_all, c.all_black);
        if (!c.all_black) {
            ASSERT_FALSE(legend->levels.empty());
            const bool red_to_blue = legend->levels.front().colour == make_rgb32(255, 0, 0) &&
                                     legend->levels.back().colour == make_rgb32(0, 0, 255);
            EXPECT_EQ(red_to_blue, c.red_to_blue);
        }
        for (std::int32_t r = 0; r < 40; ++r) {
            for (std::int32_t i = 0; i < 60; ++i) {
                const double v = c.f(pixel_to_point(area, i, 40 - r, problem.rectangle));
                const std::optional<rgb32> level_colour = std::isfinite(v) && !legend->black_for_all
                                                              ? legend_colour(*legend, v)
                                                              : std::nullopt;
                ASSERT_EQ(cache.colour_at(i, r), level_colour.value_or(black_rgb32))
                    << "column " << i << ", row " << r << ", value " << v;
                if (!level_colour) {
                    // Black, and the legend says why.
                    EXPECT_TRUE(legend->black_for_all ||
                                (!std::isfinite(v) && legend->black_for_non_finite) ||
                                (v == 0.0 && legend->black_for_zero))
                        << v;
                }
            }
        }
    }
}

// The borders are the scale's thresholds: the values on either side of each border take the
// colours of the levels on either side of it.
TEST(ColourLegend, BordersAreTheScalesThresholds) {
    const struct {
        const char* label;
        double largest, smallest;
        std::size_t levels;
    } ranges[] = {
        {"both signs", 8, -4, 35},
        {"ends that are no round numbers", 0.7310585786300049, -0.1, 35},
        {"above 0 only", 8, 2, 18},
        {"below 0 only", -1, -5, 18},
        {"the tiniest ends", std::numeric_limits<double>::denorm_min(),
         -std::numeric_limits<double>::denorm_min(), 3},
        {"infinite largest", inf, -4, 18},
        {"infinite smallest", 8, -inf, 18},
        {"largest 0", 0, -4, 18},
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.label);
        const colour_scale scale(range.largest, range.smallest);
        const colour_legend legend = legend_of(scale, 0);
        ASSERT_EQ(legend.levels.size(), range.levels);
        for (std::size_t i = 0; i + 1 < legend.levels.size(); ++i) {
            const legend_level& upper = legend.levels[i];
            const legend_level& lower = legend.levels[i + 1];
            ASSERT_EQ(upper.low, lower.high) << i;
            const double border = upper.low;
            if (0 < border) {
                EXPECT_EQ(scale.colour_of(border), upper.colour) << border;
                EXPECT_EQ(scale.colour_of(std::nextafter(border, 0.0)), lower.colour) << border;
            } else if (border < 0) {
                EXPECT_EQ(scale.colour_of(border), lower.colour) << border;
                EXPECT_EQ(scale.colour_of(std::nextafter(border, 0.0)), upper.colour) << border;
            }
        }
        // The outer ends are the range's, where the range reaches that far.
        if (0 < range.largest) {
            EXPECT_EQ(legend.levels.front().high, range.largest);
        }
        if (range.smallest < 0) {
            EXPECT_EQ(legend.levels.back().low, range.smallest);
        }
        // Exactly one level holds 0 wherever 0 is not black.
        std::size_t zero_levels = 0;
        for (const legend_level& level : legend.levels) {
            zero_levels += level.holds_zero ? 1 : 0;
            if (level.holds_zero) {
                EXPECT_EQ(level.colour, scale.colour_of(0.0));
            }
        }
        EXPECT_EQ(zero_levels, range.largest > 0 ? 1U : 0U);
    }
}

TEST(ColourLegend, TextsSayTheRangeAndWhatBlackMeans) {
    colour_legend legend = legend_of(colour_scale(1.404171234, -0.5), 3);
    EXPECT_EQ(legend_range_text(legend), "values from -0.5 to 1.40417");
    EXPECT_EQ(legend_black_notes(legend), std::vector<std::string>{"black: not finite"});
    legend = legend_of(colour_scale(0, -2), 0);
    EXPECT_EQ(legend_black_notes(legend), std::vector<std::string>{"black: 0, the largest value"});
    legend = legend_of(colour_scale(nan, nan), 1);
    EXPECT_EQ(legend_range_text(legend), "no range: the first value is not a number");
    EXPECT_EQ(legend_black_notes(legend), std::vector<std::string>{"black: every value"});
    EXPECT_TRUE(legend.levels.empty());
    EXPECT_EQ(legend_value_text(7.529411764705882), "7.52941");
    EXPECT_EQ(legend_value_text(-1234567.0), "-1.23457e+06");
}

TEST(ColourLegend, AnEmptyCacheHasNone) {
    EXPECT_FALSE(legend_of(colour_cache{}).has_value());
}

}  // namespace
}  // namespace lumora
