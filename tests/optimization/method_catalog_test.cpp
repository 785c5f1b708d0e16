// The method catalog: a method of each kind this build has, with the parameters of its record,
// named by its kind; nothing for a kind it lacks; the parameters listed by name for the outputs.
#include "optimization/method_catalog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "numeric/objective_functions.h"

namespace lumora {
namespace {

// The method minimises a two-variable dome over the square from (-2, -2) to (2, 2), because false
// is passed for maximize. The start (-1, -1) lies inside that square, so it needs no random point
// in its place.
std::unique_ptr<optimization> built(method_kind kind, const method_settings& settings,
                                    random_source& source) {
    return make_optimization(kind, settings, std::make_unique<dome_function>(2), {-2, -2}, {2, 2},
                             {-1, -1}, false, source);
}

TEST(MethodCatalog, BuildsEveryKindWithItsParametersAndNothingElse) {
    // Only the cauchy and random records are changed here; the other kinds are compared at their
    // default parameters.
    method_settings settings;
    settings.cauchy.max_iterations = 12;
    settings.cauchy.min_distance = 1e-3;
    settings.random.mixture = 0.5;
    settings.random.max_unsuccessful = 7;
    random_source source(3);
    for (const method_kind kind : all_method_kinds) {
        SCOPED_TRACE(std::string(method_name(kind)));
        const std::unique_ptr<optimization> method = built(kind, settings, source);
        // The checks below dereference the method, so a null one has to end the test here.
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(method->kind(), kind);
        EXPECT_EQ(method->sought, extremum::minimum);
        // The parameters it runs with are those of its kind's record.
        const method_settings read = parameters_of(*method);
        // Both lists are made for the same kind, so they can differ only through the records: the
        // one handed in and the one read back from the method. The views give their values through
        // pointers, which is why the record read back stays in a named local while they are used.
        const std::vector<parameter_view> expected = method_parameter_views(kind, settings);
        const std::vector<parameter_view> got = method_parameter_views(kind, read);
        // The loop indexes both lists by the size of one, so unequal sizes must stop the test
        // first.
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, expected[i].name);
            // The pointer that is set tells the parameter's type, and the same pointer is then
            // followed in the expected view. For the random kind, max_unsuccessful must come back
            // as 7.
            if (got[i].real != nullptr) {
                EXPECT_EQ(*got[i].real, *expected[i].real) << got[i].name;
            } else if (got[i].count != nullptr) {
                EXPECT_EQ(*got[i].count, *expected[i].count) << got[i].name;
            } else {
                EXPECT_EQ(*got[i].flag, *expected[i].flag) << got[i].name;
            }
        }
    }
}

TEST(MethodCatalog, ListsEachMethodsParametersByName) {
    // The names are compared as whole vectors, so their order counts as well as their presence.
    const struct {
        method_kind kind;
        std::vector<std::string> names;
    } cases[] = {
        {method_kind::cauchy, {"gradient_tolerance", "min_distance", "max_iterations"}},
        {method_kind::random, {"mixture", "max_unsuccessful", "radius"}},
        {method_kind::gradient,
         {"learning_rate", "momentum", "nesterov", "gradient_tolerance", "max_iterations"}},
        {method_kind::steepest, {"gradient_tolerance", "min_distance", "max_iterations"}},
        {method_kind::newton, {"gradient_tolerance", "max_iterations"}},
        {method_kind::bfgs, {"gradient_tolerance", "max_iterations"}},
        {method_kind::nelder_mead, {"x_tolerance", "f_tolerance"}},
    };
    method_settings settings;
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (const parameter_slot& slot : method_parameter_slots(c.kind, settings)) {
            names.emplace_back(slot.name);
            // Exactly one of the three places is set, and it is the record's own field.
            EXPECT_EQ((slot.real != nullptr ? 1 : 0) + (slot.count != nullptr ? 1 : 0) +
                          (slot.flag != nullptr ? 1 : 0),
                      1);
        }
        EXPECT_EQ(names, c.names) << method_name(c.kind);
    }
    // A slot writes into the record.
    *method_parameter_slots(method_kind::gradient, settings)[1].real = 0.9;
    // Index 1 is momentum, the second name in the gradient list above. The same literal is stored
    // and compared, so exact equality holds.
    EXPECT_EQ(settings.gradient.momentum, 0.9);
}

TEST(MethodCatalog, TheFirstProblemIsThatOfTheKindsRecord) {
    method_settings settings;
    // Two records are bad at once, one value above its range of 0 to 1 and one below it. Each call
    // must name only the parameter of its own kind, and cauchy must report nothing although the
    // other two records are wrong.
    settings.random.mixture = 2;
    settings.gradient.momentum = -0.5;
    EXPECT_EQ(first_parameter_problem(method_kind::random, settings),
              (parameter_problem{"mixture", 0, 1}));
    EXPECT_EQ(first_parameter_problem(method_kind::gradient, settings),
              (parameter_problem{"momentum", 0, 1}));
    EXPECT_EQ(first_parameter_problem(method_kind::cauchy, settings), std::nullopt);
    EXPECT_TRUE(uses_gradient(method_kind::bfgs));
    EXPECT_FALSE(uses_gradient(method_kind::random));
    EXPECT_FALSE(uses_gradient(method_kind::nelder_mead));
}

}  // namespace
}  // namespace lumora
