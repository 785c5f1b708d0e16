#include "presentation/line_chart_frame.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "support/checked_conversion.h"

namespace lumora {

namespace {

// Positions beyond the region are kept within this many pixels, so that cutting a line to
// the region works with finite numbers; so far out, the cut line is the same to the pixel.
constexpr double farthest = 1e9;

double bounded(double p) {
    return std::clamp(p, -farthest, farthest);
}

// The points of a series in pixels, the points an axis cannot show left out; steps turned
// into their corners.
std::vector<pixel_position> positions_of(std::span<const chart_point> points, series_shape shape,
                                         const line_chart_frame& frame) {
    std::vector<pixel_position> positions;
    positions.reserve(shape == series_shape::steps ? 2 * points.size() : points.size());
    for (const chart_point& point : points) {
        const std::optional<pixel_position> p = frame.position(point);
        if (!p) {
            continue;
        }
        if (shape == series_shape::steps && !positions.empty()) {
            positions.push_back({p->column, positions.back().row});
        }
        positions.push_back(*p);
    }
    return positions;
}

// The part of the segment from a to b inside the region (Liang and Barsky's clipping): the
// parameters t0 <= t1 of its ends along a + t (b - a), or nothing when it misses the region.
struct segment_part {
    double t0 = 0.0;
    double t1 = 1.0;
};

std::optional<segment_part> part_inside(pixel_position a, pixel_position b,
                                        const line_chart_frame& frame) {
    const double dx = b.column - a.column;
    const double dy = b.row - a.row;
    segment_part part;
    // Each edge as p t <= q: the part of the line on the inner side of it.
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{a.column - frame.left, frame.right() - a.column,
                                  a.row - frame.top, frame.bottom() - a.row};
    for (std::size_t edge = 0; edge < p.size(); ++edge) {
        if (p[edge] == 0.0) {
            if (q[edge] < 0.0) {
                return std::nullopt;
            }
            continue;
        }
        const double t = q[edge] / p[edge];
        if (p[edge] < 0.0) {
            part.t0 = std::max(part.t0, t);
        } else {
            part.t1 = std::min(part.t1, t);
        }
    }
    if (part.t0 > part.t1) {
        return std::nullopt;
    }
    return part;
}

pixel_position along(pixel_position a, pixel_position b, double t) {
    return {a.column + t * (b.column - a.column), a.row + t * (b.row - a.row)};
}

bool inside(pixel_position p, const line_chart_frame& frame) {
    return frame.left <= p.column && p.column <= frame.right() && frame.top <= p.row &&
           p.row <= frame.bottom();
}

pixel rounded(pixel_position p) {
    return {truncate_to_int32(std::round(p.column)), truncate_to_int32(std::round(p.row))};
}

// The run with its pixels of each column reduced to the first, lowest, highest and last.
std::vector<pixel> thinned(const std::vector<pixel>& run) {
    std::vector<pixel> kept;
    const auto keep = [&kept](pixel p) {
        if (kept.empty() || kept.back() != p) {
            kept.push_back(p);
        }
    };
    std::size_t begin = 0;
    while (begin < run.size()) {
        std::size_t end = begin + 1;
        std::int32_t top = run[begin].row;
        std::int32_t bottom = run[begin].row;
        while (end < run.size() && run[end].column == run[begin].column) {
            top = std::min(top, run[end].row);
            bottom = std::max(bottom, run[end].row);
            ++end;
        }
        // From the first pixel over both ends of the column's span to the last, the end
        // farther from the last pixel first.
        const std::int32_t column = run[begin].column;
        const std::int32_t first = run[begin].row;
        const std::int32_t last = run[end - 1].row;
        keep({column, first});
        if (first == top || first == bottom) {
            keep({column, first == top ? bottom : top});
        } else if (last - top <= bottom - last) {
            keep({column, bottom});
            keep({column, top});
        } else {
            keep({column, top});
            keep({column, bottom});
        }
        keep({column, last});
        begin = end;
    }
    return kept;
}

}  // namespace

std::optional<double> line_chart_frame::column_at(double x_value) const {
    const double column = left + x.fraction(axis_units(x.scale, x_value)) * (width - 1);
    return std::isnan(column) ? std::nullopt : std::optional<double>(bounded(column));
}

std::optional<double> line_chart_frame::row_at(double y_value) const {
    const double row = top + (height - 1) - y.fraction(axis_units(y.scale, y_value)) * (height - 1);
    return std::isnan(row) ? std::nullopt : std::optional<double>(bounded(row));
}

std::optional<pixel_position> line_chart_frame::position(chart_point point) const {
    const std::optional<double> column = column_at(point.x);
    const std::optional<double> row = row_at(point.y);
    if (!column || !row) {
        return std::nullopt;
    }
    return pixel_position{*column, *row};
}

std::optional<pixel> line_chart_frame::pixel_of(chart_point point) const {
    const std::optional<pixel_position> p = position(point);
    if (!p || !inside(*p, *this)) {
        return std::nullopt;
    }
    return rounded(*p);
}

std::vector<std::vector<pixel>> trace_series(std::span<const chart_point> points,
                                             series_shape shape, const line_chart_frame& frame) {
    const std::vector<pixel_position> positions = positions_of(points, shape, frame);
    std::vector<std::vector<pixel>> runs;
    std::vector<pixel> run;
    const auto end_run = [&] {
        if (!run.empty()) {
            runs.push_back(thinned(run));
            run.clear();
        }
    };
    if (positions.size() == 1 && inside(positions.front(), frame)) {
        run.push_back(rounded(positions.front()));
    }
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const pixel_position a = positions[i - 1];
        const pixel_position b = positions[i];
        const std::optional<segment_part> part = part_inside(a, b, frame);
        if (!part) {
            end_run();
            continue;
        }
        if (part->t0 > 0.0 || run.empty()) {
            end_run();
            run.push_back(rounded(along(a, b, part->t0)));
        }
        run.push_back(rounded(along(a, b, part->t1)));
        if (part->t1 < 1.0) {
            end_run();
        }
    }
    end_run();
    return runs;
}

}  // namespace lumora
