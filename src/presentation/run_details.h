#pragma once

#include <string>
#include <vector>

#include "optimization/optimization_run.h"
#include "presentation/convergence_chart.h"

namespace lumora {

// What a learner needs to compare runs, below the results block: the method and whether it
// seeks the maximum or the minimum, the start of the path, the steps, evaluations and time,
// why the run ended, and the best value on the path with its step, said plainly when the run
// ended elsewhere. chart holds the objective's values along result's path (the best is taken
// from its samples, so a sampled path names the best sampled step). One text per line.
std::vector<std::string> run_details_lines(const optimization_run& result,
                                           const convergence_chart& chart);

// The results report followed by a blank line and the details, as one text for the clipboard.
std::string results_with_details(const std::string& report,
                                 const std::vector<std::string>& details);

}  // namespace lumora
