// Compare Methods in the window: the dialog driven by the keyboard, the property dialogs of the
// further methods, the runs the document keeps, and their way through Save and Open.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "problem/problem_document.h"
#include "ui/clumora_view.h"
#include "ui/compare_methods_dialog.h"
#include "ui/further_properties_dialog.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::when_shown;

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

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::compare_methods_test)
#include "compare_methods_test.moc"
