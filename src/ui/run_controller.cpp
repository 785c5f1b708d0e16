#include "ui/run_controller.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <sstream>
#include <utility>

#include "numeric/formula_function.h"
#include "numeric/objective_functions.h"
#include "optimization/path_store.h"
#include "presentation/convergence_chart.h"
#include "presentation/progress_figures.h"
#include "presentation/restart.h"
#include "presentation/results_report.h"
#include "problem/clumora_doc.h"
#include "ui/clumora_view.h"
#include "ui/message_box_sink.h"
#include "ui/run_progress_dialog.h"

namespace lumora {

namespace {

// A run shorter than this ends without a progress dialog.
constexpr std::chrono::milliseconds dialog_delay(300);

// A number as the results block writes it: default stream formatting, classic locale.
std::string number_text(double value) {
    std::ostringstream text = text_stream();
    text << value;
    return text.str();
}

// The best value so far: the better of the best the chart has taken in and the current value
// (the chart leaves out the newest steps); empty while neither is finite.
std::string best_text(const convergence_chart* chart, std::optional<double> current) {
    double best = chart != nullptr && !chart->best().empty()
                      ? chart->best().back()
                      : std::numeric_limits<double>::quiet_NaN();
    if (current && std::isfinite(*current)) {
        const bool maximize = chart == nullptr || chart->maximize();
        if (std::isnan(best) || (maximize ? *current > best : *current < best)) {
            best = *current;
        }
    }
    return std::isfinite(best) ? number_text(best) : std::string();
}

}  // namespace

run_controller::run_controller(ClumoraDoc& doc, ClumoraView& view, QWidget& window)
    : doc_(doc), view_(view), window_(window) {
    connect(&worker_, &background_run::progressed, this, &run_controller::show_progress);
    dialog_delay_.setSingleShot(true);
    dialog_delay_.setInterval(dialog_delay);
    connect(&dialog_delay_, &QTimer::timeout, this, &run_controller::show_progress_dialog);
    connect(&worker_, &background_run::finished, this, &run_controller::on_finished);
}

run_controller::~run_controller() {
    quiet_ = true;
    blockSignals(true);
    stop_and_wait();
}

void run_controller::run_committed_settings() {
    if (running()) {
        return;
    }
    try {
        doc_.build_optimizer();
        value_objective_ = doc_.copy_of_objective();
        comparison_source_.reset();
        if (methods_to_run(doc_.settings).size() > 1) {
            comparison_source_.emplace(program_random_source());
        }
    } catch (const std::bad_alloc&) {
        // The document is left without a result, or unchanged when nothing was replaced yet.
        view_.result_changed();
        report_out_of_memory();
        return;
    } catch (const formula_error& error) {
        // Every way into a run refuses such a formula first; should one slip through, it is
        // refused here, the document unchanged, rather than ending the program.
        show_warning_box(&window_, error.what());
        return;
    }
    start(comparison_source_ ? run_kind::methods : run_kind::command);
}

const Function_Method& run_controller::result_settings() const {
    return doc_.result_settings();
}

void run_controller::restart_at(int x, int y) {
    if (running()) {
        return;
    }
    std::optional<RealVector> point =
        restart_point(doc_, view_.plot_rectangle(), x, y, view_.shown_view());
    if (!point) {
        return;
    }
    doc_.prepare_restart_from(std::move(*point));
    start(run_kind::restart);
}

void run_controller::stop_and_wait() {
    worker_.request_stop();
    worker_.wait();
}

void run_controller::request_stop() {
    worker_.request_stop();
}

void run_controller::start(run_kind kind) {
    kind_ = kind;
    ++run_number_;
    steps_done_.store(0, std::memory_order_relaxed);
    trials_.reset();
    step_counts_.clear();
    trial_rate_ = rate_meter();
    // A method of many trials per step publishes them; its steps' limit is known before the run
    // starts.
    trial_limit_ = doc_.first_method().trial_limit();
    // The first run writes its path where the live state reads it; the chart evaluates a copy
    // of the objective of its own, so that the run's objective stays the running thread's.
    auto first_path = std::make_shared<path_store>();
    live_path_ = first_path;
    path_ = first_path.get();
    live_.emplace(doc_.problem(), *first_path, run_number_, doc_.copy_of_objective(),
                  view_.plot_rectangle(), view_.map_for_run(doc_.problem()));
    view_.begin_run(*live_);

    dialog_delay_.start();
    // Told while the document still holds the runs about to start.
    emit running_changed(true);

    // The runs go to the worker: from here until their end has been handled only the worker can
    // reach them, and the document holds no result. They come back with the finished job.
    std::shared_ptr<run_job> job;
    try {
        job = std::make_shared<run_job>(run_job{doc_.take_runs(), {}, comparison_source_});
        job->runs.first_path = std::move(first_path);
    } catch (const std::bad_alloc&) {
        // Nothing was handed over; the runs that cannot start go, as after a failed run.
        on_finished(std::current_exception(), nullptr);
        return;
    }

    worker_.start([this, job, kind](std::stop_token stop) -> background_run::result {
        run_controls controls;
        controls.stop = std::move(stop);
        controls.trials = &trials_;
        // The window replays a finished run step by step, with what each step looked at.
        controls.record_steps = true;
        controls.observer = [this](const run_progress& progress) {
            steps_done_.store(progress.steps, std::memory_order_relaxed);
            // Each run of the sequence counts its steps from 1 again.
            if (progress.steps == 1 || step_counts_.empty()) {
                step_counts_.emplace_back();
            }
            step_counts_.back().add(progress.steps, progress.evaluations);
        };
        job->summary = job->runs.run_first(controls);
        if (ends_a_sequence(job->summary.reason)) {
            return job;
        }
        std::vector<run_summary> further;
        if (kind == run_kind::methods) {
            further = job->runs.run_further(*job->first_source, controls);
        } else if (kind == run_kind::restart) {
            further = job->runs.run_compared(controls);
        }
        if (!further.empty()) {
            job->summary = further.back();
        }
        return job;
    });
}

void run_controller::on_finished(const std::exception_ptr& error,
                                 const std::shared_ptr<void>& handed_back) {
    dialog_delay_.stop();
    dialog_.reset();
    path_ = nullptr;
    const std::shared_ptr<run_job> job = std::static_pointer_cast<run_job>(handed_back);

    bool kept = true;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            // The run could not go on and left no usable result.
            doc_.run_failed();
            kept = false;
        }
    } else {
        doc_.give_back_runs(std::move(job->runs));
        if (kind_ != run_kind::restart) {
            doc_.finish_run();
        }
    }
    // The chart grown during the run is the result's when the document kept its result: the
    // run's whole path is then the result's path. A failed run's path is gone, and is not read.
    std::optional<convergence_chart> chart;
    if (live_ && kept && doc_.first_run()) {
        chart = std::move(*live_).finish(doc_.first_run()->approximations().size());
    }
    live_.reset();
    live_path_.reset();
    std::vector<run_evaluations> evaluations;
    if (kept) {
        // The runs are made in the order of the document's, and a sequence ends at the first
        // run that takes no step.
        const std::vector<const optimization_run*> runs = doc_.runs();
        for (std::size_t k = 0; k < std::min(runs.size(), step_counts_.size()); ++k) {
            evaluations.push_back({runs[k], std::move(step_counts_[k])});
        }
    }
    step_counts_.clear();
    view_.end_run(finished_run{run_number_, std::move(chart), std::move(evaluations)});
    emit running_changed(false);
    if (!kept) {
        report_out_of_memory();
        return;
    }
    emit run_ended(QString::fromStdString(run_end_message(job->summary)));
}

