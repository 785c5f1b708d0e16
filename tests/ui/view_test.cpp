#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <sstream>

#include "cli_process.h"
#include "image_ink.h"
#include "presentation/colour_map.h"
#include "presentation/convergence_chart.h"
#include "presentation/known_minima_marks.h"
#include "presentation/plot_composition.h"
#include "presentation/results_report.h"
#include "presentation/run_details.h"
#include "problem/clumora_doc.h"
#include "problem/examples.h"
#include "ui/chart_painter.h"
#include "ui/clumora_view.h"
#include "ui/dialog_builder.h"
#include "ui/function_method_dialog.h"
#include "ui/main_frame.h"
#include "ui/plot_guides_painter.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::when_shown;

class view_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void paints_nothing_before_the_first_run();
    void a_confirmed_setup_runs_and_paints_the_plot();
    void a_result_of_three_variables_shows_the_slice_with_the_chart_beside();
    void a_repaint_computes_no_chart_values();
    void cancel_keeps_the_result_and_asks_for_no_repaint();
    void a_double_click_inside_the_plot_restarts_data();
    void a_double_click_inside_the_plot_restarts();
    void the_window_after_a_run_can_be_captured();
    void a_small_window_scrolls_to_all_that_is_drawn();
    void a_double_click_on_a_scrolled_view_maps_as_unscrolled();
    void the_status_bar_reads_the_point_under_the_pointer();
    void the_right_button_opens_the_plot_menu_data();
    void the_right_button_opens_the_plot_menu();
    void the_keyboard_opens_the_plot_menu_data();
    void the_keyboard_opens_the_plot_menu();
    void the_plot_menu_copies_the_picture_and_the_results();
    void the_chart_menu_switches_the_scale();
    void the_plot_menu_saves_the_picture_as_the_cli_does();
    void a_typed_formula_runs_as_the_cli_runs_it();
    void an_example_of_the_file_menu_runs_and_the_dialog_shows_it();
    void the_empty_view_says_how_to_begin();
    void saved_pictures_follow_the_extension_data();
    void saved_pictures_follow_the_extension();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // Runs the command "Function and Method" with these field texts and presses OK, or Cancel.
    void run_command(const QStringList& fields, bool confirm = true);
    // The view as painted, once the window has taken in its new extent.
    QImage painted_view() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return frame_->view().grab().toImage();
    }
    [[nodiscard]] QScrollArea& scroll_area() const {
        return *qobject_cast<QScrollArea*>(frame_->centralWidget());
    }
    // Moves the pointer to pos of the view, as the window system reports it.
    void move_pointer(QPoint pos) const;
    QAction* plot_menu_action(const QString& text) const;
    // Opens the context menu at click and chooses the item of this text, as a user does; the
    // check marks of the chart's scale as the menu showed them.
    QStringList choose_from_context_menu(QPoint click, const QString& text);
    // The chart of the document's result drawn in scale, as chart_image draws it.
    QImage expected_chart(chart_scale scale) const;
};

namespace {

using testing::ink_in;

// The default problem: the dome over the square of corners (-2, -2) and (2, 2), maximised by
// the Cauchy method from (-1, -1).
const QStringList default_fields = {"-2 -2", "2 2", "-1 -1"};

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
    explicit counting_objective(std::shared_ptr<const function> objective)
        : function(objective->dimension), objective_(std::move(objective)) {
        name = objective_->name;
    }
    double value(const RealVector& x) const override {
        ++evaluations;
        return objective_->value(x);
    }
    mutable int evaluations = 0;

  private:
    std::shared_ptr<const function> objective_;
};

std::string expected_report(const optimization_run& result) {
    std::ostringstream text;
    write_results_report(text, result);
    return text.str();
}

}  // namespace

void view_test::init() {
    open_window();
    QFile::remove("results.txt");
}

void view_test::cleanup() {
    close_window();
}

void view_test::run_command(const QStringList& fields, bool confirm) {
    when_shown<Function_Method_dialog>([&fields, confirm](Function_Method_dialog& dialog) {
        const int ids[] = {1012, 1013, 1021};
        for (int i = 0; i < 3; ++i) {
            dialog.findChild<QLineEdit*>(control_name(ids[i]))->setText(fields[i]);
        }
        button_with_text(dialog, confirm ? "OK" : "Cancel")->click();
    });
    trigger_setup_command();
    QVERIFY(testing::wait_for_run_end(*frame_));
}

void view_test::move_pointer(QPoint pos) const {
    QMouseEvent move(QEvent::MouseMove, pos, frame_->view().mapToGlobal(pos), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame_->view(), &move);
}

