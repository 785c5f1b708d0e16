#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "study/study_summary.h"

namespace {

// The runs of a study of three variables whose end points lie apart from each other (many
// optima, all in one strip of the first coordinate), or all at one point: the baseline, whose
// optima are found at once.
std::vector<lumora::study_run> three_variable_runs(std::size_t count, bool many_optima) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<lumora::study_run> runs(count);
    for (std::size_t k = 0; k < count; ++k) {
        lumora::study_run& run = runs[k];
        run.index = k;
        run.start = {0.0, 0.0, 0.0};
        run.point = many_optima ? lumora::RealVector{0.5, coordinate(random), coordinate(random)}
                                : lumora::RealVector{0.5, 0.25, 0.125};
        run.value = coordinate(random);
        run.evaluation_count = k % 977;
    }
    return runs;
}

// 3 x 10^5 runs of three variables with a cluster radius of 1e-3: many optima (range 1) against
// one (range 0).
void BM_summarize_three_variables(benchmark::State& state) {
    const std::vector<lumora::study_run> runs = three_variable_runs(300000, state.range(0) == 1);
    const lumora::RealVector c0{-1, -1, -1};
    const lumora::RealVector c1{1, 1, 1};
    lumora::study_judging judging;
    judging.cluster_radius = 1e-3;
    std::size_t optima = 0;
    for (auto _ : state) {
        lumora::study_summarizer summarizer(false, c0, c1, judging, false);
        for (const lumora::study_run& run : runs) {
            summarizer.add(run);
        }
        const lumora::study_summary summary = summarizer.finish();
        optima = summary.methods[0].optima.size();
        benchmark::DoNotOptimize(optima);
    }
    state.counters["optima"] = static_cast<double>(optima);
}
BENCHMARK(BM_summarize_three_variables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A cluster radius far below the spacing of the doubles of the end points (2^-62 of them):
// every end point its own optimum, all in one bucket of the former strips.
void BM_summarize_tiny_radius(benchmark::State& state) {
    std::vector<lumora::study_run> runs = three_variable_runs(100000, true);
    for (lumora::study_run& run : runs) {
        run.point[0] = 1e6;
    }
    const lumora::RealVector c0{-1, -1, -1};
    const lumora::RealVector c1{1, 1, 1};
    lumora::study_judging judging;
    judging.cluster_radius = 1e-300;
    for (auto _ : state) {
        lumora::study_summarizer summarizer(false, c0, c1, judging, false);
        for (const lumora::study_run& run : runs) {
            summarizer.add(run);
        }
        benchmark::DoNotOptimize(summarizer.finish());
    }
}
BENCHMARK(BM_summarize_tiny_radius)->Unit(benchmark::kMillisecond);

// Runs of n variables whose end points share their first three coordinates and lie apart in
// the others, each its own optimum: a grid over the first coordinates alone would put them all
// in one cell, and finding the optima would take time growing with their number squared.
void BM_summarize_shared_first_coordinates(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto count = static_cast<std::size_t>(state.range(1));
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<lumora::study_run> runs(count);
    for (std::size_t k = 0; k < count; ++k) {
        runs[k].index = k;
        runs[k].start = lumora::filled_vector(static_cast<std::int32_t>(n), 0.0);
        runs[k].point = lumora::filled_vector(static_cast<std::int32_t>(n), 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            runs[k].point[i] = i < 3 ? 0.5 : coordinate(random);
        }
        runs[k].value = coordinate(random);
    }
    const lumora::RealVector c0 = lumora::filled_vector(static_cast<std::int32_t>(n), -1.0);
    const lumora::RealVector c1 = lumora::filled_vector(static_cast<std::int32_t>(n), 1.0);
    lumora::study_judging judging;
    judging.cluster_radius = 1e-3;
    std::size_t optima = 0;
    for (auto _ : state) {
        lumora::study_summarizer summarizer(false, c0, c1, judging, false);
        for (const lumora::study_run& run : runs) {
            summarizer.add(run);
        }
        optima = summarizer.finish().methods[0].optima.size();
        benchmark::DoNotOptimize(optima);
    }
    state.counters["optima"] = static_cast<double>(optima);
}
BENCHMARK(BM_summarize_shared_first_coordinates)
    ->ArgNames({"n", "runs"})
    ->Args({10, 20000})
    ->Args({10, 100000})
    ->Args({30, 100000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
