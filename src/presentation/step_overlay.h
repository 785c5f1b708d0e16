#pragma once

#include <array>
#include <cstddef>

#include "numeric/real_vector.h"
#include "optimization/step_records.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

// The colour of what a step looked at, drawn over the map and the path: white stands out
// against every colour band and against the black path.
inline constexpr rgb32 step_overlay_colour = white_rgb32;

// Draws what step k of a recorded run looked at over a plot of rectangle shown (origin at the
// area's top-left corner): its points as 2 x 2 marks, the interval a line search searched as a
// segment between its ends, a simplex as its closed outline, a search direction as a segment
// from the step's start with a short bar across its tip; then the step's own approximation,
// point, ringed. Nothing for a step the record does not hold or a record of fewer than two
// coordinates.
void draw_step_overlay(raster_surface& surface, const step_records& steps, std::size_t k,
                       std::span<const double> point, const plot_area& area,
                       const std::array<RealVector, 2>& shown);

}  // namespace lumora
