#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "presentation/line_chart.h"
#include "presentation/line_chart_layout.h"
#include "study/runtime_curves.h"
#include "study/study_run.h"

namespace lumora {

// The most runs of a method whose own curves are drawn behind its line: the first ones, in the
// order of runs. More would only darken the picture into one smear, while its layout (kept by
// the window to tell which curve a click is on) grows with them.
inline constexpr std::size_t faint_curves_per_method = 1000;

// The runtime ECDF of a study as a chart, the same on the command line and in the window: x the
// evaluations (log axis), y the share of (run, target) pairs reached; one step series per
// method in the colour of its path in a comparison of the same methods (compared_path_colour,
// white drawn grey), each run's own curve faint behind its method's line in the order of runs
// (up to faint_curves_per_method of them),
// the methods' budgets as dashed markers, and a title naming the problem and what the targets
// are measured from. runs are the study's runs (any order); without them there are no faint
// curves.
line_chart runtime_ecdf_chart(const runtime_curves& curves, std::span<const study_run> runs,
                              const std::string& problem_name);

// The title of that chart: "Runtime ECDF of <problem> against the known minimum 0", "... against
// the target V" or "... against the study's best V".
std::string runtime_ecdf_title(const runtime_curves& curves, const std::string& problem_name);

// The run that a faint curve of the chart stands for: its index in runs (as given to
// runtime_ecdf_chart); nothing for a method's own line or a source the chart does not have.
std::optional<std::size_t> ecdf_run_of(const runtime_curves& curves,
                                       std::span<const study_run> runs, const chart_source& source);

// The faint curve of a laid-out chart drawn nearest to the pixel at, no further than reach
// pixels from one of its lines (the later drawn of two as near): its source; nothing when none
// is that near.
std::optional<chart_source> faint_curve_at(const line_chart_layout& layout, pixel at,
                                           std::int32_t reach);

}  // namespace lumora
