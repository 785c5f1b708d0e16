/*
 * Composes the picture of one method's runs in a study from their starts, the optimum belonging to
 * each start and the optima themselves. study_picture_with_legend does the work; study_picture
 * keeps only its picture, and study_png encodes that picture as PNG.
 */
#include "presentation/study_picture.h"

#include <algorithm>
#include <utility>

#include "presentation/basins_picture.h"
#include "presentation/png_export.h"
#include "problem/clumora_doc.h"

namespace lumora {

study_map study_picture_with_legend(const Function_Method& settings,
                                    const std::vector<study_run>& runs,
                                    const study_summary& summary, study_method method) {
    // The problem without a run, for its colour map: the objective the study's runs use (the
    // formula of the function box, when it holds one).
    const optimization_problem problem = committed_problem(settings);

    std::vector<RealVector> starts;
    std::vector<std::uint32_t> optimum_of_start;
    std::vector<RealVector> optima;
    const auto summarized =
        std::find_if(summary.methods.begin(), summary.methods.end(),
                     [method](const method_summary& m) { return m.method == method; });
    // A method that the summary does not hold leaves all three lists empty, and the picture is
    // composed without starts or optima.
    if (summarized != summary.methods.end()) {
        for (const study_run& run : runs) {
            // Starts are matched to optimum_of_run by position, so they are gathered in the order
            // of runs, and the summary must come from the same runs in that order. With runs A, B,
            // A, the starts 0 and 1 of method A are those of runs 0 and 2.
            if (run.method == method) {
                starts.push_back(run.start);
            }
        }
        optimum_of_start = summarized->optimum_of_run;
        for (const study_optimum& optimum : summarized->optima) {
            optima.push_back(optimum.point);
        }
    }
    colour_cache cache;
    raster_surface picture =
        compose_basins(view_plot_area, cache, problem, starts, optimum_of_start, optima);
    // The legend is read from the cache that compose_basins was given, so this has to come after
    // the composing.
    return {.picture = std::move(picture), .legend = legend_of(cache)};
}

raster_surface study_picture(const Function_Method& settings, const std::vector<study_run>& runs,
                             const study_summary& summary, study_method method) {
    return study_picture_with_legend(settings, runs, summary, method).picture;
}

std::optional<std::vector<unsigned char>> study_png(const Function_Method& settings,
                                                    const std::vector<study_run>& runs,
                                                    const study_summary& summary,
                                                    study_method method) {
    // The result is passed on as it is, so an empty one from the encoder reaches the caller.
    return encode_png(study_picture(settings, runs, summary, method));
}

}  // namespace lumora
