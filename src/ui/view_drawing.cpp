#include "ui/view_drawing.h"

#include "presentation/comparison_table.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "presentation/colour_legend.h"
#include "presentation/colour_map.h"
#include "presentation/colour_scale.h"
#include "presentation/contour_lines.h"
#include "presentation/function_graph.h"
#include "presentation/function_slice.h"
#include "presentation/live_run.h"
#include "presentation/path_markers.h"
#include "presentation/plot_axes.h"
#include "presentation/restart.h"
#include "presentation/result_figure_parts.h"
#include "presentation/run_details.h"
#include "presentation/runtime_ecdf_chart.h"
#include "problem/clumora_doc.h"
#include "support/checked_conversion.h"
#include "ui/chart_painter.h"
#include "ui/empty_view_text.h"

namespace lumora {

namespace {

// The details block: its lines stand as far apart as the results block's.
constexpr int details_line_spacing = 20;

// Where a picture's title begins: in the second row below the plot, under the first corner's
// label.
constexpr QPoint picture_title_origin{0, 520};
constexpr int title_line_spacing = 20;

// Where the convergence chart stands in a view of this width: right of the plot area, below the
// results block.
QRect chart_area_at_width(int view_width) {
    constexpr int left = 500;
    constexpr int top = 160;
    constexpr int smallest_width = 380;
    return {left, top, std::max(view_width - left, smallest_width), 500 - top};
}

// Where the run details' first line stands: below the chart.
QPoint details_origin() {
    return {500, chart_area_at_width(0).bottom() + 1 + 10};
}

// Writes text with its top-left corner at (x, y) in the painter's font and pen. A glyph that
// reaches left of its origin (an underscore often does) is cut at x, so that a text never
// draws over what lies left of or above its corner.
void text_out(QPainter& painter, int x, int y, const std::string& text) {
    const QFontMetrics metrics(painter.font());
    const QString shown = QString::fromStdString(text);
    painter.save();
    painter.setClipRect(
        QRect(x, y, metrics.horizontalAdvance(shown) + metrics.maxWidth(), metrics.height()));
    painter.drawText(QPoint(x, y + metrics.ascent()), shown);
    painter.restore();
}

// A study's table where the results block stands: from x = 500, y = 20, a line every 16 pixels.
constexpr int study_table_x = 500;
constexpr int study_table_y = 20;
constexpr int study_line_height = 16;

void draw_study_table(QPainter& painter, const std::vector<std::string>& table) {
    int y = study_table_y;
    for (const std::string& line : table) {
        text_out(painter, study_table_x, y, line);
        y += study_line_height;
    }
}

// Where a study's runtime ECDF stands: below its table, after a blank line.
QPoint study_curves_origin(const study_display& study) {
    const auto lines = static_cast<int>(std::min<std::size_t>(study.table.size(), 10000));
    return {study_table_x, study_table_y + (lines + 1) * study_line_height};
}

QImage image_of(const raster_surface& surface) {
    return {reinterpret_cast<const uchar*>(surface.data()), surface.width(), surface.height(),
            static_cast<qsizetype>(surface.bytes_per_line()), QImage::Format_RGB32};
}

void draw_study_curves(QPainter& painter, const study_display& study) {
    if (study.curves) {
        painter.drawImage(study_curves_origin(study), image_of(*study.curves));
    }
}

// The room text_out takes for text at (x, y).
QRect text_extent(const QFontMetrics& metrics, int x, int y, const std::string& text) {
    return {x, y, metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

// The room the plot in area takes with its two corner labels, those of rectangle.
QRect plot_extent(const QFontMetrics& metrics, const plot_area& area,
                  const std::array<RealVector, 2>& rectangle) {
    QRect extent(area.left, area.top, static_cast<int>(area.width()),
                 static_cast<int>(area.height()));
    extent |= text_extent(metrics, 0, 500, vector_text("", rectangle[0]));
    extent |= text_extent(metrics, 500, 0, vector_text("", rectangle[1]));
    return extent;
}

}  // namespace

view_drawing::view_drawing(const ClumoraDoc& doc) : doc_(doc) {}

QSize view_drawing::drawn_extent(const QFontMetrics& metrics) const {
    if (!doc_.first_run()) {
        return {0, 0};
    }
    QRect extent = plot_extent(metrics, plot_area_, label_corners());
    if (const std::optional<plot_guides> shown = guides(metrics)) {
        extent |= plot_guides_extent(metrics, *shown);
    }
    for (const results_block_line& line : picture_title(metrics)) {
        extent |= text_extent(metrics, line.x, line.y, line.text);
    }
    for (const results_block_line& line : results_block_lines(*doc_.first_run())) {
        extent |= text_extent(metrics, line.x, line.y, line.text);
    }
    // The chart stretches to the right edge; it needs its smallest width.
    extent |= chart_area_at_width(0);
    // Positions are fixed from the top-left corner, so the extent starts there.
    return {extent.right() + 1, extent.bottom() + 1};
}

QSize view_drawing::typical_result_extent(const QFontMetrics& metrics) const {
    const std::array<RealVector, 2> square = {RealVector{-2.0, -2.0}, RealVector{2.0, 2.0}};
    plot_guides shown = guides_of(metrics, square);
    shown.legend = legend_of(colour_scale(1.0, -1.0), 0);
    QRect extent = plot_extent(metrics, plot_area_, square);
    extent |= plot_guides_extent(metrics, shown);
    extent |= chart_area_at_width(0);
    constexpr int details_lines = 6;
    const QPoint details = details_origin();
    extent |= QRect(details.x(), details.y(), 1,
                    (details_lines - 1) * details_line_spacing + metrics.height());
    return {extent.right() + 1, extent.bottom() + 1};
}

QSize view_drawing::run_extent(const QFontMetrics& metrics) const {
    QRect extent = chart_area_at_width(0);
    if (run_->plotted()) {
        extent |= plot_extent(metrics, plot_area_, run_->rectangle());
    }
    if (const std::optional<plot_guides> shown = guides(metrics)) {
        extent |= plot_guides_extent(metrics, *shown);
    }
    return {extent.right() + 1, extent.bottom() + 1};
}

QRect view_drawing::chart_area(int view_width) {
    return chart_area_at_width(view_width);
}

const convergence_chart* view_drawing::shown_chart() const {
    if (run_ != nullptr) {
        return &run_->chart();
    }
    return chart_ ? &*chart_ : nullptr;
}

const convergence_chart& view_drawing::current_chart() {
    if (!chart_) {
        chart_ = chart_of_result(*doc_.first_run());
        attach_evaluations(*chart_, *doc_.first_run());
    }
    return *chart_;
}

void view_drawing::attach_evaluations(convergence_chart& chart, const optimization_run& run) const {
    for (const run_evaluations& made : run_evaluations_) {
        // Counts of a path of another length are of an earlier run of the same object.
        if (made.run == &run && made.counts.count() == run.approximations().size()) {
            chart.set_evaluations(made.counts);
            return;
        }
    }
}

std::vector<compared_chart> view_drawing::compared_charts() {
    if (!compared_values_) {
        compared_values_.emplace();
        for (const optimization_run& run : doc_.compared_runs()) {
            compared_values_->push_back(chart_of_result(run));
            attach_evaluations(compared_values_->back(), run);
        }
    }
    std::vector<compared_chart> charts;
    for (std::size_t k = 0; k < compared_values_->size(); ++k) {
        const std::string_view name = method_name(doc_.compared_runs()[k].kind());
        charts.push_back({&(*compared_values_)[k],
                          QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))});
    }
    return charts;
}

bool view_drawing::shows_plot() const {
    return run_ != nullptr ? run_->plotted() : doc_.two_dimensional != 0 && doc_.first_run();
}

bool view_drawing::shows_result() const {
    return run_ == nullptr && doc_.first_run();
}

bool view_drawing::over_result_plot(QPoint point) const {
    return shows_result() && view_frame_.contains({point.x(), point.y()});
}

bool view_drawing::shows_slice() const {
    return shows_result() && doc_.two_dimensional == 0 &&
           picture_kind_for(result_dimension()) == picture_kind::slice;
}

std::size_t view_drawing::result_dimension() const {
    return doc_.first_run() ? doc_.first_run()->problem.rectangle[1].size() : 0;
}

slice_axes view_drawing::shown_slice_axes() const {
    const std::size_t n = result_dimension();
    return slice_dimension_ == n && valid_slice_axes(slice_axes_, n) ? slice_axes_ : slice_axes{};
}

void view_drawing::set_slice_axes(slice_axes axes) {
    const std::size_t n = result_dimension();
    if (!valid_slice_axes(axes, n) || axes == shown_slice_axes()) {
        return;
    }
    slice_axes_ = axes;
    slice_dimension_ = n;
    composed_.reset();
}

plot_options view_drawing::result_options() const {
    plot_options options = plot_options_;
    if (shown_view() == nullptr) {
        options.view.reset();
    }
    options.step = replay_step_;
    return options;
}

void view_drawing::set_replay_step(std::optional<std::size_t> step) {
    if (step != replay_step_) {
        replay_step_ = step;
        composed_.reset();
    }
}

std::optional<std::size_t> view_drawing::replay_last_step() const {
    if (!doc_.first_run() || run_ != nullptr || study_) {
        return std::nullopt;
    }
    std::size_t last = 0;
    for (const optimization_run* run : doc_.runs()) {
        if (!run->approximations().empty()) {
            last = std::max(last, run->approximations().size() - 1);
        }
    }
    return last;
}

const view_rectangle* view_drawing::shown_view() const {
    // A study's picture covers the whole rectangle: while it is shown, so do the axes, the
    // readout and the double-click.
    return study_ ? nullptr : kept_view();
}

const view_rectangle* view_drawing::kept_view() const {
    const bool holds = plot_options_.view && view_revision_ == doc_.settings.map_revision &&
                       doc_.two_dimensional != 0 && doc_.first_run() && run_ == nullptr;
    return holds ? &*plot_options_.view : nullptr;
}

std::optional<view_rectangle> view_drawing::shown_rectangle() const {
    if (doc_.two_dimensional == 0 || !doc_.first_run() || run_ != nullptr) {
        return std::nullopt;
    }
    const view_rectangle* view = shown_view();
    return view != nullptr ? *view : doc_.first_run()->problem.rectangle;
}

std::optional<view_rectangle> view_drawing::problem_rectangle() const {
    if (doc_.two_dimensional == 0 || !doc_.first_run() || run_ != nullptr) {
        return std::nullopt;
    }
    return doc_.first_run()->problem.rectangle;
}

std::optional<RealVector> view_drawing::path_end() const {
    if (!problem_rectangle() || doc_.first_run()->approximations().empty()) {
        return std::nullopt;
    }
    return doc_.first_run()->approximations().back();
}

void view_drawing::set_view(std::optional<view_rectangle> view, const QFontMetrics& metrics) {
    if (view && unusable_view(*view)) {
        return;
    }
    plot_options_.view = std::move(view);
    view_revision_ = doc_.settings.map_revision;
    composed_.reset();
    // The legend and the axes follow the samples of the view: the map is filled now.
    if (doc_.two_dimensional != 0 && doc_.first_run() && run_ == nullptr) {
        filled_colour_map(doc_.first_run()->problem);
        extent_ = extent_.expandedTo(drawn_extent(metrics));
    }
}

std::array<RealVector, 2> view_drawing::label_corners() const {
    if (const view_rectangle* view = shown_view()) {
        return *view;
    }
    const std::array<RealVector, 2>& rectangle = doc_.first_run()->problem.rectangle;
    return shows_slice() ? slice_rectangle(rectangle, shown_slice_axes()) : rectangle;
}

std::vector<results_block_line> view_drawing::picture_title(const QFontMetrics& metrics) const {
    std::vector<results_block_line> lines;
    if (!shows_slice() || doc_.first_run()->approximations().empty()) {
        return lines;
    }
    // The pieces go on a line while it stays within the plot's width, so that the title keeps
    // clear of the run details right of it; a piece wider than that stands on a line of its own.
    const int room = clamp_to_int32(plot_area_.width());
    int y = picture_title_origin.y();
    for (const std::string& piece :
         slice_title_pieces(doc_.first_run()->approximations().back(), shown_slice_axes())) {
        if (!lines.empty()) {
            const std::string longer = lines.back().text + " " + piece;
            if (metrics.horizontalAdvance(QString::fromStdString(longer)) <= room) {
                lines.back().text = longer;
                continue;
            }
            y += title_line_spacing;
        }
        lines.push_back({picture_title_origin.x(), y, piece});
    }
    return lines;
}

std::optional<picture_frame> view_drawing::result_frame() {
    if (!shows_result()) {
        return std::nullopt;
    }
    return composed_picture().frame;
}

void view_drawing::result_changed(const QFontMetrics& metrics) {
    study_.reset();
    replay_step_.reset();
    chart_.reset();
    comparison_lines_.reset();
    compared_values_.reset();
    composed_.reset();
    // The slice's coordinates hold for problems of one number of variables.
    if (result_dimension() != slice_dimension_) {
        slice_axes_ = {};
        slice_dimension_ = 0;
    }
    // The legend's levels are measured with the rest: the colour map is made here rather than
    // at the paint that follows.
    if (doc_.two_dimensional != 0 && doc_.first_run()) {
        filled_colour_map(doc_.first_run()->problem);
    } else if (shows_result()) {
        // The graph's and the slice's guides follow their picture's frame and colours.
        (void)composed_picture();
    }
    // Measured once per result: the block's last line evaluates the objective.
    extent_ = drawn_extent(metrics);
    // The details read the chart's values, computed here once for the paints to come.
    for (const results_block_line& line : details_block()) {
        const QRect room = text_extent(metrics, line.x, line.y, line.text);
        extent_ = extent_.expandedTo({room.right() + 1, room.bottom() + 1});
    }
}

std::optional<raster_surface> view_drawing::map_for_run(const optimization_problem& problem) {
    // One variable: the graph of the function; the result adds the path to it.
    if (problem.rectangle[0].size() == 1 && problem.rectangle[1].size() == 1) {
        return compose_function_graph(plot_area_, *problem.objective, problem.rectangle).image;
    }
    if (!is_plotted_run(problem)) {
        return std::nullopt;
    }
    raster_surface map(clamp_to_int32(plot_area_.width()), clamp_to_int32(plot_area_.height()));
    if (shown_view() != nullptr) {
        // The run is drawn over the whole rectangle, which the kept map does not show.
        colour_cache whole;
        whole.fill(plot_area_, *problem.objective, problem.rectangle, map_thread_count(plot_area_),
                   plot_options_.scaling);
        whole.paint(map);
        if (plot_options_.contours) {
            draw_contour_lines(map, whole);
        }
        legend_ = legend_of(whole);
        return map;
    }
    const colour_cache& cache = filled_colour_map(problem);
    cache.paint(map);
    if (plot_options_.contours) {
        draw_contour_lines(map, cache);
    }
    return map;
}

void view_drawing::begin_run(const live_run& run, const QFontMetrics& metrics) {
    // A new run replaces a study's picture at once.
    study_.reset();
    composed_.reset();
    replay_step_.reset();
    run_ = &run;
    // The view takes in the run's plot and chart, so that it scrolls to all of them.
    extent_ = extent_.expandedTo(run_extent(metrics));
}

void view_drawing::end_run(finished_run run, const QFontMetrics& metrics) {
    // The chart grown during the run is the result's only when it comes from the run shown.
    const bool own_chart = run_ != nullptr && run.number == run_->number();
    run_ = nullptr;
    result_changed(metrics);
    run_evaluations_ = std::move(run.evaluations);
    if (own_chart && run.chart) {
        chart_ = std::move(run.chart);
        if (doc_.first_run()) {
            attach_evaluations(*chart_, *doc_.first_run());
        }
    }
}

QPoint view_drawing::study_curves_position() const {
    return study_ ? study_curves_origin(*study_) : QPoint();
}

std::optional<std::size_t> view_drawing::study_run_at(QPoint position) const {
    // As near as a hand can point: a few pixels.
    constexpr std::int32_t reach = 3;
    if (!study_) {
        return std::nullopt;
    }
    if (study_->curves) {
        const QPoint at = position - study_curves_origin(*study_);
        if (at.x() >= 0 && at.y() >= 0 && at.x() < study_->curves->width() &&
            at.y() < study_->curves->height()) {
            const std::optional<chart_source> source =
                faint_curve_at(study_->curves_layout, {at.x(), at.y()}, reach);
            if (source && source->series < study_->curve_runs.size() &&
                *source->background < study_->curve_runs[source->series].size()) {
                return study_->curve_runs[source->series][*source->background];
            }
            return std::nullopt;
        }
    }
    if (study_->picture && doc_.two_dimensional != 0) {
        const QPoint at = position - QPoint(plot_area_.left, plot_area_.top);
        // The dot drawn last lies on top.
        for (std::size_t k = study_->dots.size(); k-- > 0;) {
            const pixel dot = study_->dots[k];
            if (std::abs(dot.column - at.x()) <= reach && std::abs(dot.row - at.y()) <= reach &&
                k < study_->dot_runs.size()) {
                return study_->dot_runs[k];
            }
        }
    }
    return std::nullopt;
}

void view_drawing::show_study(study_display study, const QFontMetrics& metrics) {
    study_ = std::move(study);
    // The view scrolls to the table's last line and its longest one, and to the curves below.
    int y = study_table_y;
    for (const std::string& line : study_->table) {
        const QRect room = text_extent(metrics, study_table_x, y, line);
        extent_ = extent_.expandedTo({room.right() + 1, room.bottom() + 1});
        y += study_line_height;
    }
    if (study_->curves) {
        const QRect room(study_curves_origin(*study_),
                         QSize(study_->curves->width(), study_->curves->height()));
        extent_ = extent_.expandedTo({room.right() + 1, room.bottom() + 1});
    }
}

void view_drawing::draw_plot(QPainter& painter, const raster_surface& plot,
                             const std::array<RealVector, 2>& rectangle) const {
    // The composed plot is shown in one piece, straight from the surface's buffer.
    const QImage image(reinterpret_cast<const uchar*>(plot.data()), plot.width(), plot.height(),
                       static_cast<qsizetype>(plot.bytes_per_line()), QImage::Format_RGB32);
    painter.drawImage(QPoint(plot_area_.left, plot_area_.top), image);
    text_out(painter, 0, 500, vector_text("", rectangle[0]));
    text_out(painter, 500, 0, vector_text("", rectangle[1]));
}

void view_drawing::draw(QPainter& painter, const QRect& client) {
    if (run_ != nullptr) {
        // The optimizer belongs to the running thread: only what its owner grew from the
        // published path is drawn.
        if (run_->plotted()) {
            draw_plot(painter, run_->plot(), run_->rectangle());
        }
        draw_guides(painter);
        draw_convergence_chart(painter, chart_area(client.width()), run_->chart(), chart_scale_);
        return;
    }
    if (!doc_.first_run()) {
        // Before the first result: how to begin.
        draw_empty_view_text(painter, client);
        return;
    }
    if (study_ && study_->picture && doc_.two_dimensional != 0) {
        draw_plot(painter, *study_->picture, doc_.first_run()->problem.rectangle);
        draw_guides(painter);
        write_results_file(*doc_.first_run());
        draw_study_table(painter, study_->table);
        draw_study_curves(painter, *study_);
        return;
    }
    if (study_) {
        // A study of other than two variables has no picture: the result's stays, and the
        // table stands for the results block, the chart and the details.
        draw_plot(painter, composed_picture().image, label_corners());
        draw_guides(painter);
        for (const results_block_line& line : picture_title(QFontMetrics(painter.font()))) {
            text_out(painter, line.x, line.y, line.text);
        }
        write_results_file(*doc_.first_run());
        draw_study_table(painter, study_->table);
        draw_study_curves(painter, *study_);
        return;
    }
    draw_plot(painter, composed_picture().image, label_corners());
    draw_guides(painter);
    for (const results_block_line& line : picture_title(QFontMetrics(painter.font()))) {
        text_out(painter, line.x, line.y, line.text);
    }
    // Drawn before the texts, so that every pixel of theirs stays as it is.
    draw_convergence_chart(painter, chart_area(client.width()), current_chart(), chart_scale_,
                           compared_charts(), chart_x_, replay_step_);
    write_results_file(*doc_.first_run());
    for (const results_block_line& line : results_block_lines(*doc_.first_run())) {
        text_out(painter, line.x, line.y, line.text);
    }
    for (const results_block_line& line : details_block()) {
        text_out(painter, line.x, line.y, line.text);
    }
}

std::vector<results_block_line> view_drawing::details_block() {
    std::vector<results_block_line> block;
    if (!doc_.first_run()) {
        return block;
    }
    const QPoint origin = details_origin();
    int y = origin.y();
    for (std::string& text : run_details_lines(*doc_.first_run(), current_chart())) {
        block.push_back({origin.x(), y, std::move(text)});
        y += details_line_spacing;
    }
    // A comparison lists every run below the first one's details; its key to the map.
    if (!doc_.compared_runs().empty()) {
        if (!comparison_lines_) {
            comparison_lines_ = comparison_table_lines(doc_.runs());
        }
        y += details_line_spacing / 2;
        for (const std::string& text : *comparison_lines_) {
            block.push_back({origin.x(), y, text});
            y += details_line_spacing;
        }
    }
    return block;
}

const result_picture& view_drawing::composed_picture() {
    // A changed problem empties the colour map's cache, and so the kept picture too.
    if (composed_revision_ != doc_.settings.map_revision) {
        composed_.reset();
    }
    if (!composed_) {
        if (doc_.two_dimensional != 0 && doc_.first_run()) {
            filled_colour_map(doc_.first_run()->problem);
        }
        // Every result has a picture; an empty one stands in should the document hold none.
        composed_ =
            paint_result_picture(doc_, pictures_, plot_area_, shown_slice_axes(), result_options())
                .value_or(result_picture{});
        composed_revision_ = doc_.settings.map_revision;
        slice_legend_.reset();
        if (composed_->kind == picture_kind::slice) {
            // The cache the slice was just composed from: the same inputs give it unchanged.
            slice_legend_ = legend_of(pictures_.slice.for_slice(
                doc_.settings.map_revision, doc_.first_run()->approximations().back(),
                shown_slice_axes()));
        }
        if (path_ends_marked_ && composed_->kind == picture_kind::map) {
            draw_path_ends(composed_->image, doc_.first_run()->approximations(), plot_area_,
                           result_options().shown(doc_.first_run()->problem.rectangle));
        }
    }
    return *composed_;
}

colour_cache& view_drawing::filled_colour_map(const optimization_problem& problem) {
    const plot_options options = result_options();
    colour_cache& cache =
        pictures_.map.for_revision(doc_.settings.map_revision, options.scaling, options.view);
    if (cache.empty()) {
        cache.fill(plot_area_, *problem.objective, options.shown(problem.rectangle),
                   map_thread_count(plot_area_), options.scaling);
    }
    legend_ = legend_of(cache);
    return cache;
}

bool view_drawing::run_shows_map() const {
    return run_ != nullptr && run_->plotted() && run_->rectangle()[0].size() == 2 &&
           run_->rectangle()[1].size() == 2;
}

plot_guides view_drawing::guides_of(const QFontMetrics& metrics,
                                    const std::array<RealVector, 2>& rectangle) const {
    const std::array<plot_axis, 2> axes = map_axes(rectangle);
    // Below the row of the first corner's label, which starts at the plot's bottom edge.
    return {.plot = QRect(plot_area_.left, plot_area_.top, clamp_to_int32(plot_area_.width()),
                          clamp_to_int32(plot_area_.height())),
            .across = axes[0],
            .upward = axes[1],
            .below = plot_area_.bottom + metrics.height() + 2,
            .legend = legend_,
            .key = {}};
}

std::optional<plot_guides> view_drawing::guides(const QFontMetrics& metrics) const {
    if (run_ != nullptr) {
        return run_shows_map() ? std::optional(guides_of(metrics, run_->rectangle()))
                               : std::nullopt;
    }
    if (shows_result() && doc_.two_dimensional == 0) {
        return picture_guides(metrics);
    }
    const std::optional<view_rectangle> shown = shown_rectangle();
    if (!shown) {
        return std::nullopt;
    }
    plot_guides map = guides_of(metrics, *shown);
    if (study_) {
        // The basins stand over the map of the whole rectangle, whatever the kept zoom.
        map.legend = study_->legend;
    } else {
        map.key = run_key(doc_.runs());
    }
    return map;
}

std::optional<plot_guides> view_drawing::picture_guides(const QFontMetrics& metrics) const {
    if (!composed_ || composed_revision_ != doc_.settings.map_revision ||
        composed_->kind == picture_kind::map) {
        return std::nullopt;
    }
    const picture_frame& frame = composed_->frame;
    // The frame's corners are (across, up) pairs: the bottom-left and the top-right.
    plot_guides shown{
        .plot = QRect(plot_area_.left, plot_area_.top, clamp_to_int32(plot_area_.width()),
                      clamp_to_int32(plot_area_.height())),
        .across = {frame.corners[0][0], frame.corners[1][0], frame.across_name},
        .upward = {frame.corners[0][1], frame.corners[1][1], frame.up_name},
        .below = plot_area_.bottom + metrics.height() + 2,
        .legend = std::nullopt,
        .key = {}};
    if (composed_->kind == picture_kind::slice) {
        // Below the slice's title, which stands under the first corner's label.
        for (const results_block_line& line : picture_title(metrics)) {
            shown.below = std::max(shown.below, line.y + metrics.height() + 2);
        }
        shown.legend = slice_legend_;
    }
    return shown;
}

void view_drawing::draw_guides(QPainter& painter) const {
    if (const std::optional<plot_guides> shown = guides(QFontMetrics(painter.font()))) {
        draw_plot_guides(painter, *shown);
    }
}

void view_drawing::set_path_ends_marked(bool marked) {
    if (marked != path_ends_marked_) {
        path_ends_marked_ = marked;
        composed_.reset();
    }
}

void view_drawing::set_contours(bool shown) {
    if (shown != plot_options_.contours) {
        plot_options_.contours = shown;
        composed_.reset();
    }
}

void view_drawing::set_log_colours(bool logarithmic, const QFontMetrics& metrics) {
    const colour_scaling scaling =
        logarithmic ? colour_scaling::logarithmic : colour_scaling::linear;
    if (scaling != plot_options_.scaling) {
        plot_options_.scaling = scaling;
        composed_.reset();
        // The legend follows the colours: the map is filled again now, as for a new result.
        if (doc_.two_dimensional != 0 && doc_.first_run() && run_ == nullptr) {
            filled_colour_map(doc_.first_run()->problem);
            extent_ = extent_.expandedTo(drawn_extent(metrics));
        }
    }
}

std::optional<figure_layout> view_drawing::figure() {
    if (!shows_result()) {
        return std::nullopt;
    }
    if (study_ && study_->picture && doc_.two_dimensional != 0) {
        // A study's basins over the map of the problem's rectangle.
        figure_parts parts{
            .picture = *study_->picture,
            .frame = {doc_.first_run()->problem.rectangle, coordinate_name(0), coordinate_name(1)},
            .legend = study_->legend,
            .key = {},
            .title = {}};
        return lay_out_figure(std::move(parts));
    }
    // Composed afresh from the kept colour maps: the picture shown, pixel for pixel.
    std::optional<figure_parts> parts = result_figure_parts(
        doc_, pictures_, plot_area_, shown_slice_axes(), result_options(), path_ends_marked_);
    if (!parts) {
        return std::nullopt;
    }
    return lay_out_figure(std::move(*parts));
}

std::optional<raster_surface> view_drawing::result_plot() {
    if (!shows_result()) {
        return std::nullopt;
    }
    if (study_ && study_->picture) {
        return study_->picture;
    }
    return composed_picture().image;
}

QImage view_drawing::chart_image(int view_width, const QFont& font, const QColor& background) {
    // A study's table stands where the chart stood: there is no chart to give.
    if (!shows_result() || study_) {
        return {};
    }
    const QRect area = chart_area(view_width);
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.translate(-area.topLeft());
    draw_convergence_chart(painter, area, current_chart(), chart_scale_, compared_charts(),
                           chart_x_);
    return image;
}

std::optional<std::string> view_drawing::results_text() {
    if (!shows_result()) {
        return std::nullopt;
    }
    std::ostringstream report = text_stream();
    if (study_) {
        for (const std::string& line : study_->table) {
            report << line << "\n";
        }
        return report.str();
    }
    write_results_report(report, *doc_.first_run());
    // The report, then the run details.
    std::vector<std::string> details = run_details_lines(*doc_.first_run(), current_chart());
    if (!doc_.compared_runs().empty()) {
        details.emplace_back();
        for (std::string& line : comparison_table_lines(doc_.runs())) {
            details.push_back(std::move(line));
        }
    }
    return results_with_details(report.str(), details);
}

std::optional<std::string> view_drawing::readout_at(int x, int y) const {
    if (run_ != nullptr) {
        return std::nullopt;
    }
    // The position maps through the frame of the picture shown.
    return cursor_readout(doc_, view_frame_.area(), x, y, shown_view());
}

}  // namespace lumora
