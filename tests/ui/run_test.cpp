// The window's runs on the worker thread: the same results as a run on one thread, a window
// that keeps answering during a long run, Stop (button and Escape), closing during a run, and
// where the progress dialog stands.

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <bit>
#include <cstdint>
#include <sstream>

#include "helpers/chart_comparison.h"
#include "numeric/random_source.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/path_store.h"
#include "optimization/run_control.h"
#include "presentation/colour_map.h"
#include "presentation/convergence_chart.h"
#include "presentation/function_graph.h"
#include "presentation/plot_composition.h"
#include "presentation/restart.h"
#include "presentation/results_report.h"
#include "problem/clumora_doc.h"
#include "ui/clumora_view.h"
#include "ui/dialog_builder.h"
#include "ui/function_method_dialog.h"
#include "ui/main_frame.h"
#include "ui/run_progress_dialog.h"
#include "ui/study_controller.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::wait_for_run_end;
using testing::when_shown;

// One problem as the setup dialog takes it.
struct problem {
    QStringList fields;  // first corner, second corner, initial point
    int function_index = 0;
    int extremum_kind = 0;
    int method_index = 0;
    double max_unsuccessful = 100;
};

}  // namespace lumora

Q_DECLARE_METATYPE(lumora::problem)

namespace lumora {

class run_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void a_window_run_equals_the_plain_run_data();
    void a_window_run_equals_the_plain_run();
    void the_window_answers_during_a_long_run();
    void the_chart_grows_with_the_path_data();
    void the_chart_grows_with_the_path();
    void a_restart_charts_the_function_of_the_result();
    void stop_ends_the_run_with_the_result_so_far_data();
    void stop_ends_the_run_with_the_result_so_far();
    void closing_during_a_run_stops_it_first_data();
    void closing_during_a_run_stops_it_first();
    void the_main_window_stays_free_during_a_run_data();
    void the_main_window_stays_free_during_a_run();
    void a_random_runs_progress_shows_its_trials();
    void the_progress_dialog_stands_beside_the_plot_data();
    void the_progress_dialog_stands_beside_the_plot();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // Opens "Function and Method" with the problem's settings and presses OK; returns at once,
    // while the run goes on.
    void start_command(const problem& setup);
    // A Cauchy run of the dome that never meets its stop tests: minimal distance -1.
    void start_long_run();
    [[nodiscard]] QImage painted_plot() const {
        return frame_->view().grab().toImage().copy(0, 0, 500, 500);
    }
};

namespace {

// The long run's problem: the dome maximised from (-1, -1), toward a corner it keeps hitting.
const problem long_problem{{"-2 -2", "2 2", "-1 -1"}};

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Whether the two paths hold the same points, bit for bit.
bool same_path(const path_store& a, const path_store& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const RealVector p = a.point(i);
        const RealVector q = b.point(i);
        if (p.size() != q.size()) {
            return false;
        }
        for (std::size_t j = 0; j < p.size(); ++j) {
            if (!same_bits(p[j], q[j])) {
                return false;
            }
        }
    }
    return true;
}

std::string report_of(const optimization_run& result) {
    std::ostringstream text;
    write_results_report(text, result);
    return text.str();
}

// The plot of a two-variable result, as the view shows it.
QImage composed_image(const optimization_run& result) {
    colour_cache cache;
    const raster_surface plot = compose_plot(view_plot_area, cache, result);
    return QImage(reinterpret_cast<const uchar*>(plot.data()), plot.width(), plot.height(),
                  static_cast<qsizetype>(plot.bytes_per_line()), QImage::Format_RGB32)
        .copy();
}

}  // namespace

void run_test::init() {
    open_window();
}

void run_test::cleanup() {
    close_window();
}

void run_test::start_command(const problem& setup) {
    doc_->settings.function_index = setup.function_index;
    doc_->settings.extremum_kind = setup.extremum_kind;
    doc_->settings.method_index = setup.method_index;
    doc_->settings.random_dialog.max_unsuccessful = setup.max_unsuccessful;
    when_shown<Function_Method_dialog>([&setup](Function_Method_dialog& dialog) {
        const int ids[] = {1012, 1013, 1021};
        for (int i = 0; i < 3; ++i) {
            dialog.findChild<QLineEdit*>(control_name(ids[i]))->setText(setup.fields[i]);
        }
        button_with_text(dialog, "OK")->click();
    });
    trigger_setup_command();
}

void run_test::start_long_run() {
    doc_->settings.cauchy_dialog.min_distance = -1;
    start_command(long_problem);
    QVERIFY(frame_->runs().running());
}

