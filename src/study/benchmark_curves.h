#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "study/runtime_curves.h"

namespace lumora {

// The seed of one problem's study within a benchmark seeded by seed: the splitmix64 finalizer
// of seed XOR the FNV-1a hash (64 bits) of the problem's name, with its top bit cleared so that
// --seed takes it as typed. A problem's study depends on its name, not on which other problems
// the benchmark has, so it can be run again alone with --example NAME --seed <its seed>.
std::uint64_t benchmark_problem_seed(std::uint64_t seed, std::string_view problem);

// The curves of several problems' studies aggregated as the benchmarking field does over
// functions: within a method every (problem, run, target) triple counts equally, so the counts
// of every problem are summed (the ECDF's steps, the successes per target, the evaluations
// spent, the fixed-budget counts; the budget is the largest). The methods in the order of
// study_method; the source and f_opt of the first problem's curves, which mean nothing here.
runtime_curves aggregate_curves(std::span<const runtime_curves> problems);

// One problem's curves, under its name.
struct named_curves {
    std::string problem;
    const runtime_curves* curves = nullptr;
};

// The curves of a benchmark as one CSV table: curves_csv's rows, each led by a problem column
// (the problem's name, or "all" for the aggregate, which comes last), under the header
// problem,method,kind,evaluations,delta_f,value
std::string benchmark_curves_csv(std::span<const named_curves> problems,
                                 const runtime_curves& aggregate);

}  // namespace lumora