void run_controller::report_out_of_memory() {
    emit run_ended(QString::fromUtf8(out_of_memory_message.data(),
                                     static_cast<qsizetype>(out_of_memory_message.size())));
    if (!quiet_) {
        show_warning_box(&window_, out_of_memory_message);
    }
}

void run_controller::show_progress_dialog() {
    if (!running() || quiet_) {
        return;
    }
    dialog_ = std::make_unique<run_progress_dialog>(trial_limit_ > 0, &window_);
    connect(dialog_.get(), &run_progress_dialog::stop_requested, &worker_,
            &background_run::request_stop);
    show_progress();
    dialog_->adjustSize();
    // Beside the plot, so that the growing path stays in view, where the screen has room.
    if (view_.shows_plot()) {
        const plot_area& area = view_.plot_rectangle();
        const QRect plot(view_.mapToGlobal(QPoint(area.left, area.top)),
                         QSize(area.right - area.left, area.bottom - area.top));
        const QScreen* screen = window_.screen();
        const QRect available =
            screen != nullptr ? screen->availableGeometry() : QRect(plot.topLeft(), QSize());
        if (const auto at = beside_plot_position(plot, dialog_->frameSize(), available)) {
            dialog_->move(*at);
        }
    }
    dialog_->show();
}

void run_controller::show_progress() {
    if (live_ && live_->follow()) {
        view_.update();
    }
    const std::chrono::milliseconds elapsed = worker_.elapsed();
    if (trial_limit_ > 0) {
        trial_rate_.add(elapsed, trials_.run.load(std::memory_order_relaxed));
    }
    if (!dialog_) {
        return;
    }
    run_figures figures;
    figures.steps = steps_done_.load(std::memory_order_relaxed);
    figures.elapsed = elapsed;
    std::optional<double> current_value;
    if (const std::size_t published = path_->size(); published > 0) {
        const RealVector current = path_->point(published - 1);
        current_value = value_objective_->value(current);
        figures.point = vector_text("", current);
        figures.value = number_text(*current_value);
    }
    figures.best = best_text(live_ ? &live_->chart() : nullptr, current_value);
    if (trial_limit_ > 0) {
        figures.trials = trial_text(trials_.step.load(std::memory_order_relaxed), trial_limit_);
        if (const std::optional<double> rate = trial_rate_.per_second()) {
            figures.rate = trial_rate_text(*rate);
        }
    }
    dialog_->show_progress(figures);
}

}  // namespace lumora
