// The window's one job runner (background_run) on its own: the end of a work is told on the
// thread that started it, with what the work handed back or threw; a stop ends a work that
// waits for one; the progress ticks come while a work goes on and never after its end. Then a
// study and a run go through it as the window sends them, and what comes back equals what the
// same work gives without a thread, the run's path as the live plot drew it included.

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "numeric/random_source.h"
#include "optimization/path_store.h"
#include "presentation/live_run.h"
#include "presentation/path_composer.h"
#include "problem/clumora_doc.h"
#include "study/study_execution.h"
#include "ui/background_run.h"
#include "ui/clumora_app.h"

namespace lumora {

namespace {

// Starts job on runner and waits, turning the event loop, until finished() has come; the
// thread it came on, the error and what was handed back; arrived is false when it never came.
struct job_end {
    QThread* thread = nullptr;
    std::exception_ptr error;
    std::shared_ptr<void> handed_back;
    bool arrived = false;
};

job_end run_to_end(background_run& runner, background_run::work job) {
    job_end end;
    const QMetaObject::Connection connection = QObject::connect(
        &runner, &background_run::finished,
        [&end](const std::exception_ptr& error, const std::shared_ptr<void>& handed_back) {
            end = {QThread::currentThread(), error, handed_back, true};
        });
    runner.start(std::move(job));
    (void)QTest::qWaitFor([&end] { return end.arrived; }, 20000);
    QObject::disconnect(connection);
    return end;
}

// A document that has built a Cauchy run of the dome over (-2, -2) to (2, 2) from (-1, -1).
void build_dome_run(ClumoraDoc& doc) {
    doc.settings.cauchy_dialog.max_iterations = 200;
    doc.settings.commit_settings("-2 -2", "2 2", "-1 -1", "");
    doc.build_optimizer();
}

bool same_pixels(const raster_surface& a, const raster_surface& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.data(), b.data(),
                       a.bytes_per_line() * static_cast<std::size_t>(a.height())) == 0;
}

}  // namespace

class job_runner_test : public QObject {
    Q_OBJECT

  private slots:
    void the_end_is_told_on_the_starting_thread_data();
    void the_end_is_told_on_the_starting_thread();
    void a_stop_ends_a_work_that_waits_for_one();
    void wait_reports_the_end_before_it_returns();
    void a_study_through_the_runner_equals_the_study_without_it();
    void a_run_handed_back_equals_the_path_drawn();
};

void job_runner_test::the_end_is_told_on_the_starting_thread_data() {
    QTest::addColumn<bool>("throws");
    QTest::newRow("a work that returns") << false;
    QTest::newRow("a work that throws") << true;
}

void job_runner_test::the_end_is_told_on_the_starting_thread() {
    QFETCH(bool, throws);
    background_run runner;
    std::atomic<QThread*> work_thread{nullptr};
    const job_end end = run_to_end(runner, [&](const std::stop_token&) -> background_run::result {
        work_thread = QThread::currentThread();
        if (throws) {
            throw std::runtime_error("failed");
        }
        return std::make_shared<int>(42);
    });
    QVERIFY(end.arrived);
    QCOMPARE(end.thread, QThread::currentThread());
    QVERIFY(work_thread.load() != QThread::currentThread());
    QVERIFY(!runner.running());
    QCOMPARE(static_cast<bool>(end.error), throws);
    if (throws) {
        QVERIFY(end.handed_back == nullptr);
    } else {
        QCOMPARE(*std::static_pointer_cast<int>(end.handed_back), 42);
    }
}

void job_runner_test::a_stop_ends_a_work_that_waits_for_one() {
    background_run runner(std::chrono::milliseconds(10));
    int ticks = 0;
    bool ticked_off_thread = false;
    bool ticked_after_end = false;
    bool ended = false;
    QObject::connect(&runner, &background_run::progressed, [&] {
        ++ticks;
        ticked_off_thread = ticked_off_thread || QThread::currentThread() != qApp->thread();
        ticked_after_end = ticked_after_end || ended;
    });
    QObject::connect(&runner, &background_run::finished, [&] { ended = true; });
    runner.start([](const std::stop_token& stop) -> background_run::result {
        while (!stop.stop_requested()) {
            QThread::msleep(1);
        }
        return std::make_shared<std::string>("stopped");
    });
    QTRY_VERIFY(ticks >= 3);
    QVERIFY(runner.running());
    runner.request_stop();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
    const int ticks_at_end = ticks;
    QTest::qWait(50);
    QCOMPARE(ticks, ticks_at_end);
    QVERIFY(!ticked_off_thread);
    QVERIFY(!ticked_after_end);
}

