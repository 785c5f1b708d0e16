#include "ui/chart_painter.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <span>
#include <vector>

#include "presentation/chart_axes.h"
#include "presentation/chart_series.h"
#include "presentation/convergence_chart.h"
#include "presentation/plot_composition.h"

namespace lumora {

namespace {

const QColor value_colour(31, 119, 180);
const QColor best_colour(230, 110, 0);
const QColor grid_colour(225, 225, 225);
const QColor note_colour(110, 110, 110);

constexpr int tick_length = 4;
constexpr int gap = 4;

QString text_of(const std::string& text) {
    return QString::fromStdString(text);
}

// Draws one series column by column: a vertical line over each column's span of values, and
// a line from each column's last value to the next non-empty column's first.
void draw_series(QPainter& painter, const chart_frame& frame,
                 std::span<const std::uint64_t> positions, std::span<const double> values,
                 const QPen& pen) {
    painter.setPen(pen);
    const std::vector<column_span> columns =
        column_envelope(positions, values, frame.last_step, frame.width);
    bool joined = false;
    QPoint previous;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const column_span& column = columns[i];
        if (column.empty) {
            continue;
        }
        const int x = frame.left + static_cast<int>(i);
        if (joined) {
            painter.drawLine(previous, QPoint(x, frame.row(column.first)));
        }
        painter.drawLine(QPoint(x, frame.row(column.low)), QPoint(x, frame.row(column.high)));
        previous = QPoint(x, frame.row(column.last));
        joined = true;
    }
}

// A short line of the series' colour followed by its name; returns the x after it.
int draw_legend_entry(QPainter& painter, const QFontMetrics& metrics, int x, int y, const QPen& pen,
                      const QString& name) {
    const int middle = y + metrics.ascent() / 2 + metrics.descent();
    painter.setPen(pen);
    painter.drawLine(x, middle, x + 16, middle);
    painter.setPen(Qt::black);
    painter.drawText(x + 20, y + metrics.ascent(), name);
    return x + 20 + metrics.horizontalAdvance(name) + 3 * gap;
}

// The colour of compared run k's line: its path's colour, with white (invisible on the chart's
// background) drawn grey.
QColor compared_line_colour(std::size_t k) {
    const rgb32 colour = compared_path_colour(k);
    return colour == white_rgb32 ? QColor(150, 150, 150) : QColor::fromRgb(colour);
}

}  // namespace

