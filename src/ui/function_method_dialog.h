#pragma once

#include <QDialog>

#include "problem/function_method.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace lumora {

// The setup dialog over the document's settings: the two corners and the initial point, the
// function, Max or Min, and the method, with "Square", "Choose a file" and "Method properties".
// The dialog and its buttons work on a copy of the settings: OK commits it, and Cancel leaves
// the document's settings wholly as they were, whatever Square, "Choose a file" or the method's
// property dialog did meanwhile.
class Function_Method_dialog : public QDialog {
    Q_OBJECT

  public:
    Function_Method_dialog(Function_Method& settings, QWidget* parent = nullptr);

  private:
    void OnInitDialog();
    void OnOkClicked();
    void OnSquare();
    void OnChooseFile();
    void OnMethodProperties();

    // The settings' indices from the controls: the selected function entry and the checked
    // button of each radio group, -1 where there is none.
    void update_from_controls();
    // The controls from the settings' indices: the function entry with that index (none, with
    // an empty text, for -1) and the buttons with those indices.
    void update_to_controls();
    // Sets the three point fields, in the order 1012, 1013, 1021.
    void set_point_fields(const point_texts& texts);
    // Selects the function entry with this index and shows its text from the start; none, with
    // an empty text, for an index that names no entry.
    void show_function_entry(int index);
    // After the user edits the box's text: selects the entry whose text it equals exactly, or
    // none, keeping the typed text.
    void follow_typed_function_text(const QString& text);
    // Selects the first entry that begins with prefix, ignoring case, searching from the
    // second entry on and wrapping around; nothing, with an empty text, when none does.
    void select_entry_with_prefix(const QString& prefix);

    Function_Method& committed_;                // the document's, written only by OK
    Function_Method settings_;                  // what the controls and the buttons change
    QLineEdit* first_corner_field_ = nullptr;   // 1012
    QLineEdit* second_corner_field_ = nullptr;  // 1013
    QLineEdit* initial_field_ = nullptr;        // 1021
    QComboBox* function_box_ = nullptr;         // 1015
    QButtonGroup* extremum_group_ = nullptr;    // 1016, 1017
    QButtonGroup* method_group_ = nullptr;      // 1018, 1019
};

}  // namespace lumora
