/*
 * Checks the SVG writer from its smallest pieces up to a whole document. Text escaping, numbers
 * and colours are tested alone, then a document is built by calls that append elements in order
 * and its text is compared with the full expected string. Groups wrap the elements added between
 * their begin and end, and text() closes those still open.
 */
#include "presentation/svg_document.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {
namespace {

// Characters that XML 1.0 forbids and bytes that are not valid UTF-8 become U+FFFD, written as EF
// BF BD, while tab and newline stay. An ampersand is escaped even where it already begins an
// entity. The explicit length 9 keeps the NUL inside the view, and some literals are split because
// a hex escape would otherwise take in a following hex digit such as f or 8.
TEST(SvgDocument, EscapesTextAndReplacesWhatXmlCannotHold) {
    struct Case {
        std::string_view text;
        std::string_view escaped;
    } const cases[] = {
        {"plain", "plain"},
        {"a & b < c > d \"e\" 'f'", "a &amp; b &lt; c &gt; d &quot;e&quot; 'f'"},
        {"&amp;", "&amp;amp;"},
        {"</text><script>", "&lt;/text&gt;&lt;script&gt;"},
        {"\xCE\x94"
         "f \xE2\x89\xA4 1e\xE2\x88\x92"
         "8",
         "\xCE\x94"
         "f \xE2\x89\xA4 1e\xE2\x88\x92"
         "8"},
        {"tab\tline\n", "tab\tline\n"},
        {std::string_view("nul\0bell\a", 9),
         "nul\xEF\xBF\xBD"
         "bell\xEF\xBF\xBD"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},  // U+FFFE
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_xml(c.text), c.escaped) << c.text;
    }
}

// NaN and infinity have no spelling as an SVG number, so both are written as 0, and negative zero
// loses its sign.
TEST(SvgDocument, WritesNumbersShortAndNeverANan) {
    struct Case {
        double x;
        std::string_view text;
    } const cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {12.0, "12"},
        {100.5, "100.5"},
        {0.1, "0.1"},
        {-3.25, "-3.25"},
        {1e21, "1e+21"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(svg_number(c.x), c.text) << c.x;
    }
    // Each channel takes two lower-case hex digits, so a zero channel is still written as 00.
    EXPECT_EQ(svg_colour(make_rgb32(0x1F, 0x77, 0xB4)), "#1f77b4");
    EXPECT_EQ(svg_colour(black_rgb32), "#000000");
}

TEST(SvgDocument, WritesAStandaloneDocumentOfItsElementsInOrder) {
    svg_document document(120, 80);
    document.add_rect(0, 0, 120, 80, white_rgb32);
    document.begin_group(0.25);
    const std::vector<svg_point> points{{1.5, 2.5}, {10, 20}, {30.5, 4}};
    document.add_polyline(points, {.colour = make_rgb32(255, 0, 0), .width = 2});
    document.end_group();
    // The single dash length becomes the pattern "4 4", strokes and gaps alike, and the width not
    // given here is written as 1.
    document.add_line({0.5, 70.5}, {119.5, 70.5},
                      {.colour = make_rgb32(0, 0, 255), .opacity = 0.5, .dash = 4});
    document.add_circle({60, 40}, 3, make_rgb32(0, 128, 0));
    document.add_text({60, 12}, "f < 1 & \"g\"",
                      {.anchor = text_anchor::middle, .size = 10, .bold = true});
    // Upward text is turned by -90 degrees about its own anchor point (8, 40), so x and y stay as
    // given.
    document.add_text({8, 40}, "value", {.direction = text_direction::upward});
    document.begin_group();  // left open: text() closes it
    document.add_rect(2, 3, 4, 5, black_rgb32, 0.5);
    document.end_group();
    document.end_group();  // none open: nothing

    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"120\" height=\"80\" "
        "viewBox=\"0 0 120 80\" font-family=\"DejaVu Sans Mono, monospace\">\n"
        "<rect x=\"0\" y=\"0\" width=\"120\" height=\"80\" fill=\"#ffffff\"/>\n"
        "<g opacity=\"0.25\">\n"
        "<polyline points=\"1.5,2.5 10,20 30.5,4\" fill=\"none\" stroke=\"#ff0000\" "
        "stroke-width=\"2\" stroke-linecap=\"square\" stroke-linejoin=\"miter\"/>\n"
        "</g>\n"
        "<line x1=\"0.5\" y1=\"70.5\" x2=\"119.5\" y2=\"70.5\" fill=\"none\" stroke=\"#0000ff\" "
        "stroke-width=\"1\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" "
        "stroke-opacity=\"0.5\" stroke-dasharray=\"4 4\"/>\n"
        "<circle cx=\"60\" cy=\"40\" r=\"3\" fill=\"#008000\"/>\n"
        "<text x=\"60\" y=\"12\" font-size=\"10\" fill=\"#000000\" text-anchor=\"middle\" "
        "font-weight=\"bold\">f &lt; 1 &amp; &quot;g&quot;</text>\n"
        "<text x=\"8\" y=\"40\" font-size=\"10\" fill=\"#000000\" "
        "transform=\"rotate(-90 8 40)\">value</text>\n"
        "<g>\n"
        "<rect x=\"2\" y=\"3\" width=\"4\" height=\"5\" fill=\"#000000\" fill-opacity=\"0.5\"/>\n"
        "</g>\n"
        "</svg>\n";
    EXPECT_EQ(document.text(), expected);
}

TEST(SvgDocument, ClosesTheGroupsLeftOpen) {
    svg_document document(10, 10);
    document.begin_group(0.5);
    document.begin_group();
    const std::string text = document.text();
    // Looks only at the tail of the document: both closing tags must stand before the closing svg
    // tag.
    EXPECT_NE(text.find("<g opacity=\"0.5\">\n<g>\n</g>\n</g>\n</svg>\n"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace lumora
