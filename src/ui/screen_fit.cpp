/*
 * Computes a window's first size and its centred position from the sizes and rectangles passed in.
 */
#include "ui/screen_fit.h"

#include <algorithm>
#include <cstdint>

namespace lumora {

namespace {

// The product is formed in 64 bits so that it cannot overflow int; 1079 gives 97110 / 100 = 971.
int share_of(int length) {
    return static_cast<int>(std::int64_t{length} * first_size_percent / 100);
}

}  // namespace

QSize first_window_size(QSize wanted, QSize available) {
    return {std::max(1, std::min(wanted.width(), share_of(available.width()))),
            std::max(1, std::min(wanted.height(), share_of(available.height())))};
}

QRect centred_in(QSize size, const QRect& available) {
    const QPoint top_left(available.left() + (available.width() - size.width()) / 2,
                          available.top() + (available.height() - size.height()) / 2);
    return {top_left, size};
}

}  // namespace lumora
