/*
 * Drives the function and method dialog through clicks, key presses and the clipboard, then
 * compares what its controls show with what reached the settings object. A test builds its own
 * settings, opens a dialog on them, finds controls by number or by shown text, and often opens a
 * second dialog on the same settings to see what was kept. The settings must outlive the dialog,
 * which works on them by reference. Where a click opens a message box, a file chooser or a
 * properties dialog, the handler is registered with when_shown before the click, because the
 * results are compared as soon as the click returns.
 */
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "numeric/formula_function.h"
#include "problem/function_method.h"
#include "ui/dialog_builder.h"
#include "ui/function_method_dialog.h"
#include "ui/method_properties_dialogs.h"
#include "ui/screen_fit.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::when_shown;

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test itself: it is called before the slot of the same name and fills the table
// whose rows that slot reads with QFETCH. The column names and types in the two must agree, or the
// fetch fails at run time.
class function_method_dialog_test : public QObject {
    Q_OBJECT

  private slots:
    void first_opening_shows_the_defaults();
    void tab_visits_the_controls_in_order();
    void arrows_move_within_a_radio_group_data();
    void arrows_move_within_a_radio_group();
    void mnemonics_check_the_radio_buttons_data();
    void mnemonics_check_the_radio_buttons();
    void no_two_controls_share_a_mnemonic();
    void opening_selects_the_entry_beginning_with_the_function_text_data();
    void opening_selects_the_entry_beginning_with_the_function_text();
    void ok_commits_the_texts_and_the_choices();
    void ok_without_a_selected_entry_gives_index_minus_one();
    void a_formula_that_does_not_read_is_refused_at_ok_data();
    void a_formula_that_does_not_read_is_refused_at_ok();
    void a_pasted_formula_is_taken_whole_up_to_its_limit_data();
    void a_pasted_formula_is_taken_whole_up_to_its_limit();
    void a_typed_formula_survives_the_buttons_and_reopening();
    void square_presets_the_fields_and_keeps_the_choices();
    void cancel_keeps_the_committed_texts_but_not_the_button_choices();
    void a_problem_file_fills_the_fields_data();
    void a_problem_file_fills_the_fields();
    void method_properties_opens_the_dialog_of_the_checked_method_data();
    void method_properties_opens_the_dialog_of_the_checked_method();
    void every_point_text_change_drops_a_pending_file();
    void typed_function_text_selects_only_an_equal_entry_data();
    void typed_function_text_selects_only_an_equal_entry();
    void filled_fields_show_their_beginning();
    void has_a_dialog_frame();
    void a_dialog_larger_than_its_screen_scrolls_data();
    void a_dialog_larger_than_its_screen_scrolls();
    void the_dialog_fits_its_screen();
};

