/*
 * Shows the optimizer's result in a widget and turns mouse, wheel, key and menu input into changes
 * of drawing_ or into signals for work done elsewhere, such as restarting, playing the replay or
 * making a study run. drawing_ holds what is shown and paints it; a change goes there first, and
 * only then is the widget told to repaint and, where the size may differ, to lay itself out again.
 * Between begin_run() and end_run() the readout stays off. The menu's checked actions are kept in
 * step with drawing_ by the scale and axis setters, and exports draw on the same state as the
 * screen.
 */
#include "ui/clumora_view.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QSaveFile>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "presentation/live_run.h"
#include "presentation/result_figure_files.h"
#include "presentation/step_details.h"
#include "problem/clumora_doc.h"
#include "ui/slice_dialog.h"
#include "ui/view_exports.h"

namespace lumora {

// The actions are made once, as children of the view, so Qt deletes them with it.
// contextMenuEvent() only picks which of them to offer, and their slots therefore need no
// knowledge of where the menu was opened.
ClumoraView::ClumoraView(const ClumoraDoc& doc, QWidget* parent)
    : QWidget(parent), drawing_(doc), doc_(doc) {
    // The replay's keys reach the view once it has focus, by a click or by Tab.
    setFocusPolicy(Qt::StrongFocus);
    // The erased background: the window colour of the desktop theme.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Moves without a button pressed feed the readout.
    setMouseTracking(true);

    copy_picture_action_ = new QAction(QStringLiteral("Copy Picture"), this);
    connect(copy_picture_action_, &QAction::triggered, this, &ClumoraView::copy_picture);
    save_picture_action_ = new QAction(QStringLiteral("Save Picture As…"), this);
    connect(save_picture_action_, &QAction::triggered, this, &ClumoraView::save_picture_as);
    // F for the File menu, where the same action stands; there is nothing to save before a
    // result is shown (see refresh_figure_action).
    save_figure_action_ = new QAction(QStringLiteral("Save &Figure As…"), this);
    save_figure_action_->setEnabled(false);
    connect(save_figure_action_, &QAction::triggered, this, &ClumoraView::save_figure_as);
    copy_results_action_ = new QAction(QStringLiteral("Copy Results"), this);
    connect(copy_results_action_, &QAction::triggered, this, &ClumoraView::copy_results);
    study_action_ = new QAction(QStringLiteral("Study from Many Starts…"), this);
    connect(study_action_, &QAction::triggered, this, &ClumoraView::study_requested);
    show_run_action_ = new QAction(QStringLiteral("Show Run…"), this);
    show_run_action_->setStatusTip(
        QStringLiteral("Make one of the study's runs again, by its number, and show its path"));
    connect(show_run_action_, &QAction::triggered, this, &ClumoraView::choose_study_run);
    curves_separator_ = new QAction(this);
    curves_separator_->setSeparator(true);
    const struct {
        study_curve curve;
        const char* text;
        const char* tip;
    } curves[] = {
        {study_curve::runtime_ecdf, "Runtime ECDF",
         "Show below the table the share of (run, target) pairs reached by each number of "
         "evaluations"},
        {study_curve::average_runtime, "Average Runtime",
         "Show below the table the average evaluations to reach each target"},
        {study_curve::fixed_budget, "Fixed Budget",
         "Show below the table the median and quartiles of the best distance to f_opt within "
         "each budget"},
    };
    // A QActionGroup is exclusive by default: checking one curve unchecks the others.
    auto* curve_group = new QActionGroup(this);
    for (const auto& c : curves) {
        auto* action = new QAction(QString::fromUtf8(c.text), this);
        action->setCheckable(true);
        action->setStatusTip(QString::fromUtf8(c.tip));
        curve_group->addAction(action);
        // A copy for the lambda to hold: the table is local to the constructor, while the
        // connection lives as long as the action.
        const study_curve curve = c.curve;
        connect(action, &QAction::triggered, this,
                [this, curve] { emit study_curve_requested(curve); });
        // Stored at the enumerator's own value, not in table order, so that contextMenuEvent() can
        // look up the action for study->curve directly. A new curve needs an entry in the table
        // above as well as a place in curve_actions_.
        curve_actions_.at(static_cast<std::size_t>(curve)) = action;
    }
    copy_chart_action_ = new QAction(QStringLiteral("Copy Chart"), this);
    connect(copy_chart_action_, &QAction::triggered, this, &ClumoraView::copy_chart);
    save_chart_action_ = new QAction(QStringLiteral("Save Chart As…"), this);
    connect(save_chart_action_, &QAction::triggered, this, &ClumoraView::save_chart_as);

    scale_separator_ = new QAction(this);
    scale_separator_->setSeparator(true);
    value_scale_action_ = new QAction(QStringLiteral("Value"), this);
    distance_scale_action_ = new QAction(QStringLiteral("Distance to the Best (log)"), this);
    auto* scales = new QActionGroup(this);
    for (QAction* scale : {value_scale_action_, distance_scale_action_}) {
        scale->setCheckable(true);
        scales->addAction(scale);
    }
    // Only the check mark is set here; setChecked() does not emit triggered, so drawing_ is not
    // told. The mark matches the picture as long as drawing_ starts at chart_scale::value, and the
    // same holds for the steps axis below.
    value_scale_action_->setChecked(true);
    connect(value_scale_action_, &QAction::triggered, this,
            [this] { set_chart_scale(chart_scale::value); });
    connect(distance_scale_action_, &QAction::triggered, this,
            [this] { set_chart_scale(chart_scale::distance_to_best); });

    x_separator_ = new QAction(this);
    x_separator_->setSeparator(true);
    steps_x_action_ = new QAction(QStringLiteral("Against Steps"), this);
    evaluations_x_action_ = new QAction(QStringLiteral("Against Evaluations"), this);
    auto* axes = new QActionGroup(this);
    for (QAction* axis : {steps_x_action_, evaluations_x_action_}) {
        axis->setCheckable(true);
        axes->addAction(axis);
    }
    steps_x_action_->setChecked(true);
    connect(steps_x_action_, &QAction::triggered, this, [this] { set_chart_x(chart_x::steps); });
    connect(evaluations_x_action_, &QAction::triggered, this,
            [this] { set_chart_x(chart_x::evaluations); });
    steps_x_action_->setStatusTip(QStringLiteral("Chart the values against the step number"));
    evaluations_x_action_->setStatusTip(QStringLiteral(
        "Chart the values against the objective evaluations made, to compare methods fairly"));

    copy_picture_action_->setStatusTip(QStringLiteral("Copy the picture to the clipboard"));
    save_picture_action_->setStatusTip(QStringLiteral("Save the picture in a file"));
    save_figure_action_->setStatusTip(
        QStringLiteral("Save the picture with its axes, legend and title as a PNG or SVG file"));
    copy_results_action_->setStatusTip(
        QStringLiteral("Copy the results and the run details to the clipboard as text"));
    study_action_->setStatusTip(
        QStringLiteral("Run the problem from many starts and show where each run ends"));
    copy_chart_action_->setStatusTip(QStringLiteral("Copy the chart to the clipboard"));
    save_chart_action_->setStatusTip(QStringLiteral("Save the chart in a file"));
    value_scale_action_->setStatusTip(QStringLiteral("Chart the function value at each step"));
    distance_scale_action_->setStatusTip(QStringLiteral(
        "Chart the distance of each value to the best value on a log scale, |f - f_best|"));

    slice_action_ = new QAction(QStringLiteral("Slice Coordinates…"), this);
    connect(slice_action_, &QAction::triggered, this, &ClumoraView::choose_slice_coordinates);
    slice_action_->setStatusTip(
        QStringLiteral("Choose the two coordinates of the slice through the result"));
}

// Checks the action first, so that a call from outside the menu also moves the menu's mark. This
// cannot loop back, because setChecked() emits toggled but not triggered. An unchanged scale costs
// no repaint.
void ClumoraView::set_chart_scale(chart_scale scale) {
    (scale == chart_scale::value ? value_scale_action_ : distance_scale_action_)->setChecked(true);
    if (scale != drawing_.shown_scale()) {
        drawing_.set_chart_scale(scale);
        update();
    }
}

// Follows the same pattern as set_chart_scale(): mark the action, then redraw only on a real
// change. The axis is a matter of drawing alone, so the geometry is left as it is.
void ClumoraView::set_chart_x(chart_x axis) {
    (axis == chart_x::steps ? steps_x_action_ : evaluations_x_action_)->setChecked(true);
    if (axis != drawing_.shown_chart_x()) {
        drawing_.set_chart_x(axis);
        update();
    }
}

// Width and height are raised separately: an extent of 1200 by 400 gives 1200 by 530, and an empty
// one gives 900 by 530.
QSize ClumoraView::sizeHint() const {
    return drawing_.extent().expandedTo({900, 530});
}

QSize ClumoraView::result_size_hint() const {
    return sizeHint().expandedTo(drawing_.typical_result_extent(fontMetrics()));
}

// The bare extent, without the 900 by 530 floor of sizeHint(), so a layout may make the view
// smaller than it prefers but not smaller than what is drawn.
QSize ClumoraView::minimumSizeHint() const {
    return drawing_.extent();
}

// For changes that may alter the extent: updateGeometry() makes the layout ask for the size hints
// again, and update() queues a repaint. Call it after drawing_ has the new state, since the hints
// are read from there. Changes that keep the size call update() alone.
void ClumoraView::drawing_changed() {
    updateGeometry();
    update();
    emit guides_changed();
}

// drawing_ takes in the result before anything is announced, because the size hints and
// replay_position() answer from it.
void ClumoraView::result_changed() {
    drawing_.result_changed(fontMetrics());
    drawing_changed();
    emit replay_changed();
}

std::optional<raster_surface> ClumoraView::map_for_run(const optimization_problem& problem) {
    return drawing_.map_for_run(problem);
}

void ClumoraView::begin_run(const live_run& run) {
    drawing_.begin_run(run, fontMetrics());
    // The readout is off while the run changes the result.
    set_readout_enabled(false);
    drawing_changed();
    emit replay_changed();
}

// Enabling the readout shows nothing by itself; the text comes back with the next mouse move.
// mouseMoveEvent() also asks shows_run(), so the flag is not the only thing that holds reading
// back during a run.
void ClumoraView::end_run(finished_run run) {
    set_readout_enabled(true);
    drawing_.end_run(std::move(run), fontMetrics());
    drawing_changed();
    emit replay_changed();
}

// The step chosen, or the last one if none was chosen, or 0 without a replay. A 0 is therefore
// ambiguous; ask replay_last_step() to tell the first step from no replay.
std::size_t ClumoraView::replay_position() const {
    return drawing_.replay_step().value_or(replay_last_step().value_or(0));
}

// Steps past the end are held at the last one: with a last step of 40, a request for 41 shows 40.
// Without a replay nothing happens and no signal goes out; otherwise replay_changed is emitted
// even when the step stays the same.
void ClumoraView::show_replay_step(std::size_t step) {
    const std::optional<std::size_t> last = replay_last_step();
    if (!last) {
        return;
    }
    drawing_.set_replay_step(std::min(step, *last));
    update();
    emit replay_changed();
}

QString ClumoraView::replay_details() const {
    if (!replay_last_step() || !doc_.first_run()) {
        return {};
    }
    return QString::fromStdString(step_details_line(*doc_.first_run(), replay_position()));
}

// Keys that are not used here go to QWidget, whose handler ignores them, so that they travel on to
// the parent widget. That covers every key while there is no replay.
void ClumoraView::keyPressEvent(QKeyEvent* event) {
    const std::optional<std::size_t> last = replay_last_step();
    if (!last || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const std::size_t at = replay_position();
    switch (event->key()) {
        case Qt::Key_Left:
            // The step is unsigned, so 0 - 1 would wrap to a huge number, which show_replay_step()
            // would cut to the last step: Left at the start would jump to the end.
            show_replay_step(at == 0 ? 0 : at - 1);
            break;
        case Qt::Key_Right:
            // Needs no check of its own, as show_replay_step() stops at the last step.
            show_replay_step(at + 1);
            break;
        case Qt::Key_Home:
            show_replay_step(0);
            break;
        case Qt::Key_End:
            show_replay_step(*last);
            break;
        case Qt::Key_Space:
            emit replay_play_requested();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ClumoraView::show_study(study_display study) {
    drawing_.show_study(std::move(study), fontMetrics());
    drawing_changed();
}

void ClumoraView::set_path_ends_marked(bool marked) {
    drawing_.set_path_ends_marked(marked);
    update();
}

void ClumoraView::set_contours(bool shown) {
    drawing_.set_contours(shown);
    update();
}

void ClumoraView::set_log_colours(bool logarithmic) {
    drawing_.set_log_colours(logarithmic, fontMetrics());
    drawing_changed();  // the legend has new borders
}

// Qt has already filled the background with the Base colour, so only the contents are drawn. The
// whole rectangle is passed whatever part was exposed; Qt clips the painting to that part.
void ClumoraView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    drawing_.draw(painter, rect());
}

// The chart painter leaves its background alone, and an image has no widget beneath it, so the
// view's Base colour is handed over along with its width and font.
QImage ClumoraView::chart_image() {
    return drawing_.chart_image(width(), font(), palette().color(QPalette::Base));
}

void ClumoraView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button's double-click restarts the method.
    if (event->button() == Qt::LeftButton) {
        const QPoint position = event->position().toPoint();
        emit restart_requested(position.x(), position.y());
    }
    // QWidget's handler calls mousePressEvent(), which is virtual, so the second press also runs
    // through the view's own version: with Shift it can start a band, without modifiers it can
    // pick a study run.
    QWidget::mouseDoubleClickEvent(event);
}

// The wheel, the band and zoom_to_path_end() all change the view through here, so the layout work
// that a new view needs stands in one place.
void ClumoraView::set_view(std::optional<view_rectangle> view) {
    drawing_.set_view(std::move(view), fontMetrics());
    drawing_changed();  // the axes and the legend follow the view
}

void ClumoraView::zoom_at(QPoint position, double factor) {
    // A shown study covers the map: zooming would change the hidden map's view.
    const std::optional<view_rectangle> shown = drawing_.shown_rectangle();
    if (!shown || shows_study() || !drawing_.over_result_plot(position)) {
        return;
    }
    const plot_area& area = drawing_.plot_rectangle();
    // The point is given as offsets from the plot's left edge and upwards from its bottom, as
    // widget rows grow downwards. With left 60 and bottom 400, the position (160, 300) becomes
    // (100, 100). If no zoomed view comes back, the present one stays.
    if (std::optional<view_rectangle> zoomed =
            zoomed_view(*shown, area, std::int64_t{position.x()} - area.left,
                        std::int64_t{area.bottom} - position.y(), factor)) {
        set_view(std::move(zoomed));
    }
}

void ClumoraView::zoom_to_path_end() {
    const std::optional<view_rectangle> shown = drawing_.shown_rectangle();
    const std::optional<RealVector> end = drawing_.path_end();
    if (!shown || !end) {
        return;
    }
    // Relies on drawing_ having a problem rectangle whenever it has a shown one; only the latter
    // was checked above.
    if (std::optional<view_rectangle> around = view_around(*end, *drawing_.problem_rectangle())) {
        set_view(std::move(around));
    }
}

void ClumoraView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y();
    // zoom_at() tests much the same, but it returns silently. The test is needed here to decide
    // who gets the event: without it the wheel would do nothing outside the plot instead of
    // scrolling.
    if (notches == 0 || !drawing_.shown_rectangle() || shows_study() ||
        !drawing_.over_result_plot(event->position().toPoint())) {
        QWidget::wheelEvent(event);  // the scroll area scrolls
        return;
    }
    // A common wheel reports 120 for each notch, so one notch gives a factor of 1.25, two give
    // 1.5625 and one notch back gives 0.8, which undoes the first. Finer wheels send parts of 120
    // and get a matching part of the zoom. The event is accepted even when the view cannot change,
    // so the page does not start to scroll instead.
    zoom_at(event->position().toPoint(), std::pow(1.25, notches / 120.0));
    event->accept();
}

// Shift with the left button starts a band over the map; a plain left click picks a study run.
// Shift is tested as one bit, so further modifiers may be held with it, while the click on a run
// requires that there be none.
void ClumoraView::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) != 0 &&
        drawing_.shown_rectangle() && !shows_study() && drawing_.over_result_plot(position)) {
        // Made at the first use and then kept, hidden between drags. Its visibility is what tells
        // the move and release handlers that a drag is under way.
        if (band_ == nullptr) {
            band_ = new QRubberBand(QRubberBand::Rectangle, this);
        }
        band_origin_ = position;
        // Starts empty, so the rectangle of the previous drag does not appear for a moment.
        band_->setGeometry(QRect(band_origin_, QSize()));
        band_->show();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
        if (const std::optional<std::size_t> run = drawing_.study_run_at(position)) {
            emit study_run_requested(*run);
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void ClumoraView::mouseReleaseEvent(QMouseEvent* event) {
    if (band_ == nullptr || !band_->isVisible() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Hidden before the band is judged, so the drag is over whether or not it leads to a new view.
    band_->hide();
    const std::optional<view_rectangle> shown = drawing_.shown_rectangle();
    const plot_area& area = drawing_.plot_rectangle();
    const QPoint end = event->position().toPoint();
    // A band of a few pixels is a slip of the hand, not a rectangle to show.
    constexpr int smallest_band = 4;
    // Both sides must reach the limit: a band 200 pixels wide and 3 high is dropped.
    if (shown && std::abs(end.x() - band_origin_.x()) >= smallest_band &&
        std::abs(end.y() - band_origin_.y()) >= smallest_band) {
        // While the button is down the widget gets the mouse even outside its borders, so the end
        // may lie beyond the plot. With left 60 and width 500, x = 40 gives -20 and is held at 0,
        // and x = 600 gives 540 and is held at 500.
        const auto offset_x = [&](int x) {
            return std::clamp<std::int64_t>(std::int64_t{x} - area.left, 0, area.width());
        };
        // Measured upwards from the bottom, the same way as in zoom_at().
        const auto offset_y = [&](int y) {
            return std::clamp<std::int64_t>(std::int64_t{area.bottom} - y, 0, area.height());
        };
        // The corners go in as dragged, start first, and are not sorted here: a drag to the left
        // passes the larger x offset first.
        if (std::optional<view_rectangle> band =
                view_of_band(*shown, area, offset_x(band_origin_.x()), offset_y(band_origin_.y()),
                             offset_x(end.x()), offset_y(end.y()))) {
            set_view(std::move(band));
        }
    }
    event->accept();
}

void ClumoraView::mouseMoveEvent(QMouseEvent* event) {
    if (band_ != nullptr && band_->isVisible()) {
        // Dragging left or up gives a rectangle of negative size; normalized() swaps its corners
        // so that the band still shows.
        band_->setGeometry(QRect(band_origin_, event->position().toPoint()).normalized());
    }
    // During a run the optimizer belongs to the running thread: nothing is read.
    if (readout_enabled_ && !drawing_.shows_run()) {
        // The same position, and so the same point, as a double-click here would take.
        const QPoint position = event->position().toPoint();
        const std::optional<std::string> text = drawing_.readout_at(position.x(), position.y());
        show_readout(text ? QString::fromStdString(*text) : QString());
    }
    QWidget::mouseMoveEvent(event);
}

// Without this the last value would stay on display after the pointer has left the view.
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

// Signals only when the text differs, so a run of mouse moves with the same text sends nothing.
// The new text is stored before the signal, so a slot that leads back here with it ends at the
// comparison.
void ClumoraView::show_readout(const QString& text) {
    if (text != readout_) {
        readout_ = text;
        emit readout_changed(readout_);
    }
}

void ClumoraView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens wherever a result is shown; over its picture it also offers the picture
    // and a study. The chart is offered while it is shown, not while a study's table stands in
    // its place. A slice's coordinates can be chosen anywhere.
    if (!drawing_.shows_result()) {
        // An ignored context menu event is offered to the parent widget.
        event->ignore();
        return;
    }
    refresh_figure_action();
    const bool over_plot = drawing_.over_result_plot(event->pos());
    QList<QAction*> items;
    if (over_plot) {
        items << copy_picture_action_ << save_picture_action_ << save_figure_action_;
    }
    items << copy_results_action_;
    if (!shows_study()) {
        items << copy_chart_action_ << save_chart_action_;
    } else {
        items << show_run_action_;
    }
    if (const study_display* study = drawing_.shown_study();
        study != nullptr && study->curves.has_value()) {
        // Moves the mark to the curve now shown. setChecked() does not emit triggered, so opening
        // the menu requests no curve.
        curve_actions_.at(static_cast<std::size_t>(study->curve))->setChecked(true);
        items << curves_separator_;
        for (QAction* action : curve_actions_) {
            items << action;
        }
    }
    if (over_plot) {
        items << study_action_;
    }
    if (drawing_.shows_slice()) {
        items << slice_action_;
    }
    items << scale_separator_ << value_scale_action_ << distance_scale_action_;
    items << x_separator_ << steps_x_action_ << evaluations_x_action_;
    // Returns once the menu has closed; the chosen action's slot runs from within it. The actions
    // still belong to the view afterwards, so they can be offered again.
    QMenu::exec(items, event->globalPos(), nullptr, this);
}

// The position decides which items contextMenuEvent() offers, so the middle of the plot is
// preferred: there the picture and study items are included. If that point is scrolled out of
// sight, the menu opens at the centre of the visible part.
void ClumoraView::open_context_menu_from_keyboard() {
    const plot_area& plot = drawing_.plot_rectangle();
    const QPoint plot_middle(static_cast<int>(plot.left + plot.width() / 2),
                             static_cast<int>(plot.top + plot.height() / 2));
    const QRect in_sight = visibleRegion().boundingRect();
    const QPoint position = drawing_.over_result_plot(plot_middle) && in_sight.contains(plot_middle)
                                ? plot_middle
                                : in_sight.center();
    // sendEvent() delivers at once and returns after handling, so the event can live on the stack.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, position, mapToGlobal(position));
    QCoreApplication::sendEvent(this, &event);
}

void ClumoraView::choose_study_run() {
    const study_display* study = drawing_.shown_study();
    if (study == nullptr || study->run_count == 0) {
        return;
    }
    // The dialog works with int, so a larger count is cut to INT_MAX before the conversion. The
    // dialog also runs an event loop in which the shown study could change; only this number, not
    // the study pointer, is used after it.
    const int last = static_cast<int>(std::min<std::size_t>(study->run_count, INT_MAX));
    bool chosen = false;
    const int number = QInputDialog::getInt(this, QStringLiteral("Show Run"),
                                            QStringLiteral("Run number (1 to %1):").arg(last), 1, 1,
                                            last, 1, &chosen);
    if (chosen) {
        // People count runs from 1 and the signal from 0: run 1 is sent as 0. The flag is needed
        // because a cancelled dialog still returns a number.
        emit study_run_requested(static_cast<std::size_t>(number - 1));
    }
}

void ClumoraView::choose_slice_coordinates() {
    if (!drawing_.shows_slice()) {
        return;
    }
    const std::optional<slice_axes> axes =
        ask_slice_axes(drawing_.result_dimension(), drawing_.shown_slice_axes(), this);
    if (axes) {
        drawing_.set_slice_axes(*axes);
        // Another pair of coordinates makes another picture, so the size hints are asked for again
        // along with the repaint.
        drawing_changed();
    }
}

void ClumoraView::copy_picture() {
    copy_picture_to_clipboard(*this);
}

void ClumoraView::save_picture_as() {
    save_picture_to_file(*this);
}

// Call this before a menu with the action is shown, as nothing in the action itself follows the
// result.
void ClumoraView::refresh_figure_action() {
    save_figure_action_->setEnabled(drawing_.shows_result());
}

void ClumoraView::save_figure_as() {
    save_figure_to_file(*this);
}

QImage ClumoraView::figure_image() {
    const std::optional<figure_layout> figure = drawing_.figure();
    if (!figure) {
        return {};
    }
    const raster_surface surface = draw_figure(*figure);
    // This QImage constructor borrows the pixels of surface, which is gone when the function
    // returns; copy() gives the result memory of its own. The row length is passed because rows
    // need not be packed to the image's width.
    return QImage(reinterpret_cast<const uchar*>(surface.data()), surface.width(), surface.height(),
                  static_cast<qsizetype>(surface.bytes_per_line()), QImage::Format_RGB32)
        .copy();
}

// Returns false at the first step that fails. The contents are encoded in full before the file is
// opened, so a figure that cannot be encoded leaves an existing file as it was.
bool ClumoraView::write_figure(const QString& path, bool svg) {
    const std::optional<figure_layout> figure = drawing_.figure();
    if (!figure) {
        return false;
    }
    // The program's own encoder and SVG writer: the bytes lumora-cli --figure writes.
    std::string contents;
    if (svg) {
        std::optional<std::string> text = figure_svg(*figure);
        if (!text) {
            return false;
        }
        contents = std::move(*text);
    } else {
        const std::optional<std::vector<std::uint8_t>> png = figure_png(*figure);
        if (!png) {
            return false;
        }
        // PNG bytes may include zeros; that does no harm in a std::string, since the write below
        // goes by size and not by a terminator.
        contents.assign(png->begin(), png->end());
    }
    // QSaveFile writes to a temporary file and puts it in place of path only at commit(). Any
    // earlier return discards it and keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const auto size = static_cast<qint64>(contents.size());
    // A short write skips commit(), so a truncated figure does not replace an existing one.
    return file.write(contents.data(), size) == size && file.commit();
}

void ClumoraView::copy_results() {
    copy_results_to_clipboard(*this);
}

void ClumoraView::copy_chart() {
    copy_chart_to_clipboard(*this);
}

void ClumoraView::save_chart_as() {
    save_chart_to_file(*this);
}

}  // namespace lumora
