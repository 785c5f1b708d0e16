#include "ui/clumora_view.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "numeric/checked_conversion.h"
#include "optimization/path_store.h"
#include "presentation/path_composer.h"
#include "presentation/plot_composition.h"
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
            view->result_changed();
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

void ClumoraView::result_changed() {
    chart_.reset();
    composed_.reset();
    update();
}

void ClumoraView::begin_run(const optimization& optimizer) {
    live_run run{&optimizer.approximations, optimizer.rectangle,
                 optimizer.rectangle[0].size() == 2 && optimizer.rectangle[1].size() == 2,
                 path_composer(plot_area_, optimizer.rectangle)};
    composed_.reset();
    if (run.plotted) {
        // The map the result will show: a changed problem empties the cache first, as the
        // paint of the result would.
        if (doc_.settings.map_outdated != 0) {
            colour_cache_.clear();
            doc_.settings.map_outdated = 0;
        }
        composed_.emplace(clamp_to_int32(plot_area_.width()), clamp_to_int32(plot_area_.height()));
        paint_colour_map(*composed_, colour_cache_, plot_area_, optimizer);
    }
    live_ = std::move(run);
    update();
}

void ClumoraView::advance_run() {
    if (!live_ || !live_->plotted) {
        return;
    }
    const std::size_t published = live_->path->size();
    if (published == live_->composer.drawn()) {
        return;
    }
    live_->composer.draw_up_to(*composed_, *live_->path, published);
    update();
}

void ClumoraView::end_run() {
    live_.reset();
    composed_.reset();
    update();
}

bool ClumoraView::shows_plot() const {
    return live_ ? live_->plotted : doc_.two_dimensional != 0 && doc_.optimizer;
}

void ClumoraView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    OnDraw(painter);
}

void ClumoraView::draw_plot(QPainter& painter, const raster_surface& plot,
                            const std::array<RealVector, 2>& rectangle) const {
    // The composed plot is shown in one piece, straight from the surface's buffer.
    const QImage image(reinterpret_cast<const uchar*>(plot.data()), plot.width(), plot.height(),
                       static_cast<qsizetype>(plot.bytes_per_line()), QImage::Format_RGB32);
    painter.drawImage(QPoint(plot_area_.left, plot_area_.top), image);
    text_out(painter, 0, 500, vector_text("", rectangle[0]));
    text_out(painter, 500, 0, vector_text("", rectangle[1]));
}

void ClumoraView::OnDraw(QPainter& painter) {
    if (live_) {
        // The optimizer belongs to the running thread: only the published path is read.
        if (live_->plotted) {
            draw_plot(painter, *composed_, live_->rectangle);
        }
        return;
    }
    if (doc_.two_dimensional != 0 && doc_.optimizer) {
        draw_plot(painter, composed_plot(), doc_.optimizer->rectangle);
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

const raster_surface& ClumoraView::composed_plot() {
    // A changed problem empties the colour map's cache, and so the kept plot too.
    if (doc_.settings.map_outdated != 0) {
        composed_.reset();
    }
    if (!composed_) {
        composed_ = paint_plot(doc_, colour_cache_, plot_area_);
    }
    return *composed_;
}

void ClumoraView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button's double-click restarts the method.
    if (event->button() == Qt::LeftButton) {
        const QPoint position = event->position().toPoint();
        emit restart_requested(position.x(), position.y());
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace lumora