QAction* view_test::plot_menu_action(const QString& text) const {
    for (QAction* action : frame_->view().actions() + frame_->view().findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

QStringList view_test::choose_from_context_menu(QPoint click, const QString& text) {
    QStringList checked;
    QTimer menu_reader;
    menu_reader.setSingleShot(true);
    connect(&menu_reader, &QTimer::timeout, this, [&checked, &text] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QAction* chosen = nullptr;
            for (QAction* action : popup->actions()) {
                if (action->isChecked()) {
                    checked << action->text();
                }
                if (action->text() == text) {
                    chosen = action;
                }
            }
            if (chosen != nullptr) {
                popup->setActiveAction(chosen);
                QTest::keyClick(popup, Qt::Key_Return);
            } else {
                popup->close();
            }
        }
    });
    menu_reader.start(50);
    QContextMenuEvent event(QContextMenuEvent::Mouse, click, frame_->view().mapToGlobal(click));
    QCoreApplication::sendEvent(&frame_->view(), &event);
    QTest::qWait(100);
    return checked;
}

QImage view_test::expected_chart(chart_scale scale) const {
    const ClumoraView& view = frame_->view();
    const QRect area = view.chart_area();
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(view.palette().color(QPalette::Base));
    QPainter painter(&image);
    painter.setFont(view.font());
    painter.translate(-area.topLeft());
    draw_convergence_chart(painter, area, chart_of_result(*doc_->first_run()), scale);
    return image;
}

void view_test::paints_nothing_before_the_first_run() {
    // No plot, block or chart: only the guiding text, which stays clear of the top-left corner
    // and the top edge, where the plot and the results block stand once there is a result.
    const QImage image = painted_view();
    const QRgb background = image.pixel(0, 0);
    QCOMPARE(ink_in(image, QRect(0, 0, image.width(), 20), background), 0);
    QCOMPARE(ink_in(image, QRect(0, 0, 20, image.height()), background), 0);
    QVERIFY(!QFile::exists("results.txt"));
}

void view_test::a_confirmed_setup_runs_and_paints_the_plot() {
    run_command(default_fields);
    QVERIFY(doc_->first_run() != nullptr);
    QCOMPARE(doc_->two_dimensional, 1);
    const QImage image = painted_view();
    // Painting writes nothing of the document: the flag is the settings' own.
    QCOMPARE(doc_->settings.map_outdated, 1);

    // The plot is the composed colour map with the path, pixel for pixel.
    colour_cache cache;
    const raster_surface plot = compose_plot(view_plot_area, cache, *doc_->first_run());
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
    // Below the lower label, left of the block's column, only the axis and the legend
    // (plot_guides_test).
    const QRect guides =
        plot_guides_extent(frame_->view().fontMetrics(), *frame_->view().shown_guides());
    QCOMPARE(
        ink_in(image, QRect(0, 500 + frame_->view().fontMetrics().height(), 500, 2), background),
        0);
    for (int y = 525; y < image.height(); ++y) {
        for (int x = 0; x < 500; ++x) {
            QVERIFY(image.pixel(x, y) == background || guides.contains(x, y));
        }
    }

    // The chart stands right of the plot, below the block, and the plot is unchanged with it.
    const QRect chart = frame_->view().chart_area();
    QCOMPARE(chart.topLeft(), QPoint(500, 160));
    QCOMPARE(chart.right(), image.width() - 1);
    QCOMPARE(chart.bottom(), 499);
    QVERIFY(chart.width() >= 380 && chart.height() >= 300);
    QVERIFY(has_colour(image, chart, value_line_colour));
    QVERIFY(ink_in(image, chart, background) > 1000);

    QCOMPARE(report(), QByteArray::fromStdString(expected_report(*doc_->first_run())));
    QVERIFY(report().startsWith("Results:\nFunction name: |x|^2\nHyper rectangle: (-2 -2 )\n"));
    // Every paint rewrites the report.
    QVERIFY(QFile::remove("results.txt"));
    painted_view();
    QCOMPARE(report(), QByteArray::fromStdString(expected_report(*doc_->first_run())));
}

