/*
 * Pins the built-in objectives and the numeric gradient down to the last bit. Each faster way of
 * evaluating, at a view, down a column or with the gradient's kept buffers, is compared with a
 * plain reference: value() at one point, or a gradient built from whole vector sums. A function
 * that records its calls shows what an objective gets from the base class when it defines value()
 * alone, and in which order the points are visited.
 */
#include "numeric/objective_functions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace lumora {
namespace {

struct ValueCase {
    const char* label;
    std::shared_ptr<function> f;
    RealVector x;
    double expected;
};

TEST(ObjectiveFunctions, ValuesAtKnownPoints) {
    const auto dome = std::make_shared<dome_function>(2);
    const auto f1 = std::make_shared<my_function_1>(2);
    const auto f2 = std::make_shared<my_function_2>(2);
    // The expected numbers are exp(-1) for f1 at (1, 0), 0.5*exp(-0.5) at (0.5, 0.5), and
    // exp(-1)+sin(10) for f2 at (1, 0). The objects are made for two variables, yet the sum of
    // squares runs over the components the point has: none gives 0, and a single 2 gives
    // 2*exp(-4).
    const ValueCase cases[] = {
        {"dome at (1, 2)", dome, {1, 2}, 5.0},
        {"dome at the empty point", dome, {}, 0.0},
        {"f1 at (1, 0)", f1, {1, 0}, 0.36787944117144233},
        {"f1 on x0 = 0", f1, {0, 3}, 0.0},
        {"f1 at (0.5, 0.5)", f1, {0.5, 0.5}, 0.3032653298563167},
        {"f1 in one variable", f1, {2}, 2.0 * std::exp(-4.0)},
        {"f2 at (1, 0)", f2, {1, 0}, -0.17614166971792744},
        {"f2 at the origin", f2, {0, 0}, 0.0},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(c.f->value(c.x), c.expected) << c.label;
    }
}

// Components count from 0 in these names, while typed formulas start at x_1.
TEST(ObjectiveFunctions, NamesReplaceTheBaseName) {
    EXPECT_EQ(dome_function(2).name, "|x|^2");
    EXPECT_EQ(my_function_1(2).name, "x_0*exp(-|x|^2)");
    EXPECT_EQ(my_function_2(2).name, "x_0*exp(-|x|^2)+sin(10*|x|^2)");
}

// At 40 the exponent is -1600 and exp underflows to exactly 0. The square of 1e300 overflows to
// infinity, and the sine of infinity is NaN.
TEST(ObjectiveFunctions, FarFromTheOriginExpVanishes) {
    EXPECT_EQ(my_function_1(2).value(RealVector{40, 0}), 0.0);
    EXPECT_TRUE(std::isnan(my_function_2(1).value(RealVector{1e300})));
}

// The same double, bit for bit: tells -0 from +0 and compares not-a-number values equal.
bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The gradient as x + e and x - e with vector sums give it, for comparing the one that keeps
// its points in buffers.
RealVector gradient_by_vector_sums(const function& f, const RealVector& x) {
    // The gradient's length comes from the function's dimension, not from x, and the dimension
    // must not be 0, for which filled_vector ends the process.
    RealVector g = filled_vector(f.dimension, 0.0);
    RealVector e = filled_vector(f.dimension, 0.0);
    for (std::size_t i = 0; i < g.size(); ++i) {
        e[i] = 0.00001;
        // Adding e also adds 0.0 to the components that stay put, which turns -0 into +0, while
        // subtracting 0.0 leaves -0 as it is. A gradient that matches bit for bit has to allow for
        // this.
        const double forward_value = f.value(x + e);
        const double backward_value = f.value(x - e);
        g[i] = (forward_value - backward_value) / 0.00002;
        // Put back to zero so that the next round moves only its own coordinate.
        e[i] = 0.0;
    }
    return g;
}

// Points of one, two and three variables, with signed zeros, tiny, huge and missing numbers.
std::vector<RealVector> awkward_points() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return {{0.3},        {-0.0},        {0.0, -0.0},       {-0.0, 0.7},
            {1, 2},       {-1e-6, 3e-6}, {1e-300, -1e-310}, {0.5, -0.5, 0.25},
            {40, 0},      {1e300, 1},    {nan, 1},          {inf, -0.0},
            {-2, 2, -0.0}};
}

TEST(ObjectiveFunctions, ValueAtAViewEqualsValueBitForBit) {
    // All three are made for two variables but also get points of one and three, so value and
    // value_at must both go by the length of the point.
    const std::shared_ptr<function> functions[] = {std::make_shared<dome_function>(2),
                                                   std::make_shared<my_function_1>(2),
                                                   std::make_shared<my_function_2>(2)};
    for (const auto& f : functions) {
        EXPECT_TRUE(f->allows_concurrent_evaluation()) << f->name;
        for (const RealVector& x : awkward_points()) {
            // The sum of squares in index order, as elementwise_product and a sum give it.
            double s = 0.0;
            for (const double square : elementwise_product(x, x)) {
                s += square;
            }
            EXPECT_TRUE(same_bits(f->value_at(x.components()), f->value(x))) << f->name;
            // The dome is recognised by its name; if that changed, this check would be skipped
            // without a failure.
            if (f->name == "|x|^2") {
                EXPECT_TRUE(same_bits(f->value(x), s));
            }
        }
    }
}

