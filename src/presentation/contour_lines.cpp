#include "presentation/contour_lines.h"

#include <algorithm>
#include <cmath>

namespace lumora {
std::vector<double> legend_borders(const colour_legend& legend) {
    std::vector<double> borders;
    for (std::size_t k = 0; k + 1 < legend.levels.size(); ++k) {
        const double border = legend.levels[k].low;
        if (std::isfinite(border)) {
            borders.push_back(border);
        }
    }
    std::reverse(borders.begin(), borders.end());  // the legend runs from the largest down
    return borders;
}

contour_field contour_field_of(const colour_cache& cache) {
    contour_field field;
    const colour_scale* scale = cache.scale();
    if (scale == nullptr) {
        return field;
    }
    // The borders on the scale's own values, where the colours change.
    field.levels = legend_borders(legend_of(*scale, cache.non_finite_samples()));
    field.grid = {cache.width(), cache.height(), cache.samples(), cache.log_shift()};
    return field;
}

}  // namespace lumora
