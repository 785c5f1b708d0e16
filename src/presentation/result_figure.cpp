#include "presentation/result_figure.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <variant>

#include "presentation/chart_font.h"
#include "presentation/line_chart_drawing.h"
#include "presentation/line_chart_parts.h"
#include "presentation/plot_axes.h"
#include "presentation/raster_text.h"

namespace lumora {

namespace {

using line_chart_parts::add_line;
using line_chart_parts::add_text;
using line_chart_parts::digit_middle;
using line_chart_parts::gap;
using line_chart_parts::line_height;
using line_chart_parts::margin;
using line_chart_parts::outline_of;

constexpr std::int32_t tick_length = 4;
constexpr std::int32_t bar_width = 14;
constexpr std::int32_t band = (chart_font_height + 3) / 2;  // a colour level's rows in the bar
constexpr std::int32_t border_mark = 3;  // the short line from the bar to a border's label
constexpr std::int32_t key_swatch_length = 16;
// Between the picture and the legend, where the last across label may reach.
constexpr std::int32_t legend_space = 3 * margin;

constexpr rgb32 frame_colour = make_rgb32(90, 90, 90);

// The title's lines: pieces joined while a line stays within the picture's width; a wider
// piece stands on a line of its own.
std::vector<std::string> title_lines(const std::vector<std::string>& pieces, std::int32_t room) {
    std::vector<std::string> lines;
    for (const std::string& piece : pieces) {
        if (!lines.empty() && text_width(lines.back() + " " + piece) <= room) {
            lines.back() += " " + piece;
        } else {
            lines.push_back(piece);
        }
    }
    return lines;
}

// Whether neighbouring labels centred on their ticks keep two gaps between them.
bool labels_apart(std::vector<figure_tick> ticks) {
    std::ranges::sort(ticks, {}, &figure_tick::at);
    for (std::size_t i = 0; i + 1 < ticks.size(); ++i) {
        const std::int32_t needed =
            (text_width(ticks[i].label) + text_width(ticks[i + 1].label)) / 2 + 2 * gap;
        if (ticks[i + 1].at - ticks[i].at < needed) {
            return false;
        }
    }
    return true;
}

// The ticks along the bottom edge, as columns of the picture: as many as fit without their
// labels touching. A tick one column beyond the picture stands on its last column.
std::vector<figure_tick> across_ticks(const plot_axis& axis, std::int32_t width) {
    for (std::int32_t most = std::max(width / 40, 2);; --most) {
        std::vector<figure_tick> ticks;
        for (const axis_tick<std::int32_t>& tick : pixel_ticks(axis, width, most)) {
            ticks.push_back({std::min(tick.at, width - 1), tick.label});
        }
        if (most <= 2 || labels_apart(ticks)) {
            return ticks;
        }
    }
}

// The ticks along the left edge, as rows of the picture (row height is one below its last),
// at least two lines apart.
std::vector<figure_tick> upward_ticks(const plot_axis& axis, std::int32_t height) {
    std::vector<figure_tick> ticks;
    for (const axis_tick<std::int32_t>& tick :
         pixel_ticks(axis, height, std::max(height / (2 * line_height), 2))) {
        ticks.push_back({height - tick.at, tick.label});
    }
    return ticks;
}

// Draws the two axes around the picture: the vertical one left of it, its labels reaching up to
// row label_ceiling at the highest; the across one along the row across_drop rows below the
// picture's bottom edge (0: along that edge).
void add_axes(figure_layout& layout, const picture_frame& frame, std::int32_t label_ceiling,
              std::int32_t across_drop) {
    const std::int32_t width = layout.picture.width();
    const std::int32_t height = layout.picture.height();
    const plot_axis across{frame.corners[0][0], frame.corners[1][0], frame.across_name};
    const plot_axis upward{frame.corners[0][1], frame.corners[1][1], frame.up_name};
    layout.across = across_ticks(across, width);
    layout.upward = upward_ticks(upward, height);
    std::int32_t widest = 0;
    for (const figure_tick& tick : layout.upward) {
        widest = std::max(widest, text_width(tick.label));
    }
    layout.picture_left = upward_axis_room(widest);
    const std::int32_t left = layout.picture_left;
    const std::int32_t top = layout.picture_top;
    const std::int32_t bottom = top + height;  // the row of the bottom edge's line
    const std::int32_t across_row = bottom + across_drop;
    std::vector<chart_item>& items = layout.items;
    add_line(items, {left - 1, top}, {left - 1, bottom}, black_rgb32);
    add_line(items, {left - 1, across_row}, {left + width - 1, across_row}, black_rgb32);
    const std::int32_t labels_end = left - 1 - tick_length - gap;
    for (const figure_tick& tick : layout.upward) {
        const std::int32_t row = top + tick.at;
        add_line(items, {left - 1 - tick_length, row}, {left - 1, row}, black_rgb32);
        const std::int32_t baseline =
            std::max(row + digit_middle, label_ceiling + chart_font_ascent);
        add_text(items, {labels_end, baseline}, tick.label, text_anchor::end);
    }
    add_text(items, {margin + chart_font_ascent, top + height / 2}, upward.name,
             text_anchor::middle, black_rgb32, text_direction::upward);
    const std::int32_t labels_baseline = across_row + tick_length + 2 + chart_font_ascent;
    for (const figure_tick& tick : layout.across) {
        const std::int32_t column = left + tick.at;
        add_line(items, {column, across_row}, {column, across_row + tick_length}, black_rgb32);
        // Centred on the tick, kept from reaching right of the picture's last column.
        const std::int32_t label_width = text_width(tick.label);
        const std::int32_t start = std::min(
            column + anchor_offset(label_width, text_anchor::middle), left + width - label_width);
        add_text(items, {start, labels_baseline}, tick.label, text_anchor::start);
    }
    add_text(items, {left + width / 2, labels_baseline + line_height}, across.name,
             text_anchor::middle);
}

// The legend from its top-left corner; the row below its last.
std::int32_t add_legend(figure_layout& layout, const colour_legend& legend, std::int32_t left,
                        std::int32_t top) {
    std::vector<chart_item>& items = layout.items;
    add_text(items, {left, top + chart_font_ascent}, "Colours: " + legend_range_text(legend),
             text_anchor::start);
    std::int32_t bottom = top + chart_font_height;
    std::vector<std::string>& borders = layout.legend_borders;
    if (!legend.levels.empty()) {
        borders.push_back(legend_value_text(legend.levels.front().high));
        for (const legend_level& level : legend.levels) {
            borders.push_back(legend_value_text(level.low));
        }
    }
    // Even borders are written right of the bar, odd ones left of it: those on one side stand
    // two bands apart, at least a line of the font.
    std::int32_t left_width = 0;
    std::int32_t right_width = 0;
    for (std::size_t i = 0; i < borders.size(); ++i) {
        std::int32_t& width = i % 2 == 0 ? right_width : left_width;
        width = std::max(width, text_width(borders[i]));
    }
    const std::int32_t bar_left = left + left_width + border_mark + gap / 2;
    const std::int32_t bar_top = top + line_height + line_height / 2;
    const std::int32_t right_labels_left = bar_left + bar_width + border_mark + gap / 2;
    const auto levels = static_cast<std::int32_t>(legend.levels.size());
    const std::int32_t bar_bottom = bar_top + levels * band;
    for (std::int32_t k = 0; k < levels; ++k) {
        items.emplace_back(chart_fill{.left = bar_left,
                                      .top = bar_top + k * band,
                                      .width = bar_width,
                                      .height = band,
                                      .colour = legend.levels[static_cast<std::size_t>(k)].colour});
    }
    if (levels > 0) {
        items.emplace_back(
            outline_of(bar_left - 1, bar_top - 1, bar_left + bar_width, bar_bottom, frame_colour));
        bottom = bar_bottom + 1;
    }
    for (std::size_t i = 0; i < borders.size(); ++i) {
        const std::int32_t row = bar_top + static_cast<std::int32_t>(i) * band;
        if (i % 2 == 0) {
            add_line(items, {bar_left + bar_width, row}, {bar_left + bar_width + border_mark, row},
                     frame_colour);
            add_text(items, {right_labels_left, row + digit_middle}, borders[i],
                     text_anchor::start);
        } else {
            add_line(items, {bar_left - 1 - border_mark, row}, {bar_left - 1, row}, frame_colour);
            add_text(items, {bar_left - border_mark - gap / 2, row + digit_middle}, borders[i],
                     text_anchor::end);
        }
        bottom = std::max(bottom, row + digit_middle + chart_font_descent);
    }
    const std::int32_t notes_left = right_labels_left + right_width + 3 * gap;
    for (std::int32_t k = 0; k < levels; ++k) {
        if (legend.levels[static_cast<std::size_t>(k)].holds_zero) {
            const std::int32_t middle = bar_top + k * band + band / 2;
            add_text(items, {notes_left, middle + digit_middle}, "holds 0", text_anchor::start);
        }
    }
    const std::vector<std::string> notes = legend_black_notes(legend);
    if (!notes.empty()) {
        const std::int32_t swatch_top = levels == 0 ? bar_top : bar_bottom + line_height;
        items.emplace_back(chart_fill{.left = bar_left,
                                      .top = swatch_top,
                                      .width = bar_width,
                                      .height = chart_font_height,
                                      .colour = black_rgb32});
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const std::int32_t row = swatch_top + static_cast<std::int32_t>(i) * line_height;
            add_text(items, {bar_left + bar_width + gap, row + chart_font_ascent}, notes[i],
                     text_anchor::start);
            bottom = std::max(bottom, row + chart_font_height);
        }
    }
    return bottom;
}

// The key from its top-left corner: a swatch of each run's colour, framed so that a white
// path's swatch shows on the background, and its text.
void add_key(figure_layout& layout, const std::vector<run_key_entry>& key, std::int32_t left,
             std::int32_t top) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        const std::int32_t row = top + static_cast<std::int32_t>(i) * line_height;
        const std::int32_t middle = row + chart_font_height / 2;
        layout.items.emplace_back(chart_fill{.left = left,
                                             .top = middle - 2,
                                             .width = key_swatch_length,
                                             .height = 4,
                                             .colour = key[i].colour});
        layout.items.emplace_back(
            outline_of(left, middle - 2, left + key_swatch_length - 1, middle + 1, frame_colour));
        add_text(layout.items, {left + key_swatch_length + gap, row + chart_font_ascent},
                 key[i].text, text_anchor::start);
        layout.key.push_back(key[i].text);
    }
}

