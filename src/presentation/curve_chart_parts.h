#pragma once

#include <cstddef>
#include <string>

#include "presentation/raster_surface.h"
#include "study/runtime_curves.h"

// What the charts of a study's runtime curves (the runtime ECDF, the average runtime per target
// and the fixed-budget view) share: the words that say what the targets are measured from, and
// each method's colour.
namespace lumora::curve_chart_parts {

// "against the known minimum 0", "against the target V" or "against the study's best V".
std::string reference_text(const runtime_curves& curves);

// The colour of the k-th method of a study's curves: its path's in a comparison of the same
// methods, with white (unseen on the chart's white) grey.
rgb32 method_colour(std::size_t k);

}  // namespace lumora::curve_chart_parts
