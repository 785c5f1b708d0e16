#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "presentation/convergence_chart.h"
#include "presentation/finished_run.h"
#include "presentation/picture_frame.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"
#include "ui/study_display.h"
#include "ui/view_drawing.h"

class QAction;
class QRubberBand;
class QImage;

namespace lumora {

class ClumoraDoc;
class live_run;
struct optimization_run;

// The document's only view. What it draws is view_drawing's: the plot with its corner labels,
// the results block and the convergence chart of the document's result, a study, or a run as
// its owner grows it. The view adds the mouse: a left double-click asks for a restart from the
// clicked point; the pointer over the map reads the point and the value there; the right
// button offers the picture, the chart and the results for other programs (view_exports), and
// the chart's scale.
class ClumoraView : public QWidget {
    Q_OBJECT

  public:
    explicit ClumoraView(const ClumoraDoc& doc, QWidget* parent = nullptr);

    // The first size: room for the plot with its lower label and for the results block beside
    // it, and more when what is shown needs more.
    [[nodiscard]] QSize sizeHint() const override;
    // What the view draws needs this much; a scroll area shows the rest of a smaller window.
    [[nodiscard]] QSize minimumSizeHint() const override;
    // The size that shows a result of two variables whole (the map with its axes and legend,
    // the results, the chart and the run details): what the first window is sized for.
    [[nodiscard]] QSize result_size_hint() const;

    [[nodiscard]] const plot_area& plot_rectangle() const { return drawing_.plot_rectangle(); }

    // Where the convergence chart of the current result or run stands: right of the result's
    // picture (or of a two-variable run's plot) and below the results block, from x = 500 to
    // the right edge (at least 380 wide) and from y = 160 to 500; for a run of other than two
    // variables the plot's place.
    [[nodiscard]] QRect chart_area() const { return drawing_.chart_area(width()); }
    // The convergence chart as it stands: during a run the one growing with the path, else the
    // kept chart of the document's result; none while that is not computed yet.
    [[nodiscard]] const convergence_chart* shown_chart() const { return drawing_.shown_chart(); }

    // The document's result has changed without a run (building one failed): the kept plot
    // and chart are made again at the next paint.
    void result_changed();

    // A run of problem is about to start: the picture its path is drawn over, for two
    // variables the colour map the result will show, for one the graph of the function; none
    // for any other number of variables.
    [[nodiscard]] std::optional<raster_surface> map_for_run(const optimization_problem& problem);
    // While a run goes on in another thread the view leaves the document alone and shows run,
    // which the run's owner keeps, grows (repainting the view when it changed) and hands back
    // with end_run: no results block, no report and no readout meanwhile. end_run, once the
    // document holds the run's outcome, goes back to the document's result; the chart grown
    // during the run becomes the result's when run carries it.
    void begin_run(const live_run& run);
    void end_run(finished_run run);
    // Whether the view shows a plot now (a two-variable result, or a run of two variables or
    // of one).
    [[nodiscard]] bool shows_plot() const { return drawing_.shows_plot(); }

    // The picture of the document's result as painted (the map and path of two variables, the
    // graph of one, the slice of more); none while there is no result and during a run.
    [[nodiscard]] std::optional<raster_surface> result_plot() { return drawing_.result_plot(); }
    // What that picture stands for along its edges; none while there is no result and during
    // a run.
    [[nodiscard]] std::optional<picture_frame> result_frame() { return drawing_.result_frame(); }

    // "Slice Coordinates…": asks which two coordinates the slice of a result of three or more
    // variables shows, and shows that slice.
    void choose_slice_coordinates();

    // The readout under the pointer follows the mouse while enabled; disabling clears it.
    // Runs switch it off while they change the result.
    void set_readout_enabled(bool enabled);

