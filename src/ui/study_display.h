#pragma once

#include <optional>
#include <string>
#include <vector>

#include "presentation/raster_surface.h"

namespace lumora {

// What the view shows of a finished study in place of the result's results block and chart:
// the summary's lines and, for two variables, the picture of the basins of attraction in place
// of the plot. The study controller fills it, and the view only draws what is here: a further
// picture of the study (its runtime curves, for any number of variables) is a field of its own
// beside picture, made by the controller from the same runs and drawn by the view next to it.
struct study_display {
    std::optional<raster_surface> picture;  // the basins, two variables only
    std::vector<std::string> table;
};

}  // namespace lumora
