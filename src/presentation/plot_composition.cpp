#include "presentation/plot_composition.h"

#include "presentation/contour_lines.h"
#include "presentation/known_minima_marks.h"
#include "presentation/path_composer.h"
#include "problem/clumora_doc.h"
#include "support/checked_conversion.h"
#include "support/parallel_blocks.h"

namespace lumora {
namespace {

void draw_path(raster_surface& surface, const optimization& optimizer, const plot_area& area,
               const std::array<RealVector, 2>& shown) {
    path_composer composer(area, shown);
    composer.draw_up_to(surface, optimizer.approximations, optimizer.approximations.size());
}

}  // namespace

void draw_approximations(raster_surface& surface, const optimization& optimizer,
                         const plot_area& area) {
    path_composer composer(area, optimizer.rectangle);
    composer.draw_up_to(surface, optimizer.approximations, optimizer.approximations.size());
}

raster_surface compose_plot(const plot_area& area, colour_cache& cache,
                            const optimization& optimizer, const plot_options& options) {
    raster_surface surface(clamp_to_int32(area.width()), clamp_to_int32(area.height()));
    const std::array<RealVector, 2>& shown = options.shown(optimizer.rectangle);
    if (cache.empty()) {
        cache.fill(area, *optimizer.objective, shown, hardware_thread_count(), options.scaling);
    }
    cache.paint(surface);
    if (options.contours) {
        draw_contour_lines(surface, cache);
    }
    draw_known_minima(surface, optimizer, area, shown);
    draw_path(surface, optimizer, area, shown);
    return surface;
}

colour_cache& kept_colour_map::for_revision(std::uint64_t map_revision, colour_scaling scaling,
                                            const std::optional<std::array<RealVector, 2>>& view) {
    if (revision_ != map_revision || scaling_ != scaling || view_ != view) {
        cache_.clear();
        revision_ = map_revision;
        scaling_ = scaling;
        view_ = view;
    }
    return cache_;
}

std::optional<raster_surface> paint_plot(const ClumoraDoc& doc, kept_colour_map& map,
                                         const plot_area& area, const plot_options& options) {
    if (doc.two_dimensional == 0 || !doc.optimizer) {
        return std::nullopt;
    }
    return compose_plot(area,
                        map.for_revision(doc.settings.map_revision, options.scaling, options.view),
                        *doc.optimizer, options);
}

}  // namespace lumora
