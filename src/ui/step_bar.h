#pragma once

#include <QDockWidget>
#include <QTimer>

class QLabel;
class QSlider;
class QToolButton;

namespace lumora {

class ClumoraView;

// The replay's step control under the picture (a fixed strip docked below the view): a slider over
// the steps of the view's result, Home, Previous, Play/Pause, Next and End, and what the first run
// did at the step shown. It is shown only while the view has a finished result to replay, at its
// last step after each run. Playing goes through the steps at 30 a second, in strides that take a
// long path through in about ten seconds, and pauses at the end.
class step_bar final : public QDockWidget {
    Q_OBJECT

  public:
    explicit step_bar(ClumoraView& view, QWidget* parent = nullptr);

    [[nodiscard]] bool playing() const { return timer_.isActive(); }
    void toggle_play();

  private:
    // Follows the view: visible or not, the slider's range and position, the details.
    void follow_view();
    void play_frame();

    ClumoraView& view_;
    QSlider* slider_ = nullptr;
    QToolButton* play_button_ = nullptr;
    QLabel* details_ = nullptr;
    QTimer timer_;
};

}  // namespace lumora
