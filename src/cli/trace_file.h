#pragma once

#include <ostream>

#include "optimization/optimization.h"

namespace lumora {

// Writes every element of result's approximations, in order, one per line: its coordinates
// separated by one blank, each as "%.17g" in the classic "C" locale, so that the doubles can be
// read back exactly.
void write_trace(std::ostream& stream, const optimization& result);

// Writes the objective's value at every element of result's approximations, in order, one per
// line: the step number (0 for the first element), one blank, and the value as "%.17g" in the
// classic "C" locale. Line k's value is the objective at line k of the trace, exactly.
void write_values(std::ostream& stream, const optimization& result);

}  // namespace lumora
