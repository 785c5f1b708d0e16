/*
 * Runs the Nelder-Mead method on each problem of a reference table and compares the whole path,
 * the evaluation count and the reason for ending, not just the final point. A problem's name
 * selects its objective from a map, and its box, start and tolerances come from the table. The
 * tolerances are set on the built method before it runs. The path holds the start first, so
 * reference iterate k is compared with path point k + 1.
 */
#include "optimization/nelder_mead_optimization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <span>
#include <string>

#include "method_test_support.h"
#include "nelder_mead_reference.h"

namespace lumora {
namespace {

using testing::test_function;

// The twins of the objectives of scripts/nelder_mead_reference.py, written with the same
// operations in the same order.
const std::map<std::string, test_function::formula>& reference_objectives() {
    // The keys must match the problem names in the table, since the test looks them up with at(),
    // which throws for a missing name. The map is static, so the returned reference stays valid
    // between calls.
    static const std::map<std::string, test_function::formula> objectives = {
        {"rosenbrock",
         [](std::span<const double> x) {
             // Squares are written as products because a different rounding could change a
             // comparison between vertices and send the simplex along another path.
             const double a = 1.0 - x[0];
             const double b = x[1] - x[0] * x[0];
             return a * a + 100.0 * b * b;
         }},
        {"booth",
         [](std::span<const double> x) {
             const double a = x[0] + 2.0 * x[1] - 7.0;
             const double b = 2.0 * x[0] + x[1] - 5.0;
             return a * a + b * b;
         }},
        {"himmelblau from zero",
         [](std::span<const double> x) {
             const double a = x[0] * x[0] + x[1] - 11.0;
             const double b = x[0] + x[1] * x[1] - 7.0;
             return a * a + b * b;
         }},
        {"optimum outside",
         [](std::span<const double> x) {
             // The unconstrained minimum is at (5, -5), where both squares vanish.
             const double a = x[0] - 5.0;
             const double b = x[1] + 5.0;
             return a * a + b * b;
         }},
        {"evaluation bound",
         [](std::span<const double> x) {
             return std::sin(3.0 * x[0]) * std::cos(2.0 * x[1]) +
                    0.01 * (x[0] * x[0] + x[1] * x[1]);
         }},
        {"quadratic of three",
         [](std::span<const double> x) {
             // The product x[0] * x[1] couples the first two variables and moves the unconstrained
             // minimum from (1, -0.5, 0) to (10/7, -6/7, 0).
             const double a = x[0] - 1.0;
             const double b = x[1] + 0.5;
             return a * a + 2.0 * b * b + 3.0 * x[2] * x[2] + x[0] * x[1];
         }},
        {"one variable",
         [](std::span<const double> x) {
             const double a = x[0] - 2.0;
             return a * a + 0.1 * std::sin(5.0 * x[0]);
         }},
    };
    return objectives;
}

RealVector vector_of(const std::vector<double>& components) {
    RealVector v;
    for (const double c : components) {
        v.push_back(c);
    }
    return v;
}

// Each run gives SciPy's iterates, one approximation per iteration after the start, to 1e-9
// relative, and makes as many evaluations. A run that reaches the evaluation bound inside an
// iteration repeats its best vertex once more.
TEST(NelderMead, GivesTheReferenceIterates) {
    for (const nelder_mead_reference::problem& p : nelder_mead_reference::problems) {
        SCOPED_TRACE(p.name);
        auto method = testing::make_method<nelder_mead_optimization>(
            reference_objectives().at(p.name), vector_of(p.lo), vector_of(p.hi),
            vector_of(p.start));
        method->parameters.x_tolerance = p.x_tolerance;
        method->parameters.f_tolerance = p.f_tolerance;
        method->run();
        const path_store& path = method->approximations;
        const std::size_t iterates = p.iterates.size();
        // With 10 reference iterates the path has 11 points, or 12 when the best vertex is
        // repeated. The extra point is accepted only if the run ended at the evaluation bound.
        const bool repeated =
            method->summary().reason == run_end::evaluation_bound && path.size() == iterates + 2;
        ASSERT_EQ(path.size(), iterates + 1 + (repeated ? 1 : 0));
        EXPECT_EQ(path.front(), vector_of(p.start));
        for (std::size_t k = 0; k < iterates; ++k) {
            for (std::size_t i = 0; i < p.start.size(); ++i) {
                const double expected = p.iterates[k][i];
                // An expected 2 allows an error of 2e-9. The tiny added term keeps the tolerance
                // above zero when the expected coordinate is 0.
                EXPECT_NEAR(path[k + 1][i], expected, 1e-9 * std::fabs(expected) + 1e-300)
                    << "iteration " << k + 1 << ", coordinate " << i;
            }
        }
        if (repeated) {
            // Point 0 is the start, so the point at index iterates is the last one compared above.
            EXPECT_EQ(path.back(), path.point(iterates));
        }
        EXPECT_EQ(method->summary().evaluations, static_cast<std::uint64_t>(p.evaluations));
        // A simplex cannot have a negative size, so a negative x_tolerance is never met and such a
        // problem has to run until its evaluations are used up.
        const run_end expected_end =
            p.x_tolerance < 0.0 ? run_end::evaluation_bound : run_end::simplex_converged;
        EXPECT_EQ(method->summary().reason, expected_end);
    }
}

}  // namespace
}  // namespace lumora
