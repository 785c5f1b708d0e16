/*
 * Checks the gallery of example problems as data and as input to real runs. Each formula is
 * evaluated at its known minima, and those that use pi are also compared with closed forms written
 * in C++. settings_of commits an example the way a user's choice would, so the corners under test
 * are the parsed ones. The later tests run examples through a ClumoraDoc and look at where the
 * methods end.
 */
#include "problem/examples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "numeric/formula_function.h"
#include "numeric/random_source.h"
#include "problem/clumora_doc.h"

namespace lumora {
namespace {

TEST(ExampleGallery, HoldsTwelveOrMoreTwoVariableProblemsAndOneOfOneAndOneOfThree) {
    std::set<std::size_t> dimensions;
    std::size_t two_variables = 0;
    std::set<std::string> names;
    for (const example_problem& example : example_gallery()) {
        // The dimension is read from the first known minimum, so an example must list at least
        // one.
        const std::size_t n = example.minima.front().point.size();
        dimensions.insert(n);
        two_variables += n == 2 ? 1 : 0;
        // The set refuses a second equal name, which makes the insertion report false for a
        // duplicate.
        EXPECT_TRUE(names.insert(example.name).second) << example.name;
        for (const char c : example.name) {
            // The cast is needed because the character functions are undefined for negative
            // values, which a plain char may hold.
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) != 0 || c == '-' ||
                        std::isdigit(static_cast<unsigned char>(c)) != 0)
                << example.name;
        }
        // Addresses are compared: the lookup has to return the gallery's own entry and not a copy,
        // so a reference to it stays usable.
        EXPECT_EQ(find_example(example.name), &example);
    }
    EXPECT_GE(two_variables, 12U);
    EXPECT_EQ(dimensions, (std::set<std::size_t>{1, 2, 3}));
    EXPECT_EQ(find_example("no-such-problem"), nullptr);
}

// The settings an example commits, and its rectangle as the run driver reads it.
Function_Method settings_of(const example_problem& example) {
    Function_Method settings;
    apply_example(settings, example);
    return settings;
}

TEST(ExampleGallery, EachFormulaGivesItsKnownValueAtEachKnownMinimum) {
    for (const example_problem& example : example_gallery()) {
        const Function_Method settings = settings_of(example);
        const auto n = static_cast<std::int32_t>(settings.second_corner.size());
        const formula_function f(example.formula, n);
        for (const known_minimum& minimum : example.minima) {
            ASSERT_EQ(minimum.point.size(), settings.second_corner.size()) << example.name;
            // The known minima are given in rounded digits, so each example brings the tolerance
            // that fits its own rounding.
            EXPECT_NEAR(f.value(minimum.point), minimum.value, example.printed_precision)
                << example.name;
            // The minimum lies in the rectangle.
            for (std::size_t i = 0; i < minimum.point.size(); ++i) {
                // These checks take the first corner as the lower one in each coordinate, so the
                // gallery has to list its corners in that order.
                EXPECT_GE(minimum.point[i], settings.first_corner[i]) << example.name;
                EXPECT_LE(minimum.point[i], settings.second_corner[i]) << example.name;
            }
        }
    }
}

// v as the program has it when it runs: the compiler cannot work out anything of it ahead (it
// would make pow(v, 2) the product v*v, which C's pow does not always equal).
double at_run_time(double v) {
    // A volatile value must be read from memory when the line runs, so the compiler may not treat
    // it as a known constant.
    volatile double held = v;
    return held;
}

// v^2 as a formula computes it for anything but a bare variable: by C's pow.
double squared(double v) {
    return std::pow(v, at_run_time(2.0));
}

constexpr double pi = std::numbers::pi;

// The examples that use pi, in closed form, in the order of operations their formulas give
// (x^2 of a variable is x*x, as muParser computes it).
const struct {
    // Grouping and order are part of the expected result. Floating-point addition is not
    // associative, so a tidier but regrouped expression could differ in the last bit.
    const char* name;
    double (*value)(double x, double y);
} closed_forms_with_pi[] = {
    {"rastrigin",
     [](double x, double y) {
         // At (0, 0) both cosines are 1, which gives 20 - 10 * 2 = 0.
         return 20 + x * x + y * y - 10 * (std::cos(2 * pi * x) + std::cos(2 * pi * y));
     }},
    {"ackley",
     [](double x, double y) {
         return -20 * std::exp(-0.2 * std::sqrt(0.5 * (x * x + y * y))) -
                std::exp(0.5 * (std::cos(2 * pi * x) + std::cos(2 * pi * y))) + std::numbers::e +
                20;
     }},
    {"easom",
     [](double x, double y) {
         // The differences go through squared because they are not bare variables. At (pi, pi)
         // both cosines are -1 and the exponential is 1, so the value is -1.
         return -std::cos(x) * std::cos(y) * std::exp(-(squared(x - pi) + squared(y - pi)));
     }},
    {"levi13",
     [](double x, double y) {
         return squared(std::sin(3 * pi * x)) +
                squared(x - 1) * (1 + squared(std::sin(3 * pi * y))) +
                squared(y - 1) * (1 + squared(std::sin(2 * pi * y)));
     }},
};

