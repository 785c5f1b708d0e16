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

// The modeless progress of a long run, "Running - lumora": steps done, elapsed time, the
// current point and its value, and "Stop". Escape and the title bar's close button press Stop.
// The dialog does not close itself: its owner closes it when the run has ended.
class run_progress_dialog : public QDialog {
    Q_OBJECT

  public:
    explicit run_progress_dialog(QWidget* parent = nullptr);

    // Shows the figures; point and value are texts already formatted, empty while unknown.
    void show_progress(std::uint64_t steps, std::chrono::milliseconds elapsed,
                       const std::string& point, const std::string& value);

    void reject() override;

  signals:
    // Stop was pressed (or Escape, or the close button); emitted once per dialog.
    void stop_requested();

  private:
    QLabel* steps_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* point_ = nullptr;
    QLabel* value_ = nullptr;
    QPushButton* stop_ = nullptr;
    bool stopping_ = false;
};

}  // namespace lumora
