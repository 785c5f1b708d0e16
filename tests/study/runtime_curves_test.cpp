// What a run reached of the targets, and when; the curves of a study from its runs' records.
#include "study/runtime_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "study/curves_csv.h"
#include "study/study_summary.h"

namespace lumora {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

target_record record_of(const std::vector<double>& values, std::optional<double> f_opt,
                        bool maximize) {
    target_recorder recorder(f_opt, maximize);
    for (const double v : values) {
        recorder.observe(v);
    }
    return recorder.finish();
}

// The first hits as runs of equal evaluations: {evaluation, how many targets in a row}.
std::array<std::uint64_t, target_count> runs_of(
    std::initializer_list<std::pair<std::uint64_t, std::size_t>> parts) {
    std::array<std::uint64_t, target_count> hits{};
    std::size_t k = 0;
    for (const auto& [evaluation, count] : parts) {
        for (std::size_t i = 0; i < count; ++i) {
            hits.at(k++) = evaluation;
        }
    }
    return hits;
}

TEST(TargetRecorder, FirstHitsOfHandMadeTrajectories) {
    struct Case {
        const char* label;
        std::vector<double> values;
        double f_opt;
        bool maximize;
        std::array<std::uint64_t, target_count> hits;
    };
    // Targets lie 10^2, 10^1.8, ..., 10^-8 above f_opt: 50 reaches the first two, 0.5 those
    // down to 10^-0.2 (k = 11), 1e-9 all.
    const Case cases[] = {
        {"descending", {200, 50, 0.5, 1e-9}, 0.0, false, runs_of({{2, 2}, {3, 10}, {4, 39}})},
        {"maximum", {9.5, 10}, 10.0, true, runs_of({{1, 12}, {2, 39}})},
        {"never reached", {1000, 500, 101}, 0.0, false, runs_of({})},
        {"all at the first evaluation", {-3, 5}, -3.0, false, runs_of({{1, 51}})},
        {"below f_opt counts as reached", {-1}, 0.0, false, runs_of({{1, 51}})},
        {"a worse value later changes nothing",
         {50, 1000, 0.5},
         0.0,
         false,
         runs_of({{1, 2}, {3, 10}})},
        {"values that are not numbers are skipped", {nan, 50, nan}, 0.0, false, runs_of({{2, 2}})},
        {"exactly on a target", {100}, 0.0, false, runs_of({{1, 1}})},
    };
    for (const Case& c : cases) {
        const target_record record = record_of(c.values, c.f_opt, c.maximize);
        EXPECT_EQ(first_hits_of(record, sought_value(c.f_opt, c.maximize)), c.hits) << c.label;
    }
}

TEST(TargetRecorder, KeepsTheBestAtEachBudgetItReached) {
    std::vector<double> values(150, 9.5);
    values[0] = 9.0;
    values[5] = 8.0;
    values[20] = 3.0;
    const target_record record = record_of(values, 0.0, false);
    EXPECT_EQ(record.budget_best, (std::vector<double>{9.0, 8.0, 3.0}));
    EXPECT_EQ(best_at_budget(record, 0), 9.0);
    EXPECT_EQ(best_at_budget(record, 2), 3.0);
    // Beyond the run's end: its final best.
    EXPECT_EQ(best_at_budget(record, 5), 3.0);
    EXPECT_EQ(best_at_budget(record, fixed_budgets.size()), 3.0);
}

// Without f_opt during the run, the trail judges a target never too early and at most one
// fifth of a decade late: between the exact first hits of target k and target k + 1.
TEST(TargetRecorder, TheTrailBracketsTheExactFirstHits) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> step(0.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        const bool maximize = trial % 2 == 1;
        std::vector<double> values;
        double v = 300.0 * step(random);
        for (int e = 0; e < 300; ++e) {
            v *= 0.5 + step(random) * 0.6;  // mostly down, now and then up
            values.push_back(maximize ? -v : v);
        }
        const target_record trail = record_of(values, std::nullopt, maximize);
        const double f_opt = 0.0;  // at or below every run's final best
        const auto exact = first_hits_of(record_of(values, f_opt, maximize), 0.0);
        const auto judged = first_hits_of(trail, 0.0);
        for (std::size_t k = 0; k < target_count; ++k) {
            ASSERT_EQ(judged[k] == 0, exact[k] == 0) << trial << " " << k;
            EXPECT_GE(judged[k], exact[k]) << trial << " " << k;
            if (k + 1 < target_count && exact[k + 1] != 0) {
                EXPECT_LE(judged[k], exact[k + 1]) << trial << " " << k;
            }
        }
    }
}

