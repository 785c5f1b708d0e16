// The view's picture for a problem of one variable (the graph of the function) and of three or
// more (a slice through the result), with the chart beside it as for two variables.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "image_ink.h"
#include "presentation/function_graph.h"
#include "presentation/function_slice.h"
#include "presentation/result_picture.h"
#include "presentation/results_report.h"
#include "problem/clumora_doc.h"
#include "ui/clumora_view.h"
#include "ui/dialog_builder.h"
#include "ui/function_method_dialog.h"
#include "ui/main_frame.h"
#include "ui/plot_guides_painter.h"
#include "ui/slice_dialog.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::when_shown;

class picture_view_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void one_variable_shows_the_graph_with_the_chart_beside();
    void three_variables_show_the_slice_with_its_title();
    void the_slice_coordinates_are_chosen_in_a_dialog();
    void copy_picture_copies_the_graph_and_the_slice_data();
    void copy_picture_copies_the_graph_and_the_slice();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    void run_command(const QStringList& fields);
    [[nodiscard]] QImage painted_view() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return frame_->view().grab().toImage();
    }
    [[nodiscard]] QAction* view_action(const QString& text) const;
    // Chooses the slice's coordinates in the dialog of "Slice Coordinates…".
    void choose_slice(int across, int up);
};

namespace {

using testing::ink_in;

// How many of the plot area's pixels of image differ from picture.
int differing_pixels(const QImage& image, const raster_surface& picture) {
    int differing = 0;
    for (int r = 0; r < 500; ++r) {
        for (int i = 0; i < 500; ++i) {
            differing += image.pixel(i, r) != picture.pixel_at(i, r) ? 1 : 0;
        }
    }
    return differing;
}

// The chart's line of values.
const QRgb value_line_colour = qRgb(31, 119, 180);

}  // namespace

void picture_view_test::init() {
    open_window();
}

void picture_view_test::cleanup() {
    close_window();
}

void picture_view_test::run_command(const QStringList& fields) {
    when_shown<Function_Method_dialog>([&fields](Function_Method_dialog& dialog) {
        const int ids[] = {1012, 1013, 1021};
        for (int i = 0; i < 3; ++i) {
            dialog.findChild<QLineEdit*>(control_name(ids[i]))->setText(fields[i]);
        }
        button_with_text(dialog, "OK")->click();
    });
    trigger_setup_command();
    QVERIFY(testing::wait_for_run_end(*frame_));
}

