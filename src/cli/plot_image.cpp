#include "cli/plot_image.h"

#include <new>

#include "presentation/path_markers.h"
#include "presentation/png_export.h"
#include "presentation/result_picture.h"
#include "problem/clumora_doc.h"

namespace lumora {

std::optional<std::vector<unsigned char>> plot_png(ClumoraDoc& doc, bool markers,
                                                   const plot_options& options) {
    // A fresh cache holds the same colours as the window's: a restart changes neither the
    // rectangle nor the objective. A slice is the window's first one, along x_1 and x_2.
    kept_pictures cache;
    std::optional<result_picture> plot =
        paint_result_picture(doc, cache, view_plot_area, {}, options);
    if (!plot) {
        return std::nullopt;
    }
    if (markers && plot->kind == picture_kind::map) {
        draw_path_ends(plot->image, doc.optimizer->approximations, view_plot_area,
                       options.shown(doc.optimizer->rectangle));
    }
    std::optional<std::vector<unsigned char>> png = encode_png(plot->image);
    if (!png) {
        // The encoder fails on a picture of this size only when it gets no memory.
        throw std::bad_alloc();
    }
    return png;
}

}  // namespace lumora
