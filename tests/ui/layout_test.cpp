/*
 * Checks the arithmetic and text handling that the dialogs and commands rest on, without opening a
 * window. Each test is a pair of slots: the one ending in _data fills a table, and Qt Test then
 * runs its partner once per row, fetching the columns by name. Expected values are written out as
 * literals, so a change in rounding or in a command text shows up as a named row.
 */
#include <QTest>

#include "ui/command_table.h"
#include "ui/dialog_units.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

namespace lumora {

// A QFETCH must use the name and type given to addColumn, and the values of a row follow the order
// in which the columns were added.
class layout_test : public QObject {
    Q_OBJECT

  private slots:
    void dialog_units_become_pixels_data();
    void dialog_units_become_pixels();
    void mul_div_rounds_halves_away_from_zero_data();
    void mul_div_rounds_halves_away_from_zero();
    void command_strings_split_into_prompt_and_tool_tip_data();
    void command_strings_split_into_prompt_and_tool_tip();
};

void layout_test::dialog_units_become_pixels_data() {
    QTest::addColumn<int>("alphabet_width");
    QTest::addColumn<int>("font_height");
    QTest::addColumn<QRect>("units");
    QTest::addColumn<QRect>("pixels");

    // An 8-point dialog font at 96 dots per inch: 52 letters over 312 pixels, 13 high.
    QTest::newRow("OK of the setup dialog")
        << 312 << 13 << QRect(205, 116, 50, 14) << QRect(308, 189, 75, 23);
    // Horizontal units are quarters of the average character width, vertical ones eighths of the
    // font height: 349 * 6 / 4 = 523.5 gives 524, and 137 * 13 / 8 = 222.6 gives 223.
    QTest::newRow("setup dialog") << 312 << 13 << QRect(0, 0, 349, 137) << QRect(0, 0, 524, 223);
    // 337 / 52 = 6.48 rounds down to 6; 338 / 52 = 6.5 rounds up to 7.
    QTest::newRow("average width rounds down")
        << 337 << 16 << QRect(4, 8, 2, 1) << QRect(6, 16, 3, 2);
    // The rounded average is used for the next step, which rounds again: the width 2 * 7 / 4 = 3.5
    // becomes 4.
    QTest::newRow("average width rounds up")
        << 338 << 16 << QRect(4, 8, 2, 1) << QRect(7, 16, 4, 2);
}

void layout_test::dialog_units_become_pixels() {
    QFETCH(int, alphabet_width);
    QFETCH(int, font_height);
    QFETCH(QRect, units);
    QFETCH(QRect, pixels);
    const dialog_base_units base{average_character_width(alphabet_width), font_height};
    QCOMPARE(to_pixels({units.x(), units.y(), units.width(), units.height()}, base), pixels);
}

void layout_test::mul_div_rounds_halves_away_from_zero_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("result");
    QTest::newRow("exact") << 8 << 6 << 4 << 12;
    QTest::newRow("half up") << 1 << 6 << 4 << 2;
    QTest::newRow("below half") << 1 << 5 << 4 << 1;
    // -6 / 4 = -1.5 goes to -2; adding a half and rounding down would give -1.
    QTest::newRow("negative half") << -1 << 6 << 4 << -2;
    QTest::newRow("negative divisor") << 1 << 6 << -4 << -2;
    // The product 6000000000 does not fit in 32 bits, so it has to be formed in a wider type
    // before the division.
    QTest::newRow("large product") << 2000000000 << 3 << 4 << 1500000000;
}

void layout_test::mul_div_rounds_halves_away_from_zero() {
    QFETCH(int, number);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, result);
    QCOMPARE(mul_div(number, numerator, denominator), result);
}

void layout_test::command_strings_split_into_prompt_and_tool_tip_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("status_tip");
    QTest::addColumn<QString>("tool_tip");
    QTest::newRow("New") << command::file_new << "Create a new document"
                         << "New";
    QTest::newRow("Toolbar") << command::view_toolbar << "Show or hide the toolbar"
                             << "Toggle ToolBar";
    QTest::newRow("Exit") << command::app_exit << "Quit the application; prompts to save documents"
                          << "Exit";
    // A text without a tool tip part gives the whole text as the prompt and an empty tool tip.
    QTest::newRow("no tool tip") << string_id::idle_message << "Ready"
                                 << "";
    QTest::newRow("Print") << command::file_print << "Print the active document"
                           << "Print";
    QTest::newRow("Function and Method")
        << command::function_and_method
        << "Choose a function, a rectangle, a start point and a method, then run"
        << "Function and Method (F5)";
    // An id without a text gives two empty strings rather than an error.
    QTest::newRow("no text") << 32771 << ""
                             << "";
}

void layout_test::command_strings_split_into_prompt_and_tool_tip() {
    QFETCH(int, id);
    QFETCH(QString, status_tip);
    QFETCH(QString, tool_tip);
    const command_prompt prompt = command_prompt_of(id);
    QCOMPARE(to_qstring(prompt.status_tip), status_tip);
    QCOMPARE(to_qstring(prompt.tool_tip), tool_tip);
}

}  // namespace lumora

// The class is declared in a source file, so the moc output is included below it; without that
// include the meta-object code of the class would be missing at link time.
LUMORA_QTEST_MAIN(lumora::layout_test)
#include "layout_test.moc"