namespace {

// Gives null if the dialog has no line edit of that number, and callers use the result unchecked.
// In the tested dialog 1012 and 1013 are the two corners and 1021 is the initial point; a
// properties dialog gives the same numbers other meanings, so the dialog passed in matters.
QLineEdit* field(const QDialog& dialog, int id) {
    return dialog.findChild<QLineEdit*>(control_name(id));
}

// The box is editable, so a test may change its text through the edit part or its selection
// through the index. The two can differ: the index is -1 while the text is a formula of the user's
// own.
QComboBox* function_box(const QDialog& dialog) {
    return dialog.findChild<QComboBox*>(control_name(1015));
}

// The order is first corner, second corner, initial point, the same as the lines of a problem
// file, so a row of expected lines can be compared with this list directly.
QStringList point_fields(const QDialog& dialog) {
    return {field(dialog, 1012)->text(), field(dialog, 1013)->text(), field(dialog, 1021)->text()};
}

// The cast gives null when the button found is not a radio button, so a wrong text ends in a null
// dereference at the caller rather than in a failed comparison.
QRadioButton* radio(const QDialog& dialog, const QString& text) {
    return qobject_cast<QRadioButton*>(button_with_text(dialog, text));
}

// Replaces the text of the function box's edit part by typing text, key by key.
void type_into_function_box(const QDialog& dialog, const QString& text) {
    // Keys go to the edit part, not to the box, so that the dialog gets the signals of a real
    // edit. Setting the text from code sends no textEdited, and the tests rely on that difference.
    QLineEdit* edit = function_box(dialog)->lineEdit();
    edit->selectAll();
    // The selection is deleted by a key of its own because text may be empty: keyClicks then sends
    // nothing, and without the Backspace the old text would stay.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The check returns from this helper only. A missing button marks the running test as failed, but
// the caller still goes on with its next line.
void click(const QDialog& dialog, const QString& text) {
    QAbstractButton* button = button_with_text(dialog, text);
    QVERIFY2(button != nullptr, qPrintable(text));
    // The click is handled before this call returns, including a modal box that it opens, so
    // callers may look at the outcome at once.
    button->click();
}

}  // namespace

void function_method_dialog_test::first_opening_shows_the_defaults() {
    Function_Method settings;
    const Function_Method_dialog dialog(settings);
    QCOMPARE(point_fields(dialog), QStringList({"-2 -2", "2 2", "-1 -1"}));
    QCOMPARE(function_box(dialog)->currentText(), QString("sum(x*x)"));
    QCOMPARE(function_box(dialog)->count(), 3);
    QCOMPARE(function_box(dialog)->itemText(2), QString("x_1*exp(-|x|^2)+sin(10*|x|^2)"));
    // Both groups start at their first button, which stands for 0 in the settings: extremum_kind 0
    // is Max and method_index 0 is Cauchy optimization. The second button of each stands for 1.
    QVERIFY(radio(dialog, "Max")->isChecked());
    QVERIFY(radio(dialog, "Cauchy optimization")->isChecked());
    QVERIFY(button_with_text(dialog, "Method properties") != nullptr);
    QVERIFY(button_with_text(dialog, "Choose a file") != nullptr);
    QVERIFY(dialog.windowTitle().isEmpty());
    // Each point field's tool tip gives the expected form with an example, and so does the
    // function box's.
    for (const int id : {1012, 1013, 1021}) {
        QVERIFY2(field(dialog, id)->toolTip().contains("e.g. "), qPrintable(QString::number(id)));
    }
    QVERIFY(function_box(dialog)->toolTip().contains("e.g. "));
}

namespace {

// The control that has the keyboard focus: a button by its text as shown, any other control by
// its object name (the edit part of the function box by the box's).
QString focused_control() {
    // Null while no window of the application is active, which is why the tests wait in
    // shown_with_focus before they use it.
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) {
        return "(none)";
    }
    // The focus lies in the box's line edit, whose parent is the box. For a widget without such a
    // parent the cast gives null and the widget itself is kept.
    if (auto* box = qobject_cast<QComboBox*>(focused->parentWidget())) {
        focused = box;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
        // The text is compared as shown, so the tests can write Min although the button's own text
        // also carries an ampersand for its mnemonic.
        return testing::shown_text(button->text());
    }
    return focused->objectName();
}

// Shows dialog and waits until it has the keyboard focus, which starts on its first tab stop.
bool shown_with_focus(QDialog& dialog) {
    dialog.show();
    // Two waits, because the window can become active before a widget in it has the focus. Once
    // both succeed, callers can hand the focus widget to keyClick without a null check.
    return QTest::qWaitForWindowActive(&dialog) &&
           QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; });
}

}  // namespace

void function_method_dialog_test::tab_visits_the_controls_in_order() {
    Function_Method settings;
    Function_Method_dialog dialog(settings);
    QVERIFY(shown_with_focus(dialog));
    // Each radio group is one stop, at its checked button; Shift+Tab goes back the same way.
    const QStringList order = {
        "OK",           "Cancel", "control_1012",        "control_1013",      "Square",
        "control_1015", "Max",    "Cauchy optimization", "Method properties", "Choose a file",
        "control_1021"};
    // The list starts with the control focused before any key. Eleven Tabs therefore give twelve
    // names, and the last must be OK again, which shows that the round closes.
    QStringList forward = {focused_control()};
    for (qsizetype stop = 0; stop < order.size(); ++stop) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focused_control();
    }
    QCOMPARE(forward, order + QStringList{"OK"});
    QStringList backward;
    for (qsizetype stop = 0; stop < order.size(); ++stop) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // The walk starts at OK, so the first Shift+Tab lands on control_1021 and the last on OK.
        // Putting each name in front turns the backward walk into the forward order, ready to
        // compare.
        backward.prepend(focused_control());
    }
    QCOMPARE(backward, order);
}

void function_method_dialog_test::arrows_move_within_a_radio_group_data() {
    QTest::addColumn<int>("tabs");  // from OK to the group
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The arrow towards the second button, and the one back: the buttons stand side by side
    // in the first group, one below the other in the second.
    QTest::addColumn<int>("onward");
    QTest::addColumn<int>("back");
    // The number of Tabs follows the tab order: Cancel 1, the two corners 2 and 3, Square 4, the
    // function box 5, Max 6, and Cauchy optimization 7. A control added before the groups changes
    // both numbers.
    QTest::newRow("Max or min") << 6 << "Max"
                                << "Min" << int(Qt::Key_Right) << int(Qt::Key_Left);
    QTest::newRow("method") << 7 << "Cauchy optimization"
                            << "Random optimization" << int(Qt::Key_Down) << int(Qt::Key_Up);
}

