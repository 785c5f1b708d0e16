#include "ui/clumora_view.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "numeric/checked_conversion.h"
#include "optimization/path_store.h"
#include "presentation/path_composer.h"
#include "presentation/plot_composition.h"
#include "presentation/png_export.h"
#include "presentation/restart.h"
#include "presentation/results_report.h"
#include "presentation/run_details.h"
#include "problem/clumora_doc.h"
#include "ui/chart_painter.h"
#include "ui/empty_view_text.h"
#include "ui/message_box_sink.h"
#include "ui/picture_file.h"

namespace lumora {

namespace {

// The details block: its lines stand as far apart as the results block's.
constexpr int details_line_spacing = 20;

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

// A study's table where the results block stands: from x = 500, y = 20, a line every 16 pixels.
void draw_study_table(QPainter& painter, const std::vector<std::string>& table) {
    constexpr int line_height = 16;
    int y = 20;
    for (const std::string& line : table) {
        text_out(painter, 500, y, line);
        y += line_height;
    }
}

// The room text_out takes for text at (x, y).
QRect text_extent(const QFontMetrics& metrics, int x, int y, const std::string& text) {
    return {x, y, metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

// The room the plot in area takes with its two corner labels, those of rectangle.
QRect plot_extent(const QFontMetrics& metrics, const plot_area& area,
                  const std::array<RealVector, 2>& rectangle) {
    QRect extent(area.left, area.top, static_cast<int>(area.width()),
                 static_cast<int>(area.height()));
    extent |= text_extent(metrics, 0, 500, vector_text("", rectangle[0]));
    extent |= text_extent(metrics, 500, 0, vector_text("", rectangle[1]));
    return extent;
}

// The surface's pixels as an image of their own.
QImage to_image(const raster_surface& surface) {
    return QImage(reinterpret_cast<const uchar*>(surface.data()), surface.width(), surface.height(),
                  static_cast<qsizetype>(surface.bytes_per_line()), QImage::Format_RGB32)
        .copy();
}

}  // namespace

ClumoraView::ClumoraView(const ClumoraDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    // The erased background: the window colour of the desktop theme.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Moves without a button pressed feed the readout.
    setMouseTracking(true);

    copy_picture_action_ = new QAction(QStringLiteral("Copy Picture"), this);
    connect(copy_picture_action_, &QAction::triggered, this, &ClumoraView::copy_picture);
    save_picture_action_ = new QAction(QStringLiteral("Save Picture As…"), this);
    connect(save_picture_action_, &QAction::triggered, this, &ClumoraView::save_picture_as);
    copy_results_action_ = new QAction(QStringLiteral("Copy Results"), this);
    connect(copy_results_action_, &QAction::triggered, this, &ClumoraView::copy_results);
    study_action_ = new QAction(QStringLiteral("Study from Many Starts…"), this);
    connect(study_action_, &QAction::triggered, this, &ClumoraView::study_requested);
    copy_chart_action_ = new QAction(QStringLiteral("Copy Chart"), this);
    connect(copy_chart_action_, &QAction::triggered, this, &ClumoraView::copy_chart);
    save_chart_action_ = new QAction(QStringLiteral("Save Chart As…"), this);
    connect(save_chart_action_, &QAction::triggered, this, &ClumoraView::save_chart_as);
}

QSize ClumoraView::sizeHint() const {
    return extent_.expandedTo({900, 530});
}

QSize ClumoraView::minimumSizeHint() const {
    return extent_;
}

QSize ClumoraView::drawn_extent() const {
    if (!doc_.optimizer) {
        return {0, 0};
    }
    const QFontMetrics metrics = fontMetrics();
    QRect extent;
    if (doc_.two_dimensional != 0) {
        extent = plot_extent(metrics, plot_area_, doc_.optimizer->rectangle);
    }
    for (const results_block_line& line : results_block_lines(*doc_.optimizer)) {
        extent |= text_extent(metrics, line.x, line.y, line.text);
    }
    // The chart stretches to the right edge; it needs its smallest width.
    extent |= chart_area_at_width(0, doc_.two_dimensional != 0);
    // Positions are fixed from the top-left corner, so the extent starts there.
    return {extent.right() + 1, extent.bottom() + 1};
}

QSize ClumoraView::run_extent() const {
    QRect extent = chart_area_at_width(0, live_->plotted);
    if (live_->plotted) {
        extent |= plot_extent(fontMetrics(), plot_area_, live_->rectangle);
    }
    return {extent.right() + 1, extent.bottom() + 1};
}

QRect ClumoraView::chart_area() const {
    return chart_area_at_width(width(), live_ ? live_->plotted : doc_.two_dimensional != 0);
}

const convergence_chart* ClumoraView::shown_chart() const {
    if (live_) {
        return &live_->chart.chart();
    }
    return chart_ ? &*chart_ : nullptr;
}

QRect ClumoraView::chart_area_at_width(int view_width, bool beside_plot) const {
    if (beside_plot) {
        constexpr int left = 500;
        constexpr int top = 160;
        constexpr int smallest_width = 380;
        return {left, top, std::max(view_width - left, smallest_width), 500 - top};
    }
    return {plot_area_.left, plot_area_.top, clamp_to_int32(plot_area_.width()),
            clamp_to_int32(plot_area_.height())};
}

const convergence_chart& ClumoraView::current_chart() {
    if (!chart_) {
        chart_ = chart_of_result(*doc_.optimizer);
    }
    return *chart_;
}

void ClumoraView::result_changed() {
    study_.reset();
    chart_.reset();
    composed_.reset();
    // Measured once per result: the block's last line evaluates the objective.
    extent_ = drawn_extent();
    // The details read the chart's values, computed here once for the paints to come.
    const QFontMetrics metrics = fontMetrics();
    for (const results_block_line& line : details_block()) {
        const QRect room = text_extent(metrics, line.x, line.y, line.text);
        extent_ = extent_.expandedTo({room.right() + 1, room.bottom() + 1});
    }
    updateGeometry();
    update();
}

void ClumoraView::begin_run(const optimization& optimizer, std::uint64_t number) {
    // A new run replaces a study's picture at once.
    study_.reset();
    // Read before the run starts: from then on the optimizer and its objective are the
    // running thread's.
    live_run run{&optimizer.approximations, optimizer.rectangle,
                 optimizer.rectangle[0].size() == 2 && optimizer.rectangle[1].size() == 2,
                 path_composer(plot_area_, optimizer.rectangle),
                 // The document's optimizer runs: its objective's copy is the view's to evaluate.
                 growing_chart(chart_of_run(optimizer), doc_.copy_of_objective()), number};
    composed_.reset();
    if (run.plotted) {
        // The map the result will show, made again when the problem has changed since.
        composed_.emplace(clamp_to_int32(plot_area_.width()), clamp_to_int32(plot_area_.height()));
        paint_colour_map(*composed_, colour_map_.for_revision(doc_.settings.map_revision),
                         plot_area_, optimizer);
    }
    live_ = std::move(run);
    // The view takes in the run's plot and chart, so that it scrolls to all of them.
    extent_ = extent_.expandedTo(run_extent());
    updateGeometry();
    // The readout is off while the run changes the result.
    set_readout_enabled(false);
    update();
}

void ClumoraView::advance_run() {
    if (!live_) {
        return;
    }
    bool changed = live_->chart.follow(*live_->path);
    const std::size_t published = live_->path->size();
    if (live_->plotted && published != live_->composer.drawn()) {
        live_->composer.draw_up_to(*composed_, *live_->path, published);
        changed = true;
    }
    if (changed) {
        update();
    }
}

void ClumoraView::end_run(const finished_run& run) {
    std::optional<convergence_chart> chart;
    // The chart grown during the run is the result's when the run is the one begun and the
    // document kept its result: the run's whole path is then the result's path. A failed
    // run's path is gone, and is not read.
    if (live_ && run.kept && run.number == live_->number && doc_.optimizer) {
        chart = std::move(live_->chart).finish(*live_->path);
        if (chart->values().count() != doc_.optimizer->approximations.size()) {
            chart.reset();
        }
    }
    live_.reset();
    set_readout_enabled(true);
    result_changed();
    chart_ = std::move(chart);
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
        // The optimizer belongs to the running thread: only the published path is read, and
        // the chart grown from it.
        if (live_->plotted) {
            draw_plot(painter, *composed_, live_->rectangle);
        }
        draw_convergence_chart(painter, chart_area(), live_->chart.chart());
        return;
    }
    if (!doc_.optimizer) {
        // Before the first result: how to begin.
        draw_empty_view_text(painter, rect());
        return;
    }
    if (study_ && doc_.two_dimensional != 0 && doc_.optimizer) {
        draw_plot(painter, study_->picture, doc_.optimizer->rectangle);
        write_results_file(*doc_.optimizer);
        draw_study_table(painter, study_->table);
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
        for (const results_block_line& line : details_block()) {
            text_out(painter, line.x, line.y, line.text);
        }
    }
}

QPoint ClumoraView::details_origin() const {
    // Below the chart when it stands beside the plot, else below the results block's last line.
    const bool beside_plot = doc_.two_dimensional != 0;
    return {500, beside_plot ? chart_area_at_width(0, true).bottom() + 1 + 10 : 160};
}

std::vector<results_block_line> ClumoraView::details_block() {
    std::vector<results_block_line> block;
    if (!doc_.optimizer) {
        return block;
    }
    const QPoint origin = details_origin();
    int y = origin.y();
    for (std::string& text : run_details_lines(*doc_.optimizer, current_chart())) {
        block.push_back({origin.x(), y, std::move(text)});
        y += details_line_spacing;
    }
    return block;
}

const raster_surface& ClumoraView::composed_plot() {
    // A changed problem empties the colour map's cache, and so the kept plot too.
    if (composed_revision_ != doc_.settings.map_revision) {
        composed_.reset();
    }
    if (!composed_) {
        composed_ = paint_plot(doc_, colour_map_, plot_area_);
        composed_revision_ = doc_.settings.map_revision;
    }
    return *composed_;
}

std::optional<raster_surface> ClumoraView::result_plot() {
    if (live_ || doc_.two_dimensional == 0 || !doc_.optimizer) {
        return std::nullopt;
    }
    if (study_) {
        return study_->picture;
    }
    return composed_plot();
}

void ClumoraView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button's double-click restarts the method.
    if (event->button() == Qt::LeftButton) {
        const QPoint position = event->position().toPoint();
        emit restart_requested(position.x(), position.y());
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ClumoraView::mouseMoveEvent(QMouseEvent* event) {
    // During a run the optimizer belongs to the running thread: nothing is read.
    if (readout_enabled_ && !live_) {
        // The same position, and so the same point, as a double-click here would take.
        const QPoint position = event->position().toPoint();
        const std::optional<std::string> text =
            cursor_readout(doc_, plot_area_, position.x(), position.y());
        show_readout(text ? QString::fromStdString(*text) : QString());
    }
    QWidget::mouseMoveEvent(event);
}

void ClumoraView::leaveEvent(QEvent* event) {
    show_readout({});
    QWidget::leaveEvent(event);
}

void ClumoraView::set_readout_enabled(bool enabled) {
    readout_enabled_ = enabled;
    if (!enabled) {
        show_readout({});
    }
}

void ClumoraView::show_readout(const QString& text) {
    if (text != readout_) {
        readout_ = text;
        emit readout_changed(readout_);
    }
}

void ClumoraView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens wherever a result is shown; over the plot of a two-variable result it
    // also offers the plot's picture.
    if (live_ || !doc_.optimizer) {
        event->ignore();
        return;
    }
    const QPoint position = event->pos();
    const bool over_plot = doc_.two_dimensional != 0 && plot_area_.left <= position.x() &&
                           position.x() < plot_area_.right && plot_area_.top <= position.y() &&
                           position.y() < plot_area_.bottom;
    QList<QAction*> items;
    if (over_plot) {
        items << copy_picture_action_ << save_picture_action_;
    }
    items << copy_results_action_ << copy_chart_action_ << save_chart_action_;
    if (over_plot) {
        items << study_action_;
    }
    QMenu::exec(items, event->globalPos(), nullptr, this);
}

void ClumoraView::show_study(study_display study) {
    study_ = std::move(study);
    update();
}

namespace {

// Asks where a picture goes, proposing the name given: the file and its format, or nothing
// when the dialog was cancelled or the extension was refused (with a message).
std::optional<picture_target> choose_picture_file(QWidget* parent, const char* proposed) {
    const QString chosen = QFileDialog::getSaveFileName(parent, {}, QString::fromLatin1(proposed),
                                                        picture_file_filter());
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    picture_target target = picture_target_of(chosen);
    if (!target.format) {
        show_warning_box(parent, unsupported_picture_message(chosen).toStdString());
        return std::nullopt;
    }
    return target;
}

void warn_cannot_save(QWidget* parent, const QString& path) {
    show_warning_box(parent, QStringLiteral("Cannot save the file %1.")
                                 .arg(QDir::toNativeSeparators(path))
                                 .toStdString());
}

}  // namespace

void ClumoraView::copy_picture() {
    if (const std::optional<raster_surface> plot = result_plot()) {
        QGuiApplication::clipboard()->setImage(to_image(*plot));
    }
}

void ClumoraView::save_picture_as() {
    if (!result_plot()) {
        return;
    }
    const std::optional<picture_target> target = choose_picture_file(this, "plot.png");
    if (!target) {
        return;
    }
    // Taken again after the dialog, so the file shows the result of this moment.
    const std::optional<raster_surface> plot = result_plot();
    // PNG goes through the program's own encoder, which writes the bytes lumora-cli writes.
    const bool saved =
        plot && (*target->format == picture_format::png
                     ? write_png(std::filesystem::path(target->path.toStdU16String()), *plot)
                     : to_image(*plot).save(target->path, image_writer_format(*target->format)));
    if (!saved) {
        warn_cannot_save(this, target->path);
    }
}

QImage ClumoraView::chart_image() {
    if (live_ || !doc_.optimizer) {
        return {};
    }
    const QRect area = chart_area();
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Base));
    QPainter painter(&image);
    painter.setFont(font());
    painter.translate(-area.topLeft());
    draw_convergence_chart(painter, area, current_chart());
    return image;
}

void ClumoraView::copy_chart() {
    if (const QImage image = chart_image(); !image.isNull()) {
        QGuiApplication::clipboard()->setImage(image);
    }
}

void ClumoraView::save_chart_as() {
    if (chart_image().isNull()) {
        return;
    }
    const std::optional<picture_target> target = choose_picture_file(this, "chart.png");
    if (!target) {
        return;
    }
    const QImage image = chart_image();
    if (image.isNull() || !image.save(target->path, image_writer_format(*target->format))) {
        warn_cannot_save(this, target->path);
    }
}

void ClumoraView::copy_results() {
    if (!doc_.optimizer || live_) {
        return;
    }
    std::ostringstream report = text_stream();
    if (study_) {
        for (const std::string& line : study_->table) {
            report << line << "\n";
        }
        QGuiApplication::clipboard()->setText(QString::fromStdString(report.str()));
        return;
    }
    write_results_report(report, *doc_.optimizer);
    // The report, then the run details.
    QGuiApplication::clipboard()->setText(QString::fromStdString(
        results_with_details(report.str(), run_details_lines(*doc_.optimizer, current_chart()))));
}

}  // namespace lumora
