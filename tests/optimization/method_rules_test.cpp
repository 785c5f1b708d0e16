// Rules every method keeps: its points stay in the rectangle, Max works as well as Min, every
// evaluation is counted, and a second run repeats the first.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "method_test_support.h"

namespace lumora {
namespace {

using testing::test_function;

using method_maker = std::function<std::unique_ptr<optimization>(
    test_function::formula, const RealVector&, const RealVector&, const RealVector&, bool)>;

struct method_case {
    const char* label;
    method_maker make;
    double tolerance;  // how close the run ends to the optimum
    bool monotone;     // every step improves the value or keeps it
};

template <typename Method>
method_maker maker(std::function<void(Method&)> adjust = {}) {
    return [adjust](test_function::formula f, const RealVector& lo, const RealVector& hi,
                    const RealVector& start, bool maximize) -> std::unique_ptr<optimization> {
        auto method = testing::make_method<Method>(std::move(f), lo, hi, start, maximize);
        if (adjust) {
            adjust(*method);
        }
        return method;
    };
}

const std::vector<method_case>& methods() {
    static const std::vector<method_case> cases = {
        {"gradient", maker<gradient_optimization>([](gradient_optimization& m) {
             m.parameters.learning_rate = 0.1;
         }),
         1e-6, false},
        {"gradient with momentum", maker<gradient_optimization>([](gradient_optimization& m) {
             m.parameters.learning_rate = 0.05;
             m.parameters.momentum = 0.8;
         }),
         1e-6, false},
        {"gradient, Nesterov", maker<gradient_optimization>([](gradient_optimization& m) {
             m.parameters.learning_rate = 0.05;
             m.parameters.momentum = 0.8;
             m.parameters.nesterov = true;
         }),
         1e-6, false},
        {"steepest", maker<steepest_optimization>(), 1e-6, true},
        {"newton", maker<newton_optimization>(), 1e-6, true},
        {"bfgs", maker<bfgs_optimization>(), 1e-6, true},
        {"nelder-mead", maker<nelder_mead_optimization>(), 1e-3, true},
    };
    return cases;
}

struct problem_case {
    const char* label;
    test_function::formula f;
    RealVector lo;
    RealVector hi;
    RealVector start;
    bool maximize;
    RealVector optimum;  // in the rectangle
};

const std::vector<problem_case>& problems() {
    static const std::vector<problem_case> cases = {
        // The unconstrained minimum (5, -5) lies outside: the best point of the rectangle is
        // its corner (2, -1).
        {"minimum outside the rectangle",
         [](std::span<const double> x) {
             return (x[0] - 5.0) * (x[0] - 5.0) + 2.0 * (x[1] + 5.0) * (x[1] + 5.0);
         },
         {-3.0, -1.0},
         {2.0, 1.0},
         {0.0, 0.0},
         false,
         {2.0, -1.0}},
        // Only y is held back: the best point is on the face y = 1, at x = 0.5.
        {"minimum beyond one face",
         [](std::span<const double> x) {
             return (x[0] - 0.5) * (x[0] - 0.5) + (x[1] - 3.0) * (x[1] - 3.0);
         },
         {-2.0, -2.0},
         {2.0, 1.0},
         {-1.0, -1.0},
         false,
         {0.5, 1.0}},
        {"maximum of a concave bowl",
         [](std::span<const double> x) {
             return 3.0 - (x[0] - 1.0) * (x[0] - 1.0) - 2.0 * (x[1] + 0.5) * (x[1] + 0.5);
         },
         {-3.0, -3.0},
         {3.0, 3.0},
         {-2.0, 2.0},
         true,
         {1.0, -0.5}},
        {"maximum outside the rectangle",
         [](std::span<const double> x) {
             return -(x[0] - 4.0) * (x[0] - 4.0) - (x[1] - 4.0) * (x[1] - 4.0);
         },
         {-1.0, -1.0},
         {1.0, 2.0},
         {0.0, 0.0},
         true,
         {1.0, 2.0}},
    };
    return cases;
}

bool inside(std::span<const double> x, const RealVector& lo, const RealVector& hi) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!(x[i] >= lo[i] && x[i] <= hi[i])) {
            return false;
        }
    }
    return true;
}

