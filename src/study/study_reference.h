#pragma once

#include <optional>

#include "problem/function_method.h"

namespace lumora {

// The value a study of the committed settings can judge its runs against without being told:
// the known global minimum of a gallery example, when the function box holds the example's
// formula, the study seeks the minimum and one of the example's known minima lies in the
// closed rectangle. None for any other problem, which is then judged against the study's best.
std::optional<double> known_minimum_of(const Function_Method& settings);

}  // namespace lumora
