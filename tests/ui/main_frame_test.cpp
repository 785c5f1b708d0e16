/*
 * Starts the real application inside Qt Test and drives it through its menus, toolbar and dialogs,
 * then checks what the main window shows. Most tests build a started_app, reach its frame and find
 * actions by the text the user sees. Before triggering an action that opens a dialog, a test
 * registers a when_shown handler, which reads the dialog and dismisses it; the locals the handler
 * fills are compared once trigger() has returned. Tests that save, open or look for files first
 * enter a temporary working directory. The sizing rules are also checked on plain numbers, without
 * a window.
 */
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include "problem/clumora_doc.h"
#include "problem/problem_document.h"
#include "ui/about_dialog.h"
#include "ui/clumora_app.h"
#include "ui/function_method_dialog.h"
#include "ui/main_frame.h"
#include "ui/quick_guide.h"
#include "ui/screen_fit.h"
#include "ui_test_support.h"

namespace lumora {

using testing::when_shown;

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row.
class main_frame_test : public QObject {
    Q_OBJECT

  private slots:
    void start_state_shows_an_untitled_document();
    void menus_hold_their_items_data();
    void menus_hold_their_items();
    void the_toolbar_holds_its_buttons();
    void the_status_bar_shows_ready_and_the_indicators();
    void view_items_hide_and_show_the_bars();
    void about_box_shows_the_version();
    void the_quick_guide_shows_its_page();
    void documents_hold_the_problem_and_name_the_window();
    void a_file_on_the_command_line_is_opened();
    void closing_asks_nothing();
    void the_first_size_fits_the_available_area_data();
    void the_first_size_fits_the_available_area();
    void the_window_opens_within_its_screen();
    void the_first_window_is_sized_for_a_result();
    void dialogs_open_centred_on_the_window();
};

namespace {

// Owns one application for the length of a test. The order of the members matters: app is
// constructed before started, whose initializer calls InitInstance on it. The default argument
// list holds just the program name, so no file is opened. frame() dereferences main_frame()
// unchecked, so call it only after a successful start.
struct started_app {
    ClumoraApp app;
    bool started = false;
    explicit started_app(const QStringList& arguments = {"lumora"})
        : started(app.InitInstance(arguments)) {}
    [[nodiscard]] CMainFrame& frame() const { return *app.main_frame(); }
};

// Writes a separator as "|", so that a single list comparison covers the items, their order and
// their grouping.
QStringList texts_of(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        texts << (action->isSeparator() ? QString("|") : action->text());
    }
    return texts;
}

// Searches all descendants of the widget and returns the first exact match, or null. The text has
// to include the ampersand of the mnemonic and the tab with the shortcut, as in "&Save\tCtrl+S";
// "Save" alone finds nothing.
QAction* action_with_text(const QWidget& frame, const QString& text) {
    for (QAction* action : frame.findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Looks only at the top level of the menu bar. Null means either that no entry has this title or
// that the entry carries no menu.
QMenu* menu_titled(const CMainFrame& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions()) {
        if (action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

}  // namespace

void main_frame_test::start_state_shows_an_untitled_document() {
    // Declared before the application, so it is destroyed after it. The fresh directory also gives
    // the check for results.txt its meaning: a file left by an earlier run cannot be mistaken for
    // one written at the start.
    const testing::temporary_working_directory directory;
    const started_app started;
    QVERIFY(started.started);
    CMainFrame& frame = started.frame();
    QVERIFY(frame.isVisible());
    QCOMPARE(frame.windowTitle(), QString("Untitled - lumora"));
    QCOMPARE(texts_of(frame.menuBar()->actions()),
             QStringList({"&File", "&Edit", "&View", "&Help", "Function and Method", "&Methods"}));
    QVERIFY(!frame.windowIcon().isNull());
    QVERIFY(!QFile::exists(directory.file("results.txt")));
}

void main_frame_test::menus_hold_their_items_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    // Matches the items column position by position. Separators take part as well and count as
    // enabled, which is why each "|" has a true beside it.
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("File") << "&File"
                          << QStringList{"&New\tCtrl+N",
                                         "&Open...\tCtrl+O",
                                         "&Save\tCtrl+S",
                                         "Save &As...",
                                         "Save &Figure As…",
                                         "&Examples",
                                         "|",
                                         "E&xit"}
                          << QList<bool>{true, true, true, true, false, true, true, true};
    // At the start there is nothing to undo, cut, copy or paste, so the one true in this row
    // belongs to the separator.
    QTest::newRow("Edit") << "&Edit"
                          << QStringList{"&Undo\tCtrl+Z", "|", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                                         "&Paste\tCtrl+V"}
                          << QList<bool>{false, true, false, false, false};
    QTest::newRow("View")
        << "&View"
        << QStringList{"&Toolbar",        "&Status Bar",          "|", "&Mark Start and End",
                       "&Contour Lines",  "&Logarithmic Colours", "|", "&Zoom to the Path's End",
                       "&Whole Rectangle"}
        << QList<bool>{true, true, true, true, true, true, true, true, true};
    QTest::newRow("Help") << "&Help" << QStringList{"&Quick Guide", "&About lumora..."}
                          << QList<bool>{true, true};
    // The study waits for a result.
    QTest::newRow("Methods") << "&Methods"
                             << QStringList{"&Compare Methods...", "&Study from Many Starts…"}
                             << QList<bool>{true, false};
}

void main_frame_test::menus_hold_their_items() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QList<bool>, enabled);
    const started_app started;
    const QMenu* popup = menu_titled(started.frame(), menu);
    // Ends the test here if the menu is missing, before popup is dereferenced.
    QVERIFY(popup != nullptr);
    QCOMPARE(texts_of(popup->actions()), items);
    QList<bool> enabled_now;
    for (const QAction* action : popup->actions()) {
        enabled_now << action->isEnabled();
        // Every item says in the status bar what it does.
        QVERIFY2(action->isSeparator() || !action->statusTip().isEmpty(),
                 qPrintable(action->text()));
    }
    QCOMPARE(enabled_now, enabled);
    // No two items share a mnemonic, so that Alt and a letter reaches the one item.
    QStringList mnemonics;
    for (const QAction* action : popup->actions()) {
        // The mnemonic comes out as Alt and the letter after the ampersand: "&Examples" gives
        // Alt+E and "E&xit" gives Alt+X, so the two do not clash. Separators have no mnemonic and
        // yield an empty string, which must be skipped, or the second separator of the View menu
        // would count as a duplicate.
        const QString mnemonic = QKeySequence::mnemonic(action->text()).toString();
        if (!mnemonic.isEmpty()) {
            QVERIFY2(!mnemonics.contains(mnemonic), qPrintable(action->text()));
            mnemonics << mnemonic;
        }
    }
    // No list of recently used files.
    QCOMPARE(popup->actions().size(), items.size());
}

void main_frame_test::the_toolbar_holds_its_buttons() {
    const started_app started;
    const auto bars = started.frame().findChildren<QToolBar*>();
    // Besides fixing the number of toolbars, this makes front() below valid, since a failed
    // comparison leaves the test.
    QCOMPARE(bars.size(), 1);
    QStringList tips;
    QList<bool> enabled;
    for (const QAction* action : bars.front()->actions()) {
        tips << (action->isSeparator() ? QString("|") : action->toolTip());
        enabled << action->isEnabled();
        QVERIFY(action->isSeparator() || !action->icon().isNull());
    }
    QCOMPARE(tips, QStringList({"New", "Open", "Save", "|", "Cut", "Copy", "Paste", "|", "Print",
                                "About", "|", "Function and Method (F5)"}));
    QCOMPARE(enabled, QList<bool>({true, true, true, true, false, false, false, true, false, true,
                                   true, true}));
    // Every button says in the status bar what it does.
    for (const QAction* action : bars.front()->actions()) {
        QVERIFY(action->isSeparator() || !action->statusTip().isEmpty());
    }

    // Accelerators beside those shown in the menus.
    const QAction* undo = action_with_text(started.frame(), "&Undo\tCtrl+Z");
    // Looks in shortcuts(), the whole list, because shortcut() would give only the first entry.
    QVERIFY(undo->shortcuts().contains(QKeySequence("Alt+Backspace")));
    QVERIFY(action_with_text(started.frame(), "Cu&t\tCtrl+X")
                ->shortcuts()
                .contains(QKeySequence("Shift+Del")));
    QVERIFY(action_with_text(started.frame(), "&Copy\tCtrl+C")
                ->shortcuts()
                .contains(QKeySequence("Ctrl+Ins")));
    QVERIFY(action_with_text(started.frame(), "&Paste\tCtrl+V")
                ->shortcuts()
                .contains(QKeySequence("Shift+Ins")));
    QCOMPARE(action_with_text(started.frame(), "&New\tCtrl+N")->statusTip(),
             QString("Create a new document"));
    QVERIFY(action_with_text(started.frame(), "Function and Method")
                ->shortcuts()
                .contains(QKeySequence("F5")));
}

void main_frame_test::the_status_bar_shows_ready_and_the_indicators() {
    const started_app started;
    QStringList texts;
    // The labels come in the order of the status bar's children, so the comparison also fixes that
    // the message pane precedes the three indicators. The test of the command line relies on this
    // when it takes the first label as the message.
    for (const QLabel* label : started.frame().statusBar()->findChildren<QLabel*>()) {
        texts << label->text();
    }
    QCOMPARE(texts, QStringList({"Ready", "CAP", "NUM", "SCRL"}));
    // Only X11 tells the lock keys' states; elsewhere the panes stay grey.
    if (QGuiApplication::platformName() != "xcb") {
        for (const QLabel* label : started.frame().statusBar()->findChildren<QLabel*>()) {
            // An equality rather than two checks: "Ready" has to be enabled, and CAP, NUM and SCRL
            // have to be disabled.
            QCOMPARE(label->isEnabled(), label->text() == "Ready");
        }
    }
}

void main_frame_test::view_items_hide_and_show_the_bars() {
    const started_app started;
    CMainFrame& frame = started.frame();
    QToolBar* toolbar = frame.findChild<QToolBar*>();
    const std::pair<QString, QWidget*> items[] = {{"&Toolbar", toolbar},
                                                  {"&Status Bar", frame.statusBar()}};
    for (const auto& [text, bar] : items) {
        QAction* item = action_with_text(frame, text);
        QVERIFY(item->isChecked());
        // Each item is triggered twice, so the bar and the check mark have to change together in
        // both directions, and the window is back in its first state before the next item.
        item->trigger();
        QVERIFY(!bar->isVisible());
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(bar->isVisible());
        QVERIFY(item->isChecked());
    }
}

void main_frame_test::about_box_shows_the_version() {
    const started_app started;
    QString title;
    QStringList texts;
    when_shown<CAboutDlg>([&title, &texts](CAboutDlg& about) {
        title = about.windowTitle();
        for (const QLabel* label : about.findChildren<QLabel*>()) {
            // A label that holds a pixmap is recorded as "icon", so the comparison below can cover
            // the picture and the version text in one list.
            texts << (label->pixmap().isNull() ? label->text() : QString("icon"));
        }
        testing::button_with_text(about, "OK")->click();
    });
    action_with_text(started.frame(), "&About lumora...")->trigger();
    QCOMPARE(title, QString("About lumora"));
    QCOMPARE(texts, QStringList({"icon", "lumora, Version 1.0"}));
}

void main_frame_test::the_quick_guide_shows_its_page() {
    const started_app started;
    QString text;
    testing::when_shown<quick_guide_dialog>([&text](quick_guide_dialog& guide) {
        text = guide.findChild<QTextBrowser*>()->toPlainText();
        // Closes the guide so that trigger() returns; the text was copied out before, as the
        // dialog may not be used after that.
        guide.reject();
    });
    action_with_text(started.frame(), "&Quick Guide")->trigger();
    // The page is the program's own, loaded from its resources.
    for (const char* part :
         {"Cauchy method", "every 32nd step", "Random search", "gradient", "steepest", "newton",
          "bfgs", "nelder-mead", "formula", "File > Examples", "document", "study", "Double-click",
          "results.txt", "convergence chart", "legend"}) {
        // The phrase itself is the failure message, so a failing run names what the page lacks.
        // The search is case-sensitive.
        QVERIFY2(text.contains(part), part);
    }
}

void main_frame_test::documents_hold_the_problem_and_name_the_window() {
    const testing::temporary_working_directory directory;
    const started_app started;
    CMainFrame& frame = started.frame();
    const QString path = directory.file("problem.lum");

    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    action_with_text(frame, "Save &As...")->trigger();
    QCOMPARE(frame.windowTitle(), QString("problem.lum - lumora"));
    QCOMPARE(read_problem_document(path.toStdString()).found, opened_document::kind::problem);

    // Overwrites the saved document with text that is no problem. Were Save to write nothing, or
    // to write elsewhere, reading the path back would not find the current settings.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("left from before");
    file.close();
    // No handler for a file dialog is registered here: Save has to reuse the path chosen in Save
    // As.
    action_with_text(frame, "&Save\tCtrl+S")->trigger();
    const opened_document saved = read_problem_document(path.toStdString());
    QCOMPARE(saved.found, opened_document::kind::problem);
    QVERIFY(saved.problem == problem_of(started.app.document()->settings, std::nullopt));

    action_with_text(frame, "&New\tCtrl+N")->trigger();
    QCOMPARE(frame.windowTitle(), QString("Untitled - lumora"));

    // The handler is registered anew for this second file dialog, before the action that opens it.
    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    action_with_text(frame, "&Open...\tCtrl+O")->trigger();
    QVERIFY(testing::wait_for_run_end(frame));
    QCOMPARE(frame.windowTitle(), QString("problem.lum - lumora"));
}

void main_frame_test::a_file_on_the_command_line_is_opened() {
    const testing::temporary_working_directory directory;
    QFile file(directory.file("given.txt"));
    // Opening for writing creates the file, and closing it at once leaves it empty: it exists but
    // holds no problem.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A file that holds no problem starts the window on a new document, which Save cannot
    // write over the file; the status bar says why nothing was loaded.
    const started_app opened({"lumora", directory.file("given.txt")});
    QVERIFY(opened.started);
    QCOMPARE(opened.frame().windowTitle(), QString("Untitled - lumora"));
    QCOMPARE(opened.frame().statusBar()->findChildren<QLabel*>().front()->text(),
             QString("given.txt holds no problem; nothing was loaded."));

    QString message;
    // Has to be registered before the application is constructed, because InitInstance runs inside
    // that constructor and shows the box there.
    when_shown<QMessageBox>([&message](QMessageBox& box) {
        message = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    const started_app missing({"lumora", directory.file("missing.txt")});
    // The start has failed, so frame() must not be called on this object.
    QVERIFY(!missing.started);
    QVERIFY(message.startsWith("Cannot open the file"));
}

void main_frame_test::closing_asks_nothing() {
    const started_app started;
    // close() returns true only if the window accepted the close event.
    QVERIFY(started.frame().close());
    QVERIFY(!started.frame().isVisible());
}

void main_frame_test::the_first_size_fits_the_available_area_data() {
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("first");
    QTest::newRow("large screen") << QSize(900, 600) << QSize(1920, 1050) << QSize(900, 600);
    // 1280 x 1000 pixels at scale 2, less a panel.
    QTest::newRow("small screen at scale 2")
        << QSize(900, 602) << QSize(640, 480) << QSize(576, 432);
    // Each side is limited on its own to 90 percent of the available one: 800 * 9 / 10 = 720 cuts
    // the width, while the height of 600 stays below its limit of 900.
    QTest::newRow("only too wide") << QSize(900, 600) << QSize(800, 1000) << QSize(720, 600);
    QTest::newRow("only too high") << QSize(900, 600) << QSize(1200, 600) << QSize(900, 540);
    QTest::newRow("exactly 90 percent") << QSize(900, 540) << QSize(1000, 600) << QSize(900, 540);
    // 90 percent of 999 is 899.1 and of 599 is 539.1; both fractions are dropped.
    QTest::newRow("share rounded down") << QSize(900, 600) << QSize(999, 599) << QSize(899, 539);
    // The limit is 0 here, yet the result is held at 1 x 1, so the window size is never empty.
    QTest::newRow("no area") << QSize(900, 600) << QSize(0, 0) << QSize(1, 1);
}

void main_frame_test::the_first_size_fits_the_available_area() {
    QFETCH(QSize, wanted);
    QFETCH(QSize, available);
    QFETCH(QSize, first);
    QCOMPARE(first_window_size(wanted, available), first);
    // The area starts at (10, 20) rather than at the origin, so a placement that ignored the
    // area's own position would fail.
    const QRect placed = centred_in(first, QRect(QPoint(10, 20), available));
    QCOMPARE(placed.size(), first);
    QVERIFY(placed.left() - 10 >= 0 && placed.top() - 20 >= 0);
    // Compares the gaps left and right. QRect::right() is left + width - 1, hence the - 1. For 720
    // in 800 the gaps are 40 and 40. The row without an area needs the tolerance: a width of 1 in
    // 0 gives gaps of 0 and -1.
    QVERIFY(std::abs((placed.left() - 10) - (10 + available.width() - 1 - placed.right())) <= 1);
}

void main_frame_test::the_window_opens_within_its_screen() {
    const started_app started;
    const CMainFrame& frame = started.frame();
    // The offscreen screen (800 x 600) is smaller than what the window asks for.
    const QRect available = frame.screen()->availableGeometry();
    // Makes sure the limit is really at work: if the window asked for less, the two checks below
    // would hold without any fitting.
    QVERIFY(frame.sizeHint().width() > available.width() * 9 / 10);
    QVERIFY(frame.width() <= available.width() * 9 / 10);
    QVERIFY(frame.height() <= available.height() * 9 / 10);
    // frameGeometry() includes the window's frame, which width() and height() leave out, so this
    // also covers the title bar and borders.
    QVERIFY2(available.contains(frame.frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(frame.frameGeometry().x())
                            .arg(frame.frameGeometry().y())
                            .arg(frame.frameGeometry().width())
                            .arg(frame.frameGeometry().height())));
}

void main_frame_test::the_first_window_is_sized_for_a_result() {
    const testing::temporary_working_directory directory;
    const started_app started;
    CMainFrame& frame = started.frame();
    // The size is taken once the window is on the screen, so that it is the size the user first
    // sees.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QSize first = frame.size();
    // A function of both signs: its legend holds levels above and below 0.
    when_shown<Function_Method_dialog>([](Function_Method_dialog& dialog) {
        dialog.findChild<QComboBox*>(control_name(1015))->setCurrentIndex(1);
        testing::button_with_text(dialog, "OK")->click();
    });
    action_with_text(frame, "Function and Method")->trigger();
    QVERIFY(testing::wait_for_run_end(frame));
    // Delivers the pending layout requests now. Otherwise a resize caused by the new result could
    // still be waiting, and the comparison below would pass too early.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(frame.size(), first);
    // The first result, the map with its legend and the run details below the chart, needs
    // this window: the first one, unless the screen cannot hold it.
    const auto* area = qobject_cast<QScrollArea*>(frame.centralWidget());
    QVERIFY(area != nullptr);
    // Replaces the viewport by what its content asks for and keeps the rest of the window, such as
    // the bars. With a window of 720 x 540, a viewport of 700 x 460 and content of 900 x 560, this
    // gives 920 x 640.
    const QSize needed = first - area->viewport()->size() + area->widget()->sizeHint();
    QVERIFY(needed.height() > frame.sizeHint().height());
    const QRect available = frame.screen()->availableGeometry();
    // The size chosen before there was any result has to equal the one computed from the real
    // result, passed through the same screen limit.
    QCOMPARE(first, first_window_size(needed, available.size()));
    QVERIFY(available.contains(frame.frameGeometry()));
}

void main_frame_test::dialogs_open_centred_on_the_window() {
    const started_app started;
    CMainFrame& frame = started.frame();
    const QPoint centre = frame.frameGeometry().center();
    QList<QPoint> offsets;
    // Stores the distance between the two centres, with the frames included. The dialog has to be
    // visible at this moment, so the handlers call it before they close anything.
    const auto record = [&offsets, centre](QDialog& dialog) {
        offsets << dialog.frameGeometry().center() - centre;
    };
    when_shown<Function_Method_dialog>([&record](Function_Method_dialog& dialog) {
        record(dialog);
        // The property dialog opens over the setup dialog, so on the window's centre too.
        when_shown<QDialog>([&record](QDialog& properties) {
            record(properties);
            properties.reject();
        });
        testing::button_with_text(dialog, "Method properties")->click();
        dialog.reject();
    });
    action_with_text(frame, "Function and Method")->trigger();
    when_shown<CAboutDlg>([&record](CAboutDlg& about) {
        record(about);
        about.reject();
    });
    action_with_text(frame, "&About lumora...")->trigger();
    // Setup, property and about dialog each add one entry. Without this check, a handler that was
    // never called would go unnoticed, as the loop below accepts an empty list.
    QCOMPARE(offsets.size(), 3);
    for (const QPoint& offset : offsets) {
        // The sum of both distances may be 2 pixels, which leaves room for rounding when sizes are
        // halved: (1, 1) passes, (2, 1) does not.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QString("%1, %2").arg(offset.x()).arg(offset.y())));
    }
}

}  // namespace lumora

// The test class is defined in a .cpp file, so the moc output is included after it; without that,
// the meta-object that lists the test slots would be undefined.
LUMORA_QTEST_MAIN(lumora::main_frame_test)
#include "main_frame_test.moc"
