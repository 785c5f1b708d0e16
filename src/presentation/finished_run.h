#pragma once

#include <cstdint>
#include <optional>

#include "optimization/run_control.h"
#include "presentation/convergence_chart.h"

namespace lumora {

// What the owner of a run hands the view when the run has ended, once the document holds its
// outcome: which run it was, whether the document kept its result, how it ended, and the
// convergence chart grown during the run when it is the kept result's (the view computes the
// result's chart itself otherwise).
struct finished_run {
    std::uint64_t number = 0;  // grows by one with every run the owner starts
    bool kept = true;          // false when the run failed and the document holds no result
    run_summary summary;
    std::optional<convergence_chart> chart;
};

}  // namespace lumora
