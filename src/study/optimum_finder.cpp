#include "study/optimum_finder.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "support/checked_conversion.h"

namespace lumora {

namespace {

bool all_finite(const RealVector& x) {
    return std::all_of(x.begin(), x.end(), [](double c) { return std::isfinite(c); });
}

double distance(const RealVector& a, const RealVector& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Whether a is a better value than b; a value that is not a number is never better, and every
// number is better than one that is not.
bool better_value(double a, double b, bool maximize) {
    if (std::isnan(a)) {
        return false;
    }
    if (std::isnan(b)) {
        return true;
    }
    return maximize ? a > b : a < b;
}

// The grid's shift, in cells: 2 minus the golden ratio, far from every simple fraction.
constexpr double grid_shift = 0.3819660112501051;

// A ball whose borders' squared distances sum to less than this (in squared radii) reaches the
// cell across them; a little above 1, so that rounding never hides a neighbour.
constexpr double reach_bound = 1.0 + 0x1p-30;

// How many cells a point looks at before it looks at every optimum instead.
constexpr std::size_t most_cells = 1024;

// The multiplier of coordinate i in a cell's key: the key is the sum of the cell numbers times
// these, modulo 2^64, so that the key of the cell beside is one addition away.
std::uint64_t coordinate_multiplier(std::size_t i) {
    std::uint64_t z = static_cast<std::uint64_t>(i) + 0x9E3779B97F4A7C15ULL;  // splitmix64
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return (z ^ (z >> 31U)) | 1U;
}

}  // namespace

// A coordinate's cell is floor(x / radius / width + shift), the width in radii. Rounding keeps that
// monotonic in x, and two coordinates closer than the radius get cell numbers at most one apart
// while the quotient stays below 2^52 in magnitude (the width is at least 2). Where a coordinate is
// 2^53 radii or more from 0, its doubles lie at least two radii apart, so a point closer than the
// radius has that very coordinate: the cell is the coordinate's value itself, and no border is
// crossed there. The distances to a cell's borders are measured in radii and lowered by a margin
// far above the rounding of the division, so that a neighbour is never missed; a margin too wide
// only makes a point look at more cells.
std::optional<optimum_finder::located> optimum_finder::locate(const RealVector& point) const {
    if (point.empty() || !all_finite(point) || !(radius_ > 0.0) || !std::isfinite(radius_)) {
        return std::nullopt;
    }
    located where;
    for (std::size_t i = 0; i < point.size(); ++i) {
        const double x = point[i];
        const std::uint64_t multiplier = coordinate_multiplier(i);
        if (std::abs(x) >= 0x1p53 * radius_) {
            // Apart from every cell number, which lies below 2^53 in magnitude.
            const std::int64_t cell = std::bit_cast<std::int64_t>(x) | (std::int64_t{1} << 62U);
            where.key += multiplier * static_cast<std::uint64_t>(cell);
            continue;
        }
        const double position = x / radius_ / cell_width_ + grid_shift;
        const double floor = std::floor(position);
        where.key += multiplier * static_cast<std::uint64_t>(truncate_to_int64(floor));
        const double margin = (std::abs(x) / radius_ + 2.0) * 0x1p-44;
        const double fraction = position - floor;
        const double below = std::max(0.0, cell_width_ * fraction - margin);
        const double above = std::max(0.0, cell_width_ * (1.0 - fraction) - margin);
        if (below * below < reach_bound) {
            where.crossings.push_back({i, -1, below * below});
        }
        if (above * above < reach_bound) {
            where.crossings.push_back({i, 1, above * above});
        }
    }
    std::sort(where.crossings.begin(), where.crossings.end(),
              [](const crossing& a, const crossing& b) {
                  return a.squared_distance < b.squared_distance;
              });
    return where;
}

std::optional<std::optional<std::uint32_t>> optimum_finder::first_in_reached_cells(
    const RealVector& point, const located& where) const {
    std::optional<std::uint32_t> joined;
    std::size_t cells_looked_at = 0;
    std::vector<bool> crossed(point.size(), false);
    const auto look_at = [&](std::uint64_t key) {
        const auto found = cells_.find(key);
        if (found == cells_.end()) {
            return;
        }
        for (const std::uint32_t k : found->second) {
            if (joined && k >= *joined) {
                break;  // a cell lists its optima in the order found
            }
            if (distance(point, firsts_[k]) < radius_) {
                joined = k;
                break;
            }
        }
    };
    // Each set of borders, at most one per coordinate, once: the sets are built in the order
    // of the crossings, nearest first, so a set that reaches too far ends the ones after it.
    const auto reach = [&](const auto& self, std::size_t next, std::uint64_t key,
                           double squared_distance) -> bool {
        if (++cells_looked_at > most_cells) {
            return false;
        }
        look_at(key);
        for (std::size_t j = next; j < where.crossings.size(); ++j) {
            const crossing& c = where.crossings[j];
            const double farther = squared_distance + c.squared_distance;
            if (!(farther < reach_bound)) {
                break;
            }
            if (crossed[c.coordinate]) {
                continue;
            }
            crossed[c.coordinate] = true;
            const std::uint64_t step = coordinate_multiplier(c.coordinate);
            const std::uint64_t beside = c.side > 0 ? key + step : key - step;
            const bool finished = self(self, j + 1, beside, farther);
            crossed[c.coordinate] = false;
            if (!finished) {
                return false;
            }
        }
        return true;
    };
    if (!reach(reach, 0, where.key, 0.0)) {
        return std::nullopt;
    }
    return joined;
}

std::optional<std::uint32_t> optimum_finder::first_of_all(const RealVector& point) const {
    for (std::uint32_t k = 0; k < firsts_.size(); ++k) {
        if (distance(point, firsts_[k]) < radius_) {
            return k;
        }
    }
    return std::nullopt;
}

std::uint32_t optimum_finder::add(const RealVector& point, double value) {
    if (!dimension_) {
        dimension_ = point.size();
        cell_width_ = static_cast<double>(point.size()) + 2.0;
    } else if (*dimension_ != point.size()) {
        every_optimum_ = true;
    }
    const std::optional<located> where = every_optimum_ ? std::nullopt : locate(point);
    std::optional<std::uint32_t> joined;
    if (every_optimum_) {
        joined = first_of_all(point);
    } else if (where) {
        const std::optional<std::optional<std::uint32_t>> in_cells =
            first_in_reached_cells(point, *where);
        joined = in_cells ? *in_cells : first_of_all(point);
    }
    if (joined) {
        study_optimum& optimum = optima_[*joined];
        ++optimum.count;
        if (better_value(value, optimum.value, maximize_)) {
            optimum.point = point;
            optimum.value = value;
        }
        return *joined;
    }
    const auto number = static_cast<std::uint32_t>(optima_.size());
    optima_.push_back({point, value, 1});
    firsts_.push_back(point);
    if (where) {
        cells_[where->key].push_back(number);
    }
    return number;
}

}  // namespace lumora
