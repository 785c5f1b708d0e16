/*
 * Checks how a problem becomes JSON text and how such text becomes a problem again. The tests
 * build a problem_document by hand or take one from settings with problem_of, write it with
 * write_problem_document, read it back with parse_problem_document or read_problem_document, and
 * put it into settings with load_problem. Reading ends in one of three kinds: a problem, a refusal
 * with a reason, or no problem at all, so each test looks at the kind before it relies on the
 * contents. The awkward problems for the round trip come from one table, while the wording of
 * refusals is held to a second table.
 */
#include "problem/problem_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "helpers/temporary_directory.h"
#include "problem/clumora_doc.h"

namespace lumora {
namespace {

// JSON has no number for infinity, so problems that hold it depend on the strings "inf" and
// "-inf", which the reader takes in place of a number.
constexpr double infinity = std::numeric_limits<double>::infinity();

// A text of 249 characters, a field's whole length, that still reads as numbers.
std::string full_field(const std::string& number) {
    // The number must itself fit the limit, because the padding length below is an unsigned
    // difference.
    std::string text = number;
    // The 1 counts the space put before each repeat. "-2.5" starts at 4 characters and grows by 5,
    // so 49 repeats end at exactly 249 and need no padding. "2.5" grows by 4 from 3, stops at 247
    // and gets two spaces.
    while (text.size() + 1 + number.size() <= field_text_limit) {
        text += " " + number;
    }
    return text + std::string(field_text_limit - text.size(), ' ');
}

// The name goes into the failure trace, since the cases share one loop and could not be told apart
// otherwise.
struct round_trip_case {
    const char* name;
    problem_document problem;
};

// Each case has to be a problem that the writer keeps whole. Parameters of a further method are
// written only when that method is in the methods list, so a case that sets them must list the
// method too, or it could not come back equal.
std::vector<round_trip_case> round_trip_cases() {
    std::vector<round_trip_case> cases;
    cases.push_back({"defaults", problem_of(Function_Method{}, std::nullopt)});

    problem_document long_texts;
    long_texts.function_text = std::string(field_text_limit, 'x');
    long_texts.points = {full_field("-2.5"), full_field("2.5"), full_field("1e-3")};
    // An EXPECT is used because the ASSERT macros return without a value and so do not compile in
    // a function that returns the cases.
    EXPECT_EQ(long_texts.points.first_corner.size(), field_text_limit);
    cases.push_back({"every text 249 characters", long_texts});

    problem_document non_ascii;
    non_ascii.function_index = -1;
    // The quotes, the backslash and the tab have to be escaped in a JSON string, while the other
    // characters take several bytes each in UTF-8.
    non_ascii.function_text = "x₁·exp(−|x|²) \"quoted\" \\ tab\t";
    // The first text has a Unicode minus instead of a hyphen, and the second a no-break space
    // between its two digits. The texts must come back as typed, not replaced by plain ASCII. The
    // escape takes exactly four hex digits, so the last 2 is a character of its own.
    non_ascii.points = {"−2 −2", "2\u00a02", "ε ε"};
    cases.push_back({"non-ASCII and escaped texts", non_ascii});

    problem_document formula;
    formula.function_index = -1;
    formula.function_text = "sin(x_1)*cos(x_2)+x_3^2";
    formula.points = {"0 0 0", "1 1 1", "0.5 0.5 0.5"};
    cases.push_back({"a formula", formula});

    problem_document no_entry;
    // Index -1 goes with a text that is not taken from function_entries. Here an empty text must
    // stay empty and not be filled in from an entry.
    no_entry.function_index = -1;
    no_entry.function_text = "";
    cases.push_back({"index -1 with an empty text", no_entry});

    problem_document cauchy_extremes;
    cauchy_extremes.function_index = 2;
    // For an index of 0 or more the text is given as the entry's own, the same text the reader
    // fills in when a document has the index alone.
    cauchy_extremes.function_text = std::string(function_entries[2]);
    cauchy_extremes.extremum_kind = 1;
    cauchy_extremes.cauchy = {1e-300, 1e300, infinity};
    // The lowest and, in the next case, the highest 64-bit seed show that seeds do not pass
    // through a double: 9223372036854775807 would round up to 9223372036854775808 there.
    cauchy_extremes.seed = std::numeric_limits<std::int64_t>::min();
    cases.push_back({"Cauchy with extreme parameters and the lowest seed", cauchy_extremes});

    problem_document random_extremes;
    random_extremes.method_index = 1;
    // The first value is the mixture, here at the upper end of its allowed range from 0 to 1; a
    // later case takes the lower end.
    random_extremes.random = {1.0, 1e300, 1e-300};
    // 4.9e-324 is the smallest double above 0. The -0.0 lands in max_iterations, whose sign the
    // round trip compares separately because -0.0 == 0.0 holds.
    random_extremes.cauchy = {-infinity, 4.9e-324, -0.0};
    random_extremes.seed = std::numeric_limits<std::int64_t>::max();
    cases.push_back(
        {"random search with extreme parameters and the highest seed", random_extremes});

    problem_document budgets;
    budgets.cauchy.max_evaluations = 5e6;
    // The largest budget that the reader accepts, so this case sits right on the border of the
    // range check.
    budgets.random.max_evaluations = max_evaluations_maximum;
    cases.push_back({"a budget for each method, the largest for the random search", budgets});

    problem_document smallest_mixture;
    smallest_mixture.method_index = 1;
    smallest_mixture.random = {0.0, 0.1, 1e-300};
    // 0 is a seed like any other and must not be taken for a missing one.
    smallest_mixture.seed = 0;
    cases.push_back({"mixture 0 and seed 0", smallest_mixture});

    problem_document comparison;
    // The list is deliberately not in the order of a plain enumeration of defaults: the methods
    // must come back in the order they were given, as vectors are equal only in the same order.
    comparison.methods = {method_kind::bfgs, method_kind::cauchy, method_kind::nelder_mead};
    comparison.further.bfgs = {.gradient_tolerance = 1e-12, .max_iterations = 7};
    comparison.further.nelder_mead = {.x_tolerance = infinity, .f_tolerance = 4.9e-324};
    cases.push_back({"a comparison of three methods", comparison});

    problem_document every_method;
    // With all methods listed, the parameters of each further method are written, so extreme
    // values can be set in any of them.
    every_method.methods.assign(all_method_kinds.begin(), all_method_kinds.end());
    every_method.further.gradient = {.learning_rate = -infinity,
                                     .momentum = 1.0,
                                     .nesterov = true,
                                     .gradient_tolerance = -0.0,
                                     .max_iterations = std::numeric_limits<std::int32_t>::min()};
    every_method.further.steepest = {.gradient_tolerance = 1e300,
                                     .min_distance = 0.0,
                                     .max_iterations = std::numeric_limits<std::int32_t>::max()};
    // An iteration limit of 0 is a value to keep, not a sign that the field is unset.
    every_method.further.newton = {.gradient_tolerance = 1e-3, .max_iterations = 0};
    cases.push_back({"every method, the further ones with extreme parameters", every_method});

    problem_document zoomed;
    // The first corner has the larger x and the smaller y, so sorting the corners would change the
    // view. -0.30000000000000004 needs all its 17 digits: cut to 15 it would read as -0.3, a
    // neighbouring double.
    zoomed.view = {RealVector{0.1, -1e-300}, RealVector{-0.30000000000000004, 1e300}};
    cases.push_back({"a zoom, its corners in any order, to the last bit", zoomed});
    return cases;
}

TEST(ProblemDocument, EveryAwkwardProblemComesBackAsItWas) {
    for (const round_trip_case& c : round_trip_cases()) {
        SCOPED_TRACE(c.name);
        const std::string text = write_problem_document(c.problem, nullptr);
        const opened_document opened = parse_problem_document(text);
        // The ASSERT leaves the whole test, so the cases after one that does not open are not run.
        ASSERT_EQ(opened.found, opened_document::kind::problem) << opened.reason;
        EXPECT_EQ(opened.problem, c.problem);
        // Bit for bit, the sign of a zero included.
        EXPECT_EQ(std::signbit(opened.problem.cauchy.max_iterations),
                  std::signbit(c.problem.cauchy.max_iterations));
        // Writing once more compares the full text, which also shows differences that an equality
        // of values passes over.
        EXPECT_EQ(write_problem_document(opened.problem, nullptr), text);
    }
}

TEST(ProblemDocument, OpenThenSaveGivesTheSameBytesTheLastResultApart) {
    ClumoraDoc document;
    document.settings.method_index = 1;
    document.settings.extremum_kind = 1;
    // The arguments are the two corners, the initial point and the function text.
    document.settings.commit_settings("-3 -1", "3 1", "9 9", "x_1*exp(-|x|^2)");
    document.settings.function_index = 1;
    // The run has to come before first_run() is used below, as the test reads the run's summary
    // through it.
    document.run_committed_settings();
    const problem_document problem = problem_of(document.settings, 17);

    const std::string saved = write_problem_document(problem, document.first_run());
    // ordered_json keeps the keys in the order of the text. The plain json type sorts them, and
    // the dump compared at the end would then differ from the written bytes.
    nlohmann::ordered_json written = nlohmann::ordered_json::parse(saved);
    ASSERT_TRUE(written.contains("last_result"));
    const nlohmann::ordered_json& result = written["last_result"];
    // The corners have two coordinates, so the point found has two as well.
    EXPECT_EQ(result["point"].size(), 2U);
    EXPECT_EQ(result["steps"], document.first_run()->summary.steps);
    EXPECT_EQ(result["end_reason"], "trials_used_up");

    const opened_document opened = parse_problem_document(saved);
    ASSERT_EQ(opened.found, opened_document::kind::problem) << opened.reason;
    // The opened problem does not carry the last result, so the run is passed in again to get the
    // same bytes.
    EXPECT_EQ(write_problem_document(opened.problem, document.first_run()), saved);
    written.erase("last_result");
    // Without its last result the document must equal one written with no run. This also fixes the
    // layout: an indentation of two spaces and one line break at the end.
    EXPECT_EQ(write_problem_document(opened.problem, nullptr), written.dump(2) + "\n");
}

TEST(ProblemDocument, TheFormatIsReadableJson) {
    const problem_document problem = problem_of(Function_Method{}, 42);
    const nlohmann::json written = nlohmann::json::parse(write_problem_document(problem, nullptr));
    EXPECT_EQ(written["format"], "lumora-problem");
    EXPECT_EQ(written["version"], 1);
    EXPECT_EQ(written["function"]["index"], 0);
    EXPECT_EQ(written["function"]["text"], "sum(x*x)");
    EXPECT_EQ(written["first_corner"], "-2 -2");
    EXPECT_EQ(written["initial_point"], "-1 -1");
    EXPECT_EQ(written["extremum"], "max");
    EXPECT_EQ(written["method"], "cauchy");
    // The library compares numbers by value across its integer and floating-point types, so this
    // does not settle whether the file says 100000000 or 100000000.0.
    EXPECT_EQ(written["cauchy"]["max_iterations"], 1e8);
    EXPECT_EQ(written["random"]["mixture"], 0.1);
    EXPECT_EQ(written["seed"], 42);
    // Absent keys are looked up with contains, because operator[] on a const json requires that
    // the key exists.
    EXPECT_FALSE(written.contains("last_result"));
    // No budget is written where none is set: such a document reads as before in every version.
    EXPECT_FALSE(written["cauchy"].contains("max_evaluations"));
    EXPECT_FALSE(written["random"].contains("max_evaluations"));

    problem_document bounded = problem;
    bounded.random.max_evaluations = 250000;
    const nlohmann::json with_budget =
        nlohmann::json::parse(write_problem_document(bounded, nullptr));
    EXPECT_EQ(with_budget["random"]["max_evaluations"], 250000);
    EXPECT_FALSE(with_budget["cauchy"].contains("max_evaluations"));
}

TEST(ProblemDocument, ADocumentWithoutBudgetsRunsWithoutOne) {
    // As written before budgets existed.
    const opened_document opened = parse_problem_document(R"({
        "format": "lumora-problem", "version": 1,
        "cauchy": {"gradient_tolerance": 1e-7, "min_distance": 1e-10, "max_iterations": 1e8},
        "random": {"mixture": 0.1, "max_unsuccessful": 100, "radius": 0.01}})");
    ASSERT_EQ(opened.found, opened_document::kind::problem) << opened.reason;
    // A budget of 0 stands for no budget: it is what a missing key gives, and load_problem carries
    // it on to run_budget_of as 0.
    EXPECT_EQ(opened.problem.cauchy.max_evaluations, 0.0);
    EXPECT_EQ(opened.problem.random.max_evaluations, 0.0);
    Function_Method settings;
    load_problem(settings, opened.problem);
    EXPECT_EQ(run_budget_of(settings, method_kind::cauchy), 0U);
}

TEST(ProblemDocument, FilesOfOtherKindsHoldNoProblem) {
    // The length is given because the bytes include zeros: 8 of signature, 4 of length and 4 of
    // "IHDR" make 16. Without it the string would end after the first 8.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // Text that is no JSON, and JSON whose "format" is missing or different, counts as no problem
    // rather than as a refused one. A refusal is kept for text that names the lumora-problem
    // format, even if its JSON is broken further on.
    const char* const texts[] = {
        "",
        " \n\t\r\n",
        "-2 -2\n2 2\n-1 -1\n",
        "[1, 2, 3]",
        R"({"inputs": {"method": "cauchy"}, "results": {}})",
        R"({"format": "something-else", "version": 1})",
        R"({"format": 1})",
        "{ not json at all",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_problem_document(text).found, opened_document::kind::no_problem);
    }
    // Checked outside the loop, whose const char* elements would end at the first zero byte.
    EXPECT_EQ(parse_problem_document(png).found, opened_document::kind::no_problem);
}

