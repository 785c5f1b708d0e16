#pragma once

#include <cstdint>
#include <optional>

#include "optimization/optimization.h"
#include "presentation/colour_map.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

class ClumoraDoc;

// Draws the path of the approximations over surface (origin at the area's top-left corner):
// a red 4 x 4 marker centred on the first element, then for each later element a black line
// from the previous one (end pixel excluded) and a black 4 x 4 marker centred on it. Steps that
// would cover nothing new are skipped (see path_composer).
void draw_approximations(raster_surface& surface, const optimization& optimizer,
                         const plot_area& area);

// The whole plot of a two-variable result: a W x H image with the colour map (from cache,
// filled first when empty), the rings of a gallery example's known minima, and the path of the
// approximations over them.
raster_surface compose_plot(const plot_area& area, colour_cache& cache,
                            const optimization& optimizer);

// Before the plot of a two-variable result is painted: when the problem has changed
// (map_outdated set), the cache is emptied and the flag cleared. The paint of any other result
// touches neither, so the flag waits for the next two-variable paint.
void refresh_colour_cache(std::int32_t two_dimensional, std::int32_t& map_outdated,
                          colour_cache& cache);

// What the view shows in its plot area for the document's current result: nothing unless the
// last run had two variables; otherwise the composed plot, after refresh_colour_cache.
std::optional<raster_surface> paint_plot(ClumoraDoc& doc, colour_cache& cache,
                                         const plot_area& area);

}  // namespace lumora
