#pragma once

#include <cstdint>
#include <optional>

#include "presentation/convergence_chart.h"

namespace lumora {

// What the owner of a run hands the view when the run has ended, once the document holds its
// outcome (its runs, handed back by the worker, or none after a failure): which run it was, and
// the convergence chart grown during the run when it is the kept result's (the view computes
// the result's chart itself otherwise). How the run ended the owner reports itself.
struct finished_run {
    std::uint64_t number = 0;  // grows by one with every run the owner starts
    std::optional<convergence_chart> chart;
};

}  // namespace lumora
