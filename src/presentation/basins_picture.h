#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "numeric/real_vector.h"
#include "optimization/optimization_run.h"
#include "presentation/colour_map.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

// The colours that tell optima apart, k-th optimum palette[k mod size]: a qualitative palette
// (orange, sky blue, bluish green, yellow, blue, vermilion, reddish purple, black) that stays
// readable over the colour map, each mark drawn with a white outline.
inline constexpr std::array<rgb32, 8> optimum_palette = {
    make_rgb32(230, 159, 0),   make_rgb32(86, 180, 233), make_rgb32(0, 158, 115),
    make_rgb32(240, 228, 66),  make_rgb32(0, 114, 178),  make_rgb32(213, 94, 0),
    make_rgb32(204, 121, 167), make_rgb32(0, 0, 0)};

rgb32 optimum_colour(std::uint32_t optimum);

// The basins of attraction of a study, drawn over surface (origin at the area's top-left
// corner) with the plot's own mapping: each start, in order, as a 3 x 3 dot in the colour of
// the optimum its run reached (optimum_of_start[i] for starts[i]) inside a white 5 x 5 square;
// then each optimum, the last first so that the best lies on top, as a ring of radius 6 pixels
// in its colour between white rings of radius 5 and 7.
void draw_basins(raster_surface& surface, const plot_area& area,
                 const std::array<RealVector, 2>& rectangle, std::span<const RealVector> starts,
                 std::span<const std::uint32_t> optimum_of_start,
                 std::span<const RealVector> optima);

// The whole picture of a study of two variables: the colour map of the problem (from cache,
// filled first when empty) and the basins over it.
raster_surface compose_basins(const plot_area& area, colour_cache& cache,
                              const optimization_problem& problem,
                              std::span<const RealVector> starts,
                              std::span<const std::uint32_t> optimum_of_start,
                              std::span<const RealVector> optima);

}  // namespace lumora
