#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "numeric/objective_functions.h"
#include "numeric/real_vector.h"
#include "optimization/optimization_run.h"
#include "presentation/colour_map.h"
#include "presentation/picture_frame.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

// An objective of more variables seen on the plane through a point along two of its
// coordinates: a function of two variables (u, v) whose value is the objective's at the point
// with coordinate axes.first replaced by u and axes.second by v. It evaluates as the objective
// does, on as many threads as the objective allows; the objective must outlive it.
class slice_function final : public function {
  public:
    slice_function(const function& objective, RealVector through, slice_axes axes);

    [[nodiscard]] double value(const RealVector& x) const override;
    [[nodiscard]] double value_at(std::span<const double> x) const override;
    void column_values(double x, std::span<const double> ys,
                       std::span<double> values) const override;
    [[nodiscard]] bool allows_concurrent_evaluation() const override;

  private:
    const function& objective_;
    RealVector through_;
    slice_axes axes_;
};

// Whether axes name two different coordinates of a problem of n variables.
bool valid_slice_axes(slice_axes axes, std::size_t n);

// The rectangle of the slice: the axes' two coordinates of each corner.
std::array<RealVector, 2> slice_rectangle(const std::array<RealVector, 2>& rectangle,
                                          slice_axes axes);

// What the slice's picture stands for: the slice's rectangle, named after the two coordinates
// ("x_1" and "x_2" for the default axes, which also describes the map of two variables).
picture_frame slice_frame(const std::array<RealVector, 2>& rectangle, slice_axes axes);

// The slice's title: "slice through the result, " followed by every other coordinate of
// through with its value in the report's number format, "x_3 = 0.52, x_4 = 1".
std::string slice_title(const RealVector& through, slice_axes axes);

// The same title in the pieces a line may end after, each with its comma: "slice through the
// result,", "x_3 = 0.52,", "x_4 = 1". Joined with one blank between them they are the title.
std::vector<std::string> slice_title_pieces(const RealVector& through, slice_axes axes);

// The colour map of the slice kept from one paint to the next, with what it was made for: the
// settings' map revision, the point the slice goes through and the axes.
class kept_slice_map {
  public:
    // The cache for these inputs, emptied first when it was made for others.
    colour_cache& for_slice(std::uint64_t map_revision, const RealVector& through, slice_axes axes);

  private:
    struct inputs {
        std::uint64_t map_revision = 0;
        RealVector through;
        slice_axes axes;
    };
    colour_cache cache_;
    std::optional<inputs> made_for_;
};

// The whole picture of a result of three or more variables in a W x H image: the colour map of
// the slice through the result (the last approximation) along axes, from cache (filled first
// when empty, with the colour map's own sampling and scale), and over it the projection of the
// path onto the axes, drawn as the path of a map is. optimizer must have been run, and axes
// must be valid for its dimension.
raster_surface compose_slice(const plot_area& area, colour_cache& cache,
                             const optimization_run& optimizer, slice_axes axes);

}  // namespace lumora