    // A finished study of the document's problem: its picture (for two variables) replaces the
    // plot and its table the results block, the chart and the details, until the document's
    // result changes. Copy Chart and Save Chart As have no chart to give meanwhile.
    void show_study(study_display study);
    [[nodiscard]] bool shows_study() const { return drawing_.shows_study(); }
    [[nodiscard]] const raster_surface* study_curves() const { return drawing_.study_curves(); }
    [[nodiscard]] QPoint study_curves_position() const { return drawing_.study_curves_position(); }
    [[nodiscard]] const study_display* shown_study() const { return drawing_.shown_study(); }
    // "Show Run…": asks for the number of one of the study's runs and asks for that run.
    void choose_study_run();

    // The scale of the chart, chosen in the context menu ("Value" or "Distance to the Best
    // (log)"): kept for every result and run until chosen again.
    [[nodiscard]] chart_scale shown_scale() const { return drawing_.shown_scale(); }
    void set_chart_scale(chart_scale scale);
    // What the chart's horizontal axis counts, chosen in the context menu ("Against Steps" or
    // "Against Evaluations"): kept for every result until chosen again.
    [[nodiscard]] chart_x shown_chart_x() const { return drawing_.shown_chart_x(); }
    void set_chart_x(chart_x axis);

    // Opens the context menu as the keyboard asks for it (Shift+F10, the Menu key): over the
    // middle of the result's picture when there is one, which offers the picture's items too,
    // else in the middle of the part of the view in sight.
    void open_context_menu_from_keyboard();

    // The actions of the context menu: the plot's picture, the results and the chart.
    void copy_picture();
    void save_picture_as();
    // Save Figure As…: the whole figure (picture, axes, legend, key, title) as PNG or SVG,
    // laid out and drawn as lumora-cli --figure draws it.
    void save_figure_as();
    // Enables Save Figure As… while a result is shown, whose figure it would write, and
    // disables it otherwise (before the first run, during a run); the File menu asks before it
    // opens, the context menu before it shows.
    void refresh_figure_action();
    // The figure laid out as save_figure_as writes it; none while there is no result.
    [[nodiscard]] std::optional<figure_layout> figure() { return drawing_.figure(); }
    // The figure as save_figure_as writes it as PNG; a null image while there is no result.
    [[nodiscard]] QImage figure_image();
    // The figure written to path as SVG, or else PNG; false when it could not be written.
    bool write_figure(const QString& path, bool svg);
    [[nodiscard]] QAction* save_figure_action() const { return save_figure_action_; }
    void copy_results();
    void copy_chart();
    void save_chart_as();
    // The convergence chart of the document's result as a picture of chart_area's size, in the
    // shown scale; a null image while there is no result, a run goes on or a study is shown.
    [[nodiscard]] QImage chart_image();
    // The axes and the colour legend around the plot shown, in the view's coordinates (the
    // vertical axis lies left of its left edge, where the strip of with_guides_margin shows
    // it); none without a plot.
    [[nodiscard]] std::optional<plot_guides> shown_guides() const {
        return drawing_.guides(fontMetrics());
    }

    // Whether the plot of a result rings the start and the end of its path; off at first, and
    // kept from one run to the next. Off, the plot is exactly the map with the path.
    void set_path_ends_marked(bool marked);
    [[nodiscard]] bool path_ends_marked() const { return drawing_.path_ends_marked(); }

    // Whether the colour map of two variables draws contour lines at its legend's borders, and
    // whether its colours are logarithmic; off at first, kept from one run to the next.
    void set_contours(bool shown);
    [[nodiscard]] bool contours() const { return drawing_.contours(); }
    void set_log_colours(bool logarithmic);
    [[nodiscard]] bool log_colours() const { return drawing_.log_colours(); }

