#pragma once

#include <QRect>
#include <QWidget>
#include <optional>

#include "presentation/colour_map.h"
#include "presentation/convergence_chart.h"
#include "presentation/plot_mapping.h"

class QPainter;

namespace lumora {

class ClumoraDoc;

// The document's only view: for a two-variable result the colour map with the path of the
// approximations and the two corner labels; for every result the seven-line results block and
// the convergence chart, and "results.txt" rewritten on each paint. A double-click on the map
// restarts the method from the clicked point.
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

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void OnDraw(QPainter& painter);
    // The chart of the document's result, computed when the result is new.
    const convergence_chart& current_chart();

    ClumoraDoc& doc_;
    colour_cache colour_cache_;
    // The chart's values are computed once per result: dropped when the document reports a
    // new result, and kept for the result they were computed from.
    std::optional<convergence_chart> chart_;
    const optimization* chart_source_ = nullptr;
    plot_area plot_area_ = view_plot_area;
};

}  // namespace lumora
