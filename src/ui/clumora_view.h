#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <cstddef>
#include <optional>

#include "numeric/real_vector.h"

#include "presentation/colour_map.h"
#include "presentation/convergence_chart.h"
#include "presentation/path_composer.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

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
// the clicked point.
class ClumoraView : public QWidget {
    Q_OBJECT

  public:
    explicit ClumoraView(ClumoraDoc& doc, QWidget* parent = nullptr);

    // Room for the plot with its lower label and for the results block beside it.
    [[nodiscard]] QSize sizeHint() const override;

    [[nodiscard]] const plot_area& plot_rectangle() const { return plot_area_; }

    // Where the convergence chart of the current result stands: for two variables right of the
    // plot and below the results block, from x = 500 to the right edge (at least 380 wide) and
    // from y = 160 to 500; for any other number of variables the plot's place.
    [[nodiscard]] QRect chart_area() const;

    // The document's result has changed: the kept plot is built again at the next paint.
    void result_changed();

    // While optimizer runs on another thread the view leaves the document alone and shows the
    // run as it goes: for two variables the colour map at once, with the path published so
    // far drawn over it by advance_run; no results block and no report. end_run goes back to
    // the document's result.
    void begin_run(const optimization& optimizer);
    void advance_run();
    void end_run();
    // Whether the view shows a plot now (a two-variable result or run).
    [[nodiscard]] bool shows_plot() const;

  signals:
    // A left-button double-click at (x, y) in the view's client coordinates.
    void restart_requested(int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void OnDraw(QPainter& painter);
    // The chart of the document's result, computed when the result is new.
    const convergence_chart& current_chart();

    // The plot and its two corner labels.
    void draw_plot(QPainter& painter, const raster_surface& plot,
                   const std::array<RealVector, 2>& rectangle) const;
    // The plot of the document's two-variable result, built when it is missing or stale.
    const raster_surface& composed_plot();

    ClumoraDoc& doc_;
    colour_cache colour_cache_;
    // The chart's values are computed once per result: dropped when the document reports a
    // new result, and kept for the result they were computed from.
    std::optional<convergence_chart> chart_;
    const optimization* chart_source_ = nullptr;
    plot_area plot_area_ = view_plot_area;
    std::optional<raster_surface> composed_;

    struct live_run {
        const path_store* path = nullptr;
        std::array<RealVector, 2> rectangle;
        bool plotted = false;
        path_composer composer;  // draws the published path into composed_, piece by piece
    };
    std::optional<live_run> live_;
};

}  // namespace lumora
