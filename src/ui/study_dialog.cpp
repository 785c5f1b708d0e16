/*
 * Asks for a study in a modal form and turns what was typed and checked into a study_request.
 * ask_study builds a study_dialog from what it is told of the problem, runs it, and hands back the
 * request only when the dialog was accepted. The constructor makes the controls, puts them on a
 * scrolling page and sizes the window last, once there is a whole form to measure. OK leads to the
 * overridden accept, which closes the dialog only if read_fields takes every field. request_ is
 * written in one go after the last check, so a refused field leaves it unchanged.
 */
#include "ui/study_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "problem/decimal_number.h"
#include "study/study_starts.h"
#include "ui/further_properties_dialog.h"
#include "ui/message_box_sink.h"
#include "ui/screen_fit.h"

namespace lumora {

namespace {

// A number as the study's summary writes it: default stream formatting, classic locale.
QString number_text(double value) {
    // The stream starts with the global locale, which might write a decimal comma or group the
    // digits; the tolerance written here is read back by number_in. The default precision keeps
    // six significant digits, so 0.397887357 is shown as 0.397887.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return QString::fromStdString(text.str());
}

// The decimal real that the whole text is, blanks around it aside.
std::optional<double> number_in(const QString& text) {
    const std::string typed = text.trimmed().toStdString();
    const std::optional<scanned_number> number = scan_decimal_number(typed);
    // A number that covers only part of the text is refused: in "1.5x" a scanned length of 3 falls
    // short of the 4 characters typed.
    if (!number || number->length != typed.size()) {
        return std::nullopt;
    }
    return number->value;
}

// The whole number of 64 bits that the whole text is, blanks around it aside: digits only.
std::optional<std::uint64_t> whole_number_in(const QString& text) {
    const std::string typed = text.trimmed().toStdString();
    std::uint64_t value = 0;
    const char* end = typed.data() + typed.size();
    const auto [stop, error] = std::from_chars(typed.data(), end, value);
    // from_chars takes no sign, blank or group separator for an unsigned value, so "-1" fails at
    // once, while "1e5" and "10,000" stop before the end. 18446744073709551616, one above the
    // largest value, gives a range error.
    if (typed.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

study_dialog::study_dialog(const study_problem& problem, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Study from Many Starts"));
    const study_request defaults;
    // The controls stand on a page that scrolls where the screen is too small for it; they are
    // made in the order Tab visits them.
    auto* page = new QWidget;

    random_starts_ = new QRadioButton(QStringLiteral("Ran&dom starts:"), page);
    starts_ = new QSpinBox(page);
    starts_->setObjectName(QStringLiteral("starts"));
    starts_->setRange(1, most_window_starts);
    starts_->setValue(static_cast<int>(defaults.starts));
    starts_->setGroupSeparatorShown(true);
    starts_->setToolTip(QStringLiteral("A whole number from 1 to %1, e.g. %2: the starts, drawn "
                                       "uniformly in the rectangle")
                            .arg(QLocale().toString(most_window_starts))
                            .arg(QLocale().toString(static_cast<int>(defaults.starts))));
    // Along an interval a grid has K cells, over a rectangle K x K.
    const bool interval = problem.dimension == 1;
    // Both limits keep the number of starts within most_window_starts: 316 x 316 is 99,856, while
    // 317 x 317 would be 100,489.
    const int largest_grid = interval ? most_window_starts : largest_window_grid;
    grid_starts_ = new QRadioButton(interval ? QStringLiteral("Gr&id of K cells, K:")
                                             : QStringLiteral("Gr&id of K x K cells, K:"),
                                    page);
    grid_ = new QSpinBox(page);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setRange(1, largest_grid);
    // Over a rectangle this gives 100 cells, as many starts as the random ones offered at first.
    grid_->setValue(10);
    grid_->setGroupSeparatorShown(true);
    grid_->setToolTip(
        QStringLiteral("A whole number from 1 to %1, e.g. 10: a start at the centre "
                       "of each of the %2 cells of the %3")
            .arg(QLocale().toString(largest_grid),
                 interval ? QStringLiteral("K") : QStringLiteral("K x K"),
                 interval ? QStringLiteral("interval") : QStringLiteral("rectangle")));
    random_starts_->setChecked(true);
    auto* start_kinds = new QButtonGroup(this);
    start_kinds->addButton(random_starts_);
    start_kinds->addButton(grid_starts_);
    // The random starts were checked before the connections below exist, so no signal sets the
    // first state and it is set here. From then on each radio button enables its own spin box and
    // disables it when the other is chosen.
    grid_->setEnabled(false);
    connect(grid_starts_, &QRadioButton::toggled, grid_, &QWidget::setEnabled);
    connect(random_starts_, &QRadioButton::toggled, starts_, &QWidget::setEnabled);
    // A grid of three or more variables would need K^n starts, too many for any useful K.
    dimension_ = problem.dimension;
    // The grid's button cannot be chosen then, so the random starts stay checked and the grid's
    // spin box stays disabled. dimension_ is kept because read_fields needs it to count a grid's
    // cells.
    if (dimension_ > 2) {
        grid_starts_->setEnabled(false);
        grid_starts_->setToolTip(
            QStringLiteral("A grid needs a problem of one or two variables; for more, the "
                           "cells of any useful grid would be too many starts"));
    }

    auto* methods = new QGroupBox(QStringLiteral("Methods run from every start"), page);
    auto* method_column = new QVBoxLayout(methods);
    for (std::size_t i = 0; i < all_method_kinds.size(); ++i) {
        const method_kind kind = all_method_kinds[i];
        auto* box = new QCheckBox(method_title(kind), methods);
        const std::string_view name = method_name(kind);
        // The name is a string_view, which need not end in a null character, so its length is
        // passed along.
        box->setObjectName(QStringLiteral("method_") +
                           QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        box->setChecked(kind == problem.checked_method);
        method_column->addWidget(box);
        // Each box stands at the index of its method in all_method_kinds; read_fields relies on
        // this to find the method of a checked box.
        methods_.at(i) = box;
    }

    // QString::number writes plain digits without group separators, the form whole_number_in
    // accepts, so an untouched field passes.
    budget_ = new QLineEdit(QString::number(problem.max_evaluations), page);
    budget_->setObjectName(QStringLiteral("budget"));
    budget_->setToolTip(
        QStringLiteral("A whole number, e.g. %1: every run ends once it has made this many "
                       "objective evaluations; 0: no budget")
            .arg(defaults.max_evaluations));
    tolerance_ = new QLineEdit(number_text(defaults.tolerance), page);
    tolerance_->setObjectName(QStringLiteral("tolerance"));
    tolerance_->setToolTip(QStringLiteral("A number, 0 or more, e.g. %1: a run succeeds when its "
                                          "value lies within it of the target")
                               .arg(number_text(defaults.tolerance)));
    target_ = new QLineEdit(page);
    target_->setObjectName(QStringLiteral("target"));
    const QString instead =
        problem.known_minimum
            ? QStringLiteral("the known minimum %1").arg(number_text(*problem.known_minimum))
            : QStringLiteral("the best value of the study");
    target_->setPlaceholderText(instead);
    target_->setToolTip(
        QStringLiteral("A number, e.g. 0, or nothing: success is then judged against %1")
            .arg(instead));

    auto* starts_form = new QFormLayout;
    starts_form->addRow(random_starts_, starts_);
    starts_form->addRow(grid_starts_, grid_);
    auto* judging_form = new QFormLayout;
    const auto add_field = [page, judging_form](const QString& label, QLineEdit* field) {
        auto* named = new QLabel(label, page);
        named->setBuddy(field);
        judging_form->addRow(named, field);
    };
    add_field(QStringLiteral("&Evaluation budget (0: none)"), budget_);
    add_field(QStringLiteral("&Tolerance:"), tolerance_);
    add_field(QStringLiteral("T&arget:"), target_);
    auto* page_layout = new QVBoxLayout(page);
    page_layout->addLayout(starts_form);
    page_layout->addWidget(methods);
    page_layout->addLayout(judging_form);

    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Keeps the scroll area itself out of the Tab order, so that Tab goes from control to control.
    area->setFocusPolicy(Qt::NoFocus);
    // The page was made without a parent; from here the area owns it and deletes it with the
    // controls on it.
    area->setWidget(page);
    // Whatever gives a control the focus (Tab, a mnemonic, a refused field), the page scrolls
    // to show it.
    connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        // The signal reports focus changes of the whole application: now is null when no widget
        // has the focus, and it may be a widget of another window or one of the buttons below the
        // page, neither of which calls for scrolling.
        if (now != nullptr && area->widget()->isAncestorOf(now)) {
            area->ensureWidgetVisible(now);
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(area);
    layout->addWidget(buttons);
    fit_to_screen();
}

// Measures the dialog with the page fully in view, then shrinks that size to the screen, allowing
// for scroll bars. It needs the scroll area and the layout in place, so the constructor calls it
// last.
void study_dialog::fit_to_screen() {
    auto* area = findChild<QScrollArea*>();
    // The size the dialog asks for with the whole page in view, measured in the fonts and the
    // style the controls are shown with.
    ensurePolished();
    // A scroll area caps its own size hint, which could hide part of a long page from the
    // measurement. The page's hint is therefore made the area's minimum while sizeHint is asked,
    // and taken away afterwards so that the dialog can still be made smaller. The layout caches
    // its hints, hence an invalidate after each change.
    area->setMinimumSize(area->widget()->sizeHint());
    layout()->invalidate();
    QSize wanted = sizeHint();
    area->setMinimumSize(0, 0);
    layout()->invalidate();
    // The dialog has not been shown yet, so the parent's screen, where there is a parent, tells
    // how much room there is.
    const QWidget* on_screen = parentWidget() != nullptr ? parentWidget() : this;
    const QSize available = on_screen->screen()->availableGeometry().size();
    // A direction that scrolls takes a scroll bar's room from the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize fitted = first_window_size(wanted, available);
    // If 500 x 900 is wanted, only 700 of the height fits and a bar is 16 wide, the width wanted
    // becomes 516, so that the vertical bar does not force a horizontal one.
    if (fitted.height() < wanted.height()) {
        wanted.rwidth() += bar;
    }
    if (fitted.width() < wanted.width()) {
        wanted.rheight() += bar;
    }
    // Fitted a second time, since the room added for a bar may itself exceed the screen.
    resize(first_window_size(wanted, available));
}

// Checks the methods, the budget, the tolerance and the target in that order and stops at the
// first one refused, so the user sees one message at a time.
bool study_dialog::read_fields() {
    // The focus is set after the message box has closed, and the text is selected so that typing
    // replaces it. The result is false in every case, which lets a check return the call directly.
    const auto refuse = [this](QLineEdit* field, std::string_view message) {
        show_warning_box(this, message);
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return false;
    };
    std::vector<method_kind> methods;
    for (std::size_t i = 0; i < all_method_kinds.size(); ++i) {
        if (methods_.at(i)->isChecked()) {
            methods.push_back(all_method_kinds[i]);
        }
    }
    if (methods.empty()) {
        show_warning_box(this, "Check at least one method.");
        methods_.front()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const std::optional<std::uint64_t> budget = whole_number_in(budget_->text());
    if (!budget) {
        return refuse(budget_, "Enter an evaluation budget: a whole number, 0 for none.");
    }
    const std::optional<double> tolerance = number_in(tolerance_->text());
    // NaN is not less than 0.0, so the comparison alone would let it through; isfinite refuses it
    // along with the infinities.
    if (!tolerance || !std::isfinite(*tolerance) || *tolerance < 0.0) {
        return refuse(tolerance_, "Enter a tolerance: a number, 0 or more.");
    }
    std::optional<double> target;
    // A field of blanks counts as empty and leaves target without a value, which stands for the
    // known minimum or the study's best value.
    if (!target_->text().trimmed().isEmpty()) {
        target = number_in(target_->text());
        if (!target || !std::isfinite(*target)) {
            return refuse(target_, "Enter a target: a number, or nothing.");
        }
    }
    // A grid of 0 marks random starts. The spin box begins at 1, so a chosen grid is never
    // mistaken for them.
    request_.grid = grid_starts_->isChecked() ? static_cast<std::uint32_t>(grid_->value()) : 0;
    // starts holds the number of starts for both kinds: K = 10 gives 100 for two variables and 10
    // for one.
    request_.starts = request_.grid > 0
                          ? static_cast<std::uint32_t>(grid_cell_count(request_.grid, dimension_))
                          : static_cast<std::uint32_t>(starts_->value());
    request_.methods = std::move(methods);
    request_.max_evaluations = *budget;
    request_.tolerance = *tolerance;
    request_.target = target;
    return true;
}

// After a refusal the base class is not called, so the dialog stays open with what was typed.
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
    // request() returns a copy, which outlives the dialog destroyed on return.
    return dialog.request();
}

}  // namespace lumora
