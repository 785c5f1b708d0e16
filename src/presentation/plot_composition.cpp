#include "presentation/plot_composition.h"

#include "numeric/checked_conversion.h"
#include "presentation/known_minima_marks.h"
#include "presentation/path_composer.h"
#include "problem/clumora_doc.h"

namespace lumora {
void draw_approximations(raster_surface& surface, const optimization& optimizer,
                         const plot_area& area) {
    path_composer composer(area, optimizer.rectangle);
    composer.draw_up_to(surface, optimizer.approximations, optimizer.approximations.size());
}

raster_surface compose_plot(const plot_area& area, colour_cache& cache,
                            const optimization& optimizer) {
    raster_surface surface(clamp_to_int32(area.width()), clamp_to_int32(area.height()));
    paint_colour_map(surface, cache, area, optimizer);
    draw_known_minima(surface, optimizer, area);
    draw_approximations(surface, optimizer, area);
    return surface;
}

void refresh_colour_cache(std::int32_t two_dimensional, std::int32_t& map_outdated,
                          colour_cache& cache) {
    if (two_dimensional != 0 && map_outdated != 0) {
        cache.clear();
        map_outdated = 0;
    }
}

std::optional<raster_surface> paint_plot(ClumoraDoc& doc, colour_cache& cache,
                                         const plot_area& area) {
    if (doc.two_dimensional == 0 || !doc.optimizer) {
        return std::nullopt;
    }
    refresh_colour_cache(doc.two_dimensional, doc.settings.map_outdated, cache);
    return compose_plot(area, cache, *doc.optimizer);
}

}  // namespace lumora