struct refused_case {
    const char* document;
    const char* reason;  // a part of the reason
};

// The reason must lead the user to the spot: a syntax error gives line and column, a wrong value
// the quoted path of its field. In the first case the stray brace is the 12th character of the
// third line.
TEST(ProblemDocument, DocumentsThatCannotBeUsedAreRefusedWithTheReason) {
    // Several values lie one step past an integer type: 9223372036854775808 for the seed and
    // 2147483648 for max_iterations must be refused, not wrapped round. Version
    // 18446744073709551615 must read as newer, not as -1. The view from -1e308 to 1e308 has finite
    // corners, but its width of 2e308 exceeds the largest double. "inf" is a valid spelling of a
    // number, so as a budget it fails the range check, whereas "many" fails as no number.
    const refused_case cases[] = {
        {"{\"format\": \"lumora-problem\",\n \"version\": 1,\n \"method\": }",
         "at line 3, column 12"},
        {R"({"format": "lumora-problem", "version": 1, "first_corner": "-2 -2)", "line 1, column"},
        {R"({"format": "lumora-problem", "version": 2})", "newer lumora (format version 2"},
        {R"({"format": "lumora-problem", "version": 18446744073709551615})", "newer lumora"},
        {R"({"format": "lumora-problem", "version": 0})", "format version 0 is unknown"},
        {R"({"format": "lumora-problem", "version": -1})", "format version -1 is unknown"},
        {R"({"format": "lumora-problem", "version": "1"})", "\"version\" must be a whole number"},
        {R"({"format": "lumora-problem", "version": 1.0})", "\"version\" must be a whole number"},
        {R"({"format": "lumora-problem"})", "\"version\" is missing"},
        {R"({"format": "lumora-problem", "version": 1, "function": 0})",
         "\"function\" must be an object"},
        {R"({"format": "lumora-problem", "version": 1, "function": {"index": 3}})",
         "\"function\".\"index\" must be a whole number from -1 to 2"},
        {R"({"format": "lumora-problem", "version": 1, "function": {"index": -2}})",
         "\"function\".\"index\" must be"},
        {R"({"format": "lumora-problem", "version": 1, "function": {"index": 1.5}})",
         "\"function\".\"index\" must be"},
        {R"({"format": "lumora-problem", "version": 1, "function": {"text": 7}})",
         "\"function\".\"text\" must be a string"},
        {R"({"format": "lumora-problem", "version": 1, "first_corner": [-2, -2]})",
         "\"first_corner\" must be a string"},
        {R"({"format": "lumora-problem", "version": 1, "initial_point": null})",
         "\"initial_point\" must be a string"},
        {R"({"format": "lumora-problem", "version": 1, "extremum": "maximum"})",
         "\"extremum\" must be \"max\" or \"min\""},
        {R"({"format": "lumora-problem", "version": 1, "method": 1})",
         "\"method\" must be \"cauchy\" or \"random\""},
        {R"({"format": "lumora-problem", "version": 1, "cauchy": {"min_distance": "small"}})",
         "\"cauchy\".\"min_distance\" must be a number, \"inf\" or \"-inf\""},
        {R"({"format": "lumora-problem", "version": 1, "cauchy": {"max_iterations": "nan"}})",
         "\"cauchy\".\"max_iterations\" must be"},
        {R"({"format": "lumora-problem", "version": 1, "random": {"mixture": 1.5}})",
         "\"random\".\"mixture\" must be a number from 0 to 1"},
        {R"({"format": "lumora-problem", "version": 1, "random": {"mixture": "-inf"}})",
         "\"random\".\"mixture\" must be a number from 0 to 1"},
        {R"({"format": "lumora-problem", "version": 1, "seed": 1.5})",
         "\"seed\" must be a whole number from -9223372036854775808 to 9223372036854775807"},
        {R"({"format": "lumora-problem", "version": 1, "seed": 9223372036854775808})",
         "\"seed\" must be a whole number"},
        {R"({"format": "lumora-problem", "version": 1, "cauchy": {"min_distance": 1e400}})",
         "number overflow"},
        {R"({"format": "lumora-problem", "version": 1, "view": [0, 0, 1]})",
         "\"view\" must be four finite numbers [x0, y0, x1, y1] with x0 != x1 and y0 != y1"},
        {R"({"format": "lumora-problem", "version": 1, "view": [0, 0, 0, 1]})", "\"view\" must be"},
        {R"({"format": "lumora-problem", "version": 1, "view": [0, "0", 1, 1]})",
         "\"view\" must be"},
        {R"({"format": "lumora-problem", "version": 1, "view": [-1e308, 0, 1e308, 1]})",
         "\"view\" must be"},
        {R"({"format": "lumora-problem", "version": 1, "view": {"x0": 0}})", "\"view\" must be"},
        {R"({"format": "lumora-problem", "version": 1, "methods": []})",
         "\"methods\" must be a list of the names of different methods"},
        {R"({"format": "lumora-problem", "version": 1, "methods": "cauchy"})",
         "\"methods\" must be a list"},
        {R"({"format": "lumora-problem", "version": 1, "methods": ["cauchy", "newtn"]})",
         "\"methods\" must be a list"},
        {R"({"format": "lumora-problem", "version": 1, "methods": ["bfgs", "bfgs"]})",
         "\"methods\" must be a list"},
        {R"({"format": "lumora-problem", "version": 1, "methods": [3]})", "\"methods\" must be"},
        {R"({"format": "lumora-problem", "version": 1, "gradient": {"momentum": 1.5}})",
         "\"gradient\".\"momentum\" must be a number from 0 to 1"},
        {R"({"format": "lumora-problem", "version": 1, "gradient": {"nesterov": 1}})",
         "\"gradient\".\"nesterov\" must be true or false"},
        {R"({"format": "lumora-problem", "version": 1, "newton": {"max_iterations": 1.5}})",
         "\"newton\".\"max_iterations\" must be a whole number from -2147483648 to 2147483647"},
        {R"({"format": "lumora-problem", "version": 1, "bfgs": {"max_iterations": 2147483648}})",
         "\"bfgs\".\"max_iterations\" must be a whole number"},
        {R"({"format": "lumora-problem", "version": 1, "nelder-mead": {"x_tolerance": "x"}})",
         "\"nelder-mead\".\"x_tolerance\" must be a number, \"inf\" or \"-inf\""},
        {R"({"format": "lumora-problem", "version": 1, "steepest": []})",
         "\"steepest\" must be an object"},
        {R"({"format": "lumora-problem", "version": 1, "cauchy": {"max_evaluations": -1}})",
         "\"cauchy\".\"max_evaluations\" must be a number from 0 to 1.84467440737096e+19"},
        {R"({"format": "lumora-problem", "version": 1, "random": {"max_evaluations": "inf"}})",
         "\"random\".\"max_evaluations\" must be a number from 0 to"},
        {R"({"format": "lumora-problem", "version": 1, "random": {"max_evaluations": "many"}})",
         "\"random\".\"max_evaluations\" must be a number, \"inf\" or \"-inf\""},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.document);
        const opened_document opened = parse_problem_document(c.document);
        EXPECT_EQ(opened.found, opened_document::kind::refused);
        // Only a part of the reason is compared, so a case can name just what matters to it; the
        // full reason is printed on failure.
        EXPECT_NE(opened.reason.find(c.reason), std::string::npos) << opened.reason;
    }
}

