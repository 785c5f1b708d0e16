#include "ui/study_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <locale>
#include <sstream>

#include "problem/decimal_number.h"
#include "ui/message_box_sink.h"

namespace lumora {

namespace {

// A number as the study's summary writes it: default stream formatting, classic locale.
QString number_text(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return QString::fromStdString(text.str());
}

// The decimal real that the whole text is, blanks around it aside.
std::optional<double> number_in(const QString& text) {
    const std::string typed = text.trimmed().toStdString();
    const std::optional<scanned_number> number = scan_decimal_number(typed);
    if (!number || number->length != typed.size()) {
        return std::nullopt;
    }
    return number->value;
}

}  // namespace

study_dialog::study_dialog(const study_problem& problem, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Study from Many Starts"));
    const study_request defaults;

    random_starts_ = new QRadioButton(QStringLiteral("&Random starts:"), this);
    starts_ = new QSpinBox(this);
    starts_->setRange(1, most_window_starts);
    starts_->setValue(static_cast<int>(defaults.starts));
    starts_->setGroupSeparatorShown(true);
    starts_->setToolTip(QStringLiteral("A whole number from 1 to %1, e.g. %2: the starts, drawn "
                                       "uniformly in the rectangle")
                            .arg(QLocale().toString(most_window_starts))
                            .arg(QLocale().toString(static_cast<int>(defaults.starts))));
    grid_starts_ = new QRadioButton(QStringLiteral("&Grid of K x K cells, K:"), this);
    grid_ = new QSpinBox(this);
    grid_->setRange(1, largest_window_grid);
    grid_->setValue(10);
    grid_->setToolTip(QStringLiteral("A whole number from 1 to %1, e.g. 10: a start at the centre "
                                     "of each of the K x K cells of the rectangle")
                          .arg(largest_window_grid));
    random_starts_->setChecked(true);
    auto* start_kinds = new QButtonGroup(this);
    start_kinds->addButton(random_starts_);
    start_kinds->addButton(grid_starts_);
    grid_->setEnabled(false);
    connect(grid_starts_, &QRadioButton::toggled, grid_, &QWidget::setEnabled);
    connect(random_starts_, &QRadioButton::toggled, starts_, &QWidget::setEnabled);
    // A grid covers a rectangle of two variables only.
    if (problem.dimension != 2) {
        grid_starts_->setEnabled(false);
        grid_starts_->setToolTip(QStringLiteral("A grid needs a problem of two variables"));
    }

    auto* checked = new QRadioButton(problem.checked_method_name, this);
    both_ = new QRadioButton(QStringLiteral("&Both methods"), this);
    checked->setChecked(true);
    auto* methods = new QButtonGroup(this);
    methods->addButton(checked);
    methods->addButton(both_);

    tolerance_ = new QLineEdit(number_text(defaults.tolerance), this);
    tolerance_->setToolTip(QStringLiteral("A number, 0 or more, e.g. %1: a run succeeds when its "
                                          "value lies within it of the target")
                               .arg(number_text(defaults.tolerance)));
    target_ = new QLineEdit(this);
    const QString instead =
        problem.known_minimum
            ? QStringLiteral("the known minimum %1").arg(number_text(*problem.known_minimum))
            : QStringLiteral("the best value of the study");
    target_->setPlaceholderText(instead);
    target_->setToolTip(
        QStringLiteral("A number, e.g. 0, or nothing: success is then judged against %1")
            .arg(instead));

    auto* form = new QFormLayout;
    form->addRow(random_starts_, starts_);
    form->addRow(grid_starts_, grid_);
    form->addRow(QStringLiteral("Methods:"), checked);
    form->addRow(QString(), both_);
    auto* tolerance_label = new QLabel(QStringLiteral("&Tolerance:"), this);
    tolerance_label->setBuddy(tolerance_);
    form->addRow(tolerance_label, tolerance_);
    auto* target_label = new QLabel(QStringLiteral("T&arget:"), this);
    target_label->setBuddy(target_);
    form->addRow(target_label, target_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool study_dialog::read_fields() {
    const auto refuse = [this](QLineEdit* field, std::string_view message) {
        show_warning_box(this, message);
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return false;
    };
    const std::optional<double> tolerance = number_in(tolerance_->text());
    if (!tolerance || !std::isfinite(*tolerance) || *tolerance < 0.0) {
        return refuse(tolerance_, "Enter a tolerance: a number, 0 or more.");
    }
    std::optional<double> target;
    if (!target_->text().trimmed().isEmpty()) {
        target = number_in(target_->text());
        if (!target || !std::isfinite(*target)) {
            return refuse(target_, "Enter a target: a number, or nothing.");
        }
    }
    request_.grid = grid_starts_->isChecked() ? static_cast<std::uint32_t>(grid_->value()) : 0;
    request_.starts = request_.grid > 0 ? request_.grid * request_.grid
                                        : static_cast<std::uint32_t>(starts_->value());
    request_.both_methods = both_->isChecked();
    request_.tolerance = *tolerance;
    request_.target = target;
    return true;
}

void study_dialog::accept() {
    if (read_fields()) {
        QDialog::accept();
    }
}

std::optional<study_request> ask_study(const study_problem& problem, QWidget* parent) {
    study_dialog dialog(problem, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.request();
}

}  // namespace lumora
