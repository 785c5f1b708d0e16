#pragma once

#include <array>
#include <vector>

#include "numeric/objective_functions.h"
#include "numeric/real_vector.h"
#include "optimization/optimization_run.h"
#include "presentation/picture_frame.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

// The graph of a one-variable objective over its interval, as the plot area shows it: one
// sample per pixel column, at the x the colour map's pixel_to_point gives that column, so a
// column of the graph stands for the same x as a column of a map. Samples that are not finite,
// or whose magnitude exceeds graph_value_limit (a difference of two would overflow), are left
// out: the curve breaks there.
struct graph_samples {
    std::vector<double> x;       // x[i]: the x of column i
    std::vector<double> values;  // values[i]: the objective's value at x[i]
};

inline constexpr double graph_value_limit = 1e300;

// Whether the graph draws value v.
bool drawn_on_graph(double v);

// Samples objective at the x of every column of area: rectangle holds the interval's two ends
// as one-coordinate corners, c0 at the left edge and c1 one pixel step beyond the last column,
// as for a map. objective is evaluated once per column, in order.
graph_samples sample_graph(const plot_area& area, const function& objective,
                           const std::array<RealVector, 2>& rectangle);

// What the graph's picture stands for: across, the interval from c0 (left edge) to c1 (right
// edge); up, the objective's value from the bottom edge to the top edge. The values run over
// every drawn sample and every drawn value of the approximations, with a twentieth of their
// spread added below and above so that nothing touches the edges; a single value v stands in
// the middle of v - s ... v + s, s being half of max(|v|, 1); no drawn value at all gives
// -1 ... 1. Named "x_1" and "f(x_1)".
picture_frame graph_frame(const graph_samples& samples, const std::array<RealVector, 2>& rectangle,
                          const std::vector<double>& approximation_values);

// The colours of the graph: the background, the curve, the approximations' markers and the
// start and end markers.
inline constexpr rgb32 graph_background = make_rgb32(255, 255, 255);
inline constexpr rgb32 graph_curve = make_rgb32(0, 90, 200);
inline constexpr rgb32 graph_point = black_rgb32;
inline constexpr rgb32 graph_start = red_rgb32;
inline constexpr rgb32 graph_end = make_rgb32(0, 160, 0);

// The picture of a one-variable result and what its edges stand for.
struct graph_picture {
    raster_surface image;
    picture_frame frame;
};

// The curve alone, as compose_graph draws it for a path whose values are all drawn among the
// samples: the graph of objective over the interval that rectangle's one-coordinate corners
// give, on white.
graph_picture compose_function_graph(const plot_area& area, const function& objective,
                                     const std::array<RealVector, 2>& rectangle);

// The whole picture of a one-variable result in a W x H image: a white background; the curve
// through the samples, column by column, one straight line from each drawn sample to the next
// (a sample left out breaks it, and so does a rise over more than half the picture's height
// between two columns when the value midway does not lie between the two: a pole or a jump,
// not a steep slope); over it each approximation as a black 4 x 4 marker at its x
// and value, mapped as the path of a map is (point_to_pixel over the frame's corners); then a
// 6 x 6 marker at the start in red and one at the end in green, the end drawn last. An
// approximation whose value is not drawn has no marker. The objective is evaluated once per
// column, once more between two columns of such a rise, and once per approximation (one equal
// to the one before it is not evaluated again).
// optimizer must have been run and have one variable.
graph_picture compose_graph(const plot_area& area, const optimization_run& optimizer);

}  // namespace lumora
