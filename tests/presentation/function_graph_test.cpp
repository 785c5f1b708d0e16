#include "presentation/function_graph.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "numeric/formula_function.h"
#include "test_problems.h"

namespace lumora {
namespace {

using testing::fixed_path;

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::unique_ptr<function> formula(const char* text) {
    return std::make_unique<formula_function>(text, 1);
}

// A one-variable problem whose run walks from the interval's first end through path; with no
// path, its approximations are that end alone.
std::unique_ptr<fixed_path> graph_problem(const char* text, double a, double b,
                                          std::vector<RealVector> path) {
    const bool run = !path.empty();
    auto problem =
        std::make_unique<fixed_path>(formula(text), RealVector{a}, RealVector{b}, std::move(path));
    if (run) {
        static_cast<void>(problem->run());
    } else {
        // A run always takes a first step, which needs a point of the path.
        testing::set_path(problem->approximations, {RealVector{a}});
    }
    return problem;
}

// Functions and intervals for the graph, among them values that are not finite: a pole sampled
// exactly (1/x at column 250), one between two columns, a logarithm that is not a number on
// half of its interval, and values too large to draw.
const struct graph_case {
    const char* label;
    const char* formula;
    double a, b;
} graph_cases[] = {
    {"parabola", "x^2", -2, 2},
    {"reversed interval", "x^2 - x", 2, -2},
    {"sine over a long interval", "sin(x)", -100, 100},
    {"pole on a column", "1/x", -1, 1},
    {"pole between columns", "1/(x-0.3001)", -1, 1},
    {"not a number on the left half", "ln(x)", -1, 1},
    {"too large to draw", "1e301*x", -1, 1},
    {"constant", "3", 0, 1},
    {"one point", "x", 0.5, 0.5},
};

TEST(SampleGraph, EveryColumnAtTheMapsXWithTheValueThere) {
    for (const graph_case& c : graph_cases) {
        const auto f = formula(c.formula);
        const graph_samples samples =
            sample_graph(view_plot_area, *f, {RealVector{c.a}, RealVector{c.b}});
        ASSERT_EQ(samples.x.size(), 500U) << c.label;
        ASSERT_EQ(samples.values.size(), 500U) << c.label;
        // The x of a map's column over the same interval, whatever the map's y.
        const std::array<RealVector, 2> map{RealVector{c.a, -7}, RealVector{c.b, 3}};
        for (std::int64_t i = 0; i < 500; ++i) {
            const auto at = static_cast<std::size_t>(i);
            EXPECT_EQ(samples.x[at], pixel_to_point(view_plot_area, i, 123, map)[0])
                << c.label << i;
            EXPECT_TRUE(same_bits(samples.values[at], f->value(RealVector{samples.x[at]})))
                << c.label << i;
        }
        EXPECT_EQ(samples.x.front(), c.a) << c.label;
    }
}

TEST(SampleGraph, AnAreaWithoutColumnsHasNoSamples) {
    const auto f = formula("x");
    EXPECT_TRUE(
        sample_graph(plot_area{0, 0, 0, 500}, *f, {RealVector{0}, RealVector{1}}).x.empty());
    EXPECT_TRUE(
        sample_graph(plot_area{5, 0, 0, 500}, *f, {RealVector{0}, RealVector{1}}).x.empty());
}

TEST(GraphFrame, SpansTheDrawnValuesWithAMargin) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        std::vector<double> samples;
        std::vector<double> approximations;
        double bottom, top;
    } cases[] = {
        {"samples alone", {0, 10, 5}, {}, -0.5, 10.5},
        {"an approximation above the samples", {0, 10}, {30}, -1.5, 31.5},
        {"values that are not drawn are left out",
         {nan, 2, inf, 4, -inf, 1e301},
         {-2e300},
         1.9,
         4.1},
        {"a single value", {4, 4}, {4}, 2, 6},
        {"a single small value", {0.1}, {}, -0.4, 0.6},
        {"nothing drawn", {nan, inf}, {nan}, -1, 1},
    };
    for (const auto& c : cases) {
        graph_samples samples;
        samples.values = c.samples;
        samples.x.assign(c.samples.size(), 0.0);
        const picture_frame frame =
            graph_frame(samples, {RealVector{-3}, RealVector{5}}, c.approximations);
        EXPECT_EQ(frame.corners[0][0], -3) << c.label;
        EXPECT_EQ(frame.corners[1][0], 5) << c.label;
        EXPECT_DOUBLE_EQ(frame.corners[0][1], c.bottom) << c.label;
        EXPECT_DOUBLE_EQ(frame.corners[1][1], c.top) << c.label;
        EXPECT_EQ(frame.across_name, "x_1") << c.label;
        EXPECT_EQ(frame.up_name, "f(x_1)") << c.label;
    }
}

