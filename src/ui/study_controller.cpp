#include "ui/study_controller.h"

#include <QProgressDialog>
#include <QWidget>
#include <algorithm>
#include <ctime>
#include <new>

#include "presentation/study_picture.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"
#include "study/study_report.h"
#include "ui/clumora_view.h"
#include "ui/message_box_sink.h"
#include "ui/study_dialog.h"

namespace lumora {

namespace {

// The method the window runs: the checked one, or the first of an opened comparison.
study_method checked_method(const Function_Method& settings) {
    return methods_to_run(settings).front();
}

}  // namespace

study_controller::study_controller(ClumoraDoc& doc, ClumoraView& view, QWidget& window)
    : doc_(doc), view_(view), window_(window) {
    progress_timer_.setInterval(100);
    connect(&progress_timer_, &QTimer::timeout, this, &study_controller::show_progress);
}

study_controller::~study_controller() {
    stop_.request_stop();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void study_controller::start_study() {
    if (running() || !doc_.optimizer || doc_.two_dimensional == 0) {
        return;
    }
    const std::optional<study_request> request = ask_study(
        QString::fromUtf8(study_method_name(checked_method(doc_.settings)).data()), &window_);
    if (request) {
        run_study_of(request->starts, request->both_methods);
    }
}

void study_controller::run_study_of(std::uint32_t starts, bool both_methods,
                                    std::optional<std::uint64_t> seed) {
    if (running() || !doc_.optimizer || doc_.two_dimensional == 0) {
        return;
    }
    study_choices request;
    request.methods = both_methods
                          ? std::vector<method_kind>{method_kind::cauchy, method_kind::random}
                          : std::vector<method_kind>{checked_method(doc_.settings)};
    request.start_count = starts;
    request.seed = seed.value_or(static_cast<std::uint64_t>(std::time(nullptr)));
    plan_ = make_study_plan(doc_.settings, request);
    runs_planned_ = plan_.start_count * plan_.methods.size();
    runs_done_.store(0);
    runs_.clear();
    failure_ = nullptr;
    stop_ = std::stop_source();

    dialog_ = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Stop"), 0,
                                                static_cast<int>(runs_planned_), &window_);
    dialog_->setWindowTitle(QStringLiteral("Study - lumora"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    connect(dialog_.get(), &QProgressDialog::canceled, this, [this] { stop_.request_stop(); });
    show_progress();
    dialog_->show();
    progress_timer_.start();

    study_controls controls;
    controls.stop = stop_.get_token();
    controls.observer = [this](std::uint64_t done) {
        runs_done_.store(done, std::memory_order_relaxed);
    };
    worker_ = std::jthread([this, controls] {
        try {
            runs_ = run_study(plan_, controls);
        } catch (...) {
            failure_ = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this] { on_finished(); }, Qt::QueuedConnection);
    });
}

void study_controller::show_progress() {
    if (!dialog_) {
        return;
    }
    const std::uint64_t done = runs_done_.load(std::memory_order_relaxed);
    const std::uint64_t current = done < runs_planned_ ? done + 1 : runs_planned_;
    dialog_->setLabelText(QStringLiteral("Run %1 of %2").arg(current).arg(runs_planned_));
    dialog_->setValue(static_cast<int>(done));
}

void study_controller::on_finished() {
    worker_.join();
    progress_timer_.stop();
    dialog_.reset();
    if (failure_) {
        failure_ = nullptr;
        show_warning_box(&window_, "Out of memory.");
        emit study_ended();
        return;
    }
    // The document's result is what the view draws the study over; it cannot change during
    // the study, which the progress dialog keeps the window from.
    if (doc_.optimizer && doc_.two_dimensional != 0) {
        study_judging judging;
        const study_summary summary =
            summarize_study(runs_, plan_.settings.extremum_kind == 0, plan_.settings.first_corner,
                            plan_.settings.second_corner, judging);
        const study_method checked = checked_method(plan_.settings);
        const bool planned =
            std::find(plan_.methods.begin(), plan_.methods.end(), checked) != plan_.methods.end();
        const study_method shown = planned ? checked : plan_.methods.front();
        const std::string name =
            make_objective(plan_.settings.function_index, plan_.settings.function_text, 2)->name;
        study_display display{study_picture(plan_.settings, runs_, summary, shown),
                              study_report_lines(summary, name)};
        view_.show_study(std::move(display));
    }
    runs_.clear();
    emit study_ended();
}

}  // namespace lumora
