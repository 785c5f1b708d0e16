// The chart's axes: tick labels, the top tick of the value axis, the log axis, and the distance
// to the best value that the log scale shows.
#include "presentation/chart_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "presentation/axis_labels.h"
#include "presentation/chart_series.h"
#include "presentation/convergence_chart.h"

namespace lumora {
namespace {

// Not equal even to itself, so results are checked with std::isnan instead of EXPECT_EQ.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();
// 2^-52, the gap between 1 and the next double; the expected values of tiny_distance are multiples
// of it.
constexpr double epsilon = std::numeric_limits<double>::epsilon();

// Drops the positions, so that a whole axis can be compared with a list of strings.
std::vector<std::string> labels_of(const std::vector<axis_tick<double>>& ticks) {
    std::vector<std::string> labels;
    labels.reserve(ticks.size());
    for (const axis_tick<double>& tick : ticks) {
        labels.push_back(tick.label);
    }
    return labels;
}

TEST(axis_labels_test, value_labels_are_plain_when_short_else_powers_of_ten) {
    struct Case {
        std::vector<double> ticks;
        double spacing;
        std::vector<std::string> labels;
    };
    // The style is chosen for the whole axis. 1200000 has seven characters and 1.2e6 has five, so
    // powers win; 1234565 also has seven, but 1.234565e6 would be longer, so it stays plain. Zero
    // is written as 0 in either style.
    const Case cases[] = {
        {{0, 0.2, 0.4, 1}, 0.2, {"0", "0.2", "0.4", "1"}},
        {{-1.5, -1, -0.5}, 0.5, {"-1.5", "-1", "-0.5"}},
        {{0.0001, 0.0002}, 1e-4, {"0.0001", "0.0002"}},
        {{0, 200000, 400000}, 2e5, {"0", "200000", "400000"}},
        // Longer than 6 characters, but no longer than the powers of ten: plain.
        {{1234560, 1234565, 1234570}, 5, {"1234560", "1234565", "1234570"}},
        {{0, 5e7, 1e8, 1.5e8}, 5e7, {"0", "5e7", "1e8", "1.5e8"}},
        {{1.2e6, 1.4e6}, 2e5, {"1.2e6", "1.4e6"}},
        {{-2e-5, 0, 2e-5}, 2e-5, {"-2e-5", "0", "2e-5"}},
        {{0.99999, 1.00000, 1.00001}, 1e-5, {"0.99999", "1", "1.00001"}},
        {{1e300, 2e300}, 1e300, {"1e300", "2e300"}},
        {{-5e-310, 0, 5e-310}, 5e-310, {"-5e-310", "0", "5e-310"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.back());
        EXPECT_EQ(value_labels(c.ticks, c.spacing), c.labels);
    }
}

TEST(axis_labels_test, powers_of_ten_are_plain_when_short_else_written_as_1e8) {
    struct Case {
        std::vector<std::int32_t> exponents;
        std::vector<std::string> labels;
    };
    // One long label changes the others: 1e-4 stands beside 1e-16, although 0.0001 is used when
    // the longest label has six characters. Exponent 0 is 1 in both styles.
    const Case cases[] = {
        {{-3, -2, -1, 0, 1, 2}, {"0.001", "0.01", "0.1", "1", "10", "100"}},
        {{-4, 5}, {"0.0001", "100000"}},
        {{-16, -12, -8, -4, 0}, {"1e-16", "1e-12", "1e-8", "1e-4", "1"}},
        {{0, 5, 10}, {"1", "1e5", "1e10"}},
        {{-300, 300}, {"1e-300", "1e300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.back());
        EXPECT_EQ(power_of_ten_labels(c.exponents), c.labels);
    }
}

TEST(axis_labels_test, step_labels_take_k_m_g_suffixes_from_ten_thousand_on) {
    struct Case {
        std::uint64_t step;
        // The largest step on the axis decides whether suffixes are used, so that neighbouring
        // labels match: 1000 stays 1000 with a largest step of 9999 and becomes 1k with 10,000.
        std::uint64_t largest;
        const char* label;
    };
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // The suffix follows the step itself, so 500,000 is 500k even on an axis that reaches 1M.
    // Digits are kept without rounding; the last case has twenty of them, more than a double could
    // carry.
    const Case cases[] = {
        {0, 1'000'000, "0"},
        {999, 1'000'000, "999"},
        {1000, 9999, "1000"},
        {8000, 8000, "8000"},
        {1000, 10'000, "1k"},
        {12'500, 20'000, "12.5k"},
        {500'000, 1'000'000, "500k"},
        {1'500'000, 2'000'000, "1.5M"},
        {1'234'567, 2'000'000, "1.234567M"},
        {100'000'000, 300'000'000, "100M"},
        {5'000'000'000, 5'000'000'000, "5G"},
        {2'000'000'000'000, 2'000'000'000'000, "2T"},
        {most, most, "18.446744073709551615E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(step_label(c.step, c.largest), c.label);
    }
}

TEST(chart_axes_test, the_value_axis_reaches_up_to_a_tick) {
    struct Case {
        double low;
        double high;
        std::int32_t max_ticks;
        double top;
        std::vector<std::string> labels;
    };
    // The low end stays where it is and need not have a tick, while the high end moves up to one.
    // For 0 to 1.01 a spacing of 0.2 would need seven ticks to reach 1.2, more than the six
    // allowed, so the spacing becomes 0.5 and the top 1.5.
    const Case cases[] = {
        // The chart of the default problem: 0.78 ... 1.40417 had no tick above 1.4.
        {0.78, 1.40417, 6, 1.6, {"0.8", "1", "1.2", "1.4", "1.6"}},
        {0, 1, 6, 1, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {0, 1.01, 6, 1.5, {"0", "0.5", "1", "1.5"}},
        {-1, 99, 3, 100, {"0", "50", "100"}},
        {1, 2, 2, 2, {"1", "2"}},
        {0, 250000, 6, 250000, {"0", "50000", "100000", "150000", "200000", "250000"}},
        {-3e8, 2.9e8, 4, 4e8, {"-2e8", "0", "2e8", "4e8"}},
        // No round top among the doubles: the ends.
        {-largest, largest, 3, largest, {"-1.7976931348623157e308", "1.7976931348623157e308"}},
        {2, 2, 6, 2, {"2"}},
        {0, inf, 6, inf, {"0", "inf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.low << " ... " << c.high);
        const value_axis axis = fit_value_axis(c.low, c.high, c.max_ticks);
        EXPECT_EQ(axis.low, c.low);
        EXPECT_EQ(axis.high, c.top);
        EXPECT_EQ(labels_of(axis.ticks), c.labels);
    }
}

TEST(chart_axes_test, the_top_tick_holds_for_ranges_of_every_scale) {
    // A fixed seed, so that a failing range turns up again in the next run.
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> exponent(-300, 300);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::pow(10.0, exponent(random));
        double low = unit(random) * scale;
        // The last factor lies between 10^-10 and 10^10, so the range can be tiny or huge compared
        // with the size of low.
        double high = low + std::abs(unit(random)) * scale * std::pow(10.0, -exponent(random) / 30);
        // Skips empty ranges, such as those where the added width is lost in rounding. The negated
        // form would skip a nan as well.
        if (!(low < high)) {
            continue;
        }
        // From 2 to 13 ticks.
        const auto max_ticks = static_cast<std::int32_t>(2 + random() % 12);
        SCOPED_TRACE(::testing::Message() << low << " ... " << high << ", " << max_ticks);
        const value_axis axis = fit_value_axis(low, high, max_ticks);
        // ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(axis.ticks.empty());
        EXPECT_EQ(axis.ticks.back().at, axis.high);
        EXPECT_GE(axis.high, high);
        EXPECT_LE(axis.ticks.size(), static_cast<std::size_t>(max_ticks));
        for (std::size_t t = 0; t < axis.ticks.size(); ++t) {
            EXPECT_GE(axis.ticks[t].at, low);
            if (t > 0) {
                EXPECT_GT(axis.ticks[t].at, axis.ticks[t - 1].at);
                // Different positions must not be rounded to the same text, which is a risk when
                // the range is narrow compared with its values.
                EXPECT_NE(axis.ticks[t].label, axis.ticks[t - 1].label);
            }
        }
    }
}

TEST(chart_axes_test, the_log_axis_has_ticks_at_powers_of_ten_up_to_its_top) {
    struct Case {
        double low;
        double high;
        std::int32_t max_ticks;
        double axis_low;
        double top;
        std::vector<std::string> labels;
    };
    // The ends and tick positions are exponents, so 1.2 stands for 10^1.2 and the top becomes 2,
    // labelled 100. From -15.6 to 0.3 single decades would give far more than five ticks; steps of
    // five decades give -15, -10, -5, 0 and 5.
    const Case cases[] = {
        {-2.5, 1.2, 10, -2.5, 2, {"0.01", "0.1", "1", "10", "100"}},
        {-15.6, 0.3, 5, -15.6, 5, {"1e-15", "1e-10", "1e-5", "1", "1e5"}},
        {-15.6, -13.2, 5, -15.6, -13, {"1e-15", "1e-14", "1e-13"}},
        // Less than a decade: the top is the one tick.
        {-0.7, -0.2, 5, -0.7, 0, {"1"}},
        // A single exponent: a decade on either side.
        {-3, -3, 4, -4, -2, {"0.0001", "0.001", "0.01"}},
        {2, 2, 4, 1, 3, {"10", "100", "1000"}},
        {nan, 1, 4, nan, 1, {"nan", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.low << " ... " << c.high);
        const value_axis axis = fit_log_axis(c.low, c.high, c.max_ticks);
        // A nan end must come back as nan, and EXPECT_EQ could not confirm that.
        if (std::isnan(c.axis_low)) {
            EXPECT_TRUE(std::isnan(axis.low));
        } else {
            EXPECT_EQ(axis.low, c.axis_low);
        }
        EXPECT_EQ(axis.high, c.top);
        EXPECT_EQ(labels_of(axis.ticks), c.labels);
    }
    // The whole range of the doubles, from the smallest subnormal to the largest.
    const value_axis widest = fit_log_axis(std::log10(5e-324), std::log10(largest), 8);
    // About 632 decades have to share at most eight ticks, and the top must still be one of them.
    EXPECT_LE(widest.ticks.size(), 8U);
    EXPECT_GE(widest.high, std::log10(largest));
    EXPECT_EQ(widest.ticks.back().at, widest.high);
}

TEST(chart_series_test, tiny_is_the_spacing_of_the_doubles_near_the_best) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double best;
        double tiny;
    };
    const double smallest = std::numeric_limits<double>::denorm_min();
    // The scale is the larger of |best| and the distance to the nearest other value, times
    // epsilon. For 1e-30 and 2 that is about 2, not 1e-30. With no scale at all, as for zeros
    // alone, it is 1, and a product that would underflow to 0 is raised to the smallest double.
    const Case cases[] = {
        {"best 1", {3, 1.5, 1}, 1, epsilon},
        {"best 1e4", {2e4, 1e4}, 1e4, epsilon * 1e4},
        {"best 0: the nearest value sets the scale", {8, 2, 1e-22, 0}, 0, epsilon * 1e-22},
        {"all at 0", {0, 0}, 0, epsilon},
        {"a best far below the others", {1e-30, 2}, 1e-30, epsilon * 2},
        {"values not finite are skipped", {nan, inf, 2, -inf}, 2, epsilon * 2},
        {"never below the smallest double", {smallest, smallest}, smallest, smallest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tiny_distance(c.values, c.best), c.tiny);
    }
}

TEST(chart_series_test, log_distances_skip_values_that_are_not_finite) {
    // The result is log10(|value - best| + tiny), here with best 1 and tiny 1e-16. The best itself
    // gives exactly -16 instead of minus infinity, and 101 gives 2 because 1e-16 is lost when
    // added to 100.
    const std::vector<double> values = {3, 1, nan, inf, -inf, 101, -largest};
    const std::vector<double> distances = log_distances_to_best(values, 1, 1e-16);
    // Skipped values become nan but keep their place, so that index i still belongs to step i.
    ASSERT_EQ(distances.size(), values.size());
    EXPECT_DOUBLE_EQ(distances[0], std::log10(2 + 1e-16));
    EXPECT_EQ(distances[1], -16);
    EXPECT_TRUE(std::isnan(distances[2]));
    EXPECT_TRUE(std::isnan(distances[3]));
    EXPECT_TRUE(std::isnan(distances[4]));
    EXPECT_EQ(distances[5], 2);
    EXPECT_DOUBLE_EQ(distances[6], std::log10(largest));
    // Beyond the largest double: the largest double.
    EXPECT_DOUBLE_EQ(log_distances_to_best(std::vector<double>{largest}, -largest, 1)[0],
                     std::log10(largest));
    // Without a finite best nothing is drawn.
    for (const double d : log_distances_to_best(values, nan, 1)) {
        EXPECT_TRUE(std::isnan(d));
    }
}

// A chart of the given values, one a step.
convergence_chart chart_of(const std::vector<double>& values, bool maximize) {
    convergence_chart chart("f", maximize);
    // The chart asks for its values by step number, which here is simply the index into the
    // vector.
    chart.extend(values.size(), [&values](std::uint64_t step) { return values[step]; });
    return chart;
}

TEST(convergence_chart_test, the_distance_scale_shows_log_distances_to_the_paths_best) {
    const convergence_chart chart = chart_of({8, 2, nan, 0.25, 8}, false);

    // On the plain scale the plot must hand the chart's own values, best path and range through
    // unchanged.
    const chart_plot values = plot_of(chart, chart_scale::value);
    EXPECT_EQ(values.best, chart.best());
    EXPECT_EQ(values.range.low, chart.range().low);
    EXPECT_EQ(values.range.high, chart.range().high);
    ASSERT_EQ(values.values.size(), 5U);
    EXPECT_EQ(values.values[3], 0.25);

    // The best is 0.25; the nearest other value is 2, so tiny is 2^-52 * 1.75. (The compiler
    // may fold log10 of a constant to a result one unit apart from the library's.)
    const chart_plot distances = plot_of(chart, chart_scale::distance_to_best);
    const double tiny = epsilon * 1.75;
    ASSERT_EQ(distances.values.size(), 5U);
    EXPECT_DOUBLE_EQ(distances.values[0], std::log10(7.75 + tiny));
    EXPECT_DOUBLE_EQ(distances.values[1], std::log10(1.75 + tiny));
    EXPECT_TRUE(std::isnan(distances.values[2]));
    EXPECT_DOUBLE_EQ(distances.values[3], std::log10(tiny));
    // The best so far: 8, 2, 2, 0.25, 0.25.
    EXPECT_DOUBLE_EQ(distances.best[2], std::log10(1.75 + tiny));
    EXPECT_DOUBLE_EQ(distances.best[4], std::log10(tiny));
    // The best has distance 0, so tiny alone sets the low end of the range; the farthest value, 8,
    // sets the high end with 7.75.
    EXPECT_DOUBLE_EQ(distances.range.low, std::log10(tiny));
    EXPECT_DOUBLE_EQ(distances.range.high, std::log10(7.75 + tiny));
    EXPECT_EQ(distances.range.non_finite, 1U);

    // Nothing finite: nothing is drawn, and the range is empty.
    const chart_plot none = plot_of(chart_of({nan, inf}, true), chart_scale::distance_to_best);
    // Without a finite best there is no distance to measure, so both curves are nan throughout,
    // while the range still counts the two values it left out.
    EXPECT_FALSE(none.range.any_finite);
    EXPECT_EQ(none.range.non_finite, 2U);
    EXPECT_TRUE(std::isnan(none.values[0]));
    EXPECT_TRUE(std::isnan(none.best[1]));
}

}  // namespace
}  // namespace lumora
