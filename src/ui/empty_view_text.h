#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace lumora {

// What the view says before the first run: what the program does and how to begin.
QString empty_view_text();

// Writes empty_view_text in the middle of area, wrapped to at most 460 pixels a line.
void draw_empty_view_text(QPainter& painter, const QRect& area);

}  // namespace lumora
