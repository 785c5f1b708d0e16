// Studies in the window: the dialog from the plot's menu, the progress with Stop, the picture
// and the table, which are lumora-cli's, and a normal run that clears them.
#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "cli_process.h"
#include "ui/clumora_view.h"
#include "ui/main_frame.h"
#include "ui/study_controller.h"
#include "ui/study_dialog.h"
#include "ui_test_support.h"

namespace lumora {

using testing::when_shown;

// Drives a shown main window through whole studies and judges them by what the plot's menu copies
// to the clipboard. Each test gets a new window, document and working directory from init(), so no
// study carries over to the next. A test first makes an ordinary run from the setup dialog, which
// gives the study its function, then attaches a signal spy and only then starts the study. The spy
// has to come before the start, or an early end would go unrecorded.
class study_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    void init() { open_window(); }
    void cleanup() { close_window(); }
    void the_picture_and_the_table_are_those_of_the_cli();
    void the_plot_menu_asks_for_the_study();
    void stop_keeps_the_runs_finished();
    void a_normal_run_clears_the_study();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // Compares the whole text, so a trailing "…" belongs to it. The result is null when nothing
    // matches, and callers use it directly, so the text must be one that the view's menu has.
    [[nodiscard]] QAction* plot_menu_action(const QString& text) const {
        for (QAction* action : frame_->view().findChildren<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    // QSignalSpy::wait() reports only a signal that arrives during the wait, so an end already
    // recorded is checked first. Gives up after two minutes.
    [[nodiscard]] bool wait_for_study_end(QSignalSpy& ended) const {
        return ended.count() > 0 || ended.wait(120000);
    }
    // Replaces whatever the clipboard held, so compare the text before copying anything else.
    [[nodiscard]] QString copied_results() const {
        plot_menu_action("Copy Results")->trigger();
        return QGuiApplication::clipboard()->text();
    }
};

void study_test::the_picture_and_the_table_are_those_of_the_cli() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    QVERIFY(run_function_from_setup(1));
    QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
    // The same study as the command line below: function 1, 40 starts, both methods, seed 5.
    // Change the two together.
    frame_->studies().run_study_of(40, true, 5);
    QVERIFY(wait_for_study_end(ended));
    QVERIFY(frame_->view().shows_study());

    const testing::cli_outcome cli =
        testing::run_cli(directory_->path(),
                         {"--function", "1", "--starts", "40", "--method", "both", "--seed", "5",
                          "--image", "cli.png", "--report", "cli.txt"},
                         120000);
    QVERIFY2(cli.succeeded, cli.errors.constData());

    QCOMPARE(copied_results(), QString::fromUtf8(cli.output));
    plot_menu_action("Copy Picture")->trigger();
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QImage from_cli =
        QImage(directory_->file("cli.png")).convertToFormat(QImage::Format_RGB32);
    // The sizes are checked first, as a mismatch ends the test here and the loop below reads
    // pixels up to (499, 499).
    QCOMPARE(copied.size(), QSize(500, 500));
    QCOMPARE(from_cli.size(), QSize(500, 500));
    // Counted rather than compared as whole images, so that a failure tells how many pixels
    // differ.
    int differing = 0;
    for (int r = 0; r < 500; ++r) {
        for (int i = 0; i < 500; ++i) {
            differing += copied.pixel(i, r) != from_cli.pixel(i, r) ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);
}

void study_test::the_plot_menu_asks_for_the_study() {
    QVERIFY(run_function_from_setup(1));
    QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
    // Set up before the command is triggered: its timer also fires inside a modal dialog's own
    // event loop, where trigger() would not yet have returned.
    when_shown<study_dialog>([](study_dialog& dialog) {
        auto* starts = dialog.findChild<QSpinBox*>();
        QCOMPARE(starts->value(), 100);
        QCOMPARE(starts->maximum(), 100000);
        QVERIFY2(starts->toolTip().contains("e.g. 100:"), qPrintable(starts->toolTip()));
        // Differs from the default of 100, so the "7 runs" in the table shows that the dialog's
        // value reached the study.
        starts->setValue(7);
        dialog.accept();
    });
    plot_menu_action("Study from Many Starts…")->trigger();
    QVERIFY(wait_for_study_end(ended));
    QVERIFY(copied_results().startsWith("Study of x_0*exp(-|x|^2), Max, 7 runs\n"));
}

void study_test::stop_keeps_the_runs_finished() {
    QVERIFY(run_function_from_setup(2));
    QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
    // Thousands of long Cauchy runs: minutes unless stopped.
    frame_->studies().run_study_of(5000, false, 1);
    QProgressDialog* progress = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Looked up again at each poll, since the dialog may not exist yet. Waiting for a
            // value of 2 gives the lower bound tested on the table below.
            progress = frame_->findChild<QProgressDialog*>();
            return progress != nullptr && progress->isVisible() && progress->value() >= 2;
        },
        60000));
    QVERIFY(progress->labelText().startsWith("Run "));
    QVERIFY(progress->labelText().endsWith(" of 5000"));
    testing::button_with_text(*progress, "Stop")->click();
    QVERIFY(wait_for_study_end(ended));
    const QString first_line = copied_results().section('\n', 0, 0);
    const QStringList words = first_line.split(' ');
    // The count is the last word but one: "Study of x_0*exp(-|x|^2), Max, 7 runs" splits into six
    // words, and the one at index 4 is "7". A word that is no number gives 0, which fails the
    // check.
    const int runs = words.at(words.size() - 2).toInt();
    QVERIFY2(runs >= 2 && runs < 5000, qPrintable(first_line));
}

void study_test::a_normal_run_clears_the_study() {
    QVERIFY(run_function_from_setup(0));
    QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
    frame_->studies().run_study_of(5, false, 2);
    QVERIFY(wait_for_study_end(ended));
    QVERIFY(frame_->view().shows_study());
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(300, 120));
    // Also true at once if no run is going, so it is the checks after it that show the
    // double-click had its effect.
    QVERIFY(testing::wait_for_run_end(*frame_));
    QVERIFY(!frame_->view().shows_study());
    // The results block again, not the study's table.
    QVERIFY(copied_results().startsWith("Results:"));
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::study_test)
#include "study_test.moc"
