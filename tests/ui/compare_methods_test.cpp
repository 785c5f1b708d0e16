// Compare Methods in the window: the dialog driven by the keyboard, the property dialogs of the
// further methods, the runs the document keeps, and their way through Save and Open.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include "cli_process.h"
#include "image_ink.h"
#include "numeric/random_source.h"
#include "presentation/plot_composition.h"
#include "problem/examples.h"
#include "problem/problem_document.h"
#include "ui/clumora_view.h"
#include "ui/compare_methods_dialog.h"
#include "ui/further_properties_dialog.h"
#include "ui/plot_guides_painter.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::when_shown;

namespace {

// The pixels whose colours differ in two pictures of one size, alpha aside.
int differing_pixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += qRgb(qRed(a.pixel(x, y)), qGreen(a.pixel(x, y)), qBlue(a.pixel(x, y))) !=
                             qRgb(qRed(b.pixel(x, y)), qGreen(b.pixel(x, y)), qBlue(b.pixel(x, y)))
                         ? 1
                         : 0;
        }
    }
    return count;
}

}  // namespace

class compare_methods_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    void init() { open_window(); }
    void cleanup() { close_window(); }

    void keys_check_two_methods_and_run_them_from_one_start();
    void property_dialog_refuses_a_value_out_of_range_data();
    void property_dialog_refuses_a_value_out_of_range();
    void cancel_keeps_methods_and_parameters();
    void none_checked_is_refused();
    void a_saved_comparison_opens_with_the_same_runs();
    void double_click_restarts_every_compared_method();
    void the_chart_menu_charts_against_evaluations();
    void the_picture_of_a_comparison_is_lumora_clis_data();
    void the_picture_of_a_comparison_is_lumora_clis();
    void the_chart_draws_one_line_per_run_data();
    void the_chart_draws_one_line_per_run();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // Runs the comparison of methods (all else as the settings are) through the dialog.
    [[nodiscard]] bool compare(const std::vector<method_kind>& methods) const {
        when_shown<compare_methods_dialog>([methods](compare_methods_dialog& dialog) {
            for (const method_kind kind : all_method_kinds) {
                const std::string_view name = method_name(kind);
                auto* box = dialog.findChild<QCheckBox*>(
                    QStringLiteral("method_") +
                    QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
                box->setChecked(std::find(methods.begin(), methods.end(), kind) != methods.end());
            }
            button_with_text(dialog, "OK")->click();
        });
        frame_->OnCompareMethods();
        return testing::wait_for_run_end(*frame_);
    }
};

