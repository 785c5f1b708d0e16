#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace lumora {

// Where a dialog of the given size stands so that it hides none of plot (both in global
// coordinates) while lying wholly on screen: right of the plot, else left of it, else below
// it, else above it, each time level with the plot's top (or left) edge as far as the screen
// allows. Nothing when no side has room; the dialog then takes its usual place.
std::optional<QPoint> beside_plot_position(const QRect& plot, const QSize& dialog,
                                           const QRect& screen);

// What the progress dialog shows. The texts are formatted already, and empty while unknown.
struct run_figures {
    std::uint64_t steps = 0;
    std::chrono::milliseconds elapsed{0};
    std::string point;
    std::string value;
    std::string best;  // the best value so far
    // For a method of many trials per step (the random search): where the step under way stands
    // ("trial 1,234 of 100,000") and how fast the trials go ("52,300 trials per second").
    std::string trials;
    std::string rate;
};

// The modeless progress of a long run, "Running - lumora": steps done, for a method of many
// trials per step the current step's trials and their rate, the elapsed time, the current
// point, its value and the best value so far, and "Stop". Escape and the title bar's close
// button press Stop. The dialog does not close itself: its owner closes it when the run has
// ended.
class run_progress_dialog : public QDialog {
    Q_OBJECT

  public:
    // counts_trials shows the rows of the trials and their rate.
    explicit run_progress_dialog(bool counts_trials, QWidget* parent = nullptr);

    void show_progress(const run_figures& figures);

    void reject() override;

  signals:
    // Stop was pressed (or Escape, or the close button); emitted once per dialog.
    void stop_requested();

  private:
    QLabel* steps_ = nullptr;
    QLabel* trials_ = nullptr;
    QLabel* rate_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* point_ = nullptr;
    QLabel* value_ = nullptr;
    QLabel* best_ = nullptr;
    QPushButton* stop_ = nullptr;
    bool stopping_ = false;
};

}  // namespace lumora
