#include "ui/plot_guides_painter.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace lumora {

namespace {

constexpr int tick_length = 4;
constexpr int gap = 4;
constexpr int bar_width = 14;
constexpr int border_mark = 3;  // the short line from the bar to a border's label

const QColor frame_colour(90, 90, 90);

QString text_of(const std::string& text) {
    return QString::fromStdString(text);
}

// A tick at a column (across) or a row (upward), with its label.
struct placed_tick {
    int at = 0;
    QString label;
};

// Whether neighbouring labels centred on their ticks keep a gap between them.
bool labels_apart(const QFontMetrics& metrics, std::vector<placed_tick> ticks) {
    std::sort(ticks.begin(), ticks.end(),
              [](const placed_tick& a, const placed_tick& b) { return a.at < b.at; });
    for (std::size_t i = 0; i + 1 < ticks.size(); ++i) {
        const int room = ticks[i + 1].at - ticks[i].at;
        const int needed = (metrics.horizontalAdvance(ticks[i].label) +
                            metrics.horizontalAdvance(ticks[i + 1].label)) /
                               2 +
                           2 * gap;
        if (room < needed) {
            return false;
        }
    }
    return true;
}

// The ticks along the bottom edge: as many as fit without their labels touching. A tick on
// the right end, one column beyond the picture, stands on its last column: right of the picture
// other texts begin.
std::vector<placed_tick> across_ticks(const QFontMetrics& metrics, const plot_guides& guides) {
    const int width = guides.plot.width();
    for (int most = std::max(width / 40, 2);; --most) {
        std::vector<placed_tick> ticks;
        for (const axis_tick<std::int32_t>& tick : pixel_ticks(guides.across, width, most)) {
            ticks.push_back(
                {guides.plot.left() + std::min(tick.at, width - 1), text_of(tick.label)});
        }
        if (most <= 2 || labels_apart(metrics, ticks)) {
            return ticks;
        }
    }
}

// The ticks along the left edge, at least two lines apart.
std::vector<placed_tick> upward_ticks(const QFontMetrics& metrics, const plot_guides& guides) {
    const int height = guides.plot.height();
    std::vector<placed_tick> ticks;
    for (const axis_tick<std::int32_t>& tick :
         pixel_ticks(guides.upward, height, std::max(height / (2 * metrics.height()), 2))) {
        ticks.push_back({guides.plot.top() + height - tick.at, text_of(tick.label)});
    }
    return ticks;
}

// Where the legend's parts stand.
struct legend_layout {
    QString title;
    int top = 0;
    int bar_left = 0;
    int bar_top = 0;
    int band = 0;
    QStringList borders;  // from the top of the bar down, one more than the levels
    int right_labels_left = 0;
    int notes_left = 0;
    int swatch_top = 0;
    QStringList black_notes;
};

legend_layout lay_out_legend(const QFontMetrics& metrics, const colour_legend& legend, int left,
                             int top) {
    legend_layout layout;
    const int line = metrics.height();
    layout.title = QStringLiteral("Colours: ") + text_of(legend_range_text(legend));
    layout.top = top;
    layout.band = (line + 3) / 2;
    if (!legend.levels.empty()) {
        layout.borders << text_of(legend_value_text(legend.levels.front().high));
        for (const legend_level& level : legend.levels) {
            layout.borders << text_of(legend_value_text(level.low));
        }
    }
    // Even borders are written right of the bar, odd ones left of it: those on one side stand
    // two bands apart, at least a line.
    int left_width = 0;
    int right_width = 0;
    for (qsizetype i = 0; i < layout.borders.size(); ++i) {
        int& width = i % 2 == 0 ? right_width : left_width;
        width = std::max(width, metrics.horizontalAdvance(layout.borders[i]));
    }
    layout.bar_left = left + left_width + border_mark + gap / 2;
    layout.bar_top = top + line + line / 2 + 2;
    layout.right_labels_left = layout.bar_left + bar_width + border_mark + gap / 2;
    layout.notes_left = layout.right_labels_left + right_width + 3 * gap;
    const int bar_bottom = layout.bar_top + static_cast<int>(legend.levels.size()) * layout.band;
    layout.swatch_top = legend.levels.empty() ? layout.bar_top : bar_bottom + line;
    for (const std::string& note : legend_black_notes(legend)) {
        layout.black_notes << text_of(note);
    }
    return layout;
}

// Where every part of the guides stands.
struct guides_layout {
    std::vector<placed_tick> across;
    std::vector<placed_tick> upward;
    int upward_label_width = 0;
    int upward_labels_left = 0;
    int upward_name_left = 0;
    int across_labels_top = 0;
    int across_name_top = 0;
    std::optional<legend_layout> legend;
};

guides_layout lay_out(const QFontMetrics& metrics, const plot_guides& guides) {
    guides_layout layout;
    const int line = metrics.height();
    layout.across = across_ticks(metrics, guides);
    layout.upward = upward_ticks(metrics, guides);
    for (const placed_tick& tick : layout.upward) {
        layout.upward_label_width =
            std::max(layout.upward_label_width, metrics.horizontalAdvance(tick.label));
    }
    layout.upward_labels_left =
        guides.plot.left() - 1 - tick_length - gap - layout.upward_label_width;
    layout.upward_name_left = layout.upward_labels_left - gap - line;
    layout.across_labels_top = guides.below + tick_length + 1;
    layout.across_name_top = layout.across_labels_top + line;
    if (guides.legend) {
        layout.legend = lay_out_legend(metrics, *guides.legend, guides.plot.left(),
                                       layout.across_name_top + 2 * line);
    }
    return layout;
}

// A label centred on its column, kept from reaching right of the picture's last column, where
// other texts stand.
QRect across_label_rect(const QFontMetrics& metrics, const plot_guides& guides,
                        const guides_layout& layout, const placed_tick& tick) {
    const int width = metrics.horizontalAdvance(tick.label);
    const int right_end = guides.plot.left() + guides.plot.width();
    const int left = std::min(tick.at - width / 2, right_end - width);
    return {left, layout.across_labels_top, width, metrics.height()};
}

// A label centred on its row, kept from reaching above the picture's top edge.
QRect upward_label_rect(const QFontMetrics& metrics, const plot_guides& guides,
                        const guides_layout& layout, const placed_tick& tick) {
    const int top = std::max(tick.at - metrics.height() / 2, guides.plot.top());
    return {layout.upward_labels_left, top, layout.upward_label_width, metrics.height()};
}

QRect border_label_rect(const QFontMetrics& metrics, const legend_layout& layout, qsizetype i) {
    const int width = metrics.horizontalAdvance(layout.borders[i]);
    const int y = layout.bar_top + static_cast<int>(i) * layout.band - metrics.height() / 2;
    const int left =
        i % 2 == 0 ? layout.right_labels_left : layout.bar_left - border_mark - gap / 2 - width;
    return {left, y, width, metrics.height()};
}

QRect zero_note_rect(const QFontMetrics& metrics, const legend_layout& layout, std::size_t level) {
    const QString note = QStringLiteral("holds 0");
    const int middle = layout.bar_top + static_cast<int>(level) * layout.band + layout.band / 2;
    return {layout.notes_left, middle - metrics.height() / 2, metrics.horizontalAdvance(note),
            metrics.height()};
}

QRect black_note_rect(const QFontMetrics& metrics, const legend_layout& layout, qsizetype i) {
    return {layout.bar_left + bar_width + gap,
            layout.swatch_top + static_cast<int>(i) * metrics.height(),
            metrics.horizontalAdvance(layout.black_notes[i]), metrics.height()};
}

QRect legend_extent(const QFontMetrics& metrics, const colour_legend& legend,
                    const legend_layout& layout, int left) {
    QRect extent(left, layout.top, metrics.horizontalAdvance(layout.title), metrics.height());
    extent |= QRect(layout.bar_left - 1, layout.bar_top - 1, bar_width + 2,
                    static_cast<int>(legend.levels.size()) * layout.band + 2);
    for (qsizetype i = 0; i < layout.borders.size(); ++i) {
        extent |= border_label_rect(metrics, layout, i);
    }
    for (std::size_t k = 0; k < legend.levels.size(); ++k) {
        if (legend.levels[k].holds_zero) {
            extent |= zero_note_rect(metrics, layout, k);
        }
    }
    for (qsizetype i = 0; i < layout.black_notes.size(); ++i) {
        extent |= QRect(layout.bar_left, layout.swatch_top, bar_width, metrics.height());
        extent |= black_note_rect(metrics, layout, i);
    }
    return extent;
}

void draw_legend(QPainter& painter, const QFontMetrics& metrics, const colour_legend& legend,
                 const legend_layout& layout, int left) {
    painter.setPen(Qt::black);
    painter.drawText(QPoint(left, layout.top + metrics.ascent()), layout.title);
    const int levels = static_cast<int>(legend.levels.size());
    for (int k = 0; k < levels; ++k) {
        painter.fillRect(
            QRect(layout.bar_left, layout.bar_top + k * layout.band, bar_width, layout.band),
            QColor::fromRgb(legend.levels[static_cast<std::size_t>(k)].colour));
    }
    if (levels > 0) {
        painter.setPen(frame_colour);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(layout.bar_left - 1, layout.bar_top - 1, bar_width + 1,
                         levels * layout.band + 1);
    }
    for (qsizetype i = 0; i < layout.borders.size(); ++i) {
        const int y = layout.bar_top + static_cast<int>(i) * layout.band;
        painter.setPen(frame_colour);
        if (i % 2 == 0) {
            painter.drawLine(layout.bar_left + bar_width, y,
                             layout.bar_left + bar_width + border_mark, y);
        } else {
            painter.drawLine(layout.bar_left - 1 - border_mark, y, layout.bar_left - 1, y);
        }
        painter.setPen(Qt::black);
        painter.drawText(border_label_rect(metrics, layout, i), Qt::AlignLeft | Qt::AlignVCenter,
                         layout.borders[i]);
    }
    for (std::size_t k = 0; k < legend.levels.size(); ++k) {
        if (legend.levels[k].holds_zero) {
            painter.drawText(zero_note_rect(metrics, layout, k), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("holds 0"));
        }
    }
    if (!layout.black_notes.isEmpty()) {
        const QRect swatch(layout.bar_left, layout.swatch_top, bar_width, metrics.height());
        painter.fillRect(swatch, Qt::black);
        for (qsizetype i = 0; i < layout.black_notes.size(); ++i) {
            painter.drawText(black_note_rect(metrics, layout, i), Qt::AlignLeft | Qt::AlignVCenter,
                             layout.black_notes[i]);
        }
    }
}

// The top of the key: a line below the legend, else below the across axis's name.
int key_top(const QFontMetrics& metrics, const plot_guides& guides, const guides_layout& layout) {
    if (guides.legend) {
        return legend_extent(metrics, *guides.legend, *layout.legend, guides.plot.left()).bottom() +
               1 + metrics.height();
    }
    return layout.across_name_top + 2 * metrics.height();
}

constexpr int key_line_length = 16;

// The key's entry i: the line of its colour, then its text.
QRect key_text_rect(const QFontMetrics& metrics, const plot_guides& guides, int top,
                    std::size_t i) {
    const QString text = text_of(guides.key[i].text);
    return {guides.plot.left() + key_line_length + gap,
            top + static_cast<int>(i) * metrics.height(), metrics.horizontalAdvance(text),
            metrics.height()};
}

void draw_key(QPainter& painter, const QFontMetrics& metrics, const plot_guides& guides, int top) {
    for (std::size_t i = 0; i < guides.key.size(); ++i) {
        const QRect text = key_text_rect(metrics, guides, top, i);
        const int middle = text.top() + text.height() / 2;
        // A frame keeps a white path's line visible on the background.
        const QRect swatch(guides.plot.left(), middle - 2, key_line_length, 4);
        painter.fillRect(swatch, QColor::fromRgb(guides.key[i].colour));
        painter.setPen(frame_colour);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, text_of(guides.key[i].text));
    }
}

}  // namespace