void compare_methods_test::keys_check_two_methods_and_run_them_from_one_start() {
    doc_->settings.extremum_kind = 1;
    std::vector<method_kind> at_first;
    std::vector<method_kind> after_alt_b;
    std::vector<method_kind> after_space;
    QString focused_by_alt_m;
    when_shown<compare_methods_dialog>([&](compare_methods_dialog& dialog) {
        QVERIFY(testing::ready_for_keys(dialog));
        // Cauchy's box is checked, as the settings' one method; Alt+B checks BFGS.
        at_first = dialog.checked_methods();
        // A mnemonic clicks its button as a mouse would, in an animated click of 100 ms.
        const auto checked = [&dialog](method_kind kind) {
            const std::vector<method_kind> methods = dialog.checked_methods();
            return std::find(methods.begin(), methods.end(), kind) != methods.end();
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
        (void)QTest::qWaitFor([&] { return checked(method_kind::bfgs); }, 2000);
        after_alt_b = dialog.checked_methods();
        // Alt+M on Nelder-Mead's box checks it too; Space on the focused box unchecks it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        (void)QTest::qWaitFor([&] { return checked(method_kind::nelder_mead); }, 2000);
        focused_by_alt_m = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        after_space = dialog.checked_methods();
        // Tab moves from the box to its Properties button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(frame_.get(), Qt::Key_F7);
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(at_first, std::vector<method_kind>{method_kind::cauchy});
    QCOMPARE(after_alt_b, (std::vector<method_kind>{method_kind::cauchy, method_kind::bfgs}));
    QCOMPARE(focused_by_alt_m, QStringLiteral("method_nelder-mead"));
    QCOMPARE(after_space, (std::vector<method_kind>{method_kind::cauchy, method_kind::bfgs}));

    QCOMPARE(doc_->settings.methods,
             (std::vector<method_kind>{method_kind::cauchy, method_kind::bfgs}));
    const std::vector<const optimization_run*> runs = doc_->runs();
    QCOMPARE(runs.size(), std::size_t{2});
    QCOMPARE(runs[0]->kind(), method_kind::cauchy);
    QCOMPARE(runs[1]->kind(), method_kind::bfgs);
    QCOMPARE(runs[1]->start_point, runs[0]->start_point);
    QVERIFY(!runs[1]->approximations().empty());
    QVERIFY(frame_->is_modified());
    QVERIFY(frame_->windowTitle().startsWith(QStringLiteral("Untitled*")));
}

void compare_methods_test::property_dialog_refuses_a_value_out_of_range_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("momentum above 1") << "1.5"
                                      << "Enter a number between 0 and 1.";
    QTest::newRow("momentum below 0") << "-0.25"
                                      << "Enter a number between 0 and 1.";
    QTest::newRow("not a number") << "fast"
                                  << "Enter a number.";
}

void compare_methods_test::property_dialog_refuses_a_value_out_of_range() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QString refusal;
    bool still_open = false;
    when_shown<compare_methods_dialog>([&](compare_methods_dialog& compare) {
        when_shown<further_properties_dialog>([&](further_properties_dialog& properties) {
            // The fields in slot order: learning rate, momentum (1013), then the tolerance.
            auto* momentum = properties.findChild<QLineEdit*>(control_name(1013));
            QCOMPARE(momentum->text(), QStringLiteral("0"));
            momentum->setText(text);
            properties.findChild<QLineEdit*>(control_name(1012))->setText(QStringLiteral("0.05"));
            when_shown<QMessageBox>([&](QMessageBox& box) {
                refusal = box.text();
                box.button(QMessageBox::Ok)->click();
            });
            button_with_text(properties, "OK")->click();
            still_open = properties.isVisible();
            QCOMPARE(properties.focusWidget(), momentum);
            // Now a value in range: both fields are stored.
            momentum->setText(QStringLiteral("0.9"));
            button_with_text(properties, "OK")->click();
        });
        compare.findChild<QPushButton*>(QStringLiteral("properties_gradient"))->click();
        button_with_text(compare, "OK")->click();
    });
    frame_->OnCompareMethods();
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(refusal, message);
    QVERIFY(still_open);
    QCOMPARE(doc_->settings.further_methods.gradient.momentum, 0.9);
    QCOMPARE(doc_->settings.further_methods.gradient.learning_rate, 0.05);
}

void compare_methods_test::cancel_keeps_methods_and_parameters() {
    const Function_Method before = doc_->settings;
    when_shown<compare_methods_dialog>([](compare_methods_dialog& compare) {
        when_shown<further_properties_dialog>([](further_properties_dialog& properties) {
            properties.findChild<QLineEdit*>(control_name(1012))->setText(QStringLiteral("7"));
            button_with_text(properties, "OK")->click();
        });
        compare.findChild<QPushButton*>(QStringLiteral("properties_newton"))->click();
        compare.findChild<QCheckBox*>(QStringLiteral("method_newton"))->setChecked(true);
        button_with_text(compare, "Cancel")->click();
    });
    frame_->OnCompareMethods();
    QVERIFY(!frame_->runs().running());
    QVERIFY(doc_->settings.methods == before.methods);
    QVERIFY(doc_->settings.further_methods == before.further_methods);
    QVERIFY(doc_->first_run() == nullptr);
}

void compare_methods_test::none_checked_is_refused() {
    QString refusal;
    when_shown<compare_methods_dialog>([&refusal](compare_methods_dialog& compare) {
        compare.findChild<QCheckBox*>(QStringLiteral("method_cauchy"))->setChecked(false);
        when_shown<QMessageBox>([&refusal](QMessageBox& box) {
            refusal = box.text();
            box.button(QMessageBox::Ok)->click();
        });
        button_with_text(compare, "OK")->click();
        QVERIFY(compare.isVisible());
        button_with_text(compare, "Cancel")->click();
    });
    frame_->OnCompareMethods();
    QCOMPARE(refusal, QStringLiteral("Check at least one method."));
    QVERIFY(doc_->first_run() == nullptr);
}

void compare_methods_test::a_saved_comparison_opens_with_the_same_runs() {
    doc_->settings.extremum_kind = 1;
    doc_->settings.further_methods.nelder_mead.x_tolerance = 1e-6;
    QVERIFY(compare({method_kind::gradient, method_kind::steepest, method_kind::nelder_mead}));
    const std::vector<const optimization_run*> runs = doc_->runs();
    QCOMPARE(runs.size(), std::size_t{3});
    std::vector<RealVector> ends;
    ends.reserve(runs.size());
    for (const optimization_run* run : runs) {
        ends.push_back(run->approximations().back());
    }

    const QTemporaryDir kept;
    const QString path = kept.filePath(QStringLiteral("comparison.lumora"));
    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    frame_->OnFileSave();
    QVERIFY(!frame_->is_modified());

    close_window();
    open_window();
    QVERIFY(frame_->open_document(path));
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(doc_->settings.further_methods.nelder_mead.x_tolerance, 1e-6);
    const std::vector<const optimization_run*> opened = doc_->runs();
    QCOMPARE(opened.size(), std::size_t{3});
    for (std::size_t i = 0; i < opened.size(); ++i) {
        QCOMPARE(opened[i]->kind(), doc_->settings.methods[i]);
        QVERIFY(opened[i]->approximations().back() == ends[i]);
    }
    QVERIFY(!frame_->is_modified());
}

// A double-click on the map restarts every compared method from the clicked point, as a person
// does it with the mouse: the comparison stays (the same methods in the same order), each run
// starts there, and the key beside the map names each run with its colour, its value at the end
// and its evaluations.
void compare_methods_test::double_click_restarts_every_compared_method() {
    doc_->settings.extremum_kind = 1;
    const std::vector<method_kind> methods = {method_kind::gradient, method_kind::newton,
                                              method_kind::nelder_mead};
    QVERIFY(compare(methods));
    const RealVector first_start = doc_->runs()[0]->start_point;
    const plot_area& area = frame_->view().plot_rectangle();
    const QPoint click(area.left + (area.right - area.left) / 4,
                       area.top + (area.bottom - area.top) / 4);
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, click);
    QVERIFY(testing::wait_for_run_end(*frame_));
    const std::vector<const optimization_run*> runs = doc_->runs();
    QCOMPARE(runs.size(), methods.size());
    // The clicked point, not the problem's start.
    QVERIFY(!(runs[0]->start_point == first_start));
    for (std::size_t k = 0; k < runs.size(); ++k) {
        QCOMPARE(runs[k]->kind(), methods[k]);
        QVERIFY(runs[k]->start_point == runs[0]->start_point);
        QVERIFY(runs[k]->approximations().front() == runs[0]->start_point);
    }

    const std::optional<plot_guides> guides = frame_->view().shown_guides();
    QVERIFY(guides.has_value());
    QCOMPARE(guides->key.size(), methods.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const run_key_entry& entry = guides->key[k];
        QCOMPARE(entry.colour, compared_path_colour(k));
        const QString text = QString::fromStdString(entry.text);
        QVERIFY2(text.startsWith(QString::fromLatin1(method_name(methods[k]).data()) + ": "),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QString::fromStdString(
                     " " + grouped_count(runs[k]->summary.evaluations) + " evaluations")),
                 qPrintable(text));
        const double end_value =
            runs[k]->problem.objective->value(runs[k]->approximations().back());
        const QString value = text.section(": ", 1).section(", ", 0, 0);
        QCOMPARE(value.toDouble(), QString::number(end_value, 'g', 6).toDouble());
    }
}

