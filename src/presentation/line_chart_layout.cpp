/*
 * Turns the description of a chart into a frame and a list of drawing items in pixels.
 * lay_out_line_chart takes the extents of the data, settles the vertical sizes and the y axis,
 * whose labels decide the left edge, and then fits the x axis to the width that remains. The frame
 * has to be complete before the helpers run, because they place everything by it. They append to
 * one shared list that is drawn in order, so the order of the calls decides what covers what.
 */
#include "presentation/line_chart_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "presentation/chart_font.h"
#include "presentation/line_chart_parts.h"
#include "support/checked_conversion.h"

namespace lumora {

namespace {

using line_chart_parts::add_line;
using line_chart_parts::add_text;
using line_chart_parts::digit_middle;
using line_chart_parts::fit_text;
using line_chart_parts::gap;
using line_chart_parts::line_height;
using line_chart_parts::margin;
using line_chart_parts::outline_of;
using line_chart_parts::polyline_of;

constexpr std::int32_t tick_length = 5;
constexpr std::int32_t minor_tick_length = 3;
constexpr rgb32 grid_colour = make_rgb32(225, 225, 225);

constexpr std::int32_t smallest_width = 160;
constexpr std::int32_t smallest_height = 120;
constexpr std::int32_t largest_side = 8192;

// The extents of the points that both axes can show, and of the markers along x.
std::pair<axis_extent, axis_extent> extents_of(const line_chart& chart) {
    axis_extent x;
    axis_extent y;
    const auto take = [&](const std::vector<chart_point>& points) {
        for (const chart_point& point : points) {
            const double u = axis_units(chart.x_axis.scale, point.x);
            const double v = axis_units(chart.y_axis.scale, point.y);
            // A point counts only if both axes can show it. On a log y axis the point (5, 0) is
            // not drawn, so its 5 must not stretch the x axis either.
            if (!std::isnan(u) && !std::isnan(v)) {
                x.take(u);
                y.take(v);
            }
        }
    };
    for (const line_series& series : chart.series) {
        take(series.points);
        for (const std::vector<chart_point>& curve : series.background) {
            take(curve);
        }
    }
    for (const chart_marker& marker : chart.markers) {
        // A marker has no y and stretches the x axis alone; take leaves out one that the axis
        // cannot show.
        x.take(axis_units(chart.x_axis.scale, marker.x));
    }
    return {x, y};
}

std::int32_t widest_label(const chart_axis_layout& axis) {
    std::int32_t widest = 0;
    for (const axis_tick<double>& tick : axis.ticks) {
        widest = std::max(widest, text_width(tick.label));
    }
    return widest;
}

// Takes axis units, as ticks hold them; frame.column_at expects a plain value and would take the
// logarithm of a log tick a second time. The factor is width - 1 because both edge columns belong
// to the region: with left 60 and width 101, fraction 0.5 is column 110 and fraction 1 is column
// 160.
std::int32_t column_of(const line_chart_frame& frame, double units) {
    const double column = frame.left + frame.x.fraction(units) * (frame.width - 1);
    return truncate_to_int32(std::round(column));
}

// Rows count downwards, so the fraction is taken off the bottom row: 0 lies at frame.bottom() and
// 1 at frame.top.
std::int32_t row_of(const line_chart_frame& frame, double units) {
    const double row =
        frame.top + (frame.height - 1) - frame.y.fraction(units) * (frame.height - 1);
    return truncate_to_int32(std::round(row));
}

// The x axis with the most ticks, up to one per 50 pixels, whose labels keep a character's
// width apart.
void fit_x_axis(const line_chart_axis& axis, const axis_extent& extent, line_chart_frame& frame) {
    // A region 600 pixels wide starts with 12 ticks. The count falls by one from a start of at
    // least 2, so it reaches 2, where the axis is accepted even if its labels are too close.
    // frame.width must be set before the call.
    for (std::int32_t max_ticks = std::clamp(frame.width / 50, 2, 15);; --max_ticks) {
        frame.x = fit_chart_axis(axis, extent, max_ticks);
        // Labels are centred on their ticks, so two neighbours take up half of each width between
        // them, which is at most the widest label.
        const std::int32_t needed = widest_label(frame.x) + chart_font_advance;
        bool apart = true;
        for (std::size_t i = 1; i < frame.x.ticks.size(); ++i) {
            // On a reversed axis the columns fall from tick to tick, hence the absolute distance.
            apart = apart && std::abs(column_of(frame, frame.x.ticks[i].at) -
                                      column_of(frame, frame.x.ticks[i - 1].at)) >= needed;
        }
        if (apart || max_ticks == 2) {
            return;
        }
    }
}

// The runs of a curve as polylines; a lone point is a square wider than the line, to be seen.
// The series' own line has a square on each of its points inside the region if it asks for
// marks.
void add_curve(std::vector<chart_item>& items, std::span<const chart_point> points,
               const line_series& series, const line_chart_frame& frame, chart_source source) {
    // The source tells the two uses apart: with a background index this is a faint curve, without
    // one the series' own line, which is drawn at full alpha.
    const bool faint = source.background.has_value();
    const std::int32_t width = faint ? faint_width : series_width;
    const std::uint8_t alpha =
        faint ? series.background_alpha.value_or(faint_alpha) : std::uint8_t{255};
    for (std::vector<pixel>& run : trace_series(points, series.shape, frame)) {
        // A line width of 2 gives a square of 5 pixels; being odd, the size has a middle pixel to
        // lie on the point.
        const std::int32_t pen = run.size() == 1 ? 2 * width + 1 : width;
        chart_polyline polyline = polyline_of(std::move(run), series.colour, pen);
        polyline.alpha = alpha;
        polyline.source = source;
        items.push_back(std::move(polyline));
    }
    if (faint || !series.marks) {
        return;
    }
    for (const chart_point& point : points) {
        // pixel_of gives nothing for a point outside the region or one an axis cannot show, so a
        // mark appears only where the point itself can be seen.
        if (const std::optional<pixel> at = frame.pixel_of(point)) {
            chart_polyline mark = polyline_of({*at}, series.colour, 2 * width + 1);
            mark.source = source;
            items.push_back(std::move(mark));
        }
    }
}

// Only labelled ticks get a grid line; the minor ticks of a log axis are left to add_axes.
void add_grid(std::vector<chart_item>& items, const line_chart_frame& frame) {
    for (const axis_tick<double>& tick : frame.y.ticks) {
        const std::int32_t row = row_of(frame, tick.at);
        add_line(items, {frame.left, row}, {frame.right(), row}, grid_colour);
    }
    for (const axis_tick<double>& tick : frame.x.ticks) {
        const std::int32_t column = column_of(frame, tick.at);
        add_line(items, {column, frame.top}, {column, frame.bottom()}, grid_colour);
    }
}

// Gives one entry per marker, with -1 for one that is not shown, so that index i still means
// chart.markers[i] when the lines and later the labels are added.
std::vector<std::int32_t> marker_columns(const line_chart& chart, const line_chart_frame& frame) {
    std::vector<std::int32_t> columns;
    for (const chart_marker& marker : chart.markers) {
        const std::optional<double> column = frame.column_at(marker.x);
        const bool shown = column && frame.left <= *column && *column <= frame.right();
        columns.push_back(shown ? truncate_to_int32(std::round(*column)) : -1);
    }
    return columns;
}

// The frame one pixel outside the region, so that no line at its edge hides under it; the
// ticks, their labels and the axes' titles.
void add_axes(std::vector<chart_item>& items, const line_chart& chart,
              const line_chart_frame& frame, std::int32_t x_label_baseline) {
    const std::int32_t left = frame.left - 1;
    const std::int32_t right = frame.right() + 1;
    const std::int32_t top = frame.top - 1;
    const std::int32_t bottom = frame.bottom() + 1;
    items.emplace_back(outline_of(left, top, right, bottom, black_rgb32));
    for (const axis_tick<double>& tick : frame.y.ticks) {
        const std::int32_t row = row_of(frame, tick.at);
        // Ticks point outwards from the frame line, starting one pixel beyond it, and so cover
        // nothing of the plot.
        add_line(items, {left - tick_length, row}, {left - 1, row}, black_rgb32);
        add_text(items, {left - tick_length - gap, row + digit_middle}, tick.label,
                 text_anchor::end);
    }
    for (const double at : frame.y.minor_ticks) {
        const std::int32_t row = row_of(frame, at);
        add_line(items, {left - minor_tick_length, row}, {left - 1, row}, black_rgb32);
    }
    for (const axis_tick<double>& tick : frame.x.ticks) {
        const std::int32_t column = column_of(frame, tick.at);
        add_line(items, {column, bottom + 1}, {column, bottom + tick_length}, black_rgb32);
        add_text(items, {column, x_label_baseline}, tick.label, text_anchor::middle);
    }
    for (const double at : frame.x.minor_ticks) {
        const std::int32_t column = column_of(frame, at);
        add_line(items, {column, bottom + 1}, {column, bottom + minor_tick_length}, black_rgb32);
    }
    if (!chart.x_axis.title.empty()) {
        add_text(items, {frame.left + frame.width / 2, x_label_baseline + line_height + gap},
                 fit_text(chart.x_axis.title, frame.width), text_anchor::middle);
    }
    if (!chart.y_axis.title.empty()) {
        // Upward text has its baseline along a column, so the ascent is added to the column, and
        // the room for the title is the region's height instead of its width.
        add_text(items, {margin + chart_font_ascent, frame.top + frame.height / 2},
                 fit_text(chart.y_axis.title, frame.height), text_anchor::middle, black_rgb32,
                 text_direction::upward);
    }
}

}  // namespace

line_chart_layout lay_out_line_chart(const line_chart& chart) {
    line_chart_layout layout;
    // A size out of range is moved to the nearest limit: a width of 100 becomes 160.
    layout.width = std::clamp(chart.width, smallest_width, largest_side);
    layout.height = std::clamp(chart.height, smallest_height, largest_side);
    const auto [x_extent, y_extent] = extents_of(chart);

    // From the top: the title, the region; below it the ticks, their labels, the x axis's
    // title. Left of it the y axis's title, the labels and the ticks.
    line_chart_frame& frame = layout.frame;
    // The room for the title and the note is reserved here and used at the end of the function;
    // the two places must agree on the heights.
    frame.top = margin + (chart.title.empty() ? gap : line_height + 2 * gap) +
                (chart.note.empty() ? 0 : line_height);
    // The 1 is the frame line and the 3 the space between a tick and its label. x_label_baseline
    // adds up the same parts, so a change to one needs the same change in the other.
    const std::int32_t below = 1 + tick_length + 3 + chart_font_height +
                               (chart.x_axis.title.empty() ? 0 : gap + chart_font_height) + margin;
    // Positions are scaled by height - 1, so a height of 1 would put every value on the same row.
    frame.height = std::max(layout.height - frame.top - below, 2);
    // The y axis comes first because it needs only the height, while the left edge, and with it
    // the width, depends on its labels. A height of 300 allows 10 ticks.
    frame.y = fit_chart_axis(chart.y_axis, y_extent, std::clamp(frame.height / 30, 2, 11));
    const std::int32_t title_room = chart.y_axis.title.empty() ? 0 : line_height + gap;
    frame.left = margin + title_room + widest_label(frame.y) + gap + tick_length + 2;
    std::int32_t right_margin = margin + 2 * chart_font_advance;
    // The width decides the x ticks, and the label of the rightmost one decides how much margin is
    // needed. The second pass fits the axis again with the margin that the first found too small.
    for (int pass = 0; pass < 2; ++pass) {
        frame.width = std::max(layout.width - frame.left - right_margin, 2);
        fit_x_axis(chart.x_axis, x_extent, frame);
        // The last label, centred on its tick, must not run past the picture's edge.
        if (!frame.x.ticks.empty()) {
            // The rightmost: the first of a reversed axis.
            const axis_tick<double>& last =
                frame.x.reversed ? frame.x.ticks.front() : frame.x.ticks.back();
            // Half the label lies to the right of its tick. In a picture 800 wide, a label of 30
            // pixels at column 785 with a margin of 8 gives 785 + 15 + 8 - 799 = 9 pixels too
            // many.
            const std::int32_t overhang = column_of(frame, last.at) + text_width(last.label) / 2 +
                                          margin - (layout.width - 1);
            if (overhang <= 0) {
                break;
            }
            right_margin += overhang;
        }
    }
    const std::int32_t x_label_baseline = frame.bottom() + 1 + tick_length + 3 + chart_font_ascent;

    std::vector<chart_item>& items = layout.items;
    items.emplace_back(chart_fill{0, 0, layout.width, layout.height, white_rgb32});
    add_grid(items, frame);
    // The faint curves of all series go in before any series' own line. In a single loop the
    // background of a later series would cover the line of an earlier one.
    for (std::size_t k = 0; k < chart.series.size(); ++k) {
        const line_series& series = chart.series[k];
        for (std::size_t i = 0; i < series.background.size(); ++i) {
            add_curve(items, series.background[i], series, frame, {k, i});
        }
    }
    // The marker lines lie over the faint curves but under the series, which are added next.
    const std::vector<std::int32_t> markers = marker_columns(chart, frame);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (markers[i] >= 0) {
            add_line(items, {markers[i], frame.top}, {markers[i], frame.bottom()},
                     chart.markers[i].colour, 4);
        }
    }
    for (std::size_t k = 0; k < chart.series.size(); ++k) {
        const line_series& series = chart.series[k];
        // The empty second part of the source marks this as the series' own line, and add_curve
        // relies on it.
        add_curve(items, series.points, series, frame, {k, std::nullopt});
        if (!series.label.empty()) {
            layout.legend.push_back({series.label, series.colour});
        }
    }
    // The labels wait until the series are in, so that no curve runs across their text.
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const std::string& label = chart.markers[i].label;
        if (markers[i] < 0 || label.empty()) {
            continue;
        }
        const std::int32_t baseline = frame.top + gap + chart_font_ascent;
        // The label normally starts to the right of its line. If it would pass the region's right
        // edge, it ends to the left of the line instead: with the edge at 700, a label 60 wide at
        // column 690 changes sides.
        const bool fits_right = markers[i] + gap + text_width(label) <= frame.right();
        add_text(items, {fits_right ? markers[i] + gap : markers[i] - gap + 1, baseline},
                 fit_text(label, frame.width / 2),
                 fits_right ? text_anchor::start : text_anchor::end, chart.markers[i].colour);
    }
    // A wide pen at the region's edge can reach over the frame line, which stays whole because it
    // is added after the curves.
    add_axes(items, chart, frame, x_label_baseline);
    line_chart_parts::add_legend(layout, chart.legend);
    if (!chart.title.empty()) {
        items.emplace_back(chart_text{.at = {layout.width / 2, margin + chart_font_ascent},
                                      .text = fit_text(chart.title, layout.width - 2 * margin),
                                      .anchor = text_anchor::middle,
                                      .bold = true});
    }
    if (!chart.note.empty()) {
        // Without a title the note moves up into the title's place.
        const std::int32_t above = chart.title.empty() ? 0 : line_height;
        add_text(items, {layout.width / 2, margin + above + chart_font_ascent},
                 fit_text(chart.note, layout.width - 2 * margin), text_anchor::middle);
    }
    return layout;
}

}  // namespace lumora
