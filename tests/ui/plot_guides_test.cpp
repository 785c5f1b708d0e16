#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "cli_process.h"
#include "image_ink.h"
#include "presentation/colour_legend.h"
#include "presentation/colour_map.h"
#include "presentation/path_markers.h"
#include "presentation/picture_frame.h"
#include "presentation/plot_axes.h"
#include "presentation/plot_composition.h"
#include "presentation/plot_view.h"
#include "presentation/result_figure.h"
#include "problem/clumora_doc.h"
#include "ui/clumora_view.h"
#include "ui/dialog_builder.h"
#include "ui/function_method_dialog.h"
#include "ui/main_frame.h"
#include "ui/plot_guides_painter.h"
#include "ui_test_support.h"

namespace lumora {

using testing::when_shown;

// The axes and the colour legend around the plot, and the rings of "Mark Start and End", in
// the window: the plot's own pixels stay those of the map with the path.
class plot_guides_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    void init() {
        open_window();
        QFile::remove("results.txt");
    }
    void cleanup() { close_window(); }
    void the_plot_has_axes_and_a_legend_around_it();
    void marking_the_ends_rings_them_and_is_kept_between_runs();
    void contours_and_log_colours_draw_what_the_cli_draws_data();
    void contours_and_log_colours_draw_what_the_cli_draws();
    void zoom_draws_what_the_cli_draws_through_the_view();
    void save_figure_writes_the_picture_with_its_guides();
    void the_graph_and_the_slice_have_axes_from_their_frame_data();
    void the_graph_and_the_slice_have_axes_from_their_frame();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // The view with the strip left of it, as painted once the window has taken in its extent.
    [[nodiscard]] QImage painted_view_and_strip() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return qobject_cast<QScrollArea*>(frame_->centralWidget())->widget()->grab().toImage();
    }
    // The view's plot as painted: the 500 x 500 pixels right of the strip.
    [[nodiscard]] QImage painted_plot() const {
        return painted_view_and_strip().copy(frame_->view().x(), 0, 500, 500);
    }
    [[nodiscard]] QAction* mark_action() const { return view_action("Mark Start and End"); }
    [[nodiscard]] QAction* view_action(const QString& text) const;
    // The pixels of the plot the view would compose for the document's result, with the rings
    // when asked.
    [[nodiscard]] int differing_pixels(const QImage& image, bool rings) const;
};

namespace {

bool same_levels(const colour_legend& a, const colour_legend& b) {
    if (a.levels.size() != b.levels.size() || a.black_for_non_finite != b.black_for_non_finite ||
        a.black_for_zero != b.black_for_zero || a.black_for_all != b.black_for_all) {
        return false;
    }
    for (std::size_t i = 0; i < a.levels.size(); ++i) {
        const legend_level& x = a.levels[i];
        const legend_level& y = b.levels[i];
        if (x.colour != y.colour || x.low != y.low || x.high != y.high ||
            x.holds_zero != y.holds_zero) {
            return false;
        }
    }
    return true;
}

}  // namespace

QAction* plot_guides_test::view_action(const QString& text) const {
    for (QAction* menu : frame_->menuBar()->actions()) {
        if (menu->text() == "&View") {
            for (QAction* item : menu->menu()->actions()) {
                if (testing::shown_text(item->text()) == text) {
                    return item;
                }
            }
        }
    }
    return nullptr;
}

int plot_guides_test::differing_pixels(const QImage& image, bool rings) const {
    colour_cache cache;
    raster_surface plot = compose_plot(view_plot_area, cache, *doc_->first_run());
    if (rings) {
        draw_path_ends(plot, doc_->first_run()->approximations(), view_plot_area,
                       doc_->first_run()->problem.rectangle);
    }
    int differing = 0;
    for (int r = 0; r < 500; ++r) {
        for (int i = 0; i < 500; ++i) {
            differing += image.pixel(i, r) != plot.pixel_at(i, r) ? 1 : 0;
        }
    }
    return differing;
}

