// The average runtime per target and the fixed-budget view of a study as charts: the points
// they draw from hand-made runs (targets partly reached), the quartiles known to the target
// grid, and the reversed axis, marks and note they are laid out with.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "presentation/fixed_budget_chart.h"
#include "presentation/line_chart_layout.h"
#include "presentation/runtime_art_chart.h"

#include "recorded_study_run.h"

namespace lumora {
namespace {

using testing::recorded_study_run;

runtime_curves curves_of(const std::vector<study_run>& runs) {
    curves_builder builder(false, target_source::known_minimum, 0.0);
    for (const study_run& run : runs) {
        builder.add(run);
    }
    return builder.finish(0.0);
}

// Against f_opt = 0. Cauchy: a run reaching Δf 50 (targets 0, 1), then 0.5 (2 ... 11), then
// every target, and a run of one evaluation reaching 10^-3 (0 ... 25). Random: a run starting
// above every target that reaches 50 at its second evaluation, and one reaching 0.5, 0.4 and
// 0.3 (targets 0 ... 11, then 12); no random run gets closer than target 12.
std::vector<study_run> two_methods(std::uint64_t cauchy_budget, std::uint64_t random_budget) {
    return {
        recorded_study_run(0, study_method::cauchy, {50, 0.5, 1e-9}, cauchy_budget),
        recorded_study_run(0, study_method::random, {200, 50}, random_budget),
        recorded_study_run(1, study_method::cauchy, {1e-3}, cauchy_budget),
        recorded_study_run(1, study_method::random, {0.5, 0.4, 0.3}, random_budget),
    };
}

struct art_point {
    std::size_t target;
    double runtime;
};

TEST(RuntimeArtChart, DrawsEachReachedTargetsAverageRuntimeAndLeavesOutTheOthers) {
    const runtime_curves curves = curves_of(two_methods(100, 400));
    const line_chart chart = runtime_art_chart(curves, "Sphere");
    EXPECT_EQ(chart.title, "Average runtime of Sphere against the known minimum 0");
    EXPECT_EQ(chart.note, "Never reached (of 51 targets): cauchy 0, random 38");
    ASSERT_EQ(chart.series.size(), 2U);
    EXPECT_EQ(chart.series[0].label, "Cauchy optimization");
    EXPECT_EQ(chart.series[1].label, "Random optimization");

    // The evaluations of all runs until each reached the target (a run that never did counts
    // all of its own) over the runs that reached it.
    struct Case {
        std::size_t series;
        std::size_t points;
        std::vector<art_point> some;
    };
    const Case cases[] = {
        {0,
         target_count,
         {{0, 2.0 / 2},
          {1, 2.0 / 2},
          {5, 3.0 / 2},
          {12, 4.0 / 2},
          {25, 4.0 / 2},
          {26, 4.0},
          {50, 4.0}}},
        {1, 13, {{0, 3.0 / 2}, {1, 3.0 / 2}, {2, 3.0}, {11, 3.0}, {12, 5.0}}},
    };
    for (const Case& c : cases) {
        const line_series& series = chart.series[c.series];
        EXPECT_TRUE(series.marks);
        ASSERT_EQ(series.points.size(), c.points) << series.label;
        for (const art_point& p : c.some) {
            EXPECT_EQ(series.points[p.target].x, target_delta(p.target)) << series.label;
            EXPECT_EQ(series.points[p.target].y, p.runtime) << series.label << " " << p.target;
        }
    }
    // From 10^2 on the left to 10^-8 on the right.
    const line_chart_layout layout = lay_out_line_chart(chart);
    EXPECT_LT(*layout.frame.column_at(1e2), *layout.frame.column_at(1.0));
    EXPECT_EQ(*layout.frame.column_at(1e2), layout.frame.left);
    EXPECT_EQ(*layout.frame.column_at(1e-8), layout.frame.right());
}

TEST(RuntimeArtChart, LaysOutAMarkOnEveryPointAndTheNoteUnderTheTitle) {
    const runtime_curves curves = curves_of(two_methods(100, 400));
    line_chart chart = runtime_art_chart(curves, "Sphere");
    const line_chart_layout layout = lay_out_line_chart(chart);
    std::size_t marks = 0;
    bool note_shown = false;
    for (const chart_item& item : layout.items) {
        if (const auto* line = std::get_if<chart_polyline>(&item);
            line != nullptr && line->source && line->points.size() == 1 && line->width == 5) {
            ++marks;
        }
        if (const auto* text = std::get_if<chart_text>(&item)) {
            note_shown = note_shown || text->text == chart.note;
        }
    }
    EXPECT_EQ(marks, target_count + 13);
    EXPECT_TRUE(note_shown);
    // The note takes a line of its own: without it the plot starts that much higher.
    chart.note.clear();
    EXPECT_LT(lay_out_line_chart(chart).frame.top, layout.frame.top);
}

// The counts of runs that had reached each target, from the closest target each run had
// reached (none: above the first).
std::array<std::uint64_t, target_count> counts_of(
    const std::vector<std::optional<std::size_t>>& closest) {
    std::array<std::uint64_t, target_count> counts{};
    for (const std::optional<std::size_t>& k : closest) {
        for (std::size_t j = 0; k && j <= *k; ++j) {
            ++counts[j];
        }
    }
    return counts;
}

TEST(ReachedQuartile, IsTheClosestTargetThatTheQuartersOfTheRunsReached) {
    using closest = std::vector<std::optional<std::size_t>>;
    constexpr std::nullopt_t above = std::nullopt;
    struct Case {
        const char* what;
        closest runs;
        std::optional<std::size_t> first;
        std::optional<std::size_t> median;
        std::optional<std::size_t> third;
    };
    const Case cases[] = {
        {"no runs", {}, above, above, above},
        {"every run above the first target", {above, above, above, above}, above, above, above},
        {"a single run", {7}, 7, 7, 7},
        {"a single run reaching every target", {50}, 50, 50, 50},
        {"three runs", {5, 10, above}, 10, 5, above},
        {"four runs: the median is the better middle one", {5, 10, 20, above}, 20, 10, 5},
        {"five runs", {0, 5, 10, 20, above}, 10, 5, 0},
        {"two runs", {3, 40}, 40, 40, 3},
    };
    for (const Case& c : cases) {
        const std::array<std::uint64_t, target_count> counts = counts_of(c.runs);
        EXPECT_EQ(reached_quartile(counts, c.runs.size(), 1), c.first) << c.what;
        EXPECT_EQ(reached_quartile(counts, c.runs.size(), 2), c.median) << c.what;
        EXPECT_EQ(reached_quartile(counts, c.runs.size(), 3), c.third) << c.what;
    }
}

std::vector<double> ys(const std::vector<chart_point>& points) {
    std::vector<double> values;
    values.reserve(points.size());
    for (const chart_point& p : points) {
        values.push_back(p.y);
    }
    return values;
}

std::vector<double> xs(const std::vector<chart_point>& points) {
    std::vector<double> values;
    values.reserve(points.size());
    for (const chart_point& p : points) {
        values.push_back(p.x);
    }
    return values;
}

TEST(FixedBudgetChart, DrawsTheMedianAndQuartilesOfTheBestDeltaAtEachBudget) {
    const double top = above_targets_delta();
    EXPECT_GT(top, 1e2);
    struct Case {
        const char* what;
        std::uint64_t cauchy_budget;
        std::uint64_t random_budget;
        std::vector<double> cauchy_budgets;
        std::vector<double> random_budgets;
    };
    // With a budget, the budgets up to it; without, up to the first at which every run stood
    // at its end (the runs here end within 3 evaluations).
    const Case cases[] = {
        {"budgets", 100, 400, {1, 10, 100}, {1, 10, 100}},
        {"a budget below 10", 5, 1000, {1}, {1, 10, 100, 1000}},
        {"no budget", 0, 0, {1, 10}, {1, 10}},
    };
    for (const Case& c : cases) {
        const runtime_curves curves = curves_of(two_methods(c.cauchy_budget, c.random_budget));
        const line_chart chart = fixed_budget_chart(curves, "Sphere");
        EXPECT_EQ(chart.title, "Fixed-budget view of Sphere against the known minimum 0");
        ASSERT_EQ(chart.series.size(), 2U);
        const line_series& cauchy = chart.series[0];
        const line_series& random = chart.series[1];
        ASSERT_EQ(cauchy.background.size(), 2U);
        ASSERT_EQ(random.background.size(), 2U);
        EXPECT_EQ(xs(cauchy.points), c.cauchy_budgets) << c.what;
        EXPECT_EQ(xs(random.points), c.random_budgets) << c.what;
        // Cauchy after 1 evaluation: Δf 50 (target 1) and 10^-3 (target 25); after 10 (both
        // ended): every target and 10^-3. Random after 1: above and 0.5 (target 11); after
        // 10: 50 (target 1) and 0.3 (target 12). Of two runs the median and the first quartile
        // are the better run's, the third quartile the worse one's.
        const std::vector<double> cauchy_better{target_delta(25), target_delta(50),
                                                target_delta(50)};
        const std::vector<double> cauchy_worse{target_delta(1), target_delta(25), target_delta(25)};
        const std::vector<double> random_better{target_delta(11), target_delta(12),
                                                target_delta(12), target_delta(12)};
        const std::vector<double> random_worse{top, target_delta(1), target_delta(1),
                                               target_delta(1)};
        const auto first = [](const std::vector<double>& v, std::size_t n) {
            return std::vector<double>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
        };
        const std::size_t nc = c.cauchy_budgets.size();
        const std::size_t nr = c.random_budgets.size();
        EXPECT_EQ(ys(cauchy.points), first(cauchy_better, nc)) << c.what;
        EXPECT_EQ(ys(cauchy.background[0]), first(cauchy_better, nc)) << c.what;
        EXPECT_EQ(ys(cauchy.background[1]), first(cauchy_worse, nc)) << c.what;
        EXPECT_EQ(ys(random.points), first(random_better, nr)) << c.what;
        EXPECT_EQ(ys(random.background[0]), first(random_better, nr)) << c.what;
        EXPECT_EQ(ys(random.background[1]), first(random_worse, nr)) << c.what;
    }
}

TEST(FixedBudgetChart, DrawsRunsAboveTheFirstTargetAtTheTopEdge) {
    // Neither run gets within 10^2 of f_opt.
    const runtime_curves curves =
        curves_of({recorded_study_run(0, study_method::cauchy, {500, 400}, 10),
                   recorded_study_run(1, study_method::cauchy, {300}, 10)});
    const line_chart chart = fixed_budget_chart(curves, "Sphere");
    ASSERT_EQ(chart.series.size(), 1U);
    const line_chart_layout layout = lay_out_line_chart(chart);
    for (const chart_point& p : chart.series[0].points) {
        EXPECT_EQ(p.y, above_targets_delta());
        EXPECT_EQ(*layout.frame.row_at(p.y), layout.frame.top);
    }
}

}  // namespace
}  // namespace lumora
