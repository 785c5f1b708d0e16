#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "optimization/method_kind.h"
#include "problem/function_method.h"

class QCheckBox;

namespace lumora {

// "Compare Methods": a check box and a "Properties..." button for each of the seven methods.
// The dialog works on a copy of the settings' methods and parameters; OK, with at least one
// method checked, writes them to the settings (the checked methods, in the catalogue's order,
// become the settings' list of methods) and accepts. Cancel changes nothing, even after a
// property dialog's OK.
class compare_methods_dialog final : public QDialog {
    Q_OBJECT

  public:
    explicit compare_methods_dialog(Function_Method& settings, QWidget* parent = nullptr);

    // The methods checked, in the catalogue's order.
    [[nodiscard]] std::vector<method_kind> checked_methods() const;

  private:
    void edit_properties(method_kind kind);
    void on_ok();

    Function_Method& settings_;
    Cauchy_properties cauchy_;
    random_properties random_;
    further_method_parameters further_;
    std::array<QCheckBox*, all_method_kinds.size()> boxes_{};
};

}  // namespace lumora
