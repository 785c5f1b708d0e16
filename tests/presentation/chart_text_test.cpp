#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "presentation/chart_font.h"
#include "presentation/chart_image.h"
#include "presentation/raster_text.h"
#include "presentation/utf8_text.h"

namespace lumora {
namespace {

using testing::filled_surface;
using testing::ink_of;
using testing::pixel_set;

constexpr rgb32 paper = white_rgb32;
constexpr rgb32 ink = make_rgb32(20, 40, 200);

TEST(Utf8Text, DecodesWellFormedTextAndReplacesEachBadByte) {
    constexpr char32_t bad = replacement_character;
    struct Case {
        std::string_view text;
        std::u32string code_points;
    } const cases[] = {
        {"", U""},
        {"a1 ", U"a1 "},
        {"\xE2\x88\x92"
         "1",
         U"\u22121"},  // minus sign
        {"\xC3\x97"
         "10",
         U"\u00D710"},                        // multiplication sign
        {"\xF0\x9F\x98\x80", U"\U0001F600"},  // four bytes
        {"\xFF", {bad}},                      // no lead byte
        {"\x80"
         "a",
         {bad, U'a'}},                               // a stray continuation byte
        {"\xE2\x88", {bad, bad}},                    // cut short
        {"\xC0\xAF", {bad, bad}},                    // overlong '/'
        {"\xED\xA0\x80", {bad, bad, bad}},           // a surrogate
        {"\xF4\x90\x80\x80", {bad, bad, bad, bad}},  // beyond U+10FFFF
        {"\xE2(\xA1", {bad, U'(', bad}},             // a lead byte without its continuation
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_utf8(c.text), c.code_points) << c.text;
    }
}

TEST(Utf8Text, EncodesWhatItDecodes) {
    const std::string text =
        "\xCE\x94"
        "f \xE2\x89\xA4 10\xE2\x81\xBB\xC2\xB3 \xF0\x9F\x98\x80";
    EXPECT_EQ(encode_utf8(decode_utf8(text)), text);
    EXPECT_EQ(encode_utf8(U"\x110000"), "\xEF\xBF\xBD");
    EXPECT_EQ(encode_utf8(std::u32string{char32_t{0xD800}}), "\xEF\xBF\xBD");
}

TEST(ChartFont, HoldsPrintableAsciiAndTheSignsOfLabels_Sorted) {
    const std::span<const chart_glyph> table = chart_font_table();
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].code, table[i].code);
    }
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        EXPECT_EQ(chart_glyph_of(c).code, c);
    }
    for (const char32_t c : {U'\u2212', U'\u00D7', U'\u2264', U'\u2265', U'\u0394', U'\u207B',
                             U'\u00B2', U'\u2070', U'\u2079'}) {
        EXPECT_EQ(chart_glyph_of(c).code, c);
    }
    // A character the font lacks, and control characters, draw as the replacement character.
    for (const char32_t c : {U'\u4E00', U'\t', U'\n', char32_t{0}, U'\x7F'}) {
        EXPECT_EQ(chart_glyph_of(c).code, replacement_character);
    }
}

TEST(RasterText, WidthIsSixPixelsACharacter) {
    struct Case {
        std::string_view text;
        std::int32_t width;
    } const cases[] = {
        {"", 0},
        {"a", 6},
        {"1e-8", 24},
        {"\xE2\x88\x92"
         "1",
         12},  // one character of three bytes, one of one
        {"\xCE\x94"
         "f \xE2\x89\xA4 10\xE2\x81\xBB\xC2\xB3",
         54},
        {"\xFF\xFE", 12},  // each bad byte is one replacement character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_width(c.text), c.width) << c.text;
    }
}

// The capital A of the font, as its cell shows it: 6 columns, 13 rows, the baseline under row 10.
constexpr std::array<std::string_view, chart_font_height> capital_a{
    "......", "......", "..#...", ".#.#..", "#...#.", "#...#.", "#...#.",
    "#####.", "#...#.", "#...#.", "#...#.", "......", "......",
};

