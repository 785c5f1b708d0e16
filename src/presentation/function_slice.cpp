/*
 * Pictures an objective of several variables by holding all but two coordinates at the run's last
 * approximation. compose_slice wraps the objective in a slice_function through that point, paints
 * its colour map by way of a colour_cache, and draws the projected path on top. kept_slice_map
 * holds such a cache between paints; compose_slice does not itself compare the cache with the
 * point or axes, so the caller has to pass one obtained for the same inputs.
 */
#include "presentation/function_slice.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <sstream>
#include <utility>

#include "presentation/path_composer.h"
#include "presentation/results_report.h"
#include "support/checked_conversion.h"

namespace lumora {

slice_function::slice_function(const function& objective, RealVector through, slice_axes axes)
    : function(2), objective_(objective), through_(std::move(through)), axes_(axes) {
    // Checks the member, because the parameter through has already been moved from.
    assert(valid_slice_axes(axes_, through_.size()));
    name = objective.name;
}

double slice_function::value(const RealVector& x) const {
    return value_at(x.components());
}

double slice_function::value_at(std::span<const double> x) const {
    // Works on a copy, so through_ stays as built and concurrent calls share no changing point.
    // With through_ (1, 2, 3) and axes 0 and 2, x = (7, 9) evaluates the objective at (7, 2, 9).
    RealVector point = through_;
    point[axes_.first] = x[0];
    point[axes_.second] = x[1];
    return objective_.value_at(point.components());
}

void slice_function::column_values(double x, std::span<const double> ys,
                                   std::span<double> values) const {
    // One point for the whole column, of which only the second axis changes.
    RealVector point = through_;
    point[axes_.first] = x;
    // The span views point's own storage, so each write to the second axis below shows through it.
    // values needs room for at least ys.size() results.
    const std::span<const double> whole = point.components();
    for (std::size_t r = 0; r < ys.size(); ++r) {
        point[axes_.second] = ys[r];
        values[r] = objective_.value_at(whole);
    }
}

bool slice_function::allows_concurrent_evaluation() const {
    return objective_.allows_concurrent_evaluation();
}

bool valid_slice_axes(slice_axes axes, std::size_t n) {
    return axes.first < n && axes.second < n && axes.first != axes.second;
}

std::array<RealVector, 2> slice_rectangle(const std::array<RealVector, 2>& rectangle,
                                          slice_axes axes) {
    return {RealVector{rectangle[0][axes.first], rectangle[0][axes.second]},
            RealVector{rectangle[1][axes.first], rectangle[1][axes.second]}};
}

picture_frame slice_frame(const std::array<RealVector, 2>& rectangle, slice_axes axes) {
    return {slice_rectangle(rectangle, axes), coordinate_name(axes.first),
            coordinate_name(axes.second)};
}

std::vector<std::string> slice_title_pieces(const RealVector& through, slice_axes axes) {
    std::vector<std::string> pieces{"slice through the result"};
    for (std::size_t i = 0; i < through.size(); ++i) {
        if (i != axes.first && i != axes.second) {
            // The comma goes onto the previous piece only once another follows, so the last piece
            // has none; with two variables the opening piece stands alone.
            pieces.back() += ",";
            std::ostringstream piece = text_stream();
            piece << coordinate_name(i) << " = " << through[i];
            pieces.push_back(piece.str());
        }
    }
    return pieces;
}

std::string slice_title(const RealVector& through, slice_axes axes) {
    std::string title;
    for (const std::string& piece : slice_title_pieces(through, axes)) {
        title += title.empty() ? piece : " " + piece;
    }
    return title;
}

colour_cache& kept_slice_map::for_slice(std::uint64_t map_revision, const RealVector& through,
                                        slice_axes axes) {
    // The point is compared bit for bit, so that one with a coordinate that is not a number
    // still finds its own colours.
    const auto same_bits = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    // made_for_ is tested before it is read, and the sizes before std::equal, which reads as many
    // elements of the stored point as through has.
    const bool same =
        made_for_ && made_for_->map_revision == map_revision && made_for_->axes == axes &&
        made_for_->through.size() == through.size() &&
        std::equal(through.begin(), through.end(), made_for_->through.begin(), same_bits);
    if (!same) {
        cache_.clear();
        // Recorded while the cache is still empty; the caller fills it through the returned
        // reference.
        made_for_ = inputs{map_revision, through, axes};
    }
    return cache_;
}

raster_surface compose_slice(const plot_area& area, colour_cache& cache,
                             const optimization_run& optimizer, slice_axes axes) {
    const RealVector through = optimizer.approximations().back();
    const slice_function slice(*optimizer.problem.objective, through, axes);
    const std::array<RealVector, 2> rectangle = slice_rectangle(optimizer.problem.rectangle, axes);
    raster_surface surface(clamp_to_int32(area.width()), clamp_to_int32(area.height()));
    // The map is painted before the path, which would otherwise be covered.
    paint_colour_map(surface, cache, area, slice, rectangle);
    // Takes the full rectangle with the axes, not the slice's, because the path's points still
    // carry all their coordinates.
    path_composer composer(area, optimizer.problem.rectangle, axes);
    composer.draw_up_to(surface, optimizer.approximations(), optimizer.approximations().size());
    return surface;
}

}  // namespace lumora