void function_method_dialog_test::arrows_move_within_a_radio_group() {
    QFETCH(int, tabs);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, onward);
    QFETCH(int, back);
    Function_Method settings;
    Function_Method_dialog dialog(settings);
    QVERIFY(shown_with_focus(dialog));
    for (int tab = 0; tab < tabs; ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(focused_control(), first);
    // An arrow moves to the other button of the group and checks it; the way back checks the
    // first again. Neither leaves the group.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(onward));
    QCOMPARE(focused_control(), second);
    QVERIFY(radio(dialog, second)->isChecked());
    QVERIFY(!radio(dialog, first)->isChecked());
    // Pressed again at the last button of the group, the same arrow has nowhere to go: the focus
    // must neither wrap to the first button nor pass into the next group.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(onward));
    QCOMPARE(focused_control(), second);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(back));
    QCOMPARE(focused_control(), first);
    QVERIFY(radio(dialog, first)->isChecked());
    // Tab comes back into the group at the button checked last.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(onward));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused_control(), second);
    // OK from the keyboard commits the choice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The second button stands for 1 in either group, so the row only decides which setting to
    // read: extremum_kind for Min, method_index for Random optimization.
    QCOMPARE(first == "Max" ? settings.extremum_kind : settings.method_index, 1);
}

// One row for each radio button. The letter must match the one marked in the button's text, so
// changing a mnemonic in the dialog means changing it here too.
void function_method_dialog_test::mnemonics_check_the_radio_buttons_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::newRow("Alt+I") << int(Qt::Key_I) << "Min";
    QTest::newRow("Alt+A") << int(Qt::Key_A) << "Max";
    QTest::newRow("Alt+R") << int(Qt::Key_R) << "Random optimization";
    QTest::newRow("Alt+C") << int(Qt::Key_C) << "Cauchy optimization";
}

void function_method_dialog_test::mnemonics_check_the_radio_buttons() {
    QFETCH(int, key);
    QFETCH(QString, button);
    // The other button of the group is checked at first.
    Function_Method settings;
    // For the row Max this is true and both settings become 1, so Min and Random optimization are
    // checked and Alt+A has something to change. For Min it is false and Max is checked. Setting
    // both groups alike does no harm, as only the group of the button is looked at.
    const bool first_of_group = button == "Max" || button == "Cauchy optimization";
    settings.extremum_kind = first_of_group ? 1 : 0;
    settings.method_index = first_of_group ? 1 : 0;
    Function_Method_dialog shown(settings);
    QVERIFY(shown_with_focus(shown));
    // Without this check the test could pass on a button that was checked from the start, with the
    // key doing nothing.
    QVERIFY(!radio(shown, button)->isChecked());
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(focused_control(), button);
    // The button is clicked as a click would show it, pressed for a moment.
    QTRY_VERIFY(radio(shown, button)->isChecked());
}

void function_method_dialog_test::no_two_controls_share_a_mnemonic() {
    Function_Method settings;
    const Function_Method_dialog dialog(settings);
    // One place for each letter from a to z, holding the text of the button that claimed it, so
    // that a clash can name both buttons.
    QStringList owners(26);
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        const QString text = button->text();
        // The mark is the ampersand directly before the mnemonic letter. Buttons without one are
        // passed over.
        const qsizetype mark = text.indexOf(QRegularExpression("&[^&]"));
        if (mark < 0) {
            continue;
        }
        const int letter = text[mark + 1].toLower().unicode() - 'a';
        QVERIFY2(owners[letter].isEmpty(), qPrintable(owners[letter] + " and " + text));
        owners[letter] = text;
    }
    // Exactly four ampersands over all the collected texts: the four radio buttons have a mnemonic
    // and no other button does. This also catches a loop that found no buttons at all, which would
    // otherwise pass.
    QCOMPARE(owners.join(QString()).count(u'&'), 4);
}

void function_method_dialog_test::
    opening_selects_the_entry_beginning_with_the_function_text_data() {
    QTest::addColumn<QString>("function_text");
    QTest::addColumn<int>("selected");
    QTest::newRow("first entry") << "sum(x*x)" << 0;
    // This whole text is also the beginning of the third entry, so expecting 1 shows that the
    // longer entry is not taken in its place.
    QTest::newRow("second entry") << "x_1*exp(-|x|^2)" << 1;
    QTest::newRow("third entry") << "x_1*exp(-|x|^2)+sin(10*|x|^2)" << 2;
    // Each entry begins with the empty text, so this row pins down which one is found: entry 1,
    // not entry 0.
    QTest::newRow("empty text finds entry 1 first") << "" << 1;
    // Any other text is a formula, shown as it stands with no entry selected, even where it
    // begins an entry.
    QTest::newRow("a formula") << "cos(x)" << -1;
    QTest::newRow("a formula that begins an entry") << "x_1" << -1;
    QTest::newRow("a formula that begins an entry, case aside") << "SUM" << -1;
}

void function_method_dialog_test::opening_selects_the_entry_beginning_with_the_function_text() {
    QFETCH(QString, function_text);
    QFETCH(int, selected);
    Function_Method settings;
    settings.function_text = function_text.toStdString();
    const Function_Method_dialog dialog(settings);
    // Index and text are checked separately, since an editable box can show an entry's text with
    // nothing selected. For the empty text the box must show entry 1 in full, not an empty line.
    QCOMPARE(function_box(dialog)->currentIndex(), selected);
    QCOMPARE(function_box(dialog)->currentText(),
             selected < 0 ? function_text : function_box(dialog)->itemText(selected));
}