void plot_guides_test::the_plot_has_axes_and_a_legend_around_it() {
    // Before a result there are none, and the strip stays blank.
    QVERIFY(!frame_->view().shown_guides().has_value());

    // The third function, of both signs, over (-2, -2) ... (2, 2).
    QVERIFY(run_function_from_setup(2));
    const QImage image = painted_view_and_strip();
    const int strip = frame_->view().x();
    QVERIFY(strip > 0);
    QCOMPARE(differing_pixels(image.copy(strip, 0, 500, 500), false), 0);

    const std::optional<plot_guides> guides = frame_->view().shown_guides();
    QVERIFY(guides.has_value());
    // The axes and the legend are the figure's, pixel for pixel, at the window's places.
    const std::optional<figure_layout> figure = frame_->view().figure();
    QVERIFY(figure.has_value());
    QCOMPARE(testing::guides_differ_from_figure(image, strip, guides->below, *figure), 0);
    QCOMPARE(guides->plot, QRect(0, 0, 500, 500));
    QCOMPARE(guides->across.name, std::string("x_1"));
    QCOMPARE(guides->upward.name, std::string("x_2"));
    // The legend is that of the map's own colour scale.
    colour_cache cache;
    cache.fill(view_plot_area, doc_->first_run()->problem);
    QVERIFY(guides->legend.has_value());
    QVERIFY(same_levels(*guides->legend, *legend_of(cache)));
    QCOMPARE(guides->legend->levels.front().colour, make_rgb32(255, 0, 0));
    QCOMPARE(guides->legend->levels.back().colour, make_rgb32(0, 0, 255));

    // x_1 = 0 and x_2 = 0 lie in the middle: the ticks at column 250 below the lower label's
    // row and at row 250 in the strip, left of the plot.
    const QRgb black = qRgb(0, 0, 0);
    QCOMPARE(image.pixel(strip + 250, guides->below + 2), black);
    QCOMPARE(image.pixel(strip - 3, 250), black);
    QVERIFY(guides->below >= 500 + frame_->view().fontMetrics().height());
    // Every level's colour shows in the bar below the plot.
    for (const legend_level& level : guides->legend->levels) {
        bool shown = false;
        for (int y = guides->below; y < image.height() && !shown; ++y) {
            for (int x = strip; x < strip + 500 && !shown; ++x) {
                shown = image.pixel(x, y) == QColor::fromRgb(level.colour).rgb();
            }
        }
        QVERIFY(shown);
    }
}

void plot_guides_test::marking_the_ends_rings_them_and_is_kept_between_runs() {
    QAction* mark = mark_action();
    QVERIFY(mark != nullptr);
    QVERIFY(mark->isCheckable());
    QVERIFY(!mark->isChecked());
    QVERIFY(!mark->statusTip().isEmpty());
    QVERIFY(run_function_from_setup(2));
    QCOMPARE(differing_pixels(painted_plot(), false), 0);

    mark->trigger();
    QVERIFY(frame_->view().path_ends_marked());
    QCOMPARE(differing_pixels(painted_plot(), true), 0);
    QVERIFY(differing_pixels(painted_plot(), false) > 0);

    // A restart keeps the rings, around the new path's ends.
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(300, 120));
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(differing_pixels(painted_plot(), true), 0);

    // The saved picture is what lumora-cli draws with --markers.
    const QString saved = directory_->file("saved.png");
    when_shown<QFileDialog>(
        [&saved](QFileDialog& chooser) { testing::choose_file(chooser, saved); });
    frame_->view().save_picture_as();
    LUMORA_SKIP_CLI_UNDER_TSAN();
    const testing::cli_outcome cli = testing::run_cli(
        directory_->path(), {"--function", "2", "--restart", "300,120", "--image", "cli.png",
                             "--markers", "--report", "cli_results.txt"});
    QVERIFY2(cli.succeeded, cli.errors.constData());
    const QByteArray from_window = testing::file_bytes(saved);
    QVERIFY(!from_window.isEmpty());
    QCOMPARE(from_window, testing::file_bytes(directory_->file("cli.png")));

    // Off again, the plot is the map with the path.
    mark->trigger();
    QCOMPARE(differing_pixels(painted_plot(), false), 0);
}

void plot_guides_test::contours_and_log_colours_draw_what_the_cli_draws_data() {
    QTest::addColumn<bool>("contours");
    QTest::addColumn<bool>("log_colours");
    QTest::newRow("contour lines") << true << false;
    QTest::newRow("logarithmic colours") << false << true;
    QTest::newRow("both") << true << true;
}

