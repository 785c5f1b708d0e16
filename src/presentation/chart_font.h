#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lumora {

// The bitmap font that charts write their texts in: every glyph a cell 6 pixels wide and 13
// high, the baseline 11 rows below the cell's top, so that 2 rows are left for descenders.
inline constexpr std::int32_t chart_font_advance = 6;
inline constexpr std::int32_t chart_font_height = 13;
inline constexpr std::int32_t chart_font_ascent = 11;
inline constexpr std::int32_t chart_font_descent = chart_font_height - chart_font_ascent;

// A glyph: its code point and its rows from the top, the leftmost column in the highest bit.
struct chart_glyph {
    char32_t code = 0;
    std::array<std::uint8_t, chart_font_height> rows{};

    [[nodiscard]] bool ink_at(std::int32_t column, std::int32_t row) const {
        return (rows.at(static_cast<std::size_t>(row)) & (0x80U >> column)) != 0;
    }
};

// Every glyph of the font, sorted by code point: printable ASCII, a few signs a chart's labels
// use (such as U+2212 minus, U+00D7 multiplication, U+2264 less-than or equal, U+0394 delta,
// superscript digits) and the replacement character U+FFFD.
std::span<const chart_glyph> chart_font_table();

// The glyph of a code point: the replacement character's for one the font lacks, a control
// character among them.
const chart_glyph& chart_glyph_of(char32_t code);

}  // namespace lumora
