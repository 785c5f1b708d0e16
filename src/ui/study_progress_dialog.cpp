/*
 * Shows the figures of a running study and turns each way of dismissing the window into a single
 * request to stop. The owner passes new figures to show_progress, which rewrites all the labels.
 * The Stop button, Escape and the title bar's close button all end in reject, which emits
 * stop_requested and leaves the window open for the owner to close.
 */
#include "ui/study_progress_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "optimization/run_control.h"

namespace lumora {

study_progress_dialog::study_progress_dialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Study - lumora"));
    setWindowModality(Qt::NonModal);

    runs_ = new QLabel(this);
    rate_ = new QLabel(this);
    elapsed_ = new QLabel(this);
    remaining_ = new QLabel(this);
    longest_ = new QLabel(this);
    for (QLabel* figure : {runs_, rate_, elapsed_, remaining_, longest_}) {
        figure->setTextInteractionFlags(Qt::TextSelectableByMouse);
        figure->setMinimumWidth(200);
    }
    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("Runs done:"), runs_);
    figures->addRow(QStringLiteral("Rate:"), rate_);
    figures->addRow(QStringLiteral("Elapsed time:"), elapsed_);
    figures->addRow(QStringLiteral("Time left (estimate):"), remaining_);
    figures->addRow(QStringLiteral("Longest run going:"), longest_);

    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    // Makes Enter press Stop as well.
    stop_->setDefault(true);
    connect(stop_, &QPushButton::clicked, this, &study_progress_dialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(figures);
    layout->addLayout(buttons);
    // Fills the labels from default figures, so that the window has text before the owner's first
    // call.
    show_progress({});
}

void study_progress_dialog::show_progress(const study_figures& figures) {
    runs_->setText(QString::fromStdString(runs_done_text(figures.done, figures.planned)));
    const std::optional<double> rate = figures.runs_per_second();
    // A rate or a time left that cannot be given yet leaves its label blank, as does a longest run
    // of 0 steps.
    rate_->setText(rate ? QString::fromStdString(run_rate_text(*rate)) : QString());
    elapsed_->setText(QString::fromStdString(duration_text(figures.elapsed)));
    const std::optional<std::chrono::milliseconds> remaining = figures.remaining();
    remaining_->setText(remaining ? QString::fromStdString(duration_text(*remaining)) : QString());
    longest_->setText(
        figures.longest_run_steps > 0
            ? QString::fromStdString(grouped_count(figures.longest_run_steps) +
                                     (figures.longest_run_steps == 1 ? " step" : " steps"))
            : QString());
}

void study_progress_dialog::reject() {
    // The study ends at its runs' next step; the owner closes the dialog then.
    if (!stopping_) {
        // Set before the signal goes out, so that a slot which leads back here does not emit it
        // again. QDialog::reject is not called, since it would hide the window.
        stopping_ = true;
        stop_->setEnabled(false);
        emit stop_requested();
    }
}

}  // namespace lumora
