#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "numeric/real_vector.h"
#include "presentation/convergence_chart.h"
#include "presentation/growing_chart.h"
#include "presentation/path_composer.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

class function;
struct optimization_problem;
class path_store;

// What a run shows while it goes on in another thread: for two variables the colour map with
// the path published so far drawn over it, and the convergence chart grown from the same path
// with an objective of its own. Only the published path is read, on the owner's thread.
class live_run {
  public:
    // The run of problem that writes path. map is the colour map the path is drawn over (of
    // the plot area's size), for a run that is plotted; none for any other. objective has the
    // run's formula; number identifies the run. path must outlive the object.
    live_run(const optimization_problem& problem, const path_store& path, std::uint64_t number,
             std::unique_ptr<function> objective, const plot_area& area,
             std::optional<raster_surface> map);

    // Takes in what the run has published since the last call: draws the new part of the path
    // and grows the chart. Returns whether anything shown changed.
    bool follow();

    // Once the run has ended and the document holds its outcome: the completed chart, which is
    // the result's when the result's path is the run's whole path (result_path_size
    // approximations), else none. The live state is spent.
    [[nodiscard]] std::optional<convergence_chart> finish(std::size_t result_path_size) &&;

    [[nodiscard]] std::uint64_t number() const { return number_; }
    [[nodiscard]] bool plotted() const { return plot_.has_value(); }
    // The plot as drawn so far; only while plotted.
    [[nodiscard]] const raster_surface& plot() const { return *plot_; }
    // The rectangle whose corners the plot's labels show.
    [[nodiscard]] const std::array<RealVector, 2>& rectangle() const { return rectangle_; }
    [[nodiscard]] const convergence_chart& chart() const { return chart_.chart(); }

  private:
    const path_store* path_;
    std::array<RealVector, 2> rectangle_;
    std::optional<raster_surface> plot_;
    path_composer composer_;  // draws the published path into plot_, piece by piece
    growing_chart chart_;
    std::uint64_t number_;
};

// Whether a run of problem is plotted: when both corners of its rectangle have two coordinates.
[[nodiscard]] bool is_plotted_run(const optimization_problem& problem);

}  // namespace lumora
