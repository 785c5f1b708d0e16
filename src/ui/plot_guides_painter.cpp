#include "ui/plot_guides_painter.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <utility>

#include "presentation/line_chart_parts.h"
#include "presentation/picture_frame.h"
#include "presentation/raster_surface.h"
#include "presentation/result_figure.h"

namespace lumora {

namespace {

// The guides laid out by the figure's renderer around a picture of the plot's size, the across
// axis moved down to the row `below`.
figure_layout guides_layout(const plot_guides& guides) {
    figure_parts parts;
    // Blank: the view shows its own picture, and the guides never reach onto it.
    parts.picture = raster_surface(guides.plot.width(), guides.plot.height());
    parts.frame = {{RealVector{guides.across.first, guides.upward.first},
                    RealVector{guides.across.last, guides.upward.last}},
                   guides.across.name,
                   guides.upward.name};
    parts.legend = guides.legend;
    parts.key = guides.key;
    return lay_out_window_guides(std::move(parts), guides.below - (guides.plot.bottom() + 1));
}

// Where the laid-out figure's top-left pixel stands in the painter's coordinates: its picture
// on the plot.
QPoint figure_origin(const plot_guides& guides, const figure_layout& layout) {
    return guides.plot.topLeft() - QPoint(layout.picture_left, layout.picture_top);
}

// The parts of the figure the window shows: left of the picture from its top row down (the
// vertical axis), and from row `below` down under the picture (the across axis, the legend, the
// key), as far right as the picture or a longer text of theirs reaches. Right of the picture and
// between it and `below` the view writes its texts.
QRegion shown_parts(const plot_guides& guides, const figure_layout& layout) {
    const QRect figure(figure_origin(guides, layout), QSize(layout.width, layout.height));
    const QRect& plot = guides.plot;
    const QRect left(QPoint(figure.left(), plot.top()), QPoint(plot.left() - 1, figure.bottom()));
    // The figure keeps a margin right of everything it draws, and a column more after a text.
    const int right = std::max(plot.right(), figure.right() - line_chart_parts::margin - 1);
    const QRect below(QPoint(plot.left(), guides.below), QPoint(right, figure.bottom()));
    return QRegion(left & figure) + QRegion(below & figure);
}

}  // namespace

void draw_plot_guides(QPainter& painter, const plot_guides& guides) {
    const figure_layout layout = guides_layout(guides);
    const raster_surface pixels = draw_figure(layout);
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), pixels.width(),
                       pixels.height(), static_cast<qsizetype>(pixels.bytes_per_line()),
                       QImage::Format_RGB32);
    painter.save();
    painter.setClipRegion(shown_parts(guides, layout), Qt::IntersectClip);
    painter.drawImage(figure_origin(guides, layout), image);
    painter.restore();
}

QRect plot_guides_extent(const QFontMetrics& /*metrics*/, const plot_guides& guides) {
    return shown_parts(guides, guides_layout(guides)).boundingRect();
}

}  // namespace lumora
