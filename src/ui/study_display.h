#pragma once

#include <string>
#include <vector>

#include "presentation/raster_surface.h"

namespace lumora {

// What the view shows of a finished study in place of the result's plot and results block:
// the picture of the basins of attraction and the summary's lines.
struct study_display {
    raster_surface picture;
    std::vector<std::string> table;
};

}  // namespace lumora
