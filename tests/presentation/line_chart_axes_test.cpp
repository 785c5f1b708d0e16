/*
 * Checks how a data range and an axis description become a finished axis. Values pass through
 * axis_units into an axis_extent, and fit_chart_axis combines that extent with the optional given
 * ends and a tick limit. Ends and tick positions are compared in axis units, so on a log axis they
 * are exponents of ten while the labels show the values themselves. Most checks run over tables of
 * cases, and small helpers reduce a layout to plain vectors that can be compared at once.
 */
#include "presentation/line_chart_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace lumora {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();

// The ends are passed to axis_of by position, so a case that gives only the high end needs an
// empty optional in the low end's place.
constexpr std::optional<double> free_end;

line_chart_axis axis_of(axis_scale scale = axis_scale::linear, std::optional<double> low = {},
                        std::optional<double> high = {}) {
    return {"", scale, low, high};
}

// Values are converted before they are taken, so the extent is in the units of the same scale as
// the axis it is fitted to. A value without a place arrives as NaN and has to leave the extent
// unchanged; an empty list gives the extent of no data.
axis_extent extent_of(axis_scale scale, std::initializer_list<double> values) {
    axis_extent extent;
    for (const double v : values) {
        extent.take(axis_units(scale, v));
    }
    return extent;
}

// Positions stay in axis units: ticks labelled 10 and 100 on a log axis come back as 1 and 2.
std::vector<double> tick_positions(const chart_axis_layout& axis) {
    std::vector<double> at;
    for (const axis_tick<double>& tick : axis.ticks) {
        at.push_back(tick.at);
    }
    return at;
}

std::vector<std::string> tick_labels(const chart_axis_layout& axis) {
    std::vector<std::string> labels;
    for (const axis_tick<double>& tick : axis.ticks) {
        labels.push_back(tick.label);
    }
    return labels;
}

TEST(LineChartAxes, UnitsAreTheValuesOrTheirLogarithms_NothingForWhatCannotBeShown) {
    EXPECT_EQ(axis_units(axis_scale::linear, -2.5), -2.5);
    EXPECT_EQ(axis_units(axis_scale::log10, 1000.0), 3.0);
    for (const double v : {nan, inf, -inf}) {
        EXPECT_TRUE(std::isnan(axis_units(axis_scale::linear, v)));
    }
    // The logarithm of either zero would be minus infinity, yet NaN is asked for here too, so one
    // isnan check covers whatever has no place on the axis.
    for (const double v : {0.0, -0.0, -1.0, nan, inf}) {
        EXPECT_TRUE(std::isnan(axis_units(axis_scale::log10, v)));
    }
}