void function_method_dialog_test::ok_commits_the_texts_and_the_choices() {
    Function_Method settings;
    // Cleared first, so that the 1 expected after OK can only come from the dialog.
    settings.map_outdated = 0;
    // Stands for a comparison of two methods, neither of them the one checked below, so that the
    // last check can tell whether OK replaced the list.
    settings.methods = {method_kind::bfgs, method_kind::cauchy};
    Function_Method_dialog dialog(settings);
    dialog.show();
    field(dialog, 1012)->setText("-1 -3");
    field(dialog, 1013)->setText("3 1");
    // Three numbers against corners of two coordinates: the committed point is 0.5 and 0.25, and
    // the surplus 9 is not taken into it.
    field(dialog, 1021)->setText("0.5 0.25 9");
    function_box(dialog)->setCurrentIndex(2);
    radio(dialog, "Min")->click();
    radio(dialog, "Random optimization")->click();
    click(dialog, "OK");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.first_corner_text, std::string("-1 -3"));
    QCOMPARE(settings.second_corner_text, std::string("3 1"));
    QCOMPARE(settings.initial_point, (RealVector{0.5, 0.25}));
    QCOMPARE(settings.function_text, std::string("x_1*exp(-|x|^2)+sin(10*|x|^2)"));
    QCOMPARE(settings.function_index, 2);
    QCOMPARE(settings.extremum_kind, 1);
    QCOMPARE(settings.method_index, 1);
    QCOMPARE(settings.map_outdated, 1);
    // The checked method is what runs next, not an opened document's comparison.
    QCOMPARE(methods_to_run(settings), std::vector<method_kind>{method_kind::random});
}

void function_method_dialog_test::ok_without_a_selected_entry_gives_index_minus_one() {
    Function_Method settings;
    // The dialog opens on a formula that is no entry, so nothing is selected from the start. That
    // is needed because setEditText does not drop an existing selection the way typed keys do.
    settings.function_text = "x_2";
    Function_Method_dialog dialog(settings);
    function_box(dialog)->setEditText("x_1-x_2");
    click(dialog, "OK");
    QCOMPARE(settings.function_index, -1);
    QCOMPARE(settings.function_text, std::string("x_1-x_2"));
}

void function_method_dialog_test::a_formula_that_does_not_read_is_refused_at_ok_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("message");
    // Positions count from 1. This formula has six characters and ends where an operand is due,
    // hence position 7; in x=x+1 the sign is the second character, hence position 2.
    QTest::newRow("unreadable") << "x_1^2+"
                                << "Cannot read the function: unexpected end of the formula at "
                                   "position 7.";
    // The number of coordinates comes from the corner fields, which hold two numbers each here.
    // The formula reads well in itself and is refused only against the points.
    QTest::newRow("a variable too many") << "x_1*x_3"
                                         << "The function uses x_3, but the points have 2 "
                                            "coordinates.";
    QTest::newRow("an assignment") << "x=x+1"
                                   << "Cannot read the function: an assignment \"=\" at position "
                                      "2 (write \"==\" to compare).";
}

void function_method_dialog_test::a_pasted_formula_is_taken_whole_up_to_its_limit_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    // Beyond a point field's 249 characters and a line edit's usual 32767.
    QTest::newRow("40000 characters") << 40000 << QString();
    QTest::newRow("the limit") << int(formula_length_limit) << QString();
    // The row asks for 65636 characters, but the message speaks of 65537: the box keeps one
    // character more than the limit, and that shortened text is what OK sees and counts.
    QTest::newRow("beyond the limit")
        << int(formula_length_limit) + 100
        << "Cannot read the function: it has 65537 characters, and a formula may have at most "
           "65536.";
}

