#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "presentation/raster_surface.h"
#include "presentation/raster_text.h"

namespace lumora {

// A point in the document's user units: x to the right, y down, (0, 0) the top-left corner.
struct svg_point {
    double x = 0.0;
    double y = 0.0;
};

// How a line or polyline is stroked: square caps and mitred joins, so that a line through pixel
// centres covers whole pixels; a dash above 0 draws dashes and gaps of that length.
struct svg_stroke {
    rgb32 colour = black_rgb32;
    double width = 1.0;
    double opacity = 1.0;
    double dash = 0.0;
};

// How a text is written: its baseline through the given point, which is its start, middle or
// end; upward texts are turned a quarter turn counter-clockwise about that point.
struct svg_text_style {
    rgb32 colour = black_rgb32;
    text_anchor anchor = text_anchor::start;
    text_direction direction = text_direction::across;
    double size = 10.0;
    bool bold = false;
};

// A standalone SVG 1.1 document built element by element, in drawing order. Every text is
// escaped; numbers are written in their shortest exact form, a number that is not finite as 0.
class svg_document {
  public:
    // A document of width x height user units (pixels), its texts in font_family.
    svg_document(double width, double height,
                 std::string font_family = "DejaVu Sans Mono, monospace");

    void add_line(svg_point from, svg_point to, const svg_stroke& stroke);
    void add_polyline(std::span<const svg_point> points, const svg_stroke& stroke);
    void add_rect(double x, double y, double width, double height, rgb32 fill,
                  double opacity = 1.0);
    void add_circle(svg_point centre, double radius, rgb32 fill);
    void add_text(svg_point at, std::string_view text, const svg_text_style& style);
    // A picture of width x height units with its top-left corner at (x, y), from href (a data:
    // URI, say), its pixels shown as squares rather than smoothed.
    void add_image(double x, double y, double width, double height, std::string_view href);

    // The elements added until the matching end_group() are composed as one, with this
    // opacity, over what lies below.
    void begin_group(double opacity = 1.0);
    // Ends the innermost open group; nothing when none is open.
    void end_group();

    // The whole document, with the groups still open closed.
    [[nodiscard]] std::string text() const;

  private:
    double width_;
    double height_;
    std::string font_family_;
    std::string body_;
    std::int32_t open_groups_ = 0;
};

// text as the character data or attribute value of an XML document: & < > " written as entity
// references, bytes that are not UTF-8 and characters XML forbids (control characters other
// than tab, line feed and carriage return; U+FFFE, U+FFFF) as the replacement character.
std::string escape_xml(std::string_view text);

// A number of the document: the shortest text that reads back as x, -0 as "0", and "0" for a
// number that is not finite.
std::string svg_number(double x);

// A colour as "#rrggbb".
std::string svg_colour(rgb32 colour);

}  // namespace lumora