// The rows of the curve in column i of image: the pixels in the curve's colour.
std::set<std::int32_t> curve_rows(const raster_surface& image, std::int32_t i) {
    std::set<std::int32_t> rows;
    for (std::int32_t r = 0; r < image.height(); ++r) {
        if (image.pixel_at(i, r) == graph_curve) {
            rows.insert(r);
        }
    }
    return rows;
}

TEST(ComposeGraph, TheCurvePassesThroughEveryDrawnSampleAndBreaksAtTheOthers) {
    for (const graph_case& c : graph_cases) {
        const auto problem = graph_problem(c.formula, c.a, c.b, {});
        const graph_picture graph = compose_graph(view_plot_area, *problem);
        ASSERT_EQ(graph.image.width(), 500) << c.label;
        ASSERT_EQ(graph.image.height(), 500) << c.label;
        const graph_samples samples =
            sample_graph(view_plot_area, *problem->objective, problem->rectangle);
        const std::set<rgb32> colours{graph_background, graph_curve, graph_point, graph_start,
                                      graph_end};
        for (std::int32_t i = 0; i < 500; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const double v = samples.values[at];
            for (std::int32_t r = 0; r < 500; ++r) {
                ASSERT_EQ(colours.count(graph.image.pixel_at(i, r)), 1U)
                    << c.label << i << " " << r;
            }
            const pixel p =
                point_to_pixel(view_plot_area, RealVector{samples.x[at], v}, graph.frame.corners);
            if (!drawn_on_graph(v)) {
                // Neither this sample nor a line through it: no curve in its column.
                EXPECT_TRUE(curve_rows(graph.image, i).empty()) << c.label << i;
                continue;
            }
            // Inside the picture, clear of its edges, and on the curve unless a marker covers it.
            EXPECT_GT(p.row, 0) << c.label << i;
            EXPECT_LT(p.row, 499) << c.label << i;
            EXPECT_NE(graph.image.pixel_at(i, p.row), graph_background) << c.label << i;
        }
    }
}

TEST(ComposeGraph, ThePoleLeavesItsColumnEmpty) {
    const auto problem = graph_problem("1/x", -1, 1, {});
    const graph_picture graph = compose_graph(view_plot_area, *problem);
    EXPECT_TRUE(curve_rows(graph.image, 250).empty());
    // Its neighbours are drawn: the hyperbola's two branches run to the edges' margins.
    EXPECT_FALSE(curve_rows(graph.image, 249).empty());
    EXPECT_FALSE(curve_rows(graph.image, 251).empty());
}