// The pixels an item covers reach right to column right - 1 and down to row bottom - 1.
struct reach {
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    void take(std::int32_t column_end, std::int32_t row_end) {
        right = std::max(right, column_end);
        bottom = std::max(bottom, row_end);
    }

    void operator()(const chart_fill& fill) {
        take(fill.left + fill.width, fill.top + fill.height);
    }
    void operator()(const chart_polyline& polyline) {
        for (const pixel& p : polyline.points) {
            take(p.column + polyline.width / 2 + 1, p.row + polyline.width / 2 + 1);
        }
    }
    void operator()(const chart_text& text) {
        const std::int32_t width = text_width(text.text);
        if (text.direction == text_direction::across) {
            take(text.at.column + anchor_offset(width, text.anchor) + width + 1,
                 text.at.row + chart_font_descent);
        } else {
            take(text.at.column + chart_font_descent,
                 text.at.row - anchor_offset(width, text.anchor));
        }
    }
};

// The figure's size: everything laid out, and a margin right of and below it.
void take_extent(figure_layout& layout) {
    reach extent;
    extent.take(layout.picture_left + layout.picture.width(),
                layout.picture_top + layout.picture.height());
    for (const chart_item& item : layout.items) {
        std::visit(extent, item);
    }
    layout.width = extent.right + margin;
    layout.height = extent.bottom + margin;
}

}  // namespace

