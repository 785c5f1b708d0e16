/*
 * Builds the small pieces a line chart is composed of, as items appended to a list that both
 * drawings later walk in order. The line and text helpers only fill in item structs; nothing is
 * drawn here. The legend builder combines them: it shortens the labels, works out how many rows
 * fit, places the box in its corner and appends background, border, samples and texts. Since later
 * items cover earlier ones, it has to run after the curves are in the layout.
 */
#include "presentation/line_chart_parts.h"

#include <algorithm>
#include <utility>

#include "presentation/raster_text.h"
#include "presentation/utf8_text.h"

namespace lumora::line_chart_parts {

namespace {

// The legend: the inset from the plot's corner, the padding inside, the length of a sample.
constexpr std::int32_t legend_inset = 8;
constexpr std::int32_t legend_padding = 6;
constexpr std::int32_t legend_sample = 20;
constexpr rgb32 legend_border = make_rgb32(160, 160, 160);

}  // namespace

// One advance of the room is kept for the ellipsis: with room for 10 characters, 9 code points
// stay. Cutting happens on decoded code points, so a multi-byte character is never split. With
// room for fewer than two characters, the ellipsis stands alone.
std::string fit_text(const std::string& text, std::int32_t max_width) {
    if (text_width(text) <= max_width) {
        return text;
    }
    const std::u32string code_points = decode_utf8(text);
    const auto kept = static_cast<std::size_t>(std::max(max_width / chart_font_advance - 1, 0));
    return encode_utf8(code_points.substr(0, kept)) + "\xE2\x80\xA6";
}

chart_polyline polyline_of(std::vector<pixel> points, rgb32 colour, std::int32_t width,
                           std::int32_t dash) {
    chart_polyline polyline;
    polyline.points = std::move(points);
    polyline.colour = colour;
    polyline.width = width;
    polyline.dash = dash;
    return polyline;
}

// The first corner is repeated as the fifth point, which closes the rectangle. right and bottom
// are the last pixels covered, not one past them.
chart_polyline outline_of(std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, rgb32 colour) {
    return polyline_of({{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}},
                       colour);
}

void add_line(std::vector<chart_item>& items, pixel from, pixel to, rgb32 colour,
              std::int32_t dash) {
    items.emplace_back(polyline_of({from, to}, colour, 1, dash));
}

void add_text(std::vector<chart_item>& items, pixel at, std::string text, text_anchor anchor,
              rgb32 colour, text_direction direction) {
    items.emplace_back(chart_text{.at = at,
                                  .text = std::move(text),
                                  .colour = colour,
                                  .anchor = anchor,
                                  .direction = direction});
}

void add_legend(line_chart_layout& layout, legend_corner corner) {
    if (layout.legend.empty()) {
        return;
    }
    const line_chart_frame& frame = layout.frame;
    const std::int32_t label_room =
        std::max(frame.width / 2 - legend_sample, 8 * chart_font_advance);
    std::int32_t widest = 0;
    // The shortened labels are written back into the layout. Entries that later get no row still
    // count towards the box's width.
    for (chart_legend_entry& entry : layout.legend) {
        entry.label = fit_text(entry.label, label_room);
        widest = std::max(widest, text_width(entry.label));
    }
    // As many rows as the region holds; when some are left out, the last row says how many.
    const std::int32_t room =
        (frame.height - 2 * legend_inset - 2 * legend_padding + 2) / line_height;
    const std::size_t shown =
        std::min(layout.legend.size(), static_cast<std::size_t>(std::max(room, 1)));
    // The last row is given up for the message, so the entry it displaces counts as left out too:
    // 10 entries in 4 rows give 3 samples and "7 more".
    const std::size_t left_out = layout.legend.size() - shown;
    const std::string more =
        left_out == 0 ? std::string() : "\xE2\x80\xA6 " + std::to_string(left_out + 1) + " more";
    const std::size_t samples = left_out == 0 ? shown : shown - 1;
    widest = std::max(widest, text_width(more));
    const auto rows = static_cast<std::int32_t>(shown);
    const std::int32_t width = 2 * legend_padding + legend_sample + gap + widest;
    // The last row needs no spacing below it, hence the 2 pixels less; the room above is computed
    // with the same 2 pixels added.
    const std::int32_t height = 2 * legend_padding + rows * line_height - 2;
    const bool at_left = corner == legend_corner::top_left || corner == legend_corner::bottom_left;
    const bool at_top = corner == legend_corner::top_left || corner == legend_corner::top_right;
    // right() is the region's last column, so 1 is added to leave the same inset on both sides:
    // with right() at 399 and a width of 100, the box covers columns 292 to 391 and leaves 8 free.
    const std::int32_t left =
        at_left ? frame.left + legend_inset : frame.right() + 1 - legend_inset - width;
    const std::int32_t top =
        at_top ? frame.top + legend_inset : frame.bottom() + 1 - legend_inset - height;
    std::vector<chart_item>& items = layout.items;
    // The fill comes first, hiding the curves under the box and staying beneath the border and
    // texts.
    items.emplace_back(chart_fill{left, top, width, height, white_rgb32});
    const std::int32_t right = left + width - 1;
    const std::int32_t bottom = top + height - 1;
    items.emplace_back(outline_of(left, top, right, bottom, legend_border));
    const std::int32_t sample_left = left + legend_padding;
    const auto baseline_of = [&](std::size_t row) {
        return top + legend_padding + chart_font_ascent +
               static_cast<std::int32_t>(row) * line_height;
    };
    for (std::size_t i = 0; i < samples; ++i) {
        const chart_legend_entry& entry = layout.legend[i];
        const std::int32_t middle = baseline_of(i) - digit_middle;
        items.emplace_back(
            polyline_of({{sample_left, middle}, {sample_left + legend_sample - 1, middle}},
                        entry.colour, series_width));
        add_text(items, {sample_left + legend_sample + gap, baseline_of(i)}, entry.label,
                 text_anchor::start);
    }
    if (!more.empty()) {
        add_text(items, {sample_left, baseline_of(samples)}, more, text_anchor::start);
    }
}

}  // namespace lumora::line_chart_parts
