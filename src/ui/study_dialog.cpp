/*
 * Builds the form that asks for a study's size and methods, and turns its state into a
 * study_request. ask_study runs it modally and reads the answer only after OK.
 */
#include "ui/study_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumora {

study_dialog::study_dialog(const QString& checked_method_name, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Study from Many Starts"));
    starts_ = new QSpinBox(this);
    starts_->setRange(1, most_window_starts);
    // The first value and the tooltip's example both come from study_request's default, so
    // changing it there changes both.
    starts_->setValue(static_cast<int>(study_request{}.starts));
    starts_->setGroupSeparatorShown(true);
    starts_->setToolTip(QStringLiteral("A whole number from 1 to %1, e.g. %2: the starts, drawn "
                                       "uniformly in the rectangle")
                            .arg(QLocale().toString(most_window_starts))
                            .arg(QLocale().toString(static_cast<int>(study_request{}.starts))));
    auto* checked = new QRadioButton(checked_method_name, this);
    // Radio buttons with the same parent exclude each other, so reading both_ alone tells which
    // choice was made.
    both_ = new QRadioButton(QStringLiteral("Both methods"), this);
    checked->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Number of starts:"), starts_);
    form->addRow(QStringLiteral("Methods:"), checked);
    form->addRow(QString(), both_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

study_request study_dialog::request() const {
    // The spin box keeps its value from 1 to most_window_starts, so the cast to unsigned loses
    // nothing.
    return {static_cast<std::uint32_t>(starts_->value()), both_->isChecked()};
}

std::optional<study_request> ask_study(const QString& checked_method_name, QWidget* parent) {
    // The dialog lives on the stack, so its answer is copied out before it and its child widgets
    // go.
    study_dialog dialog(checked_method_name, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.request();
}

}  // namespace lumora