void job_runner_test::wait_reports_the_end_before_it_returns() {
    background_run runner;
    std::shared_ptr<void> handed_back;
    QObject::connect(&runner, &background_run::finished,
                     [&](const std::exception_ptr&, const std::shared_ptr<void>& result) {
                         handed_back = result;
                     });
    runner.start([](const std::stop_token& stop) -> background_run::result {
        while (!stop.stop_requested()) {
            QThread::msleep(1);
        }
        return std::make_shared<int>(7);
    });
    runner.request_stop();
    runner.wait();
    QVERIFY(!runner.running());
    QVERIFY(handed_back != nullptr);
    QCOMPARE(*std::static_pointer_cast<int>(handed_back), 7);
    // The notice queued by the work's thread is not a second end.
    int more = 0;
    QObject::connect(&runner, &background_run::finished, [&more] { ++more; });
    QTest::qWait(50);
    QCOMPARE(more, 0);
}

void job_runner_test::a_study_through_the_runner_equals_the_study_without_it() {
    ClumoraDoc doc;
    build_dome_run(doc);
    study_choices choices;
    choices.methods = {method_kind::cauchy, method_kind::random};
    choices.start_count = 12;
    choices.seed = 5;
    const study_plan plan = make_study_plan(doc.result_settings(), choices);

    background_run runner;
    const job_end end = run_to_end(runner, [plan](std::stop_token stop) -> background_run::result {
        study_controls controls;
        controls.stop = std::move(stop);
        return std::make_shared<std::vector<study_run>>(run_study(plan, controls));
    });
    QVERIFY(end.arrived);
    QVERIFY(!end.error);
    const auto& through_runner = *std::static_pointer_cast<std::vector<study_run>>(end.handed_back);
    const std::vector<study_run> direct = run_study(plan, {});
    QCOMPARE(through_runner.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
        QCOMPARE(through_runner[i].point, direct[i].point);
        QCOMPARE(through_runner[i].evaluation_count, direct[i].evaluation_count);
        QCOMPARE(through_runner[i].end_reason, direct[i].end_reason);
    }
}

void job_runner_test::a_run_handed_back_equals_the_path_drawn() {
    seed_random_state(3);
    ClumoraDoc doc;
    build_dome_run(doc);
    const plot_area area{10, 10, 410, 410};
    // The live plot grows from the published path while the worker runs, as the window's does.
    run_set runs = doc.take_runs();
    live_run live(runs.problem, *runs.first_path, 1, doc.copy_of_objective(), area,
                  raster_surface(420, 420));
    QVERIFY(doc.first_run() == nullptr);
    background_run runner(std::chrono::milliseconds(1));
    QObject::connect(&runner, &background_run::progressed, [&live] { (void)live.follow(); });
    auto job = std::make_shared<run_set>(std::move(runs));
    const job_end end = run_to_end(runner, [job](std::stop_token stop) -> background_run::result {
        run_controls controls;
        controls.stop = std::move(stop);
        (void)job->run_first(controls);
        return job;
    });
    QVERIFY(end.arrived);
    QVERIFY(!end.error);
    (void)live.follow();
    doc.give_back_runs(std::move(*std::static_pointer_cast<run_set>(end.handed_back)));
    QVERIFY(doc.first_run() != nullptr);

    // The same run without a thread.
    seed_random_state(3);
    ClumoraDoc plain;
    build_dome_run(plain);
    (void)plain.run_optimizer();
    const path_store& handed = doc.first_run()->approximations();
    const path_store& expected = plain.first_run()->approximations();
    QCOMPARE(handed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(handed.point(i), expected.point(i));
    }
    QCOMPARE(doc.first_run()->summary.evaluations, plain.first_run()->summary.evaluations);
    QCOMPARE(doc.first_run()->summary.reason, plain.first_run()->summary.reason);

    // What the live plot drew is the handed-back path, drawn afresh.
    raster_surface drawn_afresh(420, 420);
    path_composer composer(area, doc.first_run()->problem.rectangle);
    composer.draw_up_to(drawn_afresh, handed, handed.size());
    QVERIFY(same_pixels(live.plot(), drawn_afresh));
    QVERIFY(!same_pixels(drawn_afresh, raster_surface(420, 420)));
}

}  // namespace lumora

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    lumora::ClumoraApp::configure();
    lumora::job_runner_test test;
    return QTest::qExec(&test, argc, argv);
}

#include "job_runner_test.moc"