void view_test::a_result_of_three_variables_shows_the_slice_with_the_chart_beside() {
    run_command({"-1 -1 -1", "1 1 1", "0.5 0.5 0.5"});
    QCOMPARE(doc_->two_dimensional, 0);
    const QImage image = painted_view();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    // The slice fills the plot's place (picture_view_test compares its pixels), and the chart
    // stands beside it, as for two variables.
    QVERIFY(ink_in(image, QRect(0, 0, 500, 500), background) > 100000);
    QCOMPARE(frame_->view().chart_area().topLeft(), QPoint(500, 160));
    QVERIFY(has_colour(image, frame_->view().chart_area(), value_line_colour));
    // The block stands where it always does.
    QVERIFY(ink_in(image, QRect(500, 20, 300, 140), background) > 0);
    // Below the chart the run details, six lines 20 pixels apart, and nothing further down
    // right of the slice; below the slice's title its axis and the legend of its colours.
    QVERIFY(ink_in(image, QRect(500, 510, 300, 120), background) > 0);
    QCOMPARE(ink_in(image, QRect(500, 630, image.width() - 500, image.height() - 630), background),
             0);
    const std::optional<plot_guides> guides = frame_->view().shown_guides();
    QVERIFY(guides.has_value() && guides->legend.has_value());
    QVERIFY(guides->below > 520);
    QVERIFY(ink_in(image, QRect(0, guides->below, 500, image.height() - guides->below),
                   background) > 0);
    QVERIFY(report().contains("Hyper rectangle: (-1 -1 -1 )\n"));
    // The slice's map leaves the settings' flag alone, as the map of two variables does.
    QCOMPARE(doc_->settings.map_outdated, 1);
}

void view_test::a_repaint_computes_no_chart_values() {
    run_command(default_fields);
    painted_view();
    QVERIFY(doc_->first_run()->approximations().size() > 2);
    // From here on, count what the objective is asked.
    auto counting = std::make_shared<counting_objective>(doc_->first_run()->problem.objective);
    const counting_objective& counter = *counting;
    doc_->replace_objective(counting);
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
    const optimization_run* before = doc_->first_run();
    QVERIFY(QFile::remove("results.txt"));
    run_command({"0 0", "1 1", "0.5 0.5"}, false);
    QCoreApplication::processEvents();
    QCOMPARE(doc_->first_run(), before);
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
    const RealVector start_before = doc_->first_run()->start_point;
    const optimization_run* optimizer = doc_->first_run();

    QTest::mouseDClick(&frame_->view(), button, {}, click);
    QVERIFY(testing::wait_for_run_end(*frame_));
    const QImage after = painted_view();

    QCOMPARE(doc_->first_run(), optimizer);
    if (!restarts) {
        QCOMPARE(doc_->first_run()->start_point, start_before);
        return;
    }
    QCOMPARE(doc_->first_run()->start_point, (RealVector{start[0], start[1]}));
    QCOMPARE(doc_->first_run()->approximations().front(), (RealVector{start[0], start[1]}));
    QCOMPARE(report(), QByteArray::fromStdString(expected_report(*doc_->first_run())));
    // The colour map stays; the settings keep their initial point.
    QCOMPARE(after.pixel(0, 0), before.pixel(0, 0));
    QCOMPARE(doc_->settings.initial_text, std::string("-1 -1"));
}

// The whole window after a run of the third function, with the readout of a point of the
// plot in the status bar. With LUMORA_SCREENSHOT set the picture is also saved there, taken from
// the screen so that a window manager's frame shows (scripts/screenshot makes
// docs/screenshot.png so); the window is then as large as what it shows asks, as far as the
// screen allows, so that the axes, the legend and the run details show too.
void view_test::the_window_after_a_run_can_be_captured() {
    when_shown<Function_Method_dialog>([](Function_Method_dialog& dialog) {
        dialog.findChild<QComboBox*>(control_name(1015))->setCurrentIndex(2);
        button_with_text(dialog, "Random optimization")->click();
        button_with_text(dialog, "OK")->click();
    });
    trigger_setup_command();
    QVERIFY(testing::wait_for_run_end(*frame_));
    QVERIFY(doc_->first_run()->approximations().size() > 2);
    const QString target_file = qEnvironmentVariable("LUMORA_SCREENSHOT");
    if (!target_file.isEmpty()) {
        // What the scroll area asks for beyond what it has; room for the window manager's frame
        // is left.
        const QRect available = frame_->screen()->availableGeometry();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QSize wanted = frame_->size() + scroll_area().sizeHint() - scroll_area().size();
        frame_->setGeometry(QRect(available.topLeft() + QPoint(10, 30),
                                  wanted.boundedTo(available.size() - QSize(20, 40))));
        QTest::qWait(500);
    }
    const QPoint target(330, 170);
    QCursor::setPos(frame_->view().mapToGlobal(target));
    move_pointer(target);
    const QString readout = frame_->statusBar()->currentMessage();
    QVERIFY(readout.contains("  f = "));
    QVERIFY(frame_->screen()->availableGeometry().contains(frame_->frameGeometry()));

    if (target_file.isEmpty()) {
        return;
    }
    QTest::qWait(500);
    QCOMPARE(frame_->statusBar()->currentMessage(), readout);
    const QRect outer = frame_->frameGeometry();
    const QImage shot =
        QGuiApplication::platformName() == "xcb"
            ? frame_->screen()
                  ->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height())
                  .toImage()
            : frame_->grab().toImage();
    QVERIFY(shot.save(target_file, "PNG"));
}

