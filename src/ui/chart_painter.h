#pragma once

#include <QRect>

class QPainter;

namespace lumora {

class convergence_chart;

// Draws the convergence chart inside area, and nowhere outside it: the function's name as the
// title, a legend, the notes, the value at each step and the best value so far against the
// step number, with labelled axes and round ticks. A path longer than the plot is wide is drawn
// column by column as the span of its values there. Draws nothing else: the background is
// whatever lies under area. Only reads the chart's values; computes none.
void draw_convergence_chart(QPainter& painter, const QRect& area, const convergence_chart& chart);

}  // namespace lumora