TEST(ProblemDocument, UnknownKeysAreIgnoredAndMissingFieldsKeepTheDefaults) {
    // The unknown keys stand both at the top level and inside "function", and "last_result" has
    // the wrong type on purpose, which must not matter to the reader.
    const opened_document opened = parse_problem_document(R"({
        "format": "lumora-problem", "version": 1, "added_later": {"x": [1, 2]},
        "function": {"index": 2, "colour": "red"}, "method": "random",
        "random": {"radius": 0.5}, "last_result": "never read"})");
    ASSERT_EQ(opened.found, opened_document::kind::problem) << opened.reason;
    problem_document expected;
    expected.function_index = 2;
    // The document gives index 2 without a text, so the text has to come from that entry.
    expected.function_text = std::string(function_entries[2]);
    expected.method_index = 1;
    expected.random.radius = 0.5;
    // Written out so that the default point texts are fixed here too.
    expected.points = {"-2 -2", "2 2", "-1 -1"};
    EXPECT_EQ(opened.problem, expected);
}

TEST(ProblemDocument, TheMethodsListIsWrittenOnlyForAComparison) {
    // A document of the setup dialog's problem is written as it always was: its method only.
    const std::string plain = write_problem_document(problem_of(Function_Method{}, 3), nullptr);
    for (const char* key : {"methods", "gradient", "steepest", "newton", "bfgs", "nelder-mead"}) {
        EXPECT_FALSE(nlohmann::json::parse(plain).contains(key)) << key;
    }
    // A document from before the list runs the method of its "method".
    const opened_document old =
        parse_problem_document(R"({"format": "lumora-problem", "version": 1, "method": "random"})");
    ASSERT_EQ(old.found, opened_document::kind::problem) << old.reason;
    Function_Method settings;
    load_problem(settings, old.problem);
    // With no list in the document, methods_to_run falls back on the single method chosen by
    // "method".
    EXPECT_EQ(methods_to_run(settings), std::vector<method_kind>{method_kind::random});

    // A comparison's document names its methods and the parameters of the further ones in it.
    Function_Method compared;
    compared.methods = {method_kind::random, method_kind::steepest};
    compared.further_methods.steepest.min_distance = 1e-6;
    compared.further_methods.newton.max_iterations = 5;  // not in the list: not written
    const nlohmann::json document =
        nlohmann::json::parse(write_problem_document(problem_of(compared, std::nullopt), nullptr));
    EXPECT_EQ(document["methods"], nlohmann::json::array({"random", "steepest"}));
    EXPECT_EQ(document["steepest"]["min_distance"], 1e-6);
    EXPECT_FALSE(document.contains("newton"));
    Function_Method reopened;
    // The plain json type has sorted the keys and dump() leaves out line breaks, so this also
    // shows that reading does not depend on the writer's key order or layout.
    load_problem(reopened, parse_problem_document(document.dump()).problem);
    EXPECT_EQ(methods_to_run(reopened), compared.methods);
    EXPECT_EQ(reopened.further_methods.steepest.min_distance, 1e-6);
}

