#include "presentation/path_composer.h"

#include <algorithm>
#include <vector>

#include "support/checked_conversion.h"

namespace lumora {

namespace {

constexpr std::int32_t marker_size = 4;

// How many drawn steps pass between two looks at how much of the surface is covered, and how
// few pixels of another colour than the path's are listed and looked for.
constexpr std::size_t coverage_check_interval = 4096;
constexpr std::size_t most_listed_pixels = 512;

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
    // Within this call only the path's colour is drawn, so a pixel of that colour stays so.
    // Every so often the surface is looked at: once few of its pixels are of another colour,
    // they are listed, and a step whose pixels (within the box of its two ends, widened by
    // the marker) include none of them would change nothing and is skipped; once none is
    // left, no later step can change a pixel. The scan goes on from the first pixel of
    // another colour, as those before it keep the path's.
    std::size_t uncovered_from = 0;
    std::size_t drawn_since_check = 0;
    std::vector<pixel> uncovered;
    bool listed = false;
    const rgb32* const pixels = surface.data();
    const auto width = static_cast<std::size_t>(surface.width());
    const std::size_t total = width * static_cast<std::size_t>(surface.height());
    const auto list_uncovered = [&] {
        while (uncovered_from < total && pixels[uncovered_from] == colour_) {
            ++uncovered_from;
        }
        uncovered.clear();
        for (std::size_t i = uncovered_from; i < total; ++i) {
            if (pixels[i] != colour_) {
                if (uncovered.size() == most_listed_pixels) {
                    return false;
                }
                uncovered.push_back(pixel{static_cast<std::int32_t>(i % width),
                                          static_cast<std::int32_t>(i / width)});
            }
        }
        return true;
    };
    // Whether the step from one pixel to the next may set a listed pixel: the line's pixels
    // lie within half a pixel of the segment between the two, the marker's within 2 sqrt(2)
    // of its end, so a listed pixel further than 3 from the segment is not among them.
    const auto touches_uncovered = [&](pixel from, pixel to) {
        const auto dx = static_cast<double>(std::int64_t{to.column} - from.column);
        const auto dy = static_cast<double>(std::int64_t{to.row} - from.row);
        const double length_squared = dx * dx + dy * dy;
        const std::int32_t left = std::min(from.column, to.column);
        const std::int32_t right = std::max(from.column, to.column);
        const std::int32_t top = std::min(from.row, to.row);
        const std::int32_t bottom = std::max(from.row, to.row);
        return std::ranges::any_of(uncovered, [&](pixel p) {
            // Outside the box of the two ends widened by 3, no nearer test is needed.
            if (std::int64_t{p.column} + 3 < left || std::int64_t{p.column} - 3 > right ||
                std::int64_t{p.row} + 3 < top || std::int64_t{p.row} - 3 > bottom) {
                return false;
            }
            const auto px = static_cast<double>(std::int64_t{p.column} - from.column);
            const auto py = static_cast<double>(std::int64_t{p.row} - from.row);
            const double along = length_squared > 0.0
                                     ? std::clamp((px * dx + py * dy) / length_squared, 0.0, 1.0)
                                     : 0.0;
            const double ex = px - along * dx;
            const double ey = py - along * dy;
            return !(ex * ex + ey * ey > 9.0);
        });
    };
    // The listed pixels that still have another colour than the path's.
    const auto drop_covered = [&] {
        std::erase_if(uncovered, [&](pixel p) {
            return pixels[static_cast<std::size_t>(p.row) * width +
                          static_cast<std::size_t>(p.column)] == colour_;
        });
    };
    while (drawn_ < count) {
        const std::span<const double> run = path.consecutive(drawn_, count);
        for (std::size_t at = 0; at < run.size(); at += n, ++drawn_) {
            const pixel next = pixel_of(run.subspan(at, n));
            // A step that stays on its pixel only repeats the black marker already there
            // (from the second element on, the marker there is black). Any other step is
            // skipped when drawn before; the first black step never is, as nothing was drawn
            // before it.
            const bool repeats = next == last_ ? drawn_ >= 2 : seen_before(last_, next);
            if (!repeats && (!listed || touches_uncovered(last_, next))) {
                surface.move_to(last_.column, last_.row);
                surface.line_to(next.column, next.row);
                draw_marker(surface, next, colour_);
                if (listed) {
                    drop_covered();
                } else if (++drawn_since_check == coverage_check_interval) {
                    drawn_since_check = 0;
                    listed = list_uncovered();
                }
                if (listed && uncovered.empty()) {
                    last_ = pixel_of(path[count - 1]);
                    drawn_ = count;
                    return;
                }
            }
            last_ = next;
        }
    }
}

}  // namespace lumora
