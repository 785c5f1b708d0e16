#pragma once

#include <QRect>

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
void draw_convergence_chart(QPainter& painter, const QRect& area, const convergence_chart& chart,
                            chart_scale scale = chart_scale::value);

}  // namespace lumora
