#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "numeric/real_vector.h"
#include "presentation/plot_mapping.h"

namespace lumora {

// A rectangle a plot shows instead of its problem's (a zoom): two corners of two coordinates,
// as the problem's rectangle is given, the first at the bottom-left of the plot.
using view_rectangle = std::array<RealVector, 2>;

// Why a rectangle cannot be a view, or nothing: every coordinate must be finite, and the width
// and height finite and not 0.
std::optional<std::string> unusable_view(const view_rectangle& view);

// The view written as "X0,Y0,X1,Y1": four numbers separated by commas (blanks around them are
// allowed). The view, or why the text is not one.
std::variant<view_rectangle, std::string> parse_view_text(std::string_view text);

// The view zoomed by factor about the point under pixel offset (a, b) of area (a from the left,
// b up from the bottom, as pixel_to_point counts): that point stays under the same pixel and
// the width and height are divided by factor. None where the result is no view.
std::optional<view_rectangle> zoomed_view(const view_rectangle& view, const plot_area& area,
                                          std::int64_t a, std::int64_t b, double factor);

// The part of view under the pixel offsets from (a0, b0) to (a1, b1), in any order, as a rubber
// band marks it; none where that is no view (a band without width or height).
std::optional<view_rectangle> view_of_band(const view_rectangle& view, const plot_area& area,
                                           std::int64_t a0, std::int64_t b0, std::int64_t a1,
                                           std::int64_t b1);

// A view around point of a tenth of rectangle's width and height, for "Zoom to the Path's End";
// none where that is no view.
std::optional<view_rectangle> view_around(const RealVector& point, const view_rectangle& rectangle);

}  // namespace lumora
