#pragma once

#include <optional>

#include "presentation/function_slice.h"
#include "presentation/plot_composition.h"
#include "presentation/plot_mapping.h"
#include "presentation/result_figure.h"
#include "presentation/result_picture.h"

namespace lumora {

class ClumoraDoc;

// The parts of the figure of the document's result in area: its picture as
// paint_result_picture makes it (with the rings at the path's ends over a map when markers is
// set), its frame, the legend of the map's or the slice's colours, the key of a comparison's
// runs over a map, and the slice's title. Nothing while the document holds no result.
std::optional<figure_parts> result_figure_parts(const ClumoraDoc& doc, kept_pictures& kept,
                                                const plot_area& area, slice_axes axes = {},
                                                const plot_options& options = {},
                                                bool markers = false);

// The same parts around a picture already painted (paint_result_picture, with its rings
// drawn where they are shown): its legend from the colour map it was composed from, the key
// and the title. The view builds its figure from the picture it keeps, without composing it
// again.
figure_parts figure_parts_of(const ClumoraDoc& doc, kept_pictures& kept, result_picture picture,
                             slice_axes axes = {}, const plot_options& options = {});

}  // namespace lumora
