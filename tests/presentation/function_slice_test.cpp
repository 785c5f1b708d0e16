/*
 * Checks pictures of a many-variable objective in which two coordinates vary and the others stay
 * at the run's result. Problems come from run_of, which finishes the run before anything is drawn,
 * because the slice needs that result. Whole slices are compared pixel by pixel with plots of
 * equivalent two-variable formulas, while the evaluation, title, frame and axes checks use small
 * hand-worked values. The last test keeps one map across a sequence of calls, so there each
 * expectation depends on the calls before it.
 */
#include "presentation/function_slice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "numeric/formula_function.h"
#include "presentation/plot_composition.h"
#include "test_problems.h"

namespace lumora {
namespace {

using testing::counting_function;
using testing::fixed_path;

// A run of the formula of n variables over the rectangle from c0 to c1, walking from c0 through
// path; its result is the last point of path.
std::unique_ptr<fixed_path> run_of(const char* text, const RealVector& c0, const RealVector& c1,
                                   std::vector<RealVector> path) {
    // The formula gets as many variables as c0 has coordinates, so c1 and the points of path must
    // have that size too.
    const auto n = static_cast<std::int32_t>(c0.size());
    auto problem = std::make_unique<fixed_path>(std::make_unique<formula_function>(text, n), c0, c1,
                                                std::move(path));
    // Only the effect of the run is wanted, not its return value: it walks the path and leaves the
    // result that fixes the slice's other coordinates.
    static_cast<void>(problem->run());
    return problem;
}

// A failed ASSERT returns from this function only, so the caller goes on to its next case; label
// tells which case failed. The sizes are compared first, which keeps the pixel reads inside both
// images.
void expect_same_pixels(const raster_surface& a, const raster_surface& b, const char* label) {
    ASSERT_EQ(a.width(), b.width()) << label;
    ASSERT_EQ(a.height(), b.height()) << label;
    for (std::int32_t r = 0; r < a.height(); ++r) {
        for (std::int32_t i = 0; i < a.width(); ++i) {
            ASSERT_EQ(a.pixel_at(i, r), b.pixel_at(i, r)) << label << ": " << i << ", " << r;
        }
    }
}

// Where the coordinates left out do not matter, or only add what a formula of the two can add
// itself, the slice is the plot of that formula of two variables, path projection included.
TEST(ComposeSlice, IsTheTwoVariablePlotWhereTheOtherCoordinatesAddNothingOfTheirOwn) {
    // In the second case the path ends at {0.5, 0.5, 1}, so x_2 is fixed at 0.5 and x_1^2-x_3+x_2
    // becomes x_1^2-x_3+0.5; the plot's formula calls the slice's x_3 its x_2.
    const struct {
        const char* label;
        const char* slice_formula;
        RealVector c0, c1;
        std::vector<RealVector> path;
        slice_axes axes;
        const char* plot_formula;  // of the axes' two coordinates
    } cases[] = {
        {"x_3 does not matter",
         "x_1^2+x_2^2+0*x_3",
         {-2, -2, -2},
         {2, 2, 2},
         {{1, 0.5, 0.7}, {-0.5, 1.5, 0.3}},
         {0, 1},
         "x_1^2+x_2^2"},
        {"x_1 and x_3, x_2 fixed at the result",
         "x_1^2-x_3+x_2",
         {-2, -1, 0},
         {2, 3, 4},
         {{1, 0.25, 2}, {0.5, 0.5, 1}},
         {0, 2},
         "x_1^2-x_2+0.5"},
        {"axes in the other order, four variables",
         "sin(3*x_4)*x_2+0*x_1*x_3",
         {-1, -2, -3, -4},
         {1, 2, 3, 4},
         {{0.1, 1, 2, -3}},
         {3, 1},
         "sin(3*x_1)*x_2"},
    };
    for (const auto& c : cases) {
        const auto slice_run = run_of(c.slice_formula, c.c0, c.c1, c.path);
        colour_cache slice_cache;
        const raster_surface slice = compose_slice(view_plot_area, slice_cache, *slice_run, c.axes);

        // The same run seen in the two coordinates.
        const auto project = [&](const RealVector& p) {
            // The order follows the axes, not the indices: with axes {3, 1} the point {0.1, 1, 2,
            // -3} becomes {-3, 1}.
            return RealVector{p[c.axes.first], p[c.axes.second]};
        };
        std::vector<RealVector> projected_path;
        for (const RealVector& p : c.path) {
            projected_path.push_back(project(p));
        }
        const auto plot_run = run_of(c.plot_formula, project(c.c0), project(c.c1), projected_path);
        // A cache of its own makes the plot compute its colours instead of reusing those of the
        // slice it is compared with.
        colour_cache plot_cache;
        const raster_surface plot = compose_plot(view_plot_area, plot_cache, *plot_run);
        expect_same_pixels(slice, plot, c.label);
    }
}

TEST(ComposeSlice, TheFixedCoordinatesAreTheResults) {
    // f = x_3 over a slice along x_1 and x_2 is the result's x_3 everywhere: one colour.
    const auto run = run_of("x_3", {-2, -2, -2}, {2, 2, 2}, {{1, 1, -1.5}});
    colour_cache cache;
    // The picture is dropped and the cache examined instead, since the picture also has the path
    // drawn over the colours.
    static_cast<void>(compose_slice(view_plot_area, cache, *run, {0, 1}));
    for (std::int32_t r = 0; r < 500; r += 7) {
        for (std::int32_t i = 0; i < 500; i += 7) {
            ASSERT_EQ(cache.colour_at(i, r), make_rgb32(0, 0, 255)) << i << ", " << r;
        }
    }
}

TEST(SliceFunction, EvaluatesTheObjectiveWithTheTwoCoordinatesReplaced) {
    const counting_function objective;
    // Axes {2, 0} put the slice's first coordinate into x_3 and its second into x_1, while x_2
    // stays 6. The slice point {1, 2} is therefore evaluated at {2, 6, 1}, giving 4 + 36 = 40.
    const slice_function slice(objective, {5, 6, 7}, {2, 0});
    EXPECT_EQ(slice.dimension, 2);
    EXPECT_EQ(slice.value(RealVector{1, 2}), 2 * 2 + 6 * 6);
    std::vector<double> values(2);
    const std::vector<double> ys{3, 4};
    // The first coordinate is held at 1 while ys runs through the second, one result per entry, so
    // values already has the size of ys. With the single value above this makes three recorded
    // points, the last from y = 4.
    slice.column_values(1, ys, values);
    EXPECT_EQ(values, (std::vector<double>{3 * 3 + 6 * 6, 4 * 4 + 6 * 6}));
    ASSERT_EQ(objective.points.size(), 3U);
    EXPECT_EQ(objective.points[0], (RealVector{2, 6, 1}));
    EXPECT_EQ(objective.points[2], (RealVector{4, 6, 1}));
    // It may run on several threads exactly when the objective may.
    EXPECT_FALSE(slice.allows_concurrent_evaluation());
    const formula_function formula("x_1+x_2+x_3", 3);
    EXPECT_TRUE(slice_function(formula, {0, 0, 0}, {0, 1}).allows_concurrent_evaluation());
}

TEST(SliceTitle, NamesEveryFixedCoordinateWithItsValue) {
    // Names count from 1 and appear in index order even when the axes do not: {3, 1} leaves x_1
    // and then x_3. Values keep six significant digits, so 0.1234567 reads 0.123457.
    const struct {
        RealVector through;
        slice_axes axes;
        const char* title;
    } cases[] = {
        {{0.3, -1, 0.52}, {0, 1}, "slice through the result, x_3 = 0.52"},
        {{0.3, -1, 0.52, 1}, {0, 1}, "slice through the result, x_3 = 0.52, x_4 = 1"},
        {{0.3, -1, 0.52, 1}, {3, 1}, "slice through the result, x_1 = 0.3, x_3 = 0.52"},
        {{0.1234567, 2e-7, 1234567}, {1, 2}, "slice through the result, x_1 = 0.123457"},
        {{0, 0, -0.5, 1e10, 7, 8},
         {0, 5},
         "slice through the result, x_2 = 0, x_3 = -0.5, x_4 = 1e+10, x_5 = 7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(slice_title(c.through, c.axes), c.title);
    }
    // The pieces a line may end after.
    EXPECT_EQ(slice_title_pieces({0.3, -1, 0.52, 1}, {0, 1}),
              (std::vector<std::string>{"slice through the result,", "x_3 = 0.52,", "x_4 = 1"}));
}

TEST(SliceFrame, TheAxesCoordinatesOfTheCornersAndTheirNames) {
    const std::array<RealVector, 2> rectangle{RealVector{-1, -2, -3}, RealVector{1, 2, 3}};
    const picture_frame frame = slice_frame(rectangle, {2, 0});
    EXPECT_EQ(frame.corners[0], (RealVector{-3, -1}));
    EXPECT_EQ(frame.corners[1], (RealVector{3, 1}));
    EXPECT_EQ(frame.across_name, "x_3");
    EXPECT_EQ(frame.up_name, "x_1");
    // The default axes describe the map of two variables.
    const picture_frame map = slice_frame({RealVector{-2, -2}, RealVector{2, 2}}, {});
    EXPECT_EQ(map.across_name, "x_1");
    EXPECT_EQ(map.up_name, "x_2");
}

TEST(ValidSliceAxes, TwoDifferentCoordinatesOfTheProblem) {
    // Both indices count from 0 and must be below n, so 3 fails for n = 3 and 1 fails for n = 1.
    // Their order is free, but they may not be equal.
    const struct {
        slice_axes axes;
        std::size_t n;
        bool valid;
    } cases[] = {
        {{0, 1}, 3, true},  {{2, 0}, 3, true},  {{1, 1}, 3, false},
        {{0, 3}, 3, false}, {{0, 1}, 1, false}, {{0, 1}, 2, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valid_slice_axes(c.axes, c.n), c.valid) << c.axes.first << c.axes.second << c.n;
    }
}

TEST(KeptSliceMap, MadeAgainOnlyWhenWhatItShowsChanges) {
    const auto run = run_of("x_1+x_2+x_3", {-2, -2, -2}, {2, 2, 2}, {{1, 1, 1}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    kept_slice_map kept;
    // Returns whether for_slice handed back an empty cache, that is, whether the map has to be
    // made again. Filling it then lets the next call with the same arguments find it kept; the
    // colours themselves are not examined.
    const auto fill = [&](std::uint64_t revision, const RealVector& through, slice_axes axes) {
        colour_cache& cache = kept.for_slice(revision, through, axes);
        const bool was_empty = cache.empty();
        if (was_empty) {
            cache.fill(view_plot_area, *run, 1);
        }
        return was_empty;
    };
    EXPECT_TRUE(fill(1, {1, 1, 1}, {0, 1}));
    EXPECT_FALSE(fill(1, {1, 1, 1}, {0, 1}));
    // From here each call that expects a new map changes a single argument from the call before:
    // the revision, then the point, then the axes.
    EXPECT_TRUE(fill(2, {1, 1, 1}, {0, 1}));
    EXPECT_TRUE(fill(2, {1, 1, 0.5}, {0, 1}));
    EXPECT_TRUE(fill(2, {1, 1, 0.5}, {0, 2}));
    EXPECT_FALSE(fill(2, {1, 1, 0.5}, {0, 2}));
    // A point with a coordinate that is not a number still finds its colours.
    EXPECT_TRUE(fill(2, {1, nan, 0.5}, {0, 2}));
    // NaN compares unequal to itself, so matching the points with plain == would miss here and
    // make the map again on every call.
    EXPECT_FALSE(fill(2, {1, nan, 0.5}, {0, 2}));
}

}  // namespace
}  // namespace lumora
