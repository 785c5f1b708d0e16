#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "numeric/random_source.h"
#include "optimization/run_control.h"
#include "presentation/chart_x.h"
#include "presentation/live_run.h"
#include "presentation/progress_figures.h"
#include "problem/clumora_doc.h"
#include "problem/function_method.h"
#include "ui/background_run.h"

class QWidget;

namespace lumora {

class ClumoraDoc;
class ClumoraView;
class function;
class path_store;
class run_progress_dialog;

// Runs the document's method on a worker thread so that the window keeps answering. The UI
// thread builds the problem (or prepares a restart), hands it to the worker and leaves it
// alone until the worker is done; meanwhile it only reads the path published so far, for the
// live state it owns (the run's plot and chart, which the view shows) and the progress dialog
// that appears when a run lasts longer than 300 ms, with the counts the worker publishes (steps,
// and the random search's trials within a step). The random source is used by the worker alone
// during the run.
class run_controller : public QObject {
    Q_OBJECT

  public:
    // window is the parent of the progress dialog and of the message boxes.
    run_controller(ClumoraDoc& doc, ClumoraView& view, QWidget& window);
    // Stops a run and waits for it; its result is kept, but nothing is shown.
    ~run_controller() override;
    run_controller(const run_controller&) = delete;
    run_controller& operator=(const run_controller&) = delete;

    // After the setup dialog's OK: builds the new problem from the committed settings and
    // starts its run; with several methods in the settings (Compare Methods, a document of a
    // comparison), the worker then runs each further method from the same start, one after the
    // other, and a stop ends the sequence. "Out of memory." is shown when building fails.
    void run_committed_settings();

    // A double-click at (x, y) of the view: restarts the method, and every method compared
    // with it, from the clicked point when the click lies strictly inside the plot of a
    // two-variable result.
    void restart_at(int x, int y);

    [[nodiscard]] bool running() const { return worker_.running(); }

    // The committed settings the document's result was built from (the document keeps them).
    [[nodiscard]] const Function_Method& result_settings() const;

    // Stops the run at its next step and waits for it to end; the end is then handled as
    // usual, so the result so far is the document's result when this returns. Nothing happens
    // when no run goes on.
    void stop_and_wait();
    // Asks the run to stop at its next step and returns at once; its end is handled as usual.
    void request_stop();

  signals:
    void running_changed(bool running);
    // How the last run ended, for the status bar: "Stopped after 12 steps." and the like.
    void run_ended(const QString& message);

  private:
    enum class run_kind { command, methods, restart };  // methods: a comparison

    void start(run_kind kind);
    // The runs of one start, owned by the worker while they run and handed back at their end:
    // the runs and the summary of the last one made.
    struct run_job {
        run_set runs;
        run_summary summary;
        // For a comparison: the random source as the first run began with it.
        std::optional<random_source> first_source;
    };

    void on_finished(const std::exception_ptr& error, const std::shared_ptr<void>& handed_back);
    void show_progress_dialog();
    void show_progress();
    void report_out_of_memory();

    ClumoraDoc& doc_;
    ClumoraView& view_;
    QWidget& window_;
    background_run worker_;
    QTimer dialog_delay_;
    std::unique_ptr<run_progress_dialog> dialog_;
    run_kind kind_ = run_kind::command;
    std::uint64_t run_number_ = 0;  // of the last run started
    bool quiet_ = false;            // set while the window goes away: no dialog, no message

    // A second objective of the same formula for the dialog's value, so that the run's own
    // objective (and its count of evaluations) stays the worker's.
    std::unique_ptr<function> value_objective_;
    // The path the first run writes, kept while the live state reads it.
    std::shared_ptr<const path_store> live_path_;
    const path_store* path_ = nullptr;
    // What the view shows of the run that goes on: from its start until its end is handled.
    std::optional<live_run> live_;
    std::atomic<std::uint64_t> steps_done_{0};
    // The random search's trials, published by the worker while a step goes on; their limit per
    // step (0 for a method without trials) and their rate, measured here.
    trial_counts trials_;
    // Each run's evaluations by the end of each step, in the order the runs are made: written by
    // the running thread only, read once it has finished.
    std::vector<evaluation_counts> step_counts_;
    std::uint64_t trial_limit_ = 0;
    rate_meter trial_rate_;
    // The random source as the first run of a comparison began with it: each further method
    // draws from a copy, as a run of its own would.
    std::optional<random_source> comparison_source_;
};

}  // namespace lumora