void view_test::a_small_window_scrolls_to_all_that_is_drawn() {
    frame_->resize(400, 300);
    QCoreApplication::processEvents();
    // Before any run nothing is drawn, so nothing scrolls.
    QCOMPARE(scroll_area().horizontalScrollBar()->maximum(), 0);
    QCOMPARE(scroll_area().verticalScrollBar()->maximum(), 0);

    run_command(default_fields);
    QCoreApplication::processEvents();
    // The scroll area holds the view with the strip of the plot's vertical axis left of it;
    // the two take in the new extent in two steps of the event loop.
    QTRY_VERIFY(frame_->view().height() >= frame_->view().minimumSizeHint().height());
    const QWidget& scrolled = *scroll_area().widget();
    const QSize plot_and_block = scrolled.size();
    QVERIFY(plot_and_block.height() >= 500 + frame_->view().fontMetrics().height());
    QVERIFY(plot_and_block.width() > 600 + frame_->view().x());
    QCOMPARE(scroll_area().horizontalScrollBar()->maximum(),
             plot_and_block.width() - scroll_area().viewport()->width());
    QCOMPARE(scroll_area().verticalScrollBar()->maximum(),
             plot_and_block.height() - scroll_area().viewport()->height());

    // Six variables: a longer "Extremum at" line, and the scroll range grows with it.
    run_command({"-1 -1 -1 -1 -1 -1", "1 1 1 1 1 1",
                 "0.123456 0.234567 0.345678 0.456789 "
                 "0.567891 0.678912"});
    QCoreApplication::processEvents();
    // The widest line is that point's, or one of the run details'.
    int longest = frame_->view().fontMetrics().horizontalAdvance(QString::fromStdString(
        vector_text("Extremum at: ", doc_->first_run()->approximations().back())));
    for (const std::string& line :
         run_details_lines(*doc_->first_run(), chart_of_result(*doc_->first_run()))) {
        longest = std::max(
            longest, frame_->view().fontMetrics().horizontalAdvance(QString::fromStdString(line)));
    }
    const QSize needed = frame_->view().minimumSizeHint();
    QCOMPARE(needed.width(), 500 + longest);
    // The slice in the plot's place, the chart beside it and the run details below the chart:
    // their last line is the lowest.
    const int details = static_cast<int>(
        run_details_lines(*doc_->first_run(), chart_of_result(*doc_->first_run())).size());
    // Or the slice's guides below its title, when they reach further down.
    const std::optional<plot_guides> guides = frame_->view().shown_guides();
    QVERIFY(guides.has_value());
    QCOMPARE(needed.height(),
             std::max(510 + (details - 1) * 20 + frame_->view().fontMetrics().height(),
                      plot_guides_extent(frame_->view().fontMetrics(), *guides).bottom() + 1));
    QTRY_COMPARE(frame_->view().width(), needed.width());
    QVERIFY(scrolled.width() > plot_and_block.width());
    // Its right end can be scrolled into sight.
    QCOMPARE(scroll_area().horizontalScrollBar()->maximum(),
             frame_->view().x() + frame_->view().width() - scroll_area().viewport()->width());

    // A window large enough shows everything and scrolls no more (the slice's legend of six
    // variables may reach below what the window first asks for).
    frame_->resize(frame_->sizeHint().expandedTo(needed + QSize(frame_->view().x(), 0)) +
                   QSize(100, 300));
    QCoreApplication::processEvents();
    QCOMPARE(scroll_area().horizontalScrollBar()->maximum(), 0);
    QCOMPARE(scroll_area().verticalScrollBar()->maximum(), 0);
}

void view_test::a_double_click_on_a_scrolled_view_maps_as_unscrolled() {
    run_command(default_fields);
    frame_->resize(400, 300);
    QCoreApplication::processEvents();
    // Scrolled past the strip left of the view and 150 pixels of the view.
    scroll_area().horizontalScrollBar()->setValue(frame_->view().x() + 150);
    scroll_area().verticalScrollBar()->setValue(200);
    QCoreApplication::processEvents();
    // The plot's pixel (250, 250) now stands at (100, 50) of the visible part.
    const QPoint in_viewport = frame_->view().mapTo(scroll_area().viewport(), QPoint(250, 250));
    QCOMPARE(in_viewport, QPoint(100, 50));

    // The double-click goes to the window, which passes it on to the widget under it.
    const QPoint in_window = frame_->view().mapTo(frame_.get(), QPoint(250, 250));
    QTest::mouseDClick(frame_->windowHandle(), Qt::LeftButton, {}, in_window);
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(doc_->first_run()->start_point, (RealVector{0, 0}));
    QCOMPARE(doc_->first_run()->approximations().front(), (RealVector{0, 0}));

    // One pixel step inside the first corner: pixel (1, 499), scrolled to the left end and
    // down until that row stands near the bottom of the visible part.
    scroll_area().verticalScrollBar()->setValue(499 + 20 - scroll_area().viewport()->height());
    scroll_area().horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    QTest::mouseDClick(frame_->windowHandle(), Qt::LeftButton, {},
                       frame_->view().mapTo(frame_.get(), QPoint(1, 499)));
    QVERIFY(testing::wait_for_run_end(*frame_));
    const double step = -2 + (1.0 / 500) * 4;
    QCOMPARE(doc_->first_run()->start_point, (RealVector{step, step}));
}

