/*
 * Checks how the finished runs of a study are summed up and reported. The tests build runs by
 * hand, pass them to summarize_study with the direction, the rectangle and the judging, and look
 * at what each method's summary holds: successes, best value, evaluations and the distinct optima
 * its runs ended at. The last test takes the summary on to study_report_lines and compares the
 * text. Runs that ended at NaN appear throughout, since they must neither win nor succeed.
 */
#include "study/study_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "study/study_report.h"

namespace lumora {
namespace {

// Equal to nothing, itself included, so results that should be NaN are checked with std::isnan.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Fields not set here, such as the evaluation budget and the end reason, keep their defaults; a
// test that needs them sets them afterwards.
study_run run_at(std::uint64_t index, study_method method, RealVector point, double value,
                 std::uint64_t evaluations = 10) {
    study_run run;
    run.index = index;
    run.method = method;
    run.start = {0, 0};
    run.point = std::move(point);
    run.value = value;
    run.evaluation_count = evaluations;
    return run;
}

// Without a target the runs are judged against the best value of the study; without a radius the
// default one for the rectangle is used.
study_judging judged(double tolerance, std::optional<double> target = std::nullopt,
                     std::optional<double> cluster_radius = std::nullopt) {
    study_judging judging;
    judging.tolerance = tolerance;
    judging.target = target;
    judging.cluster_radius = cluster_radius;
    return judging;
}

// The rectangle of the tests below. Its diagonal is sqrt(32), about 5.66, so the default cluster
// radius is about 0.0057.
const RealVector c0{-2, -2};
const RealVector c1{2, 2};

TEST(StudySummary, DefaultClusterRadiusIsAThousandthOfTheDiagonal) {
    // Sides 3 and 4 give a diagonal of 5. The second check passes the corners in reverse, which
    // must not change the length.
    EXPECT_DOUBLE_EQ(default_cluster_radius({0, 0}, {3, 4}), 5e-3);
    EXPECT_DOUBLE_EQ(default_cluster_radius(c1, c0), 1e-3 * std::sqrt(32.0));
}

TEST(StudySummary, SuccessIsWithinToleranceOfTheStudysBestOrOfTheTarget) {
    using enum method_kind;
    const std::vector<study_run> runs = {
        run_at(0, cauchy, {1, 1}, 2.0),        run_at(0, random, {1, 1}, 2.0 - 5e-7),
        run_at(1, cauchy, {-1, 0}, 1.0),       run_at(1, random, {0, 1}, 2.0 - 2e-6),
        run_at(2, cauchy, {1, 1}, 2.0 - 1e-6), run_at(2, random, {1, 0}, nan),
    };
    struct Case {
        const char* label;
        bool maximize;
        study_judging judging;
        double reference;
        std::uint64_t cauchy_successes;
        std::uint64_t random_successes;
    };
    // Against the best value 2, cauchy succeeds with 2 and with 2 - 1e-6 at the very edge, random
    // only with 2 - 5e-7; a tolerance of 3e-6 also lets in 2 - 2e-6. Against the target 1.2 within
    // 0.5, only the value 1 succeeds: 2 is beyond the target but 0.8 away, and distance counts on
    // both sides.
    const Case cases[] = {
        {"best of the study", true, {}, 2.0, 2, 1},
        {"wider tolerance", true, judged(3e-6), 2.0, 2, 2},
        {"target", true, judged(0.5, 1.2), 1.2, 1, 0},
        {"minimum", false, {}, 1.0, 1, 0},
    };
    for (const Case& c : cases) {
        const study_summary summary = summarize_study(runs, c.maximize, c0, c1, c.judging);
        EXPECT_EQ(summary.reference, c.reference) << c.label;
        EXPECT_EQ(summary.reference_is_target, c.judging.target.has_value()) << c.label;
        ASSERT_EQ(summary.methods.size(), 2U) << c.label;
        EXPECT_EQ(summary.methods[0].method, cauchy);
        EXPECT_EQ(summary.methods[0].runs, 3U);
        EXPECT_EQ(summary.methods[0].successes, c.cauchy_successes) << c.label;
        EXPECT_DOUBLE_EQ(summary.methods[0].success_rate, c.cauchy_successes / 3.0) << c.label;
        EXPECT_EQ(summary.methods[1].successes, c.random_successes) << c.label;
    }
}

TEST(StudySummary, BestValueIsTheFirstRunToReachIt) {
    using enum method_kind;
    // The NaN comes first, so it must give way to the first real number; runs 1 and 2 tie at 3,
    // and the earlier one's point is kept.
    const std::vector<study_run> runs = {
        run_at(0, random, {nan, nan}, nan),
        run_at(1, random, {1, 0}, 3.0),
        run_at(2, random, {0, 1}, 3.0),
        run_at(3, random, {1, 1}, -1.0),
    };
    const study_summary max = summarize_study(runs, true, c0, c1, {});
    ASSERT_EQ(max.methods.size(), 1U);
    EXPECT_EQ(max.methods[0].method, random);
    EXPECT_EQ(max.methods[0].best_value, 3.0);
    EXPECT_EQ(max.methods[0].best_point, (RealVector{1, 0}));
    const study_summary min = summarize_study(runs, false, c0, c1, {});
    EXPECT_EQ(min.methods[0].best_value, -1.0);

    // Only the first run, whose value is NaN: with no number to choose from, the best value stays
    // NaN, the best point is empty and nothing succeeds.
    const study_summary none = summarize_study({runs.data(), 1}, true, c0, c1, {});
    EXPECT_TRUE(std::isnan(none.methods[0].best_value));
    EXPECT_TRUE(none.methods[0].best_point.empty());
    EXPECT_EQ(none.methods[0].successes, 0U);
}

TEST(StudySummary, MedianAndMeanOfTheEvaluations) {
    struct Case {
        std::vector<std::uint64_t> evaluations;
        double median;
        double mean;
    };
    // The counts are given unsorted. For an even number the median is the mean of the middle two:
    // 1, 3, 4, 10 gives (3 + 4) / 2 = 3.5, and the mean is 18 / 4 = 4.5.
    const Case cases[] = {
        {{7}, 7, 7},
        {{9, 1, 5}, 5, 5},
        {{10, 1, 4, 3}, 3.5, 4.5},
    };
    for (const Case& c : cases) {
        std::vector<study_run> runs;
        for (std::size_t k = 0; k < c.evaluations.size(); ++k) {
            runs.push_back(run_at(k, study_method::cauchy, {0, 0}, 0, c.evaluations[k]));
        }
        const study_summary summary = summarize_study(runs, true, c0, c1, {});
        EXPECT_EQ(summary.methods[0].median_evaluations, c.median);
        EXPECT_EQ(summary.methods[0].mean_evaluations, c.mean);
    }
}

TEST(StudySummary, EndPointsCloserThanTheRadiusAreOneOptimum) {
    using enum method_kind;
    // Radius 0.1. Run 1 is close to run 0; run 2 is close to run 1 but not to run 0, the first
    // end point of that optimum, so it starts an optimum of its own; run 3 joins the first
    // optimum found among those it is close to; run 4 has no number for a point.
    const std::vector<study_run> runs = {
        run_at(0, cauchy, {1.0, 1.0}, 1.0),  run_at(1, cauchy, {1.06, 1.0}, 1.5),
        run_at(2, cauchy, {1.12, 1.0}, 0.5), run_at(3, cauchy, {1.09, 1.0}, 0.7),
        run_at(4, cauchy, {nan, 0.0}, nan),  run_at(5, cauchy, {-1.0, 1.0}, 3.0),
        run_at(6, cauchy, {-1.0, 1.0}, 3.0), run_at(7, cauchy, {nan, 0.0}, nan),
        run_at(8, cauchy, {1.0, 1.09}, 0.2),
    };
    const study_summary summary =
        summarize_study(runs, true, c0, c1, judged(1e-6, std::nullopt, 0.1));
    EXPECT_EQ(summary.cluster_radius, 0.1);
    const method_summary& method = summary.methods[0];
    // Runs 0, 1, 3 and 8 make one optimum, run 2 one, runs 5 and 6 one, and runs 4 and 7 one each:
    // a distance to NaN is never within the radius, so even two such points stay apart.
    ASSERT_EQ(method.optima.size(), 5U);
    // The best first; the optimum of runs 0, 1, 3, 8 is shown at its best end point.
    EXPECT_EQ(method.optima[0].point, (RealVector{-1.0, 1.0}));
    EXPECT_EQ(method.optima[0].count, 2U);
    // Nearness is measured from run 0, which started this optimum, but the point shown is that of
    // run 1, whose 1.5 is the best of 1, 1.5, 0.7 and 0.2.
    EXPECT_EQ(method.optima[1].point, (RealVector{1.06, 1.0}));
    EXPECT_EQ(method.optima[1].value, 1.5);
    EXPECT_EQ(method.optima[1].count, 4U);
    EXPECT_EQ(method.optima[2].point, (RealVector{1.12, 1.0}));
    EXPECT_EQ(method.optima[2].count, 1U);
    // Optima whose value is NaN come after all those with a number.
    EXPECT_TRUE(std::isnan(method.optima[3].value));
    EXPECT_TRUE(std::isnan(method.optima[4].value));
    // The entries are places in the sorted list, not the order of discovery: runs 5 and 6 point to
    // 0 although their optimum was found fourth. The two NaN optima keep the order of their runs,
    // 4 before 7.
    EXPECT_EQ(method.optimum_of_run, (std::vector<std::uint32_t>{1, 1, 2, 1, 3, 0, 0, 4, 1}));
}

TEST(StudySummary, ManyOptimaAcrossBucketBoundaries) {
    // End points on a line, each 0.75 radius from the next: every other one starts an optimum,
    // whatever bucket of the first coordinate it falls in.
    std::vector<study_run> runs;
    constexpr double radius = 0.01;
    for (std::uint64_t k = 0; k < 400; ++k) {
        runs.push_back(
            run_at(k, study_method::cauchy, {-2.0 + 0.0075 * static_cast<double>(k), 0.3}, 1.0));
    }
    const study_summary summary =
        summarize_study(runs, true, c0, c1, judged(1e-6, std::nullopt, radius));
    // Run 1 joins run 0's optimum at 0.0075, and run 2, at 0.015 from run 0, starts the next. A
    // neighbour missed across a bucket boundary would leave an optimum with one run and raise the
    // total above 200.
    EXPECT_EQ(summary.methods[0].optima.size(), 200U);
    for (const study_optimum& optimum : summary.methods[0].optima) {
        EXPECT_EQ(optimum.count, 2U);
    }
}

// Without a target, a success is judged against the best value of the whole study, which the
// summarizer knows only at the end; values that come nearer and nearer to it, on both methods,
// are counted as a look at every value counts them.
TEST(StudySummary, SuccessesCountedAsTheRunsComeAreThoseAgainstTheFinalBest) {
    using enum method_kind;
    std::vector<study_run> runs;
    // A fixed seed, so the same values are drawn each time the test is run.
    std::mt19937_64 generator(3);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const auto draw = [&] { return uniform(generator); };
    for (std::uint64_t k = 0; k < 5000; ++k) {
        // Values that drift down, with some within the tolerance of the final best.
        const double value = 1.0 - static_cast<double>(k) * 1e-4 + draw() * 1e-3;
        // Over 5000 steps of 1e-4 the values fall from about 1 to about 0.5, so the best so far
        // keeps moving, and a run that was within the tolerance of it earlier may not be within
        // that of the final best.
        runs.push_back(run_at(k, cauchy, {0, 0}, value));
        runs.push_back(run_at(k, random, {0, 0}, value + draw() * 1e-3));
    }
    constexpr double tolerance = 2e-3;
    const study_summary summary = summarize_study(runs, false, c0, c1, judged(tolerance));
    // The expected result is found the plain way, with one pass for the best and another for the
    // count. No value here is NaN, so std::min is enough.
    double best = runs[0].value;
    for (const study_run& run : runs) {
        best = std::min(best, run.value);
    }
    EXPECT_EQ(summary.reference, best);
    for (const method_summary& method : summary.methods) {
        const auto expected = std::count_if(runs.begin(), runs.end(), [&](const study_run& r) {
            return r.method == method.method && std::abs(r.value - best) <= tolerance;
        });
        // Without a success on each method the equality below would show little.
        EXPECT_GT(expected, 0);
        EXPECT_EQ(method.successes, static_cast<std::uint64_t>(expected));
    }
}

TEST(StudySummary, ReportLines) {
    using enum method_kind;
    std::vector<study_run> runs = {
        run_at(0, cauchy, {1, 1}, 2.0, 100),
        run_at(0, random, {1, 1}, 2.0, 300),
        run_at(1, cauchy, {-1, 0.5}, 1.0, 50),
        run_at(1, random, {1, 1}, 2.0, 200),
    };
    // The random search's runs had a budget, which the first of them reached.
    runs[1].max_evaluations = 300;
    // Both random runs carry the budget of 300 but only this one ended by it, hence "reached by 1
    // run"; the cauchy runs keep the default, which is reported as "none".
    runs[1].end_reason = run_end::evaluation_budget;
    runs[3].max_evaluations = 300;
    const study_summary summary = summarize_study(runs, true, c0, c1, {});
    // Cauchy took 100 and 50 evaluations, random 300 and 200, which gives 75 and 250 for both
    // median and mean. The two cauchy end points are far more than the default radius apart and so
    // count as two optima.
    const std::vector<std::string> expected = {
        "Study of |x|^2, Max, 4 runs",
        "Success: within 1e-06 of the best value 2",
        "Cauchy optimization: 2 runs",
        "  Success rate 50% (1 of 2)",
        "  Best value 2 at (1 1 )",
        "  Evaluations: median 75, mean 75",
        "  Evaluation budget: none",
        "  Optima found: 2",
        "    (1 1 ) value 2, 1 run",
        "    (-1 0.5 ) value 1, 1 run",
        "Random optimization: 2 runs",
        "  Success rate 100% (2 of 2)",
        "  Best value 2 at (1 1 )",
        "  Evaluations: median 250, mean 250",
        "  Evaluation budget: 300 per run, reached by 1 run",
        "  Optima found: 1",
        "    (1 1 ) value 2, 2 runs",
    };
    EXPECT_EQ(study_report_lines(summary, "|x|^2"), expected);

    // The line of the reference names where it comes from.
    struct Case {
        const char* label;
        study_judging judging;
        const char* line;
    };
    // Sets the target and the flag for a known minimum separately, so that the flag can also be
    // tried without a value.
    const auto judged_by = [](std::optional<double> target, bool known) {
        study_judging judging;
        judging.target = target;
        judging.target_is_known_minimum = known;
        return judging;
    };
    const Case cases[] = {
        {"target", judged_by(1.5, false), "Success: within 1e-06 of the target 1.5"},
        {"known minimum", judged_by(0.0, true), "Success: within 1e-06 of the known minimum 0"},
        {"a known minimum without a value is no target", judged_by(std::nullopt, true),
         "Success: within 1e-06 of the best value 2"},
    };
    for (const Case& c : cases) {
        const study_summary judged = summarize_study(runs, true, c0, c1, c.judging);
        // The line of the reference is the second of the report; at() throws if the report is
        // shorter.
        EXPECT_EQ(study_report_lines(judged, "|x|^2").at(1), c.line) << c.label;
    }
}

}  // namespace
}  // namespace lumora
