#pragma once

#include <optional>
#include <string>
#include <vector>

#include "presentation/raster_surface.h"

namespace lumora {

// What the view shows of a finished study in place of the result's results block and chart:
// the summary's lines, for two variables the picture of the basins of attraction in place of
// the plot, and for any number of variables the runtime ECDF below the table. The study
// controller fills it, and the view only draws what is here.
struct study_display {
    std::optional<raster_surface> picture;  // the basins, two variables only
    std::vector<std::string> table;
    std::optional<raster_surface> curves;  // the runtime ECDF, as lumora-cli's --ecdf draws it
};

}  // namespace lumora
