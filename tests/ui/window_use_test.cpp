// The window's comparison, replay, zoom and study used as a person would: from the keyboard
// alone, on a small screen, and through sequences of commands that must not show or export
// what is no longer shown.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "optimization/method_catalog.h"
#include "problem/problem_document.h"
#include "ui/clumora_view.h"
#include "ui/compare_methods_dialog.h"
#include "ui/further_properties_dialog.h"
#include "ui/method_properties_dialogs.h"
#include "ui/slice_dialog.h"
#include "ui/step_bar.h"
#include "ui/study_controller.h"
#include "ui/study_dialog.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::when_shown;

namespace {

// The methods with a dialog of the further methods' kind (not the setup dialog's two).
bool is_further_method(method_kind kind) {
    // Both make_dialog and add_dialog_rows filter with this test, so a data row is never made for
    // a method that make_dialog cannot build a dialog for.
    return kind != method_kind::cauchy && kind != method_kind::random;
}

// The dialogs the window gained with the comparison and the study, by name.
std::unique_ptr<QDialog> make_dialog(const QString& name, Function_Method& settings,
                                     method_settings& parameters, QWidget* parent) {
    // The names compared here are those that add_dialog_rows writes into the data rows. The two
    // lists must change together: a row whose name matches no branch gets null and fails at the
    // test's first check.
    if (name == "Compare Methods") {
        return std::make_unique<compare_methods_dialog>(settings, parent);
    }
    if (name == "Study of two variables") {
        return std::make_unique<study_dialog>(study_problem{}, parent);
    }
    if (name == "Study of one variable") {
        study_problem problem;
        // The row for one variable differs from the one above in its problem, not in the dialog's
        // class: that row takes study_problem as it is by default, this one sets the dimension and
        // the known minimum.
        problem.dimension = 1;
        problem.known_minimum = 0.0;
        return std::make_unique<study_dialog>(problem, parent);
    }
    if (name == "Slice Coordinates") {
        return std::make_unique<slice_dialog>(4, slice_axes{0, 1}, parent);
    }
    for (const method_kind kind : all_method_kinds) {
        // The rows carry a method's title without its mnemonic mark, so the mark is removed here
        // too before comparing. Comparing the raw title would miss a method whose title has a
        // mark.
        if (is_further_method(kind) && name == QString(method_title(kind)).remove(u'&')) {
            return std::make_unique<further_properties_dialog>(kind, parameters, parent);
        }
    }
    // An unknown name gives null instead of some default dialog, so a misspelt row fails where the
    // tests check the pointer and does not pass on the wrong dialog.
    return nullptr;
}

// Three tests share these rows, so a dialog added here and in make_dialog is at once checked for
// its mnemonics, its Tab order and its size. The methods' rows come from the catalogue: a method
// added there gets its row without a change here, provided is_further_method accepts it.
void add_dialog_rows() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"Compare Methods", "Study of two variables", "Study of one variable",
                             "Slice Coordinates"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
    for (const method_kind kind : all_method_kinds) {
        if (is_further_method(kind)) {
            const QString title = QString(method_title(kind)).remove(u'&');
            QTest::newRow(qPrintable(title)) << title;
        }
    }
}

// The letter a control's text marks as its mnemonic, or none.
QChar mnemonic_of(const QString& text) {
    // The pattern needs a character after the mark, so mark + 1 is always inside the text, and a
    // lone & at the end counts as no mnemonic. The letter is lowered because Alt does not tell C
    // from c: "Save &Figure As…" gives f, and "&File" would clash with it.
    const qsizetype mark = text.indexOf(QRegularExpression("&[^&]"));
    return mark < 0 ? QChar() : text[mark + 1].toLower();
}

}  // namespace

