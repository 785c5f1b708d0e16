/*
 * Draws lines, filled rectangles and rings into a row-by-row pixel buffer and copies whole images
 * into it. Lines start at the stored position and use the stored pen, while the other shapes take
 * their colour as an argument. Lines, rectangles and rings set pixels through one bounds-checked
 * write, with coordinates widened to 64 bits so that sums near the 32-bit limits do not wrap.
 * Lines and rectangles are also cut to the image beforehand, which keeps their loops short.
 */
#include "presentation/raster_surface.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace lumora {
namespace {

// Arguments here are differences of two 32-bit coordinates, so negating one cannot overflow.
std::uint64_t magnitude(std::int64_t x) {
    return x < 0 ? static_cast<std::uint64_t>(-x) : static_cast<std::uint64_t>(x);
}

// Zero counts as positive. That does no harm in trace_line: a zero major delta returns early, and
// a zero minor delta is never stepped along.
std::int64_t sign(std::int64_t x) {
    return x < 0 ? -1 : 1;
}

}  // namespace

// pixels_ is sized from the clamped width_ and height_, so those two must stay declared before it.
// The product is taken in std::size_t, as two large 32-bit sizes would overflow their own type.
raster_surface::raster_surface(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
    std::ranges::fill(pixels_.values(), black_rgb32);
}

raster_surface::raster_surface(const raster_surface& other)
    : width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_.values().size()),
      position_(other.position_),
      pen_(other.pen_) {
    std::ranges::copy(other.pixels_.values(), pixels_.values().begin());
}

// The copy is built in full before anything here is replaced, so a failed allocation leaves this
// surface as it was. The assignment from the temporary picks the move operator, so it does not
// recurse.
raster_surface& raster_surface::operator=(const raster_surface& other) {
    if (this != &other) {
        *this = raster_surface(other);
    }
    return *this;
}

// Zeroing the source's sizes along with taking its buffer makes put reject every coordinate on it,
// so later drawing there does nothing.
raster_surface::raster_surface(raster_surface&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)),
      position_(other.position_),
      pen_(other.pen_) {}

raster_surface& raster_surface::operator=(raster_surface&& other) noexcept {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    position_ = other.position_;
    pen_ = other.pen_;
    return *this;
}

