// The runtime ECDF of a study as a chart: its title, one step series per method in the
// comparison's colours, the runs' own curves behind them, the budgets, and which run a faint
// curve stands for.
#include "presentation/runtime_ecdf_chart.h"

#include <gtest/gtest.h>

#include <vector>

#include "presentation/line_chart_drawing.h"
#include "presentation/plot_composition.h"

#include "recorded_study_run.h"

namespace lumora {
namespace {

using testing::recorded_study_run;

runtime_curves curves_of(const std::vector<study_run>& runs, target_source source) {
    curves_builder builder(false, source, 0.0);
    for (const study_run& run : runs) {
        builder.add(run);
    }
    return builder.finish(0.0);
}

// Two methods, listed start by start as a study lists them; a run without a record (an older
// file's) between them.
std::vector<study_run> two_methods() {
    std::vector<study_run> runs{
        recorded_study_run(0, study_method::cauchy, {50, 0.5, 1e-9}, 100),
        recorded_study_run(0, study_method::random, {200, 50}, 400),
        recorded_study_run(1, study_method::cauchy, {1e-3}, 100),
        recorded_study_run(1, study_method::random, {0.5, 0.4, 0.3}, 400),
    };
    study_run old;
    old.index = 2;
    old.method = study_method::cauchy;
    runs.insert(runs.begin() + 2, old);
    return runs;
}

TEST(RuntimeEcdfChart, TitleNamesTheProblemAndWhatTheTargetsAreMeasuredFrom) {
    struct Case {
        target_source source;
        double f_opt;
        const char* title;
    };
    const Case cases[] = {
        {target_source::known_minimum, 0.0,
         "Runtime ECDF of Rastrigin against the known minimum 0"},
        {target_source::target, -1.5, "Runtime ECDF of Rastrigin against the target -1.5"},
        {target_source::study_best, 2.19e-5,
         "Runtime ECDF of Rastrigin against the study's best 2.19e-05"},
    };
    for (const Case& c : cases) {
        runtime_curves curves;
        curves.source = c.source;
        curves.f_opt = c.f_opt;
        const line_chart chart = runtime_ecdf_chart(curves, {}, "Rastrigin");
        EXPECT_EQ(chart.title, c.title);
        // Curves without a method (runs of an older file, without records) still draw: axes
        // and the title alone.
        EXPECT_TRUE(chart.series.empty());
        EXPECT_EQ(draw_line_chart(lay_out_line_chart(chart)).height(), chart.height);
    }
}

TEST(RuntimeEcdfChart, OneStepSeriesPerMethodWithItsRunsBehindAndTheBudgetsMarked) {
    const std::vector<study_run> runs = two_methods();
    const runtime_curves curves = curves_of(runs, target_source::known_minimum);
    const line_chart chart = runtime_ecdf_chart(curves, runs, "Sphere");
    EXPECT_EQ(chart.x_axis.scale, axis_scale::log10);
    EXPECT_EQ(chart.y_axis.low, 0.0);
    EXPECT_EQ(chart.y_axis.high, 1.0);
    ASSERT_EQ(chart.series.size(), 2U);
    const char* labels[] = {"Cauchy optimization", "Random optimization"};
    for (std::size_t k = 0; k < 2; ++k) {
        const line_series& series = chart.series[k];
        EXPECT_EQ(series.colour, compared_path_colour(k)) << k;
        EXPECT_EQ(series.shape, series_shape::steps);
        ASSERT_EQ(series.background.size(), 2U) << k;  // the run without a record has none
        // Each curve starts at 0 by the first evaluation and is held to the budget.
        std::vector<std::vector<chart_point>> curves_drawn = series.background;
        curves_drawn.push_back(series.points);
        for (const std::vector<chart_point>& points : curves_drawn) {
            ASSERT_FALSE(points.empty());
            EXPECT_EQ(points.front().x, 1.0);
            EXPECT_EQ(points.back().x, k == 0 ? 100.0 : 400.0);
        }
        // Both methods reached targets at their first evaluation already.
        EXPECT_EQ(series.points.front().y, curves.methods[k].reached_share(1)) << k;
        EXPECT_GT(series.points.front().y, 0.0) << k;
        EXPECT_EQ(series.points.back().y, curves.methods[k].reached_share(1000)) << k;
    }
    EXPECT_EQ(chart.series[0].label, labels[0]);
    EXPECT_EQ(chart.series[1].label, labels[1]);
    // The first Cauchy run reached every target at its third evaluation.
    EXPECT_EQ(chart.series[0].background[0].back().y, 1.0);
    ASSERT_EQ(chart.markers.size(), 2U);
    EXPECT_EQ(chart.markers[0].x, 100.0);
    EXPECT_EQ(chart.markers[0].label, "budget 100");
    EXPECT_EQ(chart.markers[1].label, "budget 400");
    // The chart lays out and draws.
    const line_chart_layout layout = lay_out_line_chart(chart);
    EXPECT_EQ(draw_line_chart(layout).width(), chart.width);
}

TEST(RuntimeEcdfChart, AFaintCurveTellsItsRun) {
    const std::vector<study_run> runs = two_methods();
    const runtime_curves curves = curves_of(runs, target_source::known_minimum);
    struct Case {
        chart_source source;
        std::optional<std::size_t> run;
    };
    const Case cases[] = {
        {{0, 0}, 0},
        {{0, 1}, 3},  // past the run without a record
        {{1, 0}, 1},
        {{1, 1}, 4},
        {{0, std::nullopt}, std::nullopt},
        {{0, 2}, std::nullopt},
        {{2, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ecdf_run_of(curves, runs, c.source), c.run)
            << c.source.series << " " << c.source.background.value_or(99);
    }
    // And the laid-out chart's faint polylines carry those sources.
    const line_chart_layout layout = lay_out_line_chart(runtime_ecdf_chart(curves, runs, "Sphere"));
    std::size_t faint = 0;
    for (const chart_item& item : layout.items) {
        if (const auto* line = std::get_if<chart_polyline>(&item);
            line != nullptr && line->source && line->source->background) {
            EXPECT_TRUE(ecdf_run_of(curves, runs, *line->source).has_value());
            ++faint;
        }
    }
    EXPECT_GE(faint, 4U);
}

TEST(RuntimeEcdfChart, TheFirstThousandRunsOfAMethodAreDrawnBehindIt) {
    std::vector<study_run> runs;
    for (std::uint64_t i = 0; i <= faint_curves_per_method; ++i) {
        runs.push_back(recorded_study_run(i, study_method::cauchy, {50, 0.5}, 0));
    }
    const runtime_curves curves = curves_of(runs, target_source::known_minimum);
    const line_chart chart = runtime_ecdf_chart(curves, runs, "Sphere");
    ASSERT_EQ(chart.series.size(), 1U);
    EXPECT_EQ(chart.series[0].background.size(), faint_curves_per_method);
    // The method's own line counts every run all the same.
    EXPECT_EQ(curves.methods[0].runs, faint_curves_per_method + 1);
}

TEST(RuntimeEcdfChart, AClickNearAFaintCurveFindsIt) {
    const std::vector<study_run> runs = two_methods();
    const runtime_curves curves = curves_of(runs, target_source::known_minimum);
    const line_chart_layout layout = lay_out_line_chart(runtime_ecdf_chart(curves, runs, "Sphere"));
    // Every faint polyline's pixels find a faint curve (the nearest, maybe one drawn over it),
    // and the top-left corner of the picture, far from the plot, finds none.
    for (const chart_item& item : layout.items) {
        const auto* line = std::get_if<chart_polyline>(&item);
        if (line != nullptr && line->source && line->source->background) {
            const std::optional<chart_source> found = faint_curve_at(layout, line->points[0], 2);
            ASSERT_TRUE(found.has_value());
            EXPECT_TRUE(found->background.has_value());
        }
    }
    EXPECT_EQ(faint_curve_at(layout, {0, 0}, 3), std::nullopt);
}

}  // namespace
}  // namespace lumora
