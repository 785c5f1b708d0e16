#pragma once

#include <QWidget>

namespace lumora {

class ClumoraView;

// A strip beside the view that shows the part of the view's figure lying beyond the view's
// edge: left of it the vertical axis, above it the title and the top of the highest label. The
// view keeps its coordinates (the picture's top-left pixel at its (0, 0)), so clicks and
// positions mean what they always did; the strip blits the same figure, placed so that it
// continues the view's drawing pixel for pixel. It is as wide (left) or as tall (above) as the
// figure needs, and never less than a figure of labels of a few digits needs, so that the view
// does not move from one result to the next more than the figure asks.
class guides_margin : public QWidget {
    Q_OBJECT

  public:
    enum class side { left, above };

    guides_margin(ClumoraView& view, side where, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // The view's figure has changed: takes its size and paints it.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    [[nodiscard]] int needed_room() const;

    ClumoraView& view_;
    side side_;
    int room_ = 0;  // the strip's width (left) or height (above)
};

// The view with its figure's strips left of and above it, in one widget for the window's
// scroll area.
QWidget* with_guides_margin(ClumoraView& view);

}  // namespace lumora
