#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "numeric/real_vector.h"
#include "study/study_summary.h"

namespace lumora {

// Groups end points into optima. An end point joins the first optimum found (in the order of
// the points) whose first end point lies closer than radius; otherwise it starts a new one; an
// end point with a coordinate that is not finite, or a radius that is not a finite number above
// 0, joins nothing.
//
// The work per point does not grow with the number of optima, in any number of variables: the
// optima are kept in cells of a grid over every coordinate, n + 2 radii wide for points of n
// coordinates, and a point looks only at its own cell and at the neighbouring cells that the
// ball of the radius around it reaches: a neighbour across the borders of a set of coordinates
// only when the distances to those borders, squared and summed, stay below the radius squared.
// The width makes a point near about two borders at most, whatever n; near none, it looks at
// its own cell alone. The grid is shifted by an irrational fraction of a cell so that end
// points on a lattice (the optima of Rastrigin's function, say) do not all lie on borders.
// Where a point would have to look at too many cells, or its number of coordinates differs
// from the first point's, it looks at every optimum instead.
class optimum_finder {
  public:
    optimum_finder(double radius, bool maximize) : radius_(radius), maximize_(maximize) {}

    // The number of the optimum the point joins, counted in the order found; the optimum keeps
    // the best point that joined it and counts them.
    std::uint32_t add(const RealVector& point, double value);

    std::vector<study_optimum>& optima() { return optima_; }

  private:
    // A border of the point's cell that the ball of the radius may cross: the coordinate, the
    // side (-1 below, +1 above) and the squared distance to it, rounded down.
    struct crossing {
        std::size_t coordinate = 0;
        std::int64_t side = 0;
        double squared_distance = 0.0;
    };
    // A point's cell, as the hash key of its cell numbers, and the borders it may cross.
    struct located {
        std::uint64_t key = 0;
        std::vector<crossing> crossings;  // nearest first
    };
    [[nodiscard]] std::optional<located> locate(const RealVector& point) const;
    // The first optimum closer than the radius, among those in the cells the point reaches;
    // nothing when there are too many cells to look at.
    [[nodiscard]] std::optional<std::optional<std::uint32_t>> first_in_reached_cells(
        const RealVector& point, const located& where) const;
    [[nodiscard]] std::optional<std::uint32_t> first_of_all(const RealVector& point) const;

    double radius_;
    bool maximize_;
    std::optional<std::size_t> dimension_;  // the first point's
    double cell_width_ = 2.0;               // in radii
    bool every_optimum_ = false;            // once a point of another dimension came
    std::vector<study_optimum> optima_;
    std::vector<RealVector> firsts_;
    // The optima of each cell key, in the order found. Two cells may share a key: every optimum
    // looked at is measured, so a shared key costs time, never a wrong answer.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

}  // namespace lumora
