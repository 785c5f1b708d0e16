/*
 * Builds a parameter dialog for whichever method it is given, from the list of slots that
 * method_parameter_slots returns. Each slot points at one value inside a method_settings object,
 * so the constructor reads the current values through the slots, and on_ok writes the entered ones
 * through slots made for a copy. The two slot lists must have the same order, because a control is
 * found again by its slot's index alone. The settings passed in must outlive the dialog.
 */
#include "ui/further_properties_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string_view>

#include "problem/parameter_field.h"
#include "support/checked_conversion.h"
#include "ui/dialog_builder.h"
#include "ui/message_box_sink.h"

namespace lumora {

namespace {

// The label of a parameter, by its name in documents and on the command line.
QString parameter_label(std::string_view name) {
    struct label {
        std::string_view name;
        const char* text;
    };
    static constexpr label labels[] = {
        {"learning_rate", "&Learning rate (the step's factor)"},
        {"momentum", "&Momentum, from 0 to 1"},
        {"nesterov", "&Nesterov's variant of the momentum"},
        {"gradient_tolerance", "Norm of the &gradient"},
        {"min_distance", "Minimal &distance between approximations"},
        {"max_iterations", "Maximal number of &iterations"},
        {"x_tolerance", "Spread of the simplex in &x"},
        {"f_tolerance", "Spread of the simplex in &f"},
    };
    for (const label& entry : labels) {
        if (entry.name == name) {
            return QString::fromLatin1(entry.text);
        }
    }
    // A name without an entry in the table is shown as it is. Its length is passed along because a
    // string_view need not end in a null character.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The rows of the dialog: 15 dialog units apart inside the group box.
constexpr int first_row = 12;
constexpr int row_height = 15;

}  // namespace

QString method_title(method_kind kind) {
    switch (kind) {
        case method_kind::cauchy:
            return QStringLiteral("&Cauchy optimization");
        case method_kind::random:
            return QStringLiteral("&Random optimization");
        case method_kind::gradient:
            return QStringLiteral("&Gradient descent");
        case method_kind::steepest:
            return QStringLiteral("&Steepest descent");
        case method_kind::newton:
            return QStringLiteral("&Newton's method");
        case method_kind::bfgs:
            return QStringLiteral("&BFGS");
        case method_kind::nelder_mead:
            return QStringLiteral("Nelder-&Mead");
    }
    // Reached only by a value that matches no case; the title is then empty.
    return {};
}

further_properties_dialog::further_properties_dialog(method_kind kind, method_settings& settings,
                                                     QWidget* parent)
    : QDialog(parent), kind_(kind), settings_(settings) {
    const std::vector<parameter_slot> parameters = method_parameter_slots(kind_, settings_);
    const int rows = static_cast<int>(parameters.size());
    // Heights follow from the number of rows. With 3 rows the group is 12 + 45 + 2 = 59 units high
    // and the dialog 4 + 59 + 26 = 89; the buttons start at 71 and end at 85, which leaves 4 units
    // below them.
    const int group_height = first_row + rows * row_height + 2;
    const int height = 4 + group_height + 26;
    dialog_builder build(*this, 230, height);
    // The fields come first in tab order, then OK and Cancel.
    for (int row = 0; row < rows; ++row) {
        const parameter_slot& slot = parameters[static_cast<std::size_t>(row)];
        const int y = first_row + 4 + row * row_height;
        if (slot.flag != nullptr) {
            auto* box = new QCheckBox(parameter_label(slot.name), this);
            place_in_dialog_units(*box, {13, y + 2, 200, 10}, build.base());
            box->setChecked(*slot.flag);
            // Both vectors grow by one for every slot, with a null in the one that does not apply,
            // so that index i means the same slot in both.
            fields_.push_back(nullptr);
            switches_.push_back(box);
            continue;
        }
        QLabel* label = build.add_label(parameter_label(slot.name), {13, y + 3, 150, 8});
        // The number counts check box rows too: with a switch in row 2, the field of row 3 gets
        // 1015. A slot with neither flag nor real must have count set, since it is read below
        // unchecked.
        QLineEdit* field = build.add_field(1012 + row, {170, y, 50, 14});
        label->setBuddy(field);
        show_text_from_start(*field, QString::fromStdString(format_parameter_field(
                                         slot.real != nullptr ? *slot.real : *slot.count)));
        fields_.push_back(field);
        switches_.push_back(nullptr);
    }
    const int buttons_y = 4 + group_height + 8;
    QPushButton* ok = build.add_ok_button({108, buttons_y, 50, 14});
    build.add_cancel_button({170, buttons_y, 50, 14});
    build.add_group(
        QString(method_title(kind_)).remove(QLatin1Char('&')) + QStringLiteral(" properties"),
        {7, 4, 216, group_height});
    // A window title has no mnemonics, so the ampersand is taken out.
    setWindowTitle(QString(method_title(kind_)).remove(QLatin1Char('&')));
    connect(ok, &QPushButton::clicked, this, &further_properties_dialog::on_ok);
}

void further_properties_dialog::on_ok() {
    // Read into a copy: a refused field leaves every parameter as it was.
    method_settings read = settings_;
    // These slots point into the copy, so writing through them leaves settings_ untouched until
    // the end.
    const std::vector<parameter_slot> parameters = method_parameter_slots(kind_, read);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const parameter_slot& slot = parameters[i];
        if (slot.flag != nullptr) {
            *slot.flag = switches_[i]->isChecked();
            continue;
        }
        QLineEdit& field = *fields_[i];
        const std::optional<double> value = read_parameter_field(field.text().toStdString());
        std::optional<std::string> refusal;
        if (!value) {
            refusal = std::string(enter_a_number_message);
        } else {
            if (slot.real != nullptr) {
                *slot.real = *value;
            } else {
                *slot.count = truncate_to_int32(*value);
            }
            // The check runs on the value as stored, so a count typed as 2.9 is judged as 2. It
            // covers the whole copy, where later slots still hold their old values; a problem
            // reported for another parameter is therefore passed over here.
            const std::optional<parameter_problem> problem = first_parameter_problem(kind_, read);
            if (problem && problem->parameter == slot.name) {
                refusal = number_between_message(problem->minimum, problem->maximum);
            }
        }
        if (refusal) {
            show_warning_box(this, *refusal);
            field.setFocus(Qt::OtherFocusReason);
            field.selectAll();
            return;
        }
    }
    // Reached only when no field was refused, so the new values are stored all together.
    settings_ = read;
    accept();
}

}  // namespace lumora
