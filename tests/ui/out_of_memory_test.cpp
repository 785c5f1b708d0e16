// "Out of memory." in the window: a run whose memory runs out on the worker thread, after
// "Function and Method" OK and after a double-click restart, before and after the progress
// dialog has appeared. The window says so in a message box and in the status bar, keeps
// answering, and the document holds no result: a half-run path is not kept.
//
// The failure is made certain by the run's own objective, which throws std::bad_alloc as an
// allocation inside an evaluation would. The document builds the objective from the settings,
// so the test puts its own objective in place when the run starts: running_changed(true) comes
// on the UI thread before the worker has taken the optimizer.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <atomic>
#include <chrono>
#include <new>
#include <span>

#include "numeric/objective_functions.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/run_control.h"
#include "problem/clumora_doc.h"
#include "ui/clumora_view.h"
#include "ui/dialog_builder.h"
#include "ui/function_method_dialog.h"
#include "ui/main_frame.h"
#include "ui/run_progress_dialog.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::wait_for_run_end;
using testing::when_shown;

namespace {

// The dome, until its time is up: from then on every evaluation throws std::bad_alloc.
class failing_objective final : public function {
  public:
    failing_objective(std::int32_t n, std::chrono::milliseconds lifetime)
        : function(n), end_(std::chrono::steady_clock::now() + lifetime) {}

    [[nodiscard]] double value(const RealVector& x) const override {
        return value_at(x.components());
    }
    [[nodiscard]] double value_at(std::span<const double> x) const override {
        if (std::chrono::steady_clock::now() >= end_) {
            failed_.store(true);
            throw std::bad_alloc();
        }
        double s = 0;
        for (const double component : x) {
            s += component * component;
        }
        return s;
    }
    [[nodiscard]] bool failed() const { return failed_.load(); }

  private:
    std::chrono::steady_clock::time_point end_;
    mutable std::atomic<bool> failed_{false};
};

}  // namespace

class out_of_memory_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void a_failed_run_says_out_of_memory_and_keeps_no_result_data();
    void a_failed_run_says_out_of_memory_and_keeps_no_result();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // Opens "Function and Method" on the dome over (-2, -2) to (2, 2) from (-1, -1) and
    // presses OK; returns while the run goes on.
    void start_command();
};

void out_of_memory_test::init() {
    open_window();
}

void out_of_memory_test::cleanup() {
    close_window();
}

void out_of_memory_test::start_command() {
    when_shown<Function_Method_dialog>([](Function_Method_dialog& dialog) {
        const int ids[] = {1012, 1013, 1021};
        const char* texts[] = {"-2 -2", "2 2", "-1 -1"};
        for (int i = 0; i < 3; ++i) {
            dialog.findChild<QLineEdit*>(control_name(ids[i]))->setText(texts[i]);
        }
        button_with_text(dialog, "OK")->click();
    });
    trigger_setup_command();
}

void out_of_memory_test::a_failed_run_says_out_of_memory_and_keeps_no_result_data() {
    QTest::addColumn<bool>("restart");
    QTest::addColumn<int>("lifetime_ms");       // how long the objective works before it fails
    QTest::addColumn<bool>("progress_dialog");  // whether it appears before the failure
    QTest::newRow("Function and Method, at once") << false << 0 << false;
    QTest::newRow("Function and Method, with the progress dialog open") << false << 700 << true;
    QTest::newRow("double-click restart, at once") << true << 0 << false;
    QTest::newRow("double-click restart, with the progress dialog open") << true << 700 << true;
}

void out_of_memory_test::a_failed_run_says_out_of_memory_and_keeps_no_result() {
    QFETCH(bool, restart);
    QFETCH(int, lifetime_ms);
    QFETCH(bool, progress_dialog);
    // Runs that never meet their stop tests: only the failure ends them.
    doc_->settings.cauchy_dialog.min_distance = -1;

    // The restart needs a result to click on: a short run that works, first.
    if (restart) {
        doc_->settings.cauchy_dialog.max_iterations = 10;
        start_command();
        QVERIFY(wait_for_run_end(*frame_));
        QVERIFY(doc_->first_run() != nullptr);
        QTRY_VERIFY(QFile::exists("results.txt"));
    }

    const failing_objective* objective = nullptr;
    bool started_before_the_worker = false;
    const auto replace_objective = [&](bool running) {
        if (!running || objective != nullptr) {
            return;
        }
        started_before_the_worker = !frame_->runs().running();
        if (doc_->first_run() != nullptr) {
            // The restart goes on with the parameters of the run before it.
            std::vector<optimization_run> runs{*doc_->first_run()};
            runs.front().method.parameters.cauchy.max_iterations = 100000000;
            doc_->set_result(std::move(runs));
        }
        auto failing = std::make_shared<failing_objective>(doc_->problem().objective->dimension,
                                                           std::chrono::milliseconds(lifetime_ms));
        objective = failing.get();
        doc_->replace_objective(failing);
    };
    const QMetaObject::Connection connection =
        connect(&frame_->runs(), &run_controller::running_changed, this, replace_objective);

    bool saw_progress = false;
    if (progress_dialog) {
        when_shown<run_progress_dialog>(
            [&saw_progress](run_progress_dialog&) { saw_progress = true; });
    }
    QString box_title;
    QString box_text;
    bool progress_closed = false;
    when_shown<QMessageBox>([&](QMessageBox& box) {
        box_title = box.windowTitle();
        box_text = box.text();
        progress_closed = frame_->findChildren<run_progress_dialog*>().isEmpty();
        box.accept();
    });
    if (restart) {
        QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(400, 100));
    } else {
        start_command();
    }
    QVERIFY(wait_for_run_end(*frame_));
    // The message box comes after the run's end has been handled.
    QVERIFY(QTest::qWaitFor([&box_text] { return !box_text.isEmpty(); }, 20000));
    disconnect(connection);

    QVERIFY(started_before_the_worker);
    QVERIFY(objective != nullptr);
    QCOMPARE(box_title, QApplication::applicationName());
    QCOMPARE(box_text, QString("Out of memory."));
    QCOMPARE(status_text(), QString("Out of memory."));
    QCOMPARE(saw_progress, progress_dialog);
    QVERIFY(progress_closed);
    QCOMPARE(frame_->findChildren<run_progress_dialog*>().size(), 0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // No result is left, neither the failed run's path nor the one before it.
    QVERIFY(doc_->first_run() == nullptr);
    QCOMPARE(doc_->two_dimensional, 0);
    QVERIFY(!frame_->view().shows_plot());
    QVERIFY(frame_->view().shown_chart() == nullptr);

    // The window goes on: its commands are back, and a new run works.
    QVERIFY(setup_command()->isEnabled());
    doc_->settings.cauchy_dialog.max_iterations = 10;
    start_command();
    QVERIFY(wait_for_run_end(*frame_));
    QVERIFY(doc_->first_run() != nullptr);
    QCOMPARE(doc_->first_run()->summary.reason, run_end::iteration_bound);
    QCOMPARE(doc_->two_dimensional, 1);
    QVERIFY(status_text() != "Out of memory.");
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::out_of_memory_test)
#include "out_of_memory_test.moc"
