/*
 * Lets the user choose which methods run from one start and edit their parameters, working on
 * copies taken from the settings at construction. The constructor lays out one row per entry of
 * all_method_kinds, and boxes_ holds the check boxes under the same indices, which is how
 * checked_methods turns them back into methods. Only on_ok writes to the settings, which are held
 * by reference and must outlive the dialog.
 */
#include "ui/compare_methods_dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>

#include "optimization/method_catalog.h"
#include "ui/dialog_builder.h"
#include "ui/further_properties_dialog.h"
#include "ui/message_box_sink.h"
#include "ui/method_properties_dialogs.h"

namespace lumora {

namespace {

constexpr int first_row = 14;
constexpr int row_height = 17;

QString object_name_of(const char* prefix, method_kind kind) {
    const std::string_view name = method_name(kind);
    return QString::fromLatin1(prefix) +
           QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

compare_methods_dialog::compare_methods_dialog(Function_Method& settings, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      cauchy_(settings.cauchy_dialog),
      random_(settings.random_dialog),
      further_(settings.further_methods) {
    // With seven methods the frame is 14 + 7 * 17 = 133 units high, the buttons start at 4 + 133 +
    // 8 = 145 and the dialog is 166 high; one more method adds 17 to each.
    const int rows = static_cast<int>(all_method_kinds.size());
    const int group_height = first_row + rows * row_height;
    const int buttons_y = 4 + group_height + 8;
    dialog_builder build(*this, 200, buttons_y + 14 + 7);
    setWindowTitle(QStringLiteral("Compare Methods"));
    const std::vector<method_kind> current = methods_to_run(settings_);
    // Tab order: each method's check box, then its Properties button; then OK and Cancel.
    for (std::size_t i = 0; i < all_method_kinds.size(); ++i) {
        const method_kind kind = all_method_kinds[i];
        const int y = 4 + first_row + static_cast<int>(i) * row_height;
        auto* box = new QCheckBox(method_title(kind), this);
        box->setObjectName(object_name_of("method_", kind));
        place_in_dialog_units(*box, {14, y + 2, 110, 10}, build.base());
        box->setChecked(std::find(current.begin(), current.end(), kind) != current.end());
        boxes_[i] = box;
        QPushButton* properties =
            build.add_button(QStringLiteral("Properties..."), {130, y, 56, 14});
        properties->setObjectName(object_name_of("properties_", kind));
        // An ampersand marks a shortcut key in a check box's text, but a tool tip would show it as
        // a character, so it is removed.
        properties->setToolTip(QStringLiteral("The parameters of %1")
                                   .arg(QString(method_title(kind)).remove(QLatin1Char('&'))));
        // kind is captured by value because the slot runs after this turn of the loop has ended.
        connect(properties, &QPushButton::clicked, this, [this, kind] { edit_properties(kind); });
    }
    QPushButton* ok = build.add_ok_button({80, buttons_y, 50, 14});
    build.add_cancel_button({143, buttons_y, 50, 14});
    build.add_group(QStringLiteral("Methods run from the same start"), {7, 4, 186, group_height});
    connect(ok, &QPushButton::clicked, this, &compare_methods_dialog::on_ok);
}

std::vector<method_kind> compare_methods_dialog::checked_methods() const {
    std::vector<method_kind> checked;
    for (std::size_t i = 0; i < all_method_kinds.size(); ++i) {
        if (boxes_[i]->isChecked()) {
            checked.push_back(all_method_kinds[i]);
        }
    }
    return checked;
}

void compare_methods_dialog::edit_properties(method_kind kind) {
    switch (kind) {
        case method_kind::cauchy: {
            Cauchy_properties_dialog dialog(cauchy_, this);
            dialog.exec();
            return;
        }
        case method_kind::random: {
            random_properties_dialog dialog(random_, this);
            dialog.exec();
            return;
        }
        default:
            break;
    }
    // The remaining kinds share one dialog, which gets a temporary filled from further_; unless
    // that dialog is accepted, the temporary is dropped and further_ stays as it was.
    method_settings parameters;
    parameters.gradient = further_.gradient;
    parameters.steepest = further_.steepest;
    parameters.newton = further_.newton;
    parameters.bfgs = further_.bfgs;
    parameters.nelder_mead = further_.nelder_mead;
    further_properties_dialog dialog(kind, parameters, this);
    if (dialog.exec() == QDialog::Accepted) {
        // The values are matched by position, so their order must follow the members of
        // further_method_parameters.
        further_ = {parameters.gradient, parameters.steepest, parameters.newton, parameters.bfgs,
                    parameters.nelder_mead};
    }
}

void compare_methods_dialog::on_ok() {
    std::vector<method_kind> checked = checked_methods();
    // With nothing checked the dialog stays open and the settings are still untouched, since the
    // writes come after this test.
    if (checked.empty()) {
        show_warning_box(this, "Check at least one method.");
        boxes_.front()->setFocus(Qt::OtherFocusReason);
        return;
    }
    settings_.cauchy_dialog = cauchy_;
    settings_.random_dialog = random_;
    settings_.further_methods = further_;
    settings_.methods = std::move(checked);
    accept();
}

}  // namespace lumora
