#pragma once

#include <ostream>

#include "optimization/optimization.h"

namespace lumora {

// Writes every element of result's approximations, in order, one per line: its coordinates
// separated by one blank, each as "%.17g" in the classic "C" locale, so that the doubles can be
// read back exactly.
void write_trace(std::ostream& stream, const optimization& result);

}  // namespace lumora