TEST(ProblemDocument, LoadingCommitsTheProblemAsTheSetupDialogsOkDoes) {
    problem_document problem;
    problem.function_index = 1;
    problem.function_text = std::string(function_entries[1]);
    // 306 characters, more than a point field holds, so that loading has to cut the text.
    problem.points = {"0 0 0", "4 5 6", "1 2 3 " + std::string(300, '7')};
    problem.extremum_kind = 1;
    problem.method_index = 1;
    problem.random = {0.5, 7, 0.25};
    // The Cauchy parameters are set although the random search is chosen: loading must keep those
    // of the method not in use as well.
    problem.cauchy = {1e-3, 1e-4, 12};

    Function_Method settings;
    // Cleared first, so that the 1 expected below can only come from loading.
    settings.map_outdated = 0;
    load_problem(settings, problem);
    EXPECT_EQ(settings.first_corner, (RealVector{0, 0, 0}));
    EXPECT_EQ(settings.second_corner, (RealVector{4, 5, 6}));
    EXPECT_EQ(settings.initial_text.size(), field_text_limit);
    EXPECT_EQ(settings.map_outdated, 1);
    // load_problem gets a problem without a path and leaves the path empty.
    EXPECT_TRUE(settings.file_path.empty());

    problem_document expected = problem;
    // Apart from the cut initial text, problem_of must give back exactly what load_problem was
    // given.
    expected.points.initial.resize(field_text_limit);
    EXPECT_EQ(problem_of(settings, std::nullopt), expected);
}