void view_test::the_status_bar_reads_the_point_under_the_pointer() {
    QStatusBar& status = *frame_->statusBar();
    move_pointer({125, 333});
    QCOMPARE(status.currentMessage(), QString());  // no result yet

    run_command(default_fields);
    move_pointer({125, 333});
    QCOMPARE(status.currentMessage(), QString("(-1 -0.664 )  f = 1.4409"));
    move_pointer({250, 250});
    QCOMPARE(status.currentMessage(), QString("(0 0 )  f = 0"));
    // Where a double-click would be refused, nothing is read.
    move_pointer({0, 250});
    QCOMPARE(status.currentMessage(), QString());
    move_pointer({250, 250});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&frame_->view(), &leave);
    QCOMPARE(status.currentMessage(), QString());

    // A run clears the readout and switches it off while it lasts.
    QString during_run = "(not shown)";
    when_shown<Function_Method_dialog>([this, &during_run](Function_Method_dialog& dialog) {
        move_pointer({250, 250});
        QCOMPARE(frame_->statusBar()->currentMessage(), QString("(0 0 )  f = 0"));
        connect(
            &frame_->view(), &ClumoraView::readout_changed, this,
            [this, &during_run](const QString&) {
                // Moves while the readout is off show nothing.
                move_pointer({125, 333});
                during_run = frame_->statusBar()->currentMessage();
            },
            Qt::SingleShotConnection);
        button_with_text(dialog, "OK")->click();
    });
    trigger_setup_command();
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(during_run, QString());
    QCOMPARE(status.currentMessage(), QString());
    // And on again after it.
    move_pointer({125, 333});
    QCOMPARE(status.currentMessage(), QString("(-1 -0.664 )  f = 1.4409"));

    // A result of three variables has no plot to read.
    run_command({"-1 -1 -1", "1 1 1", "0.5 0.5 0.5"});
    move_pointer({250, 250});
    QCOMPARE(status.currentMessage(), QString());
}

void view_test::the_right_button_opens_the_plot_menu_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QStringList>("menu");  // empty: no menu
    // Wherever a result is drawn the results and the chart can be taken; over the plot its
    // picture too, and a study from many starts.
    // The chart's scale and its horizontal axis come last, each after a separator.
    const QStringList scales = {"", "Value",         "Distance to the Best (log)",
                                "", "Against Steps", "Against Evaluations"};
    const QStringList taken = {"Copy Results", "Copy Chart", "Save Chart As…"};
    const QStringList anywhere = taken + scales;
    const QStringList items =
        QStringList{"Copy Picture", "Save Picture As…", "Save &Figure As…",       "Copy Results",
                    "Copy Chart",   "Save Chart As…",   "Study from Many Starts…"} +
        scales;
    QTest::newRow("middle of the plot") << default_fields << QPoint(250, 250) << items;
    QTest::newRow("plot's corner pixel") << default_fields << QPoint(0, 0) << items;
    QTest::newRow("plot's last pixel") << default_fields << QPoint(499, 499) << items;
    QTest::newRow("first corner's label") << default_fields << QPoint(10, 505) << anywhere;
    QTest::newRow("results block") << default_fields << QPoint(520, 60) << anywhere;
    // The graph and the slice offer their pictures and a study too; the slice its coordinates
    // anywhere.
    const QStringList picture = {"Copy Picture", "Save Picture As…", "Save &Figure As…"};
    const QStringList study = {"Study from Many Starts…"};
    const QStringList three = {"-1 -1 -1", "1 1 1", "0.5 0.5 0.5"};
    QTest::newRow("three variables, over the slice")
        << three << QPoint(250, 250)
        << picture + taken + study + QStringList{"Slice Coordinates…"} + scales;
    QTest::newRow("three variables, off the slice")
        << three << QPoint(700, 60) << taken + QStringList{"Slice Coordinates…"} + scales;
    QTest::newRow("one variable, over the graph")
        << QStringList{"-1", "1", "0.5"} << QPoint(250, 250) << picture + taken + study + scales;
    QTest::newRow("one variable") << QStringList{"-1", "1", "0.5"} << QPoint(700, 60) << anywhere;
    QTest::newRow("no result yet") << QStringList{} << QPoint(250, 250) << QStringList{};
}

