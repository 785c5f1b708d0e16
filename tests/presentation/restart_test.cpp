/*
 * Checks how a pixel of the plot becomes a point of the plane and what a click or a cursor does
 * with that point. restart_point maps the pixel, cursor_readout evaluates the objective at the
 * point and writes both as text, and restart_at replaces the document's run by one that starts
 * there. The cases go from the plot's inside over its edge lines to positions far outside, where
 * nothing may be read, evaluated or changed. Because restart_at changes the document, the
 * table-driven tests build a new fixture for each case and take what they need of the old state
 * before the click.
 */
#include "presentation/restart.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "presentation/colour_map.h"
#include "presentation/plot_composition.h"
#include "presentation/results_report.h"
#include "problem/clumora_doc.h"
#include "test_problems.h"

namespace lumora {
namespace {

using testing::counting_function;
using testing::fixed_path;

// Click positions at the ends of the type. 500 - int32_min does not fit in 32 bits, so a mapping
// that subtracted before it tested the bounds would overflow on them.
constexpr auto int32_min = std::numeric_limits<std::int32_t>::min();
constexpr auto int32_max = std::numeric_limits<std::int32_t>::max();

// The record of a run of a method that steps from its start point (the first corner) through
// path, over the rectangle of c0 and c1.
optimization_run fixed_run(std::unique_ptr<function> objective, const RealVector& c0,
                           const RealVector& c1, std::vector<RealVector> path) {
    // The method is local and gone after the return, so the record is what carries the run on; it
    // shares the objective instead of borrowing it from the method.
    fixed_path method(std::move(objective), c0, c1, std::move(path));
    static_cast<void>(method.run());
    return record_of(method);
}

// A document holding a run of a method that steps from its start point to (1, 1), over the
// rectangle (-2, -2) ... (2, 2). A restart runs the record's method, the Cauchy method.
struct restart_fixture {
    restart_fixture() {
        std::vector<optimization_run> runs;
        runs.push_back(fixed_run(std::make_unique<dome_function>(2), RealVector{-2, -2},
                                 RealVector{2, 2}, {{1, 1}}));
        doc.set_result(std::move(runs));
        // Set by hand, because the run was put into the document directly and did not come from
        // run_committed_settings.
        doc.two_dimensional = 1;
    }
    ClumoraDoc doc;
};

// The document's result with its first run's objective replaced.
void replace_objective(ClumoraDoc& doc, std::shared_ptr<const function> objective) {
    // The record is copied, changed and set back, which leaves the document with this one run.
    // Path, start point and rectangle stay as they were, and the new objective has not been
    // evaluated yet, so a count kept by it starts at 0.
    std::vector<optimization_run> runs{*doc.first_run()};
    runs.front().problem.objective = std::move(objective);
    doc.set_result(std::move(runs));
}

// The document's result replaced by a run of three variables.
void hold_three_variables(ClumoraDoc& doc) {
    std::vector<optimization_run> runs;
    runs.push_back(fixed_run(std::make_unique<dome_function>(3), RealVector{-2, -2, -2},
                             RealVector{2, 2, 2}, {{1, 1, 1}}));
    doc.set_result(std::move(runs));
    // Left at 1 on purpose although the run has three variables: the tests need the flag and the
    // size of the corners to disagree.
    doc.two_dimensional = 1;
}

// Through a view the pixel maps to the view's point: the readout shows it wherever the view
// reaches, and the double-click restarts only from a point of the problem's rectangle.
TEST(RestartPoint, MapsThroughTheView) {
    const std::array<RealVector, 2> zoomed{RealVector{0, 0}, RealVector{1, 2}};
    const std::array<RealVector, 2> wider{RealVector{-4, -4}, RealVector{4, 4}};
    // Rows count downward while the second coordinate grows upward, so row 499 lies 1/500 above
    // the lower edge: pixel (1, 499) in the zoom is (0.002, 0.004). In the wider view pixel (10,
    // 10) is -4 + 0.02 * 8 = -3.84 across and -4 + 0.98 * 8 = 3.84 up. Both lie beyond the
    // problem's 2, so that point is shown but refused as a start.
    const struct {
        const char* label;
        const std::array<RealVector, 2>* view;
        std::int32_t x, y;
        std::optional<RealVector> point;  // under the pixel
        bool restarts;
    } cases[] = {
        {"the middle of a zoom", &zoomed, 250, 250, RealVector{0.5, 1}, true},
        {"near a zoom's first corner", &zoomed, 1, 499,
         RealVector{(1 / 500.0) * 1, (1 / 500.0) * 2}, true},
        {"a wider view, inside the rectangle", &wider, 250, 250, RealVector{0, 0}, true},
        {"a wider view, outside the rectangle", &wider, 10, 10,
         RealVector{-4 + (10 / 500.0) * 8, -4 + (490 / 500.0) * 8}, false},
        {"no view", nullptr, 250, 250, RealVector{0, 0}, true},
        {"off the plot", &zoomed, 0, 250, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // restart_at has to stay the last call of the body: when it succeeds it replaces the run
        // that restart_point and cursor_readout look at.
        restart_fixture f;
        const std::optional<RealVector> restart =
            restart_point(f.doc, view_plot_area, c.x, c.y, c.view);
        EXPECT_EQ(restart, c.restarts ? c.point : std::nullopt) << c.label;
        const std::optional<std::string> readout =
            cursor_readout(f.doc, view_plot_area, c.x, c.y, c.view);
        ASSERT_EQ(readout.has_value(), c.point.has_value()) << c.label;
        if (c.point) {
            // The readout reads like "(0.5 1 )  f = ...". Cut before the two blanks and the f, it
            // leaves the point as vector_text writes it; the value itself is tested further down.
            EXPECT_EQ(readout->substr(0, readout->find("  f")), vector_text("", *c.point))
                << c.label;
        }
        EXPECT_EQ(restart_at(f.doc, view_plot_area, c.x, c.y, {}, c.view), c.restarts) << c.label;
    }
}

TEST(RestartAt, RunsFromThePointTheClickedPixelShows) {
    // The starts are compared as exact doubles. They are therefore spelled in the steps of the
    // mapping, corner + (offset / 500.0) * width, since a literal such as -1.992 could differ in
    // the last bit.
    const struct {
        std::int32_t x, y;
        RealVector start;
    } cases[] = {
        {250, 250, {0, 0}},
        {1, 499, {-2 + (1 / 500.0) * 4, -2 + (1 / 500.0) * 4}},
        {499, 1, {-2 + (499 / 500.0) * 4, -2 + (499 / 500.0) * 4}},
    };
    for (const auto& c : cases) {
        restart_fixture f;
        // A copy from before the click: the restart passes its start point to the run alone and
        // must leave the user's committed initial point as it was.
        const RealVector initial = f.doc.settings.initial_point;
        EXPECT_TRUE(restart_at(f.doc, view_plot_area, c.x, c.y));
        EXPECT_EQ(f.doc.first_run()->start_point, c.start);
        // Stops the test here if the run left no approximations, because front() on an empty
        // sequence is undefined.
        ASSERT_FALSE(f.doc.first_run()->approximations().empty());
        EXPECT_EQ(f.doc.first_run()->approximations().front(), c.start);
        EXPECT_EQ(f.doc.settings.initial_point, initial);
        EXPECT_EQ(f.doc.settings.map_outdated, 1);
        EXPECT_EQ(f.doc.two_dimensional, 1);
    }
    // The same pixel offsets in an area placed elsewhere give the same points.
    restart_fixture f;
    // 350 - 100 = 250 across and 300 - 50 = 250 down, half of the 500 by 500 area both ways, so
    // the start is the middle of the rectangle.
    EXPECT_TRUE(restart_at(f.doc, plot_area{100, 50, 600, 550}, 350, 300));
    EXPECT_EQ(f.doc.first_run()->start_point, (RealVector{0, 0}));
}

TEST(RestartAt, RefusedClicksChangeNothing) {
    // The edge lines do not count as plot: offsets 1 and 499 are accepted in the test above, 0 and
    // 500 are refused here in both directions.
    const struct {
        const char* label;
        std::int32_t x, y;
    } cases[] = {
        {"left edge column", 0, 250},
        {"top edge row", 250, 0},
        {"right edge column", 500, 250},
        {"bottom edge row", 250, 500},
        {"the first corner's label", 0, 500},
        {"the results block", 520, 60},
        {"left of the plot", -1, 250},
        {"below the plot", 250, 501},
        {"32-bit extremes", int32_min, int32_max},
        {"32-bit extremes, reversed", int32_max, int32_min},
    };
    for (const auto& c : cases) {
        restart_fixture f;
        // Both are held by value from before the click, so the comparisons below are with the old
        // run and not with whatever first_run() gives afterwards.
        const auto approximations = testing::path_points(f.doc.first_run()->approximations());
        const RealVector start = f.doc.first_run()->start_point;
        EXPECT_FALSE(restart_at(f.doc, view_plot_area, c.x, c.y)) << c.label;
        EXPECT_EQ(f.doc.first_run()->start_point, start) << c.label;
        EXPECT_EQ(testing::path_points(f.doc.first_run()->approximations()), approximations)
            << c.label;
    }
}

TEST(RestartAt, RefusedWithoutARunOrWithOtherThanTwoVariables) {
    ClumoraDoc no_run;
    EXPECT_FALSE(restart_at(no_run, view_plot_area, 250, 250));
    // A refused click must not make a run out of the document's default settings either.
    EXPECT_FALSE(no_run.first_run());

    // The test is on the first corner's size, even with two_dimensional set.
    restart_fixture three;
    hold_three_variables(three.doc);
    EXPECT_FALSE(restart_at(three.doc, view_plot_area, 250, 250));
    EXPECT_EQ(three.doc.first_run()->start_point, (RealVector{-2, -2, -2}));
}

TEST(RestartAt, KeepsTheColourMapPixelForPixel) {
    // The default problem: the sum of squares, Max, Cauchy, from (-1, -1).
    ClumoraDoc doc;
    doc.run_committed_settings();
    kept_colour_map cache;
    const auto before = paint_plot(doc, cache, view_plot_area);
    ASSERT_TRUE(before.has_value());
    // The map alone, without the path, taken from the cache under the document's present revision.
    // It is the reference for telling map pixels from path pixels later.
    raster_surface map_before(500, 500);
    cache.for_revision(doc.settings.map_revision).paint(map_before);

    ASSERT_TRUE(restart_at(doc, view_plot_area, 400, 100));
    // pixel_to_point takes the height above the lower edge, so row 100 is passed as 500 - 100 =
    // 400.
    EXPECT_EQ(doc.first_run()->approximations().front(),
              pixel_to_point(view_plot_area, 400, 400, doc.first_run()->problem.rectangle));
    const auto after = paint_plot(doc, cache, view_plot_area);
    ASSERT_TRUE(after.has_value());
    raster_surface map_after(500, 500);
    cache.for_revision(doc.settings.map_revision).paint(map_after);

    std::int64_t path_changes = 0;
    for (std::int32_t r = 0; r < 500; ++r) {
        for (std::int32_t i = 0; i < 500; ++i) {
            // The bare maps are compared first. Only once they agree at a pixel can a difference
            // between the two painted plots be put down to the path.
            ASSERT_EQ(map_after.pixel_at(i, r), map_before.pixel_at(i, r)) << i << ", " << r;
            if (after->pixel_at(i, r) != before->pixel_at(i, r)) {
                // Only the path differs: drawn pixels, or map pixels where the old path was.
                const rgb32 now = after->pixel_at(i, r);
                EXPECT_TRUE(now == black_rgb32 || now == red_rgb32 ||
                            now == map_after.pixel_at(i, r))
                    << i << ", " << r;
                ++path_changes;
            }
        }
    }
    // Guards the loop above, which would also pass if the restart had left the old path on the
    // picture.
    EXPECT_GT(path_changes, 0);
    EXPECT_EQ(after->pixel_at(399, 99), red_rgb32);  // the start marker at the clicked pixel
}

TEST(CursorReadout, ReadsTheRestartPointAndOneValueThere) {
    // Values are written with six significant digits. Pixel (125, 333) is -2 + 0.25 * 4 = -1
    // across and, 167 rows above the lower edge, -2 + 0.334 * 4 = -0.664 up, so f = 1 + 0.440896,
    // written 1.4409.
    const struct {
        const char* label;
        std::int32_t x, y;
        const char* text;  // nullptr: no readout and no evaluation
    } cases[] = {
        {"middle", 250, 250, "(0 0 )  f = 0"},
        {"one step inside the first corner", 1, 499, "(-1.992 -1.992 )  f = 7.93613"},
        {"one step inside the second corner", 499, 1, "(1.992 1.992 )  f = 7.93613"},
        {"a quarter in, a third up", 125, 333, "(-1 -0.664 )  f = 1.4409"},
        {"left edge column", 0, 250, nullptr},
        {"top edge row", 250, 0, nullptr},
        {"right edge column", 500, 250, nullptr},
        {"bottom edge row", 250, 500, nullptr},
        {"the results block", 520, 60, nullptr},
        {"32-bit extremes", int32_min, int32_max, nullptr},
    };
    for (const auto& c : cases) {
        restart_fixture f;
        auto objective = std::make_unique<counting_function>();
        // Taken before the pointer is moved away. The object keeps its address when the document
        // takes it over, and the counts are read before restart_at replaces the run that holds it.
        const counting_function& counted = *objective;
        replace_objective(f.doc, std::move(objective));
        const std::optional<std::string> text = cursor_readout(f.doc, view_plot_area, c.x, c.y);
        // Called before the count is read, so the single evaluation expected below also shows that
        // mapping a pixel evaluates nothing.
        const std::optional<RealVector> point = restart_point(f.doc, view_plot_area, c.x, c.y);
        if (c.text == nullptr) {
            EXPECT_FALSE(text.has_value()) << c.label;
            EXPECT_FALSE(point.has_value()) << c.label;
            EXPECT_EQ(counted.evaluations, 0) << c.label;
            // A refused pixel ends here: no point was evaluated, so points.front() below would
            // read from an empty list.
            continue;
        }
        EXPECT_EQ(text, std::string(c.text)) << c.label;
        // The point read is the one a double-click there restarts from.
        ASSERT_EQ(counted.evaluations, 1) << c.label;
        EXPECT_EQ(counted.points.front(), point) << c.label;
        ASSERT_TRUE(restart_at(f.doc, view_plot_area, c.x, c.y)) << c.label;
        EXPECT_EQ(f.doc.first_run()->start_point, point) << c.label;
    }
}

TEST(CursorReadout, NothingWithoutARunOrWithOtherThanTwoVariables) {
    // The readout accepts a const document, so moving the cursor cannot change the result as a
    // double-click does.
    const ClumoraDoc no_run;
    EXPECT_FALSE(cursor_readout(no_run, view_plot_area, 250, 250).has_value());
    restart_fixture three;
    hold_three_variables(three.doc);
    EXPECT_FALSE(cursor_readout(three.doc, view_plot_area, 250, 250).has_value());
}

}  // namespace
}  // namespace lumora