QAction* picture_view_test::view_action(const QString& text) const {
    for (QAction* action : frame_->view().findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

void picture_view_test::choose_slice(int across, int up) {
    when_shown<slice_dialog>([across, up](slice_dialog& dialog) {
        const auto boxes = dialog.findChildren<QComboBox*>();
        QCOMPARE(boxes.size(), 2);
        boxes[0]->setCurrentIndex(across);
        boxes[1]->setCurrentIndex(up);
        button_with_text(dialog, "OK")->click();
    });
    QAction* action = view_action("Slice Coordinates…");
    QVERIFY(action != nullptr);
    action->trigger();
}

void picture_view_test::one_variable_shows_the_graph_with_the_chart_beside() {
    // The sum of squares, x^2, over [-2, 3], maximised by Cauchy from -1.
    run_command({"-2", "3", "-1"});
    QCOMPARE(doc_->two_dimensional, 0);
    const QImage image = painted_view();

    kept_pictures kept;
    const auto picture = paint_result_picture(*doc_, kept, view_plot_area);
    QVERIFY(picture.has_value());
    QCOMPARE(picture->kind, picture_kind::graph);
    QCOMPARE(differing_pixels(image, picture->image), 0);
    // What the picture's edges stand for, for axes drawn around it.
    const std::optional<picture_frame> frame = frame_->view().result_frame();
    QVERIFY(frame.has_value());
    QCOMPARE(frame->corners, picture->frame.corners);
    QCOMPARE(frame->across_name, std::string("x_1"));
    QCOMPARE(frame->up_name, std::string("f(x_1)"));
    // The curve, and the start and end of the path on it.
    const QRect plot(0, 0, 500, 500);
    const auto has = [&image, &plot](rgb32 colour) {
        return ink_in(image, plot, colour) < plot.width() * plot.height();
    };
    QVERIFY(has(graph_curve));
    QVERIFY(has(graph_start));
    QVERIFY(has(graph_end));

    // The chart right of the graph, below the results block, as for two variables.
    const QRect chart = frame_->view().chart_area();
    QCOMPARE(chart.topLeft(), QPoint(500, 160));
    QCOMPARE(chart.bottom(), 499);
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QVERIFY(ink_in(image, chart, background) > 1000);
    QVERIFY(ink_in(image, chart, value_line_colour) < chart.width() * chart.height());
    // The interval's ends as the corner labels, the results block beside.
    QVERIFY(ink_in(image, QRect(0, 500, 60, 20), background) > 0);
    QVERIFY(ink_in(image, QRect(500, 0, 60, 15), background) > 0);
    QVERIFY(ink_in(image, QRect(500, 20, 200, 140), background) > 0);
    QVERIFY(report().contains("Hyper rectangle: (-2 )\n                 (3 )\n"));
}

void picture_view_test::three_variables_show_the_slice_with_its_title() {
    run_command({"-1 -1 -1", "1 1 1", "0.5 0.25 0.75"});
    const QImage image = painted_view();
    colour_cache cache;
    QCOMPARE(differing_pixels(image, compose_slice(view_plot_area, cache, *doc_->optimizer, {})),
             0);
    QCOMPARE(frame_->view().chart_area().topLeft(), QPoint(500, 160));

    // The title in the second row below the plot, under the first corner's label, and nothing
    // right of it.
    const QString title =
        QString::fromStdString(slice_title(doc_->optimizer->approximations.back(), slice_axes{}));
    QVERIFY(title.startsWith("slice through the result, x_3 = "));
    const QFontMetrics metrics = frame_->view().fontMetrics();
    const int width = metrics.horizontalAdvance(title);
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QVERIFY(ink_in(image, QRect(0, 520, width, metrics.height()), background) > 0);
    QCOMPARE(ink_in(image, QRect(width + 2, 520, 498 - width, metrics.height()), background), 0);
    // Below the title only the slice's axis, from its line down.
    const std::optional<plot_guides> guides = frame_->view().shown_guides();
    QVERIFY(guides.has_value());
    QVERIFY(guides->below >= 520 + metrics.height());
    QCOMPARE(
        ink_in(image, QRect(0, 520 + metrics.height(), 500, guides->below - 520 - metrics.height()),
               background),
        0);
    QVERIFY(ink_in(image, QRect(0, guides->below, 500, 1), background) > 0);

    // A title longer than the plot is wide goes on in a further line, 20 pixels down.
    run_command({"-1.234567 -1.234567 -1.234567 -1.234567 -1.234567 -1.234567",
                 "1.234567 1.234567 1.234567 1.234567 1.234567 1.234567",
                 "0.1 0.2 0.3 0.4 0.5 0.6"});
    const QString six =
        QString::fromStdString(slice_title(doc_->optimizer->approximations.back(), slice_axes{}));
    QVERIFY2(metrics.horizontalAdvance(six) > 500, qPrintable(six));
    const QImage wrapped = painted_view();
    QVERIFY(ink_in(wrapped, QRect(0, 520, 500, metrics.height()), background) > 0);
    QVERIFY(ink_in(wrapped, QRect(0, 540, 500, metrics.height()), background) > 0);
    // The axis moves down below the title's last line.
    const std::optional<plot_guides> below_six = frame_->view().shown_guides();
    QVERIFY(below_six.has_value());
    QVERIFY(below_six->below >= 540 + metrics.height());
}

void picture_view_test::the_slice_coordinates_are_chosen_in_a_dialog() {
    run_command({"-1 -2 -3", "1 2 3", "0.5 0.25 0.75"});
    // The dialog offers x_1 ... x_3, x_1 across and x_2 up at first; OK needs two different.
    when_shown<slice_dialog>([](slice_dialog& dialog) {
        const auto boxes = dialog.findChildren<QComboBox*>();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0]->count(), 3);
        QCOMPARE(boxes[0]->itemText(2), QString("x_3"));
        QCOMPARE(boxes[0]->currentIndex(), 0);
        QCOMPARE(boxes[1]->currentIndex(), 1);
        boxes[1]->setCurrentIndex(0);
        QVERIFY(!button_with_text(dialog, "OK")->isEnabled());
        boxes[1]->setCurrentIndex(2);
        QVERIFY(button_with_text(dialog, "OK")->isEnabled());
        // Cancel changes nothing.
        button_with_text(dialog, "Cancel")->click();
    });
    view_action("Slice Coordinates…")->trigger();
    colour_cache cache;
    QCOMPARE(differing_pixels(painted_view(),
                              compose_slice(view_plot_area, cache, *doc_->optimizer, {0, 1})),
             0);

    // x_3 across, x_1 up.
    choose_slice(2, 0);
    cache.clear();
    QCOMPARE(differing_pixels(painted_view(),
                              compose_slice(view_plot_area, cache, *doc_->optimizer, {2, 0})),
             0);
    const std::optional<picture_frame> frame = frame_->view().result_frame();
    QVERIFY(frame.has_value());
    QCOMPARE(frame->corners[0], (RealVector{-3, -1}));
    QCOMPARE(frame->across_name, std::string("x_3"));
    QCOMPARE(frame->up_name, std::string("x_1"));

    // Kept for the next run of a problem of three variables.
    run_command({"-1 -1 -1", "1 1 1", "-0.5 0.5 0.25"});
    cache.clear();
    QCOMPARE(differing_pixels(painted_view(),
                              compose_slice(view_plot_area, cache, *doc_->optimizer, {2, 0})),
             0);

    // Back to x_1 and x_2 once the number of variables changes.
    run_command({"-1 -1 -1 -1", "1 1 1 1", "0.5 0.5 0.5 0.5"});
    cache.clear();
    QCOMPARE(differing_pixels(painted_view(),
                              compose_slice(view_plot_area, cache, *doc_->optimizer, {0, 1})),
             0);
}

void picture_view_test::copy_picture_copies_the_graph_and_the_slice_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("one variable") << QStringList{"-2", "3", "-1"};
    QTest::newRow("three variables") << QStringList{"-1 -1 -1", "1 1 1", "0.5 0.25 0.75"};
}

void picture_view_test::copy_picture_copies_the_graph_and_the_slice() {
    QFETCH(QStringList, fields);
    run_command(fields);
    view_action("Copy Picture")->trigger();
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), QSize(500, 500));
    kept_pictures kept;
    const auto picture = paint_result_picture(*doc_, kept, view_plot_area);
    QVERIFY(picture.has_value());
    QCOMPARE(differing_pixels(copied, picture->image), 0);
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::picture_view_test)
#include "picture_view_test.moc"
