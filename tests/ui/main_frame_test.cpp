#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "problem/clumora_doc.h"
#include "ui/about_dialog.h"
#include "ui/clumora_app.h"
#include "ui/main_frame.h"
#include "ui_test_support.h"

namespace lumora {

using testing::when_shown;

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
    void documents_are_empty_files_and_name_the_window();
    void a_file_on_the_command_line_is_opened();
    void closing_asks_nothing();
};

namespace {

struct started_app {
    ClumoraApp app;
    bool started = false;
    explicit started_app(const QStringList& arguments = {"lumora"})
        : started(app.InitInstance(arguments)) {}
    [[nodiscard]] CMainFrame& frame() const { return *app.main_frame(); }
};

QStringList texts_of(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        texts << (action->isSeparator() ? QString("|") : action->text());
    }
    return texts;
}

QAction* action_with_text(const QWidget& frame, const QString& text) {
    for (QAction* action : frame.findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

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
    const testing::temporary_working_directory directory;
    const started_app started;
    QVERIFY(started.started);
    CMainFrame& frame = started.frame();
    QVERIFY(frame.isVisible());
    QCOMPARE(frame.windowTitle(), QString("Untitled - lumora"));
    QCOMPARE(texts_of(frame.menuBar()->actions()),
             QStringList({"&File", "&Edit", "&View", "&Help", "Function and Method"}));
    QVERIFY(!frame.windowIcon().isNull());
    QVERIFY(!QFile::exists(directory.file("results.txt")));
}

void main_frame_test::menus_hold_their_items_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("File")
        << "&File"
        << QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "|",
                       "E&xit"}
        << QList<bool>{true, true, true, true, true, true};
    QTest::newRow("Edit") << "&Edit"
                          << QStringList{"&Undo\tCtrl+Z", "|", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                                         "&Paste\tCtrl+V"}
                          << QList<bool>{false, true, false, false, false};
    QTest::newRow("View") << "&View" << QStringList{"&Toolbar", "&Status Bar"}
                          << QList<bool>{true, true};
    QTest::newRow("Help") << "&Help" << QStringList{"&About lumora..."} << QList<bool>{true};
}

void main_frame_test::menus_hold_their_items() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QList<bool>, enabled);
    const started_app started;
    const QMenu* popup = menu_titled(started.frame(), menu);
    QVERIFY(popup != nullptr);
    QCOMPARE(texts_of(popup->actions()), items);
    QList<bool> enabled_now;
    for (const QAction* action : popup->actions()) {
        enabled_now << action->isEnabled();
    }
    QCOMPARE(enabled_now, enabled);
    // No list of recently used files.
    QCOMPARE(popup->actions().size(), items.size());
}

void main_frame_test::the_toolbar_holds_its_buttons() {
    const started_app started;
    const auto bars = started.frame().findChildren<QToolBar*>();
    QCOMPARE(bars.size(), 1);
    QStringList tips;
    QList<bool> enabled;
    for (const QAction* action : bars.front()->actions()) {
        tips << (action->isSeparator() ? QString("|") : action->toolTip());
        enabled << action->isEnabled();
        QVERIFY(action->isSeparator() || !action->icon().isNull());
    }
    QCOMPARE(tips, QStringList({"New", "Open", "Save", "|", "Cut", "Copy", "Paste", "|", "Print",
                                "About"}));
    QCOMPARE(enabled,
             QList<bool>({true, true, true, true, false, false, false, true, false, true}));

    // Accelerators beside those shown in the menus.
    const QAction* undo = action_with_text(started.frame(), "&Undo\tCtrl+Z");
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
}

void main_frame_test::the_status_bar_shows_ready_and_the_indicators() {
    const started_app started;
    QStringList texts;
    for (const QLabel* label : started.frame().statusBar()->findChildren<QLabel*>()) {
        texts << label->text();
    }
    QCOMPARE(texts, QStringList({"Ready", "CAP", "NUM", "SCRL"}));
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
            texts << (label->pixmap().isNull() ? label->text() : QString("icon"));
        }
        testing::button_with_text(about, "OK")->click();
    });
    action_with_text(started.frame(), "&About lumora...")->trigger();
    QCOMPARE(title, QString("About lumora"));
    QCOMPARE(texts, QStringList({"icon", "lumora, Version 1.0"}));
}

void main_frame_test::documents_are_empty_files_and_name_the_window() {
    const testing::temporary_working_directory directory;
    const started_app started;
    CMainFrame& frame = started.frame();
    const QString path = directory.file("problem.lum");

    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    action_with_text(frame, "Save &As...")->trigger();
    QCOMPARE(frame.windowTitle(), QString("problem.lum - lumora"));
    QVERIFY(QFile::exists(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("left from before");
    file.close();
    action_with_text(frame, "&Save\tCtrl+S")->trigger();
    QCOMPARE(QFileInfo(path).size(), 0);

    action_with_text(frame, "&New\tCtrl+N")->trigger();
    QCOMPARE(frame.windowTitle(), QString("Untitled - lumora"));

    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    action_with_text(frame, "&Open...\tCtrl+O")->trigger();
    QCOMPARE(frame.windowTitle(), QString("problem.lum - lumora"));
}

void main_frame_test::a_file_on_the_command_line_is_opened() {
    const testing::temporary_working_directory directory;
    QFile file(directory.file("given.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const started_app opened({"lumora", directory.file("given.txt")});
    QVERIFY(opened.started);
    QCOMPARE(opened.frame().windowTitle(), QString("given.txt - lumora"));

    QString message;
    when_shown<QMessageBox>([&message](QMessageBox& box) {
        message = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    const started_app missing({"lumora", directory.file("missing.txt")});
    QVERIFY(!missing.started);
    QVERIFY(message.startsWith("Cannot open the file"));
}

void main_frame_test::closing_asks_nothing() {
    const started_app started;
    QVERIFY(started.frame().close());
    QVERIFY(!started.frame().isVisible());
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::main_frame_test)
#include "main_frame_test.moc"