void view_test::the_keyboard_opens_the_plot_menu_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("menu");  // empty: no menu
    const QStringList scales = {"", "Value",         "Distance to the Best (log)",
                                "", "Against Steps", "Against Evaluations"};
    const QStringList picture = {"Copy Picture", "Save Picture As…", "Save &Figure As…"};
    const QStringList taken = {"Copy Results", "Copy Chart", "Save Chart As…"};
    // The menu opens over the picture, so the picture's items are offered too.
    const QStringList two = picture + taken + QStringList{"Study from Many Starts…"} + scales;
    const QStringList three =
        picture + taken + QStringList{"Study from Many Starts…", "Slice Coordinates…"} + scales;
    const struct {
        const char* key_name;
        int key;
        int modifiers;
    } keys[] = {{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}, {"Menu", Qt::Key_Menu, 0}};
    for (const auto& key : keys) {
        QTest::addRow("%s, two variables", key.key_name)
            << default_fields << key.key << key.modifiers << two;
        QTest::addRow("%s, three variables", key.key_name)
            << QStringList{"-1 -1 -1", "1 1 1", "0.5 0.5 0.5"} << key.key << key.modifiers << three;
        QTest::addRow("%s, no result yet", key.key_name)
            << QStringList{} << key.key << key.modifiers << QStringList{};
    }
}

void view_test::the_keyboard_opens_the_plot_menu() {
    QFETCH(QStringList, fields);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, menu);
    if (!fields.isEmpty()) {
        run_command(fields);
    }
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    QStringList shown;
    QTimer menu_reader;
    menu_reader.setSingleShot(true);
    connect(&menu_reader, &QTimer::timeout, this, [&shown] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : popup->actions()) {
                shown << action->text();
            }
            // Up from no item reaches the last: the chart against evaluations.
            QTest::keyClick(popup, Qt::Key_Up);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    menu_reader.start(50);
    QTest::keyClick(frame_.get(), static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    QTest::qWait(100);
    QCOMPARE(shown, menu);
    QCOMPARE(frame_->view().shown_scale(), chart_scale::value);
    QCOMPARE(frame_->view().shown_chart_x(),
             menu.isEmpty() ? chart_x::steps : chart_x::evaluations);
}

void view_test::the_right_button_opens_the_plot_menu() {
    QFETCH(QStringList, fields);
    QFETCH(QPoint, click);
    QFETCH(QStringList, menu);
    if (!fields.isEmpty()) {
        run_command(fields);
    }
    const optimization_run* result = doc_->first_run();
    QStringList shown;
    QTimer menu_reader;
    menu_reader.setSingleShot(true);
    connect(&menu_reader, &QTimer::timeout, this, [&shown] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : popup->actions()) {
                shown << action->text();
                // Each item says in the status bar what it does.
                QVERIFY2(action->isSeparator() || !action->statusTip().isEmpty(),
                         qPrintable(action->text()));
            }
            popup->close();
        }
    });
    menu_reader.start(50);
    QContextMenuEvent event(QContextMenuEvent::Mouse, click, frame_->view().mapToGlobal(click));
    QCoreApplication::sendEvent(&frame_->view(), &event);
    QTest::qWait(100);
    QCOMPARE(shown, menu);
    // The right button changes nothing else.
    QCOMPARE(doc_->first_run(), result);
}

void view_test::the_plot_menu_copies_the_picture_and_the_results() {
    run_command(default_fields);
    QClipboard& clipboard = *QGuiApplication::clipboard();
    plot_menu_action("Copy Picture")->trigger();
    const QImage copied = clipboard.image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), QSize(500, 500));
    colour_cache cache;
    const raster_surface plot = compose_plot(view_plot_area, cache, *doc_->first_run());
    int differing = 0;
    for (int r = 0; r < 500; ++r) {
        for (int i = 0; i < 500; ++i) {
            differing += copied.pixel(i, r) != plot.pixel_at(i, r) ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);

    // The results, then the run details.
    plot_menu_action("Copy Results")->trigger();
    const std::string report = expected_report(*doc_->first_run());
    QCOMPARE(
        clipboard.text(),
        QString::fromStdString(results_with_details(
            report, run_details_lines(*doc_->first_run(), chart_of_result(*doc_->first_run())))));
    QVERIFY(clipboard.text().startsWith(QString::fromStdString(report) + "\nRun details:\n"));
    QCOMPARE(clipboard.text().count('\n'), 6 + 1 + 6);
}

