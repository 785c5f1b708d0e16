// Studies in the window: the dialog from the menu bar and the plot's menu, the modeless progress
// with Stop, the picture and the table, which are lumora-cli's, what a study is made of (the
// result's problem, the document's seed, the known minimum) and the commands that end it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "cli_process.h"
#include "numeric/same_bits.h"
#include "problem/examples.h"
#include "problem/problem_document.h"
#include "ui/clumora_view.h"
#include "ui/main_frame.h"
#include "ui/screen_fit.h"
#include "ui/study_controller.h"
#include "ui/study_dialog.h"
#include "ui/study_progress_dialog.h"
#include "ui_test_support.h"

namespace lumora {

using testing::when_shown;

class study_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    void init() { open_window(); }
    void cleanup() { close_window(); }
    void the_picture_and_the_table_are_those_of_the_cli();
    void a_click_on_a_runs_curve_or_dot_shows_that_run();
    void the_curves_below_the_table_are_chosen_by_keys_and_are_the_clis();
    void the_methods_menu_asks_for_the_study_by_keys();
    void the_dialog_is_used_by_keys();
    void the_dialog_fits_its_screen();
    void the_budget_is_the_problems_at_first();
    void the_grid_follows_the_number_of_variables_data();
    void the_grid_follows_the_number_of_variables();
    void the_dialog_refuses_what_is_no_number_data();
    void the_dialog_refuses_what_is_no_number();
    void a_stopped_study_says_it_is_partial_and_the_window_stays_free_data();
    void a_stopped_study_says_it_is_partial_and_the_window_stays_free();
    void the_study_is_of_the_results_problem_with_the_documents_seed();
    void success_is_judged_against_the_known_minimum_or_the_target_data();
    void success_is_judged_against_the_known_minimum_or_the_target();
    void a_study_of_other_than_two_variables_shows_the_table_alone_data();
    void a_study_of_other_than_two_variables_shows_the_table_alone();
    void new_ends_a_run_and_drops_a_study_of_the_old_document();
    void a_normal_run_clears_the_study();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    [[nodiscard]] QAction* plot_menu_action(const QString& text) const {
        for (QAction* action : frame_->view().findChildren<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    [[nodiscard]] QAction* menu_bar_action(const QString& text) const {
        for (QAction* action : frame_->menuBar()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    [[nodiscard]] QAction* methods_menu_action(const QString& text) const {
        const QAction* menu = menu_bar_action("&Methods");
        if (menu == nullptr || menu->menu() == nullptr) {
            return nullptr;
        }
        for (QAction* action : menu->menu()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    [[nodiscard]] bool wait_for_study_end(QSignalSpy& ended) const {
        return ended.count() > 0 || ended.wait(120000);
    }
    [[nodiscard]] QString copied_results() const {
        plot_menu_action("Copy Results")->trigger();
        return QGuiApplication::clipboard()->text();
    }
    // Runs function `function` of the setup dialog's box over these three field texts.
    [[nodiscard]] bool run_problem(const QStringList& fields, int function) const {
        when_shown<Function_Method_dialog>([fields, function](Function_Method_dialog& d) {
            const int ids[] = {1012, 1013, 1021};
            for (int i = 0; i < 3; ++i) {
                d.findChild<QLineEdit*>(control_name(ids[i]))->setText(fields[i]);
            }
            d.findChild<QComboBox*>(control_name(1015))->setCurrentIndex(function);
            testing::button_with_text(d, "OK")->click();
        });
        trigger_setup_command();
        return testing::wait_for_run_end(*frame_);
    }
    // Runs a study of this request to its end; false when it is still going after two minutes.
    [[nodiscard]] bool study(const study_request& request,
                             std::optional<std::uint64_t> seed = 5) const {
        QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
        frame_->studies().run_study_of(request, seed);
        return wait_for_study_end(ended);
    }
    // A problem document of the window's current problem, saved without a dialog.
    [[nodiscard]] QString saved_document() const {
        QString path = directory_->file("saved.lumora");
        QFile file(path);
        const std::string text =
            write_problem_document(problem_of(doc_->settings, std::nullopt), nullptr);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text.data(), static_cast<qint64>(text.size()));
        }
        return path;
    }
    // The report lumora-cli writes for these arguments, or the reason it failed.
    [[nodiscard]] QString cli_report(const QStringList& arguments) const {
        const testing::cli_outcome cli = testing::run_cli(directory_->path(), arguments, 120000);
        return cli.succeeded ? QString::fromUtf8(cli.output)
                             : QStringLiteral("(failed) ") + QString::fromUtf8(cli.errors);
    }
};

namespace {

// No methods: the problem's own.
study_request request_of(std::uint32_t starts, std::vector<method_kind> methods = {}) {
    study_request request;
    request.starts = starts;
    request.methods = std::move(methods);
    return request;
}

const std::vector<method_kind> both_methods = {method_kind::cauchy, method_kind::random};

}  // namespace

void study_test::the_picture_and_the_table_are_those_of_the_cli() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    QVERIFY(run_function_from_setup(1));
    QVERIFY(study(request_of(40, both_methods)));
    QVERIFY(frame_->view().shows_study());

    const testing::cli_outcome cli =
        testing::run_cli(directory_->path(),
                         {"--function", "1", "--starts", "40", "--method", "both", "--seed", "5",
                          "--image", "cli.png", "--report", "cli.txt", "--ecdf", "ecdf.png"},
                         120000);
    QVERIFY2(cli.succeeded, cli.errors.constData());
    // The runtime ECDF below the table is lumora-cli's --ecdf, pixel for pixel.
    const raster_surface* curves = frame_->view().study_curves();
    QVERIFY(curves != nullptr);
    const QImage ecdf = QImage(directory_->file("ecdf.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(ecdf.size(), QSize(curves->width(), curves->height()));
    int curve_pixels_differing = 0;
    for (int r = 0; r < ecdf.height(); ++r) {
        for (int i = 0; i < ecdf.width(); ++i) {
            curve_pixels_differing +=
                (ecdf.pixel(i, r) & 0xffffffU) != (curves->pixel_at(i, r) & 0xffffffU);
        }
    }
    QCOMPARE(curve_pixels_differing, 0);

    QCOMPARE(copied_results(), QString::fromUtf8(cli.output));
    plot_menu_action("Copy Picture")->trigger();
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QImage from_cli =
        QImage(directory_->file("cli.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), QSize(500, 500));
    QCOMPARE(from_cli.size(), QSize(500, 500));
    int differing = 0;
    for (int r = 0; r < 500; ++r) {
        for (int i = 0; i < 500; ++i) {
            differing += copied.pixel(i, r) != from_cli.pixel(i, r) ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);

    // The table stands where the chart stood: there is no chart to copy or save.
    QVERIFY(frame_->view().chart_image().isNull());
    QGuiApplication::clipboard()->setText("before");
    plot_menu_action("Copy Chart")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
}

namespace {

void click_at(QWidget& widget, QPoint position) {
    QMouseEvent press(QEvent::MouseButtonPress, position, widget.mapToGlobal(position),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

}  // namespace

void study_test::a_click_on_a_runs_curve_or_dot_shows_that_run() {
    QVERIFY(run_function_from_setup(1));
    QVERIFY(study(request_of(30, both_methods)));
    const study_display* shown = frame_->view().shown_study();
    QVERIFY(shown != nullptr);
    const study_controller& studies = frame_->studies();
    const std::vector<study_run>& runs = studies.shown_runs();
    QCOMPARE(runs.size(), std::size_t{60});
    const auto shows_end_of = [&](std::size_t index) {
        const optimization_run* again = studies.shown_run();
        return again != nullptr && studies.shown_run_index() == index &&
               same_bits(again->approximations()[again->approximations().size() - 1],
                         runs[index].point);
    };

    // A faint curve of the runtime ECDF: a pixel of the last one drawn.
    std::optional<QPoint> on_curve;
    std::optional<std::size_t> curve_run;
    for (const chart_item& item : shown->curves_layout.items) {
        const auto* line = std::get_if<chart_polyline>(&item);
        if (line != nullptr && line->source && line->source->background) {
            on_curve = frame_->view().study_curves_position() +
                       QPoint(line->points[0].column, line->points[0].row);
            curve_run = shown->curve_runs[line->source->series][*line->source->background];
        }
    }
    QVERIFY(on_curve.has_value());
    const std::string table_before = copied_results().toStdString();
    click_at(frame_->view(), *on_curve);
    QVERIFY(studies.shown_run() != nullptr);
    const std::size_t clicked = *studies.shown_run_index();
    // The run shown is that faint curve's or one drawn as near, and its path ends where the
    // study's run ended, bit for bit.
    QVERIFY(shows_end_of(clicked));
    QCOMPARE(runs[clicked].method, runs[*curve_run].method);
    const QString details = copied_results();
    QVERIFY2(details.contains(QString("Run %1 of 60: ").arg(clicked + 1)), qPrintable(details));
    QVERIFY(details.contains(" runs by final value; "));
    QVERIFY(details.startsWith(QString::fromStdString(table_before)));

    // A basin dot: the start of a run of the first method, drawn over the picture.
    const std::size_t dot = shown->dots.size() / 2;
    const pixel at = frame_->view().shown_study()->dots[dot];
    const std::size_t dot_run = frame_->view().shown_study()->dot_runs[dot];
    const plot_area& plot = frame_->view().plot_rectangle();
    click_at(frame_->view(), QPoint(at.column + plot.left, at.row + plot.top));
    QVERIFY(studies.shown_run_index().has_value());
    QCOMPARE(runs[*studies.shown_run_index()].method, runs[dot_run].method);
    QVERIFY(shows_end_of(*studies.shown_run_index()));

    // By keys: "Show Run…" asks for the run's number.
    when_shown<QInputDialog>([](QInputDialog& dialog) {
        dialog.setIntValue(17);
        dialog.accept();
    });
    plot_menu_action("Show Run…")->trigger();
    QCOMPARE(studies.shown_run_index(), std::optional<std::size_t>(16));
    QVERIFY(shows_end_of(16));
    QVERIFY(copied_results().contains("Run 17 of 60: "));
}

namespace {

// The pixels of a PNG file that differ from a surface's (all of them when the sizes differ).
int pixels_differing(const QString& png, const raster_surface& surface) {
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
    if (image.size() != QSize(surface.width(), surface.height())) {
        return surface.width() * surface.height();
    }
    int differing = 0;
    for (int r = 0; r < image.height(); ++r) {
        for (int i = 0; i < image.width(); ++i) {
            differing += (image.pixel(i, r) & 0xffffffU) != (surface.pixel_at(i, r) & 0xffffffU);
        }
    }
    return differing;
}

// Opens the view's menu with Shift+F10, goes down to the item of this text with the arrow keys
// and takes it with Return; the items checked when it opened.
QStringList choose_by_keys(QWidget& window, const QString& text) {
    QStringList checked;
    QTimer menu_reader;
    menu_reader.setSingleShot(true);
    QObject::connect(&menu_reader, &QTimer::timeout, [&checked, &text] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr) {
            return;
        }
        for (const QAction* action : popup->actions()) {
            if (action->isChecked()) {
                checked << action->text();
            }
        }
        for (qsizetype k = 0; k < popup->actions().size(); ++k) {
            QTest::keyClick(popup, Qt::Key_Down);
            if (popup->activeAction() != nullptr && popup->activeAction()->text() == text) {
                QTest::keyClick(popup, Qt::Key_Return);
                return;
            }
        }
        popup->close();
    });
    menu_reader.start(50);
    QTest::keyClick(&window, Qt::Key_F10, Qt::ShiftModifier);
    QTest::qWait(100);
    return checked;
}

}  // namespace

// "Runtime ECDF", "Average Runtime" and "Fixed Budget" in the view's menu, from the keyboard:
// each is lumora-cli's --ecdf, --art or --fixed-budget picture of the same study, pixel for
// pixel; the choice holds for the next study, and only the ECDF's curves are runs to click.
void study_test::the_curves_below_the_table_are_chosen_by_keys_and_are_the_clis() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    QVERIFY(run_function_from_setup(1));
    QVERIFY(study(request_of(40, both_methods)));
    const testing::cli_outcome cli =
        testing::run_cli(directory_->path(),
                         {"--function", "1", "--starts", "40", "--method", "both", "--seed", "5",
                          "--ecdf", "ecdf.png", "--art", "art.png", "--fixed-budget", "budget.png"},
                         120000);
    QVERIFY2(cli.succeeded, cli.errors.constData());
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));

    const struct {
        const char* item;
        const char* checked_before;
        const char* picture;
        study_curve curve;
    } choices[] = {
        {"Average Runtime", "Runtime ECDF", "art.png", study_curve::average_runtime},
        {"Fixed Budget", "Average Runtime", "budget.png", study_curve::fixed_budget},
        {"Runtime ECDF", "Fixed Budget", "ecdf.png", study_curve::runtime_ecdf},
    };
    for (const auto& choice : choices) {
        const QStringList checked = choose_by_keys(*frame_, choice.item);
        QVERIFY2(checked.contains(choice.checked_before), qPrintable(checked.join(", ")));
        const study_display* shown = frame_->view().shown_study();
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->curve, choice.curve);
        const raster_surface* curves = frame_->view().study_curves();
        QVERIFY(curves != nullptr);
        QCOMPARE(pixels_differing(directory_->file(choice.picture), *curves), 0);
    }

    // The average runtime's lines are no run's: a click on them shows none.
    choose_by_keys(*frame_, "Average Runtime");
    const study_display* shown = frame_->view().shown_study();
    QVERIFY(shown->curves_layout.items.empty());
    const QPoint middle = frame_->view().study_curves_position() +
                          QPoint(shown->curves->width() / 2, shown->curves->height() / 2);
    click_at(frame_->view(), middle);
    QVERIFY(frame_->studies().shown_run() == nullptr);
    // The next study shows the curves chosen.
    QVERIFY(study(request_of(8, both_methods)));
    QCOMPARE(frame_->view().shown_study()->curve, study_curve::average_runtime);
}

void study_test::the_methods_menu_asks_for_the_study_by_keys() {
    QAction* command = methods_menu_action("&Study from Many Starts…");
    QVERIFY(command != nullptr);
    QCOMPARE(command->shortcut(), QKeySequence(Qt::Key_F8));
    QVERIFY(!command->statusTip().isEmpty());
    QVERIFY(!command->isEnabled());  // no result yet
    QVERIFY(run_function_from_setup(1));
    QVERIFY(command->isEnabled());

    QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
    bool defaults_shown = false;
    when_shown<study_dialog>([&defaults_shown](study_dialog& dialog) {
        auto* starts = dialog.findChild<QSpinBox*>();
        defaults_shown = starts->value() == 100 && starts->maximum() == 100000 &&
                         starts->toolTip().contains("e.g. 100:");
        // Tab from the first control into the number of starts, seven of them, and Enter.
        const auto focused = [&dialog] {
            return dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
        };
        for (int k = 0; k < 5 && focused() != starts; ++k) {
            QTest::keyClick(focused(), Qt::Key_Tab);
        }
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), "7");
        // BFGS too: Tab on to its box and Space checks it.
        auto* bfgs = dialog.findChild<QCheckBox*>("method_bfgs");
        for (int k = 0; k < 10 && focused() != bfgs; ++k) {
            QTest::keyClick(focused(), Qt::Key_Tab);
        }
        QTest::keyClick(focused(), Qt::Key_Space);
        QTest::keyClick(focused(), Qt::Key_Return);
        if (dialog.isVisible()) {
            dialog.reject();  // the keys did not reach it: the test fails below
        }
    });
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    QTest::keyClick(frame_.get(), Qt::Key_F8);
    QVERIFY(wait_for_study_end(ended));
    QVERIFY(defaults_shown);
    // Seven starts, each by the Cauchy method and BFGS.
    QVERIFY2(copied_results().startsWith("Study of x_0*exp(-|x|^2), Max, 14 runs\n"),
             qPrintable(copied_results()));
    QVERIFY2(copied_results().contains("BFGS"), qPrintable(copied_results()));
    // The plot's menu offers the same.
    QVERIFY(plot_menu_action("Study from Many Starts…") != nullptr);
}

void study_test::the_dialog_refuses_what_is_no_number_data() {
    QTest::addColumn<bool>("no_method");  // every method's box cleared
    QTest::addColumn<QString>("budget");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("refused");  // the control focused after the message; empty: OK
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("read_tolerance");
    QTest::addColumn<double>("read_target");  // NaN: none
    const double none = std::numeric_limits<double>::quiet_NaN();
    const QString no_budget = "Enter an evaluation budget: a whole number, 0 for none.";
    const QString no_tolerance = "Enter a tolerance: a number, 0 or more.";
    struct row {
        const char* name;
        bool no_method;
        const char* budget;
        const char* tolerance;
        const char* target;
        const char* refused;
        QString message;
        double read_tolerance;
        double read_target;
    };
    const row rows[] = {
        {"the defaults", false, "5000000", "1e-06", "", "", "", 1e-6, none},
        {"a target amid blanks", false, " 0 ", "0.01", " 2.5 ", "", "", 0.01, 2.5},
        {"tolerance 0", false, "18446744073709551615", "0", "-3", "", "", 0.0, -3.0},
        {"no method checked", true, "5000000", "1e-06", "", "method_cauchy",
         "Check at least one method.", 0.0, none},
        {"an empty budget", false, "", "1e-06", "", "budget", no_budget, 0.0, none},
        {"a negative budget", false, "-1", "1e-06", "", "budget", no_budget, 0.0, none},
        {"a budget with a fraction", false, "1e6", "1e-06", "", "budget", no_budget, 0.0, none},
        {"a budget beyond 64 bits", false, "18446744073709551616", "1e-06", "", "budget", no_budget,
         0.0, none},
        {"a negative tolerance", false, "5000000", "-1", "", "tolerance", no_tolerance, 0.0, none},
        {"letters after the tolerance", false, "5000000", "1e-3x", "", "tolerance", no_tolerance,
         0.0, none},
        {"an infinite tolerance", false, "5000000", "1e999", "", "tolerance", no_tolerance, 0.0,
         none},
        {"a target of letters", false, "5000000", "1e-6", "zero", "target",
         "Enter a target: a number, or nothing.", 0.0, none},
    };
    for (const row& r : rows) {
        QTest::newRow(r.name) << r.no_method << r.budget << r.tolerance << r.target << r.refused
                              << r.message << r.read_tolerance << r.read_target;
    }
}

void study_test::the_dialog_refuses_what_is_no_number() {
    QFETCH(bool, no_method);
    QFETCH(QString, budget);
    QFETCH(QString, tolerance);
    QFETCH(QString, target);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    QFETCH(double, read_tolerance);
    QFETCH(double, read_target);
    study_dialog dialog({method_kind::cauchy, 3, std::nullopt});
    dialog.show();
    // A grid needs one or two variables, and says why.
    const QAbstractButton* grid_button =
        testing::button_with_text(dialog, "Grid of K x K cells, K:");
    QVERIFY(!grid_button->isEnabled());
    QVERIFY(grid_button->toolTip().contains("one or two variables"));
    const auto field = [&dialog](const char* name) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    QCOMPARE(field("budget")->text(), QString("5000000"));
    QCOMPARE(field("tolerance")->text(), QString("1e-06"));
    QCOMPARE(field("target")->placeholderText(), QString("the best value of the study"));
    // The problem's own method is checked at first, and only it.
    QStringList checked;
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        if (box->isChecked()) {
            checked << box->objectName();
        }
    }
    QCOMPARE(checked, QStringList{"method_cauchy"});
    if (no_method) {
        dialog.findChild<QCheckBox*>("method_cauchy")->setChecked(false);
    }
    field("budget")->setText(budget);
    field("tolerance")->setText(tolerance);
    field("target")->setText(target);
    QString shown;
    if (!message.isEmpty()) {
        when_shown<QMessageBox>([&shown](QMessageBox& box) {
            shown = box.text();
            box.button(QMessageBox::Ok)->click();
        });
    }
    dialog.accept();
    QCOMPARE(shown, message);
    QCOMPARE(dialog.isVisible(), !message.isEmpty());
    if (!message.isEmpty()) {
        QVERIFY(dialog.focusWidget() != nullptr);
        QCOMPARE(dialog.focusWidget()->objectName(), refused);
        if (auto* text = qobject_cast<QLineEdit*>(dialog.focusWidget())) {
            QCOMPARE(text->selectedText(), text->text());
        }
        return;
    }
    QCOMPARE(dialog.request().methods, std::vector<method_kind>{method_kind::cauchy});
    QCOMPARE(dialog.request().max_evaluations, budget.trimmed().toULongLong());
    QCOMPARE(dialog.request().tolerance, read_tolerance);
    QCOMPARE(dialog.request().target.has_value(), !std::isnan(read_target));
    if (dialog.request().target) {
        QCOMPARE(*dialog.request().target, read_target);
    }
}

void study_test::the_dialog_is_used_by_keys() {
    study_dialog dialog({method_kind::random, 2, 0.0});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const auto focused = [&dialog] {
        return dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    };
    // Tab visits the controls in the order they stand, top to bottom, and comes back.
    QStringList visited;
    for (int k = 0; k < 20; ++k) {
        QWidget* now = focused();
        auto* button = qobject_cast<QAbstractButton*>(now);
        const QString name =
            button != nullptr ? testing::shown_text(button->text()) : now->objectName();
        if (visited.contains(name)) {
            break;
        }
        visited << name;
        QTest::keyClick(now, Qt::Key_Tab);
    }
    QCOMPARE(visited,
             QStringList({"Random starts:", "starts", "Cauchy optimization", "Random optimization",
                          "Gradient descent", "Steepest descent", "Newton's method", "BFGS",
                          "Nelder-Mead", "budget", "tolerance", "target", "OK", "Cancel"}));
    // The mnemonics: Alt+I checks the grid, Alt+N and Alt+M add two methods, Alt+R takes the
    // random search away, Alt+E and Alt+A reach the budget and the target.
    // A mnemonic clicks its button as a click would show it, pressed for a moment.
    QTest::keyClick(focused(), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(dialog.findChild<QSpinBox*>("grid")->isEnabled());
    const auto box = [&dialog](const char* name) {
        return dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
    };
    QTest::keyClick(focused(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(box("method_newton")->isChecked());
    QTest::keyClick(focused(), Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(box("method_nelder-mead")->isChecked());
    QTest::keyClick(focused(), Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(!box("method_random")->isChecked());
    QTest::keyClick(focused(), Qt::Key_E, Qt::AltModifier);
    QCOMPARE(focused()->objectName(), QString("budget"));
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), "1000");
    QTest::keyClick(focused(), Qt::Key_A, Qt::AltModifier);
    QCOMPARE(focused()->objectName(), QString("target"));
    QCOMPARE(qobject_cast<QLineEdit*>(focused())->placeholderText(),
             QString("the known minimum 0"));
    QTest::keyClick(focused(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const study_request request = dialog.request();
    QCOMPARE(request.grid, 10U);
    QCOMPARE(request.starts, 100U);
    QCOMPARE(request.methods,
             std::vector<method_kind>({method_kind::newton, method_kind::nelder_mead}));
    QCOMPARE(request.max_evaluations, std::uint64_t{1000});

    // Escape cancels.
    study_dialog second({method_kind::cauchy, 2, std::nullopt});
    second.show();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    QTest::keyClick(second.focusWidget() != nullptr ? second.focusWidget() : &second,
                    Qt::Key_Escape);
    QVERIFY(!second.isVisible());
    QCOMPARE(second.result(), int(QDialog::Rejected));
}

void study_test::the_dialog_fits_its_screen() {
    // On whatever screen the test runs (ctest runs it on 1024 x 768 at scale 2 too), the dialog
    // stands wholly on the screen, and a control that takes the focus is scrolled into view.
    study_dialog dialog({method_kind::cauchy, 2, std::nullopt}, frame_.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const QRect available = dialog.screen()->availableGeometry();
    QVERIFY2(available.contains(dialog.frameGeometry()),
             qPrintable(QString("%1 x %2 on %3 x %4")
                            .arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())
                            .arg(available.width())
                            .arg(available.height())));
    const auto* area = dialog.findChild<QScrollArea*>();
    QVERIFY(area != nullptr);
    // A dialog that the screen did not cut short shows its whole page, without scroll bars;
    // one cut short scrolls up and down only.
    QCoreApplication::processEvents();
    const bool cut_short = dialog.height() >= available.height() * first_size_percent / 100;
    QCOMPARE(area->verticalScrollBar()->isVisible(), cut_short);
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    for (const char* name : {"target", "starts"}) {
        QWidget* control = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        control->setFocus(Qt::TabFocusReason);
        // The page is laid out and scrolled once the events of the focus change are handled.
        QCoreApplication::processEvents();
        const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        QVERIFY2(area->viewport()->rect().contains(shown),
                 qPrintable(QString("%1 at %2, %3 %4 x %5 in %6 x %7")
                                .arg(name)
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(area->viewport()->width())
                                .arg(area->viewport()->height())));
    }
    // The buttons stay in view below the page.
    QVERIFY(testing::button_with_text(dialog, "OK")->isVisible());
    QVERIFY(!area->isAncestorOf(testing::button_with_text(dialog, "OK")));
}

void study_test::the_budget_is_the_problems_at_first() {
    // A result whose method has a budget of its own: the study offers it, as lumora-cli's
    // study of the document would take it.
    doc_->settings.cauchy_dialog.max_evaluations = 1234;
    frame_->runs().run_committed_settings();
    QVERIFY(testing::wait_for_run_end(*frame_));
    QString shown;
    when_shown<study_dialog>([&shown](study_dialog& dialog) {
        shown = dialog.findChild<QLineEdit*>("budget")->text();
        dialog.reject();
    });
    frame_->studies().start_study();
    QCOMPARE(shown, QString("1234"));
    QVERIFY(!frame_->view().shows_study());
}

void study_test::the_grid_follows_the_number_of_variables_data() {
    QTest::addColumn<int>("variables");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<int>("largest");
    QTest::addColumn<std::uint32_t>("starts");  // of a grid of side 12
    QTest::newRow("one") << 1 << "Grid of K cells, K:" << true << most_window_starts << 12U;
    QTest::newRow("two") << 2 << "Grid of K x K cells, K:" << true << largest_window_grid << 144U;
    QTest::newRow("three") << 3 << "Grid of K x K cells, K:" << false << largest_window_grid << 0U;
}

void study_test::the_grid_follows_the_number_of_variables() {
    QFETCH(int, variables);
    QFETCH(QString, label);
    QFETCH(bool, offered);
    QFETCH(int, largest);
    QFETCH(std::uint32_t, starts);
    study_dialog dialog({method_kind::cauchy, static_cast<std::size_t>(variables), std::nullopt});
    dialog.show();
    auto* grid_button = qobject_cast<QRadioButton*>(testing::button_with_text(dialog, label));
    QVERIFY(grid_button != nullptr);
    QCOMPARE(grid_button->isEnabled(), offered);
    auto* side = dialog.findChild<QSpinBox*>("grid");
    QCOMPARE(side->maximum(), largest);
    if (!offered) {
        return;
    }
    grid_button->setChecked(true);
    side->setValue(12);
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.request().grid, 12U);
    QCOMPARE(dialog.request().starts, starts);
}

void study_test::a_stopped_study_says_it_is_partial_and_the_window_stays_free_data() {
    QTest::addColumn<bool>("escape");  // in the main window, else the dialog's Stop
    QTest::newRow("Stop") << false;
    QTest::newRow("Escape") << true;
}

void study_test::a_stopped_study_says_it_is_partial_and_the_window_stays_free() {
    QFETCH(bool, escape);
    QVERIFY(run_function_from_setup(2));
    const QString results_before = copied_results();
    QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
    // Thousands of long Cauchy runs: minutes unless stopped.
    frame_->studies().run_study_of(request_of(5000), 1);
    study_progress_dialog* progress = nullptr;
    QLabel* runs_done = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            progress = frame_->findChild<study_progress_dialog*>();
            if (progress == nullptr || !progress->isVisible()) {
                return false;
            }
            const auto labels = progress->findChildren<QLabel*>();
            for (QLabel* label : labels) {
                if (label->text().endsWith(" of 5,000 runs") && !label->text().startsWith("0 ")) {
                    runs_done = label;
                }
            }
            return runs_done != nullptr;
        },
        60000));
    QVERIFY(!progress->isModal());
    QStringList figures;
    for (QLabel* label : progress->findChildren<QLabel*>()) {
        figures << label->text();
    }
    const QString all = figures.join('|');
    QVERIFY2(all.contains("Runs done:") && all.contains(" runs per second") &&
                 all.contains("Elapsed time:") && all.contains("Time left (estimate):") &&
                 all.contains("Longest run going:"),
             qPrintable(all));

    // Meanwhile the menus and the view answer; the commands that would start a run wait.
    QVERIFY(frame_->studies().running());
    QVERIFY(!menu_bar_action("Function and Method")->isEnabled());
    QVERIFY(!methods_menu_action("&Study from Many Starts…")->isEnabled());
    QCOMPARE(copied_results(), results_before);
    QSignalSpy readout(&frame_->view(), &ClumoraView::readout_changed);
    // The move goes to the view itself, wherever the progress dialog stands on the screen.
    const QPointF over_map(250, 250);
    QMouseEvent move(QEvent::MouseMove, over_map, frame_->view().mapToGlobal(over_map),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame_->view(), &move);
    QCOMPARE(readout.count(), 1);
    QVERIFY(!readout.last().at(0).toString().isEmpty());
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(300, 120));
    QVERIFY(!frame_->runs().running());

    if (escape) {
        frame_->activateWindow();
        QVERIFY(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == frame_.get(); }, 5000));
        QTest::keyClick(frame_->windowHandle(), Qt::Key_Escape);
    } else {
        testing::button_with_text(*progress, "Stop")->click();
    }
    QVERIFY(wait_for_study_end(ended));
    QVERIFY(menu_bar_action("Function and Method")->isEnabled());
    const QString first_line = copied_results().section('\n', 0, 0);
    QVERIFY2(first_line.startsWith("Study of x_0*exp(-|x|^2)+sin(10*|x|^2), Max, partial: "),
             qPrintable(first_line));
    QVERIFY2(first_line.endsWith(" of 5,000 runs"), qPrintable(first_line));
    const int runs = first_line.section(' ', -4, -4).remove(',').toInt();
    QVERIFY2(runs >= 1 && runs < 5000, qPrintable(first_line));
}