TEST(TargetRecorder, TrailOfHandMadeTrajectory) {
    const target_record record = record_of({200, 50, 0.5, 1e-9}, std::nullopt, false);
    EXPECT_EQ(record.final_best, 1e-9);
    EXPECT_EQ(record.final_evaluation, 4U);
    // Gaps 50 and 0.5 above the final best: levels 9 and -1 (10^(level / 5) at or above); the
    // gap 200 lies beyond the farthest target and is not kept.
    EXPECT_EQ(record.trail, (std::vector<trail_point>{{9, 2}, {-1, 3}}));
    // f_opt is the run's own final best: each target is the first point within its gap.
    const auto hits = first_hits_of(record, 1e-9);
    EXPECT_EQ(hits[0], 2U);   // gap 100
    EXPECT_EQ(hits[12], 4U);  // gap 10^-0.4: below the trail's last level
}

// The trail of a falling run written plainly: each improvement's level is the smallest l whose
// width 10^(l / 5) is not below its gap above the final best; a level above 10 is passed, one
// below -50 ends the trail, and a level is kept when it is below the last one kept.
std::vector<trail_point> plain_trail(const std::vector<double>& values) {
    std::vector<std::pair<std::uint64_t, double>> improvements;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t e = 0; e < values.size(); ++e) {
        if (values[e] < best) {
            best = values[e];
            improvements.emplace_back(e + 1, best);
        }
    }
    const auto width = [](std::int32_t l) { return std::pow(10.0, static_cast<double>(l) / 5.0); };
    std::vector<trail_point> trail;
    for (const auto& [evaluation, value] : improvements) {
        const double gap = value - best;
        if (!(gap > 0.0)) {
            break;
        }
        std::int32_t level = 100;
        while (width(level - 1) >= gap) {
            --level;
        }
        if (level > 10) {
            continue;
        }
        if (level < -50) {
            break;
        }
        if (trail.empty() || level < trail.back().level) {
            trail.push_back({level, evaluation});
        }
    }
    return trail;
}

TEST(TargetRecorder, ATrailTakesTheLevelsThePlainRuleGives) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<double>> runs;
    for (int trial = 0; trial < 100; ++trial) {
        std::vector<double> values;
        double v = 1e4 * unit(random);
        for (int e = 0; e < 400; ++e) {
            // Small steps and large jumps down, and now and then a worse value.
            v *= trial % 3 == 0 ? 0.5 + 0.6 * unit(random) : std::pow(unit(random), 3.0);
            values.push_back(v);
        }
        runs.push_back(values);
    }
    // Gaps exactly on the levels' widths, from above the highest to below the lowest.
    std::vector<double> on_widths;
    for (std::int32_t l = 14; l >= -56; --l) {
        on_widths.push_back(std::pow(10.0, static_cast<double>(l) / 5.0));
    }
    on_widths.push_back(0.0);
    runs.push_back(on_widths);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        EXPECT_EQ(record_of(runs[r], std::nullopt, false).trail, plain_trail(runs[r])) << r;
    }
}

TEST(TargetRecorder, ATrailKeepsAtMostTheLevelsOfTheTargets) {
    std::vector<double> values;
    for (double v = 1e6; v > 1e-30; v /= 1.5) {
        values.push_back(v);
    }
    const target_record record = record_of(values, std::nullopt, false);
    ASSERT_FALSE(record.trail.empty());
    EXPECT_LE(record.trail.size(), 61U);
    EXPECT_EQ(record.trail.front().level, 10);
    EXPECT_GE(record.trail.back().level, -50);
}

