#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>

#include "optimization/optimization_run.h"

namespace lumora {

// Writes every element of result's approximations, in order, one per line: its coordinates
// separated by one blank, each as "%.17g" in the classic "C" locale, so that the doubles can be
// read back exactly.
void write_trace(std::ostream& stream, const optimization_run& result);

// Writes the objective's value at every element of result's approximations, in order, one per
// line: the step number (0 for the first element), one blank, and the value as "%.17g" in the
// classic "C" locale. Line k's value is the objective at line k of the trace, exactly. With
// evaluations (as for write_steps), each line starts with the evaluations the run had made when
// the element was kept instead of the step number: the chart's data against evaluations.
void write_values(std::ostream& stream, const optimization_run& result,
                  std::optional<std::span<const std::uint64_t>> evaluations = std::nullopt);

// Writes a CSV of result's approximations: the header
// "step,evaluations,value,best,gradient_norm,step_length", then one row per element, in order:
// its index from 0; the objective evaluations the run had made when the element was kept (0 for
// the start; evaluations[k - 1] for element k); the objective's value there; the best value of
// the elements so far (by the run's sense, values that are not finite never best; empty while
// there is none); for a method that steers by the gradient, the norm of the objective's
// numerical gradient there (evaluated afresh, not counted), otherwise empty; and the distance
// from the element before (empty for the start). Numbers as "%.17g".
void write_steps(std::ostream& stream, const optimization_run& result,
                 std::span<const std::uint64_t> evaluations);

}  // namespace lumora