    // The zoom of the map of a two-variable result: the rectangle it shows instead of the
    // problem's (see view_drawing::set_view); none shows the whole rectangle. The mouse zooms
    // too: the wheel about the point under the pointer (each notch 1.25 times), and a drag with
    // Shift held marks a rectangle to show.
    void set_view(std::optional<view_rectangle> view);
    [[nodiscard]] const view_rectangle* shown_view() const { return drawing_.shown_view(); }
    // The zoom the document keeps: the one shown, or the one a shown study hides for a while.
    [[nodiscard]] const view_rectangle* kept_view() const { return drawing_.kept_view(); }
    // The wheel's zoom: the rectangle shown zoomed by factor about the point under client
    // position (x, y), which stays under it; nothing off the map of a result.
    void zoom_at(QPoint position, double factor);
    // View > Zoom to the Path's End: a tenth of the problem's rectangle around the path's end.
    void zoom_to_path_end();
    // View > Whole Rectangle.
    void show_whole_rectangle() { set_view(std::nullopt); }

    // What Copy Results copies: the study's table while a study is shown, else the results
    // report and the run details; none while there is no result or a run goes on.
    [[nodiscard]] std::optional<std::string> results_text() { return drawing_.results_text(); }

    // The replay of the document's result: the last step of its longest run, none while there
    // is no result, during a run and while a study is shown.
    [[nodiscard]] std::optional<std::size_t> replay_last_step() const {
        return drawing_.replay_last_step();
    }
    // The step shown: the one chosen, else (the whole result) the last.
    [[nodiscard]] std::size_t replay_position() const;
    // Shows the result at step (at most the last): every path up to it, what the first run's
    // step looked at, a cursor on the chart.
    void show_replay_step(std::size_t step);
    // What the first run did at the step shown, for the step control; empty without a result.
    [[nodiscard]] QString replay_details() const;

  signals:
    // The replay's steps or the step shown changed (a run began or ended, a step was chosen).
    void replay_changed();
    // Space asked to play or pause the replay.
    void replay_play_requested();
    // A left-button double-click at (x, y) in the view's client coordinates.
    void restart_requested(int x, int y);
    // The text to show for the point under the pointer; empty when there is none.
    void readout_changed(const QString& text);
    // "Study from Many Starts…" was chosen in the plot's context menu.
    void study_requested();
    // A click on a run's faint curve or basin dot, or "Show Run…": the study's run to show, by
    // its index in the study's runs.
    void study_run_requested(std::size_t run);
    // "Runtime ECDF", "Average Runtime" or "Fixed Budget" was chosen for below a study's table.
    void study_curve_requested(study_curve curve);
    // What shown_guides gives may have changed.
    void guides_changed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Left and Right step the replay, Home and End go to its ends, Space plays or pauses it.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // The drawing's extent has changed: the scroll area and the paint follow it.
    void drawing_changed();
    void show_readout(const QString& text);

    view_drawing drawing_;
    const ClumoraDoc& doc_;
    // The rubber band of a Shift+drag over the map, from where the drag began; none otherwise.
    QRubberBand* band_ = nullptr;
    QPoint band_origin_;
    bool readout_enabled_ = true;
    QString readout_;
    QAction* copy_picture_action_ = nullptr;
    QAction* save_picture_action_ = nullptr;
    QAction* save_figure_action_ = nullptr;
    QAction* copy_results_action_ = nullptr;
    QAction* copy_chart_action_ = nullptr;
    QAction* save_chart_action_ = nullptr;
    QAction* study_action_ = nullptr;
    QAction* show_run_action_ = nullptr;
    // The curves below a study's table, one checked: by study_curve.
    QAction* curves_separator_ = nullptr;
    std::array<QAction*, 3> curve_actions_{};
    // The chart's scale: a checkable pair, set apart from the other items by a separator.
    QAction* scale_separator_ = nullptr;
    QAction* value_scale_action_ = nullptr;
    QAction* distance_scale_action_ = nullptr;
    QAction* x_separator_ = nullptr;
    QAction* steps_x_action_ = nullptr;
    QAction* evaluations_x_action_ = nullptr;
    QAction* slice_action_ = nullptr;
};

}  // namespace lumora
