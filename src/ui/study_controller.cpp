/*
 * Runs a study of many starts in the background and turns its runs into the table, picture and
 * curves that the view shows. start_study asks for the choices, run_study_of makes the plan and
 * starts the worker, and on_finished summarizes what the worker hands back. While it runs, the
 * worker side publishes its progress through runs_done_ and progress_, which show_progress reads.
 * The results of the last study shown stay in the shown_ members, from which show_curve and
 * show_run build new displays without repeating the study.
 */
#include "ui/study_controller.h"

#include <QAction>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <ctime>
#include <new>
#include <stdexcept>
#include <utility>

#include "presentation/fixed_budget_chart.h"
#include "presentation/line_chart_drawing.h"
#include "presentation/path_composer.h"
#include "presentation/runtime_art_chart.h"
#include "presentation/runtime_ecdf_chart.h"
#include "presentation/study_picture.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"
#include "study/study_reference.h"
#include "study/study_replay.h"
#include "study/study_report.h"
#include "ui/clumora_view.h"
#include "ui/command_table.h"
#include "ui/message_box_sink.h"
#include "ui/qt_text.h"
#include "ui/run_controller.h"
#include "ui/run_progress_dialog.h"
#include "ui/study_progress_dialog.h"

namespace lumora {

namespace {

// A study shorter than this ends without a progress dialog.
constexpr std::chrono::milliseconds dialog_delay(300);

// The method the window runs: the checked one, or the first of an opened comparison.
study_method checked_method(const Function_Method& settings) {
    return methods_to_run(settings).front();
}

// The first line of the table of a study stopped before all its runs: as the summary's, with
// the runs done of all.
std::string partial_header(const std::string& function_name, bool maximize, std::uint64_t done,
                           std::uint64_t planned) {
    // For a function named f that is minimized, the line starts "Study of f, Min, partial: " and
    // ends with the count of runs.
    return "Study of " + function_name + ", " + (maximize ? "Max" : "Min") +
           ", partial: " + runs_done_text(done, planned);
}

}  // namespace

// The document, view, run controller and window are kept by reference and must outlive this
// object. document_seed is called at the start of a study that is given no seed, so it yields the
// seed of that moment.
study_controller::study_controller(ClumoraDoc& doc, ClumoraView& view, const run_controller& runs,
                                   QWidget& window,
                                   std::function<std::optional<std::int64_t>()> document_seed)
    : doc_(doc),
      view_(view),
      run_owner_(runs),
      window_(window),
      document_seed_(std::move(document_seed)) {
    action_ = new QAction(QStringLiteral("&Study from Many Starts…"), this);
    action_->setShortcut(QKeySequence(Qt::Key_F8));
    const command_prompt prompt = command_prompt_of(command::study_from_many_starts);
    action_->setStatusTip(to_qstring(prompt.status_tip));
    action_->setToolTip(to_qstring(prompt.tool_tip));
    action_->setData(command::study_from_many_starts);
    connect(action_, &QAction::triggered, this, &study_controller::start_study);

    // Escape in the main window stops the study, as it stops a run.
    stop_action_ = new QAction(QStringLiteral("Stop the Study"), this);
    stop_action_->setShortcut(QKeySequence(Qt::Key_Escape));
    stop_action_->setShortcutContext(Qt::WindowShortcut);
    // Enabled only while a study runs, so that Escape is otherwise left to the window's other
    // uses.
    stop_action_->setEnabled(false);
    // A shortcut works only once its action belongs to a widget; this one is in no menu here, so
    // the window takes it.
    window_.addAction(stop_action_);
    connect(stop_action_, &QAction::triggered, this, &study_controller::request_stop);

    connect(&worker_, &background_run::progressed, this, &study_controller::show_progress);
    dialog_delay_.setSingleShot(true);
    dialog_delay_.setInterval(dialog_delay);
    connect(&dialog_delay_, &QTimer::timeout, this, &study_controller::show_progress_dialog);
    connect(&worker_, &background_run::finished, this, &study_controller::on_finished);
    // Told as a run starts, before the run's worker counts as running.
    connect(&run_owner_, &run_controller::running_changed, this, [this](bool running) {
        // Kept in a member because run_owner_.running() can still be false when the signal
        // arrives; can_start checks both.
        run_going_ = running;
        update_action();
    });
    update_action();
}

study_controller::~study_controller() {
    // Set before the stop is asked for, so that an end handled after this shows no study.
    discarding_ = true;
    worker_.request_stop();
}

// A study needs a result to start from, and neither another study nor a run may be going on.
bool study_controller::can_start() const {
    return !running() && !run_going_ && !run_owner_.running() && doc_.first_run() != nullptr;
}

void study_controller::update_action() {
    action_->setEnabled(can_start());
    stop_action_->setEnabled(running());
}

void study_controller::start_study() {
    if (!can_start()) {
        // The action was triggered although nothing can start, so its enabled state is brought up
        // to date.
        update_action();
        return;
    }
    const Function_Method& settings = run_owner_.result_settings();
    const study_method method = checked_method(settings);
    // The budget the checked method's runs would have in lumora-cli's study of the document.
    const std::uint64_t own_budget = run_budget_of(settings, method);
    // An own budget of 0 means there is none to offer, and the default number of evaluations takes
    // its place.
    const study_problem problem{method, settings.second_corner.size(), known_minimum_of(settings),
                                own_budget != 0 ? own_budget : default_study_max_evaluations};
    if (const std::optional<study_request> request = ask_study(problem, &window_)) {
        run_study_of(*request);
    }
}

// Checks can_start again, as it can be called without start_study and time passes while the dialog
// is open. A given seed takes precedence over the document's, and that one over the clock.
void study_controller::run_study_of(const study_request& request,
                                    std::optional<std::uint64_t> seed) {
    if (!can_start()) {
        return;
    }
    // Kept for on_finished, which judges the runs by the tolerance and target asked for here.
    request_ = request;
    // The problem of the result shown, whatever the settings have become since.
    const Function_Method& settings = run_owner_.result_settings();
    study_choices choices;
    // A study runs at least one method: the problem's own when none is asked for.
    choices.methods = request.methods.empty() ? std::vector<study_method>{checked_method(settings)}
                                              : request.methods;
    choices.max_evaluations = request.max_evaluations;
    // The grid is used for one or two variables only; with more, it is set to 0.
    choices.grid = settings.second_corner.size() <= 2 ? request.grid : 0;
    choices.start_count = request.starts;
    // The seed's bits as the document keeps them, as lumora-cli takes them; or the clock's.
    choices.seed = seed.value_or(static_cast<std::uint64_t>(
        document_seed_().value_or(static_cast<std::int64_t>(std::time(nullptr)))));
    plan_ = make_study_plan(settings, choices);
    // The runs record what they reach of the targets, as lumora-cli's do: the same report.
    plan_.targets.record = true;
    plan_.targets.f_opt = request.target ? request.target : known_minimum_of(settings);
    // Each start is run by each method, so 100 starts and 3 methods make 300 runs.
    runs_planned_ = shard_start_count(plan_) * plan_.methods.size();
    // Relaxed order is enough, since the count is only displayed and no other data is read on the
    // strength of it.
    runs_done_.store(0, std::memory_order_relaxed);
    discarding_ = false;

    study_controls controls;
    controls.observer = [this](std::uint64_t done) {
        runs_done_.store(done, std::memory_order_relaxed);
    };
    // Made before the worker starts, because the callback below keeps a bare pointer to it.
    // on_finished frees it once the worker is done, and it has room for as many threads as the
    // study will use.
    progress_ = std::make_unique<study_progress>(study_thread_count(plan_, controls));
    controls.worker_steps = [watched = progress_.get()](unsigned worker, std::uint64_t steps) {
        watched->publish_steps(worker, steps);
    };

    dialog_delay_.start();
    // The worker gets its own copies of the plan and the controls. Its result travels as a pointer
    // to void, so the type made here and the one on_finished casts to must stay the same.
    worker_.start([plan = plan_, controls](std::stop_token stop) mutable -> background_run::result {
        controls.stop = std::move(stop);
        return std::make_shared<std::vector<study_run>>(run_study(plan, controls));
    });
    // Follows the start, since both actions depend on whether the worker is running.
    update_action();
    emit running_changed(true);
}

void study_controller::request_stop() {
    worker_.request_stop();
}

// Ends the study without showing it and waits for the worker. With no study running it returns
// before setting discarding_, which on_finished would otherwise have no occasion to clear.
void study_controller::discard() {
    if (!running()) {
        return;
    }
    discarding_ = true;
    worker_.request_stop();
    worker_.wait();
}

void study_controller::show_progress_dialog() {
    if (!running()) {
        return;
    }
    dialog_ = std::make_unique<study_progress_dialog>(&window_);
    connect(dialog_.get(), &study_progress_dialog::stop_requested, this,
            &study_controller::request_stop);
    // Fills in the figures before the dialog is sized, so that its size, and the place worked out
    // from it, allow for the texts.
    show_progress();
    dialog_->adjustSize();
    // Beside the plot where the screen has room, so that the window's picture stays in view.
    const plot_area& area = view_.plot_rectangle();
    const QRect plot(view_.mapToGlobal(QPoint(area.left, area.top)),
                     QSize(area.right - area.left, area.bottom - area.top));
    if (const QScreen* screen = window_.screen()) {
        // When no side of the plot has room, the dialog isn't moved and takes its usual place.
        if (const auto at =
                beside_plot_position(plot, dialog_->frameSize(), screen->availableGeometry())) {
            dialog_->move(*at);
        }
    }
    dialog_->show();
}

// Progress can arrive before the dialog's delay is over; there is then nothing to update.
void study_controller::show_progress() {
    if (!dialog_ || !progress_) {
        return;
    }
    study_figures figures;
    figures.done = runs_done_.load(std::memory_order_relaxed);
    figures.planned = runs_planned_;
    figures.elapsed = worker_.elapsed();
    figures.longest_run_steps = progress_->longest_run_steps();
    dialog_->show_progress(figures);
}

void study_controller::on_finished(const std::exception_ptr& error,
                                   const std::shared_ptr<void>& handed_back) {
    // The timer stops first, so that a study ending within the delay doesn't open a dialog
    // afterwards.
    dialog_delay_.stop();
    dialog_.reset();
    progress_.reset();
    std::vector<study_run> runs;
    // Without a result, as after a failure, the list of runs stays empty.
    if (handed_back) {
        runs = std::move(*std::static_pointer_cast<std::vector<study_run>>(handed_back));
    }
    // Read before discarding_ is cleared for the next study. The document must also still have a
    // result.
    const bool shown = !discarding_ && doc_.first_run() != nullptr;
    discarding_ = false;
    update_action();
    emit running_changed(false);
    if (error) {
        try {
            // Rethrown to find its type. std::bad_alloc derives from std::exception, so its
            // handler has to come first.
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            show_warning_box(&window_, out_of_memory_message);
        } catch (const std::exception& failure) {
            show_warning_box(&window_, failure.what());
        }
    } else if (shown) {
        // The settings come from the plan, so the summary matches the problem that was studied
        // even if the current settings differ.
        const Function_Method& settings = plan_.settings;
        const bool maximize = settings.extremum_kind == 0;
        study_judging judging;
        judging.tolerance = request_.tolerance;
        judging.target = request_.target;
        // A target asked for takes precedence. The flag is set only when the known minimum stands
        // in for it and there is one.
        if (!judging.target) {
            judging.target = known_minimum_of(settings);
            judging.target_is_known_minimum = judging.target.has_value();
        }
        const study_summary summary =
            summarize_study(runs, maximize, settings.first_corner, settings.second_corner, judging);
        const std::size_t dimension = settings.second_corner.size();
        // The objective is made only to learn its name for the table and the charts.
        const std::string name = make_objective(settings.function_index, settings.function_text,
                                                static_cast<std::int32_t>(dimension))
                                     ->name;
        study_display display;
        display.table = study_report_lines(summary, name);
        // Fewer runs than planned means the study was stopped early: with 40 of 300 done, the
        // table's first line is replaced by the partial one.
        if (runs.size() < runs_planned_) {
            display.table.front() = partial_header(name, maximize, runs.size(), runs_planned_);
        }
        if (dimension == 2) {
            // The basins of the study's first method, as lumora-cli's --image draws them.
            study_map map =
                study_picture_with_legend(settings, runs, summary, plan_.methods.front());
            display.picture = std::move(map.picture);
            display.legend = std::move(map.legend);
        }
        if (dimension == 2) {
            const std::array<RealVector, 2> rectangle{settings.first_corner,
                                                      settings.second_corner};
            // Only the first method's starts get dots, as the picture shows that method's basins.
            // dots and dot_runs grow together: if runs 0 and 2 are of the first method and run 1
            // is not, dot_runs is 0, 2, and the second dot leads to run 2.
            for (std::size_t i = 0; i < runs.size(); ++i) {
                if (runs[i].method == plan_.methods.front()) {
                    display.dots.push_back(
                        point_to_pixel(view_plot_area, runs[i].start, rectangle));
                    display.dot_runs.push_back(i);
                }
            }
        }
        if (!summary.curves.methods.empty()) {
            // The faint curves of a method are its runs with a record, in order.
            for (const method_curves& method : summary.curves.methods) {
                // A method gets its entry even when none of its runs has a record, so the
                // positions in curve_runs match those in the summary's methods.
                std::vector<std::size_t>& of_method = display.curve_runs.emplace_back();
                for (std::size_t i = 0; i < runs.size(); ++i) {
                    if (runs[i].method == method.method && !runs[i].record.empty()) {
                        of_method.push_back(i);
                    }
                }
            }
        }
        display.run_count = runs.size();
        // These three are set before draw_curves, which reads them. The number of runs is taken
        // above, before the list is moved away.
        shown_summary_ = summary;
        shown_runs_ = std::move(runs);
        shown_name_ = name;
        draw_curves(display);
        // This copy holds the study with no single run drawn in; show_run starts from it each
        // time.
        shown_display_ = display;
        shown_run_.reset();
        shown_run_index_.reset();
        view_.show_study(std::move(display));
    }
    // Emitted however the study ended: shown, discarded or failed.
    emit study_ended();
}

// Clears the old chart and layout first, so a study without curves keeps none from before. Only
// the runtime_ecdf chart leaves its layout in the display.
void study_controller::draw_curves(study_display& display) const {
    display.curve = shown_curve_;
    display.curves.reset();
    display.curves_layout = {};
    const runtime_curves& curves = shown_summary_.curves;
    if (curves.methods.empty()) {
        return;
    }
    switch (shown_curve_) {
        case study_curve::runtime_ecdf:
            display.curves_layout =
                lay_out_line_chart(runtime_ecdf_chart(curves, shown_runs_, shown_name_));
            display.curves = draw_line_chart(display.curves_layout);
            return;
        case study_curve::average_runtime:
            display.curves =
                draw_line_chart(lay_out_line_chart(runtime_art_chart(curves, shown_name_)));
            return;
        case study_curve::fixed_budget:
            display.curves =
                draw_line_chart(lay_out_line_chart(fixed_budget_chart(curves, shown_name_)));
            return;
    }
}

void study_controller::show_curve(study_curve curve) {
    // Remembered even when no study is shown, so that the next one opens with this chart.
    shown_curve_ = curve;
    // The study shown is the last one finished, whose members only this thread touches, even
    // while the next one runs.
    const study_display* shown = view_.shown_study();
    if (shown == nullptr) {
        return;
    }
    // The study's run shown, if any, stays: only the curves change.
    study_display display = *shown;
    draw_curves(display);
    // The kept copy is redrawn too; otherwise the next call of show_run would bring back the
    // previous chart.
    draw_curves(shown_display_);
    view_.show_study(std::move(display));
}

void study_controller::show_run(std::size_t index) {
    // Refused while a study runs, because plan_ then belongs to the new study while shown_runs_
    // still holds the runs of the last one.
    if (running() || !view_.shows_study() || index >= shown_runs_.size()) {
        return;
    }
    optimization_run again = replay_study_run(plan_, shown_runs_[index]);
    // Starting from the kept display drops the path and lines of a run chosen earlier, so they
    // don't pile up.
    study_display display = shown_display_;
    // path refers into again, so the drawing has to be done before again is moved into shown_run_
    // below.
    if (const path_store& path = again.approximations(); display.picture && path.dimension() == 2) {
        path_composer composer(view_plot_area, again.problem.rectangle);
        composer.draw_up_to(*display.picture, path, path.size());
    }
    // An empty line sets the run's lines apart from the study's table.
    display.table.emplace_back();
    for (std::string& line : study_run_lines(shown_runs_, index, shown_summary_)) {
        display.table.push_back(std::move(line));
    }
    shown_run_ = std::move(again);
    shown_run_index_ = index;
    view_.show_study(std::move(display));
}

}  // namespace lumora
