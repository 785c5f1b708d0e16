#pragma once

#include "optimization/optimization_run.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

// The radius of the ring that marks a known minimum, in pixels.
inline constexpr std::int32_t known_minimum_ring_radius = 5;

// A white ring one pixel wide around centre: the pixels whose distance from it rounds to the
// radius. Pixels off the surface are left out.
void draw_ring(raster_surface& surface, pixel centre);

// When the optimizer's objective is the formula of a gallery example of two variables, marks
// each of the example's known global minima with a ring at its pixel (the path's mapping);
// draws nothing for any other objective.
void draw_known_minima(raster_surface& surface, const optimization_run& optimizer,
                       const plot_area& area);

// The same for a plot of rectangle shown, a view of the problem's.
void draw_known_minima(raster_surface& surface, const optimization_run& optimizer,
                       const plot_area& area, const std::array<RealVector, 2>& shown);

}  // namespace lumora
