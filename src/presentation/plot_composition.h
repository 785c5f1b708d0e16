#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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

// The colour of the path of run k of a comparison (0 the first, drawn black as a single run is),
// and its name for the key: black, blue, magenta, white, cyan, orange, brown, then round again.
rgb32 compared_path_colour(std::size_t k);
std::string_view compared_path_colour_name(std::size_t k);

// The further runs of a comparison over a plot composed for the first: each path in its colour
// (compared_path_colour from 1 on), ringed at its end in that colour, and then the first run's
// end ringed in black, so that every run's end is marked where paths cross.
void draw_compared_paths(raster_surface& surface, const optimization& first,
                         const std::vector<const optimization*>& further, const plot_area& area);

// The colour map's cache with the settings' map revision it was made for. The settings count
// the commits that change the map's inputs; the view keeps this note instead of clearing
// anything of theirs.
class kept_colour_map {
  public:
    // The cache for the settings' map_revision: emptied first when it was made for another.
    colour_cache& for_revision(std::uint64_t map_revision);

  private:
    colour_cache cache_;
    std::optional<std::uint64_t> revision_;  // none before the first use
};

// What the view shows in its plot area for the document's current result: nothing unless the
// last run had two variables; otherwise the composed plot, with the colour map of map for the
// settings' map revision, and the paths of a comparison's further runs over it
// (draw_compared_paths). Nothing of the document changes.
std::optional<raster_surface> paint_plot(const ClumoraDoc& doc, kept_colour_map& map,
                                         const plot_area& area);

}  // namespace lumora
