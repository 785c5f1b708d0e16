#pragma once

#include <array>
#include <cstdint>

#include "numeric/real_vector.h"
#include "optimization/path_store.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

// The rings that mark where the path starts and ends: three rings one pixel wide around the
// point's pixel, at radius path_marker_radius between two at one pixel less and more, so that
// each reads on any colour of the map: the start's white between black, the end's black
// between white.
inline constexpr std::int32_t path_marker_radius = 8;

// Draws the start's ring around the first element of path and the end's ring around the last,
// at their pixels as the path's mapping gives them (the end's ring last, on top), over a
// surface whose origin is the area's top-left corner. Nothing for a path of no elements or of
// fewer than two coordinates.
void draw_path_ends(raster_surface& surface, const path_store& path, const plot_area& area,
                    const std::array<RealVector, 2>& rectangle);

}  // namespace lumora
