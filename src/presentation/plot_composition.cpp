#include "presentation/plot_composition.h"

#include "numeric/checked_conversion.h"
#include "problem/clumora_doc.h"

namespace lumora {
namespace {

constexpr std::int32_t marker_size = 4;

// The marker's top-left corner lies two pixels up and left of the point's pixel.
void draw_marker(raster_surface& surface, pixel at, rgb32 colour) {
    surface.fill_solid_rect(clamp_to_int32(std::int64_t{at.column} - 2),
                            clamp_to_int32(std::int64_t{at.row} - 2), marker_size, marker_size,
                            colour);
}

}  // namespace

void draw_approximations(raster_surface& surface, const optimization& optimizer,
                         const plot_area& area) {
    const path_store& path = optimizer.approximations;
    const std::size_t count = path.size();
    if (count == 0) {
        return;
    }
    surface.set_pen(black_rgb32);
    const pixel first = point_to_pixel(area, path[0], optimizer.rectangle);
    surface.move_to(first.column, first.row);
    draw_marker(surface, first, red_rgb32);
    for (std::size_t i = 1; i < count; ++i) {
        const pixel next = point_to_pixel(area, path[i], optimizer.rectangle);
        surface.line_to(next.column, next.row);
        draw_marker(surface, next, black_rgb32);
    }
}

raster_surface compose_plot(const plot_area& area, colour_cache& cache,
                            const optimization& optimizer) {
    raster_surface surface(clamp_to_int32(area.width()), clamp_to_int32(area.height()));
    paint_colour_map(surface, cache, area, optimizer);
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