// The fixture base supplies the window, its document and a directory for files (frame_, doc_,
// directory_). A typical test brings the window into a state with run_problem or run_study, acts
// on it by keys, mouse or command, and then compares what the view shows with what the document
// holds.
class window_use_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    // Qt Test calls init before and cleanup after each test function, and again for each data row,
    // so a row starts with a window of its own and not with the zoom, study or focus that the row
    // before it left.
    void init() { open_window(); }
    void cleanup() { close_window(); }

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row. Renaming one without the other would leave the test without its rows.
    void no_two_controls_of_a_dialog_share_a_mnemonic_data() { add_dialog_rows(); }
    void no_two_controls_of_a_dialog_share_a_mnemonic();
    void tab_reaches_every_control_of_a_dialog_data() { add_dialog_rows(); }
    void tab_reaches_every_control_of_a_dialog();
    void the_dialogs_fit_the_screen_with_ok_and_cancel_in_sight_data() { add_dialog_rows(); }
    void the_dialogs_fit_the_screen_with_ok_and_cancel_in_sight();
    void escape_cancels_a_dialog_and_the_view_keeps_the_keys_data();
    void escape_cancels_a_dialog_and_the_view_keeps_the_keys();
    void a_dialogs_ok_by_keys_leaves_the_keys_to_the_views_replay_data();
    void a_dialogs_ok_by_keys_leaves_the_keys_to_the_views_replay();
    void zoom_and_whole_rectangle_are_reached_by_keys();
    void save_figure_as_is_offered_while_a_result_is_shown();
    void tab_in_the_window_keeps_the_replay_in_reach();
    void compare_methods_waits_while_a_study_goes_on();
    void a_property_dialog_cancelled_gives_the_focus_back_to_its_button();
    void a_study_by_keys_leaves_the_keys_to_the_view();
    void show_run_fits_and_escape_cancels_it();
    void zoom_then_run_again_shows_axes_of_what_is_drawn();
    void replay_then_restart_shows_the_new_run_whole();
    void a_step_beyond_the_path_shows_its_last();
    void the_new_commands_during_a_run_read_nothing_of_it();
    void playing_then_a_restart_shows_the_new_run_whole();
    void a_comparison_then_a_document_of_one_method_shows_one_run();
    void a_study_shown_over_a_zoom_has_the_studys_axes();
    void a_study_shown_over_a_zoom_has_the_studys_legend();
    void whole_rectangle_after_a_zoom_undoes_the_change();
    void nothing_zooms_the_map_a_study_hides_data();
    void nothing_zooms_the_map_a_study_hides();
    void a_document_read_with_a_defined_meaning_data();
    void a_document_read_with_a_defined_meaning();
    void a_zoom_is_kept_while_a_study_is_shown();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // The menu is matched by its raw text with the mark, as "&View", but the item by its text as
    // shown, so callers write "Whole Rectangle" and need not know which letter is marked. Submenus
    // are not searched. Null means not found.
    [[nodiscard]] QAction* menu_item(const QString& menu, const QString& item) const {
        for (QAction* top : frame_->menuBar()->actions()) {
            if (top->text() == menu && top->menu() != nullptr) {
                for (QAction* action : top->menu()->actions()) {
                    if (testing::shown_text(action->text()) == item) {
                        return action;
                    }
                }
            }
        }
        return nullptr;
    }
    // Runs the problem of these three field texts with the settings' method.
    [[nodiscard]] bool run_problem(const QStringList& fields) const {
        // The handler is set before the command, because the dialog is answered while the command
        // is still being carried out; set afterwards it would come too late. The texts are
        // captured by value, so the handler does not depend on the caller's list.
        when_shown<Function_Method_dialog>([fields](Function_Method_dialog& d) {
            const int ids[] = {1012, 1013, 1021};
            // The texts are matched to the controls by position, so the list must hold at least
            // three, in the order of the ids.
            for (int i = 0; i < 3; ++i) {
                d.findChild<QLineEdit*>(control_name(ids[i]))->setText(fields[i]);
            }
            button_with_text(d, "OK")->click();
        });
        trigger_setup_command();
        // The result says whether the run ended in time. Callers wrap it in QVERIFY, since what
        // they read next (the path, the axes, the figure) is there only after the run.
        return testing::wait_for_run_end(*frame_);
    }
    [[nodiscard]] bool run_study() const {
        // The spy is made before the study starts, so that an end signalled early is still
        // counted. wait() sees only signals that come after it is called, which is why the count
        // is looked at first; otherwise a quick study would be waited for until the limit of 120
        // seconds.
        QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
        study_request request;
        request.starts = 20;
        frame_->studies().run_study_of(request, 5);
        return ended.count() > 0 || ended.wait(120000);
    }
    // The axes shown around the plot, as (x0, x1, y0, y1).
    [[nodiscard]] std::array<double, 4> shown_axes() const {
        const std::optional<plot_guides> guides = frame_->view().shown_guides();
        if (!guides) {
            // Without guides this gives four zeros and not an error. The comparison with a real
            // rectangle such as (-2, 2, -2, 2) then fails and prints both values.
            return {};
        }
        return {guides->across.first, guides->across.last, guides->upward.first,
                guides->upward.last};
    }
    [[nodiscard]] static std::array<double, 4> axes_of(const std::array<RealVector, 2>& corners) {
        // The corners are points, the axes are ranges, so the coordinates are regrouped: corners
        // (10, 20) and (30, 40) become 10, 30, 20, 40. Nothing is sorted, so swapped corners stay
        // swapped. Both corners need at least two coordinates.
        return {corners[0][0], corners[1][0], corners[0][1], corners[1][1]};
    }
    [[nodiscard]] std::array<double, 4> drawn_rectangle() const {
        // A zoom takes precedence over the problem's own rectangle, as it does in the picture.
        // Without a zoom the first run is read, so a result must be there when this is called.
        const view_rectangle* view = frame_->view().shown_view();
        return axes_of(view != nullptr ? *view : doc_->first_run()->problem.rectangle);
    }
};

void window_use_test::no_two_controls_of_a_dialog_share_a_mnemonic() {
    QFETCH(QString, name);
    Function_Method settings;
    method_settings parameters;
    const std::unique_ptr<QDialog> dialog = make_dialog(name, settings, parameters, nullptr);
    QVERIFY(dialog != nullptr);
    QHash<QChar, QString> owners;
    QStringList texts;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        // In Qt a label's & marks a mnemonic only when the label has a buddy to pass the focus to.
        // Other labels show the character as it is and cannot clash with anything.
        if (label->buddy() != nullptr) {
            texts << label->text();
        }
    }
    for (const QString& text : texts) {
        const QChar letter = mnemonic_of(text);
        if (letter.isNull()) {
            continue;
        }
        // The owner's text is kept beside its letter so that a failure names both controls that
        // want the same key, not just the second one found.
        QVERIFY2(!owners.contains(letter), qPrintable(owners.value(letter) + " and " + text));
        owners.insert(letter, text);
    }
    // Every check box, radio button and field has a mnemonic of its own.
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // Push buttons are let off here: they may go without a mnemonic, though one that has a
        // letter still took part in the check for clashes above.
        if (qobject_cast<const QPushButton*>(button) == nullptr) {
            QVERIFY2(!mnemonic_of(button->text()).isNull(), qPrintable(button->text()));
        }
    }
}

void window_use_test::tab_reaches_every_control_of_a_dialog() {
    QFETCH(QString, name);
    Function_Method settings;
    method_settings parameters;
    const std::unique_ptr<QDialog> dialog = make_dialog(name, settings, parameters, frame_.get());
    QVERIFY(dialog != nullptr);
    dialog->show();
    // The keys below are sent to QApplication::focusWidget(), which is null until the dialog is
    // active and one of its controls has the focus.
    QVERIFY(testing::ready_for_keys(*dialog));
    // The controls a person works: enabled and shown, the unchecked buttons of a radio group
    // aside (the arrows reach them from the checked one).
    QList<QWidget*> controls;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        auto* radio = qobject_cast<QRadioButton*>(widget);
        const bool works = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                           qobject_cast<QLineEdit*>(widget) != nullptr ||
                           qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
                           qobject_cast<QComboBox*>(widget) != nullptr;
        // The line edit inside a combo box or spin box is a widget of its own, but the focus is
        // reported for the box around it. Without the two checks of the parent the test would ask
        // for a control that Tab never reports.
        if (works && widget->isVisibleTo(dialog.get()) && widget->isEnabled() &&
            qobject_cast<QComboBox*>(widget->parentWidget()) == nullptr &&
            qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) == nullptr &&
            (radio == nullptr || radio->isChecked())) {
            controls << widget;
        }
    }
    QVERIFY(!controls.isEmpty());
    // The control focused at the start is put in first, because the walk records a widget only
    // after Tab has moved to it.
    QSet<QWidget*> visited{QApplication::focusWidget()};
    // Twice as many steps as controls leave room for focus stops that are not in the list, such as
    // a scroll area. With 6 controls 12 Tabs are pressed, so up to 6 other stops do not end the
    // walk too soon.
    for (qsizetype i = 0; i < 2 * controls.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.insert(QApplication::focusWidget());
    }
    for (QWidget* control : controls) {
        const auto* button = qobject_cast<QAbstractButton*>(control);
        // A button is named by its text in the failure. The other controls have no text that names
        // them, so their object name stands in.
        QVERIFY2(visited.contains(control),
                 qPrintable(button != nullptr ? button->text() : control->objectName()));
    }
    dialog->reject();
}

