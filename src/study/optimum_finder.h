#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "numeric/real_vector.h"
#include "study/study_summary.h"

namespace lumora {

// Groups end points into optima. An end point joins the first optimum found (in the order of
// the points) whose first end point lies closer than radius; otherwise it starts a new one; an
// end point with a coordinate that is not finite, or a radius that is not a finite number above
// 0, joins nothing. The work per point does not grow with the number of optima however they
// lie (unless many lie within a few radii of each other in their first three coordinates): the
// optima are kept in cells of a grid over the first three coordinates, and only the cells next
// to a point's own are looked at.
class optimum_finder {
  public:
    optimum_finder(double radius, bool maximize) : radius_(radius), maximize_(maximize) {}

    // The number of the optimum the point joins, counted in the order found; the optimum keeps
    // the best point that joined it and counts them.
    std::uint32_t add(const RealVector& point, double value);

    std::vector<study_optimum>& optima() { return optima_; }

  private:
    // The cell of a point in each of the first three coordinates, and whether a neighbour's
    // cell can differ there.
    static constexpr std::size_t grid_dimension = 3;
    struct cell {
        std::array<std::int64_t, grid_dimension> number{};
        bool operator==(const cell&) const = default;
    };
    struct cell_hash {
        std::size_t operator()(const cell& c) const;
    };
    struct located {
        cell home;
        // 1 where the coordinate's neighbours may lie in the cells beside, 0 where they share
        // the coordinate's exact value.
        std::array<std::int64_t, grid_dimension> reach{};
    };
    [[nodiscard]] std::optional<located> locate(const RealVector& point) const;
    [[nodiscard]] std::optional<std::uint32_t> first_within_radius(const RealVector& point,
                                                                   const located& where) const;

    double radius_;
    bool maximize_;
    std::vector<study_optimum> optima_;
    std::vector<RealVector> firsts_;
    std::unordered_map<cell, std::vector<std::uint32_t>, cell_hash> cells_;
};

}  // namespace lumora
