/*
 * Builds an SVG document as text. Each add function appends one finished element to a shared body
 * string, so the order of calls is the drawing order and an element can't be changed once added.
 * Attribute values pass through attribute(), which quotes and escapes them; numbers and colours
 * are first turned into text by svg_number and svg_colour. Beside the body, the state that changes
 * is the count of open groups. text() wraps the body in a header and root element and closes those
 * groups in its own copy, so it can be called at any time and more than once.
 */
#include "presentation/svg_document.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "presentation/utf8_text.h"

namespace lumora {

namespace {

// Surrogates and values beyond U+10FFFF are not tested here, because decode_utf8 has already
// replaced them in what escape_xml passes in.
bool allowed_in_xml(char32_t c) {
    return c == U'\t' || c == U'\n' || c == U'\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

// The leading space lets results be chained directly after an element name or another attribute.
// Only value is escaped; name is written as it stands, so it must already be a valid attribute
// name.
std::string attribute(std::string_view name, std::string_view value) {
    std::string text = " ";
    text += name;
    text += "=\"";
    text += escape_xml(value);
    text += '"';
    return text;
}

std::string number_attribute(std::string_view name, double value) {
    return attribute(name, svg_number(value));
}

// The fill is turned off explicitly, since SVG otherwise fills the area a polyline spans with
// black.
std::string stroke_attributes(const svg_stroke& stroke) {
    const bool dashed = stroke.dash > 0.0;
    // Square caps would lengthen every dash by the stroke's width.
    std::string text = attribute("fill", "none") + attribute("stroke", svg_colour(stroke.colour)) +
                       number_attribute("stroke-width", stroke.width) +
                       attribute("stroke-linecap", dashed ? "butt" : "square") +
                       attribute("stroke-linejoin", "miter");
    // An opacity of 1 is SVG's default, so the attribute is left out.
    if (stroke.opacity != 1.0) {
        text += number_attribute("stroke-opacity", stroke.opacity);
    }
    if (dashed) {
        // The same length serves for dash and gap: a dash of 4 is written as "4 4".
        const std::string dash = svg_number(stroke.dash);
        text += attribute("stroke-dasharray", dash + " " + dash);
    }
    return text;
}

const char* anchor_name(text_anchor anchor) {
    switch (anchor) {
        case text_anchor::start:
            return "start";
        case text_anchor::middle:
            return "middle";
        case text_anchor::end:
            return "end";
    }
    // Reached only by a value outside the enumeration; it falls back to SVG's default anchor.
    return "start";
}

}  // namespace

std::string escape_xml(std::string_view text) {
    std::u32string code_points = decode_utf8(text);
    std::string escaped;
    // A lower estimate, not a limit: entity references and replacement characters can make the
    // result longer than the input.
    escaped.reserve(text.size());
    for (char32_t& c : code_points) {
        switch (c) {
            case U'&':
                escaped += "&amp;";
                break;
            case U'<':
                escaped += "&lt;";
                break;
            case U'>':
                escaped += "&gt;";
                break;
            // The double quote must be escaped because attribute() delimits values with it; the
            // apostrophe can stay as it is for the same reason.
            case U'"':
                escaped += "&quot;";
                break;
            default:
                // The view covers exactly one code point, either c itself or the constant. This is
                // why the loop takes c by reference and why the view is used up within the
                // statement.
                escaped += encode_utf8(
                    std::u32string_view(allowed_in_xml(c) ? &c : &replacement_character, 1));
        }
    }
    return escaped;
}

std::string svg_number(double x) {
    // The comparison with 0.0 also catches -0, which to_chars would write with its sign.
    if (!std::isfinite(x) || x == 0.0) {
        return "0";
    }
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so the conversion can't run out of room and its error code needs no check.
    std::array<char, 32> buffer{};
    // to_chars ignores the locale, so the decimal separator is a point everywhere; a comma would
    // split one number into two in a points list.
    const std::to_chars_result result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
    return {buffer.data(), result.ptr};
}

std::string svg_colour(rgb32 colour) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text = "#";
    // One hexadecimal digit per four bits, highest first: 0x1A2B3C gives 1, a, 2, b, 3, c, hence
    // "#1a2b3c". Bits above the lowest 24 are ignored.
    for (const std::uint32_t shift : {20U, 16U, 12U, 8U, 4U, 0U}) {
        text += digits[(colour >> shift) & 0xFU];
    }
    return text;
}

svg_document::svg_document(double width, double height, std::string font_family)
    : width_(width), height_(height), font_family_(std::move(font_family)) {}

void svg_document::add_line(svg_point from, svg_point to, const svg_stroke& stroke) {
    body_ += "<line" + number_attribute("x1", from.x) + number_attribute("y1", from.y) +
             number_attribute("x2", to.x) + number_attribute("y2", to.y) +
             stroke_attributes(stroke) + "/>\n";
}

void svg_document::add_polyline(std::span<const svg_point> points, const svg_stroke& stroke) {
    std::string list;
    for (const svg_point& point : points) {
        // Pairs are separated by a space and their halves by a comma: (0, 0) and (1.5, 2) give
        // "0,0 1.5,2". Without points the list is empty and the element draws nothing.
        if (!list.empty()) {
            list += ' ';
        }
        list += svg_number(point.x) + "," + svg_number(point.y);
    }
    body_ += "<polyline" + attribute("points", list) + stroke_attributes(stroke) + "/>\n";
}

void svg_document::add_rect(double x, double y, double width, double height, rgb32 fill,
                            double opacity) {
    body_ += "<rect" + number_attribute("x", x) + number_attribute("y", y) +
             number_attribute("width", width) + number_attribute("height", height) +
             attribute("fill", svg_colour(fill));
    if (opacity != 1.0) {
        body_ += number_attribute("fill-opacity", opacity);
    }
    body_ += "/>\n";
}

// The picture is stretched to the given width and height whatever its own proportions. Unsmoothed
// pixels are requested both by attribute and by style, as readers differ in which they honour.
// href is written twice, so a long data URI counts double in the document's size.
void svg_document::add_image(double x, double y, double width, double height,
                             std::string_view href) {
    // The xlink namespace on the element itself, for readers of SVG 1.1; href for SVG 2.
    body_ +=
        "<image" + attribute("xmlns:xlink", "http://www.w3.org/1999/xlink") +
        number_attribute("x", x) + number_attribute("y", y) + number_attribute("width", width) +
        number_attribute("height", height) + attribute("image-rendering", "optimizeSpeed") +
        attribute("style", "image-rendering:pixelated") + attribute("preserveAspectRatio", "none") +
        attribute("xlink:href", href) + attribute("href", href) + "/>\n";
}

void svg_document::add_circle(svg_point centre, double radius, rgb32 fill) {
    body_ += "<circle" + number_attribute("cx", centre.x) + number_attribute("cy", centre.y) +
             number_attribute("r", radius) + attribute("fill", svg_colour(fill)) + "/>\n";
}

void svg_document::add_text(svg_point at, std::string_view text, const svg_text_style& style) {
    body_ += "<text" + number_attribute("x", at.x) + number_attribute("y", at.y) +
             number_attribute("font-size", style.size) +
             attribute("fill", svg_colour(style.colour));
    if (style.anchor != text_anchor::start) {
        body_ += attribute("text-anchor", anchor_name(style.anchor));
    }
    if (style.bold) {
        body_ += attribute("font-weight", "bold");
    }
    if (style.direction == text_direction::upward) {
        // SVG's y axis points down, so a negative angle turns counter-clockwise. The point is
        // given as the centre because the rotation would otherwise be about the document's origin
        // and move the text away.
        body_ +=
            attribute("transform", "rotate(-90 " + svg_number(at.x) + " " + svg_number(at.y) + ")");
    }
    body_ += ">" + escape_xml(text) + "</text>\n";
}

void svg_document::begin_group(double opacity) {
    body_ += "<g";
    if (opacity != 1.0) {
        body_ += number_attribute("opacity", opacity);
    }
    body_ += ">\n";
    // Counts the tag just written; end_group and text() rely on this number matching the unclosed
    // tags in the body.
    ++open_groups_;
}

void svg_document::end_group() {
    // A closing tag without its opening one would make the document ill-formed, so a surplus call
    // writes nothing.
    if (open_groups_ > 0) {
        body_ += "</g>\n";
        --open_groups_;
    }
}

std::string svg_document::text() const {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    document += "<svg" + attribute("xmlns", "http://www.w3.org/2000/svg") +
                attribute("version", "1.1") + number_attribute("width", width_) +
                number_attribute("height", height_) +
                attribute("viewBox", "0 0 " + svg_number(width_) + " " + svg_number(height_)) +
                attribute("font-family", font_family_) + ">\n";
    document += body_;
    // The count is read but not lowered: the groups stay open in the body, and elements added
    // after this call still belong to them.
    for (std::int32_t i = 0; i < open_groups_; ++i) {
        document += "</g>\n";
    }
    document += "</svg>\n";
    return document;
}

}  // namespace lumora
