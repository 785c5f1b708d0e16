#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <sstream>

#include "presentation/colour_map.h"
#include "presentation/plot_composition.h"
#include "presentation/results_report.h"
#include "problem/clumora_doc.h"
#include "ui/clumora_view.h"
#include "ui/dialog_builder.h"
#include "ui/function_method_dialog.h"
#include "ui/main_frame.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::when_shown;

class view_test : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void paints_nothing_before_the_first_run();
    void a_confirmed_setup_runs_and_paints_the_plot();
    void a_result_of_three_variables_shows_the_block_and_the_chart_in_the_plot_place();
    void a_repaint_computes_no_chart_values();
    void cancel_keeps_the_result_and_asks_for_no_repaint();
    void a_double_click_inside_the_plot_restarts_data();
    void a_double_click_inside_the_plot_restarts();
    void the_window_after_a_run_can_be_captured();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // Runs the command "Function and Method" with these field texts and presses OK, or Cancel.
    void run_command(const QStringList& fields, bool confirm = true);
    QImage painted_view() const { return frame_->view().grab().toImage(); }
    [[nodiscard]] QByteArray report() const;

    std::unique_ptr<testing::temporary_working_directory> directory_;
    std::unique_ptr<ClumoraDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// The default problem: the dome over the square of corners (-2, -2) and (2, 2), maximised by
// the Cauchy method from (-1, -1).
const QStringList default_fields = {"-2 -2", "2 2", "-1 -1"};

// Pixels of image inside rect that differ from the background.
int ink_in(const QImage& image, const QRect& rect, QRgb background) {
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            ink += image.pixel(x, y) != background ? 1 : 0;
        }
    }
    return ink;
}

// Whether some pixel of image inside rect has this colour.
bool has_colour(const QImage& image, const QRect& rect, QRgb colour) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// The colour of the chart's line of values.
const QRgb value_line_colour = qRgb(31, 119, 180);

// Passes every evaluation on to the objective it wraps, counting them.
class counting_objective final : public function {
  public:
    explicit counting_objective(std::unique_ptr<function> objective)
        : function(objective->dimension), objective_(std::move(objective)) {
        name = objective_->name;
    }
    double value(const RealVector& x) const override {
        ++evaluations;
        return objective_->value(x);
    }
    mutable int evaluations = 0;

  private:
    std::unique_ptr<function> objective_;
};

std::string expected_report(const optimization& result) {
    std::ostringstream text;
    write_results_report(text, result);
    return text.str();
}

}  // namespace

void view_test::init() {
    directory_ = std::make_unique<testing::temporary_working_directory>();
    doc_ = std::make_unique<ClumoraDoc>();
    frame_ = std::make_unique<CMainFrame>(*doc_);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    QFile::remove("results.txt");
}

void view_test::cleanup() {
    frame_.reset();
    doc_.reset();
    directory_.reset();
}

