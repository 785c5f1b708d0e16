/*
 * Follows the text of the function box from the dialog to a run. typed_formula tells a formula
 * from a listed entry, refusal_at_ok checks it against the dimension the problem will have, and
 * make_objective turns it into a function. The last test sends a formula through the document and
 * copies it back from the finished run.
 */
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

TEST(RefusalAtOk, TheFormulaIsCutLikeEveryOtherText) {
    // 249 characters read; the cut leaves a formula that ends in "+".
    const std::string long_formula = std::string(248, '1') + "+1";
    EXPECT_EQ(refusal_at_ok(Function_Method{}, "0", "1", "0", long_formula).value_or(""),
              "Cannot read the function: unexpected end of the formula at position 250.");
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
    const optimization& result = *document.optimizer;
    EXPECT_EQ(result.objective->name, "(1-x)^2+100*(y-x^2)^2");
    const RealVector& last = result.approximations.back();
    // Both squares vanish at (1, 1), the minimum. The tolerance is wide because steepest descent
    // advances slowly along this function's curved valley.
    EXPECT_NEAR(last[0], 1.0, 1e-2);
    EXPECT_NEAR(last[1], 1.0, 1e-2);

    // A cancelled dialog may have changed the index since; the copy follows the run.
    document.settings.function_index = 0;
    const std::unique_ptr<function> copy = document.copy_of_objective();
    EXPECT_EQ(copy->name, "(1-x)^2+100*(y-x^2)^2");
    // At the origin the formula gives (1-0)^2 + 100*0 = 1, whereas the function at index 0 would
    // give 0, so the value also shows which one was copied.
    EXPECT_EQ(copy->value(RealVector{0, 0}), 1.0);
}

}  // namespace
}  // namespace lumora