TEST(ComposeGraph, ApproximationsAreMarkedOnTheCurveFromStartToEnd) {
    // From x = -2 to 1 and 0.5 on the parabola over [-2, 2].
    const auto problem = graph_problem("x^2", -2, 2, {{1}, {0.5}});
    const graph_picture graph = compose_graph(view_plot_area, *problem);
    const auto pixel_of = [&](double x) {
        return point_to_pixel(view_plot_area, RealVector{x, x * x}, graph.frame.corners);
    };
    const pixel start = pixel_of(-2);
    const pixel middle = pixel_of(1);
    const pixel end = pixel_of(0.5);
    EXPECT_EQ(start.column, 0);
    EXPECT_EQ(middle.column, 375);
    EXPECT_EQ(end.column, 312);
    // The start and the end: 6 x 6 markers centred on their pixels.
    for (std::int32_t d = -3; d < 3; ++d) {
        EXPECT_EQ(graph.image.pixel_at(std::max(start.column + d, 0), start.row + d), graph_start);
        EXPECT_EQ(graph.image.pixel_at(end.column + d, end.row + d), graph_end);
    }
    // A point between them: a 4 x 4 marker.
    for (std::int32_t d = -2; d < 2; ++d) {
        EXPECT_EQ(graph.image.pixel_at(middle.column + d, middle.row + d), graph_point);
    }
}

TEST(ComposeGraph, APoleBetweenColumnsBreaksTheCurveButASteepSlopeDoesNot) {
    // The pole lies between columns 325 (x = 0.3, f = -10000) and 326 (x = 0.304, f = 256.4):
    // the curve falls to the first along the branch, and rises from the second without a line
    // across the picture between them.
    const auto pole = graph_problem("1/(x-0.3001)", -1, 1, {});
    const graph_picture with_pole = compose_graph(view_plot_area, *pole);
    EXPECT_GT(curve_rows(with_pole.image, 325).size(), 150U);
    EXPECT_LT(curve_rows(with_pole.image, 326).size(), 20U);

    // A steep but continuous rise between two columns is drawn.
    const auto steep = graph_problem("tanh(1000*(x-0.3001))", -1, 1, {});
    const graph_picture with_slope = compose_graph(view_plot_area, *steep);
    EXPECT_GT(curve_rows(with_slope.image, 325).size() + curve_rows(with_slope.image, 326).size(),
              200U);
}

TEST(ComposeGraph, ASingleApproximationIsMarkedAsTheEnd) {
    const auto problem = graph_problem("x^2", -2, 2, {});
    ASSERT_EQ(problem->approximations.size(), 1U);
    const graph_picture graph = compose_graph(view_plot_area, *problem);
    EXPECT_EQ(graph.image.pixel_at(
                  0, point_to_pixel(view_plot_area, RealVector{-2, 4}, graph.frame.corners).row),
              graph_end);
}

TEST(ComposeFunctionGraph, IsTheGraphWithoutThePath) {
    // A path of the interval's first end alone, whose value is the first column's sample: the
    // two pictures have one frame and differ only in that end's marker.
    const auto problem = graph_problem("sin(3*x)+x", -2, 2, {});
    const graph_picture with_path = compose_graph(view_plot_area, *problem);
    const graph_picture curve =
        compose_function_graph(view_plot_area, *problem->objective, problem->rectangle);
    EXPECT_EQ(curve.frame.corners, with_path.frame.corners);
    for (std::int32_t r = 0; r < 500; ++r) {
        for (std::int32_t i = 3; i < 500; ++i) {
            ASSERT_EQ(curve.image.pixel_at(i, r), with_path.image.pixel_at(i, r)) << i << " " << r;
        }
    }
    int end_marker_pixels = 0;
    for (std::int32_t r = 0; r < 500; ++r) {
        for (std::int32_t i = 0; i < 3; ++i) {
            EXPECT_NE(curve.image.pixel_at(i, r), graph_end);
            end_marker_pixels += with_path.image.pixel_at(i, r) == graph_end ? 1 : 0;
        }
    }
    EXPECT_EQ(end_marker_pixels, 3 * 6);
}

TEST(ComposeGraph, NothingButTheBackgroundWhereNoValueIsDrawn) {
    const auto problem = graph_problem("sqrt(-1-x^2)", -2, 2, {{1}});
    const graph_picture graph = compose_graph(view_plot_area, *problem);
    for (std::int32_t r = 0; r < 500; ++r) {
        for (std::int32_t i = 0; i < 500; ++i) {
            ASSERT_EQ(graph.image.pixel_at(i, r), graph_background) << i << " " << r;
        }
    }
}

}  // namespace
}  // namespace lumora
