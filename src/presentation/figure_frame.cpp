/*
 * Places a picture in a figure's scene and converts between scene pixels and data points. Both
 * conversions use the same rectangle and corners, so a frame moved by seen_from still maps to the
 * same data.
 */
#include "presentation/figure_frame.h"

#include "support/checked_conversion.h"

namespace lumora {

figure_frame figure_frame::of_picture(const picture_frame& frame, std::int32_t left,
                                      std::int32_t top, std::int32_t width, std::int32_t height) {
    figure_frame shown;
    // right and bottom are exclusive: left 40 and width 100 give right 140. The sums are made in
    // 64 bits and clamped, so they cannot overflow.
    shown.picture = {left, top, clamp_to_int32(std::int64_t{left} + width),
                     clamp_to_int32(std::int64_t{top} + height)};
    // A picture without a frame (none composed) keeps the unit square, so that mapping
    // through it stays defined.
    if (frame.corners[0].size() >= 2 && frame.corners[1].size() >= 2) {
        shown.corners = frame.corners;
    }
    shown.across_name = frame.across_name;
    shown.up_name = frame.up_name;
    return shown;
}

pixel figure_frame::map_logical_to_scene(const std::array<double, 2>& point) const {
    // The column comes back counted from the picture's left edge and needs left added; the row is
    // used as it is.
    const pixel at = point_to_pixel(picture, std::span<const double>(point), corners);
    return {clamp_to_int32(std::int64_t{at.column} + picture.left), at.row};
}

std::array<double, 2> figure_frame::map_scene_to_logical(pixel at) const {
    std::array<double, 2> point{};
    // The vertical offset counts upwards from bottom: with bottom 110, row 109 gives 1.
    pixel_to_point(picture, std::int64_t{at.column} - picture.left,
                   std::int64_t{picture.bottom} - at.row, corners, point);
    return point;
}

bool figure_frame::contains(pixel at) const {
    return picture.left <= at.column && at.column < picture.right && picture.top <= at.row &&
           at.row < picture.bottom;
}

figure_frame figure_frame::seen_from(pixel origin) const {
    // Only the rectangle moves; corners, names and colours are copied unchanged.
    figure_frame moved = *this;
    const auto move = [](std::int32_t edge, std::int32_t by) {
        return clamp_to_int32(std::int64_t{edge} - by);
    };
    moved.picture = {move(picture.left, origin.column), move(picture.top, origin.row),
                     move(picture.right, origin.column), move(picture.bottom, origin.row)};
    return moved;
}

}  // namespace lumora