void draw_plot_guides(QPainter& painter, const plot_guides& guides) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();
    const guides_layout layout = lay_out(metrics, guides);
    const QRect& plot = guides.plot;
    painter.setPen(Qt::black);

    // Left of the picture: ticks up to its edge, their labels, the name turned upward.
    for (const placed_tick& tick : layout.upward) {
        painter.drawLine(plot.left() - 1 - tick_length, tick.at, plot.left() - 1, tick.at);
        painter.drawText(upward_label_rect(metrics, guides, layout, tick),
                         Qt::AlignRight | Qt::AlignVCenter, tick.label);
    }
    painter.save();
    painter.translate(QPoint(layout.upward_name_left, plot.top() + plot.height() / 2));
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), line),
                     Qt::AlignHCenter | Qt::AlignTop, text_of(guides.upward.name));
    painter.restore();

    // Below the lower corner label: a line with the ticks, their labels, the name.
    painter.drawLine(plot.left(), guides.below, plot.right(), guides.below);
    for (const placed_tick& tick : layout.across) {
        painter.drawLine(tick.at, guides.below, tick.at, guides.below + tick_length);
        painter.drawText(across_label_rect(metrics, guides, layout, tick),
                         Qt::AlignLeft | Qt::AlignTop, tick.label);
    }
    painter.drawText(QRect(plot.left(), layout.across_name_top, plot.width(), line),
                     Qt::AlignHCenter | Qt::AlignTop, text_of(guides.across.name));

    if (guides.legend) {
        draw_legend(painter, metrics, *guides.legend, *layout.legend, plot.left());
    }
    if (!guides.key.empty()) {
        draw_key(painter, metrics, guides, key_top(metrics, guides, layout));
    }
    painter.restore();
}

QRect plot_guides_extent(const QFontMetrics& metrics, const plot_guides& guides) {
    const guides_layout layout = lay_out(metrics, guides);
    const QRect& plot = guides.plot;
    const int line = metrics.height();
    QRect extent(layout.upward_name_left, plot.top(), plot.left() - layout.upward_name_left,
                 plot.height() + 1);
    for (const placed_tick& tick : layout.upward) {
        extent |= upward_label_rect(metrics, guides, layout, tick);
    }
    extent |= QRect(plot.left(), guides.below, plot.width(), tick_length + 1);
    for (const placed_tick& tick : layout.across) {
        extent |= across_label_rect(metrics, guides, layout, tick);
    }
    extent |= QRect(plot.left(), layout.across_name_top, plot.width(), line);
    if (guides.legend) {
        extent |= legend_extent(metrics, *guides.legend, *layout.legend, plot.left());
    }
    if (!guides.key.empty()) {
        const int top = key_top(metrics, guides, layout);
        for (std::size_t i = 0; i < guides.key.size(); ++i) {
            extent |= key_text_rect(metrics, guides, top, i);
            extent |= QRect(plot.left(), top + static_cast<int>(i) * line, key_line_length, line);
        }
    }
    return extent;
}

}  // namespace lumora
