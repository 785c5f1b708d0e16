#pragma once

#include <QRect>
#include <QSize>

namespace lumora {

// The share of the available screen area that a window's first size may take in each direction.
inline constexpr int first_size_percent = 90;

// The first size of a window that asks for wanted on a screen with this available area: wanted,
// but in each direction at most first_size_percent of the area (rounded down), and at least 1.
QSize first_window_size(QSize wanted, QSize available);

// Where a window of this size stands when centred in the available area.
QRect centred_in(QSize size, const QRect& available);

}  // namespace lumora
