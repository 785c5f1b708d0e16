#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numeric/real_vector.h"
#include "presentation/colour_legend.h"
#include "presentation/convergence_chart.h"
#include "presentation/figure_frame.h"
#include "presentation/finished_run.h"
#include "presentation/picture_frame.h"
#include "presentation/plot_composition.h"
#include "presentation/plot_mapping.h"
#include "presentation/plot_view.h"
#include "presentation/raster_surface.h"
#include "presentation/result_figure.h"
#include "presentation/result_picture.h"
#include "presentation/results_report.h"
#include "support/checked_conversion.h"
#include "ui/chart_painter.h"
#include "ui/plot_guides_painter.h"
#include "ui/study_display.h"

class QColor;
class QFont;
class QFontMetrics;
class QImage;
class QPainter;

namespace lumora {

class ClumoraDoc;
class live_run;
struct optimization_run;

// What the view draws, and the caches that make a repaint cheap: for every result a picture in
// the plot area with its two corner labels (for two variables the composed plot, colour map and
// path; for one the graph of the function; for more the slice through the result, titled with
// the coordinates it fixes), the results block, the run details and the convergence chart; a
// study's picture and table; a running run's plot and chart as its owner grows them; before the
// first result how to begin. The composed plot and the chart are kept between paints and made again
// only when the result or the map changes. Drawing reads the document and writes nothing to it; it
// rewrites "results.txt" on each paint of a result.
class view_drawing {
  public:
    explicit view_drawing(const ClumoraDoc& doc);

    // Draws everything into a client area of the size of client, whose top-left corner is the
    // origin, in the painter's font.
    void draw(QPainter& painter, const QRect& client);

    // The room everything drawn takes, from the client area's top-left corner.
    [[nodiscard]] QSize extent() const { return extent_; }
    // What a result of two variables needs, for a first window that shows one whole: the plot
    // over the default square with its axes and a legend of levels on both sides of 0 (the
    // tallest a colour map has), the results block, the chart and the six lines of the run
    // details.
    [[nodiscard]] QSize typical_result_extent(const QFontMetrics& metrics) const;

    [[nodiscard]] const plot_area& plot_rectangle() const { return plot_area_; }
    // The frame the picture's pixels map through, in the view's coordinates: the picture's
    // top-left pixel at the view's origin. The readout and the test of a position on the
    // picture go through it.
    [[nodiscard]] const figure_frame& view_frame() const { return view_frame_; }
    // Where the convergence chart stands in a view of this width: beside the plot area, right
    // of it and below the results block, from x = 500 to the right edge (at least 380 wide) and
    // from y = 160 to 500.
    [[nodiscard]] static QRect chart_area(int view_width);
    // The convergence chart as it stands: during a run the one growing with the path, else the
    // kept chart of the document's result; none while that is not computed yet.
    [[nodiscard]] const convergence_chart* shown_chart() const;
    // The scale the chart is drawn in, on screen and in chart_image: the values (at first) or
    // their distances to the best on a log scale. It stays as set, whatever the result.
    [[nodiscard]] chart_scale shown_scale() const { return chart_scale_; }
    void set_chart_scale(chart_scale scale) { chart_scale_ = scale; }
    // What the chart's horizontal axis counts, on screen and in chart_image: the steps (at
    // first) or the evaluations each run had made; it stays as set, whatever the result. A run
    // in progress is charted against its steps.
    [[nodiscard]] chart_x shown_chart_x() const { return chart_x_; }
    void set_chart_x(chart_x axis) { chart_x_ = axis; }

    // Whether a plot is shown (a two-variable result, or a run of two variables or of one, whose
    // graph shows from its start), a run, a study, a result of the document (and no run).
    [[nodiscard]] bool shows_plot() const;
    [[nodiscard]] bool shows_run() const { return run_ != nullptr; }
    [[nodiscard]] bool shows_study() const { return study_.has_value(); }
    // The runtime ECDF of the study shown, if any, and where it stands in the view.
    [[nodiscard]] const raster_surface* study_curves() const {
        return study_ && study_->curves ? &*study_->curves : nullptr;
    }
    [[nodiscard]] QPoint study_curves_position() const;
    [[nodiscard]] const study_display* shown_study() const { return study_ ? &*study_ : nullptr; }
    // The study's run whose faint curve or basin dot lies at position, if any: its index in the
    // study's runs.
    [[nodiscard]] std::optional<std::size_t> study_run_at(QPoint position) const;
    [[nodiscard]] bool shows_result() const;
    // Whether point lies on the picture of the document's result.
    [[nodiscard]] bool over_result_plot(QPoint point) const;
    // Whether the document's result is shown as a slice (three or more variables, no run).
    [[nodiscard]] bool shows_slice() const;

