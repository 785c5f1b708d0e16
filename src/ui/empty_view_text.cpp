/*
 * Supplies the introductory text and draws it centred and word-wrapped, at a width that follows
 * the area within fixed limits.
 */
#include "ui/empty_view_text.h"

#include <QPainter>
#include <algorithm>

namespace lumora {

QString empty_view_text() {
    return QStringLiteral(
        "lumora looks for the largest or the smallest value of a function over a rectangle, "
        "by the Cauchy method (steepest ascent or descent) or by random search. For two "
        "variables it draws the path of the approximations over a colour map of the "
        "function; for every problem it shows the results and a convergence chart.\n\n"
        "Choose Function and Method… (F5) to set up and run a problem; File > Examples for "
        "classic test problems.");
}

void draw_empty_view_text(QPainter& painter, const QRect& area) {
    constexpr int widest = 460;
    // Keeps 20 pixels free on each side between the limits: an area 400 wide gives 360, 600 gives
    // 460 and 120 gives 100. In an area narrower than 100 the box sticks out on both sides.
    const int width = std::min(widest, std::max(area.width() - 40, 100));
    const QRect box(area.left() + (area.width() - width) / 2, area.top(), width, area.height());
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, empty_view_text());
}

}  // namespace lumora
