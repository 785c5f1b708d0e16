#include "cli/plot_image.h"

#include <new>

#include "presentation/colour_map.h"
#include "presentation/path_markers.h"
#include "presentation/plot_composition.h"
#include "presentation/png_export.h"
#include "problem/clumora_doc.h"

namespace lumora {

std::optional<std::vector<unsigned char>> plot_png(ClumoraDoc& doc, bool markers) {
    if (!doc.optimizer || doc.two_dimensional == 0) {
        return std::nullopt;
    }
    // A fresh cache holds the same colours as the window's: a restart changes neither the
    // rectangle nor the objective.
    kept_colour_map cache;
    std::optional<raster_surface> plot = paint_plot(doc, cache, view_plot_area);
    if (!plot) {
        return std::nullopt;
    }
    if (markers) {
        draw_path_ends(*plot, doc.optimizer->approximations, view_plot_area,
                       doc.optimizer->rectangle);
    }
    std::optional<std::vector<unsigned char>> png = encode_png(*plot);
    if (!png) {
        // The encoder fails on a picture of this size only when it gets no memory.
        throw std::bad_alloc();
    }
    return png;
}

}  // namespace lumora
