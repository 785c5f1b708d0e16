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
            stamp(points.back());
        }
    }

  private:
    // The pixels of the line from a to b, b excluded, one per step along the longer axis
    // (Bresenham's rule). The points of a layout lie near the picture, so the steps are few.
    void trace(pixel a, pixel b) {
        const std::int64_t dx = std::int64_t{b.column} - a.column;
        const std::int64_t dy = std::int64_t{b.row} - a.row;
        const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
        for (std::int64_t t = 0; t < steps; ++t) {
            // The nearest pixel to the exact point, halves rounded toward a.
            const std::int64_t x = a.column + rounded_part(t * dx, steps);
            const std::int64_t y = a.row + rounded_part(t * dy, steps);
            stamp({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        }
    }

    static std::int64_t rounded_part(std::int64_t numerator, std::int64_t denominator) {
        const std::int64_t magnitude =
            (2 * std::abs(numerator) + denominator - 1) / (2 * denominator);
        return numerator < 0 ? -magnitude : magnitude;
    }

    // The pen's square at p, unless p falls in a dash's gap.
    void stamp(pixel p) {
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
                put(p.column + offset + dx, p.row + offset + dy);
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

raster_surface draw_line_chart(const line_chart_layout& layout) {
    raster_surface surface(layout.width, layout.height);
    chart_painter painter(surface);
    for (const chart_item& item : layout.items) {
        std::visit(painter, item);
    }
    return surface;
}

}  // namespace lumora
