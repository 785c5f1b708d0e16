#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "presentation/chart_x.h"
#include "presentation/convergence_chart.h"

namespace lumora {

struct optimization_run;

// The evaluations by the end of each step of one of the document's runs, with the run.
struct run_evaluations {
    const optimization_run* run = nullptr;
    evaluation_counts counts;
};

// What the owner of a run hands the view when the run has ended, once the document holds its
// outcome (its runs, handed back by the worker, or none after a failure): which run it was, the
// convergence chart grown during the run when it is the kept result's (the view computes the
// result's chart itself otherwise), and the runs' evaluations step by step for a chart against
// evaluations. How the run ended the owner reports itself.
struct finished_run {
    std::uint64_t number = 0;  // grows by one with every run the owner starts
    std::optional<convergence_chart> chart;
    // The counts of each run that took a step, in the order of the document's runs.
    std::vector<run_evaluations> evaluations;
};

}  // namespace lumora