// A column's values from one call: every x of the two-variable awkward points, each with the ys
// of all of them.
TEST(ObjectiveFunctions, ColumnValuesEqualValueAtEachPointBitForBit) {
    // Nine of the points have two components, so each function is tried on 81 pairs of x and y,
    // including mixes such as NaN with -0.
    std::vector<double> xs;
    std::vector<double> ys;
    for (const RealVector& point : awkward_points()) {
        if (point.size() == 2) {
            xs.push_back(point[0]);
            ys.push_back(point[1]);
        }
    }
    const std::shared_ptr<function> functions[] = {std::make_shared<dome_function>(2),
                                                   std::make_shared<my_function_1>(2),
                                                   std::make_shared<my_function_2>(2)};
    for (const auto& f : functions) {
        for (const double x : xs) {
            std::vector<double> values(ys.size());
            f->column_values(x, ys, values);
            for (std::size_t r = 0; r < ys.size(); ++r) {
                EXPECT_TRUE(same_bits(values[r], f->value(RealVector{x, ys[r]})))
                    << f->name << " at (" << x << ", " << ys[r] << ")";
            }
        }
    }
}

TEST(Gradient, BuffersGiveTheVectorSumsGradientBitForBit) {
    // One finder serves every point and function in turn, so its kept buffers change length
    // between calls.
    gradient_finder finder;
    for (const RealVector& x : awkward_points()) {
        const auto n = static_cast<std::int32_t>(x.size());
        // Made anew for each point, because the gradient has as many components as the function
        // has dimensions.
        const std::shared_ptr<function> functions[] = {std::make_shared<dome_function>(n),
                                                       std::make_shared<my_function_1>(n),
                                                       std::make_shared<my_function_2>(n)};
        for (const auto& f : functions) {
            const RealVector g = gradient(*f, x);
            // A reference to the finder's result, so it is compared before the finder is called
            // again.
            const RealVector& found = finder.at(*f, x.components());
            const RealVector expected = gradient_by_vector_sums(*f, x);
            // Stops the test on a length mismatch, before the loop indexes all three vectors.
            ASSERT_EQ(g.size(), expected.size());
            ASSERT_EQ(found.size(), expected.size());
            for (std::size_t i = 0; i < g.size(); ++i) {
                EXPECT_TRUE(same_bits(g[i], expected[i])) << f->name << " component " << i;
                EXPECT_TRUE(same_bits(found[i], expected[i])) << f->name << " component " << i;
            }
        }
    }
}

// Records every point at which it is evaluated.
class recording_function final : public function {
  public:
    // Only value() is overridden, so the rest is the base class's behaviour. The log is mutable
    // because value() is const, and the unguarded push_back makes this function unfit for several
    // threads. Points need at least two components.
    explicit recording_function(std::int32_t n) : function(n) {}
    double value(const RealVector& x) const override {
        calls.push_back(x);
        return x[0] + 10.0 * x[1];
    }
    mutable std::vector<RealVector> calls;
};

TEST(ObjectiveFunctions, AnObjectiveOfItsOwnIsEvaluatedAtAViewThroughValue) {
    recording_function f(2);
    const RealVector x{-0.0, 2};
    // An objective has to opt in to concurrent evaluation; the base class answers no.
    EXPECT_FALSE(f.allows_concurrent_evaluation());
    EXPECT_EQ(f.value_at(x.components()), 20.0);
    ASSERT_EQ(f.calls.size(), 1U);
    EXPECT_TRUE(same_bits(f.calls[0][0], -0.0));
}

TEST(ObjectiveFunctions, AnObjectiveOfItsOwnIsEvaluatedDownAColumnOneByOneInOrder) {
    recording_function f(2);
    const std::vector<double> ys{2, -0.0};
    std::vector<double> values(2);
    f.column_values(-0.0, ys, values);
    // The second value is -0 + 10 * -0 = -0, which == accepts as 0.0; the signs are therefore
    // checked on the recorded points.
    EXPECT_EQ(values, (std::vector<double>{20.0, 0.0}));
    ASSERT_EQ(f.calls.size(), 2U);
    EXPECT_EQ(f.calls[0], (RealVector{-0.0, 2}));
    EXPECT_TRUE(same_bits(f.calls[0][0], -0.0));
    EXPECT_TRUE(same_bits(f.calls[1][1], -0.0));
}

TEST(Gradient, CentralDifferencesEvaluateEachCoordinatePlusThenMinus) {
    recording_function f(2);
    const RealVector x{1, 2};
    const RealVector g = gradient(f, x);
    ASSERT_EQ(f.calls.size(), 4U);
    // These comparisons are exact, so the step must be the double 1e-5 and the other coordinate
    // must stay at its value.
    EXPECT_EQ(f.calls[0], (RealVector{1 + 1e-5, 2}));
    EXPECT_EQ(f.calls[1], (RealVector{1 - 1e-5, 2}));
    EXPECT_EQ(f.calls[2], (RealVector{1, 2 + 1e-5}));
    EXPECT_EQ(f.calls[3], (RealVector{1, 2 - 1e-5}));
    // Written in the order value() adds, x[0] plus 10 * 2, so that it rounds the same way and can
    // be compared exactly.
    const double expected0 = ((1 + 1e-5 + 20.0) - (1 - 1e-5 + 20.0)) / 0.00002;
    EXPECT_EQ(g[0], expected0);
}

// For a square the central difference is exact apart from rounding: ((x+h)^2-(x-h)^2)/2h = 2x.
TEST(Gradient, OfTheDomeIsTwiceThePoint) {
    const RealVector g = gradient(dome_function(2), RealVector{1, 2});
    EXPECT_NEAR(g[0], 2.0, 1e-10);
    EXPECT_NEAR(g[1], 4.0, 1e-10);
}

}  // namespace
}  // namespace lumora
