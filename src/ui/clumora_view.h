#pragma once

#include <QWidget>

#include "presentation/colour_map.h"
#include "presentation/plot_mapping.h"

class QPainter;

namespace lumora {

class ClumoraDoc;

// The document's only view: for a two-variable result the colour map with the path of the
// approximations and the two corner labels; for every result the seven-line results block,
// and "results.txt" rewritten on each paint. A double-click on the map restarts the method
// from the clicked point.
class ClumoraView : public QWidget {
    Q_OBJECT

  public:
    explicit ClumoraView(ClumoraDoc& doc, QWidget* parent = nullptr);

    // Room for the plot with its lower label and for the results block beside it.
    [[nodiscard]] QSize sizeHint() const override;

    [[nodiscard]] const struct plot_area& plot_area() const { return plot_area_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void OnDraw(QPainter& painter);

    ClumoraDoc& doc_;
    colour_cache colour_cache_;
    struct plot_area plot_area_ = view_plot_area;
};

}  // namespace lumora