void raster_surface::set_pixels(std::int32_t width, std::int32_t height,
                                std::span<const rgb32> pixels) {
    assert(width >= 0 && height >= 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Only the overlap at the top-left is copied. The two images have separate row strides: from a
    // source 4 wide into a surface 3 wide, row 1 is read from index 4 and written at index 3.
    const auto copied_width = static_cast<std::size_t>(std::min(width, width_));
    const auto copied_height = static_cast<std::size_t>(std::min(height, height_));
    for (std::size_t y = 0; y < copied_height; ++y) {
        const auto from = pixels.subspan(y * static_cast<std::size_t>(width), copied_width);
        std::ranges::copy(from,
                          pixels_.values().begin() +
                              static_cast<std::ptrdiff_t>(y * static_cast<std::size_t>(width_)));
    }
}

std::size_t raster_surface::bytes_per_line() const {
    return static_cast<std::size_t>(width_) * sizeof(rgb32);
}

rgb32 raster_surface::pixel_at(std::int32_t x, std::int32_t y) const {
    assert(0 <= x && x < width_ && 0 <= y && y < height_);
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void raster_surface::move_to(std::int32_t x, std::int32_t y) {
    position_ = pixel{x, y};
}

void raster_surface::line_to(std::int32_t x, std::int32_t y) {
    const std::int64_t x0 = position_.column;
    const std::int64_t y0 = position_.row;
    const std::int64_t dx = std::int64_t{x} - x0;
    const std::int64_t dy = std::int64_t{y} - y0;
    // The start was read above, so the position can move now; it moves even when the line turns
    // out empty or wholly outside the image.
    position_ = pixel{x, y};
    // The longer axis becomes the major one, with ties going to x. This gives trace_line
    // |minor_delta| <= |major_delta|, which its single carry per step relies on.
    if (magnitude(dx) >= magnitude(dy)) {
        trace_line(x0, y0, dx, dy, width_, false);
    } else {
        trace_line(y0, x0, dy, dx, height_, true);
    }
}

// Step t = 0 ... n - 1 along the major axis (n = |major_delta|, the end pixel excluded) sets
// the pixel at major0 + t, minor0 + m(t), signs applied, where m(t) = round(t * |minor_delta| /
// n) with halves rounded down: with q, r the quotient and remainder of t * |minor_delta| by n,
// m(t) = q + (2r > n). This is Bresenham's decision rule written in closed form, so the loop can
// start at the first step whose major coordinate lies in the image and stop after the last:
// it makes at most major_extent steps. All quantities fit: n, |minor_delta| < 2^32 and t < n,
// so t * |minor_delta| < 2^64.
void raster_surface::trace_line(std::int64_t major0, std::int64_t minor0, std::int64_t major_delta,
                                std::int64_t minor_delta, std::int64_t major_extent,
                                bool major_is_y) {
    const std::uint64_t n = magnitude(major_delta);
    const std::uint64_t slope = magnitude(minor_delta);
    if (n == 0 || major_extent == 0) {
        return;
    }
    const std::int64_t major_step = sign(major_delta);
    const std::int64_t minor_step = sign(minor_delta);

    // Steps whose major coordinate major0 + major_step * t lies in 0 ... major_extent - 1.
    const std::int64_t last_step = static_cast<std::int64_t>(n) - 1;
    // Solves the bounds for t in each direction. With extent 3, a line from 0 - 5 = -5 with delta
    // 10 gives t = 5 ... 7, majors 0 ... 2; one from 10 with delta -10 gives 8 ... 10, cut by
    // last_step to 8 ... 9, majors 2 and 1.
    const std::int64_t first_inside = major_step > 0 ? -major0 : major0 - (major_extent - 1);
    const std::int64_t last_inside = major_step > 0 ? major_extent - 1 - major0 : major0;
    const std::int64_t t_begin = std::max<std::int64_t>(0, first_inside);
    const std::int64_t t_end = std::min(last_step, last_inside);
    if (t_begin > t_end) {
        return;
    }

    // Starting from the exact quotient and remainder at t_begin, a clipped line sets the same
    // pixels as the whole line would. For n = 4 and slope = 2, t = 0 ... 3 gives (q, r) = (0, 0),
    // (0, 2), (1, 0), (1, 2), so m = 0, 0, 1, 1: the halves at t = 1 and 3 round down.
    std::uint64_t q = (static_cast<std::uint64_t>(t_begin) * slope) / n;
    std::uint64_t r = (static_cast<std::uint64_t>(t_begin) * slope) % n;
    for (std::int64_t t = t_begin; t <= t_end; ++t) {
        const std::uint64_t m = q + (2 * r > n ? 1 : 0);
        const std::int64_t major = major0 + major_step * t;
        const std::int64_t minor = minor0 + minor_step * static_cast<std::int64_t>(m);
        if (major_is_y) {
            put(minor, major, pen_);
        } else {
            put(major, minor, pen_);
        }
        r += slope;  // slope <= n, so one carry at most
        if (r >= n) {
            r -= n;
            ++q;
        }
    }
}

void raster_surface::fill_solid_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                     rgb32 colour) {
    // Clipping the ranges first spares looping over outside pixels: x = -2 and w = 5 leave columns
    // 0 ... 2. A negative w or h puts the end before the beginning, so the loops do not run.
    const std::int64_t x_begin = std::max<std::int64_t>(x, 0);
    const std::int64_t y_begin = std::max<std::int64_t>(y, 0);
    const std::int64_t x_end = std::min<std::int64_t>(std::int64_t{x} + w, width_);
    const std::int64_t y_end = std::min<std::int64_t>(std::int64_t{y} + h, height_);
    for (std::int64_t row = y_begin; row < y_end; ++row) {
        for (std::int64_t column = x_begin; column < x_end; ++column) {
            put(column, row, colour);
        }
    }
}

void raster_surface::draw_ring(std::int32_t x, std::int32_t y, std::int32_t radius, rgb32 colour) {
    assert(0 <= radius && radius <= 1000);
    const std::int64_t r = radius;
    // 4 d^2 against (2r -+ 1)^2, in whole numbers.
    const std::int64_t inner = (2 * r - 1) * (2 * r - 1);
    const std::int64_t outer = (2 * r + 1) * (2 * r + 1);
    for (std::int64_t dy = -r; dy <= r; ++dy) {
        for (std::int64_t dx = -r; dx <= r; ++dx) {
            const std::int64_t four_d2 = 4 * (dx * dx + dy * dy);
            // For radius 2 the bounds are 9 and 25: offset (2, 1) gives 20 and is set, (1, 1)
            // gives 8 and (2, 2) gives 32, and both are left out. Radius 0 needs its own case
            // because inner is then 1, which would reject the centre's 0.
            if ((r == 0 || inner <= four_d2) && four_d2 < outer) {
                put(std::int64_t{x} + dx, std::int64_t{y} + dy, colour);
            }
        }
    }
}

}  // namespace lumora