void plot_guides_test::contours_and_log_colours_draw_what_the_cli_draws() {
    QFETCH(bool, contours);
    QFETCH(bool, log_colours);
    QAction* contour_lines = view_action("Contour Lines");
    QAction* logarithmic = view_action("Logarithmic Colours");
    QVERIFY(contour_lines != nullptr && logarithmic != nullptr);
    QVERIFY(contour_lines->isCheckable() && !contour_lines->isChecked());
    QVERIFY(logarithmic->isCheckable() && !logarithmic->isChecked());
    QVERIFY(run_function_from_setup(2));
    QCOMPARE(differing_pixels(painted_plot(), false), 0);

    contour_lines->setChecked(contours);
    logarithmic->setChecked(log_colours);
    QVERIFY(differing_pixels(painted_plot(), false) > 0);
    // The legend follows the colours.
    colour_cache cache;
    cache.fill(view_plot_area, *doc_->first_run()->problem.objective,
               doc_->first_run()->problem.rectangle, 1,
               log_colours ? colour_scaling::logarithmic : colour_scaling::linear);
    const std::optional<plot_guides> guides = frame_->view().shown_guides();
    QVERIFY(guides.has_value() && guides->legend.has_value());
    QVERIFY(same_levels(*guides->legend, *legend_of(cache)));

    // A restart keeps both, and the saved picture is what lumora-cli draws with the options.
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(300, 120));
    QVERIFY(testing::wait_for_run_end(*frame_));
    const QString saved = directory_->file("saved.png");
    when_shown<QFileDialog>(
        [&saved](QFileDialog& chooser) { testing::choose_file(chooser, saved); });
    frame_->view().save_picture_as();
    LUMORA_SKIP_CLI_UNDER_TSAN();
    QStringList arguments = {"--function", "2",       "--restart", "300,120",
                             "--image",    "cli.png", "--report",  "cli_results.txt"};
    if (contours) {
        arguments << "--contours";
    }
    if (log_colours) {
        arguments << "--log-colours";
    }
    const testing::cli_outcome cli = testing::run_cli(directory_->path(), arguments);
    QVERIFY2(cli.succeeded, cli.errors.constData());
    const QByteArray from_window = testing::file_bytes(saved);
    QVERIFY(!from_window.isEmpty());
    QCOMPARE(from_window, testing::file_bytes(directory_->file("cli.png")));

    // The figure too, as PNG and as SVG, is lumora-cli's byte for byte.
    for (const QString& name : {QStringLiteral("figure.png"), QStringLiteral("figure.svg")}) {
        const QString figure = directory_->file(name);
        when_shown<QFileDialog>(
            [&figure](QFileDialog& chooser) { testing::choose_file(chooser, figure); });
        frame_->view().save_figure_as();
        const testing::cli_outcome figure_cli = testing::run_cli(
            directory_->path(), QStringList(arguments) << "--figure" << ("cli_" + name));
        QVERIFY2(figure_cli.succeeded, figure_cli.errors.constData());
        const QByteArray window_figure = testing::file_bytes(figure);
        QVERIFY(!window_figure.isEmpty());
        QCOMPARE(window_figure, testing::file_bytes(directory_->file("cli_" + name)));
    }

    // Off again, the plot is the map with the path.
    contour_lines->setChecked(false);
    logarithmic->setChecked(false);
    QCOMPARE(differing_pixels(painted_plot(), false), 0);
}

