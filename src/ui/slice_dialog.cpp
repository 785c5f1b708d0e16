/*
 * Lets the user pick two different coordinates in two combo boxes and returns them as zero-based
 * indices. ask_slice_axes runs the dialog and reads chosen only after OK; each change in either
 * box passes through enable_ok, which keeps equal choices from being accepted.
 */
#include "ui/slice_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "presentation/picture_frame.h"

namespace lumora {

namespace {

// A box listing x_1 ... x_n with coordinate index chosen.
QComboBox* coordinate_box(std::size_t n, std::size_t index, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (std::size_t i = 0; i < n; ++i) {
        box->addItem(QString::fromStdString(coordinate_name(i)));
    }
    // An index outside 0 to n - 1 falls back to the first coordinate.
    box->setCurrentIndex(index < n ? static_cast<int>(index) : 0);
    return box;
}

}  // namespace

slice_dialog::slice_dialog(std::size_t n, slice_axes current, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Slice Coordinates"));
    across_ = coordinate_box(n, current.first, this);
    across_->setToolTip(QStringLiteral("The coordinate that grows to the right"));
    up_ = coordinate_box(n, current.second, this);
    up_->setToolTip(QStringLiteral("The coordinate that grows upward"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Across:"), across_);
    form->addRow(QStringLiteral("Up:"), up_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(across_, &QComboBox::currentIndexChanged, this, &slice_dialog::enable_ok);
    connect(up_, &QComboBox::currentIndexChanged, this, &slice_dialog::enable_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The boxes got their first choices before the signals were connected, so the button's state
    // must be set once by hand; otherwise OK would start enabled even for two equal coordinates.
    enable_ok();
}

// Items were added in coordinate order, so a box's row is the coordinate's index.
slice_axes slice_dialog::chosen() const {
    return {static_cast<std::size_t>(across_->currentIndex()),
            static_cast<std::size_t>(up_->currentIndex())};
}

void slice_dialog::enable_ok() {
    ok_->setEnabled(across_->currentIndex() != up_->currentIndex());
}

std::optional<slice_axes> ask_slice_axes(std::size_t n, slice_axes current, QWidget* parent) {
    slice_dialog dialog(n, current, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosen();
}

}  // namespace lumora
