#pragma once

#include <QDialog>
#include <cstddef>
#include <optional>

#include "presentation/plot_mapping.h"

class QComboBox;
class QPushButton;

namespace lumora {

// "Slice Coordinates": which two coordinates of a problem of n variables (n >= 2) the slice
// shows, one across and one up, each chosen from x_1 ... x_n. OK is enabled only while the two
// differ.
class slice_dialog : public QDialog {
    Q_OBJECT

  public:
    slice_dialog(std::size_t n, slice_axes current, QWidget* parent = nullptr);

    [[nodiscard]] slice_axes chosen() const;

  private:
    void enable_ok();

    QComboBox* across_ = nullptr;
    QComboBox* up_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Shows the dialog modally; the chosen coordinates on OK, nothing on Cancel.
std::optional<slice_axes> ask_slice_axes(std::size_t n, slice_axes current, QWidget* parent);

}  // namespace lumora
