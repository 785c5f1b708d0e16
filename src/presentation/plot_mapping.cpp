/*
 * Maps between pixel offsets in the plot area and points of the rectangle spanned by two corners,
 * one linear interpolation per axis. One overload in each direction does the arithmetic, and the
 * RealVector forms only adapt their arguments or result to it. Going to pixels truncates, so a
 * trip there and back can land short of the starting point.
 */
#include "presentation/plot_mapping.h"

#include "support/checked_conversion.h"

namespace lumora {

void pixel_to_point(const plot_area& area, std::int64_t a, std::int64_t b,
                    const std::array<RealVector, 2>& rectangle, std::span<double, 2> point) {
    const auto W = static_cast<double>(area.width());
    const auto H = static_cast<double>(area.height());
    const RealVector& c0 = rectangle[0];
    const RealVector& c1 = rectangle[1];
    // The offset becomes a fraction of the width before it is scaled: with W = 500 and corners at
    // -2 and 2, a = 125 gives -2 + 0.25 * 4 = -1.
    point[0] = c0[0] + (static_cast<double>(a) / W) * (c1[0] - c0[0]);
    point[1] = c0[1] + (static_cast<double>(b) / H) * (c1[1] - c0[1]);
}

RealVector pixel_to_point(const plot_area& area, std::int64_t a, std::int64_t b,
                          const std::array<RealVector, 2>& rectangle) {
    std::array<double, 2> point{};
    pixel_to_point(area, a, b, rectangle, point);
    return RealVector{point[0], point[1]};
}

pixel point_to_pixel(const plot_area& area, const RealVector& p,
                     const std::array<RealVector, 2>& rectangle) {
    return point_to_pixel(area, std::span<const double>(p.begin(), p.end()), rectangle);
}

pixel point_to_pixel(const plot_area& area, std::span<const double> p,
                     const std::array<RealVector, 2>& rectangle) {
    const auto W = static_cast<double>(area.width());
    const auto H = static_cast<double>(area.height());
    const RealVector& c0 = rectangle[0];
    const RealVector& c1 = rectangle[1];
    const std::int32_t a = truncate_to_int32(((p[0] - c0[0]) / (c1[0] - c0[0])) * W);
    const std::int32_t b = truncate_to_int32(((p[1] - c0[1]) / (c1[1] - c0[1])) * H);
    // Rows count down while b counts up, hence the subtraction: bottom = 500 and b = 125 give row
    // 375.
    return pixel{a, clamp_to_int32(std::int64_t{area.bottom} - b)};
}

}  // namespace lumora
