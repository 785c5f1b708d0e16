#include "presentation/known_minima_marks.h"

#include <algorithm>

#include "problem/examples.h"

namespace lumora {

void draw_ring(raster_surface& surface, pixel centre) {
    constexpr std::int32_t r = known_minimum_ring_radius;
    // Distances d with r - 1/2 <= d < r + 1/2, in whole numbers: 4 d^2 against (2r -+ 1)^2.
    constexpr std::int32_t inner = (2 * r - 1) * (2 * r - 1);
    constexpr std::int32_t outer = (2 * r + 1) * (2 * r + 1);
    for (std::int32_t dy = -r; dy <= r; ++dy) {
        for (std::int32_t dx = -r; dx <= r; ++dx) {
            const std::int32_t four_d2 = 4 * (dx * dx + dy * dy);
            if (inner <= four_d2 && four_d2 < outer) {
                surface.set_pixel(centre.column + dx, centre.row + dy, white_rgb32);
            }
        }
    }
}

void draw_known_minima(raster_surface& surface, const optimization& optimizer,
                       const plot_area& area) {
    if (!optimizer.objective || optimizer.rectangle[1].size() != 2) {
        return;
    }
    const auto& gallery = example_gallery();
    const auto example =
        std::find_if(gallery.begin(), gallery.end(), [&](const example_problem& candidate) {
            return candidate.formula == optimizer.objective->name;
        });
    if (example == gallery.end()) {
        return;
    }
    for (const known_minimum& minimum : example->minima) {
        if (minimum.point.size() == 2) {
            // Where the path would mark the point.
            draw_ring(surface, point_to_pixel(area, minimum.point, optimizer.rectangle));
        }
    }
}

}  // namespace lumora
