#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "optimization/optimization_run.h"
#include "study/study_execution.h"
#include "study/study_run.h"
#include "study/study_summary.h"

namespace lumora {

// A run of a study made again with its whole path: the plan's settings, the run's method and
// start, the seed the study gave that start (run_seed) and the method's budget in the study
// (study_budget), so that it goes exactly as the study's run went and ends at its end point,
// bit for bit. The run has the default controls otherwise (its whole path kept).
optimization_run replay_study_run(const study_plan& plan, const study_run& run);

// Which run of the study a run is and where it stands among the study's runs, as lines:
// "Run 17 of 400: Cauchy optimization from (x y )", then its end ("ended at (x y ) with value
// V after E evaluations"), its rank by final value among its method's runs (best first, ties
// sharing the better rank) and whether it succeeded. runs are the study's runs in order;
// index is one of them.
std::vector<std::string> study_run_lines(std::span<const study_run> runs, std::size_t index,
                                         const study_summary& summary);

}  // namespace lumora