void study_test::the_study_is_of_the_results_problem_with_the_documents_seed() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    // A document with a seed of its own, opened in the window.
    QVERIFY(cli_report({"--function", "1", "--method", "random", "--seed", "977", "--first-corner",
                        "-1 -2", "--second-corner", "2 1", "--save", "seeded.lumora"})
                .startsWith("Results:"));
    QVERIFY(frame_->open_document(directory_->file("seeded.lumora")));
    QVERIFY(testing::wait_for_run_end(*frame_));
    // Settings that no longer tell the result's problem (as a build that failed leaves them):
    // the study is of the problem shown all the same.
    doc_->settings.function_index = 0;
    doc_->settings.method_index = 0;
    QVERIFY(study(request_of(30), std::nullopt));
    QCOMPARE(copied_results(),
             cli_report({"--open", "seeded.lumora", "--starts", "30", "--report", "cli.txt"}));
}

void study_test::success_is_judged_against_the_known_minimum_or_the_target_data() {
    QTest::addColumn<QString>("example");  // empty: the built-in function 0, sought for Max
    QTest::addColumn<double>("target");    // NaN: none
    QTest::addColumn<std::uint32_t>("grid");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("judged");
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("a gallery example")
        << "booth" << none << 0U << "Study of (x+2*y-7)^2+(2*x+y-5)^2, Min, 12 runs"
        << "Success: within 0.001 of the known minimum 0";
    QTest::newRow("a gallery example with a target")
        << "booth" << 0.5 << 0U << "Study of (x+2*y-7)^2+(2*x+y-5)^2, Min, 12 runs"
        << "Success: within 0.001 of the target 0.5";
    QTest::newRow("a gallery example on a grid")
        << "booth" << none << 3U << "Study of (x+2*y-7)^2+(2*x+y-5)^2, Min, 9 runs"
        << "Success: within 0.001 of the known minimum 0";
    QTest::newRow("a built-in function") << "" << none << 0U << "Study of |x|^2, Max, 12 runs"
                                         << "Success: within 0.001 of the best value ";
}

