#pragma once

#include <QImage>
#include <QRect>

namespace lumora::testing {

// Pixels of image inside rect that differ from the background; the part of rect beyond the
// image counts as background.
inline int ink_in(const QImage& image, const QRect& rect, QRgb background) {
    const QRect inside = rect & image.rect();
    int ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ink += image.pixel(x, y) != background ? 1 : 0;
        }
    }
    return ink;
}

}  // namespace lumora::testing
