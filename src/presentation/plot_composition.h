#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "optimization/optimization_run.h"
#include "presentation/colour_map.h"
#include "presentation/log_colours.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

class ClumoraDoc;

// Draws the path of the approximations over surface (origin at the area's top-left corner):
// a red 4 x 4 marker centred on the first element, then for each later element a black line
// from the previous one (end pixel excluded) and a black 4 x 4 marker centred on it. Steps that
// would cover nothing new are skipped (see path_composer).
void draw_approximations(raster_surface& surface, const optimization_run& optimizer,
                         const plot_area& area);

// What the plot of a two-variable result shows besides the map and the path: both off at first,
// where the plot is the plain one.
struct plot_options {
    // The step of a replay, when the plot shows one: each path is drawn up to its own
    // min(step, last step), and over it what the first run's step looked at, when its steps
    // were recorded. None draws the whole paths and nothing more.
    std::optional<std::size_t> step = std::nullopt;
    colour_scaling scaling = colour_scaling::linear;  // how the map spreads its colour levels
    bool contours = false;  // lines at the borders of the colour levels, under the path
    // The rectangle the plot shows, when it is not the problem's: the map is sampled over it
    // at full resolution and the path and the rings map through it. It may reach outside the
    // problem's rectangle, where the function is still defined; the path is cut at its edges.
    std::optional<std::array<RealVector, 2>> view;

    // The rectangle shown for a problem of rectangle.
    [[nodiscard]] const std::array<RealVector, 2>& shown(
        const std::array<RealVector, 2>& rectangle) const {
        return view ? *view : rectangle;
    }

    friend bool operator==(const plot_options&, const plot_options&) = default;
};

// The whole plot of a two-variable result: a W x H image with the colour map (from cache,
// filled first when empty, with options' scaling over the rectangle shown), the contour lines
// when asked for, the rings of a gallery example's known minima, and the path of the
// approximations over them.
raster_surface compose_plot(const plot_area& area, colour_cache& cache,
                            const optimization_run& optimizer, const plot_options& options = {});

// The colour of the path of run k of a comparison (0 the first, drawn black as a single run is),
// and its name for the key: black, blue, magenta, white, cyan, orange, brown, then round again.
rgb32 compared_path_colour(std::size_t k);
std::string_view compared_path_colour_name(std::size_t k);

// The further runs of a comparison over a plot composed for the first: each path in its colour
// (compared_path_colour from 1 on), ringed at its end in that colour, and then the first run's
// end ringed in black, so that every run's end is marked where paths cross.
// With step, each path is drawn up to its own min(step, last step). With view (the rectangle
// the plot shows instead of the problem's), every path and ring maps through it.
void draw_compared_paths(raster_surface& surface, const optimization_run& first,
                         const std::vector<const optimization_run*>& further, const plot_area& area,
                         std::optional<std::size_t> step = {},
                         const std::optional<std::array<RealVector, 2>>& view = std::nullopt);

// The colour map's cache with the settings' map revision it was made for. The settings count
// the commits that change the map's inputs; the view keeps this note instead of clearing
// anything of theirs.
class kept_colour_map {
  public:
    // The cache for the settings' map_revision and the colours' scaling: emptied first when it
    // was made for another.
    colour_cache& for_revision(std::uint64_t map_revision,
                               colour_scaling scaling = colour_scaling::linear,
                               const std::optional<std::array<RealVector, 2>>& view = {});

  private:
    colour_cache cache_;
    std::optional<std::uint64_t> revision_;  // none before the first use
    colour_scaling scaling_ = colour_scaling::linear;
    std::optional<std::array<RealVector, 2>> view_;
};

// What the view shows in its plot area for the document's current result: nothing unless the
// last run had two variables; otherwise the composed plot, with the colour map of map for the
// settings' map revision, and the paths of a comparison's further runs over it
// (draw_compared_paths). Nothing of the document changes.
std::optional<raster_surface> paint_plot(const ClumoraDoc& doc, kept_colour_map& map,
                                         const plot_area& area, const plot_options& options = {});

}  // namespace lumora