    // The two coordinates the slice shows: those last chosen for a problem of the result's
    // number of variables, else x_1 and x_2.
    [[nodiscard]] slice_axes shown_slice_axes() const;
    // Chooses the coordinates of the slice for problems of the result's number of variables;
    // they are kept until a result of another number is shown. Axes that do not fit it are
    // ignored.
    void set_slice_axes(slice_axes axes);
    // The number of variables of the document's result; 0 while there is none.
    [[nodiscard]] std::size_t result_dimension() const;
    // What the picture of the document's result stands for along its edges (the values at its
    // corners and the names of its axes), for axes and a legend drawn around it; none while
    // no result is shown.
    [[nodiscard]] std::optional<picture_frame> result_frame();

    // The document's result has changed: the kept plot and chart are made again at the next
    // paint, a study's picture is dropped, and the extent is measured in metrics again.
    void result_changed(const QFontMetrics& metrics);

    // The picture a run of problem draws its path over: for a run of two variables the colour
    // map the result will show, made again when the problem has changed since; for one the
    // graph of the function without the path; none for any other.
    [[nodiscard]] std::optional<raster_surface> map_for_run(const optimization_problem& problem);
    // Shows run, which its owner keeps and grows, until end_run; the extent takes in its plot
    // and chart.
    void begin_run(const live_run& run, const QFontMetrics& metrics);
    // Back to the document's result, which now holds the run's outcome; the run's chart
    // becomes the result's when it is given for the run that was shown.
    void end_run(finished_run run, const QFontMetrics& metrics);

    // A finished study: its picture (if it has one) replaces the plot and its table the results
    // block, the chart and the details, until the document's result changes. The extent takes
    // in the table, written in metrics.
    void show_study(study_display study, const QFontMetrics& metrics);

    // The whole figure of the document's result laid out, as lumora-cli --figure lays it out:
    // the picture shown (a study's too) with its axes, the legend of its colours, the key of a
    // comparison and the slice's title; none while there is no result and during a run.
    [[nodiscard]] std::optional<figure_layout> figure();

    // The picture of the document's result as painted (map and path or a study's picture, the
    // graph, the slice); none while there is no result and during a run.
    [[nodiscard]] std::optional<raster_surface> result_plot();
    // The convergence chart of the document's result as a picture of chart_area's size on
    // background, in the shown scale; a null image while there is no result, a run goes on or
    // a study is shown.
    [[nodiscard]] QImage chart_image(int view_width, const QFont& font, const QColor& background);
    // The results as text: the study's table while a study is shown, else the results report
    // and the run details; none while there is no result or a run goes on.
    [[nodiscard]] std::optional<std::string> results_text();
    // The readout for the point under (x, y): none off the plot and during a run.
    [[nodiscard]] std::optional<std::string> readout_at(int x, int y) const;

    // The guides of the picture shown, derived from what its edges stand for (its frame): for
    // the colour map of two variables x_1 below it and x_2 left of it (reaching left of the client
    // area) and the legend of its colours below them; for the graph of one variable x_1 below
    // and the value f(x_1) left; for the slice its two coordinates and the legend of the slice's
    // colours, below its title. None during a run of other than two variables and while no
    // picture is shown. metrics are those of the font the corner labels are written in.
    [[nodiscard]] std::optional<plot_guides> guides(const QFontMetrics& metrics) const;

    // Whether the colour map of a two-variable result rings the start and the end of its path
    // (path_markers); kept from one result to the next. A run's plot shows the path as it
    // grows, unmarked.
    void set_path_ends_marked(bool marked);
    [[nodiscard]] bool path_ends_marked() const { return path_ends_marked_; }

    // Whether the colour map of two variables (of a result and of a run) draws contour lines at
    // its legend's borders, and whether its colours are logarithmic; both kept from one result to
    // the next, off at first.
    void set_contours(bool shown);
    [[nodiscard]] bool contours() const { return plot_options_.contours; }
    // The legend follows the colours; the extent takes it in, measured in metrics.
    void set_log_colours(bool logarithmic, const QFontMetrics& metrics);
    [[nodiscard]] bool log_colours() const {
        return plot_options_.scaling == colour_scaling::logarithmic;
    }

    // The rectangle the plot of a two-variable result shows instead of the problem's (a zoom):
    // the map is sampled over it at full resolution, its legend and axes follow, and the path,
    // the readout and the double-click map through it. None shows the whole rectangle. A view
    // holds for the problem it was set for: a changed problem shows its whole rectangle again.
    // A run in progress, and a study's picture, are drawn over the whole rectangle.
    void set_view(std::optional<view_rectangle> view, const QFontMetrics& metrics);
    // The view shown, or none while the whole rectangle (or no map of two variables) is shown.
    [[nodiscard]] const view_rectangle* shown_view() const;
    // The view of the document's result whether shown or not: a study's picture hides it for a
    // while, and the document keeps it meanwhile.
    [[nodiscard]] const view_rectangle* kept_view() const;
    // The rectangle the map of the document's result shows: the view, else the problem's; none
    // without a result of two variables.
    [[nodiscard]] std::optional<view_rectangle> shown_rectangle() const;
    // The problem's rectangle and the path's last element, for a two-variable result shown.
    [[nodiscard]] std::optional<view_rectangle> problem_rectangle() const;
    [[nodiscard]] std::optional<RealVector> path_end() const;

