#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "numeric/real_vector.h"

#include "presentation/colour_map.h"
#include "presentation/convergence_chart.h"
#include "presentation/finished_run.h"
#include "presentation/growing_chart.h"
#include "presentation/path_composer.h"
#include "presentation/plot_composition.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"
#include "presentation/results_report.h"
#include "ui/study_display.h"

class QAction;
class QImage;
class QPainter;

namespace lumora {

class ClumoraDoc;
class optimization;
class path_store;

// The document's only view: for a two-variable result the colour map with the path of the
// approximations and the two corner labels; for every result the seven-line results block and
// the convergence chart, and "results.txt" rewritten on each paint. The composed plot (map and
// path) is kept between paints and built again only when the result or the map changes, so a
// repaint costs the same however long the path is. A left double-click asks for a restart from
// the clicked point; the pointer over the map reads the point and the value there; the right
// button over the map offers the picture and the results for other programs.
class ClumoraView : public QWidget {
    Q_OBJECT

  public:
    explicit ClumoraView(const ClumoraDoc& doc, QWidget* parent = nullptr);

    // The first size: room for the plot with its lower label and for the results block beside
    // it, and more when what is shown needs more.
    [[nodiscard]] QSize sizeHint() const override;
    // What the view draws needs this much; a scroll area shows the rest of a smaller window.
    [[nodiscard]] QSize minimumSizeHint() const override;

    [[nodiscard]] const plot_area& plot_rectangle() const { return plot_area_; }

    // Where the convergence chart of the current result or run stands: for two variables right
    // of the plot and below the results block, from x = 500 to the right edge (at least 380
    // wide) and from y = 160 to 500; for any other number of variables the plot's place.
    [[nodiscard]] QRect chart_area() const;
    // The convergence chart as it stands: during a run the one growing with the path, else the
    // kept chart of the document's result; none while that is not computed yet.
    [[nodiscard]] const convergence_chart* shown_chart() const;

    // The document's result has changed without a run (building one failed): the kept plot
    // and chart are made again at the next paint.
    void result_changed();

    // While optimizer runs on another thread the view leaves the document alone and shows the
    // run as it goes: for two variables the colour map at once, with the path published so
    // far drawn over it by advance_run, and the convergence chart grown by advance_run from
    // the same path with the view's own objective; no results block and no report. number
    // identifies the run. end_run, once the document holds the run's outcome, goes back to
    // the document's result; the chart, completed, becomes the result's when the run is the
    // one begun and its result was kept.
    void begin_run(const optimization& optimizer, std::uint64_t number);
    void advance_run();
    void end_run(const finished_run& run);
    // Whether the view shows a plot now (a two-variable result or run).
    [[nodiscard]] bool shows_plot() const;

    // The plot of the document's two-variable result as painted (map and path); none for any
    // other result and during a run.
    [[nodiscard]] std::optional<raster_surface> result_plot();

    // The readout under the pointer follows the mouse while enabled; disabling clears it.
    // Runs switch it off while they change the result.
    void set_readout_enabled(bool enabled);

    // A finished study of the document's problem: its picture replaces the plot and its table
    // the results block and the chart, until the document's result changes.
    void show_study(study_display study);
    [[nodiscard]] bool shows_study() const { return study_.has_value(); }

    // The actions of the context menu: the plot's picture, the results and the chart.
    void copy_picture();
    void save_picture_as();
    void copy_results();
    void copy_chart();
    void save_chart_as();
    // The convergence chart of the document's result as a picture of chart_area's size; a null
    // image while there is no result or a run goes on.
    [[nodiscard]] QImage chart_image();

  signals:
    // A left-button double-click at (x, y) in the view's client coordinates.
    void restart_requested(int x, int y);
    // The text to show for the point under the pointer; empty when there is none.
    void readout_changed(const QString& text);
    // "Study from Many Starts…" was chosen in the plot's context menu.
    void study_requested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void OnDraw(QPainter& painter);
    // The chart of the document's result, computed when the result is new.
    const convergence_chart& current_chart();
    // chart_area for a view of this width, beside a plot or in its place.
    [[nodiscard]] QRect chart_area_at_width(int view_width, bool beside_plot) const;
    // Extent of everything OnDraw draws for the document's result, from the client area's
    // top-left corner.
    [[nodiscard]] QSize drawn_extent() const;
    // The same for the run that goes on: its plot with the corner labels, and its chart.
    [[nodiscard]] QSize run_extent() const;
    void show_readout(const QString& text);

    // The run details' lines with their top-left corners: at x = 500, below the chart where
    // it stands beside the plot, else below the results block; 20 pixels apart.
    [[nodiscard]] std::vector<results_block_line> details_block();
    // Where details_block's first line stands.
    [[nodiscard]] QPoint details_origin() const;

    // The plot and its two corner labels.
    void draw_plot(QPainter& painter, const raster_surface& plot,
                   const std::array<RealVector, 2>& rectangle) const;
    // The plot of the document's two-variable result, built when it is missing or stale.
    const raster_surface& composed_plot();

    const ClumoraDoc& doc_;
    kept_colour_map colour_map_;
    // The chart's values are computed once per result: dropped whenever the result changes.
    std::optional<convergence_chart> chart_;
    plot_area plot_area_ = view_plot_area;
    std::optional<raster_surface> composed_;
    std::uint64_t composed_revision_ = 0;  // the settings' map revision composed_ shows

    struct live_run {
        const path_store* path = nullptr;
        std::array<RealVector, 2> rectangle;
        bool plotted = false;
        path_composer composer;  // draws the published path into composed_, piece by piece
        growing_chart chart;
        std::uint64_t number = 0;
    };
    std::optional<live_run> live_;

    QSize extent_;  // drawn_extent() of the current result
    bool readout_enabled_ = true;
    QString readout_;
    QAction* copy_picture_action_ = nullptr;
    QAction* save_picture_action_ = nullptr;
    QAction* copy_results_action_ = nullptr;
    QAction* copy_chart_action_ = nullptr;
    QAction* save_chart_action_ = nullptr;
    QAction* study_action_ = nullptr;
    std::optional<study_display> study_;
};

}  // namespace lumora
