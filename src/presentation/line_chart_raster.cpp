#include <cstdint>
#include <cstdlib>
#include <variant>
#include <vector>

#include "presentation/line_chart_drawing.h"
#include "presentation/raster_text.h"

namespace lumora {

namespace {

std::uint32_t blended_channel(std::uint32_t below, std::uint32_t above, std::uint32_t alpha) {
    return (above * alpha + below * (255 - alpha) + 127) / 255;
}

rgb32 blend(rgb32 below, rgb32 above, std::uint8_t alpha) {
    rgb32 result = 0xFF000000U;
    for (const std::uint32_t shift : {16U, 8U, 0U}) {
        const std::uint32_t channel =
            blended_channel((below >> shift) & 0xFFU, (above >> shift) & 0xFFU, alpha);
        result |= channel << shift;
    }
    return result;
}

// Draws the items of a layout on a surface. A polyline that is not opaque blends each pixel it
// covers once, however many of its lines cover it: a pixel is marked with the polyline's number
// when it is blended.
class chart_painter {
  public:
    explicit chart_painter(raster_surface& surface)
        : surface_(surface),
          marks_(static_cast<std::size_t>(surface.width()) *
                 static_cast<std::size_t>(surface.height())) {}

    void operator()(const chart_fill& fill) {
        surface_.fill_solid_rect(fill.left, fill.top, fill.width, fill.height, fill.colour);
    }

    void operator()(const chart_text& text) {
        draw_text(surface_, text.at.column, text.at.row, text.text, text.colour, text.anchor,
                  text.direction);
        if (text.bold) {
            const bool across = text.direction == text_direction::across;
            draw_text(surface_, text.at.column + (across ? 1 : 0), text.at.row - (across ? 0 : 1),
                      text.text, text.colour, text.anchor, text.direction);
        }
    }

    void operator()(const chart_polyline& polyline) {
        ++polyline_number_;
        polyline_ = &polyline;
        step_ = 0;
        const std::vector<pixel>& points = polyline.points;
        for (std::size_t i = 1; i < points.size(); ++i) {
            trace(points[i - 1], points[i]);
        }
        if (!points.empty()) {
            stamp(points.back().column, points.back().row);
        }
    }

  private:
    // The pixels of the line from a to b, b excluded, one per step along the longer axis: at
    // step t of n the shorter coordinate moves by round(t m / n), halves rounded toward a, for
    // m its distance; q and r, the quotient and remainder of t m by n, grow without a product,
    // so that no coordinates of 32 bits overflow. The lines of a layout lie in the picture, so
    // the steps are few.
    void trace(pixel a, pixel b) {
        const std::int64_t dx = std::int64_t{b.column} - a.column;
        const std::int64_t dy = std::int64_t{b.row} - a.row;
        const bool across = std::abs(dx) >= std::abs(dy);
        const std::int64_t n = across ? std::abs(dx) : std::abs(dy);
        const std::int64_t m = across ? std::abs(dy) : std::abs(dx);
        const std::int64_t major_step = (across ? dx : dy) < 0 ? -1 : 1;
        const std::int64_t minor_step = (across ? dy : dx) < 0 ? -1 : 1;
        std::int64_t q = 0;
        std::int64_t r = 0;
        for (std::int64_t t = 0; t < n; ++t) {
            const std::int64_t major = major_step * t;
            const std::int64_t minor = minor_step * (q + (2 * r > n ? 1 : 0));
            stamp(a.column + (across ? major : minor), a.row + (across ? minor : major));
            r += m;  // m <= n: one carry at most
            if (r >= n) {
                r -= n;
                ++q;
            }
        }
    }

    // The pen's square at p, unless p falls in a dash's gap.
    void stamp(std::int64_t x, std::int64_t y) {
        const std::int32_t dash = polyline_->dash;
        const bool in_gap = dash > 0 && (step_ / dash) % 2 == 1;
        ++step_;
        if (in_gap) {
            return;
        }
        const std::int32_t width = polyline_->width;
        const std::int64_t offset = -((width - 1) / 2);
        for (std::int64_t dy = 0; dy < width; ++dy) {
            for (std::int64_t dx = 0; dx < width; ++dx) {
                put(x + offset + dx, y + offset + dy);
            }
        }
    }

    void put(std::int64_t x, std::int64_t y) {
        if (x < 0 || x >= surface_.width() || y < 0 || y >= surface_.height()) {
            return;
        }
        const auto column = static_cast<std::int32_t>(x);
        const auto row = static_cast<std::int32_t>(y);
        if (polyline_->alpha == 255) {
            surface_.set_pixel(column, row, polyline_->colour);
            return;
        }
        std::uint32_t& mark =
            marks_[static_cast<std::size_t>(row) * static_cast<std::size_t>(surface_.width()) +
                   static_cast<std::size_t>(column)];
        if (mark != polyline_number_) {
            mark = polyline_number_;
            surface_.set_pixel(
                column, row,
                blend(surface_.pixel_at(column, row), polyline_->colour, polyline_->alpha));
        }
    }

    raster_surface& surface_;
    std::vector<std::uint32_t> marks_;
    std::uint32_t polyline_number_ = 0;
    const chart_polyline* polyline_ = nullptr;
    std::int64_t step_ = 0;
};

}  // namespace

void draw_chart_items(raster_surface& surface, std::span<const chart_item> items) {
    chart_painter painter(surface);
    for (const chart_item& item : items) {
        std::visit(painter, item);
    }
}

raster_surface draw_line_chart(const line_chart_layout& layout) {
    raster_surface surface(layout.width, layout.height);
    draw_chart_items(surface, layout.items);
    return surface;
}

}  // namespace lumora