// "Against Evaluations" in the chart's context menu charts each run by the evaluations it had
// made: each chart's axis ends at its run's evaluations, the picture changes, the choice stays
// through a restart, and "Against Steps" draws the chart of steps again, pixel for pixel.
void compare_methods_test::the_chart_menu_charts_against_evaluations() {
    apply_example(doc_->settings, *find_example("booth"));
    QVERIFY(compare({method_kind::cauchy, method_kind::bfgs, method_kind::nelder_mead}));
    ClumoraView& view = frame_->view();
    QCOMPARE(view.shown_chart_x(), chart_x::steps);
    const QImage against_steps = view.chart_image();
    const auto choose = [&view](const QString& text) {
        QTimer::singleShot(50, [&text] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : popup->actions()) {
                    if (action->text() == text) {
                        popup->setActiveAction(action);
                    }
                }
                QTest::keyClick(popup, Qt::Key_Return);
            }
        });
        const QPoint at = view.chart_area().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.mapToGlobal(at));
        QCoreApplication::sendEvent(&view, &event);
        QTest::qWait(100);
    };
    choose(QStringLiteral("Against Evaluations"));
    QCOMPARE(view.shown_chart_x(), chart_x::evaluations);
    const QImage against_evaluations = view.chart_image();
    QVERIFY(against_evaluations != against_steps);
    const convergence_chart* chart = view.shown_chart();
    QVERIFY(chart != nullptr && chart->evaluations() != nullptr);
    // The evaluations by the end of the last step: the run's, less those of its last stop test.
    QVERIFY(chart->last_position(chart_x::evaluations) <= doc_->runs()[0]->summary.evaluations);
    QVERIFY(chart->last_position(chart_x::evaluations) > doc_->runs()[0]->summary.steps);

    // A restart keeps the choice, and its runs' counts are the new ones.
    const plot_area& area = view.plot_rectangle();
    QTest::mouseDClick(&view, Qt::LeftButton, {},
                       QPoint(area.left + (area.right - area.left) / 3, area.top + 40));
    QVERIFY(testing::wait_for_run_end(*frame_));
    // The view takes its new extent in the events after the run's end, as after a menu choice.
    QTest::qWait(100);
    QCOMPARE(view.shown_chart_x(), chart_x::evaluations);
    (void)view.chart_image();
    chart = view.shown_chart();
    QVERIFY(chart != nullptr && chart->evaluations() != nullptr);
    // The evaluations by the end of the last step: the run's, less those of its last stop test.
    QVERIFY(chart->last_position(chart_x::evaluations) <= doc_->runs()[0]->summary.evaluations);
    QVERIFY(chart->last_position(chart_x::evaluations) > doc_->runs()[0]->summary.steps);
    const QImage restarted = view.chart_image();

    choose(QStringLiteral("Against Steps"));
    QCOMPARE(view.shown_chart_x(), chart_x::steps);
    const QImage restarted_steps = view.chart_image();
    QVERIFY(restarted_steps != restarted);
    // And back: the same two pictures.
    choose(QStringLiteral("Against Evaluations"));
    QCOMPARE(view.chart_image(), restarted);
    choose(QStringLiteral("Against Steps"));
    QCOMPARE(view.chart_image(), restarted_steps);
}