// Target k is first reached at the first trail point, in the trail's order, whose level's
// width lies within the target's gap above the final best: the rule written plainly, against
// which the reading of a trail, which searches a falling trail once, is checked.
std::array<std::uint64_t, target_count> plain_first_hits(const target_record& record,
                                                         double f_opt) {
    std::array<std::uint64_t, target_count> hits{};
    for (std::size_t k = 0; k < target_count; ++k) {
        const double target = f_opt + target_delta(k);
        if (!(record.final_best <= target)) {
            continue;
        }
        hits[k] = record.final_evaluation;
        for (const trail_point& point : record.trail) {
            if (std::pow(10.0, static_cast<double>(point.level) / 5.0) <=
                target - record.final_best) {
                hits[k] = point.evaluation;
                break;
            }
        }
    }
    return hits;
}

TEST(TargetRecorder, ATrailIsReadAsItsPlainRuleReadsIt) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values;
    for (double v = 300.0; v > 1e-12; v *= unit(random)) {
        values.push_back(v);
    }
    const target_record recorded = record_of(values, std::nullopt, false);
    target_record rising = recorded;  // a line's trail need not fall
    std::reverse(rising.trail.begin(), rising.trail.end());
    target_record long_trail = recorded;  // nor stop at 61 points
    for (std::int32_t level = 10; level >= -60; --level) {
        long_trail.trail.push_back({level, 1000 + static_cast<std::uint64_t>(60 + level)});
    }
    struct trail_case {
        const char* label;
        const target_record& record;
    };
    for (const trail_case& c : {trail_case{"recorded", recorded}, trail_case{"rising", rising},
                                trail_case{"long", long_trail}}) {
        for (const double f_opt : {recorded.final_best, 0.0, -5.0, recorded.final_best - 1e-3}) {
            EXPECT_EQ(first_hits_of(c.record, f_opt), plain_first_hits(c.record, f_opt))
                << c.label << " " << f_opt;
        }
    }
}

// A worker's recorders share a buffer one after another; two at once on one thread do not.
TEST(TargetRecorder, RecordersAtOnceOnOneThreadKeepTheirOwnImprovements) {
    const std::vector<double> falling{9, 4, 1, 0.25, 1e-3};
    const target_record alone = record_of(falling, std::nullopt, false);
    target_recorder first(std::nullopt, false);
    target_recorder second(std::nullopt, false);
    for (const double v : falling) {
        first.observe(v);
        second.observe(-v);
    }
    EXPECT_EQ(first.finish(), alone);
    EXPECT_EQ(second.finish(), record_of({-9, -4, -1, -0.25, -1e-3}, std::nullopt, false));
    EXPECT_EQ(record_of(falling, std::nullopt, false), alone);
}

study_run run_with(std::uint64_t index, const std::vector<double>& values) {
    study_run run;
    run.index = index;
    run.start = {0, 0};
    run.point = {0, 0};
    run.value = values.back();
    run.evaluation_count = values.size();
    run.max_evaluations = 1000;
    run.record = record_of(values, 0.0, false);
    return run;
}

