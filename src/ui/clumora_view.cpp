#include "ui/clumora_view.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "numeric/checked_conversion.h"
#include "presentation/plot_composition.h"
#include "presentation/restart.h"
#include "presentation/results_report.h"
#include "problem/clumora_doc.h"
#include "ui/chart_painter.h"

namespace lumora {

namespace {

// Writes text with its top-left corner at (x, y) in the painter's font and pen. A glyph that
// reaches left of its origin (an underscore often does) is cut at x, so that a text never
// draws over what lies left of or above its corner.
void text_out(QPainter& painter, int x, int y, const std::string& text) {
    const QFontMetrics metrics(painter.font());
    const QString shown = QString::fromStdString(text);
    painter.save();
    painter.setClipRect(
        QRect(x, y, metrics.horizontalAdvance(shown) + metrics.maxWidth(), metrics.height()));
    painter.drawText(QPoint(x, y + metrics.ascent()), shown);
    painter.restore();
}

}  // namespace

ClumoraView::ClumoraView(ClumoraDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    // The erased background: the window colour of the desktop theme.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    doc_.add_view([view = QPointer<ClumoraView>(this)] {
        if (view) {
            view->chart_.reset();
            view->update();
        }
    });
}

QSize ClumoraView::sizeHint() const {
    return {900, 530};
}

QRect ClumoraView::chart_area() const {
    if (doc_.two_dimensional != 0) {
        constexpr int left = 500;
        constexpr int top = 160;
        constexpr int smallest_width = 380;
        return {left, top, std::max(width() - left, smallest_width), 500 - top};
    }
    return {plot_area_.left, plot_area_.top, clamp_to_int32(plot_area_.width()),
            clamp_to_int32(plot_area_.height())};
}

const convergence_chart& ClumoraView::current_chart() {
    if (!chart_ || chart_source_ != doc_.optimizer.get()) {
        chart_ = chart_of_result(*doc_.optimizer);
        chart_source_ = doc_.optimizer.get();
    }
    return *chart_;
}

void ClumoraView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    OnDraw(painter);
}

void ClumoraView::OnDraw(QPainter& painter) {
    if (const std::optional<raster_surface> plot = paint_plot(doc_, colour_cache_, plot_area_)) {
        // The composed plot is shown in one piece, straight from the surface's buffer.
        const QImage image(reinterpret_cast<const uchar*>(plot->data()), plot->width(),
                           plot->height(), static_cast<qsizetype>(plot->bytes_per_line()),
                           QImage::Format_RGB32);
        painter.drawImage(QPoint(plot_area_.left, plot_area_.top), image);
        const auto& rectangle = doc_.optimizer->rectangle;
        text_out(painter, 0, 500, vector_text("", rectangle[0]));
        text_out(painter, 500, 0, vector_text("", rectangle[1]));
    }
    if (doc_.optimizer) {
        // Drawn before the texts, so that every pixel of theirs stays as it is.
        draw_convergence_chart(painter, chart_area(), current_chart());
        write_results_file(*doc_.optimizer);
        for (const results_block_line& line : results_block_lines(*doc_.optimizer)) {
            text_out(painter, line.x, line.y, line.text);
        }
    }
}

void ClumoraView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button's double-click restarts the method.
    if (event->button() == Qt::LeftButton) {
        const QPoint position = event->position().toPoint();
        restart_at(doc_, plot_area_, position.x(), position.y());
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace lumora
