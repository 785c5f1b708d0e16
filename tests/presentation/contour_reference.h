#pragma once

#include <span>
#include <vector>

#include "presentation/contour_lines.h"

namespace lumora {

// The plain marching squares that draw_contour_lines must agree with, pixel for pixel: the
// definition of the lines, kept beside the tests that check the fast drawing against it.

// A piece of a contour line, from (x0, y0) to (x1, y1) in pixels: x the column, y the row from
// the top, a whole number at the pixel whose value it is.
struct contour_segment {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    friend bool operator==(const contour_segment&, const contour_segment&) = default;
};

// The contour lines of grid at each of levels (ascending) by marching squares: in every cell of
// four neighbouring pixels whose values lie on both sides of a level (a value counts as above
// when it is the level or more), a segment between the crossings of its edges, each found by
// linear interpolation along the edge. A cell of two opposite corners above takes the mean of
// its four values to tell whether they connect. A cell with a value that is not finite has no
// lines.
std::vector<contour_segment> contour_segments(const value_grid& grid,
                                              std::span<const double> levels);

}  // namespace lumora
