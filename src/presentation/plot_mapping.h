#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "numeric/real_vector.h"

namespace lumora {

// The pixel rectangle of the plot in the view's client coordinates.
struct plot_area {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    // W and H, computed in 64 bits so that no pair of 32-bit edges can overflow.
    [[nodiscard]] std::int64_t width() const { return std::int64_t{right} - left; }
    [[nodiscard]] std::int64_t height() const { return std::int64_t{bottom} - top; }
};

// The view's plot: 500 x 500 pixels at the top-left corner of the client area.
inline constexpr plot_area view_plot_area{0, 0, 500, 500};

// The two coordinates of a point that a plot shows across and up, counted from 0: coordinates
// 0 and 1 (x_1 and x_2) unless a slice through more variables chooses others.
struct slice_axes {
    std::size_t first = 0;
    std::size_t second = 1;
    friend bool operator==(const slice_axes&, const slice_axes&) = default;
};

// A pixel position: column counted right, row counted down.
struct pixel {
    std::int32_t column = 0;
    std::int32_t row = 0;
    friend bool operator==(const pixel&, const pixel&) = default;
};

// The point of the rectangle that the pixel offset (a, b) stands for: a counts right from the
// left edge of the area, b counts up from its bottom edge, so the first corner lies at the
// bottom-left and the second at the top-right. Only coordinates 0 and 1 of the corners are read
// (both must have at least two). No range check: offsets outside 0 ... W or 0 ... H give points
// outside the rectangle. The offsets are 64-bit so that callers can pass differences of 32-bit
// client coordinates as they are.
RealVector pixel_to_point(const plot_area& area, std::int64_t a, std::int64_t b,
                          const std::array<RealVector, 2>& rectangle);

// The same point written into the caller's two doubles, x then y, allocating nothing.
void pixel_to_point(const plot_area& area, std::int64_t a, std::int64_t b,
                    const std::array<RealVector, 2>& rectangle, std::span<double, 2> point);

// The inverse mapping, used for the path of the approximations:
//   column = trunc(((p[0] - c0[0]) / (c1[0] - c0[0])) * W)
//   row = bottom - trunc(((p[1] - c0[1]) / (c1[1] - c0[1])) * H)
// trunc rounds toward zero into 32 bits through truncate_to_int32, which is defined for every
// double: values beyond the 32-bit range saturate at its ends, and a quotient that is not a
// number (a point that is not finite, or a corner coordinate shared by both corners, 0 / 0)
// counts as 0, so such a point lies on the first corner's edge. The row is formed in 64 bits
// and saturated, so it cannot overflow either. Every point therefore gets a pixel; one far
// outside simply lands off the image, where drawing clips it.
pixel point_to_pixel(const plot_area& area, const RealVector& p,
                     const std::array<RealVector, 2>& rectangle);
pixel point_to_pixel(const plot_area& area, std::span<const double> p,
                     const std::array<RealVector, 2>& rectangle);

}  // namespace lumora
