/*
 * Marks both ends of a path with triple rings that leave the point's own pixel uncovered. Each end
 * is mapped to its pixel separately, without walking the path between them.
 */
#include "presentation/path_markers.h"

namespace lumora {

namespace {

void draw_marker(raster_surface& surface, pixel at, rgb32 middle, rgb32 outline) {
    surface.draw_ring(at.column, at.row, path_marker_radius - 1, outline);
    surface.draw_ring(at.column, at.row, path_marker_radius, middle);
    surface.draw_ring(at.column, at.row, path_marker_radius + 1, outline);
}

}  // namespace

void draw_path_ends(raster_surface& surface, const path_store& path, const plot_area& area,
                    const std::array<RealVector, 2>& rectangle) {
    if (path.empty() || path.dimension() < 2) {
        return;
    }
    draw_marker(surface, point_to_pixel(area, path[0], rectangle), white_rgb32, black_rgb32);
    // With a single element both markers share a pixel, and this one replaces the start's colours.
    draw_marker(surface, point_to_pixel(area, path[path.size() - 1], rectangle), black_rgb32,
                white_rgb32);
}

}  // namespace lumora
