#pragma once

#include <cstddef>
#include <string>

#include "presentation/line_chart.h"
#include "study/runtime_curves.h"

namespace lumora {

// The Δf drawn for runs that never got below the first target's 10^2: the plot's top edge.
double above_targets_delta();

// How many of fixed_budgets the fixed-budget view of a method shows: those up to its largest
// budget; without a budget, those up to the first at which the runs stand as at their ends
// (from there on nothing changes).
std::size_t shown_budget_count(const method_curves& method);

// The fixed-budget view of a study as a chart, the same on the command line and in the window:
// x the budget in evaluations (log axis, the budgets 1, 10, ..., 10^7 that a method shows), y the
// best Δf reached within it (log axis); per method in the colour of its path in a comparison of
// the same methods (white drawn grey) the median as a line with a mark at each budget and the
// first and third quartiles as two thin lighter lines, each a reached_quartile of the
// fixed-budget counts, drawn at its target's Δf; a quartile above the first target at the top
// edge (above_targets_delta). The title names the problem and what the targets are measured
// from; the note says how the quartiles are known.
line_chart fixed_budget_chart(const runtime_curves& curves, const std::string& problem_name);

// The title of that chart: "Fixed-budget view of <problem> against the known minimum 0", ...
std::string fixed_budget_title(const runtime_curves& curves, const std::string& problem_name);

}  // namespace lumora
