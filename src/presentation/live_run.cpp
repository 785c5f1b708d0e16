/*
 * Keeps a run's picture and convergence chart in step with the path it publishes, then hands over
 * the finished chart. Each follow call feeds both from the same path store; finish moves the chart
 * out, so it comes last.
 */
#include "presentation/live_run.h"

#include <utility>

#include "numeric/objective_functions.h"
#include "optimization/optimization_run.h"
#include "optimization/path_store.h"

namespace lumora {

live_run::live_run(const optimization_problem& problem, const path_store& path,
                   std::uint64_t number, std::unique_ptr<function> objective, const plot_area& area,
                   std::optional<raster_surface> map)
    : path_(&path),
      rectangle_(problem.rectangle),
      plot_(std::move(map)),
      composer_(area, problem.rectangle),
      chart_(chart_of_run(problem), std::move(objective)),
      number_(number) {}

bool live_run::follow() {
    bool changed = chart_.follow(*path_);
    // Read once, so that the comparison and the drawing agree on one count; approximations
    // published afterwards wait for the next call.
    const std::size_t published = path_->size();
    if (plot_ && published != composer_.drawn()) {
        composer_.draw_up_to(*plot_, *path_, published);
        changed = true;
    }
    return changed;
}

std::optional<convergence_chart> live_run::finish(std::size_t result_path_size) && {
    std::optional<convergence_chart> chart = std::move(chart_).finish(*path_);
    // A result with a different number of approximations than the chart has values gets no chart.
    if (chart->values().count() != result_path_size) {
        chart.reset();
    }
    return chart;
}

bool is_plotted_run(const optimization_problem& problem) {
    return problem.rectangle[0].size() == 2 && problem.rectangle[1].size() == 2;
}

}  // namespace lumora
