#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "ui/plot_guides_painter.h"

namespace lumora {

class ClumoraView;

// The strip that stands left of the view and shows the part of the view's guides that lies
// left of the view's left edge: the plot's vertical axis. The view keeps its coordinates (the
// plot's top-left corner at its (0, 0)), so clicks and positions mean what they always did;
// the strip draws the same guides with its painter moved right by its own width. It is as wide
// as those guides need, and never narrower than labels of a few digits need, so that the view
// does not move sideways from one result to the next.
class guides_margin : public QWidget {
    Q_OBJECT

  public:
    // guides gives the view's guides in the view's coordinates; none while it shows none.
    explicit guides_margin(std::function<std::optional<plot_guides>()> guides,
                           QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // The view's guides have changed: takes their width and paints them.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    [[nodiscard]] int needed_width() const;

    std::function<std::optional<plot_guides>()> guides_;
    int width_ = 0;
};

// The view with its guides' strip left of it, in one widget for the window's scroll area.
QWidget* with_guides_margin(ClumoraView& view);

}  // namespace lumora
