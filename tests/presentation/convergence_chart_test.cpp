/*
 * Checks the way from the steps of a run to the parts of a chart. step_values picks the steps to
 * keep and evaluates them, best_so_far and column_envelope turn the kept samples into a running
 * best and a span per pixel column, and the axis functions give range, notes, ticks and positions.
 * Whole charts are then built from a finished run by chart_of_result and from a path still being
 * written by growing_chart, which takes many calls of follow and one finish. Recorded evaluations
 * show that no step is evaluated twice, and a path taken in pieces must end like one taken at
 * once.
 */
#include "presentation/convergence_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "helpers/chart_comparison.h"
#include "optimization/path_store.h"
#include "presentation/chart_series.h"
#include "presentation/growing_chart.h"
#include "test_problems.h"

namespace lumora {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// An evaluator that gives each step a value of its own and records every step asked for.
struct recording_evaluator {
    // Collects the steps asked of every closure this object hands out, so a test can count
    // evaluations over several calls of extend. The closures point back to this object, which has
    // to outlive them.
    std::vector<std::uint64_t> asked;
    step_values::evaluator operator()() {
        return [this](std::uint64_t step) {
            asked.push_back(step);
            return static_cast<double>(step) * 0.5;
        };
    }
};

std::vector<step_sample> samples_of(const std::vector<double>& values) {
    std::vector<step_sample> samples;
    for (std::size_t i = 0; i < values.size(); ++i) {
        samples.push_back({i, values[i]});
    }
    return samples;
}

// A sampled path keeps the multiples of its stride and its last step. With 1,000,001 points and a
// stride of 256 the last step is 1,000,000; 1,000,000 / 256 = 3906.25, so there are 3,907
// multiples from 0 on, and with the last step 3,908 samples.
TEST(step_values_test, keeps_every_step_of_a_short_path_and_samples_a_long_one_evenly) {
    struct Case {
        std::uint64_t count;
        std::uint64_t stride;
    };
    const Case cases[] = {
        {1, 1},
        {2, 1},
        {step_values::all_steps_limit, 1},
        {step_values::all_steps_limit + 1, 64},
        {1'000'001, 256},
        {100'000'000, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        recording_evaluator evaluator;
        step_values values;
        values.extend(c.count, evaluator());
        EXPECT_EQ(values.stride(), c.stride);
        EXPECT_EQ(values.sampled(), c.stride > 1);
        EXPECT_EQ(values.count(), c.count);

        const std::vector<step_sample>& samples = values.samples();
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(samples.front().step, 0U);
        EXPECT_EQ(samples.back().step, c.count - 1);
        // One evaluation per kept step, in order, each value the evaluator's.
        ASSERT_EQ(evaluator.asked.size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(samples[i].step, evaluator.asked[i]);
            EXPECT_EQ(samples[i].value, static_cast<double>(samples[i].step) * 0.5);
            // The last sample is exempt: it marks the end of the path and need not be a multiple
            // of the stride.
            if (i + 1 < samples.size()) {
                EXPECT_EQ(samples[i].step % c.stride, 0U);
            }
        }
        if (c.stride > 1) {
            // The one sample over the limit is the path's last step. The lower bound catches a
            // stride doubled once too often, which would halve the samples.
            EXPECT_LE(samples.size(), step_values::sample_limit + 1);
            EXPECT_GT(samples.size(), step_values::sample_limit / 2);
        }
    }
}

TEST(step_values_test, a_path_taken_in_piece_by_piece_evaluates_each_step_once_and_ends_alike) {
    std::mt19937_64 random(12);
    for (const std::uint64_t final_count : {std::uint64_t{5000}, std::uint64_t{3'000'000}}) {
        SCOPED_TRACE(final_count);
        recording_evaluator growing_evaluator;
        step_values growing;
        std::uint64_t count = 0;
        while (count < final_count) {
            // extend takes the length of the whole path, not the number of new steps. Each piece
            // adds from 1 step up to a twentieth of the path, 250 steps for the shorter one, and
            // the minimum stops the last piece at the end.
            count = std::min(final_count, count + 1 + random() % (final_count / 20));
            growing.extend(count, growing_evaluator());
            // Asking again for the same count evaluates nothing.
            const std::size_t asked = growing_evaluator.asked.size();
            growing.extend(count, growing_evaluator());
            growing.extend(count / 2, growing_evaluator());
            EXPECT_EQ(growing_evaluator.asked.size(), asked);
        }
        // A set drops repeats, so equal sizes mean that no step was evaluated twice, even where
        // the stride doubled between two pieces.
        const std::set<std::uint64_t> distinct(growing_evaluator.asked.begin(),
                                               growing_evaluator.asked.end());
        EXPECT_EQ(distinct.size(), growing_evaluator.asked.size());

        recording_evaluator at_once_evaluator;
        step_values at_once;
        at_once.extend(final_count, at_once_evaluator());
        // After each extend the path's last step is among the samples, so growing has evaluated
        // ends of pieces that at_once never asked for. Equality demands that those off the stride
        // are dropped once the path moves on.
        EXPECT_EQ(growing.samples(), at_once.samples());
        EXPECT_EQ(growing.stride(), at_once.stride());
    }
}

// Each result belongs to the sample of the same index. For nan, 2, inf, 1 with maximize set, the
// best is not a number until the first finite value, then becomes 2, and neither the infinity nor
// the 1 changes it.
TEST(chart_series_test, best_so_far_is_the_largest_for_max_and_the_smallest_for_min) {
    struct Case {
        const char* name;
        std::vector<double> values;
        bool maximize;
        std::vector<double> best;
    };
    const Case cases[] = {
        {"max", {1, 3, 2, 5, 4}, true, {1, 3, 3, 5, 5}},
        {"min", {1, 3, 0, 5, -4}, false, {1, 1, 0, 0, -4}},
        {"max skips values that are not finite",
         {nan, 2, inf, 1, nan, 3},
         true,
         {nan, 2, 2, 2, 2, 3}},
        {"min skips values that are not finite", {2, -inf, 1, nan}, false, {2, 2, 1, 1}},
        {"nothing finite", {nan, inf}, true, {nan, nan}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> best = best_so_far(samples_of(c.values), c.maximize);
        ASSERT_EQ(best.size(), c.best.size());
        for (std::size_t i = 0; i < best.size(); ++i) {
            // Not a number never equals itself, so EXPECT_EQ would fail here even on the right
            // answer.
            if (std::isnan(c.best[i])) {
                EXPECT_TRUE(std::isnan(best[i])) << i;
            } else {
                EXPECT_EQ(best[i], c.best[i]) << i;
            }
        }
    }
}

// The column is step * (width - 1) / last_step rounded down: step 3 of 9 in 4 columns gives 3 * 3
// / 9 = 1.
TEST(chart_series_test, steps_fall_in_columns_from_the_first_to_the_last) {
    EXPECT_EQ(column_of_step(0, 1000, 400), 0);
    EXPECT_EQ(column_of_step(1000, 1000, 400), 399);
    EXPECT_EQ(column_of_step(500, 1000, 400), 199);  // 500 * 399 / 1000 = 199.5
    EXPECT_EQ(column_of_step(3, 9, 4), 1);
    // With a last step of 0 the formula would divide by 0, and with a width of 0 it would multiply
    // by -1; both have to give column 0.
    EXPECT_EQ(column_of_step(5, 0, 400), 0);
    EXPECT_EQ(column_of_step(5, 9, 0), 0);
    // Steps far beyond any path still map, in order.
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    // The product with width - 1 no longer fits in 64 bits here. One step before the end must
    // still fall in column 398, and 2^63 - 1 and 2^63 must fall on either side of the border at
    // column 200, although both round to the same double.
    EXPECT_EQ(column_of_step(huge - 1, huge, 400), 398);
    EXPECT_EQ(column_of_step(huge / 2, huge, 401), 199);
    EXPECT_EQ(column_of_step(huge / 2 + 1, huge, 401), 200);
}

// Per column, the extremes of the finite values, found by looking at every sample.
struct column_extremes {
    // Both ends start at the opposite infinity, so the first finite value replaces them; a low
    // still at infinity marks a column without any finite value.
    double low = inf;
    double high = -inf;
};

TEST(chart_series_test, the_envelope_keeps_the_extremes_of_every_column_on_random_data) {
    std::mt19937_64 random(2024);
    std::normal_distribution<double> noise(0.0, 1.0);
    // The sizes cover both extremes: 54321 samples share one column, while 3 samples in 1000
    // columns fall in columns 0, 499 and 999 and leave the others empty.
    for (const std::int32_t width : {1, 7, 380, 1000}) {
        for (const std::size_t length : {std::size_t{3}, std::size_t{999}, std::size_t{54321}}) {
            SCOPED_TRACE(::testing::Message() << "width " << width << ", length " << length);
            std::vector<double> values(length);
            for (double& v : values) {
                v = noise(random);
                // Rare spikes, and a few values that must be skipped.
                if (random() % 500 == 0) {
                    v *= 1e6;
                }
                if (random() % 700 == 0) {
                    v = random() % 2 == 0 ? nan : -inf;
                }
            }
            const std::vector<step_sample> samples = samples_of(values);
            const std::uint64_t last_step = length - 1;
            const std::vector<column_span> envelope =
                column_envelope(samples, values, last_step, width);
            ASSERT_EQ(envelope.size(), static_cast<std::size_t>(width));

            std::vector<column_extremes> expected(static_cast<std::size_t>(width));
            for (std::size_t i = 0; i < length; ++i) {
                if (std::isfinite(values[i])) {
                    // The column comes from column_of_step itself, so this test checks how values
                    // are gathered; the mapping is checked on fixed numbers above.
                    column_extremes& column =
                        expected[static_cast<std::size_t>(column_of_step(i, last_step, width))];
                    column.low = std::min(column.low, values[i]);
                    column.high = std::max(column.high, values[i]);
                }
            }
            for (std::size_t column = 0; column < expected.size(); ++column) {
                if (expected[column].low == inf) {
                    EXPECT_TRUE(envelope[column].empty) << column;
                    continue;
                }
                ASSERT_FALSE(envelope[column].empty) << column;
                EXPECT_EQ(envelope[column].low, expected[column].low) << column;
                EXPECT_EQ(envelope[column].high, expected[column].high) << column;
                // On random data first and last are only held between the extremes; the next test
                // checks them exactly.
                EXPECT_GE(envelope[column].first, envelope[column].low);
                EXPECT_LE(envelope[column].first, envelope[column].high);
                EXPECT_GE(envelope[column].last, envelope[column].low);
                EXPECT_LE(envelope[column].last, envelope[column].high);
            }
        }
    }
}

TEST(chart_series_test, a_column_joins_its_neighbours_by_its_first_and_last_finite_values) {
    const std::vector<double> values = {5, nan, 1, 9, 3, inf, 2};
    const std::vector<column_span> envelope = column_envelope(samples_of(values), values, 6, 2);
    // Steps 0 ... 5 fall in column 0, step 6 in column 1.
    EXPECT_EQ(envelope[0].first, 5);
    // Step 5 is infinite, so the last finite value of column 0 is the 3 at step 4.
    EXPECT_EQ(envelope[0].last, 3);
    EXPECT_EQ(envelope[0].low, 1);
    EXPECT_EQ(envelope[0].high, 9);
    EXPECT_EQ(envelope[1].first, 2);
    EXPECT_EQ(envelope[1].last, 2);
}

// When all finite values are equal the range is widened by half their size on each side: 4 gives 2
// to 6, and -8 gives -12 to -4. Zero has no size, and half the smallest subnormal rounds to 0, so
// both are widened by 1. For the largest double the upper end cannot grow and stays where it is.
// Without finite values the range is 0 to 1.
TEST(chart_axes_test, the_range_fits_the_finite_values_and_counts_the_others) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double low;
        double high;
        std::uint64_t non_finite;
    };
    const double largest = std::numeric_limits<double>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    const Case cases[] = {
        {"finite", {3, -1, 2}, -1, 3, 0},
        {"not finite skipped", {nan, 4, inf, -2, -inf, nan}, -2, 4, 4},
        {"one value", {4}, 2, 6, 0},
        {"equal values below 0", {-8, -8}, -12, -4, 0},
        {"zero", {0, 0}, -1, 1, 0},
        {"the largest double", {largest}, largest / 2, largest, 0},
        {"the smallest subnormal", {smallest}, smallest - 1, smallest + 1, 0},
        {"nothing finite", {nan, -inf}, 0, 1, 2},
        {"nothing", {}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const value_range range = fit_value_range(samples_of(c.values));
        EXPECT_EQ(range.low, c.low);
        EXPECT_EQ(range.high, c.high);
        EXPECT_EQ(range.non_finite, c.non_finite);
        // Low and high must never meet, or the axis would have no extent to spread over the rows.
        EXPECT_LT(range.low, range.high);
    }
}

TEST(chart_axes_test, notes_tell_of_sampling_and_of_skipped_values) {
    step_values short_path;
    short_path.extend(10, [](std::uint64_t) { return 1.0; });
    EXPECT_TRUE(chart_notes(short_path, 0).empty());
    EXPECT_EQ(chart_notes(short_path, 1), std::vector<std::string>{"1 value not finite, skipped"});
    EXPECT_EQ(chart_notes(short_path, 1234),
              std::vector<std::string>{"1,234 values not finite, skipped"});

    // A path of a million steps holds a million and one points, the start among them.
    step_values long_path;
    long_path.extend(1'000'001, [](std::uint64_t) { return 1.0; });
    // The 3,908 counts the 3,907 multiples of the stride 256 and the last step, whereas the total
    // names steps taken and so leaves out the starting point.
    EXPECT_EQ(chart_notes(long_path, 0),
              std::vector<std::string>{"sampled: 3,908 of 1,000,000 steps"});
}

// The labels of an axis's ticks.
template <typename Position>
std::vector<std::string> labels_of(const std::vector<axis_tick<Position>>& ticks) {
    std::vector<std::string> labels;
    labels.reserve(ticks.size());
    for (const axis_tick<Position>& tick : ticks) {
        labels.push_back(tick.label);
    }
    return labels;
}

// The rows with round spacings fit a step of 1, 2 or 5 times a power of ten that is at least the
// range divided by max_ticks - 1. For -0.3 to 0.75 with 6 ticks that is 1.05 / 5 = 0.21, so 0.5 is
// taken and only 0 and 0.5 lie inside; with 8 it is 0.15, so 0.2 is taken.
TEST(chart_axes_test, value_ticks_are_round_numbers_inside_the_range) {
    struct Case {
        double low;
        double high;
        std::int32_t max_ticks;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0, 1, 6, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {-0.3, 0.75, 6, {"0", "0.5"}},
        {-0.3, 0.75, 8, {"-0.2", "0", "0.2", "0.4", "0.6"}},
        {0, 250000, 6, {"0", "50000", "100000", "150000", "200000", "250000"}},
        {-1e6, 3.5e6, 5, {"0", "2e6"}},
        {-1e6,
         3.5e6,
         10,
         {"-1e6", "-5e5", "0", "5e5", "1e6", "1.5e6", "2e6", "2.5e6", "3e6", "3.5e6"}},
        {1234560, 1234570, 3, {"1234560", "1234565", "1234570"}},
        // A few doubles apart: whatever ticks fit, inside the range.
        {0.1, 0.1000000000000001, 4, {}},
        // Too wide for a round spacing among the doubles: the ends.
        {-std::numeric_limits<double>::max(),
         std::numeric_limits<double>::max(),
         3,
         {"-1.7976931348623157e308", "1.7976931348623157e308"}},
        {2, 2, 6, {"2"}},
        {1, 2, 1, {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.low << " ... " << c.high);
        const std::vector<axis_tick<double>> ticks = value_ticks(c.low, c.high, c.max_ticks);
        // A row without labels leaves the choice of ticks open and checks only their number and
        // place.
        if (!c.labels.empty()) {
            EXPECT_EQ(labels_of(ticks), c.labels);
        }
        EXPECT_FALSE(ticks.empty());
        // Two ticks are allowed even when only one is asked for, as in the row from 1 to 2.
        EXPECT_LE(ticks.size(), static_cast<std::size_t>(std::max(c.max_ticks, 2)));
        for (const axis_tick<double>& tick : ticks) {
            EXPECT_GE(tick.at, c.low);
            EXPECT_LE(tick.at, c.high);
        }
    }
}

// Step 0 has a tick in each case, and the last step only when it falls on the spacing: 7 with 3
// ticks gives 0 and 5. In the row for the largest 64-bit number the tick after 10E would be 2e19,
// which does not fit in the type, so the ticks have to end without stepping past it.
TEST(chart_axes_test, step_ticks_are_round_whole_numbers_from_0) {
    struct Case {
        std::uint64_t last_step;
        std::int32_t max_ticks;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0, 6, {"0"}},
        {3, 6, {"0", "1", "2", "3"}},
        {7, 3, {"0", "5"}},
        {1000, 6, {"0", "200", "400", "600", "800", "1000"}},
        {1234567, 4, {"0", "500k", "1M"}},
        {9999, 6, {"0", "2000", "4000", "6000", "8000"}},
        {300'000'000, 4, {"0", "100M", "200M", "300M"}},
        {std::numeric_limits<std::uint64_t>::max(), 3, {"0", "10E"}},
        {99, 1, {"0", "50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last_step);
        EXPECT_EQ(labels_of(step_ticks(c.last_step, c.max_ticks)), c.labels);
    }
}

// A width of 301 has 300 gaps between columns, so step 500 of 1000 lands at 60 + 150 = 210. Rows
// count downwards while values grow upwards: 2 lies halfway from 6 to -2, at 40 + 200 / 2 = 140.
TEST(chart_axes_test, the_frame_maps_the_ends_of_both_axes_to_its_edges) {
    const chart_frame frame{.left = 60,
                            .top = 40,
                            .width = 301,
                            .height = 201,
                            .last_step = 1000,
                            .low = -2.0,
                            .high = 6.0};
    EXPECT_EQ(frame.column(0), 60);
    EXPECT_EQ(frame.column(1000), 360);
    EXPECT_EQ(frame.column(500), 210);
    EXPECT_EQ(frame.row(-2.0), 240);
    EXPECT_EQ(frame.row(6.0), 40);
    EXPECT_EQ(frame.row(2.0), 140);
    const chart_frame widest{.left = 0,
                             .top = 0,
                             .width = 10,
                             .height = 11,
                             .last_step = 1,
                             .low = -std::numeric_limits<double>::max(),
                             .high = std::numeric_limits<double>::max()};
    // high - low overflows to infinity for this frame, so the row cannot come from dividing by
    // that difference directly; 0 must still land in the middle.
    EXPECT_EQ(widest.row(0.0), 5);
    EXPECT_EQ(widest.row(std::numeric_limits<double>::max()), 0);
}

TEST(convergence_chart_test, a_result_chart_has_the_objective_at_every_approximation) {
    using testing::fixed_path;
    for (const bool maximize : {true, false}) {
        auto problem = std::make_unique<fixed_path>(
            std::make_unique<dome_function>(2), RealVector{-2, -2}, RealVector{2, 2},
            std::vector<RealVector>{{1, 1}, {0.5, 0}, {2, 2}}, maximize);
        problem->run();
        const convergence_chart chart = chart_of_result(*problem);
        EXPECT_EQ(chart.title(), "|x|^2");
        EXPECT_EQ(chart.maximize(), maximize);
        EXPECT_EQ(chart.last_step(), 3U);
        const std::vector<step_sample> expected = {{0, 8}, {1, 2}, {2, 0.25}, {3, 8}};
        EXPECT_EQ(chart.values().samples(), expected);
        const std::vector<double> best =
            maximize ? std::vector<double>{8, 8, 8, 8} : std::vector<double>{8, 2, 0.25, 0.25};
        EXPECT_EQ(chart.best(), best);
        EXPECT_EQ(chart.range().low, 0.25);
        EXPECT_EQ(chart.range().high, 8);
    }
}

// The path grows by random pieces with a follow after each; then its last two points may change
// places, and finish takes in what is left. The outcome must equal a chart built in one go from
// the final path.
TEST(growing_chart_test, a_chart_following_a_path_as_it_is_written_ends_as_the_results_chart) {
    struct growth_case {
        std::uint64_t final_count;
        std::uint64_t largest_piece;
        bool last_two_swapped;  // as the random search leaves its path
    };
    const growth_case cases[] = {
        {1, 1, false},           {2, 1, true},
        {5000, 300, false},      {5000, 300, true},
        {200'000, 40'000, true}, {3'000'000, 60'000, true},
    };
    std::mt19937_64 random(7);
    for (const growth_case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.final_count << (c.last_two_swapped ? " swapped" : ""));
        // Distinct points, so that distinct values tell which steps were evaluated.
        const auto point_of = [](std::uint64_t step) {
            return RealVector{static_cast<double>(step), 0.5};
        };
        path_store path;
        auto counted = std::make_unique<testing::counting_function>();
        // Taken before the pointer is moved into the chart. Moving a unique_ptr leaves the object
        // where it is, so the reference still reads the chart's own counts.
        const testing::counting_function& counter = *counted;
        growing_chart growing({"sum", false}, std::move(counted));
        std::uint64_t follows = 0;
        while (path.size() < c.final_count) {
            const std::uint64_t piece = std::min<std::uint64_t>(c.final_count - path.size(),
                                                                1 + random() % c.largest_piece);
            for (std::uint64_t k = 0; k < piece; ++k) {
                path.push_back(point_of(path.size()));
            }
            const std::uint64_t before = growing.chart().values().count();
            const std::uint64_t stride_before = growing.chart().values().stride();
            const std::int64_t evaluations_before = counter.evaluations;
            const bool changed = growing.follow(path);
            ++follows;
            // The last two steps stay out until the run ends; of the rest, a follow takes in
            // evaluations_per_follow strides.
            const std::uint64_t after = growing.chart().values().count();
            // The sizes are unsigned, so a path of one point is caught first; 1 - 2 would wrap
            // round to a huge count.
            const std::uint64_t unchanging = path.size() > 2 ? path.size() - 2 : 0;
            EXPECT_EQ(after, std::min(unchanging, before + growing_chart::evaluations_per_follow *
                                                               stride_before));
            // The one evaluation beyond the allowance is for the last step taken in, which may lie
            // off the stride.
            EXPECT_LE(counter.evaluations - evaluations_before,
                      static_cast<std::int64_t>(growing_chart::evaluations_per_follow + 1));
            EXPECT_EQ(changed, after != before);
        }
        if (c.last_two_swapped) {
            // Changes points already written, which is why follow keeps away from the last two: a
            // chart that had evaluated them would now hold the two values in the wrong order.
            path.swap_last_two();
        }
        const convergence_chart grown = std::move(growing).finish(path);

        // Each approximation evaluated once at most, and a long path only at its samples: all
        // steps up to all_steps_limit, then at most sample_limit / 2 new multiples each time
        // the stride doubles, and the path's last step at each follow.
        std::set<double> evaluated;
        for (const RealVector& x : counter.points) {
            evaluated.insert(x[0]);
        }
        // The first coordinate is the step at which the point was written, so a repeated
        // evaluation would make the set smaller than the list.
        EXPECT_EQ(evaluated.size(), counter.points.size());
        EXPECT_LE(counter.evaluations,
                  static_cast<std::int64_t>(step_values::all_steps_limit +
                                            8 * step_values::sample_limit + follows + 1));

        convergence_chart at_once("sum", false);
        // A separate objective, so that building the comparison chart adds nothing to the counts
        // checked above.
        const testing::counting_function objective;
        // Reads the path after any swap, so this chart has the final order of the points.
        at_once.extend(path.size(), [&](std::uint64_t step) {
            return objective.value(path.point(static_cast<std::size_t>(step)));
        });
        EXPECT_TRUE(testing::same_chart(grown, at_once));
        EXPECT_EQ(grown.values().sampled(), c.final_count > step_values::all_steps_limit);
    }
}

}  // namespace
}  // namespace lumora
