/*
 * Draws over a plot what one recorded step of a run looked at. draw_step_overlay reads the step's
 * points, ends and look from the records, maps the coordinates to pixels and passes these to the
 * drawing helpers. Segment and outline come first, then the marks, and the ring last, so that it
 * lies on top. The pen set at the start serves the lines; the other shapes are given the colour
 * directly.
 */
#include "presentation/step_overlay.h"

#include <cstdint>
#include <span>

#include "support/checked_conversion.h"

namespace lumora {
namespace {

// The ring around the step's approximation: inside the compared runs' end rings.
constexpr std::int32_t step_ring_radius = 4;

// Points lie one after another in a flat list: with dimension 3, point 2 is elements 6 to 8. The
// list must hold at least (i + 1) * dimension values.
std::span<const double> point_of(std::span<const double> coordinates, std::size_t dimension,
                                 std::size_t i) {
    return coordinates.subspan(i * dimension, dimension);
}

// The square covers the pixel and its neighbours to the left and above. The subtraction is done in
// 64 bits and then clamped, since a column or row at the int32 limit would overflow.
void draw_mark(raster_surface& surface, pixel at) {
    surface.fill_solid_rect(clamp_to_int32(std::int64_t{at.column} - 1),
                            clamp_to_int32(std::int64_t{at.row} - 1), 2, 2, step_overlay_colour);
}

// A segment with both end pixels set.
void draw_segment(raster_surface& surface, pixel from, pixel to) {
    surface.move_to(from.column, from.row);
    surface.line_to(to.column, to.row);
    surface.set_pixel(to.column, to.row, step_overlay_colour);
}

// A bar of 7 pixels across the segment's end, square to its main direction.
void draw_tip_bar(raster_surface& surface, pixel from, pixel to) {
    const std::int64_t dx = std::int64_t{to.column} - from.column;
    const std::int64_t dy = std::int64_t{to.row} - from.row;
    // A segment taller than it is wide gets a horizontal bar, otherwise a vertical one, also on a
    // tie. From (0, 0) to (3, 10) the bar covers columns 0 to 6 of row 10.
    const bool across_columns = (dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy);
    for (std::int32_t d = -3; d <= 3; ++d) {
        if (across_columns) {
            surface.set_pixel(clamp_to_int32(std::int64_t{to.column} + d), to.row,
                              step_overlay_colour);
        } else {
            surface.set_pixel(to.column, clamp_to_int32(std::int64_t{to.row} + d),
                              step_overlay_colour);
        }
    }
}

}  // namespace

void draw_step_overlay(raster_surface& surface, const step_records& steps, std::size_t k,
                       std::span<const double> point, const plot_area& area,
                       const std::array<RealVector, 2>& shown) {
    const std::size_t n = steps.dimension();
    // k must be tested before the records are read at k, and the mapping needs two coordinates to
    // place a point.
    if (k >= steps.size() || n < 2 || point.size() < 2) {
        return;
    }
    const auto pixel_at = [&](std::span<const double> p) { return point_to_pixel(area, p, shown); };
    surface.set_pen(step_overlay_colour);
    const step_records::step& step = steps.at(k);
    const std::span<const double> points = steps.points(k);
    const std::span<const double> ends = steps.ends(k);
    const std::size_t count = steps.point_count(k);
    // Only a step that recorded exactly two ends has a segment.
    if (ends.size() == 2 * n) {
        const pixel from = pixel_at(point_of(ends, n, 0));
        const pixel to = pixel_at(point_of(ends, n, 1));
        draw_segment(surface, from, to);
        if (step.look == step_look::direction) {
            draw_tip_bar(surface, from, to);
        }
    }
    if (step.look == step_look::simplex && count > 1) {
        const pixel first = pixel_at(point_of(points, n, 0));
        surface.move_to(first.column, first.row);
        for (std::size_t i = 1; i < count; ++i) {
            const pixel next = pixel_at(point_of(points, n, i));
            surface.line_to(next.column, next.row);
        }
        // The loop stops at the last vertex; this line closes the outline.
        surface.line_to(first.column, first.row);
    }
    for (std::size_t i = 0; i < count; ++i) {
        draw_mark(surface, pixel_at(point_of(points, n, i)));
    }
    const pixel at = pixel_at(point);
    surface.draw_ring(at.column, at.row, step_ring_radius, step_overlay_colour);
}

}  // namespace lumora
