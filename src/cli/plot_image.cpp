#include "cli/plot_image.h"

#include <new>
#include <utility>

#include "presentation/path_markers.h"
#include "presentation/png_export.h"
#include "presentation/result_figure_files.h"
#include "presentation/result_figure_parts.h"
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
        draw_path_ends(plot->image, doc.first_run()->approximations(), view_plot_area,
                       options.shown(doc.first_run()->problem.rectangle));
    }
    std::optional<std::vector<unsigned char>> png = encode_png(plot->image);
    if (!png) {
        // The encoder fails on a picture of this size only when it gets no memory.
        throw std::bad_alloc();
    }
    return png;
}

std::optional<std::string> figure_file(ClumoraDoc& doc, chart_format format, bool markers,
                                       const plot_options& options) {
    kept_pictures cache;
    std::optional<figure_parts> parts =
        result_figure_parts(doc, cache, view_plot_area, {}, options, markers);
    if (!parts) {
        return std::nullopt;
    }
    const figure_layout layout = lay_out_figure(std::move(*parts));
    if (format == chart_format::svg) {
        std::optional<std::string> svg = figure_svg(layout);
        if (!svg) {
            throw std::bad_alloc();
        }
        return svg;
    }
    const std::optional<std::vector<std::uint8_t>> png = figure_png(layout);
    if (!png) {
        throw std::bad_alloc();
    }
    return std::string(png->begin(), png->end());
}

}  // namespace lumora