void compare_methods_test::the_picture_of_a_comparison_is_lumora_clis_data() {
    QTest::addColumn<QString>("methods");
    // One method: the picture stays what a single run's is.
    QTest::newRow("one method") << "bfgs";
    QTest::newRow("three methods") << "cauchy,bfgs,nelder-mead";
    QTest::newRow("every method") << "all";
}

// Rosenbrock's example compared in the window: its picture equals, pixel for pixel, the one
// lumora-cli draws of the same comparison, each further path in its own colour; the table
// below the details lists every run.
void compare_methods_test::the_picture_of_a_comparison_is_lumora_clis() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    QFETCH(QString, methods);
    std::vector<method_kind> kinds;
    if (methods == "all") {
        kinds.assign(all_method_kinds.begin(), all_method_kinds.end());
    } else {
        for (const QString& name : methods.split(',')) {
            kinds.push_back(*method_from_name(name.toStdString()));
        }
    }
    apply_example(doc_->settings, *find_example("rosenbrock"));
    // The random search draws from the seed lumora-cli is given.
    seed_random_state(1);
    QVERIFY(compare(kinds));
    QCOMPARE(doc_->runs().size(), kinds.size());
    std::optional<raster_surface> plot = frame_->view().result_plot();
    QVERIFY(plot.has_value());
    const QImage from_window(reinterpret_cast<const uchar*>(plot->data()), plot->width(),
                             plot->height(), QImage::Format_RGB32);

    const testing::cli_outcome cli = testing::run_cli(
        directory_->path(),
        {"--example", "rosenbrock", "--method", methods, "--seed", "1", "--image", "cli.png"});
    QVERIFY2(cli.succeeded, cli.errors.constData());
    const QImage from_cli(directory_->file("cli.png"));
    QCOMPARE(from_window.size(), from_cli.size());
    QCOMPARE(differing_pixels(from_window, from_cli), 0);

    // The figure, with the key of the runs, is lumora-cli's pixel for pixel.
    const QString window_figure = directory_->file("window_figure.png");
    QVERIFY(frame_->view().write_figure(window_figure, false));
    const testing::cli_outcome figure_cli = testing::run_cli(
        directory_->path(), {"--example", "rosenbrock", "--method", methods, "--seed", "1",
                             "--figure", "cli_figure.png", "--report", "r.txt"});
    QVERIFY2(figure_cli.succeeded, figure_cli.errors.constData());
    const QImage window_image(window_figure);
    const QImage cli_image(directory_->file("cli_figure.png"));
    QVERIFY(!cli_image.isNull());
    QCOMPARE(window_image.size(), cli_image.size());
    QCOMPARE(differing_pixels(window_image, cli_image), 0);
    // Its key lists every run of a comparison: each one's swatch is in its colour.
    const std::optional<figure_layout> layout = frame_->view().figure();
    QVERIFY(layout.has_value());
    QCOMPARE(layout->key.size(), kinds.size() > 1 ? kinds.size() : 0);
    // The window's axes, legend and key are the figure's, pixel for pixel, at the window's
    // places.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage window =
        qobject_cast<QScrollArea*>(frame_->centralWidget())->widget()->grab().toImage();
    const std::optional<plot_guides> guides = frame_->view().shown_guides();
    QVERIFY(guides.has_value());
    QCOMPARE(guides->key.size(), layout->key.size());
    QCOMPARE(testing::guides_differ_from_figure(window, frame_->view().x(), guides->below, *layout),
             0);

    // Each further run's colour is on the map.
    for (std::size_t k = 1; k < kinds.size(); ++k) {
        const QRgb colour = compared_path_colour(k) | 0xFF000000U;
        bool found = false;
        for (int y = 0; y < from_cli.height() && !found; ++y) {
            for (int x = 0; x < from_cli.width() && !found; ++x) {
                found = from_cli.pixel(x, y) == colour;
            }
        }
        QVERIFY2(found, method_name(kinds[k]).data());
    }
    const std::optional<std::string> text = frame_->view().results_text();
    QVERIFY(text.has_value());
    const QString results = QString::fromStdString(*text);
    QCOMPARE(results.contains(QStringLiteral("Compared (")), kinds.size() > 1);
    if (kinds.size() > 1) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const QString row = QString::fromLatin1(compared_path_colour_name(k).data()) + " " +
                                QString::fromLatin1(method_name(kinds[k]).data()) + ": ";
            QVERIFY2(results.contains(row), qPrintable(row));
        }
    }
}

