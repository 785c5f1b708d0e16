#include <cstdint>
#include <variant>
#include <vector>

#include "presentation/chart_font.h"
#include "presentation/line_chart_drawing.h"
#include "presentation/svg_document.h"

namespace lumora {

namespace {

// A monospaced font of this size has about the chart font's advance (DejaVu Sans Mono's is
// 0.602 of its size).
constexpr double font_size = chart_font_advance / 0.6;

// Writes the items of a layout into the document. A pen width pixels wide covers the pixels
// from (width - 1) / 2 before a point to width / 2 after it, so its middle lies offset from
// the point's pixel's top-left corner.
class chart_writer {
  public:
    explicit chart_writer(svg_document& document) : document_(document) {}

    void operator()(const chart_fill& fill) {
        document_.add_rect(fill.left, fill.top, fill.width, fill.height, fill.colour);
    }

    void operator()(const chart_text& text) {
        document_.add_text({static_cast<double>(text.at.column), static_cast<double>(text.at.row)},
                           text.text,
                           {.colour = text.colour,
                            .anchor = text.anchor,
                            .direction = text.direction,
                            .size = font_size,
                            .bold = text.bold});
    }

    void operator()(const chart_polyline& polyline) {
        if (polyline.points.empty()) {
            return;
        }
        const std::int32_t first = -((polyline.width - 1) / 2);
        const double opacity = polyline.alpha / 255.0;
        if (polyline.points.size() == 1) {
            const pixel p = polyline.points.front();
            document_.add_rect(p.column + first, p.row + first, polyline.width, polyline.width,
                               polyline.colour, opacity);
            return;
        }
        const double middle = first + polyline.width / 2.0;
        std::vector<svg_point> points;
        points.reserve(polyline.points.size());
        for (const pixel& p : polyline.points) {
            points.push_back({p.column + middle, p.row + middle});
        }
        const svg_stroke stroke{.colour = polyline.colour,
                                .width = static_cast<double>(polyline.width),
                                .opacity = opacity,
                                .dash = static_cast<double>(polyline.dash)};
        if (points.size() == 2) {
            document_.add_line(points[0], points[1], stroke);
        } else {
            document_.add_polyline(points, stroke);
        }
    }

  private:
    svg_document& document_;
};

}  // namespace

void write_chart_items(svg_document& document, std::span<const chart_item> items) {
    chart_writer writer(document);
    for (const chart_item& item : items) {
        std::visit(writer, item);
    }
}

std::string line_chart_svg(const line_chart_layout& layout) {
    svg_document document(layout.width, layout.height);
    write_chart_items(document, layout.items);
    return document.text();
}

}  // namespace lumora
