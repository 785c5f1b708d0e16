/*
 * Turns a laid-out figure into file contents, as PNG bytes or as SVG text. Both start from the
 * same figure_layout: the PNG encodes the pixels that draw_figure paints, while the SVG embeds
 * only the picture as PNG and writes the items into the document itself.
 */
#include "presentation/result_figure_files.h"

#include <algorithm>

#include "presentation/line_chart_drawing.h"
#include "presentation/png_export.h"
#include "presentation/svg_document.h"

namespace lumora {

std::optional<std::vector<std::uint8_t>> figure_png(const figure_layout& layout) {
    return encode_png(draw_figure(layout));
}

std::optional<std::string> figure_svg(const figure_layout& layout) {
    const std::optional<std::vector<std::uint8_t>> picture = encode_png(layout.picture);
    if (!picture) {
        return std::nullopt;
    }
    svg_document document(layout.width, layout.height);
    // SVG paints in document order, so the background must come first and the items last.
    document.add_rect(0, 0, layout.width, layout.height, white_rgb32);
    document.add_image(layout.picture_left, layout.picture_top, layout.picture.width(),
                       layout.picture.height(), "data:image/png;base64," + base64_of(*picture));
    write_chart_items(document, layout.items);
    return document.text();
}

std::string base64_of(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = std::uint32_t{bytes[i]} << 16U;
        if (count > 1) {
            group |= std::uint32_t{bytes[i + 1]} << 8U;
        }
        if (count > 2) {
            group |= bytes[i + 2];
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // A group of count bytes fills count + 1 digits and '=' pads the rest: the single byte
            // 0x4D gives the indices 19 and 16, hence "TQ==".
            text += k <= count ? digits[(group >> (18U - 6U * k)) & 0x3FU] : '=';
        }
    }
    return text;
}

}  // namespace lumora