    // The step the document's result is replayed at: the map draws every path up to it and
    // what the step looked at, the chart a cursor there. None shows the whole result; a run
    // or a new result shows it whole again.
    void set_replay_step(std::optional<std::size_t> step);
    [[nodiscard]] std::optional<std::size_t> replay_step() const { return replay_step_; }
    // The last step of the longest of the result's runs; none without a result or during a
    // run or a study.
    [[nodiscard]] std::optional<std::size_t> replay_last_step() const;

  private:
    // The chart of the document's result, computed when the result is new.
    const convergence_chart& current_chart();
    // The charts of a comparison's further runs, with their methods' names; none for a single
    // run.
    std::vector<compared_chart> compared_charts();
    // Extent of everything draw shows for the document's result.
    [[nodiscard]] QSize drawn_extent(const QFontMetrics& metrics) const;
    // The same for the run shown: its plot with the corner labels, and its chart.
    [[nodiscard]] QSize run_extent(const QFontMetrics& metrics) const;

    // The run details' lines with their top-left corners: at x = 500, below the chart, 20 pixels
    // apart.
    [[nodiscard]] std::vector<results_block_line> details_block();

    // The plot and its two corner labels.
    void draw_plot(QPainter& painter, const raster_surface& plot,
                   const std::array<RealVector, 2>& rectangle) const;
    // The axes and the legend around the picture shown, where it has them.
    void draw_guides(QPainter& painter) const;
    // The picture of the document's result, built when it is missing or stale.
    const result_picture& composed_picture();
    // The colour map's cache for the current map revision, filled for problem when empty,
    // and its legend taken.
    colour_cache& filled_colour_map(const optimization_problem& problem);
    // The guides of the graph or the slice composed, from its frame; none before it is composed.
    [[nodiscard]] std::optional<plot_guides> picture_guides(const QFontMetrics& metrics) const;
    // The guides around a colour map of rectangle.
    [[nodiscard]] plot_guides guides_of(const QFontMetrics& metrics,
                                        const std::array<RealVector, 2>& rectangle) const;
    // Whether the run shown draws a colour map of two variables.
    [[nodiscard]] bool run_shows_map() const;
    // The corners the labels of the result's picture show: the rectangle's, or for a slice its
    // two coordinates of them.
    [[nodiscard]] std::array<RealVector, 2> label_corners() const;
    // The title of the result's picture with the top-left corner of each of its lines: for a
    // slice the coordinates it fixes, from the second row below the plot (under the first
    // corner's label) down, 20 pixels apart, each line as long as fits the plot's width; no
    // lines for any other picture.
    [[nodiscard]] std::vector<results_block_line> picture_title(const QFontMetrics& metrics) const;

    const ClumoraDoc& doc_;
    kept_pictures pictures_;
    // The chart's values are computed once per result: dropped whenever the result changes.
    std::optional<convergence_chart> chart_;
    // The table of a comparison's runs, made with the chart and dropped with it.
    std::optional<std::vector<std::string>> comparison_lines_;
    // The charts of a comparison's further runs, made once per result.
    std::optional<std::vector<convergence_chart>> compared_values_;
    plot_area plot_area_ = view_plot_area;
    figure_frame view_frame_ = figure_frame::of_picture({}, view_plot_area.left, view_plot_area.top,
                                                        clamp_to_int32(view_plot_area.width()),
                                                        clamp_to_int32(view_plot_area.height()));
    std::optional<result_picture> composed_;
    std::uint64_t composed_revision_ = 0;  // the settings' map revision composed_ shows
    // The slice's coordinates as last chosen, and the number of variables they were chosen for.
    slice_axes slice_axes_;
    std::size_t slice_dimension_ = 0;
    const live_run* run_ = nullptr;  // the run's owner keeps it until end_run
    std::optional<study_display> study_;
    chart_scale chart_scale_ = chart_scale::value;
    chart_x chart_x_ = chart_x::steps;
    // The evaluations step by step of the runs last made, for the charts of those still the
    // document's.
    std::vector<run_evaluations> run_evaluations_;
    // The chart of run with its counts when they are the run's.
    void attach_evaluations(convergence_chart& chart, const optimization_run& run) const;
    QSize extent_;                         // of the current result, and of the run shown
    std::optional<colour_legend> legend_;  // of the colour map last filled or used
    // The legend of the slice's colours, taken when its picture is composed.
    std::optional<colour_legend> slice_legend_;
    bool path_ends_marked_ = false;
    // Its view is the one set, for the map revision view_revision_.
    plot_options plot_options_;
    std::uint64_t view_revision_ = 0;
    std::optional<std::size_t> replay_step_;
    // The options the result's picture is drawn with: the view only while it holds.
    [[nodiscard]] plot_options result_options() const;
};

}  // namespace lumora
