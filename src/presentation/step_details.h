#pragma once

#include <cstddef>
#include <string>

#include "optimization/optimization_run.h"

namespace lumora {

// The step of a replay a run shows at step k: its own last step when k is beyond it.
std::size_t shown_step(const optimization_run& run, std::size_t k);

// What a replay says of step k of run (see shown_step), on one line: "Step 3 of 12: (0.5, 0.25),
// value 1.5, gradient norm 0.02, step length 0.1, 24 evaluations". The gradient norm is left out
// for a method without one; the point, the value and the length are all the record keeps of a
// run recorded without its steps' record: "Step 3 of 12: (0.5, 0.25)". Empty for a run without
// a path.
std::string step_details_line(const optimization_run& run, std::size_t k);

}  // namespace lumora