pixel_set cell_ink(const std::array<std::string_view, chart_font_height>& rows, std::int32_t left,
                   std::int32_t top) {
    pixel_set result;
    for (std::int32_t row = 0; row < chart_font_height; ++row) {
        for (std::int32_t column = 0; column < chart_font_advance; ++column) {
            if (rows.at(static_cast<std::size_t>(row))[static_cast<std::size_t>(column)] == '#') {
                result.emplace(left + column, top + row);
            }
        }
    }
    return result;
}

TEST(RasterText, DrawsAGlyphsInkWithItsBaselineOnTheGivenRow) {
    raster_surface surface = filled_surface(30, 30, paper);
    draw_text(surface, 7, 20, "A", ink);
    EXPECT_EQ(ink_of(surface, paper), cell_ink(capital_a, 7, 20 - chart_font_ascent));
    // Only the ink: the rest of the cell keeps its colour.
    EXPECT_EQ(surface.pixel_at(7, 9), paper);
    EXPECT_EQ(surface.pixel_at(9, 11), ink);
}

TEST(RasterText, AnchorsPutTheStartMiddleOrEndOfTheTextAtX) {
    struct Case {
        text_anchor anchor;
        std::int32_t start;  // where the same text drawn from its start begins
    } const cases[] = {
        {text_anchor::start, 60},
        {text_anchor::middle, 60 - 15},  // 5 characters, 30 pixels; half of them before x
        {text_anchor::end, 60 - 30},
    };
    for (const Case& c : cases) {
        raster_surface anchored = filled_surface(120, 30, paper);
        draw_text(anchored, 60, 15, "1e-08", ink, c.anchor);
        raster_surface from_start = filled_surface(120, 30, paper);
        draw_text(from_start, c.start, 15, "1e-08", ink);
        EXPECT_EQ(ink_of(anchored, paper), ink_of(from_start, paper));
        EXPECT_FALSE(ink_of(anchored, paper).empty());
    }
    EXPECT_EQ(anchor_offset(7, text_anchor::middle), -3);
}

TEST(RasterText, UpwardTextIsTheAcrossTextTurnedAQuarterCounterClockwise) {
    for (const text_anchor anchor : {text_anchor::start, text_anchor::middle, text_anchor::end}) {
        raster_surface across = filled_surface(100, 100, paper);
        draw_text(across, 50, 50, "Ag\xE2\x88\x92", ink, anchor);
        raster_surface upward = filled_surface(100, 100, paper);
        draw_text(upward, 50, 50, "Ag\xE2\x88\x92", ink, anchor, text_direction::upward);
        // Pixel (50 + dx, 50 + dy) across covers the square [dx, dx + 1] x [dy, dy + 1] from the
        // anchor; turned, it covers [dy, dy + 1] x [-dx - 1, -dx].
        pixel_set turned;
        for (const auto& [x, y] : ink_of(across, paper)) {
            turned.emplace(50 + (y - 50), 50 - (x - 50) - 1);
        }
        EXPECT_EQ(ink_of(upward, paper), turned);
    }
}

TEST(RasterText, IsClippedToTheSurfaceWhereverTheAnchorLies) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    raster_surface surface = filled_surface(20, 20, paper);
    for (const auto& [x, y] : {std::pair{lowest, lowest}, std::pair{highest, highest},
                               std::pair{highest, 10}, std::pair{lowest, 10}}) {
        for (const text_direction direction : {text_direction::across, text_direction::upward}) {
            draw_text(surface, x, y, "WWW", ink, text_anchor::middle, direction);
        }
    }
    EXPECT_TRUE(ink_of(surface, paper).empty());
    // Half outside: the part inside is drawn as it would be on a larger surface.
    draw_text(surface, -2, 11, "A", ink);
    pixel_set expected;
    for (const auto& [x, y] : cell_ink(capital_a, -2, 0)) {
        if (x >= 0) {
            expected.emplace(x, y);
        }
    }
    EXPECT_EQ(ink_of(surface, paper), expected);
}

}  // namespace
}  // namespace lumora
