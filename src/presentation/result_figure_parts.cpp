/*
 * Gathers what a figure needs from the document's result. result_figure_parts paints the picture
 * and then hands it to figure_parts_of, which adds the legend, key and title that suit its kind.
 * Both work on the same kept_pictures, so the legend is asked for with the revision, options and
 * axes that go with the picture.
 */
#include "presentation/result_figure_parts.h"

#include <utility>

#include "presentation/colour_legend.h"
#include "presentation/comparison_table.h"
#include "presentation/path_markers.h"
#include "problem/clumora_doc.h"

namespace lumora {

std::optional<figure_parts> result_figure_parts(const ClumoraDoc& doc, kept_pictures& kept,
                                                const plot_area& area, slice_axes axes,
                                                const plot_options& options, bool markers) {
    std::optional<result_picture> picture = paint_result_picture(doc, kept, area, axes, options);
    if (!picture) {
        return std::nullopt;
    }
    // The rings go into the image itself, so this must precede the move below. A picture exists
    // only when the document has a first run, which makes the dereference valid.
    if (markers && picture->kind == picture_kind::map) {
        draw_path_ends(picture->image, doc.first_run()->approximations(), area,
                       options.shown(doc.first_run()->problem.rectangle));
    }
    return figure_parts_of(doc, kept, std::move(*picture), axes, options);
}

figure_parts figure_parts_of(const ClumoraDoc& doc, kept_pictures& kept, result_picture picture,
                             slice_axes axes, const plot_options& options) {
    // The document must hold a run: unlike paint_result_picture, this does not check.
    const optimization_run& result = *doc.first_run();
    figure_parts parts;
    switch (picture.kind) {
        case picture_kind::map:
            // The cache the map was composed from.
            parts.legend = legend_of(
                kept.map.for_revision(doc.settings.map_revision, options.scaling, options.view));
            parts.key = run_key(doc.runs());
            parts.colours = options.scaling;
            break;
        case picture_kind::slice:
            // The axes the slice was drawn along.
            if (!valid_slice_axes(axes, result.problem.rectangle[1].size())) {
                axes = {};
            }
            parts.legend = legend_of(kept.slice.for_slice(doc.settings.map_revision,
                                                          result.approximations().back(), axes));
            parts.title = slice_title_pieces(result.approximations().back(), axes);
            break;
        case picture_kind::graph:
            break;
    }
    parts.picture = std::move(picture.image);
    parts.frame = std::move(picture.frame);
    return parts;
}

}  // namespace lumora
