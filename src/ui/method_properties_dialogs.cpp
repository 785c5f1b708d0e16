/*
 * Builds the two dialogs that edit an optimization method's parameters and carries their values
 * between the caller's record and four line edits. Each constructor lays out its controls, fills
 * the shared fields_ array, connects OK and shows the record's current texts last. Pressing OK
 * runs on_ok, which calls the dialog's own exchange_from_controls; that passes the texts and the
 * record to exchange_from_fields and hands the outcome to report. The dialog closes as accepted
 * only when the exchange succeeded.
 */
#include "ui/method_properties_dialogs.h"

#include <QLineEdit>
#include <QPushButton>

#include "optimization/method_parameters.h"
#include "problem/parameter_field.h"
#include "ui/dialog_builder.h"
#include "ui/message_box_sink.h"

namespace lumora {

namespace {

// A field's tool tip: the form it takes, with its default as the example, then what it does.
QString field_tip(const char* form, double example, const char* meaning) {
    // One arg call with three strings replaces all the markers in a single pass, so a percent sign
    // inside one text is not taken for a marker.
    return QStringLiteral("%1, e.g. %2: %3")
        .arg(QString::fromLatin1(form), QString::fromStdString(format_parameter_field(example)),
             QString::fromLatin1(meaning));
}

}  // namespace

// The label sits 3 units lower than the field, beside its text: a y of 64 puts the label at 67.
// The field is 14 high and so ends at 78, above buttons placed at 83.
void property_dialog::add_budget_row(dialog_builder& build, int label_x, int field_x, int y) {
    build.add_label(QStringLiteral("Evaluation budget (0: none)"), {label_x, y + 3, 126, 8});
    fields_[3] = build.add_field(property_field_ids[3], {field_x, y, 40, 14});
    fields_[3]->setToolTip(field_tip(
        "A whole number", 1000000,
        "the run ends once it has made this many objective evaluations, checked after each "
        "step and between the trials of a random step; 0: no budget"));
}

// All four entries of fields_ are dereferenced, so each must have been created before this runs.
void property_dialog::show_texts(const property_field_texts& texts) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        show_text_from_start(*fields_[i], QString::fromStdString(texts[i]));
    }
}

property_field_texts property_dialog::field_texts() const {
    property_field_texts texts;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        texts[i] = fields_[i]->text().toStdString();
    }
    return texts;
}

// No failure means success, and the controls are left alone.
bool property_dialog::report(const std::optional<exchange_failure>& failure) {
    if (!failure) {
        return true;
    }
    show_warning_box(this, failure->message);
    // failure->field is a position in fields_, from 0 to 3, and not a control id such as 1021;
    // at() throws on a position outside the array.
    QLineEdit& field = *fields_.at(failure->field);
    // The box is modal, so the focus moves only after it has been dismissed; with the text
    // selected, typing replaces the rejected entry.
    field.setFocus(Qt::OtherFocusReason);
    field.selectAll();
    return false;
}

// After a failure the dialog stays open, so the entry can be corrected and OK pressed again.
void property_dialog::on_ok() {
    if (exchange_from_controls()) {
        accept();
    }
}

// The dialog keeps a reference to the caller's record, which must outlive it.
Cauchy_properties_dialog::Cauchy_properties_dialog(Cauchy_properties& properties, QWidget* parent)
    : property_dialog(parent), properties_(properties) {
    // The budget's row below the group moves the buttons down by its height.
    dialog_builder build(*this, 198, 104);
    QPushButton* ok = build.add_ok_button({76, 83, 50, 14});
    build.add_cancel_button({141, 83, 50, 14});
    build.add_label(QStringLiteral("Norm of the gradient"), {13, 15, 68, 8});
    build.add_label(QStringLiteral("Minimal distance between approximations"), {13, 29, 133, 8});
    build.add_label(QStringLiteral("Number of the unsuccessful simulations"), {13, 44, 126, 8});
    fields_[0] = build.add_field(property_field_ids[0], {148, 12, 40, 14});
    fields_[1] = build.add_field(property_field_ids[1], {148, 27, 40, 14});
    fields_[2] = build.add_field(property_field_ids[2], {148, 42, 40, 14});
    // The group box ends at 4 + 55 = 59, so a row at 64 lies just below it.
    add_budget_row(build, 13, 148, 64);
    build.add_group(QStringLiteral("Cauchy optimization properties"), {7, 4, 183, 55});
    // The tips take their examples from a fresh set of defaults, not from the record being edited.
    const Cauchy_parameters defaults;
    fields_[0]->setToolTip(field_tip("A number", defaults.gradient_tolerance,
                                     "the run stops when the gradient is shorter"));
    fields_[1]->setToolTip(
        field_tip("A number", defaults.min_distance, "the run stops after a shorter step"));
    fields_[2]->setToolTip(field_tip("A whole number", defaults.max_iterations,
                                     "bounds the steps: N allows N + 1 steps"));
    // on_ok is a protected member of the base, so its address has to be taken through the derived
    // class.
    connect(ok, &QPushButton::clicked, this, &Cauchy_properties_dialog::on_ok);

    // This comes after add_budget_row, which creates the fourth field that show_texts fills.
    show_texts(texts_for_fields(properties_));
}

random_properties_dialog::random_properties_dialog(random_properties& properties, QWidget* parent)
    : property_dialog(parent), properties_(properties) {
    dialog_builder build(*this, 186, 104);
    QPushButton* ok = build.add_ok_button({55, 83, 50, 14});
    build.add_cancel_button({129, 83, 50, 14});
    fields_[0] = build.add_field(property_field_ids[0], {133, 14, 40, 14});
    build.add_label(QStringLiteral("Mixture of uniforms parameter"), {14, 18, 98, 8});
    build.add_label(QStringLiteral("Number of unsuccessful simulations"), {14, 49, 113, 8});
    build.add_label(QStringLiteral("Radius of the small 'uniform' area"), {14, 33, 108, 8});
    // The count stands in the bottom row and the radius in the middle one, while both are read
    // in the order 1013, 1021.
    fields_[1] = build.add_field(property_field_ids[1], {133, 46, 40, 14});
    // Index 2 is the radius although it stands above index 1; texts, tips and reported failures
    // all go by index, not by position on screen.
    fields_[2] = build.add_field(property_field_ids[2], {133, 30, 40, 14});
    add_budget_row(build, 14, 133, 66);
    build.add_group(QStringLiteral("Random optimization parameters"), {9, 6, 167, 57});
    const random_parameters defaults;
    fields_[0]->setToolTip(field_tip("A number from 0 to 1", defaults.mixture,
                                     "the share of trial points drawn from the whole rectangle"));
    fields_[1]->setToolTip(field_tip(
        "A whole number", defaults.max_unsuccessful,
        "a step compares at most N - 1 trial points with the current point; the run ends after "
        "a step that found no better one"));
    fields_[2]->setToolTip(field_tip("A number", defaults.radius,
                                     "the half-width of the box around the current point"));
    connect(ok, &QPushButton::clicked, this, &random_properties_dialog::on_ok);

    show_texts(texts_for_fields(properties_));
}

// All four texts are collected first, then converted straight into the caller's record.
bool Cauchy_properties_dialog::exchange_from_controls() {
    return report(lumora::exchange_from_fields(properties_, field_texts()));
}

bool random_properties_dialog::exchange_from_controls() {
    return report(lumora::exchange_from_fields(properties_, field_texts()));
}

}  // namespace lumora
