#include "presentation/study_picture.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "presentation/basins_picture.h"
#include "presentation/png_export.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"

namespace lumora {

raster_surface study_picture(const Function_Method& settings, const std::vector<study_run>& runs,
                             const study_summary& summary, study_method method) {
    // The problem without a run, for its colour map: the objective the study's runs use (the
    // formula of the function box, when it holds one); its start point is never used.
    const auto dimension = static_cast<std::int32_t>(std::min<std::size_t>(
        settings.second_corner.size(), std::numeric_limits<std::int32_t>::max()));
    random_source unused;
    const std::unique_ptr<optimization> problem = make_optimizer(
        settings, method_kind::cauchy,
        make_objective(settings.function_index, settings.function_text, dimension),
        settings.first_corner, settings.second_corner, settings.first_corner, unused);

    std::vector<RealVector> starts;
    std::vector<std::uint32_t> optimum_of_start;
    std::vector<RealVector> optima;
    const auto summarized =
        std::find_if(summary.methods.begin(), summary.methods.end(),
                     [method](const method_summary& m) { return m.method == method; });
    if (summarized != summary.methods.end()) {
        for (const study_run& run : runs) {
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
    return compose_basins(view_plot_area, cache, *problem, starts, optimum_of_start, optima);
}

std::optional<std::vector<unsigned char>> study_png(const Function_Method& settings,
                                                    const std::vector<study_run>& runs,
                                                    const study_summary& summary,
                                                    study_method method) {
    return encode_png(study_picture(settings, runs, summary, method));
}

}  // namespace lumora