void run_test::a_window_run_equals_the_plain_run_data() {
    QTest::addColumn<problem>("setup");
    QTest::addColumn<QPoint>("restart");  // a double-click after the run, or none when null
    QTest::newRow("Cauchy, dome, max") << problem{{"-2 -2", "2 2", "-1 -1"}} << QPoint();
    QTest::newRow("Cauchy, ripple, min, three variables")
        << problem{{"-1 -1 -1", "1 1 1", "0.3 0.2 0.1"}, 2, 1} << QPoint();
    QTest::newRow("Cauchy, start outside, drawn at random")
        << problem{{"-2 -2", "2 2", "5 0"}, 1, 0} << QPoint();
    QTest::newRow("Cauchy, restarted")
        << problem{{"-2 -2", "2 2", "-1 -1"}, 2, 0} << QPoint(300, 120);
    QTest::newRow("random, dome, min") << problem{{"-2 -2", "2 2", "1 1"}, 0, 1, 1} << QPoint();
    QTest::newRow("random, ripple, max, one variable")
        << problem{{"-3", "3", "1"}, 2, 0, 1, 500} << QPoint();
    QTest::newRow("random, restarted")
        << problem{{"-1 -2", "3 2", "0 0"}, 1, 1, 1, 300} << QPoint(100, 400);
}

void run_test::a_window_run_equals_the_plain_run() {
    QFETCH(problem, setup);
    QFETCH(QPoint, restart);
    constexpr std::uint32_t seed = 0x2468ACE1U;

    random_state = seed;
    start_command(setup);
    QVERIFY(wait_for_run_end(*frame_));
    if (!restart.isNull()) {
        random_state = seed + 2;
        QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, restart);
        QVERIFY(wait_for_run_end(*frame_));
    }
    const std::uint32_t state_after = random_state;
    QVERIFY(doc_->first_run() != nullptr);
    const optimization_run& windowed = *doc_->first_run();

    // The same settings run on this thread, from the same random state.
    ClumoraDoc plain;
    plain.settings = doc_->settings;
    random_state = seed;
    plain.run_committed_settings();
    if (!restart.isNull()) {
        random_state = seed + 2;
        QVERIFY(restart_at(plain, view_plot_area, restart.x(), restart.y()));
    }
    QCOMPARE(random_state, state_after);
    QVERIFY(same_path(windowed.approximations(), plain.first_run()->approximations()));
    QCOMPARE(windowed.summary.steps, plain.first_run()->summary.steps);
    QCOMPARE(windowed.summary.evaluations, plain.first_run()->summary.evaluations);
    QCOMPARE(windowed.summary.reason, plain.first_run()->summary.reason);
    QCOMPARE(doc_->two_dimensional, plain.two_dimensional);

    // What the window shows: the report, the picture and how the run ended.
    QCoreApplication::processEvents();
    const QImage plot = painted_plot();
    QCOMPARE(report(), QByteArray::fromStdString(report_of(*plain.first_run())));
    if (plain.two_dimensional != 0) {
        QCOMPARE(plot, composed_image(*plain.first_run()).convertToFormat(plot.format()));
    }
    QCOMPARE(status_text(), QString::fromStdString(run_end_message(windowed.summary)));
    // The chart grown during the run is the result's, as if computed from it at once.
    QVERIFY(frame_->view().shown_chart() != nullptr);
    const convergence_chart& chart = *frame_->view().shown_chart();
    QVERIFY(testing::same_chart(chart, chart_of_result(*plain.first_run())));
}

