#include "ui/guides_margin.h"

#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "presentation/chart_font.h"
#include "presentation/line_chart_parts.h"
#include "presentation/raster_text.h"
#include "ui/clumora_view.h"

namespace lumora {

namespace {

// What a figure needs at the least: left of its picture a name and labels such as "-0.5", the
// ticks and the edge's line; above it half a label.
int least_room(guides_margin::side where) {
    using line_chart_parts::gap;
    using line_chart_parts::margin;
    if (where == guides_margin::side::left) {
        constexpr int tick_and_edge = 4 + 1;
        return margin + chart_font_height + gap + text_width("-0.5") + gap + tick_and_edge;
    }
    return margin + chart_font_height / 2;
}

}  // namespace

guides_margin::guides_margin(ClumoraView& view, side where, QWidget* parent)
    : QWidget(parent), view_(view), side_(where) {
    // The view's background, so that the strip and the view read as one.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    room_ = needed_room();
}

int guides_margin::needed_room() const {
    const QPoint origin = view_.figure_origin();
    return std::max(least_room(side_), side_ == side::left ? origin.x() : origin.y());
}

QSize guides_margin::sizeHint() const {
    return side_ == side::left ? QSize(room_, 0) : QSize(0, room_);
}

void guides_margin::refresh() {
    const int room = needed_room();
    if (room != room_) {
        room_ = room;
        updateGeometry();
    }
    update();
}

void guides_margin::paintEvent(QPaintEvent* /*event*/) {
    const raster_surface* figure = view_.figure_pixels();
    if (figure == nullptr) {
        return;
    }
    QPainter painter(this);
    // Where the view's origin stands in this strip, wherever the layout put the two.
    const QPoint view_origin = view_.mapTo(window(), QPoint()) - mapTo(window(), QPoint());
    const QImage image(reinterpret_cast<const uchar*>(figure->data()), figure->width(),
                       figure->height(), static_cast<qsizetype>(figure->bytes_per_line()),
                       QImage::Format_RGB32);
    painter.drawImage(view_origin - view_.figure_origin(), image);
}

QWidget* with_guides_margin(ClumoraView& view) {
    auto* all = new QWidget;
    all->setBackgroundRole(QPalette::Base);
    auto* above = new guides_margin(view, guides_margin::side::above);
    auto* left = new guides_margin(view, guides_margin::side::left);
    auto* layout = new QGridLayout(all);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The strip above reaches over the left one's corner, where the figure's top-left lies.
    layout->addWidget(above, 0, 0, 1, 2);
    layout->addWidget(left, 1, 0);
    // The view takes every pixel the window gives beyond the strips: its chart stretches.
    layout->addWidget(&view, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    QObject::connect(&view, &ClumoraView::guides_changed, above, &guides_margin::refresh);
    QObject::connect(&view, &ClumoraView::guides_changed, left, &guides_margin::refresh);
    return all;
}

}  // namespace lumora
