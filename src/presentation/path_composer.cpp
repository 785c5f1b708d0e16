#include "presentation/path_composer.h"

#include "support/checked_conversion.h"

namespace lumora {

namespace {

constexpr std::int32_t marker_size = 4;

// The marker's top-left corner lies two pixels up and left of the point's pixel.
void draw_marker(raster_surface& surface, pixel at, rgb32 colour) {
    surface.fill_solid_rect(clamp_to_int32(std::int64_t{at.column} - 2),
                            clamp_to_int32(std::int64_t{at.row} - 2), marker_size, marker_size,
                            colour);
}

std::size_t step_hash(pixel from, pixel to) {
    const auto mix = [](std::uint64_t h, std::int32_t v) {
        return (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ULL;
    };
    std::uint64_t h = 0xCBF29CE484222325ULL;
    h = mix(h, from.column);
    h = mix(h, from.row);
    h = mix(h, to.column);
    h = mix(h, to.row);
    return static_cast<std::size_t>(h ^ (h >> 32U));
}

}  // namespace

path_composer::path_composer(const plot_area& area, const std::array<RealVector, 2>& rectangle,
                             slice_axes axes)
    : area_(area), rectangle_(rectangle), axes_(axes) {
    if (axes_ != slice_axes{}) {
        for (RealVector& corner : rectangle_) {
            const bool has_axes = axes_.first < corner.size() && axes_.second < corner.size();
            corner =
                has_axes ? RealVector{corner[axes_.first], corner[axes_.second]} : RealVector{};
        }
    }
}

path_composer::path_composer(const plot_area& area, const std::array<RealVector, 2>& rectangle,
                             rgb32 colour)
    : path_composer(area, rectangle) {
    colour_ = colour;
}

pixel path_composer::pixel_of(std::span<const double> point) const {
    if (axes_ == slice_axes{}) {
        return point_to_pixel(area_, point, rectangle_);
    }
    const std::array<double, 2> projected{point[axes_.first], point[axes_.second]};
    return point_to_pixel(area_, projected, rectangle_);
}

bool path_composer::seen_before(pixel from, pixel to) {
    step& slot = steps_[step_hash(from, to) % remembered_steps];
    if (slot.used && slot.from == from && slot.to == to) {
        return true;
    }
    slot = {from, to, true};
    return false;
}

void path_composer::draw_up_to(raster_surface& surface, const path_store& path, std::size_t count) {
    if (drawn_ >= count) {
        return;
    }
    const std::size_t n = path.dimension();
    // The plot shows two coordinates; a path without both of them has nothing to draw.
    if (n < 2 || axes_.first >= n || axes_.second >= n || rectangle_[0].size() < 2 ||
        rectangle_[1].size() < 2) {
        drawn_ = count;
        return;
    }
    surface.set_pen(colour_);
    if (drawn_ == 0) {
        last_ = pixel_of(path[0]);
        draw_marker(surface, last_, red_rgb32);
        drawn_ = 1;
    }
    while (drawn_ < count) {
        const std::span<const double> run = path.consecutive(drawn_, count);
        for (std::size_t at = 0; at < run.size(); at += n, ++drawn_) {
            const pixel next = pixel_of(run.subspan(at, n));
            // A step that stays on its pixel only repeats the black marker already there
            // (from the second element on, the marker there is black). Any other step is
            // skipped when drawn before; the first black step never is, as nothing was drawn
            // before it.
            const bool repeats = next == last_ ? drawn_ >= 2 : seen_before(last_, next);
            if (!repeats) {
                surface.move_to(last_.column, last_.row);
                surface.line_to(next.column, next.row);
                draw_marker(surface, next, colour_);
            }
            last_ = next;
        }
    }
}

}  // namespace lumora
