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

void show_text_from_start(QLineEdit& field, const QString& text) {
    field.setText(text);
    field.setCursorPosition(0);
}

namespace {

// The dialog units follow the font's average character width, but a font's texts are not all
// average: where a text does not fit the size its control is given, the control's font is made
// smaller, half a point at a time and to no less than three quarters of its size.
template <typename Fits>
void shrink_font_to_fit(QWidget& widget, Fits fits) {
    QFont font = widget.font();
    const qreal smallest = font.pointSizeF() * 0.75;
    while (!fits() && font.pointSizeF() - 0.5 >= smallest) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        widget.setFont(font);
    }
}

}  // namespace

dialog_builder::dialog_builder(QDialog& dialog, int width, int height)
    : dialog_(dialog), base_(base_units_of(dialog.font())) {
    dialog_.setFixedSize(to_pixels({0, 0, width, height}, base_).size());
    dialog_.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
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
    shrink_font_to_fit(*button, [button] { return button->sizeHint().width() <= button->width(); });
    return button;
}

QLabel* dialog_builder::add_label(const QString& text, const dialog_rect& rect) {
    auto* label = new QLabel(text, &dialog_);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place_in_dialog_units(*label, rect, base_);
    // A text given room for more than one line wraps at word boundaries.
    const bool several_lines = label->height() >= 2 * label->fontMetrics().height();
    label->setWordWrap(several_lines);
    if (several_lines) {
        shrink_font_to_fit(
            *label, [label] { return label->heightForWidth(label->width()) <= label->height(); });
    } else {
        shrink_font_to_fit(*label, [label] { return label->sizeHint().width() <= label->width(); });
    }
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
    // The frame's top line runs through the middle of the title, which stands in a gap of the
    // line, so the box's top edge is the top of its title. The desktop styles put the line below
    // the title instead, where a group nested one text line lower covers it with its title.
    group->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 2px; }"));
    place_in_dialog_units(*group, rect, base_);
    // A frame drawn behind the controls it surrounds, so that it takes none of their clicks.
    group->lower();
    group->setFocusPolicy(Qt::NoFocus);
    return group;
}

QRadioButton* dialog_builder::add_radio(const QString& text, const dialog_rect& rect) {
    auto* radio = new QRadioButton(text, &dialog_);
    place_in_dialog_units(*radio, rect, base_);
    shrink_font_to_fit(*radio, [radio] { return radio->sizeHint().width() <= radio->width(); });
    return radio;
}

}  // namespace lumora
