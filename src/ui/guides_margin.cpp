#include "ui/guides_margin.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "presentation/raster_text.h"
#include "presentation/result_figure.h"
#include "ui/clumora_view.h"

namespace lumora {

guides_margin::guides_margin(std::function<std::optional<plot_guides>()> guides, QWidget* parent)
    : QWidget(parent), guides_(std::move(guides)) {
    // The view's background, so that the strip and the view read as one.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    width_ = needed_width();
}

int guides_margin::needed_width() const {
    // Room for the figure's axis with labels such as "-0.5" at the least.
    int width = upward_axis_room(text_width("-0.5"));
    if (const std::optional<plot_guides> guides = guides_()) {
        width = std::max(width, -plot_guides_extent(fontMetrics(), *guides).left());
    }
    return width;
}

QSize guides_margin::sizeHint() const {
    return {width_, 0};
}

void guides_margin::refresh() {
    const int width = needed_width();
    if (width != width_) {
        width_ = width;
        updateGeometry();
    }
    update();
}

void guides_margin::paintEvent(QPaintEvent* /*event*/) {
    if (const std::optional<plot_guides> guides = guides_()) {
        QPainter painter(this);
        // The view's left edge stands at this strip's right edge.
        painter.translate(width(), 0);
        draw_plot_guides(painter, *guides);
    }
}

QWidget* with_guides_margin(ClumoraView& view) {
    auto* both = new QWidget;
    both->setBackgroundRole(QPalette::Base);
    auto* margin = new guides_margin([&view] { return view.shown_guides(); });
    auto* layout = new QHBoxLayout(both);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(margin);
    // The view takes every pixel the window gives beyond the strip: its chart stretches.
    layout->addWidget(&view, 1);
    QObject::connect(&view, &ClumoraView::guides_changed, margin, &guides_margin::refresh);
    return both;
}

}  // namespace lumora
