/*
 * Finds the run's objective among the gallery examples by its formula and rings the known minima
 * of the match on the plot. The overload without a view passes the problem's own rectangle, so
 * both share one search and one mapping.
 */
#include "presentation/known_minima_marks.h"

#include <algorithm>

#include "problem/examples.h"

namespace lumora {

void draw_ring(raster_surface& surface, pixel centre) {
    surface.draw_ring(centre.column, centre.row, known_minimum_ring_radius, white_rgb32);
}

void draw_known_minima(raster_surface& surface, const optimization_run& optimizer,
                       const plot_area& area) {
    draw_known_minima(surface, optimizer, area, optimizer.problem.rectangle);
}

void draw_known_minima(raster_surface& surface, const optimization_run& optimizer,
                       const plot_area& area, const std::array<RealVector, 2>& shown) {
    // The objective may be null, so this test has to come before its name is read in the search.
    if (!optimizer.problem.objective || optimizer.problem.rectangle[1].size() != 2) {
        return;
    }
    const auto& gallery = example_gallery();
    const auto example =
        std::find_if(gallery.begin(), gallery.end(), [&](const example_problem& candidate) {
            return candidate.formula == optimizer.problem.objective->name;
        });
    if (example == gallery.end()) {
        return;
    }
    for (const known_minimum& minimum : example->minima) {
        // A minimum with another number of coordinates has no place in the plane.
        if (minimum.point.size() == 2) {
            // Where the path would mark the point.
            draw_ring(surface, point_to_pixel(area, minimum.point, shown));
        }
    }
}

}  // namespace lumora
