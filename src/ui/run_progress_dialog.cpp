/*
 * Shows the figures of a run in a form of labels and finds a place for the dialog beside the plot.
 * The owner pushes figures in through show_progress; nothing here reads the run itself. In the
 * other direction the Stop button, Escape and the title bar's close button all end in reject,
 * which emits one stop request and leaves the dialog open.
 */
#include "ui/run_progress_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "optimization/run_control.h"

namespace lumora {

namespace {

constexpr int gap = 8;

// Milliseconds become seconds with one decimal: 2500 gives "2.5 s".
QString seconds_text(std::chrono::milliseconds elapsed) {
    return QStringLiteral("%1 s").arg(static_cast<double>(elapsed.count()) / 1000.0, 0, 'f', 1);
}

}  // namespace

std::optional<QPoint> beside_plot_position(const QRect& plot, const QSize& dialog,
                                           const QRect& screen) {
    // Keeps a coordinate within the screen where the dialog's extent allows it.
    const auto clamped = [](int at, int extent, int low, int high) {
        // The + 1 is there because QRect's right() and bottom() are the last pixels inside. With
        // rows 0 to 1079, a height of 300 and a plot top of 900, the result is 780, so the last
        // row is 1079. An extent larger than the screen yields low.
        return std::max(low, std::min(at, high - extent + 1));
    };
    const int level_y = clamped(plot.top(), dialog.height(), screen.top(), screen.bottom());
    const int level_x = clamped(plot.left(), dialog.width(), screen.left(), screen.right());
    // The order is the preference, as the first candidate that fits wins. Only the coordinate
    // along the plot's edge is clamped; the other may leave the screen, which the check below
    // rejects.
    const std::array candidates = {
        QPoint(plot.right() + 1 + gap, level_y),
        QPoint(plot.left() - gap - dialog.width(), level_y),
        QPoint(level_x, plot.bottom() + 1 + gap),
        QPoint(level_x, plot.top() - gap - dialog.height()),
    };
    for (const QPoint& at : candidates) {
        const QRect placed(at, dialog);
        if (screen.contains(placed) && !placed.intersects(plot)) {
            return at;
        }
    }
    return std::nullopt;
}

run_progress_dialog::run_progress_dialog(bool counts_trials, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Running - lumora"));
    // Modeless: the main window stays free to take a close request or Escape, both of which
    // stop the run.
    setWindowModality(Qt::NonModal);

    steps_ = new QLabel(this);
    trials_ = new QLabel(this);
    rate_ = new QLabel(this);
    elapsed_ = new QLabel(this);
    point_ = new QLabel(this);
    value_ = new QLabel(this);
    best_ = new QLabel(this);
    for (QLabel* figure : {steps_, trials_, rate_, elapsed_, point_, value_, best_}) {
        figure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // A point of many variables makes a long line: it wraps instead of widening the dialog.
    point_->setWordWrap(true);
    point_->setMinimumWidth(260);

    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("Steps done:"), steps_);
    if (counts_trials) {
        figures->addRow(QStringLiteral("Current step:"), trials_);
        figures->addRow(QStringLiteral("Rate:"), rate_);
    } else {
        // These labels are children of the dialog but get no form row; unhidden, they would appear
        // outside the layout. They still exist, so show_progress can set them without a check.
        trials_->hide();
        rate_->hide();
    }
    figures->addRow(QStringLiteral("Elapsed time:"), elapsed_);
    figures->addRow(QStringLiteral("Current point:"), point_);
    figures->addRow(QStringLiteral("Value:"), value_);
    figures->addRow(QStringLiteral("Best value so far:"), best_);

    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    stop_->setDefault(true);
    connect(stop_, &QPushButton::clicked, this, &run_progress_dialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(figures);
    layout->addLayout(buttons);

    // Default figures fill the labels before the owner's first update.
    show_progress({});
}

void run_progress_dialog::show_progress(const run_figures& figures) {
    steps_->setText(QString::fromStdString(grouped_count(figures.steps)));
    trials_->setText(QString::fromStdString(figures.trials));
    rate_->setText(QString::fromStdString(figures.rate));
    elapsed_->setText(seconds_text(figures.elapsed));
    point_->setText(QString::fromStdString(figures.point));
    value_->setText(QString::fromStdString(figures.value));
    best_->setText(QString::fromStdString(figures.best));
}

// QDialog::reject is not called, since it would hide the dialog while the run still goes on.
void run_progress_dialog::reject() {
    // The run ends at its next step; the owner closes the dialog then.
    if (!stopping_) {
        stopping_ = true;
        stop_->setEnabled(false);
        emit stop_requested();
    }
}

}  // namespace lumora