void plot_guides_test::zoom_draws_what_the_cli_draws_through_the_view() {
    QAction* to_end = view_action("Zoom to the Path's End");
    QAction* whole = view_action("Whole Rectangle");
    QVERIFY(to_end != nullptr && whole != nullptr);
    QVERIFY(run_function_from_setup(2));
    ClumoraView& view = frame_->view();
    QVERIFY(view.shown_view() == nullptr);

    to_end->trigger();
    QVERIFY(view.shown_view() != nullptr);
    const view_rectangle around = *view.shown_view();
    QVERIFY(differing_pixels(painted_plot(), false) > 0);
    // The axes follow the view.
    const std::optional<plot_guides> guides = view.shown_guides();
    QVERIFY(guides.has_value());
    QCOMPARE(guides->across.first, around[0][0]);
    QCOMPARE(guides->across.last, around[1][0]);

    // The wheel zooms about the pointer: the point under it stays.
    const QPoint pointer(300, 120);
    const RealVector before =
        pixel_to_point(view_plot_area, pointer.x(), 500 - pointer.y(), around);
    QWheelEvent wheel(pointer, view.mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    QVERIFY(view.shown_view() != nullptr);
    const view_rectangle wheeled = *view.shown_view();
    const RealVector after =
        pixel_to_point(view_plot_area, pointer.x(), 500 - pointer.y(), wheeled);
    QVERIFY(std::abs(after[0] - before[0]) < 1e-12 && std::abs(after[1] - before[1]) < 1e-12);
    QVERIFY(std::abs((wheeled[1][0] - wheeled[0][0]) * 1.25 - (around[1][0] - around[0][0])) <
            1e-12);

    // Shift+drag shows the rectangle under the band.
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 400), view.mapToGlobal(QPointF(300, 400)),
                     Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 400));
    QVERIFY(view.shown_view() != nullptr);
    QCOMPARE(*view.shown_view(), *view_of_band(wheeled, view_plot_area, 100, 400, 300, 100));
    const view_rectangle banded = *view.shown_view();

    // The saved picture is what lumora-cli draws with --view, the double-click restarting from
    // the view's point.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(250, 250));
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(doc_->first_run()->start_point, pixel_to_point(view_plot_area, 250, 250, banded));
    QVERIFY(view.shown_view() != nullptr);
    // The rings of the path's ends map through the view too.
    mark_action()->trigger();
    const QString saved = directory_->file("saved.png");
    when_shown<QFileDialog>(
        [&saved](QFileDialog& chooser) { testing::choose_file(chooser, saved); });
    view.save_picture_as();
    LUMORA_SKIP_CLI_UNDER_TSAN();
    const QString view_text = QString::asprintf("%.17g,%.17g,%.17g,%.17g", banded[0][0],
                                                banded[0][1], banded[1][0], banded[1][1]);
    const testing::cli_outcome cli = testing::run_cli(
        directory_->path(), {"--function", "2", "--view", view_text, "--restart", "250,250",
                             "--image", "cli.png", "--markers", "--report", "cli_results.txt"});
    QVERIFY2(cli.succeeded, cli.errors.constData());
    QCOMPARE(testing::file_bytes(saved), testing::file_bytes(directory_->file("cli.png")));

    mark_action()->trigger();
    whole->trigger();
    QVERIFY(view.shown_view() == nullptr);
    QCOMPARE(differing_pixels(painted_plot(), false), 0);
}

void plot_guides_test::save_figure_writes_the_picture_with_its_guides() {
    QVERIFY(run_function_from_setup(2));
    ClumoraView& view = frame_->view();
    // The figure takes in the plot, the axis left of it and the legend below it.
    const QImage figure = view.figure_image();
    QVERIFY(!figure.isNull());
    QVERIFY(figure.width() > 500 && figure.height() > 500);
    const std::optional<plot_guides> guides = view.shown_guides();
    QVERIFY(guides.has_value());
    const QString png = directory_->file("figure.png");
    when_shown<QFileDialog>([&png](QFileDialog& chooser) { testing::choose_file(chooser, png); });
    view.save_figure_as();
    const QImage saved(png);
    QCOMPARE(saved.size(), figure.size());
    // Where its layout says stands the bare picture, pixel for pixel.
    const std::optional<figure_layout> layout = view.figure();
    QVERIFY(layout.has_value());
    QCOMPARE(saved.size(), QSize(layout->width, layout->height));
    QCOMPARE(
        differing_pixels(saved.copy(layout->picture_left, layout->picture_top, 500, 500), false),
        0);

    const QString svg = directory_->file("figure.svg");
    when_shown<QFileDialog>([&svg](QFileDialog& chooser) { testing::choose_file(chooser, svg); });
    view.save_figure_as();
    const QByteArray text = testing::file_bytes(svg);
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("data:image/png;base64,"));
    QVERIFY(text.contains(">x_1<"));

    // Another extension is refused with a message, and nothing is written.
    const QString gif = directory_->file("figure.gif");
    QString message;
    when_shown<QFileDialog>([&gif, &message](QFileDialog& chooser) {
        when_shown<QMessageBox>([&message](QMessageBox& box) {
            message = box.text();
            box.accept();
        });
        testing::choose_file(chooser, gif);
    });
    view.save_figure_as();
    QVERIFY(message.contains(".png or .svg"));
    QVERIFY(!QFile::exists(gif));
}

