#pragma once

#include <array>
#include <string>

#include "numeric/real_vector.h"

namespace lumora {

// What the picture in the plot area stands for along its edges, so that axes and a legend drawn
// around it read the same values as the picture itself. corners holds two points of two
// coordinates each, (across, up), mapped to pixels exactly as a map's rectangle is:
// pixel_to_point and point_to_pixel with corners as the rectangle, corners[0] at the
// bottom-left (offsets a = 0, b = 0) and corners[1] at the top-right (a = W, b = H).
struct picture_frame {
    std::array<RealVector, 2> corners;
    std::string across_name;  // the quantity that grows to the right, such as "x_1"
    std::string up_name;      // the quantity that grows upward, such as "x_2" or "f(x_1)"
};

// The name of coordinate index (counted from 0) as formulas write it: "x_1" for index 0.
std::string coordinate_name(std::size_t index);

}  // namespace lumora