// A document's formula is loaded whole, however much longer than a point field it is; only the
// point texts are cut.
TEST(ProblemDocument, LoadingKeepsAFormulaWhole) {
    problem_document problem;
    problem.function_index = -1;
    problem.function_text = "x_1";
    // Each repeat adds 6 characters to the first 3, which makes 1203, far above the 249 of a point
    // field. The added terms bring in a second variable, to match the points' two coordinates.
    for (int i = 0; i < 200; ++i) {
        problem.function_text += "+0*x_2";
    }
    problem.points = {"0 0", "1 1", "0.5 0.5"};
    const opened_document opened = parse_problem_document(write_problem_document(problem, nullptr));
    ASSERT_EQ(opened.found, opened_document::kind::problem);

    ClumoraDoc document;
    load_problem(document.settings, opened.problem);
    EXPECT_EQ(document.settings.function_text, problem.function_text);
    EXPECT_EQ(problem_of(document.settings, std::nullopt), problem);
    document.run_committed_settings();
    // The run is checked as well, so the formula is followed from the document through the
    // settings to the objective without being cut.
    EXPECT_EQ(document.first_run()->problem.objective->name, problem.function_text);
}

TEST(ProblemDocument, TextsThatAreNotUtf8CannotBeWritten) {
    problem_document problem;
    // The byte 0xff occurs nowhere in valid UTF-8, and JSON text has to be UTF-8.
    problem.points.second_corner = "2 \xff";
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(unwritable_problem(problem).has_value());
    EXPECT_EQ(*unwritable_problem(problem), "the second corner text is not UTF-8");
    // The writer itself throws too, so a caller that skips unwritable_problem gets an exception
    // and no text. The cast marks the result as unused on purpose.
    EXPECT_THROW((void)write_problem_document(problem, nullptr), std::invalid_argument);
}

