#pragma once

#include <optional>
#include <string>
#include <vector>

#include "presentation/raster_surface.h"

namespace lumora {

// What the view shows of a finished study in place of the result's results block and chart:
// the summary's lines and, for two variables, the picture of the basins of attraction in place
// of the plot.
struct study_display {
    std::optional<raster_surface> picture;
    std::vector<std::string> table;
};

}  // namespace lumora