void run_test::the_window_answers_during_a_long_run() {
    start_long_run();
    QVERIFY(!setup_command()->isEnabled());
    // No study either: it would study the result the run is replacing.
    QVERIFY(!frame_->studies().action()->isEnabled());

    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, &timer, [&ticks] { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    timer.start();
    QTest::qWait(1500);
    const qint64 elapsed = clock.elapsed();
    timer.stop();
    QVERIFY(frame_->runs().running());
    QVERIFY2(qint64{ticks} * 1000 >= 10 * elapsed,
             qPrintable(QString("%1 timer events in %2 ms").arg(ticks).arg(elapsed)));

    // The colour map shows at once, with the path so far: the red start marker at (-1, -1)
    // and the first steps toward the corner (-2, -2) in black.
    const QImage live = painted_plot();
    QCOMPARE(live.pixel(499, 0), qRgb(255, 0, 0));
    QCOMPARE(live.pixel(126, 373), qRgb(255, 0, 0));
    QCOMPARE(live.pixel(60, 440), qRgb(0, 0, 0));
    QVERIFY(!QFile::exists("results.txt"));

    frame_->runs().stop_and_wait();
    QVERIFY(setup_command()->isEnabled());
}

void run_test::the_chart_grows_with_the_path_data() {
    QTest::addColumn<QString>("first_corner");
    QTest::addColumn<QString>("second_corner");
    QTest::addColumn<QString>("start");
    QTest::newRow("two variables, beside the plot") << "-2 -2"
                                                    << "2 2"
                                                    << "-1 -1";
    QTest::newRow("three variables, beside the plot area") << "-2 -2 -2"
                                                           << "2 2 2"
                                                           << "-1 -1 -1";
    QTest::newRow("one variable, beside its graph") << "-2"
                                                    << "2"
                                                    << "-1";
}

void run_test::the_chart_grows_with_the_path() {
    QFETCH(QString, first_corner);
    QFETCH(QString, second_corner);
    QFETCH(QString, start);
    doc_->settings.cauchy_dialog.min_distance = -1;
    start_command(problem{{first_corner, second_corner, start}});
    QVERIFY(frame_->runs().running());

    // Look after several refreshes, three times: the chart has taken in more steps each time,
    // and it is drawn.
    std::uint64_t seen = 0;
    for (int look = 0; look < 3; ++look) {
        QTest::qWait(400);
        QVERIFY(frame_->view().shown_chart() != nullptr);
        const std::uint64_t count = frame_->view().shown_chart()->values().count();
        QVERIFY2(count > seen, qPrintable(QString("%1 steps after %2").arg(count).arg(seen)));
        seen = count;
    }
    QVERIFY(frame_->runs().running());
    const QImage live_view = frame_->view().grab().toImage();
    const QRect area = frame_->view().chart_area();
    QCOMPARE(area.top(), 160);
    // The view takes in the whole chart, so that it scrolls to all of it.
    QVERIFY(live_view.rect().contains(area));
    int value_pixels = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            value_pixels += live_view.pixel(x, y) == qRgb(31, 119, 180) ? 1 : 0;
        }
    }
    QVERIFY(value_pixels > 0);
    // The graph of a function of one variable shows while the run goes on.
    if (!first_corner.contains(' ')) {
        int curve_pixels = 0;
        for (int y = 0; y < 500; ++y) {
            for (int x = 0; x < 500; ++x) {
                curve_pixels += live_view.pixel(x, y) == graph_curve ? 1 : 0;
            }
        }
        QVERIFY(curve_pixels > 500);
    }
    // On until the path is long enough to be sampled, with the stride growing under the run.
    QVERIFY(QTest::qWaitFor([this] { return frame_->view().shown_chart()->values().sampled(); },
                            120000));

    // Once stopped, the grown chart is the result's, before any paint, and equals the chart
    // computed from the result at once.
    frame_->runs().stop_and_wait();
    QVERIFY(frame_->view().shown_chart() != nullptr);
    const convergence_chart& kept = *frame_->view().shown_chart();
    QVERIFY(kept.values().count() >= seen);
    QVERIFY(testing::same_chart(kept, chart_of_result(*doc_->first_run())));
}

void run_test::a_restart_charts_the_function_of_the_result() {
    QVERIFY(run_function_from_setup(2));
    QCOMPARE(doc_->first_run()->problem.objective->name,
             std::string("x_0*exp(-|x|^2)+sin(10*|x|^2)"));
    // The setup dialog's Square and Method Properties buttons take the function box into the
    // settings, and Cancel leaves it there: the result's function is no longer the settings'.
    doc_->settings.function_index = 0;
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(300, 120));
    QVERIFY(wait_for_run_end(*frame_));
    QVERIFY(frame_->view().shown_chart() != nullptr);
    const convergence_chart& chart = *frame_->view().shown_chart();
    QCOMPARE(chart.title(), std::string("x_0*exp(-|x|^2)+sin(10*|x|^2)"));
    QVERIFY(testing::same_chart(chart, chart_of_result(*doc_->first_run())));
}

void run_test::stop_ends_the_run_with_the_result_so_far_data() {
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("restart");
    QTest::newRow("Stop button") << false << false;
    QTest::newRow("Escape") << true << false;
    QTest::newRow("Stop button, restarted run") << false << true;
}