// "Value" and "Distance to the Best (log)" switch the chart on screen and in Copy Chart, over the
// plot and beside it, and the choice stays for the next runs until chosen again.
void view_test::the_chart_menu_switches_the_scale() {
    run_command(default_fields);
    const QImage values = expected_chart(chart_scale::value);
    const QImage distances = expected_chart(chart_scale::distance_to_best);
    QVERIFY(values != distances);
    QCOMPARE(frame_->view().chart_image(), values);

    QCOMPARE(choose_from_context_menu({700, 300}, "Distance to the Best (log)"),
             (QStringList{"Value", "Against Steps"}));
    QCOMPARE(frame_->view().shown_scale(), chart_scale::distance_to_best);
    const QRect area = frame_->view().chart_area();
    QCOMPARE(painted_view().copy(area), distances);
    plot_menu_action("Copy Chart")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             distances);

    // The next run, a restart, keeps the scale.
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(300, 120));
    QVERIFY(testing::wait_for_run_end(*frame_));
    const QImage restarted = expected_chart(chart_scale::distance_to_best);
    QCOMPARE(painted_view().copy(area), restarted);
    QCOMPARE(frame_->view().chart_image(), restarted);

    QCOMPARE(choose_from_context_menu({250, 250}, "Value"),
             (QStringList{"Distance to the Best (log)", "Against Steps"}));
    QCOMPARE(frame_->view().shown_scale(), chart_scale::value);
    QCOMPARE(painted_view().copy(area), expected_chart(chart_scale::value));
}

void view_test::the_plot_menu_saves_the_picture_as_the_cli_does() {
    // A run of the third function after a restart, so that the picture has a path of its own.
    QVERIFY(run_function_from_setup(2));
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(300, 120));
    QVERIFY(testing::wait_for_run_end(*frame_));
    const QString saved = directory_->file("saved.png");
    when_shown<QFileDialog>(
        [&saved](QFileDialog& chooser) { testing::choose_file(chooser, saved); });
    plot_menu_action("Save Picture As…")->trigger();

    LUMORA_SKIP_CLI_UNDER_TSAN();
    const testing::cli_outcome cli =
        testing::run_cli(directory_->path(), {"--function", "2", "--restart", "300,120", "--image",
                                              "cli.png", "--report", "cli_results.txt"});
    QVERIFY2(cli.succeeded, cli.errors.constData());
    const QByteArray bytes = testing::file_bytes(saved);
    QVERIFY(bytes.startsWith("\x89PNG"));
    QCOMPARE(bytes, testing::file_bytes(directory_->file("cli.png")));
}

// Rosenbrock's function typed into the function box, with Min: the picture equals the one
// lumora-cli draws of the same formula pixel for pixel (as PNG files, byte for byte), and
// results.txt equals its report.
void view_test::a_typed_formula_runs_as_the_cli_runs_it() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    const QString rosenbrock = "(1-x)^2+100*(y-x^2)^2";
    when_shown<Function_Method_dialog>([&rosenbrock](Function_Method_dialog& dialog) {
        QLineEdit& edit = *dialog.findChild<QComboBox*>(control_name(1015))->lineEdit();
        edit.selectAll();
        QTest::keyClicks(&edit, rosenbrock);
        button_with_text(dialog, "Min")->click();
        button_with_text(dialog, "OK")->click();
    });
    trigger_setup_command();
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(doc_->first_run()->problem.objective->name, rosenbrock.toStdString());
    const QString saved = directory_->file("saved.png");
    when_shown<QFileDialog>(
        [&saved](QFileDialog& chooser) { testing::choose_file(chooser, saved); });
    plot_menu_action("Save Picture As…")->trigger();

    const testing::cli_outcome cli = testing::run_cli(
        directory_->path(),
        {"--formula", rosenbrock, "--min", "--image", "cli.png", "--report", "cli_results.txt"});
    QVERIFY2(cli.succeeded, cli.errors.constData());
    const QImage from_window(saved);
    const QImage from_cli(directory_->file("cli.png"));
    QCOMPARE(from_window.size(), QSize(500, 500));
    QCOMPARE(from_window.convertToFormat(QImage::Format_RGB32),
             from_cli.convertToFormat(QImage::Format_RGB32));
    const QByteArray window_png = testing::file_bytes(saved);
    QVERIFY(!window_png.isEmpty());
    QCOMPARE(window_png, testing::file_bytes(directory_->file("cli.png")));
    const QByteArray cli_report = testing::file_bytes(directory_->file("cli_results.txt"));
    QVERIFY(!cli_report.isEmpty());
    QCOMPARE(report(), cli_report);
}