void compare_methods_test::the_chart_draws_one_line_per_run_data() {
    QTest::addColumn<int>("runs");
    QTest::newRow("one run") << 1;
    QTest::newRow("two runs") << 2;
    QTest::newRow("three runs") << 3;
}

// Booth's example with Min: the chart draws a line for each further run in its path's colour
// (blue, then magenta), and none for a run that was not made.
void compare_methods_test::the_chart_draws_one_line_per_run() {
    QFETCH(int, runs);
    const std::vector<method_kind> all = {method_kind::bfgs, method_kind::gradient,
                                          method_kind::steepest};
    apply_example(doc_->settings, *find_example("booth"));
    QVERIFY(compare(std::vector<method_kind>(all.begin(), all.begin() + runs)));
    const QImage chart = frame_->view().chart_image();
    QVERIFY(!chart.isNull());
    const auto shows = [&chart](QRgb colour) {
        for (int y = 0; y < chart.height(); ++y) {
            for (int x = 0; x < chart.width(); ++x) {
                if ((chart.pixel(x, y) | 0xFF000000U) == (colour | 0xFF000000U)) {
                    return true;
                }
            }
        }
        return false;
    };
    for (std::size_t k = 1; k < 3; ++k) {
        QCOMPARE(shows(compared_path_colour(k)), static_cast<int>(k) < runs);
    }
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::compare_methods_test)
#include "compare_methods_test.moc"
