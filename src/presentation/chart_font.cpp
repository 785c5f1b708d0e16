/*
 * Looks glyphs up by binary search, so the font table must stay sorted by code point.
 */
#include "presentation/chart_font.h"

#include <algorithm>

#include "presentation/utf8_text.h"

namespace lumora {

const chart_glyph& chart_glyph_of(char32_t code) {
    const std::span<const chart_glyph> table = chart_font_table();
    const auto by_code = [](const chart_glyph& glyph) { return glyph.code; };
    const auto found = std::ranges::lower_bound(table, code, {}, by_code);
    if (found != table.end() && found->code == code) {
        return *found;
    }
    // This dereference relies on the table holding the replacement character itself.
    return *std::ranges::lower_bound(table, replacement_character, {}, by_code);
}

}  // namespace lumora