// A long formula, pasted as a person would, reaches the settings whole; one beyond the limit is
// refused with the reason instead of being cut.
void function_method_dialog_test::a_pasted_formula_is_taken_whole_up_to_its_limit() {
    QFETCH(int, length);
    QFETCH(QString, message);
    QString formula = "x_1";
    // Starts with 3 characters and adds 6 at a time while they fit. For 40000 that makes 6666
    // additions and 39999 characters.
    while (formula.size() + 6 <= length) {
        formula += "+(x_2)";
    }
    // Spaces fill the rest, one for a length of 40000, so the formula has exactly the length asked
    // for and still reads. They are part of the text and must reach the settings too.
    formula += QString(length - formula.size(), ' ');
    Function_Method settings;
    Function_Method_dialog dialog(settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* edit = function_box(dialog)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // The paste goes through the system clipboard, whose former content is lost, and with the old
    // text selected it replaces the default function rather than adding to it.
    QGuiApplication::clipboard()->setText(formula);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The box holds one character beyond the limit, so that OK can tell a longer text.
    QCOMPARE(edit->text().size(), std::min<qsizetype>(length, formula_length_limit + 1));
    // A refusal shows a message box; the watch for it is set only then, as it would otherwise
    // outlive this test and take the next one's box.
    QString shown;
    if (!message.isEmpty()) {
        when_shown<QMessageBox>([&shown](QMessageBox& box) {
            shown = box.text();
            box.button(QMessageBox::Ok)->click();
        });
    }
    click(dialog, "OK");
    QCOMPARE(shown, message);
    if (message.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The sizes come first, so that a shortened text is reported as two numbers and not as two
        // very long strings.
        QCOMPARE(settings.function_text.size(), std::size_t(length));
        QCOMPARE(settings.function_text, formula.toStdString());
    } else {
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(settings.function_text, std::string("sum(x*x)"));
    }
}

// The message box says why; the dialog stays open with the function box focused, and nothing
// is committed until a formula reads.
void function_method_dialog_test::a_formula_that_does_not_read_is_refused_at_ok() {
    QFETCH(QString, formula);
    QFETCH(QString, message);
    Function_Method settings;
    settings.map_outdated = 0;
    Function_Method_dialog dialog(settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A corner and a radio button are changed along with the formula, so that the checks after the
    // refusal can show that none of the three was committed.
    field(dialog, 1012)->setText("-3 -3");
    radio(dialog, "Min")->click();
    type_into_function_box(dialog, formula);
    QString shown;
    when_shown<QMessageBox>([&shown](QMessageBox& box) {
        shown = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    click(dialog, "OK");
    QCOMPARE(shown, message);
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that nobody has closed yet, so this line alone
    // proves little; together with the visibility check before it, it says that the dialog is
    // still open and not accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The widget that has the focus once the dialog is active again.
    QVERIFY(dialog.focusWidget() == function_box(dialog) ||
            dialog.focusWidget() == function_box(dialog)->lineEdit());
    QCOMPARE(settings.function_text, std::string("sum(x*x)"));
    QCOMPARE(settings.first_corner_text, std::string("-2 -2"));
    QCOMPARE(settings.extremum_kind, 0);
    QCOMPARE(settings.map_outdated, 0);

    // Mended, it is committed.
    type_into_function_box(dialog, "x_1*x_2");
    click(dialog, "OK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.function_text, std::string("x_1*x_2"));
    // Min was chosen before the refusal and not touched since, so its arrival now shows that the
    // refusal left the controls as they were.
    QCOMPARE(settings.extremum_kind, 1);
}

// A typed formula is the user's work: "Square", "Choose a file" and "Method properties" keep
// it in the box, and the next opening shows it again.
void function_method_dialog_test::a_typed_formula_survives_the_buttons_and_reopening() {
    Function_Method settings;
    const QString formula = "(1-x)^2+100*(y-x^2)^2";
    {
        // The block ends this dialog's life before the settings are read and the next dialog
        // opens, so that what is shown again can only have come through the settings.
        Function_Method_dialog dialog(settings);
        dialog.show();
        type_into_function_box(dialog, formula);
        click(dialog, "Square");
        QCOMPARE(function_box(dialog)->currentText(), formula);
        // The chooser is cancelled: what counts here is that the way there and back does not put
        // an entry's text in place of the formula.
        when_shown<QFileDialog>([](QFileDialog& chooser) { chooser.reject(); });
        click(dialog, "Choose a file");
        QCOMPARE(function_box(dialog)->currentText(), formula);
        when_shown<property_dialog>([](property_dialog& properties) { properties.reject(); });
        click(dialog, "Method properties");
        QCOMPARE(function_box(dialog)->currentText(), formula);
        QCOMPARE(function_box(dialog)->currentIndex(), -1);
        click(dialog, "OK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(settings.function_text, formula.toStdString());
    QCOMPARE(settings.function_index, -1);
    const Function_Method_dialog again(settings);
    QCOMPARE(function_box(again)->currentText(), formula);
    QCOMPARE(function_box(again)->currentIndex(), -1);
}

void function_method_dialog_test::square_presets_the_fields_and_keeps_the_choices() {
    Function_Method settings;
    Function_Method_dialog dialog(settings);
    radio(dialog, "Min")->click();
    field(dialog, 1012)->setText("5 5");
    // Unlike typed keys, this sends no textEdited signal, so the dialog does not take the text for
    // the user's formula and Square may replace it.
    function_box(dialog)->setEditText("typed text");
    click(dialog, "Square");
    // Square also overwrites the corner set to 5 5, and its initial point 1 1 differs from the
    // default -1 -1, which tells the preset from a mere return to the defaults.
    QCOMPARE(point_fields(dialog), QStringList({"-2 -2", "2 2", "1 1"}));
    QVERIFY(radio(dialog, "Min")->isChecked());
    // The text was set without an edit, so entry 0 stays selected: the exchange towards the
    // controls selects it again.
    QCOMPARE(function_box(dialog)->currentText(), QString("sum(x*x)"));
    // Square has filled the controls only. The initial point in the settings keeps its old text
    // until OK.
    QCOMPARE(settings.initial_text, std::string("-1 -1"));
}

void function_method_dialog_test::cancel_keeps_the_committed_texts_but_not_the_button_choices() {
    Function_Method settings;
    settings.map_outdated = 0;
    // A list that differs from the checked method, so that a cancel which committed the method
    // would show.
    settings.methods = {method_kind::random, method_kind::cauchy};
    {
        Function_Method_dialog dialog(settings);
        dialog.show();
        radio(dialog, "Min")->click();
        click(dialog, "Square");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QCOMPARE(settings.methods,
             (std::vector<method_kind>{method_kind::random, method_kind::cauchy}));
    QCOMPARE(settings.initial_text, std::string("-1 -1"));
    QCOMPARE(settings.initial_point, (RealVector{-1, -1}));
    QCOMPARE(settings.map_outdated, 0);
    const Function_Method_dialog reopened(settings);
    // The default is Max, so Min here means that the choice outlived the Escape, while the texts
    // set by Square are gone: the initial point reads -1 -1 again, not 1 1.
    QVERIFY(radio(reopened, "Min")->isChecked());
    QCOMPARE(point_fields(reopened), QStringList({"-2 -2", "2 2", "-1 -1"}));
}

void function_method_dialog_test::a_problem_file_fills_the_fields_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("fields");  // empty: "Insufficient file information!"
    QTest::newRow("three lines") << QByteArray("0 0\n3 4\n1 1\n")
                                 << QStringList{"0 0", "3 4", "1 1"};
    // The carriage returns must not end up in the fields, and the line after the third is ignored
    // even though it holds no numbers.
    QTest::newRow("carriage returns, a fourth line")
        << QByteArray("-1 -1\r\n1 1\r\n0.5 0.5\r\nletters\r\n")
        << QStringList{"-1 -1", "1 1", "0.5 0.5"};
    // One line short: the dialog reports it and leaves all three fields alone instead of filling
    // the first two.
    QTest::newRow("two lines") << QByteArray("0 0\n3 4\n") << QStringList{};
}

void function_method_dialog_test::a_problem_file_fills_the_fields() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, fields);
    const testing::temporary_working_directory directory;
    const QString path = directory.file("problem.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out what QFile still buffers, so the dialog finds the whole content when it
    // reads the file.
    file.close();

    Function_Method settings;
    Function_Method_dialog dialog(settings);
    dialog.show();
    QString message;
    const bool too_short = fields.isEmpty();
    when_shown<QFileDialog>([&path, &message, too_short](QFileDialog& chooser) {
        // The handler for the message box is set inside the one for the chooser, before the file
        // is chosen, so it is already waiting when the box comes up. It is set only in rows that
        // expect the box, because an unused one would catch a box of a later test.
        if (too_short) {
            when_shown<QMessageBox>([&message](QMessageBox& box) {
                message = box.text();
                box.button(QMessageBox::Ok)->click();
            });
        }
        testing::choose_file(chooser, path);
    });
    click(dialog, "Choose a file");

    if (too_short) {
        QCOMPARE(message, QString("Insufficient file information!"));
        QCOMPARE(point_fields(dialog), QStringList({"-2 -2", "2 2", "-1 -1"}));
    } else {
        QCOMPARE(point_fields(dialog), fields);
        QVERIFY(message.isEmpty());
    }
    // Whether the file was taken or refused, its path must not stay behind in the settings as a
    // file still to be read.
    QVERIFY(settings.file_path.empty());
}

void function_method_dialog_test::method_properties_opens_the_dialog_of_the_checked_method_data() {
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("group_title");
    QTest::newRow("Cauchy") << "Cauchy optimization"
                            << "Cauchy optimization properties";
    QTest::newRow("random search") << "Random optimization"
                                   << "Random optimization parameters";
}

void function_method_dialog_test::method_properties_opens_the_dialog_of_the_checked_method() {
    QFETCH(QString, checked);
    QFETCH(QString, group_title);
    Function_Method settings;
    settings.method_index = checked == "Cauchy optimization" ? 1 : 0;  // the other one at first
    Function_Method_dialog dialog(settings);
    dialog.show();
    radio(dialog, checked)->click();
    QString shown_group;
    when_shown<property_dialog>([&shown_group](property_dialog& properties) {
        const auto groups = properties.findChildren<QGroupBox*>();
        // The title of the first group box tells the two properties dialogs apart. An empty text
        // stands for a dialog without groups, so the comparison fails instead of reading from an
        // empty list.
        shown_group = groups.isEmpty() ? QString() : groups.front()->title();
        // In these dialogs the number 1021 belongs to another field: the maximum number of
        // iterations for Cauchy, the radius for the random search. The 42 typed here is looked for
        // in the matching setting.
        field(properties, 1021)->setText("42");
        click(properties, "OK");
    });
    click(dialog, "Method properties");
    QCOMPARE(shown_group, group_title);
    QCOMPARE(checked == "Cauchy optimization" ? settings.cauchy_dialog.max_iterations
                                              : settings.random_dialog.radius,
             42.0);
    QVERIFY(radio(dialog, checked)->isChecked());
}

void function_method_dialog_test::every_point_text_change_drops_a_pending_file() {
    Function_Method settings;
    Function_Method_dialog dialog(settings);
    for (const int id : {1012, 1013, 1021}) {
        // Set anew for each field, since the change to the field before has already cleared it. A
        // change made from code is enough; no key press is needed.
        settings.file_path = "pending.txt";
        field(dialog, id)->setText(field(dialog, id)->text() + " 1");
        QVERIFY(settings.file_path.empty());
    }
}

void function_method_dialog_test::typed_function_text_selects_only_an_equal_entry_data() {
    QTest::addColumn<int>("selected_before");
    QTest::addColumn<QStringList>("typed");  // each replaces the box's text in turn
    QTest::addColumn<int>("selected");       // after typing, and the index that OK stores
    QTest::addColumn<int>("reopened");       // selected when the dialog opens again
    const QString third = "x_1*exp(-|x|^2)+sin(10*|x|^2)";
    QTest::newRow("a formula") << 1 << QStringList{"x_1+x_2"} << -1 << -1;
    // Typed key by key, this text is equal to entry 1 once x_1*exp(-|x|^2) is complete, and then
    // goes on to become entry 2. Only the last match may remain selected.
    QTest::newRow("an entry's text") << 0 << QStringList{third} << 2 << 2;
    QTest::newRow("back to an entry's text") << 1 << QStringList{"x_1+x_2", "sum(x*x)"} << 0 << 0;
    QTest::newRow("back to the selected entry's text")
        << 1 << QStringList{"x_1+x_2", "x_1*exp(-|x|^2)"} << 1 << 1;
    // A formula reopens as it was typed, even where it begins an entry.
    QTest::newRow("a formula that begins an entry") << 0 << QStringList{"x_1"} << -1 << -1;
    // The space at the end makes it a different text: the comparison does not trim, and the
    // formula is stored and shown again with its space.
    QTest::newRow("an entry's text and more") << 0 << QStringList{"sum(x*x) "} << -1 << -1;
    // Reopening selects the first entry that begins with the empty text.
    QTest::newRow("emptied") << 2 << QStringList{""} << -1 << 1;
}

void function_method_dialog_test::typed_function_text_selects_only_an_equal_entry() {
    QFETCH(int, selected_before);
    QFETCH(QStringList, typed);
    QFETCH(int, selected);
    QFETCH(int, reopened);
    Function_Method settings;
    settings.function_index = selected_before;
    // Index and text are set as a pair, as OK would leave them. The bounds check of at() stops a
    // row that names an entry which does not exist.
    settings.function_text = std::string(function_entries.at(std::size_t(selected_before)));
    {
        Function_Method_dialog dialog(settings);
        dialog.show();
        QCOMPARE(function_box(dialog)->currentIndex(), selected_before);
        for (const QString& text : typed) {
            type_into_function_box(dialog, text);
        }
        QCOMPARE(function_box(dialog)->currentIndex(), selected);
        // Typing must not complete or replace the text, even where it matches an entry or begins
        // one.
        QCOMPARE(function_box(dialog)->currentText(), typed.back());
        click(dialog, "OK");
    }
    QCOMPARE(settings.function_index, selected);
    QCOMPARE(settings.function_text, typed.back().toStdString());

    const Function_Method_dialog again(settings);
    QCOMPARE(function_box(again)->currentIndex(), reopened);
    // For the emptied row the two openings differ: OK stores an empty text with index -1, and the
    // next dialog selects entry 1 and shows its text.
    QCOMPARE(function_box(again)->currentText(),
             reopened < 0 ? typed.back() : function_box(again)->itemText(reopened));
}

void function_method_dialog_test::filled_fields_show_their_beginning() {
    const testing::temporary_working_directory directory;
    const QString path = directory.file("problem.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "-10.125 -20.25 -30.5 -40.75 -50.875\n10.125 20.25 30.5 40.75 50.875\n"
        "1 -0.1 0.25 0.33 0.4444444 0.55555\n");
    file.close();

    Function_Method settings;
    // Long enough to overrun its field. QLineEdit leaves the cursor behind the last character when
    // its text is set, so without a step back to the start the field would show the end of the
    // text.
    settings.initial_text = "1 -0.1 0.25 0.33 0.4444444 0.55555 0.666666 0.7777777";
    settings.function_text = "x_1*exp(-|x|^2)+sin(10*|x|^2)";
    Function_Method_dialog dialog(settings);
    dialog.show();
    // Reads the positions afresh at each call, so one lambda serves after all three ways of
    // filling the fields: opening, Square and a chosen file.
    const auto cursors = [&dialog] {
        return QList<int>{field(dialog, 1012)->cursorPosition(),
                          field(dialog, 1013)->cursorPosition(),
                          field(dialog, 1021)->cursorPosition(),
                          function_box(dialog)->lineEdit()->cursorPosition()};
    };
    const QList<int> at_start{0, 0, 0, 0};
    QCOMPARE(cursors(), at_start);
    click(dialog, "Square");
    QCOMPARE(cursors(), at_start);
    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    click(dialog, "Choose a file");
    // Makes sure that the file was really taken in. Otherwise the cursors could still stand at 0
    // from the Square before it.
    QCOMPARE(field(dialog, 1021)->text(), QString("1 -0.1 0.25 0.33 0.4444444 0.55555"));
    QCOMPARE(cursors(), at_start);
}

void function_method_dialog_test::has_a_dialog_frame() {
    Function_Method settings;
    Function_Method_dialog dialog(settings);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // "Domain" stands one text line below the top of "Function properties".
    QCOMPARE(testing::titles_over_frame_lines(dialog), QStringList());
}

void function_method_dialog_test::a_dialog_larger_than_its_screen_scrolls_data() {
    QTest::addColumn<QSize>("available");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("a screen that holds it") << QSize(1024, 768) << false;
    // 1024 x 768 pixels at scale 2.
    QTest::newRow("too narrow") << QSize(512, 384) << true;
    QTest::newRow("too narrow and too low") << QSize(400, 200) << true;
}

void function_method_dialog_test::a_dialog_larger_than_its_screen_scrolls() {
    QFETCH(QSize, available);
    QFETCH(bool, scrolls);
    Function_Method settings;
    Function_Method_dialog dialog(settings);
    const QSize needed = dialog.size();
    // Size and tab order are taken before the fitting, which may move the controls into a scroll
    // area and must not change their order.
    const QStringList order = testing::tab_order(dialog);
    // The available size is passed in, so the rows can ask for screens other than the one the test
    // runs on.
    fit_dialog_on_screen(dialog, available);
    QCOMPARE(dialog.findChild<QScrollArea*>() != nullptr, scrolls);
    QVERIFY(dialog.width() <= available.width() * 9 / 10);
    QVERIFY(dialog.height() <= available.height() * 9 / 10);
    // The fitted dialog must have a fixed size too, whether or not it scrolls.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    if (!scrolls) {
        QCOMPARE(dialog.size(), needed);
    }
    // Every control is still there, in the same tab order, and Tab brings each into sight.
    QCOMPARE(testing::tab_order(dialog), order);
    QVERIFY(shown_with_focus(dialog));
    for (qsizetype stop = 0; stop < order.size(); ++stop) {
        QWidget* focused = QApplication::focusWidget();
        // A field is in sight when its cursor is, as a scroll area shows one.
        const QRect cursor = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Both rectangles are turned into the dialog's coordinates. A line edit counts with its
        // cursor alone, since a field wider than the view could never be wholly in sight; any
        // other control must be seen in full.
        const QRect seen = qobject_cast<QLineEdit*>(focused) != nullptr
                               ? QRect(focused->mapTo(&dialog, cursor.topLeft()), cursor.size())
                               : QRect(focused->mapTo(&dialog, QPoint(0, 0)), focused->size());
        QVERIFY2(dialog.rect().contains(seen), qPrintable(focused_control()));
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // The keys still work the dialog: Min, then OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(radio(dialog, "Min")->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.extremum_kind, 1);
}

void function_method_dialog_test::the_dialog_fits_its_screen() {
    // On whatever screen the test runs (ctest runs it on 1024 x 768 at scale 2 too), the dialog
    // opened over a window stands wholly on the screen.
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Function_Method settings;
    // The window is passed as parent, so the dialog is placed in relation to it and not on its
    // own.
    Function_Method_dialog dialog(settings, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Asked for after the dialog is exposed, when its screen and the frame around it are known.
    // The frame geometry includes the title bar, which must be on the screen as well, and the
    // available area leaves out space that the desktop keeps for itself.
    const QRect available = dialog.screen()->availableGeometry();
    QVERIFY2(available.contains(dialog.frameGeometry()),
             qPrintable(QString("%1 x %2 at %3, %4 on %5 x %6")
                            .arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())
                            .arg(dialog.frameGeometry().x())
                            .arg(dialog.frameGeometry().y())
                            .arg(available.width())
                            .arg(available.height())));
}

}  // namespace lumora

// The moc output is included after this line because the class with Q_OBJECT is defined in a
// source file and not in a header; without it the class's meta-object would not link.
LUMORA_QTEST_MAIN(lumora::function_method_dialog_test)
#include "function_method_dialog_test.moc"
