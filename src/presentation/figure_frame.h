#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "numeric/real_vector.h"
#include "presentation/log_colours.h"
#include "presentation/picture_frame.h"
#include "presentation/plot_mapping.h"

namespace lumora {

// The coordinate system of the data a figure shows: the picture's pixels within the figure
// (the scene, a figure's own pixel coordinates with the origin at its top-left corner), the
// rectangle of data they stand for (corners[0] at the bottom-left, corners[1] at the top-right,
// as picture_frame has them) and the names of the two directions. The figure's layers, its
// axes and the pointer over it all map through it, so that they agree on what a pixel means.
struct figure_frame {
    plot_area picture;  // the picture's pixels in scene coordinates
    std::array<RealVector, 2> corners{RealVector{0.0, 0.0}, RealVector{1.0, 1.0}};
    std::string across_name;
    std::string up_name;
    // How the colour levels, and so the legend, spread over the values shown.
    colour_scaling colours = colour_scaling::linear;

    // The frame of a picture standing at (left, top) in the scene, width x height pixels.
    static figure_frame of_picture(const picture_frame& frame, std::int32_t left, std::int32_t top,
                                   std::int32_t width, std::int32_t height);

    // The scene pixel a point of the data (across, up) stands on: the pixel whose sample is
    // the point, mapped as the map's path is (point_to_pixel), moved to the picture's place.
    [[nodiscard]] pixel map_logical_to_scene(const std::array<double, 2>& point) const;
    // The point of the data the scene pixel (column, row) shows: the map's sample there
    // (pixel_to_point at offsets column - left, bottom - row). Outside the picture the mapping
    // goes on linearly.
    [[nodiscard]] std::array<double, 2> map_scene_to_logical(pixel at) const;
    // Whether the scene pixel lies on the picture.
    [[nodiscard]] bool contains(pixel at) const;
    // The same frame with the scene's origin moved to (left, top) of this one's scene: what
    // the frame is in the coordinates of a surface the figure is drawn onto at (-left, -top).
    [[nodiscard]] figure_frame seen_from(pixel origin) const;

    // The picture's rectangle as the view and the mapping helpers (restart_point,
    // cursor_readout, zoomed_view) take it.
    [[nodiscard]] const plot_area& area() const { return picture; }
};

}  // namespace lumora
