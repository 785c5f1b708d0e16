#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "optimization/optimization_run.h"
#include "study/study_execution.h"
#include "study/study_progress.h"
#include "study/study_summary.h"
#include "ui/background_run.h"
#include "ui/study_dialog.h"
#include "ui/study_display.h"

class QAction;
class QWidget;

namespace lumora {

class ClumoraDoc;
class ClumoraView;
class run_controller;
class study_progress_dialog;

// "Study from Many Starts…" (F8, in the Methods menu): asks for the starts, the methods, the
// budget of every run and how success is judged, and runs the study of the problem the document's
// result was made from, seeded by the document's seed (or the clock, for a document without one),
// on a worker thread of its own that spreads the runs over all hardware threads. The window stays
// free meanwhile: a modeless progress dialog shows the runs done, their rate, the time and Stop,
// while the commands that would start a run wait. Then the view shows the summary's table of the
// runs finished, with the picture of the basins for two variables; a stopped study says it is
// partial. The document's own result stays as it is.
class study_controller : public QObject {
    Q_OBJECT

  public:
    // window is the parent of the dialogs; document_seed gives the document's seed, if any.
    study_controller(ClumoraDoc& doc, ClumoraView& view, const run_controller& runs,
                     QWidget& window, std::function<std::optional<std::int64_t>()> document_seed);
    // Stops a study and waits for it; nothing is shown.
    ~study_controller() override;
    study_controller(const study_controller&) = delete;
    study_controller& operator=(const study_controller&) = delete;

    // The command, for the menu: enabled while the document has a result and neither a run
    // nor a study goes on.
    [[nodiscard]] QAction* action() const { return action_; }

    // Asks for the study and starts it. Nothing happens while a study or a run goes on, or
    // when the document has no result.
    void start_study();

    // Starts the study asked for without asking, seeded by seed, or as start_study seeds it.
    void run_study_of(const study_request& request, std::optional<std::uint64_t> seed = {});

    [[nodiscard]] bool running() const { return worker_.running(); }

    // Makes run index of the study shown again, with its whole path (replay_study_run), and
    // shows the study with that path over its basins picture and the run's lines below its
    // table. Nothing happens while a study goes on or when the view shows no study.
    void show_run(std::size_t index);
    // The run shown last and its index in the study's runs, if any; the study's runs.
    [[nodiscard]] const optimization_run* shown_run() const {
        return shown_run_ ? &*shown_run_ : nullptr;
    }
    [[nodiscard]] std::optional<std::size_t> shown_run_index() const { return shown_run_index_; }
    [[nodiscard]] const std::vector<study_run>& shown_runs() const { return shown_runs_; }
    // Shows these curves below the study's table, and below the tables of the studies that
    // follow until chosen again (the runtime ECDF at first).
    void show_curve(study_curve curve);
    [[nodiscard]] study_curve shown_curve() const { return shown_curve_; }
    // Asks the study to stop; its runs finished by then are shown as a partial study.
    void request_stop();
    // Stops a study going on and waits for it, showing nothing of it: the document it was
    // made for is going away (New, Open).
    void discard();

  signals:
    void running_changed(bool running);
    // A study has ended, finished, stopped or discarded; the view shows it unless discarded.
    void study_ended();

  private:
    void on_finished(const std::exception_ptr& error, const std::shared_ptr<void>& handed_back);
    void show_progress_dialog();
    void show_progress();
    void update_action();
    // The chosen curves of the study shown into display, with the ECDF's layout for clicks.
    void draw_curves(study_display& display) const;
    [[nodiscard]] bool can_start() const;

    ClumoraDoc& doc_;
    ClumoraView& view_;
    const run_controller& run_owner_;
    QWidget& window_;
    std::function<std::optional<std::int64_t>()> document_seed_;
    QAction* action_ = nullptr;
    QAction* stop_action_ = nullptr;
    study_plan plan_;
    study_request request_;
    std::unique_ptr<study_progress_dialog> dialog_;
    QTimer dialog_delay_;
    std::atomic<std::uint64_t> runs_done_{0};
    std::uint64_t runs_planned_ = 0;
    std::unique_ptr<study_progress> progress_;
    bool discarding_ = false;
    // The study shown last: its runs, summary and display, for showing one of its runs.
    std::vector<study_run> shown_runs_;
    study_summary shown_summary_;
    study_display shown_display_;
    std::optional<optimization_run> shown_run_;
    std::optional<std::size_t> shown_run_index_;
    std::string shown_name_;  // the problem's, for the curves' titles
    study_curve shown_curve_ = study_curve::runtime_ecdf;
    bool run_going_ = false;
    // Last, so that it stops and joins its thread before the members the work uses go.
    background_run worker_;
};

}  // namespace lumora