void study_test::success_is_judged_against_the_known_minimum_or_the_target() {
    QFETCH(QString, example);
    QFETCH(double, target);
    QFETCH(std::uint32_t, grid);
    QFETCH(QString, header);
    QFETCH(QString, judged);
    if (example.isEmpty()) {
        QVERIFY(run_function_from_setup(0));
    } else {
        apply_example(doc_->settings, *find_example(example.toStdString()));
        frame_->runs().run_committed_settings();
        QVERIFY(testing::wait_for_run_end(*frame_));
    }
    study_request request = request_of(12);
    request.grid = grid;
    request.tolerance = 1e-3;
    if (!std::isnan(target)) {
        request.target = target;
    }
    QVERIFY(study(request));
    const QStringList lines = copied_results().split('\n');
    QCOMPARE(lines.at(0), header);
    QVERIFY2(lines.at(1).startsWith(judged), qPrintable(lines.at(1)));
}

void study_test::a_study_of_other_than_two_variables_shows_the_table_alone_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<std::uint32_t>("grid");
    QTest::newRow("one variable") << QStringList{"-2", "2", "1"} << 0U;
    QTest::newRow("one variable on a grid") << QStringList{"-2", "2", "1"} << 7U;
    QTest::newRow("three variables") << QStringList{"-2 -2 -2", "2 2 2", "1 1 1"} << 0U;
}

