#pragma once

#include <QDialog>
#include <vector>

#include "optimization/method_catalog.h"
#include "optimization/method_kind.h"

class QCheckBox;
class QLineEdit;

namespace lumora {

// The parameters of one of the methods beyond the setup dialog's two, in the look of those two
// dialogs: a number field for each real or whole-number parameter, in the order the method's
// parameter slots give them, and a check box for each switch. OK reads the fields in that
// order; a text that is no number, or a value the method is not meant for (first_problem), is
// refused with the program's message and the focus goes back to its field, and nothing is
// stored. A whole number is truncated toward zero into 32 bits, as the Cauchy dialog's count
// is. Cancel stores nothing.
class further_properties_dialog final : public QDialog {
    Q_OBJECT

  public:
    further_properties_dialog(method_kind kind, method_settings& settings,
                              QWidget* parent = nullptr);

  private:
    void on_ok();

    method_kind kind_;
    method_settings& settings_;
    // One per slot, in slot order: the field of a real or count, the check box of a flag.
    std::vector<QLineEdit*> fields_;
    std::vector<QCheckBox*> switches_;
};

// The title the methods go by in the window: "Gradient descent", "Nelder-Mead" and so on, with
// a mnemonic.
QString method_title(method_kind kind);

}  // namespace lumora
