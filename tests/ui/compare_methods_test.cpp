// Compare Methods in the window: the dialog driven by the keyboard, the property dialogs of the
// further methods, the runs the document keeps, and their way through Save and Open.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "cli_process.h"
#include "numeric/random_source.h"
#include "presentation/plot_composition.h"
#include "problem/examples.h"
#include "problem/problem_document.h"
#include "ui/clumora_view.h"
#include "ui/compare_methods_dialog.h"
#include "ui/further_properties_dialog.h"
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
        dialog.activateWindow();
        (void)QTest::qWaitForWindowActive(&dialog);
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
    const std::vector<const optimization*> runs = doc_->runs();
    QCOMPARE(runs.size(), std::size_t{2});
    QCOMPARE(runs[0]->kind(), method_kind::cauchy);
    QCOMPARE(runs[1]->kind(), method_kind::bfgs);
    QCOMPARE(runs[1]->start_point, runs[0]->start_point);
    QVERIFY(!runs[1]->approximations.empty());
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
    QVERIFY(doc_->optimizer == nullptr);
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
    QVERIFY(doc_->optimizer == nullptr);
}

void compare_methods_test::a_saved_comparison_opens_with_the_same_runs() {
    doc_->settings.extremum_kind = 1;
    doc_->settings.further_methods.nelder_mead.x_tolerance = 1e-6;
    QVERIFY(compare({method_kind::gradient, method_kind::steepest, method_kind::nelder_mead}));
    const std::vector<const optimization*> runs = doc_->runs();
    QCOMPARE(runs.size(), std::size_t{3});
    std::vector<RealVector> ends;
    ends.reserve(runs.size());
    for (const optimization* run : runs) {
        ends.push_back(run->approximations.back());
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
    const std::vector<const optimization*> opened = doc_->runs();
    QCOMPARE(opened.size(), std::size_t{3});
    for (std::size_t i = 0; i < opened.size(); ++i) {
        QCOMPARE(opened[i]->kind(), doc_->settings.methods[i]);
        QVERIFY(opened[i]->approximations.back() == ends[i]);
    }
    QVERIFY(!frame_->is_modified());
}

void compare_methods_test::double_click_restarts_every_compared_method() {
    doc_->settings.extremum_kind = 1;
    QVERIFY(compare({method_kind::gradient, method_kind::newton}));
    const plot_area& area = frame_->view().plot_rectangle();
    const int x = area.left + (area.right - area.left) / 4;
    const int y = area.top + (area.bottom - area.top) / 4;
    frame_->runs().restart_at(x, y);
    QVERIFY(testing::wait_for_run_end(*frame_));
    const std::vector<const optimization*> runs = doc_->runs();
    QCOMPARE(runs.size(), std::size_t{2});
    QVERIFY(runs[0]->start_point == runs[1]->start_point);
    QVERIFY(runs[0]->approximations.front() == runs[0]->start_point);
    QVERIFY(runs[1]->approximations.front() == runs[1]->start_point);
    // The clicked point, not the problem's start.
    QVERIFY(runs[1]->start_point != doc_->settings.initial_point);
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