TEST(LineChartAxes, FreeEndsAreRoundedOutToATickAndGivenEndsKept) {
    // low, high and ticks are in axis units, labels are the texts shown. The data 3 and 450 on a
    // log axis therefore expect the ends 0 and 3, with labels from 1 to 1000.
    struct Case {
        const char* name;
        line_chart_axis axis;
        std::initializer_list<double> data;
        // An upper limit, not a wish: 0 ... 1 with at most 5 ticks gets three, since steps of 0.2
        // would need six. The log axis from -8 to 2 with at most 4 keeps just the exponents -5 and
        // 0.
        std::int32_t max_ticks;
        double low;
        double high;
        // Compared exactly. 0.6000000000000001 is what 3 * 0.2 gives in doubles, while its label
        // must still read 0.6.
        std::vector<double> ticks;
        std::vector<std::string> labels;
    } const cases[] = {
        {"fractions from the data",
         axis_of(),
         {0.13, 0.87},
         6,
         0.0,
         1.0,
         {0, 0.2, 0.4, 0.6000000000000001, 0.8, 1},
         {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {"a fraction's fixed ends",
         axis_of(axis_scale::linear, 0.0, 1.0),
         {0.4, 0.5},
         5,
         0.0,
         1.0,
         {0, 0.5, 1},
         {"0", "0.5", "1"}},
        {"a given low end, the top from the data",
         axis_of(axis_scale::linear, 0.0),
         {3, 47},
         6,
         0.0,
         50.0,
         {0, 10, 20, 30, 40, 50},
         {"0", "10", "20", "30", "40", "50"}},
        {"given ends inside round ticks",
         axis_of(axis_scale::linear, 0.05, 0.95),
         {},
         6,
         0.05,
         0.95,
         {0.2, 0.4, 0.6000000000000001, 0.8},
         {"0.2", "0.4", "0.6", "0.8"}},
        {"reversed given ends are swapped",
         axis_of(axis_scale::linear, 10.0, 0.0),
         {},
         3,
         0.0,
         10.0,
         {0, 5, 10},
         {"0", "5", "10"}},
        {"negative values",
         axis_of(),
         {-7, -1},
         5,
         -8.0,
         0.0,
         {-8, -6, -4, -2, 0},
         {"-8", "-6", "-4", "-2", "0"}},
        {"evaluations 1 ... 1e7 on a log axis",
         axis_of(axis_scale::log10),
         {1, 1e7},
         10,
         0.0,
         7.0,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {"1", "1e1", "1e2", "1e3", "1e4", "1e5", "1e6", "1e7"}},
        {"a log axis rounded out to whole decades",
         axis_of(axis_scale::log10),
         {3, 450},
         10,
         0.0,
         3.0,
         {0, 1, 2, 3},
         {"1", "10", "100", "1000"}},
        {"a log axis of more decades than ticks",
         axis_of(axis_scale::log10),
         {1e-8, 1e2},
         4,
         -8.0,
         2.0,
         {-5, 0},
         {"1e-5", "1"}},
        {"no data",
         axis_of(),
         {},
         6,
         0.0,
         1.0,
         {0, 0.2, 0.4, 0.6000000000000001, 0.8, 1},
         {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {"no data on a log axis: 1 ... 10",
         axis_of(axis_scale::log10),
         {},
         5,
         0.0,
         1.0,
         {0, 1},
         {"1", "10"}},
        {"a log end not above 0 counts as not given",
         axis_of(axis_scale::log10, 0.0),
         {10, 100},
         5,
         1.0,
         2.0,
         {1, 2},
         {"10", "100"}},
        {"values the axis cannot show are no data",
         axis_of(axis_scale::log10),
         {-5, 0, nan, 100},
         5,
         1.0,
         3.0,
         {1, 2, 3},
         {"10", "100", "1000"}},
    };
    for (const Case& c : cases) {
        // The extent takes its scale from the axis of the case, so data and axis cannot disagree
        // about their units.
        const chart_axis_layout axis =
            fit_chart_axis(c.axis, extent_of(c.axis.scale, c.data), c.max_ticks);
        EXPECT_EQ(axis.low, c.low) << c.name;
        EXPECT_EQ(axis.high, c.high) << c.name;
        EXPECT_EQ(tick_positions(axis), c.ticks) << c.name;
        EXPECT_EQ(tick_labels(axis), c.labels) << c.name;
    }
}

TEST(LineChartAxes, LogAxesOfAFewDecadesHaveUnlabelledTicksBetweenThePowers) {
    // 3 ... 450 is rounded out to 1 ... 1000: three decades with eight ticks inside each make 24.
    const chart_axis_layout few =
        fit_chart_axis(axis_of(axis_scale::log10), extent_of(axis_scale::log10, {3, 450}), 10);
    ASSERT_EQ(few.minor_ticks.size(), 24U);  // 2 ... 9, 20 ... 90, 200 ... 900
    // Minor ticks are in axis units as well: the first is 2, at about 0.301, the last 900, at
    // about 2.954.
    EXPECT_DOUBLE_EQ(few.minor_ticks.front(), std::log10(2.0));
    EXPECT_DOUBLE_EQ(few.minor_ticks.back(), 2 + std::log10(9.0));
    // Forty decades get no minor ticks, although the limit of 50 leaves room for a major tick at
    // each power.
    const chart_axis_layout many =
        fit_chart_axis(axis_of(axis_scale::log10), extent_of(axis_scale::log10, {1e-20, 1e20}), 50);
    EXPECT_TRUE(many.minor_ticks.empty());
    EXPECT_TRUE(
        fit_chart_axis(axis_of(), extent_of(axis_scale::linear, {1, 2}), 5).minor_ticks.empty());
}

// Equal ends, extreme ends and ends the doubles can barely tell apart: the axis is finite, has
// its low end below its high end, and its ticks lie between them in order.
TEST(LineChartAxes, AnyDataGivesAFiniteAxisWithOrderedTicks) {
    // Some data strain the arithmetic itself: the distance from -largest to largest overflows to
    // infinity, 1e16 and 1e16 + 2 are neighbouring doubles, and 4.9e-324 is the smallest positive
    // one. Others give ends that coincide, or an end on the wrong side of the data.
    struct Case {
        axis_scale scale;
        std::initializer_list<double> data;
        line_chart_axis axis;
    } const cases[] = {
        {axis_scale::linear, {5, 5, 5}, axis_of()},
        {axis_scale::linear, {0, 0}, axis_of()},
        {axis_scale::linear, {-largest, largest}, axis_of()},
        {axis_scale::linear, {largest, largest}, axis_of()},
        {axis_scale::linear, {1e16, 1e16 + 2}, axis_of()},
        {axis_scale::linear, {4.9e-324, 4.9e-324}, axis_of()},
        {axis_scale::linear, {1, 2}, axis_of(axis_scale::linear, 3.0, 3.0)},
        {axis_scale::linear, {1, 2}, axis_of(axis_scale::linear, 5.0)},
        {axis_scale::linear, {1, 2}, axis_of(axis_scale::linear, free_end, -5.0)},
        {axis_scale::log10, {100, 100}, axis_of()},
        {axis_scale::log10, {4.9e-324, largest}, axis_of()},
        {axis_scale::log10, {1, 2}, axis_of(axis_scale::log10, 2.0, 8.0)},
    };
    for (const Case& c : cases) {
        line_chart_axis axis = c.axis;
        // The case's scale overrides the axis's own, so a log case can be written with a plain
        // axis_of().
        axis.scale = c.scale;
        const chart_axis_layout layout = fit_chart_axis(axis, extent_of(c.scale, c.data), 8);
        EXPECT_TRUE(std::isfinite(layout.low) && std::isfinite(layout.high));
        EXPECT_LT(layout.low, layout.high);
        // Stops here if there are no ticks, since the loop below would then pass without checking
        // anything.
        ASSERT_FALSE(layout.ticks.empty());
        for (std::size_t i = 0; i < layout.ticks.size(); ++i) {
            EXPECT_LE(layout.low, layout.ticks[i].at);
            EXPECT_LE(layout.ticks[i].at, layout.high);
            EXPECT_FALSE(layout.ticks[i].label.empty());
            // Strictly increasing, so two ticks that round to the same double fail too.
            if (i > 0) {
                EXPECT_LT(layout.ticks[i - 1].at, layout.ticks[i].at);
            }
        }
    }
}

}  // namespace
}  // namespace lumora
