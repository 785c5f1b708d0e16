#include "presentation/function_graph.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>

#include "support/checked_conversion.h"

namespace lumora {

namespace {

// The corners of a map whose x runs over the interval; its y is not read.
std::array<RealVector, 2> interval_as_rectangle(const std::array<RealVector, 2>& rectangle) {
    return {RealVector{rectangle[0][0], 0.0}, RealVector{rectangle[1][0], 0.0}};
}

// A size x size marker centred on at, as the path's markers are: its top-left corner lies
// size / 2 pixels up and left of the point's pixel.
void draw_marker(raster_surface& surface, pixel at, std::int32_t size, rgb32 colour) {
    surface.fill_solid_rect(clamp_to_int32(std::int64_t{at.column} - size / 2),
                            clamp_to_int32(std::int64_t{at.row} - size / 2), size, size, colour);
}

// The approximations' x and value, one entry per approximation; the objective is evaluated
// again only where the x changes.
struct graph_points {
    std::vector<double> x;
    std::vector<double> values;
};

graph_points points_of_path(const optimization_run& optimizer) {
    graph_points points;
    const path_store& path = optimizer.approximations();
    points.x.reserve(path.size());
    points.values.reserve(path.size());
    for (std::size_t k = 0; k < path.size(); ++k) {
        const double x = path[k][0];
        if (k > 0 && x == points.x.back()) {
            points.values.push_back(points.values.back());
        } else {
            points.values.push_back(
                optimizer.problem.objective->value_at(std::span<const double>(&x, 1)));
        }
        points.x.push_back(x);
    }
    return points;
}

// Whether the objective's value midway between x0 and x1 is drawn and lies between v0 and v1.
bool lies_between(const function& objective, double x0, double v0, double x1, double v1) {
    const double middle = x0 + (x1 - x0) / 2;
    const double v = objective.value_at(std::span<const double>(&middle, 1));
    return drawn_on_graph(v) && std::min(v0, v1) <= v && v <= std::max(v0, v1);
}

// A white image of the area's size.
raster_surface blank_graph(const plot_area& area) {
    raster_surface image(clamp_to_int32(area.width()), clamp_to_int32(area.height()));
    image.fill_solid_rect(0, 0, image.width(), image.height(), graph_background);
    return image;
}

// The curve through the samples: sample i stands in column i, at the row its value maps to in
// frame.
void draw_curve(raster_surface& image, const plot_area& area, const function& objective,
                const graph_samples& samples, const picture_frame& frame) {
    image.set_pen(graph_curve);
    const std::int64_t half_height = area.height() / 2;
    std::optional<pixel> previous_sample;
    for (std::size_t i = 0; i < samples.values.size(); ++i) {
        const double v = samples.values[i];
        if (!drawn_on_graph(v)) {
            previous_sample.reset();
            continue;
        }
        const pixel at{
            static_cast<std::int32_t>(i),
            point_to_pixel(area, std::array<double, 2>{samples.x[i], v}, frame.corners).row};
        if (previous_sample) {
            const bool steep = std::abs(std::int64_t{at.row} - previous_sample->row) > half_height;
            // A rise over more than half the picture between two columns is a steep slope
            // only when the value midway lies between the two; otherwise a pole or a jump lies
            // between them, and the curve breaks there.
            if (!steep ||
                lies_between(objective, samples.x[i - 1], samples.values[i - 1], samples.x[i], v)) {
                image.line_to(at.column, at.row);
            }
        }
        // The line to the next sample leaves out its end pixel, which is this one's.
        image.move_to(at.column, at.row);
        image.set_pixel(at.column, at.row, graph_curve);
        previous_sample = at;
    }
}

}  // namespace

bool drawn_on_graph(double v) {
    return std::isfinite(v) && std::fabs(v) <= graph_value_limit;
}

graph_samples sample_graph(const plot_area& area, const function& objective,
                           const std::array<RealVector, 2>& rectangle) {
    graph_samples samples;
    const std::int64_t W = area.width();
    if (W < 1) {
        return samples;
    }
    const std::array<RealVector, 2> map_rectangle = interval_as_rectangle(rectangle);
    samples.x.reserve(static_cast<std::size_t>(W));
    samples.values.reserve(static_cast<std::size_t>(W));
    std::array<double, 2> point{};
    for (std::int64_t i = 0; i < W; ++i) {
        pixel_to_point(area, i, 0, map_rectangle, point);
        samples.x.push_back(point[0]);
        samples.values.push_back(objective.value_at(std::span<const double>(point.data(), 1)));
    }
    return samples;
}

picture_frame graph_frame(const graph_samples& samples, const std::array<RealVector, 2>& rectangle,
                          const std::vector<double>& approximation_values) {
    bool any = false;
    double lowest = 0.0;
    double highest = 0.0;
    const auto include = [&](double v) {
        if (!drawn_on_graph(v)) {
            return;
        }
        lowest = any ? std::min(lowest, v) : v;
        highest = any ? std::max(highest, v) : v;
        any = true;
    };
    std::for_each(samples.values.begin(), samples.values.end(), include);
    std::for_each(approximation_values.begin(), approximation_values.end(), include);

    double bottom = -1.0;
    double top = 1.0;
    if (any && lowest < highest) {
        const double margin = (highest - lowest) / 20.0;
        bottom = lowest - margin;
        top = highest + margin;
    } else if (any) {
        const double half = std::max(std::fabs(lowest), 1.0) / 2.0;
        bottom = lowest - half;
        top = lowest + half;
    }
    return {
        {RealVector{rectangle[0][0], bottom}, RealVector{rectangle[1][0], top}}, "x_1", "f(x_1)"};
}

graph_picture compose_function_graph(const plot_area& area, const function& objective,
                                     const std::array<RealVector, 2>& rectangle) {
    const graph_samples samples = sample_graph(area, objective, rectangle);
    graph_picture graph{blank_graph(area), graph_frame(samples, rectangle, {})};
    draw_curve(graph.image, area, objective, samples, graph.frame);
    return graph;
}

graph_picture compose_graph(const plot_area& area, const optimization_run& optimizer) {
    const function& objective = *optimizer.problem.objective;
    const graph_samples samples = sample_graph(area, objective, optimizer.problem.rectangle);
    const graph_points path = points_of_path(optimizer);
    graph_picture graph{blank_graph(area),
                        graph_frame(samples, optimizer.problem.rectangle, path.values)};
    raster_surface& image = graph.image;
    draw_curve(image, area, objective, samples, graph.frame);

    // The approximations on the curve; a marker repeated at the pixel before is drawn once.
    std::optional<pixel> previous;
    std::optional<pixel> start;
    std::optional<pixel> end;
    for (std::size_t k = 0; k < path.x.size(); ++k) {
        std::optional<pixel> at;
        if (drawn_on_graph(path.values[k])) {
            at = point_to_pixel(area, std::array<double, 2>{path.x[k], path.values[k]},
                                graph.frame.corners);
            if (at != previous) {
                draw_marker(image, *at, 4, graph_point);
            }
            previous = at;
        }
        if (k == 0) {
            start = at;
        }
        end = at;
    }
    constexpr std::int32_t end_marker_size = 6;
    if (start) {
        draw_marker(image, *start, end_marker_size, graph_start);
    }
    if (end) {
        draw_marker(image, *end, end_marker_size, graph_end);
    }
    return graph;
}

}  // namespace lumora