TEST(MethodRules, EveryMethodStaysInTheRectangleAndFindsTheOptimum) {
    for (const method_case& m : methods()) {
        for (const problem_case& p : problems()) {
            SCOPED_TRACE(std::string(m.label) + ", " + p.label);
            auto method = m.make(p.f, p.lo, p.hi, p.start, p.maximize);
            method->run();
            const path_store& path = method->approximations;
            for (std::size_t k = 0; k < path.size(); ++k) {
                ASSERT_TRUE(inside(path[k], p.lo, p.hi)) << "point " << k;
                // The line searches and the simplex accept no worse point.
                if (m.monotone && k > 0) {
                    const double before = method->objective->value_at(path[k - 1]);
                    const double after = method->objective->value_at(path[k]);
                    EXPECT_TRUE(p.maximize ? after >= before : after <= before) << "step " << k;
                }
            }
            EXPECT_LT(distance(method->approximations.back().components(), p.optimum.components()),
                      m.tolerance);
            EXPECT_NE(method->summary().reason, run_end::iteration_bound);
        }
    }
}

TEST(MethodRules, EveryEvaluationIsCountedAndASecondRunRepeatsTheFirst) {
    for (const method_case& m : methods()) {
        SCOPED_TRACE(m.label);
        const problem_case& p = problems().front();
        auto method = m.make(p.f, p.lo, p.hi, p.start, p.maximize);
        const auto& objective = dynamic_cast<const test_function&>(*method->objective);
        method->run();
        EXPECT_EQ(method->summary().evaluations, objective.calls);
        const std::uint64_t calls = objective.calls;
        std::vector<RealVector> first;
        for (std::size_t k = 0; k < method->approximations.size(); ++k) {
            first.push_back(method->approximations.point(k));
        }
        method->iteration_count = 0;
        method->run();
        EXPECT_EQ(method->summary().evaluations, objective.calls - calls);
        ASSERT_EQ(method->approximations.size(), first.size());
        for (std::size_t k = 0; k < first.size(); ++k) {
            EXPECT_EQ(method->approximations.point(k), first[k]) << "point " << k;
        }
    }
}

// An objective that is not a number anywhere ends every run in the rectangle, and a method
// with a gradient says the gradient was not finite instead of calling it small.
TEST(MethodRules, AnObjectiveThatIsNotANumberEndsEveryRun) {
    const RealVector lo{-1.0, -1.0};
    const RealVector hi{1.0, 1.0};
    for (const method_case& m : methods()) {
        SCOPED_TRACE(m.label);
        auto method =
            m.make([](std::span<const double>) { return std::nan(""); }, lo, hi, {0.5, 0.5}, false);
        method->run();
        for (std::size_t k = 0; k < method->approximations.size(); ++k) {
            ASSERT_TRUE(inside(method->approximations[k], lo, hi)) << "point " << k;
        }
        const run_end expected =
            std::string(m.label) == "nelder-mead" ? run_end::evaluation_bound : run_end::not_finite;
        EXPECT_EQ(method->summary().reason, expected);
    }
}

// A rate or momentum that is not a number gives moves that are none: the run ends at once
// where it started, in the rectangle, instead of wandering off it.
TEST(MethodRules, AGradientStepThatIsNotANumberEndsTheRun) {
    const struct {
        const char* label;
        gradient_parameters parameters;
    } cases[] = {
        {"learning rate", {.learning_rate = std::nan("")}},
        {"momentum", {.learning_rate = 0.1, .momentum = std::nan("")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto method = testing::make_method<gradient_optimization>(
            [](std::span<const double> x) { return x[0] * x[0] + x[1] * x[1]; }, {-1.0, -1.0},
            {1.0, 1.0}, {0.5, 0.5});
        method->parameters = c.parameters;
        method->run();
        EXPECT_EQ(method->summary().reason, run_end::not_finite);
        EXPECT_EQ(method->approximations.back(), (RealVector{0.5, 0.5}));
    }
}

}  // namespace
}  // namespace lumora
