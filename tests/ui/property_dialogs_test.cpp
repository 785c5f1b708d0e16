/*
 * Drives the dialogs for the Cauchy and random method properties as a user would: a test builds a
 * dialog on a properties object, finds the line edits by control id, types or presses a key, and
 * compares that object or the dialog's look with what is expected. Position i in a list of texts,
 * tips or values belongs to entry i of property_field_ids, which serves both dialogs. One
 * data-driven test covers OK for both and pins down the reading order: fields are stored one at a
 * time, so a failure keeps what was read before it.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "problem/method_properties.h"
#include "problem/property_exchange.h"
#include "ui/dialog_builder.h"
#include "ui/method_properties_dialogs.h"
#include "ui_test_support.h"

namespace lumora {

using testing::button_with_text;
using testing::when_shown;

// QtTest runs the private slots in the order declared here and calls the slot with the suffix
// _data first, to supply the rows for its namesake.
class property_dialogs_test : public QObject {
    Q_OBJECT

  private slots:
    void first_opening_shows_the_defaults();
    void ok_reads_the_fields_until_the_first_failure_data();
    void ok_reads_the_fields_until_the_first_failure();
    void cancel_reads_nothing();
    void fields_show_their_beginning_in_a_dialog_frame();
};

namespace {

// Callers use the result unchecked, and findChild() gives null for an unknown name, so pass only
// ids the dialog has.
QLineEdit* field(const QDialog& dialog, int id) {
    return dialog.findChild<QLineEdit*>(control_name(id));
}

QStringList field_texts(const QDialog& dialog) {
    QStringList texts;
    for (const int id : property_field_ids) {
        texts << field(dialog, id)->text();
    }
    return texts;
}

}  // namespace

void property_dialogs_test::first_opening_shows_the_defaults() {
    Cauchy_properties cauchy;
    // The dialog is a temporary; field_texts() copies the strings out before it is destroyed at
    // the end of the statement.
    QCOMPARE(field_texts(Cauchy_properties_dialog(cauchy)),
             QStringList({"1e-07", "1e-10", "100000000", "0"}));
    random_properties random;
    const random_properties_dialog dialog(random);
    QCOMPARE(field_texts(dialog), QStringList({"0.1", "100", "0.01", "0"}));
    // Each field's tool tip gives the expected form with the default as the example.
    const QStringList cauchy_tips = {
        "A number, e.g. 1e-07: ", "A number, e.g. 1e-10: ", "A whole number, e.g. 100000000: ",
        "A whole number, e.g. 1000000: "};
    // The last entry of both tip lists departs from the rule above: the budget's default is 0, but
    // its example is 1000000.
    const QStringList random_tips = {
        "A number from 0 to 1, e.g. 0.1: ", "A whole number, e.g. 100: ", "A number, e.g. 0.01: ",
        "A whole number, e.g. 1000000: "};
    const Cauchy_properties_dialog cauchy_dialog(cauchy);
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(field(cauchy_dialog, property_field_ids[i])->toolTip().startsWith(cauchy_tips[i]),
                 qPrintable(field(cauchy_dialog, property_field_ids[i])->toolTip()));
        QVERIFY2(field(dialog, property_field_ids[i])->toolTip().startsWith(random_tips[i]),
                 qPrintable(field(dialog, property_field_ids[i])->toolTip()));
    }
    // The radius stands above the count, yet Tab reaches the count first; the budget comes
    // last, below the group.
    QCOMPARE(testing::tab_order(dialog),
             QStringList(
                 {"OK", "Cancel", "control_1012", "control_1013", "control_1021", "control_1022"}));
    QCOMPARE(testing::tab_order(cauchy_dialog),
             QStringList(
                 {"OK", "Cancel", "control_1012", "control_1013", "control_1021", "control_1022"}));
}

void property_dialogs_test::ok_reads_the_fields_until_the_first_failure_data() {
    QTest::addColumn<bool>("random");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");  // empty: the dialog closes with OK
    QTest::addColumn<int>("failed_field");
    // All four members after OK, in field order. Fields after the failed one keep their defaults.
    QTest::addColumn<QList<double>>("stored");

    // A leading blank and trailing text are accepted: "99.9 runs" is read as 99.9, and the
    // fraction stays although the tool tip asks for a whole number.
    QTest::newRow("cauchy, all read") << false << QStringList{" 2e-3", "7", "99.9 runs", "0"} << ""
                                      << 0 << QList<double>{2e-3, 7, 99.9, 0};
    // 0.5 is stored, "abc" stops the reading at 1013, and so the valid "12" after it is not taken:
    // the last three values are the defaults.
    QTest::newRow("cauchy, letters in 1013")
        << false << QStringList{"0.5", "abc", "12", "0"} << "Enter a number." << 1013
        << QList<double>{0.5, 1e-10, 1e8, 0};
    QTest::newRow("cauchy, a budget") << false << QStringList{"1e-7", "1e-10", "1e8", "250000"}
                                      << "" << 0 << QList<double>{1e-7, 1e-10, 1e8, 250000};
    QTest::newRow("random, 0.5 and letters") << true << QStringList{"0.5 xyz", "50", "0.2", "0"}
                                             << "" << 0 << QList<double>{0.5, 50, 0.2, 0};
    // This row and the next show that the range for the mixture includes both of its ends.
    QTest::newRow("random, mixture 0")
        << true << QStringList{"0", "1", "2", "0"} << "" << 0 << QList<double>{0, 1, 2, 0};
    QTest::newRow("random, mixture 1")
        << true << QStringList{"1", "1", "2", "0"} << "" << 0 << QList<double>{1, 1, 2, 0};
    // Text that is a number is stored before its range is checked, so 1.5 stays in the object
    // although it is refused; 7 and 0.5 are not reached, leaving 100 and 0.01.
    QTest::newRow("random, mixture 1.5 stored before the check")
        << true << QStringList{"1.5", "7", "0.5", "0"} << "Enter a number between 0 and 1." << 1012
        << QList<double>{1.5, 100, 0.01, 0};
    // An empty field counts as no number rather than as 0, so the radius keeps its default 0.01
    // while 0.3 and 7 before it are stored.
    QTest::newRow("random, empty radius")
        << true << QStringList{"0.3", "7", "", "0"} << "Enter a number." << 1021
        << QList<double>{0.3, 7, 0.01, 0};
    QTest::newRow("random, negative budget") << true << QStringList{"0.3", "7", "0.2", "-5"}
                                             << "Enter a number between 0 and 1.84467440737096e+19."
                                             << 1022 << QList<double>{0.3, 7, 0.2, -5};
}

void property_dialogs_test::ok_reads_the_fields_until_the_first_failure() {
    QFETCH(bool, random);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(int, failed_field);
    QFETCH(QList<double>, stored);

    // Both objects are declared before the dialog so that they outlive it; OK writes into the one
    // the dialog was built on.
    Cauchy_properties cauchy;
    random_properties random_search;
    std::unique_ptr<QDialog> dialog;
    if (random) {
        dialog = std::make_unique<random_properties_dialog>(random_search);
    } else {
        dialog = std::make_unique<Cauchy_properties_dialog>(cauchy);
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    for (int i = 0; i < 4; ++i) {
        field(*dialog, property_field_ids[i])->setText(typed[i]);
    }

    QString shown;
    if (!message.isEmpty()) {
        // This must be set up before the click: the text is compared straight after click()
        // returns, so the box has to appear, be read and be dismissed while the click is still
        // running.
        when_shown<QMessageBox>([&shown](QMessageBox& box) {
            shown = box.text();
            QCOMPARE(box.icon(), QMessageBox::Warning);
            box.button(QMessageBox::Ok)->click();
        });
    }
    button_with_text(*dialog, "OK")->click();

    QCOMPARE(shown, message);
    QCOMPARE(dialog->isVisible(), !message.isEmpty());
    if (!message.isEmpty()) {
        // The refused field gets the focus with its whole text selected, so that typing replaces
        // it. In the empty radius row there is nothing to select, and only the focus check tells
        // anything.
        QLineEdit* failed = field(*dialog, failed_field);
        QCOMPARE(dialog->focusWidget(), failed);
        QCOMPARE(failed->selectedText(), failed->text());
    }
    // The order of the members must follow the field ids 1012, 1013, 1021, 1022, as the stored
    // column does.
    const QList<double> values =
        random ? QList<double>{random_search.mixture, random_search.max_unsuccessful,
                               random_search.radius, random_search.max_evaluations}
               : QList<double>{cauchy.gradient_tolerance, cauchy.min_distance,
                               cauchy.max_iterations, cauchy.max_evaluations};
    QCOMPARE(values, stored);
}

void property_dialogs_test::cancel_reads_nothing() {
    random_properties properties;
    random_properties_dialog dialog(properties);
    dialog.show();
    // 0.7 and 5 differ from the defaults 0.1 and 100, so reading either field would show in the
    // comparisons at the end.
    field(dialog, 1012)->setText("0.7");
    field(dialog, 1013)->setText("5");
    // QDialog turns Escape into reject(), which gives the Rejected result checked below.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(properties.mixture, 0.1);
    QCOMPARE(properties.max_unsuccessful, 100.0);
}

void property_dialogs_test::fields_show_their_beginning_in_a_dialog_frame() {
    Cauchy_properties cauchy;
    cauchy.gradient_tolerance = 1.2345678901234567e-300;
    random_properties random;
    // Fifteen digits, which a double holds exactly. The last check expects all of them, so a
    // shorter format such as 1.23457e+14 would fail.
    random.max_unsuccessful = 123456789012345;
    Cauchy_properties_dialog cauchy_dialog(cauchy);
    random_properties_dialog random_dialog(random);
    for (property_dialog* dialog :
         std::initializer_list<property_dialog*>{&cauchy_dialog, &random_dialog}) {
        // "100000000" and the longer texts are wider than their fields: their first digits show.
        for (const int id : {1012, 1013, 1021, 1022}) {
            // setText() leaves the cursor of a line edit behind the last character, which scrolls
            // a long text to its tail. Position 0 shows that the dialog moved it back; even a
            // plain "0" would otherwise give 1.
            QCOMPARE(field(*dialog, id)->cursorPosition(), 0);
        }
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(testing::titles_over_frame_lines(*dialog), QStringList());
    }
    QCOMPARE(field(cauchy_dialog, 1021)->text(), QString("100000000"));
    QCOMPARE(field(random_dialog, 1013)->text(), QString("123456789012345"));
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::property_dialogs_test)
#include "property_dialogs_test.moc"
