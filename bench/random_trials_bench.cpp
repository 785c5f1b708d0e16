// The random search's trials against the bare evaluation of the same objective, for the three
// built-in functions at n = 2 and n = 100: building a trial point (the draws, the small box,
// the cut back to the rectangle) should cost no more than the evaluation itself, so that trials
// run at least half as fast as bare evaluations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

#include "numeric/objective_functions.h"
#include "numeric/random_source.h"
#include "optimization/random_optimization.h"
#include "optimization/run_control.h"
#include "problem/clumora_doc.h"

namespace {

using lumora::RealVector;

// Arguments: the built-in function (0, 1, 2) and the number of variables.
std::unique_ptr<lumora::function> objective_of(const benchmark::State& state) {
    return lumora::make_objective(static_cast<std::int32_t>(state.range(0)),
                                  static_cast<std::int32_t>(state.range(1)));
}

RealVector filled(const benchmark::State& state, double x) {
    return lumora::filled_vector(static_cast<std::int32_t>(state.range(1)), x);
}

// Baseline: the objective alone, at points of the rectangle that change from call to call.
void BM_bare_evaluation(benchmark::State& state) {
    const std::unique_ptr<lumora::function> f = objective_of(state);
    lumora::random_source source(1);
    std::vector<RealVector> points;
    for (int k = 0; k < 64; ++k) {
        points.push_back(source.uniform_point(filled(state, -2.0), filled(state, 2.0)));
    }
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f->value(points[k++ % points.size()]));
    }
    state.counters["evaluations_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The objective evaluated in full, but seen as flat: no trial is better than the current point,
// so a step makes all its trials.
class seen_flat final : public lumora::function {
  public:
    explicit seen_flat(std::unique_ptr<lumora::function> f)
        : function(f->dimension), f_(std::move(f)) {}
    [[nodiscard]] double value(const RealVector& x) const override {
        benchmark::DoNotOptimize(f_->value(x));
        return 0.0;
    }

  private:
    std::unique_ptr<lumora::function> f_;
};

// One step of 1,000,000 trials around (0.5, ..., 0.5) in [-2, 2]^n with the default radius and
// mixture: what a trial costs, to be set against BM_bare_evaluation of the same arguments.
void BM_random_step_trials(benchmark::State& state) {
    constexpr std::int32_t trials = 1000000;
    for (auto _ : state) {
        lumora::random_source source(1);
        lumora::random_optimization method(std::make_unique<seen_flat>(objective_of(state)),
                                           filled(state, -2.0), filled(state, 2.0),
                                           filled(state, 0.5), false, source);
        method.parameters.max_unsuccessful = trials;
        benchmark::DoNotOptimize(method.run());
    }
    state.counters["trials_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * trials, benchmark::Counter::kIsRate);
}

// The same step of 1,000,000 trials with the built-in objective itself, as a run evaluates it,
// in the rectangle [0.5, 0.5]^n of one point, with the default radius and mixture: every trial
// is drawn in full, in the whole rectangle or in the box around the current point and cut back
// to the rectangle, and evaluated, and none is better, since each lands on the current point.
// BM_random_step_trials needs a wrapper to see the objective as flat, and the wrapper's virtual
// call is a cost a run does not have; at n = 2 it is as long as function 0's evaluation.
void BM_random_step_trials_one_point(benchmark::State& state) {
    constexpr std::int32_t trials = 1000000;
    for (auto _ : state) {
        lumora::random_source source(1);
        lumora::random_optimization method(objective_of(state), filled(state, 0.5),
                                           filled(state, 0.5), filled(state, 0.5), false, source);
        method.parameters.max_unsuccessful = trials;
        benchmark::DoNotOptimize(method.run());
        if (method.summary().steps != 1) {
            state.SkipWithError("a trial was better than the current point");
        }
    }
    state.counters["trials_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * trials, benchmark::Counter::kIsRate);
}

// The objective, asking the run to stop once it has been evaluated `limit` times: a fixed
// number of trials however the run goes.
class stopping_after final : public lumora::function {
  public:
    stopping_after(std::unique_ptr<lumora::function> f, std::uint64_t limit, std::stop_source& stop,
                   std::uint64_t& count)
        : function(f->dimension), f_(std::move(f)), limit_(limit), stop_(stop), count_(count) {}
    [[nodiscard]] double value(const RealVector& x) const override {
        if (++count_ == limit_) {
            stop_.request_stop();
        }
        return f_->value(x);
    }

  private:
    std::unique_ptr<lumora::function> f_;
    std::uint64_t limit_;
    std::stop_source& stop_;
    std::uint64_t& count_;
};

// Whole minimisations by the random search over [-2, 2]^n from (0.5, ..., 0.5), with the
// default radius and mixture, each stopped after 100,000 evaluations (one per trial, and one per
// step for the current point): trials with the work of their steps, which at n = 100 are often
// only a few trials long.
void BM_random_run_evaluations(benchmark::State& state) {
    constexpr std::uint64_t evaluations_per_run = 100000;
    std::uint64_t evaluations = 0;
    for (auto _ : state) {
        std::stop_source stop;
        std::uint64_t count = 0;
        lumora::random_source source(1);
        lumora::random_optimization method(
            std::make_unique<stopping_after>(objective_of(state), evaluations_per_run, stop, count),
            filled(state, -2.0), filled(state, 2.0), filled(state, 0.5), false, source);
        method.parameters.max_unsuccessful = 1000000;
        lumora::run_controls controls;
        controls.stop = stop.get_token();
        benchmark::DoNotOptimize(method.run(controls));
        evaluations += count;
    }
    state.counters["evaluations_per_second"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
}

void function_and_dimension(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"function", "n"});
    for (const std::int64_t function : {0, 1, 2}) {
        for (const std::int64_t n : {2, 100}) {
            benchmark->Args({function, n});
        }
    }
}

BENCHMARK(BM_bare_evaluation)->Apply(function_and_dimension);
BENCHMARK(BM_random_step_trials)->Apply(function_and_dimension)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_random_step_trials_one_point)
    ->Apply(function_and_dimension)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_random_run_evaluations)->Apply(function_and_dimension)->Unit(benchmark::kMillisecond);

}  // namespace
