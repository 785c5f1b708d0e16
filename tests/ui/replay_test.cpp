// The replay's step control: shown after a run, at its last step; the keyboard steps the
// picture, the chart's cursor and the details; a new run shows its whole result again.
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "presentation/colour_map.h"
#include "presentation/plot_composition.h"
#include "problem/clumora_doc.h"
#include "ui/chart_painter.h"
#include "ui/clumora_view.h"
#include "ui/function_method_dialog.h"
#include "ui/main_frame.h"
#include "ui/step_bar.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::when_shown;

// The inherited frame_ and doc_ give each test the window and its document. A test moves the
// replay by keys or through the view, then checks the slider, the details text and the painted
// pixels against one another, so that no part can lag behind the rest.
class replay_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    // QtTest calls init() before and cleanup() after every test function, so each one works on a
    // window opened for it.
    void init() { open_window(); }
    void cleanup() { close_window(); }
    void the_control_appears_after_a_run_at_its_last_step();
    void the_keyboard_steps_the_picture_the_chart_and_the_details();
    void a_new_run_shows_its_whole_result_again();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // The handler is registered before the command that opens the dialog, fills in the two corners
    // and the start point, and presses OK. Step 0 is therefore (-1, -1), which the keyboard test
    // expects in the details.
    void run_default_problem() {
        when_shown<Function_Method_dialog>([](Function_Method_dialog& dialog) {
            const int ids[] = {1012, 1013, 1021};
            const char* fields[] = {"-2 -2", "2 2", "-1 -1"};
            for (int i = 0; i < 3; ++i) {
                dialog.findChild<QLineEdit*>(control_name(ids[i]))->setText(fields[i]);
            }
            button_with_text(dialog, "OK")->click();
        });
        trigger_setup_command();
        // A failed check here leaves only this helper; the calling test goes on, already marked as
        // failed.
        QVERIFY(testing::wait_for_run_end(*frame_));
    }
    // Dereferenced unchecked, so the bar must exist, hidden, even before the first run.
    [[nodiscard]] step_bar& bar() const { return *frame_->findChild<step_bar*>(); }
    [[nodiscard]] QSlider& slider() const {
        return *frame_->findChild<QSlider*>(QStringLiteral("step_slider"));
    }
    [[nodiscard]] QString details() const {
        return frame_->findChild<QLabel*>(QStringLiteral("step_details"))->text();
    }
    [[nodiscard]] QImage painted_view() const {
        // Carries out pending layout requests now, so that the grab shows the view at its settled
        // size.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return frame_->view().grab().toImage();
    }
    // The number of pixels of the plot that differ from the composed plot at step.
    [[nodiscard]] int differing_from_plot(std::optional<std::size_t> step) const {
        colour_cache cache;
        plot_options options;
        // Without a value the plot is composed as the whole result; with one, as the replay at
        // that step.
        options.step = step;
        const raster_surface plot =
            compose_plot(view_plot_area, cache, *doc_->first_run(), options);
        const QImage image = painted_view();
        int differing = 0;
        // The plot fills the top left 500 x 500 pixels of the view, so the same column and row
        // address both images. A result of 0 means they match exactly.
        for (int r = 0; r < 500; ++r) {
            for (int i = 0; i < 500; ++i) {
                differing += image.pixel(i, r) != plot.pixel_at(i, r) ? 1 : 0;
            }
        }
        return differing;
    }
    // The leftmost column of the chart's cursor in the view, or -1 without one.
    [[nodiscard]] int cursor_column() const {
        const QImage image = painted_view();
        const QRect area = frame_->view().chart_area();
        // Columns form the outer loop so that the first hit is the leftmost one; with rows outside
        // it would be the topmost.
        for (int x = area.left(); x <= area.right(); ++x) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                if (image.pixel(x, y) == chart_cursor_colour.rgb()) {
                    return x;
                }
            }
        }
        return -1;
    }
};

void replay_test::the_control_appears_after_a_run_at_its_last_step() {
    QVERIFY(!bar().isVisible());
    run_default_problem();
    QVERIFY(bar().isVisible());
    // Point 0 is the start, so the last step is one less than the number of points: 10 points give
    // steps 0 to 9.
    const auto last = static_cast<int>(doc_->first_run()->approximations().size() - 1);
    QVERIFY(last > 2);
    QCOMPARE(slider().maximum(), last);
    QCOMPARE(slider().value(), last);
    // arg() replaces both occurrences of %1, so a last step of 12 gives "Step 12 of 12: (".
    QVERIFY(details().startsWith(QStringLiteral("Step %1 of %1: (").arg(last)));
    // At first the picture is the whole result, exactly, and the chart has no cursor.
    QCOMPARE(differing_from_plot(std::nullopt), 0);
    // The slider at its maximum does not mean that a step is selected: after a run no step is,
    // hence no cursor.
    QCOMPARE(cursor_column(), -1);
}

void replay_test::the_keyboard_steps_the_picture_the_chart_and_the_details() {
    run_default_problem();
    const std::size_t last = doc_->first_run()->approximations().size() - 1;
    ClumoraView& view = frame_->view();
    frame_->activateWindow();
    view.setFocus();
    // Focus arrives through the event loop once the window is active, so this polls instead of
    // checking once.
    QTRY_VERIFY(view.hasFocus());

    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(slider().value(), 0);
    QVERIFY2(details().startsWith(QStringLiteral("Step 0 of %1: (-1, -1), value ").arg(last)),
             qPrintable(details()));
    QVERIFY(details().contains(QStringLiteral("gradient norm")));
    // No step leads to the start, so its length and its evaluations are both 0.
    QVERIFY(details().endsWith(QStringLiteral("step length 0, 0 evaluations")));
    QCOMPARE(differing_from_plot(0), 0);
    const int at_start = cursor_column();
    QVERIFY(at_start >= 0);

    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(slider().value(), 2);
    QVERIFY(details().startsWith(QStringLiteral("Step 2 of %1: (").arg(last)));
    QCOMPARE(differing_from_plot(2), 0);
    // The line search's points are drawn: the picture is not the bare path to step 2.
    QVERIFY(differing_from_plot(std::nullopt) > 0);
    QVERIFY(cursor_column() > at_start);

    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(slider().value(), 1);
    // From step 1 the first press reaches 0 and the second must stay there, as Right must stay at
    // the last step further down.
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(slider().value(), 0);

    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(slider().value(), static_cast<int>(last));
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(slider().value(), static_cast<int>(last));

    // Space plays from the start, and pauses.
    QTest::keyClick(&view, Qt::Key_Space);
    QVERIFY(bar().playing());
    QTRY_VERIFY(slider().value() > 0);
    QTest::keyClick(&view, Qt::Key_Space);
    QVERIFY(!bar().playing());
    const int paused_at = slider().value();
    // qWait() goes on handling events, so a step still due within these 100 ms would move the
    // slider and fail the comparison.
    QTest::qWait(100);
    QCOMPARE(slider().value(), paused_at);
}

void replay_test::a_new_run_shows_its_whole_result_again() {
    run_default_problem();
    // Leaves the replay in the middle first; otherwise the checks after the second run could pass
    // on the state the first one left. The slider has to follow although the step is set through
    // the view.
    frame_->view().show_replay_step(1);
    QCOMPARE(slider().value(), 1);
    run_default_problem();
    QVERIFY(bar().isVisible());
    QCOMPARE(slider().value(), slider().maximum());
    QCOMPARE(differing_from_plot(std::nullopt), 0);
    QCOMPARE(cursor_column(), -1);
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::replay_test)
#include "replay_test.moc"