QByteArray view_test::report() const {
    QFile file(directory_->file("results.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

void view_test::run_command(const QStringList& fields, bool confirm) {
    when_shown<Function_Method_dialog>([&fields, confirm](Function_Method_dialog& dialog) {
        const int ids[] = {1012, 1013, 1021};
        for (int i = 0; i < 3; ++i) {
            dialog.findChild<QLineEdit*>(control_name(ids[i]))->setText(fields[i]);
        }
        button_with_text(dialog, confirm ? "OK" : "Cancel")->click();
    });
    for (QAction* action : frame_->menuBar()->actions()) {
        if (action->text() == "Function and Method") {
            action->trigger();
        }
    }
    QVERIFY(testing::wait_for_run_end(*frame_));
}

void view_test::paints_nothing_before_the_first_run() {
    const QImage image = painted_view();
    const QRgb background = image.pixel(0, 0);
    QCOMPARE(ink_in(image, image.rect(), background), 0);
    QVERIFY(!QFile::exists("results.txt"));
}

void view_test::a_confirmed_setup_runs_and_paints_the_plot() {
    run_command(default_fields);
    QVERIFY(doc_->optimizer != nullptr);
    QCOMPARE(doc_->two_dimensional, 1);
    const QImage image = painted_view();
    QCOMPARE(doc_->settings.map_outdated, 0);

    // The plot is the composed colour map with the path, pixel for pixel.
    colour_cache cache;
    const raster_surface plot = compose_plot(view_plot_area, cache, *doc_->optimizer);
    int differing = 0;
    for (int r = 0; r < 500; ++r) {
        for (int i = 0; i < 500; ++i) {
            differing += image.pixel(i, r) != plot.pixel_at(i, r) ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);
    // The largest value of the dome lies on the corners, zero in the middle.
    QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(250, 250), qRgb(0, 255, 0));
    // The path starts at (-1, -1), pixel (125, 375), with a red marker; its first segment runs
    // on toward the first corner over part of it.
    QCOMPARE(image.pixel(126, 373), qRgb(255, 0, 0));

    // Corner labels below and right of the plot, the block beside it.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QVERIFY(ink_in(image, QRect(0, 500, 60, 20), background) > 0);
    QVERIFY(ink_in(image, QRect(500, 0, 60, 15), background) > 0);
    QVERIFY(ink_in(image, QRect(500, 20, 200, 140), background) > 0);
    QCOMPARE(ink_in(image, QRect(0, 525, 500, image.height() - 525), background), 0);

    // The chart stands right of the plot, below the block, and the plot is unchanged with it.
    const QRect chart = frame_->view().chart_area();
    QCOMPARE(chart.topLeft(), QPoint(500, 160));
    QCOMPARE(chart.right(), image.width() - 1);
    QCOMPARE(chart.bottom(), 499);
    QVERIFY(chart.width() >= 380 && chart.height() >= 300);
    QVERIFY(has_colour(image, chart, value_line_colour));
    QVERIFY(ink_in(image, chart, background) > 1000);

    QCOMPARE(report(), QByteArray::fromStdString(expected_report(*doc_->optimizer)));
    QVERIFY(report().startsWith("Results:\nFunction name: |x|^2\nHyper rectangle: (-2 -2 )\n"));
    // Every paint rewrites the report.
    QVERIFY(QFile::remove("results.txt"));
    painted_view();
    QCOMPARE(report(), QByteArray::fromStdString(expected_report(*doc_->optimizer)));
}

void view_test::a_result_of_three_variables_shows_the_block_and_the_chart_in_the_plot_place() {
    run_command({"-1 -1 -1", "1 1 1", "0.5 0.5 0.5"});
    QCOMPARE(doc_->two_dimensional, 0);
    const QImage image = painted_view();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QCOMPARE(frame_->view().chart_area(), QRect(0, 0, 500, 500));
    // The chart fills the place of the plot; nothing else is drawn left of x = 500.
    QVERIFY(ink_in(image, QRect(0, 0, 500, 500), background) > 1000);
    QVERIFY(has_colour(image, QRect(0, 0, 500, 500), value_line_colour));
    QCOMPARE(ink_in(image, QRect(0, 500, 500, image.height() - 500), background), 0);
    // The block stands where it always does, and nothing else right of it.
    QCOMPARE(ink_in(image, QRect(500, 0, 300, 20), background), 0);
    QVERIFY(ink_in(image, QRect(500, 20, 300, 140), background) > 0);
    QCOMPARE(ink_in(image, QRect(500, 160, image.width() - 500, image.height() - 160), background),
             0);
    QVERIFY(report().contains("Hyper rectangle: (-1 -1 -1 )\n"));
    // The flag waits for the next plot.
    QCOMPARE(doc_->settings.map_outdated, 1);
}

void view_test::a_repaint_computes_no_chart_values() {
    run_command(default_fields);
    painted_view();
    QVERIFY(doc_->optimizer->approximations.size() > 2);
    // From here on, count what the objective is asked.
    auto counting = std::make_unique<counting_objective>(std::move(doc_->optimizer->objective));
    const counting_objective& counter = *counting;
    doc_->optimizer->objective = std::move(counting);
    for (int paint = 0; paint < 3; ++paint) {
        painted_view();
    }
    // Only the report file and the results block evaluate, once each per paint.
    QCOMPARE(counter.evaluations, 6);
}

void view_test::cancel_keeps_the_result_and_asks_for_no_repaint() {
    run_command(default_fields);
    // The repaint that the run asked for happens here, before the report is removed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const optimization* before = doc_->optimizer.get();
    QVERIFY(QFile::remove("results.txt"));
    run_command({"0 0", "1 1", "0.5 0.5"}, false);
    QCoreApplication::processEvents();
    QCOMPARE(doc_->optimizer.get(), before);
    QCOMPARE(doc_->settings.first_corner_text, std::string("-2 -2"));
    QVERIFY(!QFile::exists("results.txt"));
}

void view_test::a_double_click_inside_the_plot_restarts_data() {
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("restarts");
    QTest::addColumn<QList<double>>("start");
    const Qt::MouseButton left = Qt::LeftButton;
    QTest::newRow("middle") << QPoint(250, 250) << left << true << QList<double>{0.0, 0.0};
    QTest::newRow("one step inside the first corner")
        << QPoint(1, 499) << left << true
        << QList<double>{-2 + (1.0 / 500) * 4, -2 + (1.0 / 500) * 4};
    QTest::newRow("left edge column") << QPoint(0, 250) << left << false << QList<double>{};
    QTest::newRow("top edge row") << QPoint(250, 0) << left << false << QList<double>{};
    QTest::newRow("first corner's label") << QPoint(10, 505) << left << false << QList<double>{};
    QTest::newRow("results block") << QPoint(520, 60) << left << false << QList<double>{};
    QTest::newRow("right button") << QPoint(250, 250) << Qt::RightButton << false
                                  << QList<double>{};
}

void view_test::a_double_click_inside_the_plot_restarts() {
    QFETCH(QPoint, click);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, restarts);
    QFETCH(QList<double>, start);
    run_command(default_fields);
    const QImage before = painted_view();
    const RealVector start_before = doc_->optimizer->start_point;
    const optimization* optimizer = doc_->optimizer.get();

    QTest::mouseDClick(&frame_->view(), button, {}, click);
    QVERIFY(testing::wait_for_run_end(*frame_));
    const QImage after = painted_view();

    QCOMPARE(doc_->optimizer.get(), optimizer);
    if (!restarts) {
        QCOMPARE(doc_->optimizer->start_point, start_before);
        return;
    }
    QCOMPARE(doc_->optimizer->start_point, (RealVector{start[0], start[1]}));
    QCOMPARE(doc_->optimizer->approximations.front(), (RealVector{start[0], start[1]}));
    QCOMPARE(report(), QByteArray::fromStdString(expected_report(*doc_->optimizer)));
    // The colour map stays; the settings keep their initial point.
    QCOMPARE(after.pixel(0, 0), before.pixel(0, 0));
    QCOMPARE(doc_->settings.initial_text, std::string("-1 -1"));
}

// The picture of the whole window after a run of the default problem; with LUMORA_SCREENSHOT
// set it is also saved there (that is how docs/screenshot.png is made).
void view_test::the_window_after_a_run_can_be_captured() {
    run_command(default_fields);
    const QImage window = frame_->grab().toImage();
    QVERIFY(window.width() >= 900);
    QVERIFY(window.height() >= 530);
    const QString target = qEnvironmentVariable("LUMORA_SCREENSHOT");
    if (!target.isEmpty()) {
        QVERIFY(window.save(target, "PNG"));
    }
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::view_test)
#include "view_test.moc"
