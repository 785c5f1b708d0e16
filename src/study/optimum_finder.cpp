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

}  // namespace

std::size_t optimum_finder::cell_hash::operator()(const cell& c) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (const std::int64_t n : c.number) {
        h ^= static_cast<std::uint64_t>(n) + 0x9E3779B97F4A7C15ULL + (h << 6U) + (h >> 2U);
    }
    return static_cast<std::size_t>(h);
}

// Cells are two radii wide, so a point closer than the radius to another lies in the same cell
// or the one beside it, whatever the rounding of the division. Where a coordinate is 2^54
// radii or more from 0, its doubles lie more than two radii apart, so a point closer than the
// radius has that very coordinate: the cell is the coordinate's value itself, and the numbers
// never leave the range of int64 however small the radius.
std::optional<optimum_finder::located> optimum_finder::locate(const RealVector& point) const {
    if (point.empty() || !all_finite(point) || !(radius_ > 0.0) || !std::isfinite(radius_)) {
        return std::nullopt;
    }
    located where;
    for (std::size_t i = 0; i < grid_dimension && i < point.size(); ++i) {
        const double x = point[i];
        if (std::abs(x) >= 0x1p54 * radius_) {
            // Apart from every cell number, which lies below 2^53 in magnitude.
            where.home.number[i] = std::bit_cast<std::int64_t>(x) | (std::int64_t{1} << 62U);
            where.reach[i] = 0;
        } else {
            where.home.number[i] = truncate_to_int64(std::floor(x / radius_ / 2.0));
            where.reach[i] = 1;
        }
    }
    return where;
}

std::optional<std::uint32_t> optimum_finder::first_within_radius(const RealVector& point,
                                                                 const located& where) const {
    std::optional<std::uint32_t> joined;
    cell probe = where.home;
    const auto& home = where.home.number;
    const auto& reach = where.reach;
    for (std::int64_t a = home[0] - reach[0]; a <= home[0] + reach[0]; ++a) {
        probe.number[0] = a;
        for (std::int64_t b = home[1] - reach[1]; b <= home[1] + reach[1]; ++b) {
            probe.number[1] = b;
            for (std::int64_t c = home[2] - reach[2]; c <= home[2] + reach[2]; ++c) {
                probe.number[2] = c;
                const auto found = cells_.find(probe);
                if (found == cells_.end()) {
                    continue;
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
            }
        }
    }
    return joined;
}

std::uint32_t optimum_finder::add(const RealVector& point, double value) {
    const std::optional<located> where = locate(point);
    const std::optional<std::uint32_t> joined =
        where ? first_within_radius(point, *where) : std::nullopt;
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
        cells_[where->home].push_back(number);
    }
    return number;
}

}  // namespace lumora
