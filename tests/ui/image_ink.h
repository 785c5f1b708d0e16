#pragma once

#include <QImage>
#include <QRect>

#include "presentation/chart_font.h"
#include "presentation/line_chart_parts.h"
#include "presentation/raster_surface.h"
#include "presentation/result_figure.h"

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

// The bounding box of the ink of surface within `within`; empty when every pixel there is
// white.
inline QRect ink_box(const raster_surface& surface, QRect within) {
    QRect box;
    for (int row = within.top(); row <= within.bottom(); ++row) {
        for (int column = within.left(); column <= within.right(); ++column) {
            if ((surface.pixel_at(column, row) & 0xFFFFFFU) != 0xFFFFFFU) {
                box |= QRect(column, row, 1, 1);
            }
        }
    }
    return box;
}

// Pixels of the figure's part within `part` that differ from the window's where the part's
// top-left pixel stands at at; beyond the window they differ.
inline int part_differs(const QImage& window, QPoint at, const raster_surface& figure, QRect part) {
    int differing = 0;
    for (int row = part.top(); row <= part.bottom(); ++row) {
        for (int column = part.left(); column <= part.right(); ++column) {
            const QPoint position = at + QPoint(column - part.left(), row - part.top());
            differing +=
                window.rect().contains(position) && (window.pixel(position) & 0xFFFFFFU) ==
                                                        (figure.pixel_at(column, row) & 0xFFFFFFU)
                    ? 0
                    : 1;
        }
    }
    return differing;
}

// The pixels of the window's guides that differ from the same parts of the figure Save Figure
// As writes (drawn by the same renderer): the vertical axis left of the picture (below the
// highest label's rows, which the window keeps within the picture's rows), the across axis with
// its labels and its name, moved down to `below`, and the legend with the key, moved from right
// of the picture to below the across axis (found there at any place under the picture's first
// columns). strip is the view's left edge in window.
inline int guides_differ_from_figure(const QImage& window, int strip, int below,
                                     const figure_layout& figure) {
    const raster_surface drawn = draw_figure(figure);
    const int left = figure.picture_left;
    const int top = figure.picture_top;
    const int bottom = top + figure.picture.height();  // the across axis's row
    const int width = figure.picture.width();
    const QRect upward(QPoint(0, top + chart_font_height + 1), QPoint(left - 1, bottom - 1));
    int differing = part_differs(window, {strip - left, upward.top() - top}, drawn, upward);
    const int across_rows = 4 + 2 + line_chart_parts::line_height + chart_font_height;
    const QRect across(left - 1, bottom, width + 1, across_rows);
    differing += part_differs(window, {strip - 1, below}, drawn, across);
    const QRect legend =
        ink_box(drawn, QRect(QPoint(left + width, 0), QPoint(figure.width - 1, figure.height - 1)));
    if (legend.isEmpty()) {
        return differing;
    }
    for (int y = below + across_rows; y + legend.height() <= window.height(); ++y) {
        for (int x = strip; x < strip + 20; ++x) {
            if (part_differs(window, {x, y}, drawn, legend) == 0) {
                return differing;
            }
        }
    }
    return differing + legend.width() * legend.height();
}

}  // namespace lumora::testing