void study_test::a_study_of_other_than_two_variables_shows_the_table_alone() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    QFETCH(QStringList, fields);
    QFETCH(std::uint32_t, grid);
    QVERIFY(run_problem(fields, 1));
    const std::optional<raster_surface> picture = frame_->view().result_plot();
    QVERIFY(picture.has_value());
    QVERIFY(methods_menu_action("&Study from Many Starts…")->isEnabled());
    // Three methods, each with a small budget, from every start.
    study_request request =
        request_of(6, {method_kind::cauchy, method_kind::bfgs, method_kind::nelder_mead});
    request.grid = grid;
    request.max_evaluations = 2000;
    QVERIFY(study(request));
    QVERIFY(frame_->view().shows_study());
    const int runs = 3 * static_cast<int>(grid > 0 ? grid : 6);
    QVERIFY2(
        copied_results().startsWith(QString("Study of x_0*exp(-|x|^2), Max, %1 runs\n").arg(runs)),
        qPrintable(copied_results()));
    // The same runs as lumora-cli's study of the problem with that seed.
    QStringList arguments{
        "--function",        "1",         "--first-corner", fields[0],  "--second-corner",
        fields[1],           "--initial", fields[2],        "--method", "cauchy,bfgs,nelder-mead",
        "--max-evaluations", "2000",      "--seed",         "5"};
    arguments << (grid > 0 ? "--grid" : "--starts") << QString::number(grid > 0 ? grid : 6);
    QCOMPARE(copied_results(), cli_report(arguments));
    // The result's own picture stays; no basins are drawn.
    const std::optional<raster_surface> shown = frame_->view().result_plot();
    QVERIFY(shown.has_value());
    const std::ptrdiff_t pixels = std::ptrdiff_t{shown->width()} * shown->height();
    QCOMPARE(shown->width(), picture->width());
    QCOMPARE(shown->height(), picture->height());
    QVERIFY(std::equal(shown->data(), shown->data() + pixels, picture->data()));
    QVERIFY(frame_->view().chart_image().isNull());
    // The runtime ECDF stands beside the picture all the same.
    QVERIFY(frame_->view().study_curves() != nullptr);
}

