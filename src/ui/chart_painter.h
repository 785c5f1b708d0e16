#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "presentation/convergence_chart.h"

class QPainter;

namespace lumora {

// Draws the convergence chart inside area, and nowhere outside it: the function's name as the
// title, a legend, the notes, the value at each step and the best value so far against the
// step number in the given scale (the values, or their distances to the best on a log scale),
// with labelled axes and round ticks, one of them at the top of the value axis. A path longer
// than the plot is wide is drawn column by column as the span of its values there. Draws
// nothing else: the background is whatever lies under area. Reads the chart's values and
// evaluates nothing; the distance scale is computed from them at each call.
//
// With compared charts (the further runs of a comparison, each with its method's name), the
// value axis and the step axis take in every chart, the legend names each method after the two
// series of the first, and each compared chart's values are drawn as one more line, in its
// path's colour on the map (compared_path_colour from 1 on); without them nothing changes.
//
// x_axis chooses what the horizontal axis counts: the steps, or the objective evaluations each
// run had made by the end of a step (a chart that holds no counts stands at its steps).
struct compared_chart {
    const convergence_chart* chart = nullptr;
    QString name;
};
//
// With a cursor, a vertical line in chart_cursor_colour marks that step, over the series.
inline const QColor chart_cursor_colour{160, 0, 200};
void draw_convergence_chart(QPainter& painter, const QRect& area, const convergence_chart& chart,
                            chart_scale scale = chart_scale::value,
                            const std::vector<compared_chart>& compared = {},
                            chart_x x_axis = chart_x::steps,
                            std::optional<std::uint64_t> cursor = std::nullopt);

}  // namespace lumora