void run_test::stop_ends_the_run_with_the_result_so_far() {
    QFETCH(bool, escape);
    QFETCH(bool, restart);
    if (restart) {
        // A short first run, then a long restart from the clicked point.
        doc_->settings.cauchy_dialog.max_iterations = 10;
        doc_->settings.cauchy_dialog.min_distance = -1;
        start_command(long_problem);
        QVERIFY(wait_for_run_end(*frame_));
        std::vector<optimization_run> runs{*doc_->first_run()};
        runs.front().method.parameters.cauchy.max_iterations = 100000000;
        doc_->set_result(std::move(runs));
        QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(400, 100));
        QVERIFY(frame_->runs().running());
    } else {
        start_long_run();
    }

    QString title;
    QString figures;
    when_shown<run_progress_dialog>([&](run_progress_dialog& dialog) {
        title = dialog.windowTitle();
        // Let the figures come in before stopping.
        QTest::qWait(300);
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            figures += label->text() + "\n";
        }
        if (escape) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            button_with_text(dialog, "Stop")->click();
        }
    });
    QVERIFY(wait_for_run_end(*frame_));
    QCOMPARE(title, QString("Running - lumora"));
    QVERIFY2(figures.contains("Steps done:") && figures.contains("Current point:"),
             qPrintable(figures));
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // The result so far is the result: report, picture and status bar.
    const optimization_run& result = *doc_->first_run();
    QCOMPARE(result.summary.reason, run_end::stop_requested);
    QVERIFY(result.summary.steps > 0);
    QCOMPARE(doc_->two_dimensional, 1);
    QCOMPARE(status_text(), QString::fromStdString(run_end_message(result.summary)));
    QVERIFY(status_text().startsWith("Stopped after "));
    QCoreApplication::processEvents();
    const QImage plot = painted_plot();
    QCOMPARE(report(), QByteArray::fromStdString(report_of(result)));
    QCOMPARE(plot, composed_image(result).convertToFormat(plot.format()));
}

void run_test::closing_during_a_run_stops_it_first_data() {
    QTest::addColumn<int>("after_ms");
    QTest::newRow("before the progress dialog") << 50;
    QTest::newRow("with the progress dialog open") << 800;
}

void run_test::closing_during_a_run_stops_it_first() {
    QFETCH(int, after_ms);
    start_long_run();
    QTest::qWait(after_ms);
    QVERIFY(frame_->runs().running());
    // The problem has run in a document without a name: closing offers to save it first.
    when_shown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    QVERIFY(frame_->close());
    QVERIFY(!frame_->runs().running());
    QVERIFY(!frame_->isVisible());
    QVERIFY(doc_->first_run() != nullptr);
    QCOMPARE(doc_->first_run()->summary.reason, run_end::stop_requested);
    QVERIFY(doc_->first_run()->approximations().size() >= 1);
}

void run_test::the_main_window_stays_free_during_a_run_data() {
    QTest::addColumn<bool>("escape");  // Escape in the main window, else a close request
    QTest::newRow("Escape in the main window") << true;
    QTest::newRow("close request to the main window") << false;
}

void run_test::the_main_window_stays_free_during_a_run() {
    QFETCH(bool, escape);
    // A first run leaves its ending in the status bar; the next run replaces it at once.
    doc_->settings.cauchy_dialog.max_iterations = 10;
    start_command(long_problem);
    QVERIFY(wait_for_run_end(*frame_));
    QVERIFY(!status_text().isEmpty() && status_text() != "Running…");
    doc_->settings.cauchy_dialog.max_iterations = 100000000;
    start_long_run();
    QCOMPARE(status_text(), QString("Running…"));

    // With the progress dialog open, the main window is blocked by no modal window: a close
    // request from the window manager and the keys reach it.
    QPointer<run_progress_dialog> progress;
    when_shown<run_progress_dialog>([&](run_progress_dialog& dialog) { progress = &dialog; });
    QVERIFY(QTest::qWaitFor([&] { return progress != nullptr; }, 20000));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(frame_->runs().running());
    // The dialog takes the activation when it shows; once it has, the main window takes it back
    // (a click on it), so that the key below goes to the main window.
    (void)QTest::qWaitFor([&] { return progress != nullptr && progress->isActiveWindow(); }, 2000);
    frame_->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame_.get(); }, 5000));
    if (escape) {
        QTest::keyClick(frame_->windowHandle(), Qt::Key_Escape);
        QVERIFY(wait_for_run_end(*frame_));
        QVERIFY(frame_->isVisible());
        QVERIFY(status_text().startsWith("Stopped after "));
    } else {
        // The stopped run changed the unnamed document: closing offers to save it first.
        when_shown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
        QCloseEvent close;
        QApplication::sendEvent(frame_.get(), &close);
        QVERIFY(close.isAccepted());
        QVERIFY(!frame_->runs().running());
    }
    QCOMPARE(doc_->first_run()->summary.reason, run_end::stop_requested);
}