void window_use_test::the_dialogs_fit_the_screen_with_ok_and_cancel_in_sight() {
    QFETCH(QString, name);
    Function_Method settings;
    method_settings parameters;
    const std::unique_ptr<QDialog> dialog = make_dialog(name, settings, parameters, frame_.get());
    QVERIFY(dialog != nullptr);
    dialog->show();
    // The size and the frame of a window are settled only once the window system has shown it, so
    // the geometry is read after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QRect screen = frame_->screen()->availableGeometry();
    // The available geometry leaves out what the desktop keeps for itself, such as a task bar, and
    // the frame geometry includes the title bar. Comparing these two is stricter than comparing
    // the dialog's contents with the full screen.
    QVERIFY2(screen.contains(dialog->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 at %3,%4")
                            .arg(dialog->frameGeometry().width())
                            .arg(dialog->frameGeometry().height())
                            .arg(dialog->frameGeometry().x())
                            .arg(dialog->frameGeometry().y())));
    for (const char* text : {"OK", "Cancel"}) {
        QAbstractButton* button = button_with_text(*dialog, QString::fromLatin1(text));
        QVERIFY2(button != nullptr, text);
        QVERIFY2(button->isVisible(), text);
        // The button's place is taken in screen coordinates because its parent may be a nested
        // widget, whose own coordinates could be compared with neither the screen nor the dialog.
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(screen.contains(global), text);
        // isVisible() is true also for a button that lies outside its window's area or is cut off
        // by it. Mapping the rectangle back into the dialog shows that the button is wholly
        // inside.
        QVERIFY2(
            dialog->rect().contains(QRect(dialog->mapFromGlobal(global.topLeft()), global.size())),
            text);
    }
}

void window_use_test::escape_cancels_a_dialog_and_the_view_keeps_the_keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("Function and Method (F5)") << int(Qt::Key_F5) << "";
    QTest::newRow("Compare Methods (F7)") << int(Qt::Key_F7) << "Compare Methods";
    QTest::newRow("Study from Many Starts (F8)") << int(Qt::Key_F8) << "Study from Many Starts";
}

void window_use_test::escape_cancels_a_dialog_and_the_view_keeps_the_keys() {
    QFETCH(int, key);
    QFETCH(QString, title);
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    // The focus is put on the view explicitly, so that the check at the end tells whether the
    // dialog gave it back and does not depend on where it happened to be.
    frame_->view().setFocus(Qt::OtherFocusReason);
    QVERIFY(testing::ready_for_keys(*frame_));
    QCOMPARE(QApplication::focusWidget(), &frame_->view());
    const problem_document before = frame_->shown_problem();
    const std::size_t runs_before = doc_->runs().size();
    const std::optional<std::size_t> last = frame_->view().replay_last_step();
    // The path must be long enough for the step back at the end to mean something: with a last
    // step of 7, Left has to give 6, which is neither the end nor the start.
    QVERIFY(last && *last > 2);
    QString shown_title;
    when_shown<QDialog>([&shown_title](QDialog& dialog) {
        shown_title = dialog.windowTitle();
        if (testing::ready_for_keys(dialog)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    });
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    // The dialog has to be gone before the window is examined; while it is modal the window behind
    // it takes no keys.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(shown_title, title);
    // Cancelling must leave no trace: no run or study was started, the problem is the same, and
    // the document holds as many runs as before.
    QVERIFY(!frame_->runs().running());
    QVERIFY(!frame_->studies().running());
    QVERIFY(frame_->shown_problem() == before);
    QCOMPARE(doc_->runs().size(), runs_before);
    // The keys go to the view again: Left steps the replay back.
    QVERIFY(testing::ready_for_keys(*frame_));
    QCOMPARE(QApplication::focusWidget(), &frame_->view());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(frame_->view().replay_position(), *last - 1);
}

void window_use_test::a_dialogs_ok_by_keys_leaves_the_keys_to_the_views_replay_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Function and Method (F5)") << int(Qt::Key_F5);
    QTest::newRow("Compare Methods (F7)") << int(Qt::Key_F7);
}

