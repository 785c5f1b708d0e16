// The benchmark's aggregation of its problems' runtime curves, its CSV, and the problems' seeds.
#include "study/benchmark_curves.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "study/curves_csv.h"

namespace lumora {
namespace {

method_curves curves_of(study_method method, std::uint64_t runs,
                        std::map<std::uint64_t, std::uint64_t> first_hits) {
    method_curves curves;
    curves.method = method;
    curves.runs = runs;
    curves.first_hits = std::move(first_hits);
    return curves;
}

// Two problems by hand: on the first, Cauchy's two runs reach all 51 targets at 5 evaluations
// and 20 more pairs at 50, the random search's one run 10 targets at 7; on the second, which
// the random search did not run, Cauchy's one run reaches all 51 at 50. Every (problem, run,
// target) triple counts once within its method: Cauchy's 3 runs make 153 triples, of which 51
// are reached by 5 evaluations and 122 by 50; the random search's 51 triples are its own.
TEST(BenchmarkCurves, TheAggregateCountsEveryProblemRunAndTargetOnce) {
    runtime_curves first;
    first.methods = {curves_of(study_method::cauchy, 2, {{5, 51}, {50, 20}}),
                     curves_of(study_method::random, 1, {{7, 10}})};
    first.methods[0].successes[0] = 2;
    first.methods[0].spent[0] = 10;
    first.methods[0].at_budget[1][3] = 2;
    first.methods[0].max_evaluations = 1000;
    runtime_curves second;
    second.methods = {curves_of(study_method::cauchy, 1, {{50, 51}})};
    second.methods[0].successes[0] = 1;
    second.methods[0].spent[0] = std::numeric_limits<std::uint64_t>::max();
    second.methods[0].at_budget[1][3] = 1;
    second.methods[0].max_evaluations = 5000;

    const std::vector<runtime_curves> problems{first, second};
    const runtime_curves aggregate = aggregate_curves(problems);
    ASSERT_EQ(aggregate.methods.size(), 2U);
    const method_curves& cauchy = aggregate.methods[0];
    EXPECT_EQ(cauchy.method, study_method::cauchy);
    EXPECT_EQ(cauchy.runs, 3U);
    const std::vector<curve_step> expected_cauchy{{5, 51.0 / 153.0}, {50, 122.0 / 153.0}};
    EXPECT_EQ(ecdf_steps(cauchy), expected_cauchy);
    EXPECT_EQ(cauchy.successes[0], 3U);
    // The evaluations spent saturate instead of wrapping around.
    EXPECT_EQ(cauchy.spent[0], std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(cauchy.at_budget[1][3], 3U);
    EXPECT_EQ(cauchy.max_evaluations, 5000U);

    const method_curves& random = aggregate.methods[1];
    EXPECT_EQ(random.method, study_method::random);
    EXPECT_EQ(random.runs, 1U);
    const std::vector<curve_step> expected_random{{7, 10.0 / 51.0}};
    EXPECT_EQ(ecdf_steps(random), expected_random);
}

TEST(BenchmarkCurves, TheCsvLeadsEachProblemsRowsByItsNameAndEndsWithTheAggregate) {
    runtime_curves one;
    one.methods = {curves_of(study_method::cauchy, 1, {{3, 51}})};
    runtime_curves two;
    two.methods = {curves_of(study_method::cauchy, 1, {{9, 25}})};
    const std::vector<runtime_curves> both{one, two};
    const runtime_curves aggregate = aggregate_curves(both);
    const std::vector<named_curves> named{{"booth", &one}, {"rastrigin", &two}};
    const std::string csv = benchmark_curves_csv(named, aggregate);

    std::string expected = "problem,method,kind,evaluations,delta_f,value\n";
    for (const auto& [problem, curves] :
         {std::pair<std::string, const runtime_curves*>{"booth", &one},
          {"rastrigin", &two},
          {"all", &aggregate}}) {
        std::istringstream rows(curves_csv(*curves));
        std::string row;
        std::getline(rows, row);  // its header
        while (std::getline(rows, row)) {
            expected.append(problem).append(",").append(row).append("\n");
        }
    }
    EXPECT_EQ(csv, expected);
    EXPECT_NE(csv.find("\nall,cauchy,ecdf,3,,0.5\n"), std::string::npos) << csv;
}

// A problem's seed depends on the benchmark's seed and the problem's name alone, so that its
// study is the same whatever other problems the benchmark has, and --seed takes it as typed.
TEST(BenchmarkCurves, AProblemsSeedComesFromTheSeedAndItsName) {
    EXPECT_EQ(benchmark_problem_seed(7, "rastrigin"), 8136001635867036974ULL);
    EXPECT_EQ(benchmark_problem_seed(7, "rastrigin"), benchmark_problem_seed(7, "rastrigin"));
    EXPECT_NE(benchmark_problem_seed(7, "rastrigin"), benchmark_problem_seed(8, "rastrigin"));
    EXPECT_NE(benchmark_problem_seed(7, "rastrigin"), benchmark_problem_seed(7, "booth"));
    for (const std::uint64_t seed : {0ULL, 1ULL, ~0ULL}) {
        EXPECT_LT(benchmark_problem_seed(seed, "ackley"), 1ULL << 63U);
    }
}

}  // namespace
}  // namespace lumora
