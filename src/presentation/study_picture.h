#pragma once

#include <optional>
#include <vector>

#include "presentation/colour_legend.h"
#include "presentation/raster_surface.h"
#include "problem/function_method.h"
#include "study/study_run.h"
#include "study/study_summary.h"

namespace lumora {

// The picture of a study of two variables, the same in the window and in lumora-cli: the colour map
// of the committed settings' problem with the basins of attraction of method's runs over it.
raster_surface study_picture(const Function_Method& settings, const std::vector<study_run>& runs,
                             const study_summary& summary, study_method method);

// The same picture with the legend of the colour map under it (that of the whole rectangle,
// whatever view the window's own map shows).
struct study_map {
    raster_surface picture;
    std::optional<colour_legend> legend;
};
study_map study_picture_with_legend(const Function_Method& settings,
                                    const std::vector<study_run>& runs,
                                    const study_summary& summary, study_method method);

// The same picture as the bytes of a PNG file; nothing when it could not be encoded.
std::optional<std::vector<unsigned char>> study_png(const Function_Method& settings,
                                                    const std::vector<study_run>& runs,
                                                    const study_summary& summary,
                                                    study_method method);

}  // namespace lumora