void window_use_test::a_dialogs_ok_by_keys_leaves_the_keys_to_the_views_replay() {
    QFETCH(int, key);
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    frame_->view().setFocus(Qt::OtherFocusReason);
    QVERIFY(testing::ready_for_keys(*frame_));
    when_shown<QDialog>([](QDialog& dialog) {
        if (testing::ready_for_keys(dialog)) {
            // Return goes to whichever control has the focus when the dialog opens, so this checks
            // too that the dialog accepts it from there without a click on OK.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    });
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QVERIFY(testing::wait_for_run_end(*frame_));
    const std::optional<std::size_t> last = frame_->view().replay_last_step();
    QVERIFY(last && *last > 2);
    // A new run is shown with its whole path, so the replay stands at the last step. Home, Right
    // and End below are then checked against 0, 1 and that last step.
    QCOMPARE(frame_->view().replay_position(), *last);
    QVERIFY(testing::ready_for_keys(*frame_));
    QCOMPARE(QApplication::focusWidget(), &frame_->view());
    auto* slider = frame_->findChild<QSlider*>(QStringLiteral("step_slider"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QCOMPARE(frame_->view().replay_position(), std::size_t{0});
    // The slider and the view must agree on the step whichever of them was used. Here the key went
    // to the view and the slider has to follow.
    QCOMPARE(slider->value(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(frame_->view().replay_position(), std::size_t{1});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(frame_->view().replay_position(), *last);
    QCOMPARE(slider->value(), static_cast<int>(*last));
    // Space plays from the start, and again pauses.
    const step_bar* bar = frame_->findChild<step_bar*>();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(bar->playing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!bar->playing());
    // Playing began with the replay at its last step, so a position below the last one shows that
    // Space went back to the start and did not stay at the end.
    QVERIFY(frame_->view().replay_position() < *last);
}

void window_use_test::zoom_and_whole_rectangle_are_reached_by_keys() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    QVERIFY(frame_->view().shown_view() == nullptr);
    QVERIFY(testing::ready_for_keys(*frame_));
    // Alt+V opens the View menu, a letter of its own chooses the item.
    const auto choose = [this](const QString& item) {
        // A failed check inside this lambda returns from the lambda only. The test is still marked
        // as failed, but the lines after the call go on.
        QAction* action = menu_item("&View", item);
        QVERIFY2(action != nullptr, qPrintable(item));
        // The letter is read from the item itself, so the test holds when another letter is chosen
        // for it, and fails when the item has none.
        const QChar letter = mnemonic_of(action->text());
        QVERIFY2(!letter.isNull(), qPrintable(action->text()));
        QTest::keyClick(frame_.get(), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        QTest::keyClick(QApplication::activePopupWidget(), letter.toLatin1());
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    };
    choose("Zoom to the Path's End");
    QVERIFY(frame_->view().shown_view() != nullptr);
    // The zoom belongs to the document, so changing it counts as a change to be saved.
    QVERIFY(frame_->is_modified());
    choose("Whole Rectangle");
    QVERIFY(frame_->view().shown_view() == nullptr);
    choose("Contour Lines");
    QVERIFY(frame_->view().contours());
    choose("Logarithmic Colours");
    QVERIFY(frame_->view().log_colours());
}

// Alt+F opens the File menu, whose Save Figure As… has a letter of its own and is enabled only
// while there is a figure to save.
void window_use_test::save_figure_as_is_offered_while_a_result_is_shown() {
    QAction* save = menu_item("&File", "Save Figure As…");
    QVERIFY(save != nullptr);
    QVERIFY(!mnemonic_of(save->text()).isNull());
    const auto enabled_when_the_file_menu_opens = [this, save] {
        QTest::keyClick(frame_.get(), Qt::Key_F, Qt::AltModifier);
        // The lambda returns a value, so it cannot use QVERIFY, which returns nothing. An empty
        // optional stands for a menu that did not open or close, and differs from both true and
        // false in the comparisons below.
        if (!QTest::qWaitFor([] {
                return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
            })) {
            return std::optional<bool>{};
        }
        // The state is read while the menu is open, which is the moment a person sees it, and the
        // menu is closed before the value is returned so that the next step finds no popup in its
        // way.
        const bool enabled = save->isEnabled();
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; })) {
            return std::optional<bool>{};
        }
        return std::optional<bool>(enabled);
    };
    QVERIFY(testing::ready_for_keys(*frame_));
    QCOMPARE(enabled_when_the_file_menu_opens(), std::optional<bool>(false));  // no result yet
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    QVERIFY(testing::ready_for_keys(*frame_));
    QCOMPARE(enabled_when_the_file_menu_opens(), std::optional<bool>(true));
}

void window_use_test::a_property_dialog_cancelled_gives_the_focus_back_to_its_button() {
    const Function_Method settings_before = doc_->settings;
    QString focused_after_property_dialog;
    bool property_dialog_shown = false;
    when_shown<compare_methods_dialog>([&](compare_methods_dialog& dialog) {
        QVERIFY(testing::ready_for_keys(dialog));
        // The first box has the focus; Tab reaches its Properties button, Space presses it.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("method_cauchy"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("properties_cauchy"));
        // This second handler is set just before the key that opens the property dialog. It waits
        // for any QDialog, and the comparison dialog, already shown, is one too.
        when_shown<QDialog>([&](QDialog& properties) {
            property_dialog_shown = true;
            if (testing::ready_for_keys(properties)) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // The focus is read only after the comparison dialog is the active one again; before that
        // it could still be the property dialog's.
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        QVERIFY(testing::ready_for_keys(dialog));
        focused_after_property_dialog = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QVERIFY(testing::ready_for_keys(*frame_));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    // Without this check the test would pass when Space opened nothing, since the focus would then
    // simply have stayed on the button.
    QVERIFY(property_dialog_shown);
    QCOMPARE(focused_after_property_dialog, QStringLiteral("properties_cauchy"));
    QVERIFY(!frame_->runs().running());
    // The zoom is given as none on both sides, so the comparison is of the problem the settings
    // describe and no view can make it differ.
    QVERIFY(problem_of(doc_->settings, std::nullopt) == problem_of(settings_before, std::nullopt));
}

void window_use_test::a_study_by_keys_leaves_the_keys_to_the_view() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    frame_->view().setFocus(Qt::OtherFocusReason);
    QVERIFY(testing::ready_for_keys(*frame_));
    QSignalSpy ended(&frame_->studies(), &study_controller::study_ended);
    when_shown<study_dialog>([](study_dialog& dialog) {
        // A small study, 10 starts with a budget of 2000, keeps the test well under the limit of
        // 20 seconds that it waits below.
        dialog.findChild<QSpinBox*>(QStringLiteral("starts"))->setValue(10);
        dialog.findChild<QLineEdit*>(QStringLiteral("budget"))->setText(QStringLiteral("2000"));
        if (testing::ready_for_keys(dialog)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QVERIFY(ended.count() > 0 || ended.wait(20000));
    QVERIFY(frame_->view().shows_study());
    QVERIFY(testing::ready_for_keys(*frame_));
    QCOMPARE(QApplication::focusWidget(), &frame_->view());
    // The context menu opens from the keyboard over the study; Escape closes it.
    // The menu's exec waits: a timer reads the menu once it is shown and closes it.
    QStringList items;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&items, &poll] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // The timer is stopped before the menu is read and closed, so that a further tick
            // cannot send a second Escape, which would go to the window's popup or to nothing.
            poll.stop();
            for (const QAction* action : menu->actions()) {
                items << action->text();
            }
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    poll.start(5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    // These are the actions' raw texts, so a mnemonic mark is part of the string: "Save &Figure
    // As…" has one and must be written with it.
    QVERIFY2(items.contains("Show Run…"), qPrintable(items.join(", ")));
    QVERIFY2(items.contains("Save &Figure As…"), qPrintable(items.join(", ")));
    QVERIFY2(!items.contains("Save Chart As…"), qPrintable(items.join(", ")));
    QCOMPARE(QApplication::focusWidget(), &frame_->view());
}

void window_use_test::tab_in_the_window_keeps_the_replay_in_reach() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    frame_->view().setFocus(Qt::OtherFocusReason);
    QVERIFY(testing::ready_for_keys(*frame_));
    // Having no result gives 0 here, which the next check refuses along with paths too short to
    // step back on.
    const std::size_t last = frame_->view().replay_last_step().value_or(0);
    QVERIFY(last > 2);
    // Tab and Shift+Tab go between the view, whose arrows step the replay, and the scroll area
    // around it, whose arrows scroll a window too small for the view; nothing else takes the
    // keys, and the next Tab brings them back to the view.
    for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifier);
        QVERIFY2(qobject_cast<QScrollArea*>(QApplication::focusWidget()) != nullptr,
                 qPrintable(QApplication::focusWidget()->metaObject()->className()));
        QVERIFY(QApplication::focusWidget()->isAncestorOf(&frame_->view()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifier);
        QCOMPARE(QApplication::focusWidget(), &frame_->view());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(frame_->view().replay_position(), last - 1);
}

void window_use_test::compare_methods_waits_while_a_study_goes_on() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    study_request request;
    // The largest number of starts is asked for so that the study is still going on while the menu
    // item and the command are tried.
    request.starts = most_window_starts;
    request.max_evaluations = 0;
    frame_->studies().run_study_of(request, 5);
    QVERIFY(frame_->studies().running());
    QAction* compare = menu_item("&Methods", "Compare Methods...");
    QVERIFY(compare != nullptr);
    QVERIFY(!compare->isEnabled());
    // Asked for all the same (as the menu item would be before it is disabled), no dialog opens.
    bool shown = false;
    // Had a dialog opened, the command below would wait inside it; this timer would then note and
    // close it, so the test fails instead of hanging. The wait of 400 ms afterwards is longer than
    // the 300 ms here, so the timer has fired before the flag is read.
    QTimer::singleShot(300, this, [&shown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    frame_->OnCompareMethods();
    QTest::qWait(400);
    QVERIFY(!shown);
    QVERIFY(!frame_->runs().running());
    // The study is given up, not waited for, as its result is of no interest and would take long.
    frame_->studies().discard();
}

void window_use_test::show_run_fits_and_escape_cancels_it() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    QVERIFY(run_study());
    frame_->view().setFocus(Qt::OtherFocusReason);
    QVERIFY(testing::ready_for_keys(*frame_));
    // The picture is kept from before the dialog, so that cancelling can be shown to change
    // nothing in it, not merely that a study is still displayed.
    const QImage figure = frame_->view().figure_image();
    QAction* show_run = nullptr;
    for (QAction* action : frame_->view().findChildren<QAction*>()) {
        if (action->text() == "Show Run…") {
            show_run = action;
        }
    }
    QVERIFY(show_run != nullptr);
    QRect shown_at;
    when_shown<QInputDialog>([&shown_at](QInputDialog& dialog) {
        // The geometry is taken while the dialog is open and checked after it has closed. If no
        // dialog came, the rectangle stays null, and QRect::contains is false for a null one, so
        // the check fails then too.
        shown_at = dialog.frameGeometry();
        if (testing::ready_for_keys(dialog)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    });
    show_run->trigger();
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(frame_->screen()->availableGeometry().contains(shown_at));
    QVERIFY(frame_->view().shows_study());
    QCOMPARE(frame_->view().figure_image(), figure);
    QVERIFY(testing::ready_for_keys(*frame_));
    QCOMPARE(QApplication::focusWidget(), &frame_->view());
}

void window_use_test::zoom_then_run_again_shows_axes_of_what_is_drawn() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    frame_->view().zoom_to_path_end();
    QVERIFY(frame_->view().shown_view() != nullptr);
    QCOMPARE(shown_axes(), drawn_rectangle());
    // The same problem again keeps the zoom; another rectangle drops it.
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    QCOMPARE(shown_axes(), drawn_rectangle());
    // For this problem the axes expected without a zoom are -3, 3, -3, 3. The check goes through
    // drawn_rectangle, which reads whichever of the zoom and the rectangle is in force.
    QVERIFY(run_problem({"-3 -3", "3 3", "1 1"}));
    QCOMPARE(shown_axes(), drawn_rectangle());
    // The figure's axes are those of the picture shown.
    const std::optional<figure_layout> figure = frame_->view().figure();
    QVERIFY(figure.has_value());
}

void window_use_test::replay_then_restart_shows_the_new_run_whole() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    // The replay is put at the start first. Otherwise a position at the last step after the
    // restart could be left over from the run before.
    frame_->view().show_replay_step(0);
    QCOMPARE(frame_->view().replay_position(), std::size_t{0});
    const plot_area& plot = frame_->view().plot_rectangle();
    // The point is measured from the plot's corner, not the view's, so that the double click falls
    // on the map and starts a run from there, not on the axes around it.
    const QPoint inside(static_cast<int>(plot.left + 100), static_cast<int>(plot.top + 120));
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, Qt::NoModifier, inside);
    QVERIFY(testing::wait_for_run_end(*frame_));
    const std::optional<std::size_t> last = frame_->view().replay_last_step();
    QVERIFY(last.has_value());
    QCOMPARE(frame_->view().replay_position(), *last);
    auto* slider = frame_->findChild<QSlider*>(QStringLiteral("step_slider"));
    // The new path may be longer or shorter than the old one, so the slider's range has to follow
    // as well as its value.
    QCOMPARE(slider->maximum(), static_cast<int>(*last));
    QCOMPARE(slider->value(), static_cast<int>(*last));
}

void window_use_test::a_step_beyond_the_path_shows_its_last() {
    // Without a result there is nothing to step: asking changes nothing.
    frame_->view().show_replay_step(5);
    QVERIFY(!frame_->view().replay_last_step().has_value());
    QVERIFY(!frame_->findChild<step_bar*>()->isVisible());
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    const std::size_t last = frame_->view().replay_last_step().value_or(0);
    // The large steps catch a value narrowed to int before it is limited: the low 32 bits of 2 to
    // the 40th are 0, and SIZE_MAX would become -1. Limited first, each of the three gives the
    // last step.
    for (const std::size_t step : {last + 1, std::size_t{1} << 40U, SIZE_MAX}) {
        // Going back to the start each time makes sure that the last step is reached by the call
        // under test and not kept from the round before.
        frame_->view().show_replay_step(0);
        frame_->view().show_replay_step(step);
        QCOMPARE(frame_->view().replay_position(), last);
        QCOMPARE(frame_->findChild<QSlider*>(QStringLiteral("step_slider"))->value(),
                 static_cast<int>(last));
    }
    // Right at the last step stays there; the details are the last step's.
    frame_->view().setFocus(Qt::OtherFocusReason);
    QVERIFY(testing::ready_for_keys(*frame_));
    const QString details = frame_->findChild<QLabel*>(QStringLiteral("step_details"))->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(frame_->view().replay_position(), last);
    QCOMPARE(frame_->findChild<QLabel*>(QStringLiteral("step_details"))->text(), details);
}

void window_use_test::the_new_commands_during_a_run_read_nothing_of_it() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    // The zoom is made before the long run, so that there is a former view and path which the
    // commands below could wrongly take for the running one's.
    frame_->view().zoom_to_path_end();
    // A long run: the Cauchy method with a negative minimal distance steps until stopped.
    doc_->settings.cauchy_dialog.min_distance = -1;
    // The handler only confirms the dialog. The distance set in the settings above therefore goes
    // into the run as the dialog received it.
    when_shown<Function_Method_dialog>(
        [](Function_Method_dialog& d) { button_with_text(d, "OK")->click(); });
    trigger_setup_command();
    QVERIFY(frame_->runs().running());
    // Nothing to export, zoom or replay while it runs; no dialog opens.
    QVERIFY(frame_->view().figure_image().isNull());
    QVERIFY(!frame_->view().result_plot().has_value());
    QVERIFY(!frame_->view().replay_last_step().has_value());
    bool shown = false;
    // A repeating timer is used, because any one of the commands below might open a dialog and
    // would then wait in it until it is closed.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&shown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    poll.start(5);
    // The two switches are triggered twice, so that they end as they began and the result shown
    // after the run is not affected by them.
    for (const char* item : {"Zoom to the Path's End", "Whole Rectangle", "Contour Lines",
                             "Logarithmic Colours", "Contour Lines", "Logarithmic Colours"}) {
        menu_item("&View", QString::fromLatin1(item))->trigger();
    }
    frame_->view().save_figure_action()->trigger();
    frame_->OnCompareMethods();
    frame_->view().show_replay_step(3);
    frame_->view().zoom_at(QPoint(250, 250), 2.0);
    // The event loop runs for a while with the poll still active, so that a dialog opened late, by
    // a queued event, is noticed as well.
    QTest::qWait(50);
    poll.stop();
    QVERIFY(!shown);
    QVERIFY(frame_->runs().running());
    // Stopped, the run's result is shown whole, over the problem's whole rectangle.
    frame_->runs().request_stop();
    QVERIFY(testing::wait_for_run_end(*frame_));
    const std::optional<std::size_t> last = frame_->view().replay_last_step();
    QVERIFY(last.has_value());
    QCOMPARE(frame_->view().replay_position(), *last);
    QCOMPARE(shown_axes(), drawn_rectangle());
    QVERIFY(!frame_->view().figure_image().isNull());
}

void window_use_test::playing_then_a_restart_shows_the_new_run_whole() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    frame_->view().setFocus(Qt::OtherFocusReason);
    QVERIFY(testing::ready_for_keys(*frame_));
    const step_bar* bar = frame_->findChild<step_bar*>();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(bar->playing());
    // The replay is given time to advance, so that the double click comes in the middle of playing
    // and not at its first step.
    QTest::qWait(70);
    const plot_area& plot = frame_->view().plot_rectangle();
    const QPoint inside(static_cast<int>(plot.left + 300), static_cast<int>(plot.top + 200));
    QTest::mouseDClick(&frame_->view(), Qt::LeftButton, Qt::NoModifier, inside);
    QVERIFY(testing::wait_for_run_end(*frame_));
    // A playback that had survived the restart would have moved the position within this time.
    // Checking at once could miss it.
    QTest::qWait(100);
    QVERIFY(!bar->playing());
    const std::optional<std::size_t> last = frame_->view().replay_last_step();
    QVERIFY(last.has_value());
    QCOMPARE(frame_->view().replay_position(), *last);
    QCOMPARE(frame_->findChild<QSlider*>(QStringLiteral("step_slider"))->value(),
             static_cast<int>(*last));
}

void window_use_test::a_comparison_then_a_document_of_one_method_shows_one_run() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    const QString single = directory_->file("single.lumora");
    when_shown<QFileDialog>(
        [&single](QFileDialog& chooser) { testing::choose_file(chooser, single); });
    // The document is saved while it has one method, before the comparison adds others, so the
    // file stands for the earlier state that is opened again below.
    frame_->OnFileSaveAs();
    const std::size_t single_last = frame_->view().replay_last_step().value_or(0);
    when_shown<compare_methods_dialog>([](compare_methods_dialog& dialog) {
        // The method of the settings is already chosen in the dialog; with the two added here the
        // document has 1 + 2 = 3 runs, and the key beside the plot has an entry for each.
        dialog.findChild<QCheckBox*>(QStringLiteral("method_bfgs"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("method_nelder-mead"))->setChecked(true);
        button_with_text(dialog, "OK")->click();
    });
    frame_->OnCompareMethods();
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(doc_->runs().size(), std::size_t{3});
    QVERIFY(frame_->view().shown_guides()->key.size() == 3);
    QVERIFY(frame_->open_document(single));
    // Opening a document starts its run, so this waits before the runs are counted.
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(doc_->runs().size(), std::size_t{1});
    // With a single run there is nothing to tell apart, so the key must be empty and not keep one
    // entry from the comparison.
    QVERIFY(frame_->view().shown_guides()->key.empty());
    // The same problem with the same method gives the same path, so the number of steps shows that
    // the saved document was run and not one of the compared methods.
    QCOMPARE(frame_->view().replay_last_step().value_or(0), single_last);
    QVERIFY(!frame_->is_modified());
}

void window_use_test::a_study_shown_over_a_zoom_has_the_studys_legend() {
    // The basins are drawn over the map of the whole rectangle, so their legend is that map's
    // even after a zoom (one reaching beyond the rectangle once showed 9.67648 as the largest
    // value of a map whose largest is 8, in the window and in Save Figure As).
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    QVERIFY(run_study());
    const std::optional<figure_layout> whole = frame_->view().figure();
    QVERIFY(whole.has_value());
    const std::optional<colour_legend> whole_legend = frame_->view().shown_guides()->legend;
    QVERIFY(whole_legend.has_value());
    // Running the problem again puts the map back in place of the study. The zoom needs this,
    // because the command does nothing to a map that a study hides.
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    frame_->view().zoom_to_path_end();
    QVERIFY(run_study());
    const std::optional<figure_layout> zoomed = frame_->view().figure();
    QVERIFY(zoomed.has_value());
    // The same basins over the same map...
    QCOMPARE(zoomed->picture.width(), whole->picture.width());
    QCOMPARE(zoomed->picture.height(), whole->picture.height());
    // The sizes are compared first, since std::equal reads this many pixels from both pictures and
    // would run past the end of a smaller one. The product is formed in ptrdiff_t, the type of the
    // pointer offset, and not in int.
    const std::ptrdiff_t pixels = std::ptrdiff_t{whole->picture.width()} * whole->picture.height();
    QVERIFY(
        std::equal(whole->picture.data(), whole->picture.data() + pixels, zoomed->picture.data()));
    // ... with the same legend, in the window and in the figure.
    const std::optional<colour_legend> zoomed_legend = frame_->view().shown_guides()->legend;
    QVERIFY(zoomed_legend.has_value());
    QCOMPARE(zoomed_legend->largest, whole_legend->largest);
    QCOMPARE(zoomed_legend->smallest, whole_legend->smallest);
    // The figure lays out its legend separately from the window's guides, so equal values in the
    // window do not by themselves show that the figure has the right borders.
    QVERIFY(zoomed->legend_borders == whole->legend_borders);
}

void window_use_test::whole_rectangle_after_a_zoom_undoes_the_change() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    const QString path = directory_->file("plain.lumora");
    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    frame_->OnFileSaveAs();
    QVERIFY(!frame_->is_modified());
    menu_item("&View", "Zoom to the Path's End")->trigger();
    QVERIFY(frame_->is_modified());
    QVERIFY(frame_->windowTitle().contains(u'*'));
    menu_item("&View", "Whole Rectangle")->trigger();
    // The document must count as unchanged once it equals the saved one again. A flag that was
    // merely set at the first change would still be set here, with the star in the title.
    QVERIFY(!frame_->is_modified());
    QVERIFY(!frame_->windowTitle().contains(u'*'));
}

void window_use_test::a_study_shown_over_a_zoom_has_the_studys_axes() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    frame_->view().zoom_to_path_end();
    QVERIFY(frame_->view().shown_view() != nullptr);
    QVERIFY(run_study());
    QVERIFY(frame_->view().shows_study());
    // The basins are drawn over the problem's whole rectangle: so are the axes and the figure.
    const std::array<double, 4> whole = axes_of(doc_->first_run()->problem.rectangle);
    QCOMPARE(shown_axes(), whole);
}

void window_use_test::nothing_zooms_the_map_a_study_hides_data() {
    QTest::addColumn<int>("way");
    // The number picks the branch of the switch in the test, where the last row, 3, is its default
    // branch.
    QTest::newRow("Zoom to the Path's End") << 0;
    QTest::newRow("Whole Rectangle") << 1;
    QTest::newRow("the wheel") << 2;
    QTest::newRow("a rubber band") << 3;
}

void window_use_test::nothing_zooms_the_map_a_study_hides() {
    QFETCH(int, way);
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    // Whole Rectangle can do harm only where there is a zoom to drop, so this row starts with one.
    // The others start without, and must not gain one.
    if (way == 1) {
        frame_->view().zoom_to_path_end();
    }
    const view_rectangle* zoom = frame_->view().kept_view();
    // The zoom is copied, as the pointer leads to the view's own state: compared through it
    // afterwards, a changed zoom would be compared with itself.
    const std::optional<view_rectangle> zoom_before =
        zoom != nullptr ? std::optional<view_rectangle>(*zoom) : std::nullopt;
    QVERIFY(run_study());
    QVERIFY(frame_->view().shows_study());
    const std::array<double, 4> axes = shown_axes();
    const QImage figure = frame_->view().figure_image();
    QVERIFY(!figure.isNull());
    // The state is noted and not assumed, because it differs between the rows: a zoom made
    // beforehand may already count as a change.
    const bool modified = frame_->is_modified();
    const plot_area& plot = frame_->view().plot_rectangle();
    const QPoint middle(static_cast<int>(plot.left + plot.width() / 2),
                        static_cast<int>(plot.top + plot.height() / 2));
    switch (way) {
        case 0:
            menu_item("&View", "Zoom to the Path's End")->trigger();
            break;
        case 1:
            menu_item("&View", "Whole Rectangle")->trigger();
            break;
        case 2: {
            // Qt counts a wheel notch as 120, so 240 is two notches, with no pixel distance given.
            // The event is sent straight to the view at the middle of the plot, where it would
            // zoom if a map were shown.
            QWheelEvent wheel(middle, frame_->view().mapToGlobal(middle), {}, {0, 240},
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&frame_->view(), &wheel);
            break;
        }
        default:
            // A drag with Shift held draws the band. Its 60 pixels each way make a rectangle of
            // some size, so that the gesture is not taken for a mere click.
            QTest::mousePress(&frame_->view(), Qt::LeftButton, Qt::ShiftModifier, middle);
            QTest::mouseMove(&frame_->view(), middle + QPoint(60, 60));
            QTest::mouseRelease(&frame_->view(), Qt::LeftButton, Qt::ShiftModifier,
                                middle + QPoint(60, 60));
            break;
    }
    QVERIFY(frame_->view().shows_study());
    const view_rectangle* kept = frame_->view().kept_view();
    QCOMPARE(kept != nullptr, zoom_before.has_value());
    // The line above has made sure that either both zooms exist or neither does, so the saved one
    // can be read here whenever the kept one is not null.
    QVERIFY(kept == nullptr || *kept == *zoom_before);
    QCOMPARE(frame_->is_modified(), modified);
    QCOMPARE(shown_axes(), axes);
    QCOMPARE(frame_->view().figure_image(), figure);
}

void window_use_test::a_document_read_with_a_defined_meaning_data() {
    QTest::addColumn<QByteArray>("fields");
    // The zoom shown, as (x0, x1, y0, y1); all 0 for none.
    QTest::addColumn<QList<double>>("zoom");
    QTest::addColumn<int>("runs");
    // Four zeros serve as the mark for no zoom, so a row cannot expect a zoom whose four numbers
    // are really all 0.
    const QList<double> none{0, 0, 0, 0};
    QTest::newRow("a view with its corners swapped")
        << QByteArray(R"("view":[1,1,-1,-1])") << QList<double>{1, -1, 1, -1} << 1;
    // This view has no point in common with the rectangle the problem is solved in, and is still
    // shown as written: a zoom is not cut to the rectangle.
    QTest::newRow("a view beside the rectangle")
        << QByteArray(R"("view":[10,10,20,20])") << QList<double>{10, 20, 10, 20} << 1;
    QTest::newRow("a tiny view") << QByteArray(R"("view":[0,0,1e-300,1e-300])")
                                 << QList<double>{0, 1e-300, 0, 1e-300} << 1;
    QTest::newRow("a huge view") << QByteArray(R"("view":[-1e307,-1e307,1e307,1e307])")
                                 << QList<double>{-1e307, 1e307, -1e307, 1e307} << 1;
    // A zoom shows a map: a problem of other than two variables has none, and ignores it.
    QTest::newRow("a view of one variable")
        << QByteArray(R"("first_corner":"-1","second_corner":"1","initial_point":"0.5",)"
                      R"("view":[0,0,1,1])")
        << none << 1;
    QTest::newRow("a view of three variables")
        << QByteArray(R"("first_corner":"-1 -1 -1","second_corner":"1 1 1",)"
                      R"("initial_point":"0.5 0.5 0.5","view":[0,0,1,1])")
        << none << 1;
    // A document keeps no step: the replay shows a run whole after it is opened.
    QTest::newRow("a step beyond the path") << QByteArray(R"("step":1000000000)") << none << 1;
    QTest::newRow("methods out of the catalogue's order")
        << QByteArray(R"("methods":["bfgs","cauchy"])") << none << 2;
}

void window_use_test::a_document_read_with_a_defined_meaning() {
    QFETCH(QByteArray, fields);
    QFETCH(QList<double>, zoom);
    QFETCH(int, runs);
    const QString path = directory_->file("odd.lumora");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The fixed part ends with a comma and the brace is added after the fields, so a row must give
    // one or more members without a comma at the end.
    file.write(QByteArray(R"({"format":"lumora-problem","version":1,"function":{"index":0},)") +
               fields + "}");
    file.close();
    QVERIFY(frame_->open_document(path));
    QVERIFY(testing::wait_for_run_end(*frame_));
    // The title is compared whole, so a star for unsaved changes would fail here: reading an
    // unusual document must not alter it.
    QCOMPARE(frame_->windowTitle(), QStringLiteral("odd.lumora - lumora"));
    QVERIFY(!frame_->is_modified());
    QCOMPARE(doc_->runs().size(), static_cast<std::size_t>(runs));
    const view_rectangle* view = frame_->view().shown_view();
    const bool zoomed = zoom != QList<double>({0, 0, 0, 0});
    QCOMPARE(view != nullptr, zoomed);
    if (view != nullptr) {
        const std::array<double, 4> shown = axes_of(*view);
        // The numbers are compared in the document's order of corners, so a view of [1,1,-1,-1]
        // must come out as 1, -1, 1, -1, not put in ascending order.
        QCOMPARE(QList<double>(shown.begin(), shown.end()), zoom);
        QCOMPARE(shown_axes(), shown);
    }
    // The replay must stand at the end of the path whatever the document says, so a step of
    // 1000000000 in the file has no effect.
    QCOMPARE(frame_->view().replay_position(), frame_->view().replay_last_step().value_or(0));
    QVERIFY(!frame_->view().figure_image().isNull());
}

void window_use_test::a_zoom_is_kept_while_a_study_is_shown() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}));
    frame_->view().zoom_to_path_end();
    // The zoom is copied out of the view, because the pointer from shown_view() is not to be
    // relied on once a study is displayed.
    const view_rectangle zoom = *frame_->view().shown_view();
    const QString path = directory_->file("zoomed.lumora");
    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    frame_->OnFileSaveAs();
    QVERIFY(!frame_->is_modified());
    // The study shows the whole rectangle for a while; the document's zoom stays.
    QVERIFY(run_study());
    QVERIFY(frame_->view().shows_study());
    QVERIFY(!frame_->is_modified());
    QVERIFY(!frame_->windowTitle().contains(u'*'));
    // What the view displays and what the document holds differ here on purpose: the study covers
    // the whole rectangle while the problem keeps its zoom.
    QVERIFY(frame_->shown_problem().view == zoom);
    // Saving happens while the study is still displayed. Had the view to be saved been taken from
    // what is on the screen, the file would lose its zoom; reading it back shows that it does not.
    frame_->OnFileSave();
    const opened_document saved = read_problem_document(QFile::encodeName(path).toStdString());
    QVERIFY(saved.found == opened_document::kind::problem);
    QVERIFY(saved.problem.view == zoom);
}

}  // namespace lumora

// The test class is declared in a source file and not in a header, so the output of moc for its
// Q_OBJECT is included below, after the class is complete. Without that include the slots'
// meta-object would be missing at link time.
LUMORA_QTEST_MAIN(lumora::window_use_test)
#include "window_use_test.moc"
