#pragma once

#include <QString>

#include "ui/dialog_units.h"

class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumora {

// Builds a dialog's controls from their positions and sizes in dialog units. Controls are
// created in tab order; group boxes go behind the controls they frame.
class dialog_builder {
  public:
    // Fixes the dialog's size, given in dialog units of its font, and gives it a dialog's
    // frame: a title and a close button, no buttons to minimise or maximise.
    dialog_builder(QDialog& dialog, int width, int height);

    [[nodiscard]] const dialog_base_units& base() const { return base_; }

    // OK is the default button; the caller connects it. Cancel rejects the dialog, as Escape
    // does.
    QPushButton* add_ok_button(const dialog_rect& rect);
    QPushButton* add_cancel_button(const dialog_rect& rect);
    QPushButton* add_button(const QString& text, const dialog_rect& rect);
    QLabel* add_label(const QString& text, const dialog_rect& rect);
    // A single-line edit field named control_<id>.
    QLineEdit* add_field(int id, const dialog_rect& rect);
    QGroupBox* add_group(const QString& title, const dialog_rect& rect);
    // A radio button. Put in a button group, it is reached as Qt's dialogs reach one: Tab
    // stops at the group's checked button, the arrow keys move within the group and check the
    // button they reach.
    QRadioButton* add_radio(const QString& text, const dialog_rect& rect);

  private:
    QDialog& dialog_;
    dialog_base_units base_;
};

// The name given to the control with this id, for finding it: control_<id>.
QString control_name(int id);

// Sets the text of a field that the program fills, showing its beginning: the cursor goes to
// the start, so a text longer than the field is cut at its end, not at its first characters.
void show_text_from_start(QLineEdit& field, const QString& text);

}  // namespace lumora
