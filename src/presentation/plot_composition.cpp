/*
 * Composes the plot of a two-variable result in layers on a new surface, each covering the one
 * before. The colour map comes through a cache that is kept between paints and emptied when the
 * settings' map revision changes.
 */
#include "presentation/plot_composition.h"

#include "presentation/known_minima_marks.h"
#include "presentation/path_composer.h"
#include "problem/clumora_doc.h"
#include "support/checked_conversion.h"

namespace lumora {
void draw_approximations(raster_surface& surface, const optimization& optimizer,
                         const plot_area& area) {
    // A new composer has drawn nothing yet, so this one call covers the path from its first
    // element.
    path_composer composer(area, optimizer.rectangle);
    composer.draw_up_to(surface, optimizer.approximations, optimizer.approximations.size());
}

raster_surface compose_plot(const plot_area& area, colour_cache& cache,
                            const optimization& optimizer) {
    raster_surface surface(clamp_to_int32(area.width()), clamp_to_int32(area.height()));
    // The map goes first because the rings and the path must stay visible on top of it.
    paint_colour_map(surface, cache, area, optimizer);
    draw_known_minima(surface, optimizer, area);
    draw_approximations(surface, optimizer, area);
    return surface;
}

colour_cache& kept_colour_map::for_revision(std::uint64_t map_revision) {
    // Before the first use the revision is empty, which differs from every number, so even
    // revision 0 is recorded.
    if (revision_ != map_revision) {
        cache_.clear();
        revision_ = map_revision;
    }
    return cache_;
}

std::optional<raster_surface> paint_plot(const ClumoraDoc& doc, kept_colour_map& map,
                                         const plot_area& area) {
    if (doc.two_dimensional == 0 || !doc.optimizer) {
        return std::nullopt;
    }
    return compose_plot(area, map.for_revision(doc.settings.map_revision), *doc.optimizer);
}

}  // namespace lumora
