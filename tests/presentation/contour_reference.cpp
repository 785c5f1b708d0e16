#include "contour_reference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace lumora {
namespace {

// A cell's corners, clockwise from the top-left, and its edges, each from one corner to the
// next: top, right, bottom, left.
constexpr std::array<std::array<std::int32_t, 2>, 4> corner_offsets{
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

struct cell {
    std::array<double, 4> values{};
    std::array<double, 4> x{};
    std::array<double, 4> y{};
};

// Where level crosses edge e of the cell, whose two corners lie on both sides of it.
std::array<double, 2> crossing(const cell& c, unsigned e, double level) {
    const unsigned p = e;
    const unsigned q = (e + 1) % 4;
    const double s = std::clamp((level - c.values[p]) / (c.values[q] - c.values[p]), 0.0, 1.0);
    return {c.x[p] + s * (c.x[q] - c.x[p]), c.y[p] + s * (c.y[q] - c.y[p])};
}

// The segments of level in cell c, whose corners above it are the bits of above (bit k for
// corner k), each given to emit.
template <typename Emit>
void march(const cell& c, unsigned above, double level, Emit& emit) {
    const auto segment = [&](unsigned e0, unsigned e1) {
        const std::array<double, 2> a = crossing(c, e0, level);
        const std::array<double, 2> b = crossing(c, e1, level);
        emit(contour_segment{a[0], a[1], b[0], b[1]});
    };
    std::array<unsigned, 4> crossed{};
    unsigned count = 0;
    for (unsigned e = 0; e < 4; ++e) {
        if (((above >> e) & 1U) != ((above >> ((e + 1) % 4)) & 1U)) {
            crossed[count++] = e;
        }
    }
    if (count == 2) {
        segment(crossed[0], crossed[1]);
        return;
    }
    if (count != 4) {
        return;
    }
    // Two opposite corners above: the mean decides whether the cell's centre joins them.
    const double mean = (c.values[0] + c.values[1] + c.values[2] + c.values[3]) / 4.0;
    const bool centre_above = mean >= level;
    // Corner k lies between edges k - 1 and k; the segments cut off the corners that the
    // centre does not join.
    const bool cut_even_corners = ((above & 1U) != 0) != centre_above;
    if (cut_even_corners) {
        segment(3, 0);  // around corner 0
        segment(1, 2);  // around corner 2
    } else {
        segment(0, 1);  // around corner 1
        segment(2, 3);  // around corner 3
    }
}

// A value's band: the number of levels at or below it, or -1 for a value not finite. A legend
// has at most 36 levels; two bytes keep the bands of a map small.
using band = std::int16_t;

band band_of(double v, std::span<const double> levels) {
    if (!std::isfinite(v)) {
        return -1;
    }
    return static_cast<band>(std::upper_bound(levels.begin(), levels.end(), v) - levels.begin());
}

// The bands of the values of columns first ... end - 1 of grid, column by column as the grid
// lays them out, from column first on.
std::vector<band> find_bands(const value_grid& grid, std::span<const double> levels,
                             std::int32_t first, std::int32_t end) {
    const auto h = static_cast<std::size_t>(grid.height);
    const auto begin = static_cast<std::size_t>(first) * h;
    std::vector<band> bands(static_cast<std::size_t>(end - first) * h);
    for (std::size_t k = 0; k < bands.size(); ++k) {
        bands[k] = band_of(grid.at_index(begin + k), levels);
    }
    return bands;
}

// Marching squares over the cells whose left column is first ... end - 1, with the bands of
// columns first ... end (find_bands): a cell is crossed by the levels between the lowest and
// the highest band of its corners, and most cells by none. emit takes each segment.
template <typename Emit>
void march_columns(const value_grid& grid, std::span<const band> bands,
                   std::span<const double> levels, std::int32_t first, std::int32_t end,
                   Emit& emit) {
    const auto band_at = [&](std::int32_t i, std::int32_t r) {
        return bands[static_cast<std::size_t>(i - first) * static_cast<std::size_t>(grid.height) +
                     static_cast<std::size_t>(r)];
    };
    for (std::int32_t i = first; i < end && i + 1 < grid.width; ++i) {
        for (std::int32_t r = 0; r + 1 < grid.height; ++r) {
            std::array<band, 4> corner_bands{};
            for (unsigned k = 0; k < 4; ++k) {
                corner_bands[k] = band_at(i + corner_offsets[k][0], r + corner_offsets[k][1]);
            }
            const auto [low, high] = std::minmax_element(corner_bands.begin(), corner_bands.end());
            if (*low < 0 || *low == *high) {
                continue;
            }
            cell c;
            for (unsigned k = 0; k < 4; ++k) {
                const std::int32_t ci = i + corner_offsets[k][0];
                const std::int32_t cr = r + corner_offsets[k][1];
                c.values[k] = grid.at(ci, cr);
                c.x[k] = ci;
                c.y[k] = cr;
            }
            for (int j = *low; j < *high; ++j) {
                unsigned above = 0;
                for (unsigned k = 0; k < 4; ++k) {
                    above |= corner_bands[k] > j ? 1U << k : 0U;
                }
                march(c, above, levels[static_cast<std::size_t>(j)], emit);
            }
        }
    }
}

}  // namespace

std::vector<contour_segment> contour_segments(const value_grid& grid,
                                              std::span<const double> levels) {
    std::vector<contour_segment> out;
    if (grid.width < 2 || grid.height < 2 || levels.empty()) {
        return out;
    }
    const std::vector<band> bands = find_bands(grid, levels, 0, grid.width);
    struct {
        std::vector<contour_segment>& out;
        void operator()(const contour_segment& s) const { out.push_back(s); }
    } collect{out};
    march_columns(grid, bands, levels, 0, grid.width, collect);
    return out;
}

}  // namespace lumora