TEST(RuntimeCurves, EcdfAndAverageRuntimeOfATinyStudy) {
    study_judging judging;
    judging.target = 0.0;
    judging.target_is_known_minimum = true;
    study_summarizer summarizer(false, {-1, -1}, {1, 1}, judging, false);
    summarizer.add(run_with(0, {200, 50, 0.5, 1e-9}));  // hits 2 (x2), 3 (x10), 4 (x39)
    summarizer.add(run_with(1, {1000, 500, 80}));       // hits 3 (target 100 only)
    const study_summary summary = summarizer.finish();
    ASSERT_EQ(summary.curves.methods.size(), 1U);
    EXPECT_EQ(summary.curves.source, target_source::known_minimum);
    const method_curves& curves = summary.curves.methods[0];
    EXPECT_EQ(curves.runs, 2U);
    EXPECT_EQ(ecdf_steps(curves),
              (std::vector<curve_step>{{2, 2.0 / 102}, {3, 13.0 / 102}, {4, 52.0 / 102}}));
    EXPECT_EQ(curves.average_runtime(0), (2.0 + 3.0) / 2);
    EXPECT_EQ(curves.average_runtime(1), 2.0 + 3.0);  // the failed run spent all 3
    EXPECT_EQ(curves.average_runtime(50), 4.0 + 3.0);
    EXPECT_EQ(curves.successes[1], 1U);
    // At 1 evaluation neither run had reached a target; at their end, run 0 reached them all.
    EXPECT_EQ(curves.at_budget[0][0], 0U);
    EXPECT_EQ(curves.at_budget[fixed_budgets.size()][0], 2U);
    EXPECT_EQ(curves.at_budget[fixed_budgets.size()][50], 1U);

    const std::vector<method_curve_lines> lines =
        curve_lines(summary.curves, std::vector<study_run>{run_with(0, {200, 50, 0.5, 1e-9})});
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].budget, 1000U);
    ASSERT_EQ(lines[0].runs.size(), 1U);
    EXPECT_EQ(lines[0].runs[0], (std::vector<curve_step>{{2, 2.0 / 51}, {3, 12.0 / 51}, {4, 1.0}}));
    // A run that reached only some targets: its curve counts those, not the ones it missed.
    const std::vector<method_curve_lines> partly =
        curve_lines(summary.curves, std::vector<study_run>{run_with(1, {200, 50, 0.5})});
    ASSERT_EQ(partly[0].runs.size(), 1U);
    EXPECT_EQ(partly[0].runs[0], (std::vector<curve_step>{{2, 2.0 / 51}, {3, 12.0 / 51}}));

    const std::string csv = curves_csv(summary.curves);
    EXPECT_TRUE(
        csv.starts_with("method,kind,evaluations,delta_f,value\n"
                        "cauchy,ecdf,2,,0.0196078431372549\n"))
        << csv.substr(0, 200);
    EXPECT_NE(csv.find("cauchy,art,,100,2.5\n"), std::string::npos);
    EXPECT_NE(csv.find("cauchy,fixed_budget,1,100,0\n"), std::string::npos);
}

// First hits are counted in a table up to 65,535 evaluations and in the map beyond: the curves
// of both methods hold every count, in order, as a map alone counts them.
TEST(RuntimeCurves, FirstHitsOnBothSidesOfTheTableCountAsOne) {
    curves_builder builder(false, target_source::target, 0.0);
    std::map<std::uint64_t, std::uint64_t> expected;
    const std::uint64_t counts[] = {1, 65535, 65536, 70000, 3, 65536, 1'000'000'007};
    for (std::size_t r = 0; r < std::size(counts); ++r) {
        study_run run;
        run.method = r % 2 == 0 ? study_method::cauchy : study_method::random;
        run.evaluation_count = counts[r];
        run.record.first_hits.assign(target_count, 0);
        std::fill_n(run.record.first_hits.begin(), 1 + r, counts[r]);
        run.record.final_best = 1.0;
        builder.add(run);
        if (run.method == study_method::cauchy) {
            expected[counts[r]] += 1 + r;
        }
    }
    const runtime_curves curves = builder.finish(0.0);
    ASSERT_EQ(curves.methods.size(), 2U);
    EXPECT_EQ(curves.methods[0].first_hits, expected);
    EXPECT_EQ(curves.methods[1].first_hits,
              (std::map<std::uint64_t, std::uint64_t>{{65535, 2}, {65536, 6}, {70000, 4}}));
}

TEST(RuntimeCurves, RunsWithoutARecordAreLeftOutAndCounted) {
    study_summarizer summarizer(false, {-1, -1}, {1, 1}, {}, false);
    study_run old = run_with(0, {1.0});
    old.record = {};
    summarizer.add(old);
    const study_summary summary = summarizer.finish();
    EXPECT_TRUE(summary.curves.methods.empty());
    EXPECT_EQ(summary.curves.runs_without_record, 1U);
}

}  // namespace
}  // namespace lumora