void plot_guides_test::the_graph_and_the_slice_have_axes_from_their_frame_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("up_name");
    QTest::addColumn<bool>("legend");
    QTest::newRow("graph of one variable") << "-1"
                                           << "3"
                                           << "0.5"
                                           << "f(x_1)" << false;
    QTest::newRow("slice of three variables") << "-1 -1 -1"
                                              << "1 1 1"
                                              << "0.5 0.5 0.5"
                                              << "x_2" << true;
}

// The graph (one variable) and the slice (three) have axes read from their picture's frame:
// x_1 below, the value or x_2 left of the picture, ticks labelled with values inside the frame's
// ends, ink in the strip left of the view and below the picture; the slice also has the legend
// of its colours. The picture itself stays as it is composed, pixel for pixel.
void plot_guides_test::the_graph_and_the_slice_have_axes_from_their_frame() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, initial);
    QFETCH(QString, up_name);
    QFETCH(bool, legend);
    when_shown<Function_Method_dialog>([&](Function_Method_dialog& dialog) {
        dialog.findChild<QComboBox*>(control_name(1015))->setCurrentIndex(0);
        const int ids[] = {1012, 1013, 1021};
        const QString fields[] = {first, second, initial};
        for (int i = 0; i < 3; ++i) {
            dialog.findChild<QLineEdit*>(control_name(ids[i]))->setText(fields[i]);
        }
        testing::button_with_text(dialog, "OK")->click();
    });
    trigger_setup_command();
    QVERIFY(testing::wait_for_run_end(*frame_));
    ClumoraView& view = frame_->view();
    const QImage image = painted_view_and_strip();
    const std::optional<plot_guides> guides = view.shown_guides();
    QVERIFY(guides.has_value());
    const std::optional<picture_frame> shown_frame = view.result_frame();
    QVERIFY(shown_frame.has_value());
    QCOMPARE(guides->plot, QRect(0, 0, 500, 500));
    QCOMPARE(guides->across.name, std::string("x_1"));
    QCOMPARE(guides->upward.name, up_name.toStdString());
    QCOMPARE(guides->across.first, shown_frame->corners[0][0]);
    QCOMPARE(guides->across.last, shown_frame->corners[1][0]);
    QCOMPARE(guides->upward.first, shown_frame->corners[0][1]);
    QCOMPARE(guides->upward.last, shown_frame->corners[1][1]);
    const std::optional<figure_layout> figure = view.figure();
    QVERIFY(figure.has_value());
    QCOMPARE(testing::guides_differ_from_figure(image, view.x(), guides->below, *figure), 0);
    QVERIFY(guides->upward.first < guides->upward.last);
    QCOMPARE(guides->legend.has_value(), legend);
    for (const plot_axis& axis : {guides->across, guides->upward}) {
        const std::vector<axis_tick<std::int32_t>> ticks = pixel_ticks(axis, 500, 6);
        QVERIFY(ticks.size() >= 2);
        for (const axis_tick<std::int32_t>& tick : ticks) {
            bool number = false;
            const double value = QString::fromStdString(tick.label).toDouble(&number);
            QVERIFY2(number, tick.label.c_str());
            QVERIFY(std::min(axis.first, axis.last) <= value &&
                    value <= std::max(axis.first, axis.last));
        }
    }

    // Ink left of the view (the value axis) and below the picture's labels (the x_1 axis).
    const int strip = view.x();
    QVERIFY(strip > 0);
    const QRgb background = image.pixel(0, image.height() - 1);
    const auto inked = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (image.pixel(x, y) != background) {
                    return true;
                }
            }
        }
        return false;
    };
    QVERIFY(inked(0, 0, strip, 500));
    QVERIFY(inked(strip, guides->below, strip + 500,
                  std::min(image.height(), guides->below + 3 * view.fontMetrics().height())));
    // The picture is the composed one: the guides stay out of it.
    const std::optional<raster_surface> plot = view.result_plot();
    QVERIFY(plot.has_value());
    int differing = 0;
    for (int r = 0; r < 500; ++r) {
        for (int i = 0; i < 500; ++i) {
            differing +=
                (image.pixel(strip + i, r) | 0xFF000000U) != (plot->pixel_at(i, r) | 0xFF000000U)
                    ? 1
                    : 0;
        }
    }
    QCOMPARE(differing, 0);
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::plot_guides_test)
#include "plot_guides_test.moc"
