#include "numeric/objective_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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

TEST(ObjectiveFunctions, NamesReplaceTheBaseName) {
    EXPECT_EQ(dome_function(2).name, "|x|^2");
    EXPECT_EQ(my_function_1(2).name, "x_0*exp(-|x|^2)");
    EXPECT_EQ(my_function_2(2).name, "x_0*exp(-|x|^2)+sin(10*|x|^2)");
}

TEST(ObjectiveFunctions, FarFromTheOriginExpVanishes) {
    EXPECT_EQ(my_function_1(2).value(RealVector{40, 0}), 0.0);
    EXPECT_TRUE(std::isnan(my_function_2(1).value(RealVector{1e300})));
}

// Records every point at which it is evaluated.
class recording_function final : public function {
  public:
    explicit recording_function(std::int32_t n) : function(n) {}
    double value(const RealVector& x) const override {
        calls.push_back(x);
        return x[0] + 10.0 * x[1];
    }
    mutable std::vector<RealVector> calls;
};

TEST(Gradient, CentralDifferencesEvaluateEachCoordinatePlusThenMinus) {
    recording_function f(2);
    const RealVector x{1, 2};
    const RealVector g = gradient(f, x);
    ASSERT_EQ(f.calls.size(), 4U);
    EXPECT_EQ(f.calls[0], (RealVector{1 + 1e-5, 2}));
    EXPECT_EQ(f.calls[1], (RealVector{1 - 1e-5, 2}));
    EXPECT_EQ(f.calls[2], (RealVector{1, 2 + 1e-5}));
    EXPECT_EQ(f.calls[3], (RealVector{1, 2 - 1e-5}));
    const double expected0 = ((1 + 1e-5 + 20.0) - (1 - 1e-5 + 20.0)) / 0.00002;
    EXPECT_EQ(g[0], expected0);
}

TEST(Gradient, OfTheDomeIsTwiceThePoint) {
    const RealVector g = gradient(dome_function(2), RealVector{1, 2});
    EXPECT_NEAR(g[0], 2.0, 1e-10);
    EXPECT_NEAR(g[1], 4.0, 1e-10);
}

}  // namespace
}  // namespace lumora
