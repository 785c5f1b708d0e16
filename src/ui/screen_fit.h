#pragma once

#include <QRect>
#include <QSize>

class QDialog;

namespace lumora {

// The share of the available screen area that a window's first size may take in each direction.
inline constexpr int first_size_percent = 90;

// The first size of a window that asks for wanted on a screen with this available area: wanted,
// but in each direction at most first_size_percent of the area (rounded down), and at least 1.
QSize first_window_size(QSize wanted, QSize available);

// Where a window of this size stands when centred in the available area.
QRect centred_in(QSize size, const QRect& available);

// Makes a dialog of fixed size fit a screen with this available area. A dialog that is larger,
// in either direction, than first_size_percent of the area keeps its controls where they are,
// on a page of its old size that scrolls inside the dialog, which takes the first size such a
// window may take (room for a scroll bar included); Tab still visits the controls in the same
// order, and the page scrolls to the control that takes the focus. A dialog that fits is left
// as it is.
void fit_dialog_on_screen(QDialog& dialog, QSize available);

}  // namespace lumora
