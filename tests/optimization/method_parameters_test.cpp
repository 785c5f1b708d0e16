/*
 * Table-driven checks of the parameter sets for two optimization methods. Each row builds a set
 * and compares first_problem() with the expected answer, and valid() has to agree with it. For the
 * random search only a mixture outside the closed range 0 to 1 is reported, while the Cauchy rows
 * expect no problem even for NaN, infinite or negative values.
 */
#include "optimization/method_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace lumora {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::int32_t lowest_count = std::numeric_limits<std::int32_t>::min();

// Only the random search's mixture has a range; every other value is one a method is meant
// for, however odd, as the property dialogs take it.
TEST(MethodParameters, OnlyAMixtureOutsideZeroToOneIsAProblem) {
    // The problem carries the allowed range and not the offending value, so this one object is the
    // expected answer for all four bad mixtures.
    const parameter_problem mixture{"mixture", 0.0, 1.0};
    const struct {
        const char* label;
        random_parameters parameters;
        std::optional<parameter_problem> expected;
    } random_cases[] = {
        {"the defaults", {}, std::nullopt},
        {"mixture 0", {.mixture = 0.0}, std::nullopt},
        {"mixture -0", {.mixture = -0.0}, std::nullopt},
        {"mixture 1", {.mixture = 1.0}, std::nullopt},
        {"mixture just above 1", {.mixture = std::nextafter(1.0, 2.0)}, mixture},
        {"mixture just below 0", {.mixture = -5e-324}, mixture},
        {"mixture infinite", {.mixture = inf}, mixture},
        {"mixture not a number", {.mixture = nan}, mixture},
        {"radius and count at zero", {.radius = 0.0, .max_unsuccessful = 0}, std::nullopt},
        {"radius not a number, lowest count",
         {.radius = nan, .max_unsuccessful = lowest_count},
         std::nullopt},
        {"radius infinite and negative", {.radius = -inf}, std::nullopt},
    };
    // Both ends of the range belong to it, and -0.0 passes because it compares equal to 0.0. NaN
    // compares false with both bounds, so it is reported only if the check rejects whatever fails
    // to lie inside the range.
    for (const auto& c : random_cases) {
        EXPECT_EQ(c.parameters.first_problem(), c.expected) << c.label;
        EXPECT_EQ(c.parameters.valid(), !c.expected.has_value()) << c.label;
    }

    const struct {
        const char* label;
        Cauchy_parameters parameters;
    } cauchy_cases[] = {
        {"the defaults", {}},
        {"zero tolerance and distance, no iterations", {0.0, 0.0, 0}},
        {"negative tolerance and distance, lowest bound", {-1.0, -1e-10, lowest_count}},
        {"not a number", {nan, nan, 1}},
        {"infinite", {inf, -inf, 1}},
    };
    for (const auto& c : cauchy_cases) {
        EXPECT_EQ(c.parameters.first_problem(), std::nullopt) << c.label;
        EXPECT_TRUE(c.parameters.valid()) << c.label;
    }
}

}  // namespace
}  // namespace lumora
