// What is known of each method, checked on problems whose answer is known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "method_test_support.h"

namespace lumora {
namespace {

using testing::make_method;
using testing::quadratic;
using testing::test_function;

RealVector vector_of(const std::vector<double>& components) {
    RealVector v;
    for (const double c : components) {
        v.push_back(c);
    }
    return v;
}

RealVector filled(std::size_t n, double x) {
    return filled_vector(static_cast<std::int32_t>(n), x);
}

// Convex quadratics of one to five variables, of growing condition, with their minimisers.
struct quadratic_case {
    const char* label;
    std::vector<std::vector<double>> A;
    std::vector<double> minimiser;
    std::vector<double> start;
};

const std::vector<quadratic_case>& convex_quadratics() {
    static const std::vector<quadratic_case> cases = {
        {"one variable", {{4.0}}, {1.5}, {-3.0}},
        {"round bowl", {{2.0, 0.0}, {0.0, 2.0}}, {0.0, 0.0}, {3.0, -4.0}},
        {"coupled pair", {{3.0, 1.0}, {1.0, 2.0}}, {1.0, -2.0}, {-4.0, 3.0}},
        {"narrow valley", {{2.0, 0.0}, {0.0, 50.0}}, {0.5, 0.25}, {-6.0, 2.0}},
        {"three coupled",
         {{4.0, 1.0, 0.0}, {1.0, 3.0, 0.5}, {0.0, 0.5, 2.0}},
         {1.0, 2.0, -1.0},
         {-2.0, 0.0, 3.0}},
        {"four of condition 100",
         {{1.0, 0.0, 0.0, 0.0},
          {0.0, 10.0, 0.0, 0.0},
          {0.0, 0.0, 40.0, 0.0},
          {0.0, 0.0, 0.0, 100.0}},
         {0.0, 1.0, -1.0, 0.5},
         {3.0, -2.0, 2.0, -1.5}},
        {"five coupled",
         {{5.0, 1.0, 0.0, 0.0, 0.5},
          {1.0, 4.0, 1.0, 0.0, 0.0},
          {0.0, 1.0, 3.0, 1.0, 0.0},
          {0.0, 0.0, 1.0, 2.0, 0.5},
          {0.5, 0.0, 0.0, 0.5, 1.0}},
         {1.0, -1.0, 2.0, 0.0, -2.0},
         {-1.0, 2.0, 0.0, 3.0, 1.0}},
    };
    return cases;
}

TEST(KnownFacts, NewtonReachesTheMinimiserOfAConvexQuadraticInOneStep) {
    for (const quadratic_case& c : convex_quadratics()) {
        SCOPED_TRACE(c.label);
        const std::size_t n = c.start.size();
        auto method = make_method<newton_optimization>(
            quadratic(c.A, c.minimiser), filled(n, -10.0), filled(n, 10.0), vector_of(c.start));
        method->run();
        // The finite-difference Hessian of a quadratic is exact but for rounding, which grows
        // with the values over the squared difference step (about 1e-7 relative here).
        const double start_distance = distance(c.start, c.minimiser);
        EXPECT_LT(distance(method->approximations[1], c.minimiser), 1e-6 * start_distance);
        EXPECT_EQ(method->summary().reason, run_end::gradient_small);
        EXPECT_LE(method->summary().steps, 2U);
    }
}

TEST(KnownFacts, BfgsNeedsAtMost2nPlus2IterationsOnConvexQuadratics) {
    for (const quadratic_case& c : convex_quadratics()) {
        SCOPED_TRACE(c.label);
        const std::size_t n = c.start.size();
        auto method = make_method<bfgs_optimization>(quadratic(c.A, c.minimiser), filled(n, -10.0),
                                                     filled(n, 10.0), vector_of(c.start));
        method->parameters.gradient_tolerance = 1e-8;
        method->run();
        EXPECT_EQ(method->summary().reason, run_end::gradient_small);
        EXPECT_LE(method->summary().steps, 2 * n + 2);
        EXPECT_LT(distance(method->approximations.back().components(), c.minimiser), 1e-8);
    }
}

// f = x^2 + kappa y^2 from (1, 1): condition kappa, minimiser 0.
test_function::formula valley(double kappa) {
    return [kappa](std::span<const double> x) { return x[0] * x[0] + kappa * x[1] * x[1]; };
}

// The mean contraction of the distance to the minimiser per step from step `from` to step `to`.
double observed_rate(const path_store& path, std::size_t from, std::size_t to) {
    const double d_from = norm(path.point(from));
    const double d_to = norm(path.point(to));
    return std::pow(d_to / d_from, 1.0 / static_cast<double>(to - from));
}

// With the Hessian's extreme eigenvalues mu = 2 and L = 2 kappa: the step 2 / (L + mu) gives
// the rate (kappa - 1) / (kappa + 1) in every step; heavy-ball momentum with the step
// 4 / (sqrt L + sqrt mu)^2 and momentum ((sqrt kappa - 1) / (sqrt kappa + 1))^2 gives the rate
// (sqrt kappa - 1) / (sqrt kappa + 1) as the step count grows. At the extreme eigenvalues that
// iteration has a double root, so its error is (a + b k) r^k: measured from step `from` to step
// `to`, the rate found lies between r and r (to / from)^(1 / (to - from)).
TEST(KnownFacts, GradientConvergesAtTheOptimalRates) {
    const struct {
        double kappa;
        std::size_t from;
        std::size_t to;
    } valleys[] = {{10.0, 20, 60}, {100.0, 100, 200}};
    for (const auto& v : valleys) {
        SCOPED_TRACE(v.kappa);
        const double mu = 2.0;
        const double L = 2.0 * v.kappa;
        const double root_kappa = std::sqrt(v.kappa);
        const double momentum_rate = (root_kappa - 1.0) / (root_kappa + 1.0);
        const double double_root_factor =
            std::pow(static_cast<double>(v.to) / static_cast<double>(v.from),
                     1.0 / static_cast<double>(v.to - v.from));
        const struct {
            const char* label;
            double learning_rate;
            double momentum;
            double rate;
            double lowest;  // the rate found over the rate, at least
            double highest;
        } cases[] = {
            {"fixed step", 2.0 / (L + mu), 0.0, (v.kappa - 1.0) / (v.kappa + 1.0), 1.0 - 1e-9,
             1.0 + 1e-9},
            {"momentum", 4.0 / std::pow(std::sqrt(L) + std::sqrt(mu), 2.0),
             momentum_rate * momentum_rate, momentum_rate, 1.0 - 1e-3, double_root_factor + 1e-3},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            auto method = make_method<gradient_optimization>(valley(v.kappa), {-10.0, -10.0},
                                                             {10.0, 10.0}, {1.0, 1.0});
            method->parameters.learning_rate = c.learning_rate;
            method->parameters.momentum = c.momentum;
            method->parameters.gradient_tolerance = 0.0;
            method->parameters.max_iterations = static_cast<std::int32_t>(v.to);
            method->run();
            ASSERT_GT(method->approximations.size(), v.to);
            const double found = observed_rate(method->approximations, v.from, v.to) / c.rate;
            EXPECT_GE(found, c.lowest);
            EXPECT_LE(found, c.highest);
        }
    }
}

TEST(KnownFacts, SteepestZigzagsWithOrthogonalDirectionsOnANarrowValley) {
    auto method =
        make_method<steepest_optimization>(valley(25.0), {-10.0, -10.0}, {10.0, 10.0}, {5.0, 1.0});
    method->parameters.max_iterations = 12;
    method->run();
    const path_store& path = method->approximations;
    ASSERT_GE(path.size(), 10U);
    for (std::size_t k = 0; k + 2 < path.size(); ++k) {
        const RealVector d0 = path.point(k + 1) - path.point(k);
        const RealVector d1 = path.point(k + 2) - path.point(k + 1);
        EXPECT_LT(std::fabs(dot(d0, d1)) / (norm(d0) * norm(d1)), 1e-6) << "step " << k + 1;
    }
}

// Where the Hessian is not positive definite, Newton's step uses H + tau I with the smallest
// tau of 0, beta, 2 beta, ... (beta a thousandth of the largest diagonal magnitude) that is.
TEST(KnownFacts, NewtonShiftsAHessianThatIsNotPositiveDefinite) {
    const struct {
        const char* label;
        std::vector<std::vector<double>> A;
        double shift;
    } cases[] = {
        {"positive definite", {{2.0, 1.0}, {1.0, 2.0}}, 0.0},
        {"a saddle", {{1.0, 0.0}, {0.0, -1.0}}, 1.024},            // beta 1e-3, 2^10 beta > 1
        {"singular", {{4.0, 2.0}, {2.0, 1.0}}, 0.004},             // beta 4e-3
        {"zero", {{0.0, 0.0}, {0.0, 0.0}}, 1e-8},                  // the least beta
        {"negative definite", {{-2.0, 0.0}, {0.0, -3.0}}, 3.072},  // beta 3e-3, 2^10 beta > 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        square_matrix A(2);
        for (std::size_t i = 0; i < 2; ++i) {
            for (std::size_t j = 0; j < 2; ++j) {
                A(i, j) = c.A[i][j];
            }
        }
        const shifted_cholesky shifted = positive_definite_factor(A);
        EXPECT_NEAR(shifted.shift, c.shift, 1e-12);
        const square_matrix& L = shifted.factor;
        for (std::size_t i = 0; i < 2; ++i) {
            for (std::size_t j = 0; j < 2; ++j) {
                const double product = L(i, 0) * L(j, 0) + L(i, 1) * L(j, 1);
                EXPECT_NEAR(product, A(i, j) + (i == j ? shifted.shift : 0.0), 1e-12);
            }
        }
    }
}

// From where the function curves downward, the shifted step still descends, to a minimiser:
// f = x^4 - 2 x^2 + y^2 has f_xx = 12 x^2 - 4 < 0 at x = 0.1, and its minima at (+-1, 0).
TEST(KnownFacts, NewtonDescendsFromWhereTheFunctionCurvesDownward) {
    auto method = make_method<newton_optimization>(
        [](std::span<const double> x) {
            return x[0] * x[0] * x[0] * x[0] - 2.0 * x[0] * x[0] + x[1] * x[1];
        },
        {-3.0, -3.0}, {3.0, 3.0}, {0.1, 0.5});
    method->run();
    const path_store& path = method->approximations;
    EXPECT_LT(method->objective->value_at(path[1]), method->objective->value_at(path[0]));
    EXPECT_EQ(method->summary().reason, run_end::gradient_small);
    EXPECT_LT(distance(path.back().components(), std::vector<double>{1.0, 0.0}), 1e-6);
}

}  // namespace
}  // namespace lumora
