#pragma once

#include <array>
#include <optional>

#include <QDialog>

#include "problem/method_properties.h"
#include "problem/property_exchange.h"

class QLineEdit;

namespace lumora {

// What the two property dialogs share: three number fields (1012, 1013, 1021) that show their
// values with 15 significant digits when the dialog opens, and are read back in that order when
// OK is pressed. Reading stops at the first field that fails, with a message and the focus back
// on that field. The fields are read into a copy of the record, which only an OK whose reading
// succeeds commits: Cancel, after a failed OK too, leaves the record as it was.
class property_dialog : public QDialog {
    Q_OBJECT

  protected:
    explicit property_dialog(QWidget* parent) : QDialog(parent) {}

    // Shows the texts in the three fields, in exchange order.
    void show_texts(const property_field_texts& texts);
    [[nodiscard]] property_field_texts field_texts() const;
    // Reads the fields into the record; false after a failure was reported.
    virtual bool exchange_from_controls() = 0;
    // Reports a failed exchange: a warning box with its message, then its field focused with
    // the whole text selected. Returns whether the exchange succeeded.
    bool report(const std::optional<exchange_failure>& failure);

    void on_ok();

    std::array<QLineEdit*, 3> fields_{};  // 1012, 1013, 1021
};

// The Cauchy method's parameters.
class Cauchy_properties_dialog final : public property_dialog {
    Q_OBJECT

  public:
    Cauchy_properties_dialog(Cauchy_properties& properties, QWidget* parent = nullptr);

  private:
    bool exchange_from_controls() override;
    Cauchy_properties& committed_;
    Cauchy_properties properties_;  // what the fields are read into
};

// The random search's parameters; the mixture must lie between 0 and 1.
class random_properties_dialog final : public property_dialog {
    Q_OBJECT

  public:
    random_properties_dialog(random_properties& properties, QWidget* parent = nullptr);

  private:
    bool exchange_from_controls() override;
    random_properties& committed_;
    random_properties properties_;  // what the fields are read into
};

}  // namespace lumora
