#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "study/study_execution.h"
#include "study/study_progress.h"

namespace {

// The study every benchmark here runs: 400 starts (unless told) over the third function.
lumora::study_plan third_function_study(std::uint64_t starts = 400) {
    lumora::study_plan plan;
    plan.settings.function_index = 2;
    plan.start_count = starts;
    plan.seed = 1;
    return plan;
}

// Runs plan with controls in each iteration, counting runs per second.
void run_timed(benchmark::State& state, const lumora::study_plan& plan,
               const lumora::study_controls& controls) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumora::run_study(plan, controls));
    }
    state.counters["runs_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) *
                               static_cast<double>(plan.start_count * plan.methods.size()),
                           benchmark::Counter::kIsRate);
}

// A study of 400 Cauchy runs of the default problem with the third function, on T threads;
// T = 1 is the baseline that the other thread counts are measured against.
void BM_study(benchmark::State& state) {
    lumora::study_plan plan = third_function_study();
    lumora::study_controls controls;
    controls.threads = static_cast<unsigned>(state.range(0));
    run_timed(state, plan, controls);
}
BENCHMARK(BM_study)
    ->Arg(1)
    ->Arg(static_cast<std::int64_t>(std::max(1U, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// The same study watched as the window watches it: each worker publishes its run's steps after
// every step, for the progress dialog's longest run going. Measured against BM_study.
void BM_study_watched(benchmark::State& state) {
    lumora::study_plan plan = third_function_study();
    lumora::study_controls controls;
    controls.threads = static_cast<unsigned>(state.range(0));
    lumora::study_progress progress(lumora::study_thread_count(plan, controls));
    controls.worker_steps = [watched = &progress](unsigned worker, std::uint64_t steps) {
        watched->publish_steps(worker, steps);
    };
    run_timed(state, plan, controls);
}
BENCHMARK(BM_study_watched)
    ->Arg(1)
    ->Arg(static_cast<std::int64_t>(std::max(1U, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// The study of BM_study with every run recording what it reaches of the 51 targets: range(1)
// 0 with f_opt known before the runs (one counter per target), 1 with the study's best (each
// run's improvements kept and thinned to its trail). The goal: at most 5 % fewer runs per
// second than BM_study on the same threads.
void BM_study_recorded(benchmark::State& state) {
    lumora::study_plan plan = third_function_study();
    plan.targets.record = true;
    if (state.range(1) == 0) {
        plan.targets.f_opt = -1.4;
    }
    lumora::study_controls controls;
    controls.threads = static_cast<unsigned>(state.range(0));
    run_timed(state, plan, controls);
}
BENCHMARK(BM_study_recorded)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({static_cast<std::int64_t>(std::max(1U, std::thread::hardware_concurrency())), 0})
    ->Args({static_cast<std::int64_t>(std::max(1U, std::thread::hardware_concurrency())), 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// The cost of recording, measured on a shared machine: each iteration runs the same study of
// one thread twice, without and with the record of the 51 targets, one right after the other,
// so that a change of the machine's load falls on both; recorded_over_plain is the ratio of
// their total times (the goal: at most 1.05). range(0): 0 for 60 Cauchy runs, 1 for 4000
// random-search runs (short runs, where a run's fixed costs show); range(1): 0 with f_opt known
// before the runs, 1 with the study's best.
void BM_study_recording_cost(benchmark::State& state) {
    lumora::study_plan plan;
    plan.settings.function_index = 2;
    plan.seed = 1;
    if (state.range(0) == 0) {
        plan.start_count = 60;
    } else {
        plan.methods = {lumora::study_method::random};
        plan.start_count = 4000;
    }
    lumora::study_plan recorded = plan;
    recorded.targets.record = true;
    if (state.range(1) == 0) {
        recorded.targets.f_opt = -1.4;
    }
    lumora::study_controls controls;
    controls.threads = 1;
    using clock = std::chrono::steady_clock;
    clock::duration plain_time{};
    clock::duration recorded_time{};
    for (auto _ : state) {
        const auto start = clock::now();
        benchmark::DoNotOptimize(lumora::run_study(plan, controls));
        const auto middle = clock::now();
        benchmark::DoNotOptimize(lumora::run_study(recorded, controls));
        const auto end = clock::now();
        plain_time += middle - start;
        recorded_time += end - middle;
    }
    state.counters["recorded_over_plain"] = std::chrono::duration<double>(recorded_time).count() /
                                            std::chrono::duration<double>(plain_time).count();
}
BENCHMARK(BM_study_recording_cost)
    ->ArgNames({"random", "study_best"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
