#pragma once

#include <cstdint>

#include "optimization/run_control.h"

namespace lumora {

// What the owner of a run hands the view when the run has ended, once the document holds its
// outcome: which run it was, whether the document kept its result, and how it ended.
struct finished_run {
    std::uint64_t number = 0;  // grows by one with every run the owner starts
    bool kept = true;          // false when the run failed and the document holds no result
    run_summary summary;
};

}  // namespace lumora
