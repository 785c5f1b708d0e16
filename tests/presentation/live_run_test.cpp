// What a run shows while it goes on: the chart it grows ends as the result's chart, and is
// handed over only when the result's path is the whole path the run published.

#include "presentation/live_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "helpers/chart_comparison.h"
#include "numeric/objective_functions.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/optimization_run.h"
#include "presentation/convergence_chart.h"

namespace lumora {
namespace {

// The method comes back already run, so its approximations hold the whole path before a live_run
// looks at it. A dimension of 2 gives vectors of two components, any other value three.
std::unique_ptr<Cauchy_optimization> finished_ascent(std::size_t dimension) {
    const auto filled = [dimension](double component) {
        return dimension == 2 ? RealVector{component, component}
                              : RealVector{component, component, component};
    };
    const RealVector c0 = filled(-2.0);
    const RealVector c1 = filled(2.0);
    const RealVector start = filled(-1.0);
    auto method = std::make_unique<Cauchy_optimization>(std::make_unique<my_function_2>(dimension),
                                                        c0, c1, start, true);
    (void)method->run();
    return method;
}

live_run following(const Cauchy_optimization& method) {
    const optimization_problem problem = solved_problem(method);
    std::optional<raster_surface> map;
    // A map goes along only with a run that is plotted; for the others the optional stays empty.
    if (is_plotted_run(problem)) {
        map.emplace(500, 500);
    }
    return live_run(problem, method.approximations, 7,
                    std::make_unique<my_function_2>(method.rectangle[0].size()), view_plot_area,
                    std::move(map));
}

TEST(LiveRun, HandsOverTheResultsChartOnlyForTheWholePath) {
    struct Case {
        const char* name;
        std::size_t dimension;
        std::ptrdiff_t path_size_change;  // of the result's path against the run's
        bool handed_over;
    };
    // The path is the same in each pair of cases with two variables; only the size claimed for the
    // result differs.
    const Case cases[] = {
        {"two variables, the whole path", 2, 0, true},
        {"three variables, the whole path", 3, 0, true},
        {"a result with one step more", 2, 1, false},
        {"a result with one step less", 2, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Cauchy_optimization> ascent = finished_ascent(c.dimension);
        const Cauchy_optimization& method = *ascent;
        live_run run = following(method);
        EXPECT_EQ(run.plotted(), c.dimension == 2);
        EXPECT_EQ(run.number(), 7U);
        // The path is complete but not yet looked at, so the first call has something new to
        // report.
        EXPECT_TRUE(run.follow());
        const std::size_t size = method.approximations.size();
        // finish is called on an rvalue, so run is given up here and not used afterwards. The sum
        // is made in signed numbers, so that a change of -1 turns a size of 12 into 11 without
        // going through an unsigned value.
        const std::optional<convergence_chart> chart = std::move(run).finish(
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(size) + c.path_size_change));
        ASSERT_EQ(chart.has_value(), c.handed_over);
        if (chart) {
            // The chart grown along the way must equal the one built in one go from the finished
            // method's record.
            EXPECT_TRUE(testing::same_chart(*chart, chart_of_result(record_of(method))));
        }
    }
}

// A second look at a path that has not grown changes nothing shown.
TEST(LiveRun, FollowingAnUnchangedPathChangesNothing) {
    const std::unique_ptr<Cauchy_optimization> ascent = finished_ascent(2);
    live_run run = following(*ascent);
    ASSERT_TRUE(run.follow());
    // Calls follow until nothing new is left, so the test does not depend on how much of the path
    // one call takes in. The check after it shows that a further call still reports no change.
    while (run.follow()) {
    }
    EXPECT_FALSE(run.follow());
}

}  // namespace
}  // namespace lumora
