/*
 * Takes a ClumoraDoc from point texts to a finished run and checks what each stage leaves in it.
 * Most cases adjust the settings of a short_run_document and hand it to run_confirmed, which
 * commits the texts and then runs the command. Results are read back through first_run,
 * run_start_point and two_dimensional. The cases about random start points set the global
 * random_state first, because the draws come from that shared state. The closing cases compare two
 * methods and restart them, either directly or through a run_set that is taken out of the document
 * and given back.
 */
#include "problem/clumora_doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stop_token>
#include <string>

#include "numeric/random_source.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/random_optimization.h"

namespace lumora {
namespace {

// Commits the given point texts with the first function entry, as the setup dialog's OK does,
// and runs the command on them.
void run_confirmed(ClumoraDoc& document, const std::string& first, const std::string& second,
                   const std::string& initial) {
    // The commit comes first because the run uses the corners and start point it reads from the
    // texts. The formula argument is the same in every call, so different objectives in the cases
    // below come from function_index alone.
    document.settings.commit_settings(first, second, initial, "sum(x*x)");
    document.run_committed_settings();
}

// A short Cauchy run, so that the cases stay fast whatever they ask.
ClumoraDoc short_run_document() {
    ClumoraDoc document;
    // This caps the Cauchy method only. A case that sets method_index to 1 runs the random search
    // with that dialog's own limits.
    document.settings.cauchy_dialog.max_iterations = 3;
    return document;
}

TEST(RunDriver, TheCommandInPartsBuildsThenRunsThenFinishes) {
    ClumoraDoc document = short_run_document();
    // A three-variable result leaves two_dimensional at 0, so the 1 expected at the end can come
    // only from finishing the two-variable run.
    run_confirmed(document, "-2 -2 -2", "2 2 2", "1 1 1");

    document.settings.commit_settings("-2 -2", "2 2", "-1 -1", "sum(x*x)");
    document.build_optimizer();
    // The problem is built; the last result is gone, and no run has been made yet.
    ASSERT_NE(document.problem().objective, nullptr);
    // Entry 1 of the rectangle is the second corner. Two coordinates here, not three, show that
    // the problem was built from the new texts.
    EXPECT_EQ(document.problem().rectangle[1], (RealVector{2, 2}));
    EXPECT_EQ(document.first_run(), nullptr);
    EXPECT_EQ(document.two_dimensional, 0);

    const run_summary summary = document.run_optimizer();
    // The start point is stored as the first approximation, so the count is one more than the
    // steps: 3 steps leave 4 points.
    EXPECT_EQ(document.first_run()->approximations().size(), summary.steps + 1);
    EXPECT_EQ(document.two_dimensional, 0);

    document.finish_run();
    EXPECT_EQ(document.two_dimensional, 1);
}

TEST(RunDriver, RestartFromAPointRunsTheSameMethodAgainFromIt) {
    ClumoraDoc document = short_run_document();
    run_confirmed(document, "-2 -2", "2 2", "-1 -1");
    // The address is kept so that the check after the restart can tell the same run object from a
    // new one with equal contents.
    const optimization_run* const method = document.first_run();
    // The restart point belongs to the run and not to the settings. The committed start point and
    // the map revision are saved here to show that restarting at (0.5, 0.25) changes neither.
    const RealVector initial = document.settings.initial_point;
    const std::uint64_t map_revision = document.settings.map_revision;
    const run_summary summary = document.restart_from(RealVector{0.5, 0.25});
    EXPECT_EQ(document.first_run(), method);  // nothing is rebuilt
    EXPECT_EQ(document.first_run()->start_point, (RealVector{0.5, 0.25}));
    EXPECT_EQ(document.first_run()->approximations().front(), (RealVector{0.5, 0.25}));
    EXPECT_EQ(document.first_run()->approximations().size(), summary.steps + 1);
    EXPECT_EQ(document.settings.initial_point, initial);
    EXPECT_EQ(document.settings.map_revision, map_revision);
    EXPECT_EQ(document.two_dimensional, 1);
}

TEST(RunDriver, ACopyOfTheObjectiveHasTheOptimizersFormulaWhateverTheSettingsSayNow) {
    ClumoraDoc document = short_run_document();
    // The index has to be set before the run is built, since the objective is chosen from it at
    // that moment.
    document.settings.function_index = 2;
    run_confirmed(document, "-2 -2 -2", "2 2 2", "1 1 1");
    // A setup dialog that changed the function and was cancelled leaves it in the settings.
    document.settings.function_index = 0;
    const std::unique_ptr<function> copy = document.copy_of_objective();
    EXPECT_EQ(copy->name, document.first_run()->problem.objective->name);
    EXPECT_EQ(copy->dimension, 3);
    const RealVector x{0.25, -0.5, 0.75};
    // Exact equality is meant: the copy must do the same arithmetic as the objective in use, not
    // merely come close.
    EXPECT_EQ(copy->value(x), document.first_run()->problem.objective->value(x));
    // Entry 0 must have another name, otherwise the checks above would also pass for a copy made
    // from the changed settings.
    EXPECT_NE(copy->name, make_objective(0, 3)->name);
}

// The bounds belong to the rectangle, so (2, 0) and (-2, 2) are kept while (5, 0) is replaced
// because 5 > 2. The corners may come in either order: with "2 2" first, each coordinate still
// ranges from -2 to 2.
TEST(RunDriver, StartPointIsCheckedAgainstTheClosedRectangle) {
    const struct {
        const char* label;
        const char* first;
        const char* second;
        const char* initial;
        bool kept;
    } cases[] = {
        {"inside", "-2 -2", "2 2", "-1 -1", true},
        {"outside", "-2 -2", "2 2", "5 0", false},
        {"outside below", "-2 -2", "2 2", "0 -2.5", false},
        {"on a face", "-2 -2", "2 2", "2 0", true},
        {"on a corner", "-2 -2", "2 2", "-2 2", true},
        {"corners in the other order, inside", "2 2", "-2 -2", "-1 -1", true},
        {"corners in the other order, outside", "2 2", "-2 -2", "5 0", false},
    };
    for (const auto& c : cases) {
        ClumoraDoc document = short_run_document();
        // The state is set right before the run, so a replacement start point is drawn from a
        // known position in the random sequence.
        random_state = 12345;
        run_confirmed(document, c.first, c.second, c.initial);
        const RealVector& initial = document.settings.initial_point;
        if (c.kept) {
            EXPECT_EQ(document.run_start_point, initial) << c.label;
        } else {
            // Setting the same state again replays the draw. The expected point matches only if
            // the driver draws its start point before anything else takes a random number, and
            // draws it over the committed corners.
            random_state = 12345;
            const RealVector expected =
                uniform_point(document.settings.first_corner, document.settings.second_corner);
            EXPECT_EQ(document.run_start_point, expected) << c.label;
        }
        ASSERT_NE(document.first_run(), nullptr) << c.label;
        // The chosen point has to agree in three places: the document, the run's start point and
        // the first stored approximation.
        EXPECT_EQ(document.first_run()->start_point, document.run_start_point) << c.label;
        EXPECT_EQ(document.first_run()->approximations().front(), document.run_start_point)
            << c.label;
    }
}

// An index without an entry falls back to the first function: both -1 and 7 give |x|^2. The
// dimension comes from the committed points and not from the entry, so it is 3 in each case.
TEST(RunDriver, FunctionIndexChoosesTheObjective) {
    const struct {
        std::int32_t index;
        const char* name;
    } cases[] = {
        {0, "|x|^2"},  {1, "x_0*exp(-|x|^2)"}, {2, "x_0*exp(-|x|^2)+sin(10*|x|^2)"},
        {-1, "|x|^2"}, {7, "|x|^2"},
    };
    for (const auto& c : cases) {
        ClumoraDoc document = short_run_document();
        document.settings.function_index = c.index;
        run_confirmed(document, "-1 -1 -1", "1 1 1", "0.5 0.5 0.5");
        ASSERT_NE(document.first_run(), nullptr) << c.index;
        EXPECT_EQ(document.first_run()->problem.objective->name, c.name) << c.index;
        EXPECT_EQ(document.first_run()->problem.objective->dimension, 3) << c.index;
    }
}

// In these cases 0 is the special value of both settings: method 0 is Cauchy and kind 0 maximizes.
// The last row shows that -1 counts as nonzero and gives a random search that minimizes.
TEST(RunDriver, MethodAndExtremumKindChooseTheOptimization) {
    const struct {
        std::int32_t method_index;
        std::int32_t extremum_kind;
        bool cauchy;
        comparison is_better;
    } cases[] = {
        {0, 0, true, greater},      {0, 1, true, not_greater},    {1, 0, false, greater},
        {1, 1, false, not_greater}, {-1, -1, false, not_greater},
    };
    for (const auto& c : cases) {
        ClumoraDoc document = short_run_document();
        document.settings.method_index = c.method_index;
        document.settings.extremum_kind = c.extremum_kind;
        run_confirmed(document, "-2 -2", "2 2", "-1 -1");
        const optimization_run* result = document.first_run();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->kind() == method_kind::cauchy, c.cauchy);
        EXPECT_EQ(result->kind() == method_kind::random, !c.cauchy);
        // The comparison functions serve only as labels here: greater marks a maximizing case and
        // not_greater a minimizing one.
        EXPECT_EQ(result->problem.maximizes(), c.is_better == greater);
    }
}

// Counts are entered as doubles and cut toward zero, so 99.9 becomes 99 and -99.9 becomes -99.
// Values beyond the 32-bit range stop at its ends and NaN becomes 0. A plain cast would be
// undefined for those, so the conversion has to handle them first.
TEST(RunDriver, ParametersReachTheMethodWithCountsTruncated) {
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    const struct {
        double count;
        std::int32_t expected;
    } cases[] = {
        {99.9, 99},      {-99.9, -99},
        {1e10, highest}, {std::numeric_limits<double>::infinity(), highest},
        {-1e10, lowest}, {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        ClumoraDoc document;
        // The fields are, in order, the gradient tolerance, the minimum distance and the iteration
        // count. Only the count is turned into an integer; the other two must arrive unchanged.
        document.settings.cauchy_dialog = {0.5, 0.25, c.count};
        run_confirmed(document, "-2 -2", "2 2", "-1 -1");
        ASSERT_EQ(document.first_run()->kind(), method_kind::cauchy) << c.count;
        const optimization_method* cauchy = &document.first_run()->method;
        EXPECT_EQ(cauchy->parameters.cauchy.gradient_tolerance, 0.5);
        EXPECT_EQ(cauchy->parameters.cauchy.min_distance, 0.25);
        EXPECT_EQ(cauchy->parameters.cauchy.max_iterations, c.expected) << c.count;
    }

    ClumoraDoc document;
    document.settings.method_index = 1;
    // In this dialog the count stands in the middle, between the mixture and the radius, so a
    // mix-up of the fields would show in the checks below.
    document.settings.random_dialog = {0.75, 99.9, 0.125};
    run_confirmed(document, "-2 -2", "2 2", "-1 -1");
    ASSERT_EQ(document.first_run()->kind(), method_kind::random);
    const optimization_method* random = &document.first_run()->method;
    EXPECT_EQ(random->parameters.random.mixture, 0.75);
    EXPECT_EQ(random->parameters.random.max_unsuccessful, 99);
    EXPECT_EQ(random->parameters.random.radius, 0.125);
}

// Dimensions on both sides of two are tried: one and three variables must both give 0, so the flag
// cannot stand for "at least two" or "at most two".
TEST(RunDriver, TwoDimensionalOnlyForTwoVariables) {
    const struct {
        const char* first;
        const char* second;
        const char* initial;
        std::int32_t two_dimensional;
    } cases[] = {
        {"-2", "2", "1", 0},
        {"-2 -2", "2 2", "1 1", 1},
        {"-2 -2 -2", "2 2 2", "1 1 1", 0},
        {"", "", "", 0},
    };
    for (const auto& c : cases) {
        ClumoraDoc document = short_run_document();
        run_confirmed(document, c.first, c.second, c.initial);
        EXPECT_EQ(document.two_dimensional, c.two_dimensional) << c.first;
    }
}

TEST(RunDriver, ANewRunReplacesThePreviousResult) {
    ClumoraDoc document = short_run_document();
    run_confirmed(document, "-2 -2", "2 2", "-1 -1");
    ASSERT_EQ(document.two_dimensional, 1);
    // The second problem has another dimension on purpose: a point left over from the first run
    // would have two coordinates and fail the size check in the loop.
    run_confirmed(document, "-3 -3 -3", "3 3 3", "1 1 1");
    ASSERT_NE(document.first_run(), nullptr);
    EXPECT_EQ(document.two_dimensional, 0);
    EXPECT_EQ(document.first_run()->problem.rectangle[1], (RealVector{3, 3, 3}));
    EXPECT_GE(document.first_run()->approximations().size(), 2U);
    for (std::size_t i = 0; i < document.first_run()->approximations().size(); ++i) {
        EXPECT_EQ(document.first_run()->approximations()[i].size(), 3U);
    }
    EXPECT_EQ(document.first_run()->approximations().front(), (RealVector{1, 1, 1}));
}

// A start point inside the rectangle is taken as it is. The unchanged state shows more than that:
// the default method's whole run takes no random number either.
TEST(RunDriver, DefaultProblemDrawsNoRandomPoint) {
    ClumoraDoc document;
    random_state = 777;
    run_confirmed(document, "-2 -2", "2 2", "-1 -1");
    EXPECT_EQ(document.run_start_point, (RealVector{-1, -1}));
    EXPECT_EQ(random_state, 777U);
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// A double-click restart runs every compared method again: each with its own method's budget,
// as when it first ran, and not without one.
TEST(RunDriver, ARestartedComparisonKeepsEachMethodsBudget) {
    ClumoraDoc document;
    document.settings.methods = {method_kind::cauchy, method_kind::gradient};
    // The budget is set before the commit and the first comparison, and is not touched again, so
    // the restart has to carry it along by itself.
    document.settings.cauchy_dialog.max_evaluations = 40;
    document.settings.commit_settings("-2 -2", "2 2", "1 1", "sum(x*x)");
    const std::vector<run_summary> first = document.run_all_methods();
    ASSERT_EQ(first.size(), 2U);
    // Summaries follow the order of the methods, so entry 1 is the gradient run. It must already
    // end on its budget here, or the same ending after the restart would prove nothing.
    ASSERT_EQ(first[1].reason, run_end::evaluation_budget);

    // The restart goes in fixed steps: set the new start, take the runs out, make the first run,
    // make the compared ones, and give them all back. Between taking and giving back, the document
    // shows no runs at all.
    document.prepare_restart_from(RealVector{1.5, -1});
    run_set runs = document.take_runs();
    EXPECT_EQ(document.first_run(), nullptr);
    EXPECT_TRUE(document.compared_runs().empty());
    (void)runs.run_first({});
    // Only the compared runs are summarized here, so the gradient run, which was entry 1 of the
    // full list, is now entry 0.
    const std::vector<run_summary> compared = runs.run_compared({});
    document.give_back_runs(std::move(runs));

    ASSERT_EQ(compared.size(), 1U);
    EXPECT_EQ(compared[0].reason, run_end::evaluation_budget);
    ASSERT_NE(document.first_run(), nullptr);
    ASSERT_EQ(document.compared_runs().size(), 1U);
    EXPECT_EQ(document.compared_runs()[0].summary.evaluations, compared[0].evaluations);
}

// A restart of a comparison keeps no compared run of the start before: those its sequence
// does not make again go, whether a stop ends it in the first run or a single restart makes
// only the first.
TEST(RunDriver, ARestartKeepsNoComparedRunOfTheStartBefore) {
    // Each block gets a freshly compared document of its own, so the stopped restart cannot
    // influence the single one.
    const auto compared_document = [] {
        ClumoraDoc document;
        document.settings.methods = {method_kind::cauchy, method_kind::gradient};
        document.settings.commit_settings("-2 -2", "2 2", "1 1", "sum(x*x)");
        (void)document.run_all_methods();
        return document;
    };
    {
        ClumoraDoc document = compared_document();
        ASSERT_EQ(document.compared_runs().size(), 1U);
        document.prepare_restart_from(RealVector{1.5, -1});
        run_set runs = document.take_runs();
        std::stop_source stopped;
        // The stop is requested before the run begins, which makes the ending certain without a
        // second thread or any timing.
        stopped.request_stop();
        run_controls controls;
        controls.stop = stopped.get_token();
        EXPECT_EQ(runs.run_first(controls).reason, run_end::stop_requested);
        // The runs go back without run_compared having been called, so the gradient run from the
        // old start (1, 1) must not reappear beside a first run that starts at (1.5, -1).
        document.give_back_runs(std::move(runs));
        ASSERT_NE(document.first_run(), nullptr);
        EXPECT_EQ(document.first_run()->start_point, (RealVector{1.5, -1}));
        EXPECT_TRUE(document.compared_runs().empty());
    }
    {
        ClumoraDoc document = compared_document();
        (void)document.restart_from(RealVector{1.5, -1});
        // restart_from repeats the first method alone, so here too the compared run has no
        // successor and has to go.
        EXPECT_EQ(document.first_run()->approximations().front(), (RealVector{1.5, -1}));
        EXPECT_TRUE(document.compared_runs().empty());
    }
}

}  // namespace
}  // namespace lumora