void draw_convergence_chart(QPainter& painter, const QRect& area, const convergence_chart& chart,
                            chart_scale scale, const std::vector<compared_chart>& compared,
                            chart_x x_axis, std::optional<std::uint64_t> cursor) {
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();

    // Title, legend and notes, one line each, from the top.
    int y = area.top() + gap;
    const QString title = metrics.elidedText(text_of(chart.title()), Qt::ElideRight, area.width());
    painter.drawText(QRect(area.left(), y, area.width(), line), Qt::AlignHCenter | Qt::AlignTop,
                     title);
    y += line;
    int x = area.left() + gap + line;
    x = draw_legend_entry(painter, metrics, x, y, QPen(value_colour, 2), QStringLiteral("value"));
    x = draw_legend_entry(painter, metrics, x, y, QPen(best_colour, 3),
                          QStringLiteral("best so far"));
    for (std::size_t k = 0; k < compared.size(); ++k) {
        x = draw_legend_entry(painter, metrics, x, y, QPen(compared_line_colour(k + 1), 2),
                              compared[k].name);
    }
    y += line;
    painter.setPen(note_colour);
    for (const std::string& note : chart.notes()) {
        painter.drawText(area.left() + gap + line, y + metrics.ascent(), text_of(note));
        y += line;
    }
    painter.setPen(Qt::black);

    // The plot region: below the texts, above the step ticks and the axis name, right of the
    // value ticks and the axis name.
    const chart_plot plot = plot_of(chart, scale);
    std::vector<chart_plot> compared_plots;
    value_range range = plot.range;
    std::uint64_t last_step = chart.last_position(x_axis);
    for (const compared_chart& other : compared) {
        compared_plots.push_back(plot_of(*other.chart, scale));
        const value_range& more = compared_plots.back().range;
        if (more.any_finite) {
            range.low = range.any_finite ? std::min(range.low, more.low) : more.low;
            range.high = range.any_finite ? std::max(range.high, more.high) : more.high;
            range.any_finite = true;
        }
        last_step = std::max(last_step, other.chart->last_position(x_axis));
    }
    const int top = y + line / 2;
    const int bottom = area.bottom() - 1 - 2 * line - tick_length - gap;
    const int height = std::max(bottom - top + 1, 2);
    const std::int32_t max_ticks = std::max(height / (2 * line), 2);
    const value_axis axis = scale == chart_scale::value
                                ? fit_value_axis(range.low, range.high, max_ticks)
                                : fit_log_axis(range.low, range.high, max_ticks);
    int label_width = 0;
    for (const axis_tick<double>& tick : axis.ticks) {
        label_width = std::max(label_width, metrics.horizontalAdvance(text_of(tick.label)));
    }
    // The widest a step label can be: no formatted label is longer than the last step's digits.
    const QString last_label = QString::number(last_step);
    // The frame is drawn one pixel outside the region, so that no value hides under it.
    const int left = area.left() + gap + line + label_width + gap + tick_length + 1;
    const int right = area.right() - 1 - metrics.horizontalAdvance(last_label) / 2 - gap;
    const chart_frame frame{.left = left,
                            .top = top,
                            .width = std::max(right - left + 1, 2),
                            .height = height,
                            .last_step = last_step,
                            .low = axis.low,
                            .high = axis.high};
    const int frame_right = frame.left + frame.width - 1;
    const int frame_bottom = frame.top + frame.height;

    for (const axis_tick<double>& tick : axis.ticks) {
        const int row = frame.row(tick.at);
        painter.setPen(grid_colour);
        painter.drawLine(frame.left, row, frame_right, row);
        painter.setPen(Qt::black);
        painter.drawLine(frame.left - 1 - tick_length, row, frame.left - 1, row);
        painter.drawText(QRect(frame.left - 1 - tick_length - gap - label_width, row - line / 2,
                               label_width, line),
                         Qt::AlignRight | Qt::AlignVCenter, text_of(tick.label));
    }
    const int step_label_width = metrics.horizontalAdvance(last_label) + 3 * gap;
    for (const axis_tick<std::uint64_t>& tick :
         step_ticks(last_step, std::max(frame.width / std::max(step_label_width, 1), 2))) {
        const int column = frame.column(tick.at);
        painter.drawLine(column, frame_bottom, column, frame_bottom + tick_length);
        painter.drawText(QRect(column - step_label_width / 2, frame_bottom + tick_length,
                               step_label_width, line),
                         Qt::AlignHCenter | Qt::AlignTop, text_of(tick.label));
    }
    painter.drawText(
        QRect(frame.left, frame_bottom + tick_length + line, frame.width, line),
        Qt::AlignHCenter | Qt::AlignTop,
        x_axis == chart_x::steps ? QStringLiteral("step") : QStringLiteral("evaluations"));
    painter.save();
    painter.translate(QPoint(area.left() + gap, frame.top + frame.height / 2));
    painter.rotate(-90);
    painter.drawText(QRect(-frame.height / 2, 0, frame.height, line),
                     Qt::AlignHCenter | Qt::AlignTop,
                     scale == chart_scale::value ? QStringLiteral("value")
                                                 : QStringLiteral("distance to the best"));
    painter.restore();

    // The best value so far runs under the values, wider, so that both show where they meet:
    // the values are drawn last, on top, in a thin line.
    const std::vector<std::uint64_t> positions = chart.positions(x_axis);
    draw_series(painter, frame, positions, plot.best,
                QPen(best_colour, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    draw_series(painter, frame, positions, plot.values, QPen(value_colour, 1));
    for (std::size_t k = 0; k < compared.size(); ++k) {
        draw_series(painter, frame, compared[k].chart->positions(x_axis), compared_plots[k].values,
                    QPen(compared_line_colour(k + 1), 1));
    }
    if (cursor) {
        // The cursor stands at its step, or at the evaluations made by the end of that step.
        const evaluation_counts* counts = chart.evaluations();
        const std::uint64_t at =
            x_axis == chart_x::evaluations && counts != nullptr ? counts->at(*cursor) : *cursor;
        const int column = frame.column(std::min(at, frame.last_step));
        painter.setPen(QPen(chart_cursor_colour, 1));
        painter.drawLine(column, frame.top, column, frame.top + frame.height - 1);
    }

    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.left - 1, frame.top - 1, frame.width + 1, frame.height + 1);
    painter.restore();
}

}  // namespace lumora