void run_test::a_random_runs_progress_shows_its_trials() {
    // The dome's minimum sought from the minimum itself: no trial is better, so the first step
    // goes on toward its billion trials until it is stopped.
    start_command(problem{{"-2 -2", "2 2", "0 0"}, 0, 1, 1, 1e9});
    QVERIFY(frame_->runs().running());

    QString first_trials;
    QString later_trials;
    QString rate;
    QString best;
    QString steps;
    bool rows_found = false;
    when_shown<run_progress_dialog>([&](run_progress_dialog& dialog) {
        const auto field = [&dialog](const char* name) -> QLabel* {
            auto* layout = dialog.findChild<QFormLayout*>();
            for (int row = 0; layout != nullptr && row < layout->rowCount(); ++row) {
                auto* label =
                    qobject_cast<QLabel*>(layout->itemAt(row, QFormLayout::LabelRole)->widget());
                if (label != nullptr && label->text() == name) {
                    return qobject_cast<QLabel*>(
                        layout->itemAt(row, QFormLayout::FieldRole)->widget());
                }
            }
            return nullptr;
        };
        QLabel* trials = field("Current step:");
        QLabel* rate_field = field("Rate:");
        QLabel* best_field = field("Best value so far:");
        QLabel* steps_field = field("Steps done:");
        rows_found = trials != nullptr && rate_field != nullptr && best_field != nullptr &&
                     steps_field != nullptr;
        if (rows_found) {
            // Let the trials and their rate come in, then look twice.
            (void)QTest::qWaitFor([&] { return !rate_field->text().isEmpty(); }, 10000);
            first_trials = trials->text();
            (void)QTest::qWaitFor([&] { return trials->text() != first_trials; }, 10000);
            later_trials = trials->text();
            rate = rate_field->text();
            best = best_field->text();
            steps = steps_field->text();
        }
        button_with_text(dialog, "Stop")->click();
    });
    QVERIFY(wait_for_run_end(*frame_));
    QVERIFY(rows_found);

    // "trial 1,234,567 of 1,000,000,000", growing.
    const QRegularExpression trial_form("^trial ([0-9,]+) of 1,000,000,000$");
    const QRegularExpressionMatch first = trial_form.match(first_trials);
    const QRegularExpressionMatch later = trial_form.match(later_trials);
    QVERIFY2(first.hasMatch() && later.hasMatch(), qPrintable(first_trials + " / " + later_trials));
    const auto count_of = [](const QRegularExpressionMatch& match) {
        return match.captured(1).remove(',').toULongLong();
    };
    QVERIFY(count_of(first) > 0);
    QVERIFY2(count_of(later) > count_of(first), qPrintable(first_trials + " / " + later_trials));
    QVERIFY2(QRegularExpression("^[0-9,]+ trials per second$").match(rate).hasMatch(),
             qPrintable(rate));
    // The start is the minimum, 0, and stays the best; the step has not ended yet.
    QCOMPARE(best, QString("0"));
    QCOMPARE(steps, QString("0"));
    QCOMPARE(doc_->first_run()->summary.reason, run_end::stop_requested);
}

void run_test::the_progress_dialog_stands_beside_the_plot_data() {
    QTest::addColumn<QRect>("plot");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");  // null: no place beside the plot
    // The dialog measures 300 x 150.
    const QRect screen(0, 0, 1280, 1024);
    QTest::newRow("room on the right") << QRect(100, 100, 500, 500) << screen << QPoint(608, 100);
    QTest::newRow("plot near the right edge: left of it")
        << QRect(700, 100, 500, 500) << screen << QPoint(392, 100);
    QTest::newRow("narrow screen: below")
        << QRect(0, 50, 500, 500) << QRect(0, 0, 520, 800) << QPoint(0, 558);
    QTest::newRow("short screen, plot low: above")
        << QRect(10, 300, 500, 500) << QRect(0, 0, 520, 800) << QPoint(10, 142);
    QTest::newRow("top kept on screen") << QRect(100, 900, 500, 500) << screen << QPoint(608, 874);
    QTest::newRow("no room anywhere") << QRect(0, 0, 500, 500) << QRect(0, 0, 600, 600) << QPoint();
}

void run_test::the_progress_dialog_stands_beside_the_plot() {
    QFETCH(QRect, plot);
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    const std::optional<QPoint> at = beside_plot_position(plot, QSize(300, 150), screen);
    QCOMPARE(at.has_value(), !expected.isNull());
    if (at) {
        QCOMPARE(*at, expected);
    }
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::run_test)
#include "run_test.moc"
