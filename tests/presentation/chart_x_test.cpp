#include "presentation/chart_x.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "presentation/chart_series.h"
#include "presentation/convergence_chart.h"

namespace lumora {
namespace {

// A run of `steps` steps whose step k had made evaluations(k) by its end, charted with a value
// per step; the chart's counts are told step by step, as the window's run observer tells them.
convergence_chart charted_run(std::uint64_t steps,
                              const std::function<std::uint64_t(std::uint64_t)>& evaluations) {
    convergence_chart chart("f", false);
    chart.extend(steps + 1, [](std::uint64_t step) { return 1.0 / static_cast<double>(step + 1); });
    evaluation_counts counts;
    for (std::uint64_t k = 1; k <= steps; ++k) {
        counts.add(k, evaluations(k));
    }
    chart.set_evaluations(counts);
    return chart;
}

// Where the samples stand against steps and against evaluations: one evaluation per step (the
// two axes agree), a fixed number per step (Nelder-Mead's or a line search's), an irregular
// count (a random search's trials), and a path long enough that the chart keeps only some steps.
TEST(ChartX, SamplesStandAtTheirStepsOrAtTheEvaluationsMadeByThen) {
    struct Case {
        std::string name;
        std::uint64_t steps;
        std::function<std::uint64_t(std::uint64_t)> evaluations;
    };
    const std::vector<Case> cases = {
        {"one per step", 40, [](std::uint64_t k) { return k; }},
        {"seven per step and two at the start", 25, [](std::uint64_t k) { return 2 + 7 * k; }},
        {"many trials, fewer each step", 60,
         [](std::uint64_t k) { return k * 1000 - k * (k - 1) / 2; }},
        {"sampled", step_values::all_steps_limit * 3, [](std::uint64_t k) { return 3 * k; }},
    };
    for (const Case& c : cases) {
        const convergence_chart chart = charted_run(c.steps, c.evaluations);
        const std::vector<step_sample>& samples = chart.values().samples();
        const std::vector<std::uint64_t> steps = chart.positions(chart_x::steps);
        const std::vector<std::uint64_t> evaluations = chart.positions(chart_x::evaluations);
        ASSERT_EQ(steps.size(), samples.size()) << c.name;
        ASSERT_EQ(evaluations.size(), samples.size()) << c.name;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::uint64_t step = samples[i].step;
            EXPECT_EQ(steps[i], step) << c.name;
            EXPECT_EQ(evaluations[i], step == 0 ? 0 : c.evaluations(step)) << c.name;
        }
        EXPECT_EQ(chart.last_position(chart_x::steps), c.steps) << c.name;
        EXPECT_EQ(chart.last_position(chart_x::evaluations), c.evaluations(c.steps)) << c.name;
        EXPECT_EQ(chart.evaluations()->count(), c.steps + 1) << c.name;
    }
}

// A chart whose run gave no counts (one grown while the run goes on) stands at its steps on
// either axis.
TEST(ChartX, AChartWithoutCountsStandsAtItsSteps) {
    convergence_chart chart("f", true);
    chart.extend(9, [](std::uint64_t step) { return static_cast<double>(step); });
    EXPECT_EQ(chart.evaluations(), nullptr);
    EXPECT_EQ(chart.positions(chart_x::evaluations), chart.positions(chart_x::steps));
    EXPECT_EQ(chart.last_position(chart_x::evaluations), 8U);
}

// Against evaluations, the columns follow the counts: a step of many evaluations leaves the
// columns between it and the step before empty, and the last evaluation lands in the last column.
TEST(ChartX, TheEnvelopeAgainstEvaluationsSpreadsTheStepsByTheirCost) {
    const convergence_chart chart =
        charted_run(3, [](std::uint64_t k) { return k == 1 ? std::uint64_t{1} : 1 + 4 * (k - 1); });
    // Steps 0..3 at evaluations 0, 1, 5, 9 over 10 columns.
    const std::vector<double> values = {4.0, 3.0, 2.0, 1.0};
    const std::vector<std::uint64_t> at = chart.positions(chart_x::evaluations);
    ASSERT_EQ(at, (std::vector<std::uint64_t>{0, 1, 5, 9}));
    const std::vector<column_span> columns = column_envelope(at, values, 9, 10);
    const std::vector<bool> filled = {true, true,  false, false, false,
                                      true, false, false, false, true};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(!columns[i].empty, filled[i]) << "column " << i;
    }
    EXPECT_EQ(columns[9].low, 1.0);
}

// A count between kept steps is that of the kept step before it; before any, 0.
TEST(ChartX, CountsBetweenKeptStepsAreThoseOfTheStepBefore) {
    evaluation_counts counts;
    EXPECT_EQ(counts.at(5), 0U);
    const std::uint64_t steps = step_values::all_steps_limit * 2 + 1;
    for (std::uint64_t k = 1; k <= steps; ++k) {
        counts.add(k, 10 * k);
    }
    EXPECT_EQ(counts.at(0), 0U);
    EXPECT_EQ(counts.at(steps), 10 * steps);
    const std::uint64_t stride = step_values::stride_for(steps + 1);
    ASSERT_GT(stride, 1U);
    EXPECT_EQ(counts.at(stride + 1), 10 * stride);
}

}  // namespace
}  // namespace lumora
