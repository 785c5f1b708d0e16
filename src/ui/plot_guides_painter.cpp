#include "ui/plot_guides_painter.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

#include "presentation/line_chart_parts.h"
#include "presentation/picture_frame.h"
#include "presentation/raster_surface.h"
#include "presentation/result_figure.h"

namespace lumora {

namespace {

// The guides laid out by the figure's renderer around a picture of the plot's size, the across
// axis moved down to the row `below`.
figure_layout guides_layout(const plot_guides& guides) {
    figure_parts parts;
    // Blank: the view shows its own picture, and the guides never reach onto it.
    parts.picture = raster_surface(guides.plot.width(), guides.plot.height());
    parts.frame = {{RealVector{guides.across.first, guides.upward.first},
                    RealVector{guides.across.last, guides.upward.last}},
                   guides.across.name,
                   guides.upward.name};
    parts.legend = guides.legend;
    parts.key = guides.key;
    return lay_out_window_guides(std::move(parts), guides.below - (guides.plot.bottom() + 1));
}

// Where the laid-out figure's top-left pixel stands in the painter's coordinates: its picture
// on the plot.
QPoint figure_origin(const plot_guides& guides, const figure_layout& layout) {
    return guides.plot.topLeft() - QPoint(layout.picture_left, layout.picture_top);
}

// The parts of the figure the window shows: left of the picture from its top row down (the
// vertical axis), and from row `below` down under the picture (the across axis, the legend, the
// key), as far right as the picture or a longer text of theirs reaches. Right of the picture and
// between it and `below` the view writes its texts.
QRegion shown_parts(const plot_guides& guides, const figure_layout& layout) {
    const QRect figure(figure_origin(guides, layout), QSize(layout.width, layout.height));
    const QRect& plot = guides.plot;
    const QRect left(QPoint(figure.left(), plot.top()), QPoint(plot.left() - 1, figure.bottom()));
    // The figure keeps a margin right of everything it draws, and a column more after a text.
    const int right = std::max(plot.right(), figure.right() - line_chart_parts::margin - 1);
    const QRect below(QPoint(plot.left(), guides.below), QPoint(right, figure.bottom()));
    return QRegion(left & figure) + QRegion(below & figure);
}

// Whether two numbers are written alike: the same bits (0 and -0 are written apart, and a
// number that is not one equals itself).
bool same_number(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool same_axis(const plot_axis& a, const plot_axis& b) {
    return same_number(a.first, b.first) && same_number(a.last, b.last) && a.name == b.name;
}

bool same_legend(const std::optional<colour_legend>& a, const std::optional<colour_legend>& b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    const auto same_level = [](const legend_level& x, const legend_level& y) {
        return x.colour == y.colour && same_number(x.low, y.low) && same_number(x.high, y.high) &&
               x.holds_zero == y.holds_zero;
    };
    return std::ranges::equal(a->levels, b->levels, same_level) &&
           same_number(a->largest, b->largest) && same_number(a->smallest, b->smallest) &&
           a->black_for_non_finite == b->black_for_non_finite &&
           a->black_for_zero == b->black_for_zero && a->black_for_all == b->black_for_all;
}

bool same_guides(const plot_guides& a, const plot_guides& b) {
    return a.plot == b.plot && same_axis(a.across, b.across) && same_axis(a.upward, b.upward) &&
           a.below == b.below && same_legend(a.legend, b.legend) && a.key == b.key;
}

// The guides last drawn, laid out and drawn: the view and the strip beside it paint the same
// guides at every repaint, which need not be drawn again.
struct drawn_guides {
    plot_guides guides;
    figure_layout layout;
    raster_surface pixels{0, 0};
};

const drawn_guides& drawn(const plot_guides& guides) {
    // Painting happens on the window's thread only.
    static std::optional<drawn_guides> last;
    if (!last || !same_guides(last->guides, guides)) {
        figure_layout layout = guides_layout(guides);
        raster_surface pixels = draw_figure(layout);
        last.emplace(drawn_guides{guides, std::move(layout), std::move(pixels)});
    }
    return *last;
}

}  // namespace

void draw_plot_guides(QPainter& painter, const plot_guides& guides) {
    const drawn_guides& shown = drawn(guides);
    const raster_surface& pixels = shown.pixels;
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), pixels.width(),
                       pixels.height(), static_cast<qsizetype>(pixels.bytes_per_line()),
                       QImage::Format_RGB32);
    painter.save();
    painter.setClipRegion(shown_parts(guides, shown.layout), Qt::IntersectClip);
    painter.drawImage(figure_origin(guides, shown.layout), image);
    painter.restore();
}

QRect plot_guides_extent(const QFontMetrics& /*metrics*/, const plot_guides& guides) {
    return shown_parts(guides, drawn(guides).layout).boundingRect();
}

}  // namespace lumora
