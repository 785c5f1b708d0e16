#include "problem/function_formula.h"

#include <gtest/gtest.h>

#include <string>

#include "numeric/formula_function.h"
#include "problem/clumora_doc.h"

namespace lumora {
namespace {

// The comparison with the entries is exact: a trailing space or capital letters are enough to make
// a formula of the text, which is then handed on unchanged.
TEST(TypedFormula, AnyTextButTheEntriesAndTheEmptyOneIsAFormula) {
    for (const std::string_view entry : function_entries) {
        EXPECT_FALSE(typed_formula(entry)) << entry;
    }
    EXPECT_FALSE(typed_formula(""));
    EXPECT_EQ(typed_formula("x^2"), "x^2");
    EXPECT_EQ(typed_formula("sum(x*x) "), "sum(x*x) ");
    EXPECT_EQ(typed_formula("SUM(X*X)"), "SUM(X*X)");
}

struct RefusalCase {
    const char* label;
    const char* first_corner;
    const char* function_box;
    const char* refusal;  // empty: accepted
};

// OK's check takes the dimension the commit of the texts would give: the shortest text's count
// of numbers.
TEST(RefusalAtOk, FormulasAreCheckedForTheDimensionTheCommitWouldGive) {
    // The other two boxes are fixed at two numbers. "-2 -2 -2" therefore still gives min(3, 2, 2)
    // = 2 dimensions and x_3 is refused, while "-2" gives 1 and x_2 is refused. "x_1^2+" has six
    // characters, so its unexpected end is reported at position 7, one past the last.
    const RefusalCase cases[] = {
        {"an entry", "-2 -2", "x_1*exp(-|x|^2)", ""},
        {"no text", "-2 -2", "", ""},
        {"a formula of two", "-2 -2", "x_1+x_2", ""},
        {"a third variable of two", "-2 -2", "x_1+x_3",
         "The function uses x_3, but the points have 2 coordinates."},
        {"three numbers but two elsewhere", "-2 -2 -2", "x_1+x_3",
         "The function uses x_3, but the points have 2 coordinates."},
        {"one number", "-2", "x_1+x_2", "The function uses x_2, but the points have 1 coordinate."},
        {"unreadable", "-2 -2", "x_1^2+",
         "Cannot read the function: unexpected end of the formula at position 7."},
    };
    for (const RefusalCase& c : cases) {
        const Function_Method settings;
        const std::optional<std::string> refusal =
            refusal_at_ok(settings, c.first_corner, "2 2", "1 1", c.function_box);
        // No refusal is compared as an empty text, matching the table's mark for acceptance.
        EXPECT_EQ(refusal.value_or(""), c.refusal) << c.label;
    }
}

// The typed texts have one number each and the buffers three. x_3 is accepted, so the dimension
// comes from the buffers while a file path is set.
TEST(RefusalAtOk, APendingProblemFileGivesTheDimension) {
    Function_Method settings;
    settings.file_path = "problem.txt";
    settings.first_corner_buffer = "0 0 0";
    settings.second_corner_buffer = "1 1 1";
    settings.initial_buffer = "0.5 0.5 0.5";
    EXPECT_FALSE(refusal_at_ok(settings, "0", "1", "0.5", "x_1+x_2+x_3"));
}

// 124 times "1+" and then "1000": cut after 249 characters it would be a sum of 125 ones.
std::string sum_of_252_characters() {
    std::string sum;
    for (int i = 0; i < 124; ++i) {
        sum += "1+";
    }
    return sum + "1000";
}

// A formula longer than a point field is taken whole from OK to the run, up to the formula's
// limit; a longer one is refused at OK.
TEST(RefusalAtOk, AFormulaIsTakenWholeUpToItsLimit) {
    const struct {
        const char* label;
        std::string formula;
        const char* refusal;  // empty: accepted
        double value;
    } cases[] = {
        {"252 characters", sum_of_252_characters(), "", 1124.0},
        {"249 characters and an unfinished end", std::string(248, '1') + "+1+",
         "Cannot read the function: unexpected end of the formula at position 252.", 0.0},
        {"the limit", std::string(formula_length_limit - 1, ' ') + "7", "", 7.0},
        {"beyond the limit", std::string(formula_length_limit, ' ') + "7",
         "Cannot read the function: it has 65537 characters, and a formula may have at most "
         "65536.",
         0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal_at_ok(Function_Method{}, "0", "1", "0", c.formula).value_or(""),
                  c.refusal)
            << c.label;
        if (*c.refusal != '\0') {
            continue;
        }
        ClumoraDoc document;
        document.settings.function_index = -1;
        document.settings.commit_settings("0", "1", "0.5", c.formula);
        EXPECT_EQ(document.settings.function_text, c.formula) << c.label;
        document.run_committed_settings();
        EXPECT_EQ(document.first_run()->problem.objective->name, c.formula) << c.label;
        EXPECT_EQ(document.first_run()->problem.objective->value(RealVector{0.5}), c.value)
            << c.label;
    }
}

TEST(MakeObjective, AFormulaNamesItselfAndTheEntriesTheirBuiltInFunctions) {
    EXPECT_EQ(make_objective(-1, "(1-x)^2+100*(y-x^2)^2", 2)->name, "(1-x)^2+100*(y-x^2)^2");
    // For a listed entry the index decides and the name is the built-in function's own, which
    // differs from the text in the box. An empty text with index -1 gives the first built-in
    // function.
    EXPECT_EQ(make_objective(2, function_entries[2], 2)->name, "x_0*exp(-|x|^2)+sin(10*|x|^2)");
    EXPECT_EQ(make_objective(-1, "", 2)->name, "|x|^2");
    // A variable beyond the dimension is refused on building too, not just at OK. The cast
    // discards the result, which is not wanted here.
    EXPECT_THROW(static_cast<void>(make_objective(-1, "x_3", 2)), formula_error);
}

TEST(RunDriver, ATypedFormulaRunsAndItsCopyIsTheSameFormula) {
    ClumoraDoc document;
    document.settings.extremum_kind = 1;
    document.settings.function_index = -1;
    document.settings.commit_settings("-2 -1", "2 3", "-1.5 2.5", "(1-x)^2+100*(y-x^2)^2");
    document.run_committed_settings();
    const optimization_run& result = *document.first_run();
    EXPECT_EQ(result.problem.objective->name, "(1-x)^2+100*(y-x^2)^2");
    const RealVector last = result.approximations().back();
    EXPECT_NEAR(last[0], 1.0, 1e-2);
    EXPECT_NEAR(last[1], 1.0, 1e-2);

    // A cancelled dialog may have changed the index since; the copy follows the run.
    document.settings.function_index = 0;
    const std::unique_ptr<function> copy = document.copy_of_objective();
    EXPECT_EQ(copy->name, "(1-x)^2+100*(y-x^2)^2");
    EXPECT_EQ(copy->value(RealVector{0, 0}), 1.0);
}

}  // namespace
}  // namespace lumora
