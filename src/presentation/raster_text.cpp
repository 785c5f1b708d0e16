/*
 * Measures and draws UTF-8 text in a font whose characters all advance by the same width, so a
 * text's length follows from its code point count alone. Measuring and drawing share width_of,
 * which keeps anchored text in step with layouts built on text_width.
 */
#include "presentation/raster_text.h"

#include <algorithm>
#include <limits>
#include <string>

#include "presentation/chart_font.h"
#include "presentation/utf8_text.h"
#include "support/checked_conversion.h"

namespace lumora {

namespace {

std::int32_t width_of(std::size_t code_points) {
    // The count is capped before multiplying, so the 64-bit product cannot overflow; the result is
    // then clamped to 32 bits.
    const std::int64_t width = static_cast<std::int64_t>(std::min<std::size_t>(
                                   code_points, std::numeric_limits<std::int32_t>::max())) *
                               chart_font_advance;
    return clamp_to_int32(width);
}

}  // namespace

std::int32_t text_width(std::string_view text) {
    return width_of(decode_utf8(text).size());
}

std::int32_t anchor_offset(std::int32_t width, text_anchor anchor) {
    switch (anchor) {
        case text_anchor::start:
            return 0;
        case text_anchor::middle:
            // The division drops the half: width 7 gives -3, so the text covers offsets -3 to 3.
            return -(width / 2);
        case text_anchor::end:
            return -width;
    }
    // Reached only by a value that is none of the enumerators.
    return 0;
}

void draw_text(raster_surface& surface, std::int32_t x, std::int32_t y, std::string_view text,
               rgb32 colour, text_anchor anchor, text_direction direction) {
    const std::u32string code_points = decode_utf8(text);
    // Offsets along the text and across it, from the anchor point, in 64 bits: any 32-bit
    // anchor and any length stay exact, and pixels beyond the surface are left out.
    std::int64_t along = anchor_offset(width_of(code_points.size()), anchor);
    for (const char32_t code : code_points) {
        const chart_glyph& glyph = chart_glyph_of(code);
        for (std::int32_t row = 0; row < chart_font_height; ++row) {
            for (std::int32_t column = 0; column < chart_font_advance; ++column) {
                if (!glyph.ink_at(column, row)) {
                    continue;
                }
                const std::int64_t dx = along + column;
                // Negative above the baseline; glyph row chart_font_ascent falls on row y itself.
                const std::int64_t dy = row - chart_font_ascent;
                const std::int64_t px = direction == text_direction::across ? x + dx : x + dy;
                // Upward, the distance along the text counts up from row y - 1: dx 0 lands there,
                // dx 2 on y - 3.
                const std::int64_t py = direction == text_direction::across ? y + dy : y - dx - 1;
                // Tested in 64 bits before the casts, which could otherwise wrap a far-off pixel
                // back into the image.
                if (0 <= px && px < surface.width() && 0 <= py && py < surface.height()) {
                    surface.set_pixel(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py),
                                      colour);
                }
            }
        }
        along += chart_font_advance;
    }
}

}  // namespace lumora