// _pi and _e are the nearest doubles, so the examples that use them equal their closed forms to
// the last bit, over a grid of their rectangle and at their minima.
TEST(ExampleGallery, TheExamplesWithPiEqualTheirClosedFormsBitForBit) {
    constexpr int steps = 100;
    for (const auto& closed : closed_forms_with_pi) {
        const example_problem& example = *find_example(closed.name);
        const Function_Method settings = settings_of(example);
        const formula_function f(example.formula, 2);
        std::vector<RealVector> points;
        for (const known_minimum& minimum : example.minima) {
            points.push_back(minimum.point);
        }
        const RealVector& c0 = settings.first_corner;
        const RealVector& c1 = settings.second_corner;
        for (int i = 0; i <= steps; ++i) {
            for (int j = 0; j <= steps; ++j) {
                // With i and j from 0 to 100 this gives 101 * 101 = 10201 points besides the
                // minima. The small shift keeps the second coordinate off the round grid values,
                // and puts the last one 0.001 beyond the corner.
                points.push_back({c0[0] + (c1[0] - c0[0]) * i / steps,
                                  c0[1] + (c1[1] - c0[1]) * j / steps + 1e-3});
            }
        }
        int differing = 0;
        for (const RealVector& x : points) {
            const double expected = closed.value(at_run_time(x[0]), at_run_time(x[1]));
            // Exact comparison is intended, and a NaN on either side counts as a difference.
            // Counting gives one message per example instead of one per point.
            differing += f.value(x) == expected ? 0 : 1;
        }
        EXPECT_EQ(differing, 0) << closed.name << " differs at " << differing << " of "
                                << points.size() << " points";
    }
}

TEST(ExampleGallery, ApplyingAnExampleCommitsItsTextsWithMin) {
    const example_problem& rosenbrock = *find_example("rosenbrock");
    Function_Method settings;
    // The flag is cleared first, so that the 1 found later must come from applying the example.
    // The method is set to 1 to show that an example leaves the chosen method alone.
    settings.map_outdated = 0;
    settings.method_index = 1;
    apply_example(settings, rosenbrock);
    EXPECT_EQ(settings.function_text, rosenbrock.formula);
    EXPECT_EQ(settings.function_index, -1);
    EXPECT_EQ(settings.extremum_kind, 1);
    EXPECT_EQ(settings.method_index, 1);
    EXPECT_EQ(settings.first_corner_text, rosenbrock.texts.first_corner);
    EXPECT_EQ(settings.initial_point, (RealVector{-1.5, 2.5}));
    EXPECT_EQ(settings.map_outdated, 1);
}

bool inside(const RealVector& x, const RealVector& c0, const RealVector& c1) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The bounds are sorted per coordinate, so either corner may come first. Because the whole
        // test is negated, a NaN coordinate counts as outside.
        if (!(std::min(c0[i], c1[i]) <= x[i] && x[i] <= std::max(c0[i], c1[i]))) {
            return false;
        }
    }
    return true;
}

TEST(ExampleGallery, BothMethodsEndInsideTheRectangle) {
    // A fixed seed makes the random searches repeatable. They all draw from one sequence in
    // gallery order, so a new example shifts the draws of those after it.
    seed_random_state(22);
    for (const example_problem& example : example_gallery()) {
        for (const std::int32_t method : {0, 1}) {
            ClumoraDoc document;
            // The method can be chosen before the example is applied, since applying it does not
            // touch the method.
            document.settings.method_index = method;
            apply_example(document.settings, example);
            document.run_committed_settings();
            const optimization_run& result = *document.first_run();
            EXPECT_TRUE(inside(result.approximations().back(), result.problem.rectangle[0],
                               result.problem.rectangle[1]))
                << example.name << " method " << method;
        }
    }
}

TEST(ExampleGallery, TheCauchyMethodReachesTheOnlyMinimum) {
    for (const char* name : {"booth", "matyas", "sphere"}) {
        const example_problem& example = *find_example(name);
        ClumoraDoc document;
        document.settings.method_index = 0;
        apply_example(document.settings, example);
        document.run_committed_settings();
        const RealVector& reached = document.first_run()->approximations().back();
        const RealVector& minimum = example.minima.front().point;
        // The reached point is compared, not the value: near a minimum the value is flat and would
        // look right while the point is still some way off.
        for (std::size_t i = 0; i < minimum.size(); ++i) {
            EXPECT_NEAR(reached[i], minimum[i], 1e-4) << name << " coordinate " << i;
        }
    }
}

TEST(ExampleGallery, EachLineNamesTheExampleFirst) {
    // The printed minimum can be checked by hand: at (1, 3) the brackets are 1+6-7 and 2+3-5, both
    // 0.
    EXPECT_EQ(example_line(*find_example("booth")),
              "booth  (x+2*y-7)^2+(2*x+y-5)^2  corners (-10 -10) (10 10)  minimum (1, 3) = 0");
    // The name has 10 letters and two spaces follow it, which makes the 12 characters compared.
    EXPECT_EQ(example_line(*find_example("himmelblau")).substr(0, 12), "himmelblau  ");
}

}  // namespace
}  // namespace lumora
