/*
 * Chooses and paints the picture of the document's first run. The two_dimensional flag is tested
 * first and leads to the map; otherwise the number of variables selects the graph or the slice.
 * Each branch pairs its image with the frame that maps it to the data, and the map and slice
 * branches draw on the colour maps in kept, so a caller should pass the same object from paint to
 * paint.
 */
#include "presentation/result_picture.h"

#include <utility>

#include "presentation/function_graph.h"
#include "problem/clumora_doc.h"

namespace lumora {

picture_kind picture_kind_for(std::size_t n) {
    if (n == 1) {
        return picture_kind::graph;
    }
    return n == 2 ? picture_kind::map : picture_kind::slice;
}

std::optional<result_picture> paint_result_picture(const ClumoraDoc& doc, kept_pictures& kept,
                                                   const plot_area& area, slice_axes axes,
                                                   const plot_options& options) {
    if (!doc.first_run()) {
        return std::nullopt;
    }
    const optimization_run& result = *doc.first_run();
    if (doc.two_dimensional != 0) {
        std::optional<raster_surface> plot = paint_plot(doc, kept.map, area, options);
        if (!plot) {
            return std::nullopt;
        }
        return result_picture{picture_kind::map, std::move(*plot),
                              slice_frame(options.shown(result.problem.rectangle), {})};
    }
    // The rectangle's corners have one coordinate for each variable, so a corner's length is the
    // number of variables.
    const std::size_t n = result.problem.rectangle[1].size();
    // The graph and the slice read the result's path: none before a run has begun it.
    if (result.approximations().empty()) {
        return std::nullopt;
    }
    switch (picture_kind_for(n)) {
        case picture_kind::graph: {
            graph_picture graph = compose_graph(area, result);
            return result_picture{picture_kind::graph, std::move(graph.image),
                                  std::move(graph.frame)};
        }
        case picture_kind::slice: {
            // Axes that do not fit n coordinates fall back to the default pair before they reach
            // the cache, the image and the frame, so all three agree.
            if (!valid_slice_axes(axes, n)) {
                axes = {};
            }
            colour_cache& cache = kept.slice.for_slice(doc.settings.map_revision,
                                                       result.approximations().back(), axes);
            return result_picture{picture_kind::slice, compose_slice(area, cache, result, axes),
                                  slice_frame(result.problem.rectangle, axes)};
        }
        case picture_kind::map:
            break;
    }
    // Two variables without the document's flag: a result the view does not plot.
    return std::nullopt;
}

}  // namespace lumora
