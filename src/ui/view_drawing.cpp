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
#include "support/parallel_blocks.h"
#include "ui/chart_painter.h"
#include "ui/empty_view_text.h"

namespace lumora {

namespace {

// The details block: its lines stand as far apart as the results block's.
constexpr int details_line_spacing = 20;

// The results block is written for a column at x = 500 (results_block_lines); the texts and
// the chart right of the figure stand in a column from content_left on.
constexpr int results_column = 500;

// Where the convergence chart stands in a view of this width: in the column from
// content_left, below the results block.
QRect chart_area_at(int content_left, int view_width) {
    constexpr int top = 160;
    constexpr int smallest_width = 380;
    return {content_left, top, std::max(view_width - content_left, smallest_width), 500 - top};
}

// Where the run details' first line stands: below the chart.
QPoint details_origin(int content_left) {
    return {content_left, chart_area_at(content_left, 0).bottom() + 1 + 10};
}

// The column right of a figure standing with its picture's top-left pixel at the view's
// origin: past its right edge (its own margin keeps the two apart), and never left of the
// plot area's right edge.
int column_right_of(const figure_layout& layout) {
    return std::max(results_column, layout.width - layout.picture_left);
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

// A study's table where the results block stands: from the column's left edge, y = 20, a line
// every 16 pixels.
constexpr int study_table_y = 20;
constexpr int study_line_height = 16;

void draw_study_table(QPainter& painter, int left, const std::vector<std::string>& table) {
    int y = study_table_y;
    for (const std::string& line : table) {
        text_out(painter, left, y, line);
        y += study_line_height;
    }
}

// Where a study's runtime ECDF stands: below its table, after a blank line.
QPoint study_curves_origin(int left, const study_display& study) {
    const auto lines = static_cast<int>(std::min<std::size_t>(study.table.size(), 10000));
    return {left, study_table_y + (lines + 1) * study_line_height};
}

QImage image_of(const raster_surface& surface) {
    return {reinterpret_cast<const uchar*>(surface.data()), surface.width(), surface.height(),
            static_cast<qsizetype>(surface.bytes_per_line()), QImage::Format_RGB32};
}

void draw_study_curves(QPainter& painter, int left, const study_display& study) {
    if (study.curves) {
        painter.drawImage(study_curves_origin(left, study), image_of(*study.curves));
    }
}

// The room text_out takes for text at (x, y).
QRect text_extent(const QFontMetrics& metrics, int x, int y, const std::string& text) {
    return {x, y, metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

// The figure of a picture that the view draws while no result is shown or a study's basins
// stand for it: the picture with the axes of rectangle's first two coordinates and legend.
figure_layout map_figure(raster_surface picture, const std::array<RealVector, 2>& rectangle,
                         std::optional<colour_legend> legend) {
    figure_parts parts;
    parts.picture = std::move(picture);
    parts.frame = {rectangle, coordinate_name(0), coordinate_name(1)};
    parts.legend = std::move(legend);
    return lay_out_figure(std::move(parts));
}

}  // namespace

view_drawing::view_drawing(const ClumoraDoc& doc) : doc_(doc) {}

QRect view_drawing::figure_extent(const figure_layout& layout) const {
    // The picture's top-left pixel stands at the plot area's top-left corner.
    return {plot_area_.left - layout.picture_left, plot_area_.top - layout.picture_top,
            layout.width, layout.height};
}

QSize view_drawing::drawn_extent(const QFontMetrics& metrics) {
    if (!doc_.optimizer) {
        return {0, 0};
    }
    QRect extent;
    if (const drawn_figure* shown = shown_figure()) {
        extent |= figure_extent(shown->layout);
    }
    const int shift = content_left_ - results_column;
    for (const results_block_line& line : results_block_lines(*doc_.optimizer)) {
        extent |= text_extent(metrics, line.x + shift, line.y, line.text);
    }
    // The chart stretches to the right edge; it needs its smallest width.
    extent |= chart_area(0);
    // Positions are fixed from the top-left corner, so the extent starts there.
    return {extent.right() + 1, extent.bottom() + 1};
}

QSize view_drawing::typical_result_extent(const QFontMetrics& metrics) const {
    const std::array<RealVector, 2> square = {RealVector{-2.0, -2.0}, RealVector{2.0, 2.0}};
    // The levels of a map of both signs (as many as any map has), every value written as wide
    // as the legend writes one (six digits, a sign and an exponent) and a level holding 0: no
    // map's legend is wider or taller.
    colour_legend widest = legend_of(colour_scale(1.0, -1.0), 0);
    constexpr double wide_value = -1.23457e-15;
    for (legend_level& level : widest.levels) {
        level.low = wide_value;
        level.high = wide_value;
    }
    widest.smallest = wide_value;
    widest.largest = wide_value;
    if (!widest.levels.empty()) {
        widest.levels[widest.levels.size() / 2].holds_zero = true;
    }
    const figure_layout typical = map_figure(
        raster_surface(clamp_to_int32(plot_area_.width()), clamp_to_int32(plot_area_.height())),
        square, std::move(widest));
    const int left = column_right_of(typical);
    QRect extent = figure_extent(typical);
    extent |= chart_area_at(left, 0);
    constexpr int details_lines = 6;
    const QPoint details = details_origin(left);
    extent |= QRect(details.x(), details.y(), 1,
                    (details_lines - 1) * details_line_spacing + metrics.height());
    return {extent.right() + 1, extent.bottom() + 1};
}

QSize view_drawing::run_extent() {
    QRect extent;
    if (const drawn_figure* shown = shown_figure()) {
        extent |= figure_extent(shown->layout);
    }
    extent |= chart_area(0);
    return {extent.right() + 1, extent.bottom() + 1};
}

QRect view_drawing::chart_area(int view_width) const {
    return chart_area_at(content_left_, view_width);
}

const convergence_chart* view_drawing::shown_chart() const {
    if (run_ != nullptr) {
        return &run_->chart();
    }
    return chart_ ? &*chart_ : nullptr;
}

const convergence_chart& view_drawing::current_chart() {
    if (!chart_) {
        chart_ = chart_of_result(*doc_.optimizer);
        attach_evaluations(*chart_, *doc_.optimizer);
    }
    return *chart_;
}

void view_drawing::attach_evaluations(convergence_chart& chart, const optimization& run) const {
    for (const run_evaluations& made : run_evaluations_) {
        // Counts of a path of another length are of an earlier run of the same object.
        if (made.run == &run && made.counts.count() == run.approximations.size()) {
            chart.set_evaluations(made.counts);
            return;
        }
    }
}

std::vector<compared_chart> view_drawing::compared_charts() {
    if (!compared_values_) {
        compared_values_.emplace();
        for (const std::unique_ptr<optimization>& run : doc_.compared_runs) {
            compared_values_->push_back(chart_of_result(*run));
            attach_evaluations(compared_values_->back(), *run);
        }
    }
    std::vector<compared_chart> charts;
    for (std::size_t k = 0; k < compared_values_->size(); ++k) {
        const std::string_view name = method_name(doc_.compared_runs[k]->kind());
        charts.push_back({&(*compared_values_)[k],
                          QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))});
    }
    return charts;
}

bool view_drawing::shows_plot() const {
    return run_ != nullptr ? run_->plotted() : doc_.two_dimensional != 0 && doc_.optimizer;
}

bool view_drawing::shows_result() const {
    return run_ == nullptr && doc_.optimizer;
}

bool view_drawing::over_result_plot(QPoint point) const {
    return shows_result() && view_frame_.contains({point.x(), point.y()});
}

bool view_drawing::shows_slice() const {
    return shows_result() && doc_.two_dimensional == 0 &&
           picture_kind_for(result_dimension()) == picture_kind::slice;
}

std::size_t view_drawing::result_dimension() const {
    return doc_.optimizer ? doc_.optimizer->rectangle[1].size() : 0;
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
    drop_picture();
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
        drop_picture();
    }
}

std::optional<std::size_t> view_drawing::replay_last_step() const {
    if (!doc_.optimizer || run_ != nullptr || study_) {
        return std::nullopt;
    }
    std::size_t last = 0;
    for (const optimization* run : doc_.runs()) {
        if (!run->approximations.empty()) {
            last = std::max(last, run->approximations.size() - 1);
        }
    }
    return last;
}

const view_rectangle* view_drawing::shown_view() const {
    // A study's picture covers the whole rectangle: while it is shown, so do the axes, the
    // readout and the double-click.
    const bool holds = plot_options_.view && view_revision_ == doc_.settings.map_revision &&
                       doc_.two_dimensional != 0 && doc_.optimizer && run_ == nullptr && !study_;
    return holds ? &*plot_options_.view : nullptr;
}

std::optional<view_rectangle> view_drawing::shown_rectangle() const {
    if (doc_.two_dimensional == 0 || !doc_.optimizer || run_ != nullptr) {
        return std::nullopt;
    }
    const view_rectangle* view = shown_view();
    return view != nullptr ? *view : doc_.optimizer->rectangle;
}

std::optional<view_rectangle> view_drawing::problem_rectangle() const {
    if (doc_.two_dimensional == 0 || !doc_.optimizer || run_ != nullptr) {
        return std::nullopt;
    }
    return doc_.optimizer->rectangle;
}

std::optional<RealVector> view_drawing::path_end() const {
    if (!problem_rectangle() || doc_.optimizer->approximations.empty()) {
        return std::nullopt;
    }
    return doc_.optimizer->approximations.back();
}

void view_drawing::set_view(std::optional<view_rectangle> view, const QFontMetrics& metrics) {
    if (view && unusable_view(*view)) {
        return;
    }
    plot_options_.view = std::move(view);
    view_revision_ = doc_.settings.map_revision;
    drop_picture();
    // The legend and the axes follow the samples of the view: the map is filled now.
    if (doc_.two_dimensional != 0 && doc_.optimizer && run_ == nullptr) {
        filled_colour_map(*doc_.optimizer);
        extent_ = extent_.expandedTo(drawn_extent(metrics));
    }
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
    drop_picture();
    // The slice's coordinates hold for problems of one number of variables.
    if (result_dimension() != slice_dimension_) {
        slice_axes_ = {};
        slice_dimension_ = 0;
    }
    // The legend's levels are measured with the rest: the colour map is made here rather than
    // at the paint that follows.
    if (doc_.two_dimensional != 0 && doc_.optimizer) {
        filled_colour_map(*doc_.optimizer);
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

std::optional<raster_surface> view_drawing::map_for_run(const optimization& optimizer) {
    // One variable: the graph of the function; the result adds the path to it.
    run_frame_.reset();
    if (optimizer.rectangle[0].size() == 1 && optimizer.rectangle[1].size() == 1) {
        graph_picture graph =
            compose_function_graph(plot_area_, *optimizer.objective, optimizer.rectangle);
        run_frame_ = std::move(graph.frame);
        return std::move(graph.image);
    }
    if (!is_plotted_run(optimizer)) {
        return std::nullopt;
    }
    raster_surface map(clamp_to_int32(plot_area_.width()), clamp_to_int32(plot_area_.height()));
    if (shown_view() != nullptr) {
        // The run is drawn over the whole rectangle, which the kept map does not show.
        colour_cache whole;
        whole.fill(plot_area_, *optimizer.objective, optimizer.rectangle, hardware_thread_count(),
                   plot_options_.scaling);
        whole.paint(map);
        if (plot_options_.contours) {
            draw_contour_lines(map, whole);
        }
        legend_ = legend_of(whole);
        return map;
    }
    const colour_cache& cache = filled_colour_map(optimizer);
    cache.paint(map);
    if (plot_options_.contours) {
        draw_contour_lines(map, cache);
    }
    return map;
}

void view_drawing::begin_run(const live_run& run, const QFontMetrics& /*metrics*/) {
    // A new run replaces a study's picture at once.
    study_.reset();
    drop_picture();
    replay_step_.reset();
    run_ = &run;
    // The view takes in the run's plot and chart, so that it scrolls to all of them.
    extent_ = extent_.expandedTo(run_extent());
}

void view_drawing::end_run(finished_run run, const QFontMetrics& metrics) {
    // The chart grown during the run is the result's only when it comes from the run shown.
    const bool own_chart = run_ != nullptr && run.number == run_->number();
    run_ = nullptr;
    run_frame_.reset();
    figure_.reset();
    result_changed(metrics);
    run_evaluations_ = std::move(run.evaluations);
    if (own_chart && run.chart) {
        chart_ = std::move(run.chart);
        if (doc_.optimizer) {
            attach_evaluations(*chart_, *doc_.optimizer);
        }
    }
}

QPoint view_drawing::study_curves_position() const {
    return study_ ? study_curves_origin(content_left_, *study_) : QPoint();
}

std::optional<std::size_t> view_drawing::study_run_at(QPoint position) const {
    // As near as a hand can point: a few pixels.
    constexpr std::int32_t reach = 3;
    if (!study_) {
        return std::nullopt;
    }
    if (study_->curves) {
        const QPoint at = position - study_curves_origin(content_left_, *study_);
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
        const plot_area& plot = view_frame_.area();
        const QPoint at = position - QPoint(plot.left, plot.top);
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
    drop_picture();
    // The figure is the basins' now: the column right of it may move.
    extent_ = extent_.expandedTo(drawn_extent(metrics));
    // The view scrolls to the table's last line and its longest one, and to the curves below.
    int y = study_table_y;
    for (const std::string& line : study_->table) {
        const QRect room = text_extent(metrics, content_left_, y, line);
        extent_ = extent_.expandedTo({room.right() + 1, room.bottom() + 1});
        y += study_line_height;
    }
    if (study_->curves) {
        const QRect room(study_curves_origin(content_left_, *study_),
                         QSize(study_->curves->width(), study_->curves->height()));
        extent_ = extent_.expandedTo({room.right() + 1, room.bottom() + 1});
    }
}

void view_drawing::draw_shown_figure(QPainter& painter) {
    if (const drawn_figure* shown = shown_figure()) {
        // The figure is shown in one piece, straight from the surface's buffer: the window's
        // drawing is the figure's, pixel for pixel.
        painter.drawImage(figure_extent(shown->layout).topLeft(), image_of(shown->pixels));
    }
}

void view_drawing::draw(QPainter& painter, const QRect& client) {
    if (run_ != nullptr) {
        // The optimizer belongs to the running thread: only what its owner grew from the
        // published path is drawn. The run's picture grows from one paint to the next.
        figure_.reset();
        draw_shown_figure(painter);
        draw_convergence_chart(painter, chart_area(client.width()), run_->chart(), chart_scale_);
        return;
    }
    if (!doc_.optimizer) {
        // Before the first result: how to begin.
        draw_empty_view_text(painter, client);
        return;
    }
    // A study of other than two variables has no picture: the result's stays.
    draw_shown_figure(painter);
    write_results_file(*doc_.optimizer);
    if (study_) {
        // The table stands for the results block, the chart and the details.
        draw_study_table(painter, content_left_, study_->table);
        draw_study_curves(painter, content_left_, *study_);
        return;
    }
    // Drawn before the texts, so that every pixel of theirs stays as it is.
    draw_convergence_chart(painter, chart_area(client.width()), current_chart(), chart_scale_,
                           compared_charts(), chart_x_, replay_step_);
    const int shift = content_left_ - results_column;
    for (const results_block_line& line : results_block_lines(*doc_.optimizer)) {
        text_out(painter, line.x + shift, line.y, line.text);
    }
    for (const results_block_line& line : details_block()) {
        text_out(painter, line.x, line.y, line.text);
    }
}

std::vector<results_block_line> view_drawing::details_block() {
    std::vector<results_block_line> block;
    if (!doc_.optimizer) {
        return block;
    }
    const QPoint origin = details_origin(content_left_);
    int y = origin.y();
    for (std::string& text : run_details_lines(*doc_.optimizer, current_chart())) {
        block.push_back({origin.x(), y, std::move(text)});
        y += details_line_spacing;
    }
    // A comparison lists every run below the first one's details; its key to the map.
    if (!doc_.compared_runs.empty()) {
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
        drop_picture();
    }
    if (!composed_) {
        if (doc_.two_dimensional != 0 && doc_.optimizer) {
            filled_colour_map(*doc_.optimizer);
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
                doc_.settings.map_revision, doc_.optimizer->approximations.back(),
                shown_slice_axes()));
        }
        if (path_ends_marked_ && composed_->kind == picture_kind::map) {
            draw_path_ends(composed_->image, doc_.optimizer->approximations, plot_area_,
                           result_options().shown(doc_.optimizer->rectangle));
        }
    }
    return *composed_;
}

colour_cache& view_drawing::filled_colour_map(const optimization& optimizer) {
    const plot_options options = result_options();
    colour_cache& cache =
        pictures_.map.for_revision(doc_.settings.map_revision, options.scaling, options.view);
    if (cache.empty()) {
        cache.fill(plot_area_, *optimizer.objective, options.shown(optimizer.rectangle),
                   hardware_thread_count(), options.scaling);
    }
    legend_ = legend_of(cache);
    return cache;
}

bool view_drawing::run_shows_map() const {
    return run_ != nullptr && run_->plotted() && run_->rectangle()[0].size() == 2 &&
           run_->rectangle()[1].size() == 2;
}

plot_guides view_drawing::guides_of(const std::array<RealVector, 2>& rectangle) const {
    const std::array<plot_axis, 2> axes = map_axes(rectangle);
    const plot_area& plot = view_frame_.area();
    // The figure's bottom axis starts at the picture's bottom edge.
    return {.plot = QRect(plot.left, plot.top, clamp_to_int32(plot.width()),
                          clamp_to_int32(plot.height())),
            .across = axes[0],
            .upward = axes[1],
            .below = plot.bottom,
            .legend = legend_,
            .key = {}};
}

std::optional<plot_guides> view_drawing::guides() const {
    if (run_ != nullptr) {
        return run_shows_map() ? std::optional(guides_of(run_->rectangle())) : std::nullopt;
    }
    if (shows_result() && doc_.two_dimensional == 0) {
        return picture_guides();
    }
    const std::optional<view_rectangle> shown = shown_rectangle();
    if (!shown) {
        return std::nullopt;
    }
    plot_guides map = guides_of(*shown);
    if (!study_) {
        map.key = run_key(doc_.runs());
    }
    return map;
}

std::optional<plot_guides> view_drawing::picture_guides() const {
    if (!composed_ || composed_revision_ != doc_.settings.map_revision ||
        composed_->kind == picture_kind::map) {
        return std::nullopt;
    }
    const picture_frame& frame = composed_->frame;
    // The frame's corners are (across, up) pairs: the bottom-left and the top-right.
    const plot_area& plot = view_frame_.area();
    plot_guides shown{.plot = QRect(plot.left, plot.top, clamp_to_int32(plot.width()),
                                    clamp_to_int32(plot.height())),
                      .across = {frame.corners[0][0], frame.corners[1][0], frame.across_name},
                      .upward = {frame.corners[0][1], frame.corners[1][1], frame.up_name},
                      .below = plot.bottom,
                      .legend = std::nullopt,
                      .key = {}};
    if (composed_->kind == picture_kind::slice) {
        shown.legend = slice_legend_;
    }
    return shown;
}

void view_drawing::set_path_ends_marked(bool marked) {
    if (marked != path_ends_marked_) {
        path_ends_marked_ = marked;
        drop_picture();
    }
}

void view_drawing::set_contours(bool shown) {
    if (shown != plot_options_.contours) {
        plot_options_.contours = shown;
        drop_picture();
    }
}

void view_drawing::set_log_colours(bool logarithmic, const QFontMetrics& metrics) {
    const colour_scaling scaling =
        logarithmic ? colour_scaling::logarithmic : colour_scaling::linear;
    if (scaling != plot_options_.scaling) {
        plot_options_.scaling = scaling;
        drop_picture();
        // The legend follows the colours: the map is filled again now, as for a new result.
        if (doc_.two_dimensional != 0 && doc_.optimizer && run_ == nullptr) {
            filled_colour_map(*doc_.optimizer);
            extent_ = extent_.expandedTo(drawn_extent(metrics));
        }
    }
}

void view_drawing::drop_picture() {
    composed_.reset();
    figure_.reset();
}

std::optional<figure_layout> view_drawing::build_figure() {
    if (run_ != nullptr) {
        if (!run_->plotted()) {
            return std::nullopt;
        }
        if (run_frame_) {
            // A graph: its frame came with the picture the run draws over.
            figure_parts parts;
            parts.picture = run_->plot();
            parts.frame = *run_frame_;
            return lay_out_figure(std::move(parts));
        }
        return map_figure(run_->plot(), run_->rectangle(),
                          run_shows_map() ? legend_ : std::nullopt);
    }
    if (!doc_.optimizer) {
        return std::nullopt;
    }
    if (study_ && study_->picture && doc_.two_dimensional != 0) {
        // A study's basins over the map of the problem's rectangle.
        return map_figure(*study_->picture, doc_.optimizer->rectangle, legend_);
    }
    // The picture kept, with the parts lumora-cli --figure puts around it.
    return lay_out_figure(
        figure_parts_of(doc_, pictures_, composed_picture(), shown_slice_axes(), result_options()));
}

const view_drawing::drawn_figure* view_drawing::shown_figure() {
    if (!figure_ || (run_ == nullptr && composed_revision_ != doc_.settings.map_revision)) {
        figure_.reset();
        std::optional<figure_layout> layout = build_figure();
        if (!layout) {
            return nullptr;
        }
        raster_surface pixels = draw_figure(*layout);
        figure_.emplace(drawn_figure{std::move(*layout), std::move(pixels)});
        const figure_layout& shown = figure_->layout;
        // Everything the view maps a position through, and the column right of the figure,
        // follow the figure's layout.
        view_frame_ = shown.frame.seen_from(
            {shown.picture_left - plot_area_.left, shown.picture_top - plot_area_.top});
        content_left_ = column_right_of(shown);
    }
    return &*figure_;
}

const raster_surface* view_drawing::figure_pixels() {
    const drawn_figure* shown = shown_figure();
    return shown != nullptr ? &shown->pixels : nullptr;
}

QPoint view_drawing::figure_origin() {
    const drawn_figure* shown = shown_figure();
    if (shown == nullptr) {
        return {};
    }
    return {shown->layout.picture_left - plot_area_.left,
            shown->layout.picture_top - plot_area_.top};
}

std::optional<figure_layout> view_drawing::figure() {
    if (!shows_result()) {
        return std::nullopt;
    }
    const drawn_figure* shown = shown_figure();
    return shown != nullptr ? std::optional(shown->layout) : std::nullopt;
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
    write_results_report(report, *doc_.optimizer);
    // The report, then the run details.
    std::vector<std::string> details = run_details_lines(*doc_.optimizer, current_chart());
    if (!doc_.compared_runs.empty()) {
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
    // The position maps through the frame of the figure shown.
    return cursor_readout(doc_, view_frame_.area(), x, y, shown_view());
}

}  // namespace lumora
