#pragma once

#include <array>
#include <optional>

#include <QDialog>

#include "problem/method_properties.h"
#include "problem/property_exchange.h"

class QLineEdit;

namespace lumora {

class dialog_builder;

// What the two property dialogs share: four number fields (the method's 1012, 1013, 1021, and
// the evaluation budget 1022 below them) that show their values with 15 significant digits
// when the dialog opens, and are read back in that order when OK is pressed. Reading stops at the
// first field that fails, with a message and the focus back on that field; the fields read before
// it keep their new values. Cancel reads nothing.
class property_dialog : public QDialog {
    Q_OBJECT

  protected:
    explicit property_dialog(QWidget* parent) : QDialog(parent) {}

    // The budget's row below the method's group, above the buttons: its label and field 1022.
    void add_budget_row(dialog_builder& build, int label_x, int field_x, int y);

    // Shows the texts in the four fields, in exchange order.
    void show_texts(const property_field_texts& texts);
    [[nodiscard]] property_field_texts field_texts() const;
    // Reads the fields into the record; false after a failure was reported.
    virtual bool exchange_from_controls() = 0;
    // Reports a failed exchange: a warning box with its message, then its field focused with
    // the whole text selected. Returns whether the exchange succeeded.
    bool report(const std::optional<exchange_failure>& failure);

    void on_ok();

    std::array<QLineEdit*, 4> fields_{};  // 1012, 1013, 1021, 1022
};

// The Cauchy method's parameters.
class Cauchy_properties_dialog final : public property_dialog {
    Q_OBJECT

  public:
    Cauchy_properties_dialog(Cauchy_properties& properties, QWidget* parent = nullptr);

  private:
    bool exchange_from_controls() override;
    Cauchy_properties& properties_;
};

// The random search's parameters; the mixture must lie between 0 and 1.
class random_properties_dialog final : public property_dialog {
    Q_OBJECT

  public:
    random_properties_dialog(random_properties& properties, QWidget* parent = nullptr);

  private:
    bool exchange_from_controls() override;
    random_properties& properties_;
};

}  // namespace lumora
