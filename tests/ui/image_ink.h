#pragma once

#include <QImage>
#include <QRect>

#include "presentation/raster_surface.h"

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

// Pixels of the figure that differ from image where the figure's top-left pixel stands at at;
// the figure's pixels beyond the image count as differing.
inline int differing_from_figure(const QImage& image, QPoint at, const raster_surface& figure) {
    int differing = 0;
    for (int row = 0; row < figure.height(); ++row) {
        for (int column = 0; column < figure.width(); ++column) {
            const QPoint position = at + QPoint(column, row);
            const bool same =
                image.rect().contains(position) && (image.pixel(position) | 0xFF000000U) ==
                                                       (figure.pixel_at(column, row) | 0xFF000000U);
            differing += same ? 0 : 1;
        }
    }
    return differing;
}

}  // namespace lumora::testing
