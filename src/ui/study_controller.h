#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "study/study_execution.h"

class QProgressDialog;
class QWidget;

namespace lumora {

class ClumoraDoc;
class ClumoraView;

// "Study from Many Starts…": asks for the number of starts and the methods, runs the study of
// the document's committed problem on a worker thread of its own (which spreads the runs over
// all hardware threads) behind a window-modal progress dialog, "Run 37 of 100" with Stop, and
// hands the view the picture and the table of the runs finished. The document's own result
// stays as it is.
class study_controller : public QObject {
    Q_OBJECT

  public:
    // window is the parent of the dialogs.
    study_controller(ClumoraDoc& doc, ClumoraView& view, QWidget& window);
    // Stops a study and waits for it; nothing is shown.
    ~study_controller() override;
    study_controller(const study_controller&) = delete;
    study_controller& operator=(const study_controller&) = delete;

    // Asks for the study and starts it. Nothing happens while a study runs, or when the
    // document has no result of two variables.
    void start_study();

    // Starts a study of the given size without asking, seeded by seed, or by the clock.
    void run_study_of(std::uint32_t starts, bool both_methods,
                      std::optional<std::uint64_t> seed = std::nullopt);

    [[nodiscard]] bool running() const { return worker_.joinable(); }

  signals:
    // A study has ended, finished or stopped, and the view shows it.
    void study_ended();

  private:
    void on_finished();
    void show_progress();

    ClumoraDoc& doc_;
    ClumoraView& view_;
    QWidget& window_;
    study_plan plan_;
    std::unique_ptr<QProgressDialog> dialog_;
    QTimer progress_timer_;
    std::atomic<std::uint64_t> runs_done_{0};
    std::uint64_t runs_planned_ = 0;
    std::stop_source stop_;
    std::vector<study_run> runs_;  // written by the worker; read once it has ended
    std::exception_ptr failure_;
    std::jthread worker_;
};

}  // namespace lumora
