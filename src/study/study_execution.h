#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "optimization/run_control.h"
#include "problem/function_method.h"
#include "study/study_run.h"

namespace lumora {

// The evaluation budget of each run of a study unless the study is given one. Measured on 200
// starts by both methods: every run of the built-in functions and the gallery's examples that
// ends by a test of its own does so within it (at 1,000,000, 39 runs of the third function and
// 2 of Ackley's were cut), while Goldstein-Price's 58 runs that never meet a stopping test take
// 14 s in all on two threads (29 s at 10,000,000), where unbounded they ran for minutes each.
inline constexpr std::uint64_t default_study_max_evaluations = 5'000'000;

// What a study is asked to do: the committed settings (the problem and the methods'
// parameters), the methods, the starts and the part of them to run.
struct study_plan {
    Function_Method settings;
    // The methods, each once, in the order of method_kind.
    std::vector<study_method> methods{study_method::cauchy};
    // The number of starts: random ones, or the cells of a grid of side K when grid is K > 0
    // (K along an interval, K x K over a rectangle).
    std::uint64_t start_count = 100;
    std::uint32_t grid = 0;
    // Seeds the starts and the runs' random sources.
    std::uint64_t seed = 1;
    // The part to run: the starts whose index i has i mod shard_count = shard_number - 1.
    std::uint64_t shard_number = 1;
    std::uint64_t shard_count = 1;
    // The evaluation budget of every run (0 for none). Without it, each method's runs have the
    // budget of its property dialog, or default_study_max_evaluations where that is 0.
    std::optional<std::uint64_t> max_evaluations;
    // Whether the runs record what they reach of the targets, and from which f_opt.
    target_recording targets;
};

// What a study of the settings is asked for beyond them.
struct study_choices {
    // The methods, in any order; a method named twice runs once.
    std::vector<method_kind> methods{method_kind::cauchy};
    // The number of random starts, unless grid is K > 0: then the cells of a grid of side K
    // (K along an interval of one variable, K x K over a rectangle of two).
    std::uint64_t start_count = 100;
    std::uint32_t grid = 0;
    std::uint64_t seed = 1;
    std::uint64_t shard_number = 1;
    std::uint64_t shard_count = 1;
    // The evaluation budget of every run (0 for none). Without it, each method's runs have the
    // budget of its property dialog, or default_study_max_evaluations where that is 0.
    std::optional<std::uint64_t> max_evaluations;
};

// The plan of a study of the committed settings, for the window and the command line alike.
study_plan make_study_plan(const Function_Method& settings, const study_choices& request);

// The evaluation budget of the plan's runs by method; 0 for none.
std::uint64_t study_budget(const study_plan& plan, study_method method);

// The start of run index, random or on the grid.
RealVector study_start(const study_plan& plan, std::uint64_t index);

// How many starts of the plan its shard holds.
std::uint64_t shard_start_count(const study_plan& plan);

// How many of start_count starts shard shard_number of shard_count holds.
std::uint64_t shard_start_count(std::uint64_t start_count, std::uint64_t shard_number,
                                std::uint64_t shard_count);

// The memory a study keeps for each run of n variables until its outputs are written: the run's
// record with its start and end points (each a block of its own) and what it reached of the
// targets, its mark of being finished, and what the summary notes of it (its evaluations and its
// optimum).
std::uint64_t study_memory_per_run(std::size_t n);

// The most runs of n variables whose records fit in memory bytes.
std::uint64_t most_study_runs(std::uint64_t memory, std::size_t n);

// Told after each finished run, on the thread that ran it, with the number of runs finished so
// far. It must be safe to call from several threads at once.
using study_observer = std::function<void(std::uint64_t runs_done)>;

// How a study runs: on how many threads (0: one per hardware thread), the memory limit of each
// run's path, an observer, and a stop token that ends the study at once: runs in progress are
// dropped and no more are started.
struct study_controls {
    unsigned threads = 0;
    std::size_t memory_limit = default_memory_limit;
    study_observer observer;
    // Told of each finished run in the order of runs_in_order, as soon as the runs before it
    // are finished, under a lock of its own (so one call at a time); after a stop, of the
    // runs finished after a run that was not, once the workers are done.
    std::function<void(const study_run&)> in_order;
    // Told, on each worker's thread, the steps of the run it has going after each of its steps,
    // and 0 when the run has ended; workers are numbered from 0. Cheap, and safe to call from
    // several threads at once.
    std::function<void(unsigned worker, std::uint64_t steps)> worker_steps;
    std::stop_token stop;
};

// The number of threads run_study runs the plan on with these controls.
unsigned study_thread_count(const study_plan& plan, const study_controls& controls);

// The runs of the plan's shard, each start by each method, in the order of runs_in_order, each
// with its budget (study_budget) and keeping no more of its path than its end. After
// a stop, the runs finished by then. The result does not depend on the number of threads.
// Memory running out in any run ends the study with std::bad_alloc.
std::vector<study_run> run_study(const study_plan& plan, const study_controls& controls);

}  // namespace lumora