std::int32_t upward_axis_room(std::int32_t widest_label) {
    // The name turned upward, the labels, the ticks, the edge's line.
    return margin + chart_font_height + gap + widest_label + gap + tick_length + 1;
}

figure_layout lay_out_figure(figure_parts parts) {
    figure_layout layout;
    layout.picture = std::move(parts.picture);
    const std::int32_t width = layout.picture.width();
    const std::vector<std::string> title = title_lines(parts.title, std::max(width, 1));
    // A label at the top edge is centred on it: half a line above the picture stays free.
    layout.picture_top = margin + static_cast<std::int32_t>(title.size()) * line_height +
                         (title.empty() ? 0 : gap) + chart_font_height / 2;
    // A label at the top edge is kept from reaching more than half a line above it.
    add_axes(layout, parts.frame, layout.picture_top - chart_font_height / 2, 0);
    layout.frame = figure_frame::of_picture(parts.frame, layout.picture_left, layout.picture_top,
                                            width, layout.picture.height());
    layout.frame.colours = parts.colours;
    for (std::size_t i = 0; i < title.size(); ++i) {
        add_text(layout.items,
                 {layout.picture_left,
                  margin + static_cast<std::int32_t>(i) * line_height + chart_font_ascent},
                 title[i], text_anchor::start);
    }
    const std::int32_t right_left = layout.picture_left + width + legend_space;
    std::int32_t key_top = layout.picture_top;
    if (parts.legend) {
        key_top = add_legend(layout, *parts.legend, right_left, layout.picture_top) + line_height;
    }
    add_key(layout, parts.key, right_left, key_top);
    take_extent(layout);
    return layout;
}

figure_layout lay_out_window_guides(figure_parts parts, std::int32_t across_drop) {
    figure_layout layout;
    layout.picture = std::move(parts.picture);
    // Nothing stands above the picture: the labels stay within its rows.
    layout.picture_top = margin;
    add_axes(layout, parts.frame, layout.picture_top, std::max(across_drop, 0));
    layout.frame = figure_frame::of_picture(parts.frame, layout.picture_left, layout.picture_top,
                                            layout.picture.width(), layout.picture.height());
    layout.frame.colours = parts.colours;
    // Below the across axis's name, a blank line apart: the legend, then the key.
    const std::int32_t name_top = layout.picture_top + layout.picture.height() +
                                  std::max(across_drop, 0) + tick_length + 2 + line_height;
    std::int32_t key_top = name_top + 2 * line_height;
    if (parts.legend) {
        key_top = add_legend(layout, *parts.legend, layout.picture_left, key_top) + line_height;
    }
    add_key(layout, parts.key, layout.picture_left, key_top);
    take_extent(layout);
    return layout;
}

raster_surface draw_figure(const figure_layout& layout) {
    raster_surface surface(layout.width, layout.height);
    surface.fill_solid_rect(0, 0, layout.width, layout.height, white_rgb32);
    const raster_surface& picture = layout.picture;
    for (std::int32_t row = 0; row < picture.height(); ++row) {
        for (std::int32_t column = 0; column < picture.width(); ++column) {
            surface.set_pixel(layout.picture_left + column, layout.picture_top + row,
                              picture.pixel_at(column, row));
        }
    }
    draw_chart_items(surface, layout.items);
    return surface;
}

}  // namespace lumora