TEST(ProblemDocument, FilesAreReadWithinTheirLimit) {
    const testing::temporary_directory directory;
    const std::filesystem::path missing = directory.path() / "missing.lumora";
    opened_document opened = read_problem_document(missing);
    EXPECT_EQ(opened.found, opened_document::kind::refused);
    EXPECT_EQ(opened.reason, "No such file or directory");
    // The message is put together from the path and the reason alone; the full stop at the end is
    // added here, so reasons come without one.
    EXPECT_EQ(refused_document_message("/x/missing.lumora", opened.reason),
              "Cannot open the file /x/missing.lumora: No such file or directory.");

    // A path that exists but is a directory is refused like a missing file.
    EXPECT_EQ(read_problem_document(directory.path()).found, opened_document::kind::refused);

    const std::filesystem::path saved = directory.path() / "saved.lumora";
    problem_document problem;
    problem.seed = -5;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read back.
    std::ofstream(saved) << write_problem_document(problem, nullptr);
    opened = read_problem_document(saved);
    ASSERT_EQ(opened.found, opened_document::kind::problem);
    EXPECT_EQ(opened.problem.seed, -5);

    const std::filesystem::path large = directory.path() / "large.bin";
    // Too long, but nothing in it names the format, so it is a file of another kind and not a
    // refused document.
    std::ofstream(large) << std::string(problem_document_read_limit + 10, 'a');
    EXPECT_EQ(read_problem_document(large).found, opened_document::kind::no_problem);
    // Opening the stream again empties the file first. The format now stands at the very start, so
    // the file is known as a problem document and its length becomes the reason for refusing it.
    std::ofstream(large) << "{\"format\": \"lumora-problem\", \"version\": 1, \"first_corner\": \""
                         << std::string(problem_document_read_limit, '1') << "\"}";
    opened = read_problem_document(large);
    EXPECT_EQ(opened.found, opened_document::kind::refused);
    EXPECT_EQ(opened.reason, "a problem document is at most 1 MiB long");
}

}  // namespace
}  // namespace lumora
