#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "optimization/run_control.h"
#include "problem/function_method.h"
#include "study/study_progress.h"
#include "study/study_run.h"

namespace lumora {

// What a study is asked to do: the committed settings (the problem and the methods'
// parameters), the methods, the starts and the part of them to run.
struct study_plan {
    Function_Method settings;
    // One method or both, in the order of study_method.
    std::vector<study_method> methods{study_method::cauchy};
    // The number of starts: random ones, or the K x K cells of a grid when grid is K > 0.
    std::uint64_t start_count = 100;
    std::uint32_t grid = 0;
    // Seeds the starts and the runs' random sources.
    std::uint64_t seed = 1;
    // The part to run: the starts whose index i has i mod shard_count = shard_number - 1.
    std::uint64_t shard_number = 1;
    std::uint64_t shard_count = 1;
};

// The start of run index, random or on the grid.
RealVector study_start(const study_plan& plan, std::uint64_t index);

// How many starts of the plan its shard holds.
std::uint64_t shard_start_count(const study_plan& plan);

// Told after each finished run, on the thread that ran it, with the number of runs finished so
// far. It must be safe to call from several threads at once.
using study_observer = std::function<void(std::uint64_t runs_done)>;

// How a study runs: on how many threads (0: one per hardware thread), the memory limit of each
// run's path, an observer, and a stop token that ends the study at once: runs in progress are
// dropped and no more are started. With progress, each worker publishes there the steps of the
// run it has under way; it must have room for study_thread_count workers and outlive the study.
struct study_controls {
    unsigned threads = 0;
    std::size_t memory_limit = default_memory_limit;
    study_observer observer;
    std::stop_token stop;
    study_progress* progress = nullptr;
};

// The number of threads run_study runs the plan on with these controls.
unsigned study_thread_count(const study_plan& plan, const study_controls& controls);

// The runs of the plan's shard, each start by each method, in the order of runs_in_order. After
// a stop, the runs finished by then. The result does not depend on the number of threads.
// Memory running out in any run ends the study with std::bad_alloc.
std::vector<study_run> run_study(const study_plan& plan, const study_controls& controls);

}  // namespace lumora