void study_test::new_ends_a_run_and_drops_a_study_of_the_old_document() {
    // A run: New stops it before the document is new, so that none lands in it later.
    QVERIFY(run_function_from_setup(2));
    doc_->settings.initial_text = "0.3 0.3";
    frame_->runs().run_committed_settings();
    QVERIFY(frame_->runs().running());
    when_shown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    frame_->OnFileNew();
    QVERIFY(!frame_->runs().running());
    QCOMPARE(frame_->windowTitle(), QString("Untitled - lumora"));

    // A study: New ends it and shows nothing of it.
    QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
    frame_->studies().run_study_of(request_of(5000), 1);
    QVERIFY(frame_->studies().running());
    frame_->OnFileNew();
    QVERIFY(!frame_->studies().running());
    QCOMPARE(ended.count(), 1);
    QVERIFY(!frame_->view().shows_study());
    QVERIFY(frame_->findChild<study_progress_dialog*>() == nullptr);
    QVERIFY(menu_bar_action("Function and Method")->isEnabled());

    // Opening a document drops a study too, and runs the document's problem.
    QVERIFY(frame_->open_document(saved_document()));
    QVERIFY(testing::wait_for_run_end(*frame_));
    frame_->studies().run_study_of(request_of(5000), 1);
    QVERIFY(frame_->studies().running());
    QVERIFY(frame_->open_document(saved_document()));
    QVERIFY(!frame_->studies().running());
    QCOMPARE(ended.count(), 2);
    QVERIFY(testing::wait_for_run_end(*frame_));
    QVERIFY(!frame_->view().shows_study());
}

void study_test::a_normal_run_clears_the_study() {
    QVERIFY(run_function_from_setup(0));
    QVERIFY(study(request_of(5), 2));
    QVERIFY(frame_->view().shows_study());
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, {}, QPoint(300, 120));
    QVERIFY(testing::wait_for_run_end(*frame_));
    QVERIFY(!frame_->view().shows_study());
    // The results block again, not the study's table.
    QVERIFY(copied_results().startsWith("Results:"));
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::study_test)
#include "study_test.moc"
