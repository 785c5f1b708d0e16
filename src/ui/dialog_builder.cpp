#include "ui/dialog_builder.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace lumora {

QString control_name(int id) {
    return QStringLiteral("control_%1").arg(id);
}

dialog_builder::dialog_builder(QDialog& dialog, int width, int height)
    : dialog_(dialog), base_(base_units_of(dialog.font())) {
    dialog_.setFixedSize(to_pixels({0, 0, width, height}, base_).size());
}

QPushButton* dialog_builder::add_ok_button(const dialog_rect& rect) {
    QPushButton* ok = add_button(QStringLiteral("OK"), rect);
    ok->setDefault(true);
    ok->setObjectName(control_name(1));
    return ok;
}

QPushButton* dialog_builder::add_cancel_button(const dialog_rect& rect) {
    QPushButton* cancel = add_button(QStringLiteral("Cancel"), rect);
    cancel->setObjectName(control_name(2));
    QObject::connect(cancel, &QPushButton::clicked, &dialog_, &QDialog::reject);
    return cancel;
}

QPushButton* dialog_builder::add_button(const QString& text, const dialog_rect& rect) {
    auto* button = new QPushButton(text, &dialog_);
    button->setAutoDefault(false);
    place_in_dialog_units(*button, rect, base_);
    return button;
}

QLabel* dialog_builder::add_label(const QString& text, const dialog_rect& rect) {
    auto* label = new QLabel(text, &dialog_);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place_in_dialog_units(*label, rect, base_);
    return label;
}

QLineEdit* dialog_builder::add_field(int id, const dialog_rect& rect) {
    auto* field = new QLineEdit(&dialog_);
    field->setObjectName(control_name(id));
    place_in_dialog_units(*field, rect, base_);
    return field;
}

QGroupBox* dialog_builder::add_group(const QString& title, const dialog_rect& rect) {
    auto* group = new QGroupBox(title, &dialog_);
    place_in_dialog_units(*group, rect, base_);
    // A frame drawn behind the controls it surrounds, so that it takes none of their clicks.
    group->lower();
    group->setFocusPolicy(Qt::NoFocus);
    return group;
}

QRadioButton* dialog_builder::add_radio(const QString& text, const dialog_rect& rect) {
    auto* radio = new QRadioButton(text, &dialog_);
    radio->setFocusPolicy(Qt::ClickFocus);
    place_in_dialog_units(*radio, rect, base_);
    return radio;
}

}  // namespace lumora