void view_test::an_example_of_the_file_menu_runs_and_the_dialog_shows_it() {
    const example_problem& booth = *find_example("booth");
    QMenu* examples = frame_->findChild<QMenu*>("examples_menu");
    QVERIFY(examples != nullptr);
    QCOMPARE(examples->actions().size(), qsizetype(example_gallery().size()));
    QAction* item = nullptr;
    for (QAction* action : examples->actions()) {
        if (action->text() == QString::fromStdString(booth.title)) {
            item = action;
        }
    }
    QVERIFY(item != nullptr);
    item->trigger();
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(doc_->first_run()->problem.objective->name, booth.formula);
    QCOMPARE(doc_->first_run()->start_point, (RealVector{-5, 7}));
    QVERIFY(!doc_->first_run()->problem.maximizes());  // Min

    // The known minimum (1, 3) wears its ring: the pixel at the ring's right.
    const pixel centre =
        point_to_pixel(view_plot_area, booth.minima[0].point, doc_->first_run()->problem.rectangle);
    const QImage view = painted_view();
    QCOMPARE(view.pixel(centre.column + known_minimum_ring_radius, centre.row),
             QColor(Qt::white).rgb());

    QString function_text;
    QStringList fields;
    bool min_checked = false;
    when_shown<Function_Method_dialog>([&](Function_Method_dialog& dialog) {
        function_text = dialog.findChild<QComboBox*>(control_name(1015))->currentText();
        for (const int id : {1012, 1013, 1021}) {
            fields << dialog.findChild<QLineEdit*>(control_name(id))->text();
        }
        min_checked = button_with_text(dialog, "Min")->isChecked();
        button_with_text(dialog, "Cancel")->click();
    });
    trigger_setup_command();
    QCOMPARE(function_text, QString::fromStdString(booth.formula));
    QCOMPARE(fields, QStringList({"-10 -10", "10 10", "-5 7"}));
    QVERIFY(min_checked);
}

void view_test::the_empty_view_says_how_to_begin() {
    // Before the first run a short text stands in the middle of the view; it writes no report.
    const QImage before = frame_->view().grab().toImage();
    const QRgb background = before.pixel(0, 0);
    const QRect middle(before.width() / 4, before.height() / 4, before.width() / 2,
                       before.height() / 2);
    QVERIFY(ink_in(before, middle, background) > 0);
    QCOMPARE(ink_in(before, QRect(0, 0, before.width(), 20), background), 0);
    QCOMPARE(report(), QByteArray("(no file)"));
}

void view_test::saved_pictures_follow_the_extension_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");   // the file written; empty when refused
    QTest::addColumn<QByteArray>("magic");  // how the file begins
    QTest::newRow("picture, no extension") << "Save Picture As…"
                                           << "mypic"
                                           << "mypic.png" << QByteArray("\x89PNG");
    QTest::newRow("picture, JPEG") << "Save Picture As…"
                                   << "pic.jpg"
                                   << "pic.jpg" << QByteArray("\xff\xd8\xff");
    QTest::newRow("picture, BMP in capitals") << "Save Picture As…"
                                              << "pic.BMP"
                                              << "pic.BMP" << QByteArray("BM");
    QTest::newRow("picture, refused extension") << "Save Picture As…"
                                                << "pic.gif"
                                                << "" << QByteArray();
    QTest::newRow("chart, no extension") << "Save Chart As…"
                                         << "chart"
                                         << "chart.png" << QByteArray("\x89PNG");
    QTest::newRow("chart, JPEG") << "Save Chart As…"
                                 << "chart.jpeg"
                                 << "chart.jpeg" << QByteArray("\xff\xd8\xff");
    QTest::newRow("chart, refused extension") << "Save Chart As…"
                                              << "chart.txt"
                                              << "" << QByteArray();
}

void view_test::saved_pictures_follow_the_extension() {
    QFETCH(QString, action);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    run_command(default_fields);
    when_shown<QFileDialog>([this, &chosen](QFileDialog& chooser) {
        testing::choose_file(chooser, directory_->file(chosen));
    });
    QString warning;
    if (written.isEmpty()) {
        when_shown<QMessageBox>([&warning](QMessageBox& box) {
            warning = box.text();
            box.accept();
        });
    }
    plot_menu_action(action)->trigger();
    // The files written besides the report.
    QStringList files = QDir(directory_->path()).entryList(QDir::Files);
    files.removeAll("results.txt");
    if (written.isEmpty()) {
        QVERIFY2(warning.contains(".png, .jpg, .jpeg or .bmp"), qPrintable(warning));
        QVERIFY2(files.isEmpty(), qPrintable(files.join(", ")));
        return;
    }
    QCOMPARE(files, QStringList{written});
    QFile file(directory_->file(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(magic));
    const QImage image(directory_->file(written));
    QCOMPARE(image.size(),
             action.contains("Chart") ? frame_->view().chart_area().size() : QSize(500, 500));
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::view_test)
#include "view_test.moc"
