#pragma once

#include <string>

#include "presentation/line_chart.h"
#include "study/runtime_curves.h"

namespace lumora {

// The average runtime per target of a study as a chart, the same on the command line and in the
// window, as the benchmarking field draws it: x the target's distance Δf from f_opt (log axis,
// 10^2 at the left down to 10^-8 at the right), y the average runtime in evaluations (log axis);
// one line with a mark on each target per method, in the colour of its path in a comparison of
// the same methods (white drawn grey). A target that no run of a method reached has no average
// runtime and is left out of that method's line; the note under the title says how many targets
// each method never reached. The title names the problem and what the targets are measured
// from.
line_chart runtime_art_chart(const runtime_curves& curves, const std::string& problem_name);

// The title of that chart: "Average runtime of <problem> against the known minimum 0", "...
// against the target V" or "... against the study's best V".
std::string runtime_art_title(const runtime_curves& curves, const std::string& problem_name);

// The note of that chart: "Never reached (of 51 targets): cauchy 12, random 0", or with no
// method "No runs with targets".
std::string runtime_art_note(const runtime_curves& curves);

}  // namespace lumora
