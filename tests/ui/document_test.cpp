// Problem documents in the window: Save, Open, the command line, a drop, the modified flag.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "cli_process.h"
#include "presentation/plot_view.h"
#include "problem/clumora_doc.h"
#include "problem/problem_document.h"
#include "ui/clumora_view.h"
#include "ui/dialog_builder.h"
#include "ui/document_signals.h"
#include "ui/main_frame.h"
#include "ui_test_support.h"

namespace lumora {

using testing::when_shown;

// Drives the main window with menu actions, keys, drops and dialogs, then compares its title,
// results report, pictures and files with what they were before or with what lumora-cli gives for
// the same document. A test usually makes a run with run_problem, saves it, brings in another file
// and checks whether the document changed or stayed. Dialogs block the call that opens them, so
// their handlers are armed with when_shown beforehand, and a dialog that follows from another
// one's answer is armed inside that one's handler before the answering click. The reports of the
// window and of lumora-cli go to separate files in the test's directory, so the two can be
// compared directly.
class document_test : public testing::main_window_test {
    Q_OBJECT

  private slots:
    // QtTest calls init before and cleanup after each test function, and for each data row too, so
    // a row starts with a new window and nothing a former row ran or zoomed.
    void init() { open_window(); }
    void cleanup() { close_window(); }

    void save_then_open_through_the_file_dialogs_restores_the_run();
    void a_saved_window_problem_runs_the_same_in_the_cli();
    void the_command_line_opens_and_runs_a_document_as_the_cli_does();
    // QtTest pairs a slot ending in _data with the test of the same name and runs that test once
    // per row, so the two names must be changed together.
    void a_refused_file_leaves_the_document_as_it_was_data();
    void a_refused_file_leaves_the_document_as_it_was();
    void a_formula_that_cannot_run_is_refused_as_the_cli_refuses_it_data();
    void a_formula_that_cannot_run_is_refused_as_the_cli_refuses_it();
    void a_run_refuses_a_formula_that_slipped_through();
    void unsaved_changes_are_offered_to_be_saved();
    void a_dropped_document_is_opened();
    void a_failed_save_says_so_and_keeps_the_name();
    void the_zoom_is_kept_in_the_document();
    void the_session_tells_the_window_its_changes_data();
    void the_session_tells_the_window_its_changes();

  private:  // NOLINT(readability-redundant-access-specifiers): ends the test slots
    // Compares the whole text, mnemonic and shortcut included: Save is found as "&Save\tCtrl+S",
    // not as "Save". A text that no action has gives nullptr.
    [[nodiscard]] QAction* action(const QString& text) const {
        for (QAction* candidate : frame_->findChildren<QAction*>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }
    // Sets the setup dialog's fields and function and runs; false when the run does not end
    // within a minute.
    [[nodiscard]] bool run_problem(const QStringList& fields, int function) const {
        // Armed before trigger_setup_command, which opens the dialog and returns after it was
        // answered. The arguments are captured by value, so the handler does not depend on this
        // call's parameters.
        when_shown<Function_Method_dialog>([fields, function](Function_Method_dialog& d) {
            // Paired with fields by position: fields[0] goes to 1012, fields[1] to 1013 and
            // fields[2] to 1021. The caller must therefore pass three texts.
            const int ids[] = {1012, 1013, 1021};
            for (int i = 0; i < 3; ++i) {
                d.findChild<QLineEdit*>(control_name(ids[i]))->setText(fields[i]);
            }
            // The index counts from 0 in the list's order; index 2, for example, is the function
            // shown as "x_1*exp(-|x|^2)+sin(10*|x|^2)".
            d.findChild<QComboBox*>(control_name(1015))->setCurrentIndex(function);
            testing::button_with_text(d, "OK")->click();
        });
        trigger_setup_command();
        return testing::wait_for_run_end(*frame_);
    }
    // results.txt as the view writes it when it paints.
    [[nodiscard]] QByteArray painted_report() const {
        // repaint paints before it returns, while update would just schedule it. As the report is
        // written during painting, reading it without this could give the one of an earlier run.
        frame_->view().repaint();
        return report();
    }
    [[nodiscard]] QImage painted_view() const {
        // Delivers the layout requests still waiting in the event queue, for whichever widget they
        // are meant, so that the picture is grabbed at the view's settled size.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return frame_->view().grab().toImage();
    }
    // The report lumora-cli prints for these arguments, run in the test's directory.
    [[nodiscard]] QByteArray cli_report(const QStringList& arguments) const {
        // Adds the --report option itself, so callers pass the problem's options alone. Relative
        // names among them, such as that of --save, end up in the test's directory because
        // lumora-cli runs there.
        const testing::cli_outcome cli = testing::run_cli(
            directory_->path(), arguments + QStringList{"--report", "cli_results.txt"});
        // A failure comes back as text in place of the report, so the caller's comparison fails
        // and prints what lumora-cli wrote to its standard error.
        if (!cli.succeeded) {
            return "(lumora-cli failed: " + cli.errors + ")";
        }
        const QByteArray report = testing::file_bytes(directory_->file("cli_results.txt"));
        // file_bytes gives an empty array for a file it cannot read; replacing it keeps a missing
        // report from comparing equal to another empty one.
        return report.isEmpty() ? QByteArray("(no file)") : report;
    }
    // The star of a modified document belongs to name: "kept.lumora*" gives "kept.lumora* -
    // lumora".
    [[nodiscard]] QString title_of(const QString& name) const { return name + " - lumora"; }
    static void write(const QString& path, const QByteArray& contents) {
        // The file is closed, and its contents flushed, when this object goes out of scope, so the
        // window or lumora-cli finds it complete after write returns. The QVERIFY below leaves
        // with a plain return, which is why the function returns void.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
};

// Saves a run, replaces it with a different one, opens the saved file and expects the first run's
// report and plot again. The equal report shows that opening a document also runs it.
void document_test::save_then_open_through_the_file_dialogs_restores_the_run() {
    QVERIFY(run_problem({"-1 -2", "2 1", "0.5 -0.5"}, 2));
    QCOMPARE(frame_->windowTitle(), title_of("Untitled*"));
    const QByteArray report_before = painted_report();
    const QImage view_before = painted_view();

    const QString path = directory_->file("exercise.lumora");
    // The document has no name yet, so Save asks for one in the file dialog.
    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    action("&Save\tCtrl+S")->trigger();
    QCOMPARE(frame_->windowTitle(), title_of("exercise.lumora"));
    QCOMPARE(read_problem_document(path.toStdString()).found, opened_document::kind::problem);

    // Another problem in a new document, left unsaved on Open.
    action("&New\tCtrl+N")->trigger();
    QCOMPARE(frame_->windowTitle(), title_of("Untitled"));
    QVERIFY(run_function_from_setup(0));
    // Makes sure that the second run really differs; otherwise the equal reports after opening
    // would prove nothing.
    QVERIFY(painted_report() != report_before);
    QString question;
    // Two dialogs follow one another: the question about the unsaved run, then the file chooser.
    // The chooser's handler is armed before the click on No, because that click lets Open go on to
    // it.
    when_shown<QMessageBox>([&question, &path](QMessageBox& box) {
        question = box.text();
        when_shown<QFileDialog>(
            [&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
        box.button(QMessageBox::No)->click();
    });
    action("&Open...\tCtrl+O")->trigger();
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(question, QString("Save changes to Untitled?"));
    QCOMPARE(frame_->windowTitle(), title_of("exercise.lumora"));
    QCOMPARE(painted_report(), report_before);
    // The plot; the run details beside it tell the run's time, which differs.
    QCOMPARE(painted_view().copy(0, 0, 500, 500), view_before.copy(0, 0, 500, 500));

    // The setup dialog shows what was loaded.
    QStringList shown;
    // Reads the same controls that run_problem fills, but takes the function by its text instead
    // of its index. Cancel closes the dialog without a run, so the title checked afterwards must
    // still have no star.
    when_shown<Function_Method_dialog>([&shown](Function_Method_dialog& dialog) {
        for (const int id : {1012, 1013, 1021}) {
            shown << dialog.findChild<QLineEdit*>(control_name(id))->text();
        }
        shown << dialog.findChild<QComboBox*>(control_name(1015))->currentText();
        testing::button_with_text(dialog, "Cancel")->click();
    });
    trigger_setup_command();
    QCOMPARE(shown, QStringList({"-1 -2", "2 1", "0.5 -0.5", "x_1*exp(-|x|^2)+sin(10*|x|^2)"}));
    QCOMPARE(frame_->windowTitle(), title_of("exercise.lumora"));
}

// The file goes from the window to lumora-cli, and both reports must agree byte for byte. Neither
// overwrites the other, since lumora-cli is told to write to cli_results.txt.
void document_test::a_saved_window_problem_runs_the_same_in_the_cli() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    QVERIFY(run_problem({"-2 -1", "1 2", "0.3 0.4"}, 1));
    const QString path = directory_->file("window.lumora");
    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    frame_->activateWindow();
    // A key shortcut reaches its action when the window is the active one, so Ctrl+S has to wait
    // for the activation, which the window system grants in its own time.
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(frame_->windowTitle(), title_of("window.lumora"));
    QCOMPARE(cli_report({"--open", path}), painted_report());
}

// The file goes the other way here, from lumora-cli to the window: it is written with --save and
// then given to the application as its argument. The start report is compared first, then the one
// after a restart.
void document_test::the_command_line_opens_and_runs_a_document_as_the_cli_does() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    // The random search from outside the rectangle: the document's seed decides both draws.
    QVERIFY(cli_report({"--method", "random", "--seed", "77", "--initial", "5 5", "--function", "2",
                        "--save", "exercise.lumora"})
                .startsWith("Results:"));
    // The check above also covers the saving: a failed lumora-cli returns a text that starts with
    // "(lumora-cli failed", not with "Results:".
    const QString path = directory_->file("exercise.lumora");
    ClumoraApp app;
    QVERIFY(app.InitInstance({"lumora", path}));
    QVERIFY(testing::wait_for_run_end(*app.main_frame()));
    QCOMPARE(app.main_frame()->windowTitle(), title_of("exercise.lumora"));
    QCoreApplication::processEvents();
    // This application has a main window of its own, so its view is repainted directly;
    // painted_report would paint the view of the test's frame_ instead.
    app.main_frame()->view().repaint();
    const QByteArray opened_report = report();
    QCOMPARE(opened_report, cli_report({"--open", path}));

    // The seed was spent once, on opening: a double-click after it goes on from there.
    app.main_frame()->runs().restart_at(300, 200);
    QVERIFY(testing::wait_for_run_end(*app.main_frame()));
    app.main_frame()->view().repaint();
    // The restart must have changed the report before it is compared; a restart that did nothing
    // would otherwise be noticed just as a difference from lumora-cli. Both sides restart at the
    // same place, 300,200.
    QVERIFY(report() != opened_report);
    QCOMPARE(report(), cli_report({"--open", path, "--restart", "300,200"}));
}

// The rows go from files that hold no problem, through damaged documents, to well-formed ones with
// one field of a wrong type or value. The last kind must name the field in the message.
void document_test::a_refused_file_leaves_the_document_as_it_was_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    // The message box's text, from its start, and a part of it; empty when the file holds no
    // problem, which only the status bar notes.
    QTest::addColumn<QString>("message_start");
    QTest::addColumn<QString>("reason");
    const QString no_message;
    QTest::newRow("empty") << "empty.lumora" << QByteArray() << no_message << no_message;
    QTest::newRow("plain text") << "notes.lumora" << QByteArray("Rosenbrock: try (-1.2, 1)\n")
                                << no_message << no_message;
    // The length is given because the bytes contain zeros, at which a QByteArray made from the
    // bare literal would end: 8 bytes before them, then 4 with the three zeros, then the 4
    // letters, 16 in all.
    QTest::newRow("a picture") << "picture.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                               << no_message << no_message;
    QTest::newRow("another JSON") << "other.json" << QByteArray(R"({"format": "other"})")
                                  << no_message << no_message;
    // %1 stands for the file's path, which is known when the test runs and is put in there.
    // Messages about the function itself carry no path.
    const QString cannot_open = "Cannot open the file %1: ";
    // The text breaks off after the comma on its second line with the object still open, hence the
    // line number in the expected reason.
    QTest::newRow("damaged") << "bad.lumora"
                             << QByteArray("{\"format\": \"lumora-problem\",\n \"version\": 1,")
                             << cannot_open << "parse error at line 2";
    QTest::newRow("newer") << "bad.lumora"
                           << QByteArray(R"({"format": "lumora-problem", "version": 3})")
                           << cannot_open << "newer lumora (format version 3";
    QTest::newRow("wrong type")
        << "bad.lumora"
        << QByteArray(R"({"format": "lumora-problem", "version": 1, "first_corner": 2})")
        << cannot_open << "\"first_corner\" must be a string";
    QTest::newRow("formula that does not read")
        << "bad.lumora"
        << QByteArray(R"({"format":"lumora-problem","version":1,)"
                      R"("function":{"index":-1,"text":"(1-x)^2+100*(y-x^2"},"extremum":"min"})")
        << "Cannot read the function: "
        << "a closing parenthesis is missing";
    // The document gives no points, yet the message counts 2 coordinates: the points it does not
    // mention still have two, so z has no value.
    QTest::newRow("formula of a variable the points lack")
        << "bad.lumora"
        << QByteArray(R"({"format":"lumora-problem","version":1,)"
                      R"("function":{"index":-1,"text":"x+y+z"}})")
        << "The function uses z"
        << "the points have 2 coordinates";
    // A comparison's methods, a further method's parameters and the zoom.
    const auto document = [](const char* fields) {
        // Takes the fields without braces and closes the object: "methods":[] becomes
        // {"format":"lumora-problem","version":1,"methods":[]}. Everything but the tested field is
        // thus valid, and the refusal can come from that field alone.
        return QByteArray(R"({"format":"lumora-problem","version":1,)") + fields + "}";
    };
    // Shared by the rows about methods, whether a name is unknown or repeated, the list is empty,
    // the value is no list or an entry is no text.
    const char* const methods_needed = "\"methods\" must be a list of the names of different";
    QTest::newRow("an unknown method")
        << "bad.lumora" << document(R"("methods":["cauchy","simplex"])") << cannot_open
        << methods_needed;
    QTest::newRow("a method twice") << "bad.lumora" << document(R"("methods":["bfgs","bfgs"])")
                                    << cannot_open << methods_needed;
    QTest::newRow("no methods") << "bad.lumora" << document(R"("methods":[])") << cannot_open
                                << methods_needed;
    QTest::newRow("methods not a list")
        << "bad.lumora" << document(R"("methods":"cauchy,bfgs")") << cannot_open << methods_needed;
    QTest::newRow("a method by number")
        << "bad.lumora" << document(R"("methods":["cauchy",2])") << cannot_open << methods_needed;
    QTest::newRow("a momentum out of range")
        << "bad.lumora" << document(R"("methods":["gradient"],"gradient":{"momentum":1.5})")
        << cannot_open << "\"gradient\".\"momentum\" must be a number from 0 to 1";
    QTest::newRow("a parameter of the wrong type")
        << "bad.lumora" << document(R"("gradient":{"learning_rate":"fast"})") << cannot_open
        << "\"gradient\".\"learning_rate\" must be a number";
    // The number 1 does not count as true; a switch has to be a JSON boolean.
    QTest::newRow("a switch of the wrong type")
        << "bad.lumora" << document(R"("gradient":{"nesterov":1})") << cannot_open
        << "\"gradient\".\"nesterov\" must be true or false";
    // 4294967296 is 2 to the power of 32, one more than 32 unsigned bits hold. Cut to 32 bits it
    // would become 0, so it must be refused before it is narrowed.
    QTest::newRow("a count beyond 32 bits")
        << "bad.lumora" << document(R"("bfgs":{"max_iterations":4294967296})") << cannot_open
        << "\"bfgs\".\"max_iterations\" must be a whole number";
    QTest::newRow("a further method's parameters not an object")
        << "bad.lumora" << document(R"("newton":[1,2])") << cannot_open << "\"newton\" must be";
    const char* const view_needed = "\"view\" must be four finite numbers";
    QTest::newRow("a view without width")
        << "bad.lumora" << document(R"("view":[0,0,0,1])") << cannot_open << view_needed;
    QTest::newRow("a view of three numbers")
        << "bad.lumora" << document(R"("view":[0,0,1])") << cannot_open << view_needed;
    QTest::newRow("a view of texts")
        << "bad.lumora" << document(R"("view":["0","0","1","1"])") << cannot_open << view_needed;
    // Both ends are finite doubles, but the width is 1e308 - (-1e308) = 2e308, beyond the largest
    // double of about 1.8e308, and so infinite. Checking the four numbers one by one would let
    // this view through.
    QTest::newRow("a view of infinite width")
        << "bad.lumora" << document(R"("view":[-1e308,0,1e308,1])") << cannot_open << view_needed;
    // 1e999 does not fit a double, so the JSON reader itself refuses it and the message is the
    // reader's, not the one about the view. The next row is similar: NaN is no JSON value.
    QTest::newRow("a view beyond doubles")
        << "bad.lumora" << document(R"("view":[0,0,1e999,1])") << cannot_open << "number overflow";
    QTest::newRow("a view of NaN")
        << "bad.lumora" << document(R"("view":[NaN,0,1,1])") << cannot_open << "parse error";
    // A null is not taken as a view left out; it is refused like a value of another wrong type.
    QTest::newRow("a view that is null")
        << "bad.lumora" << document(R"("view":null)") << cannot_open << view_needed;
}

// Builds a document with a name, unsaved settings and a zoom, records its state, tries to open the
// row's file and expects the same state. The Save at the end shows that the document's path did
// not move to the refused file.
void document_test::a_refused_file_leaves_the_document_as_it_was() {
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message_start);
    QFETCH(QString, reason);
    // A named document with unsaved changes.
    const QString kept = directory_->file("kept.lumora");
    QVERIFY(run_problem({"-1 -1", "1 1", "0.5 0.5"}, 1));
    when_shown<QFileDialog>([&kept](QFileDialog& chooser) { testing::choose_file(chooser, kept); });
    action("Save &As...")->trigger();
    // The first problem as saved; the run after it changes the settings, so the Save at the end
    // must leave other bytes in this file.
    const QByteArray kept_before = testing::file_bytes(kept);
    QVERIFY(run_problem({"-2 -1", "1 2", "0.3 0.4"}, 0));
    QCOMPARE(frame_->windowTitle(), title_of("kept.lumora*"));
    // A zoom, which the document keeps too.
    action("&Zoom to the Path's End")->trigger();
    QVERIFY(frame_->view().shown_view() != nullptr);
    // The state is recorded in several forms, since one alone could miss a change: the problem as
    // shown, the number of runs, the painted report and the settings.
    const problem_document shown_before = frame_->shown_problem();
    const std::size_t runs_before = doc_->runs().size();
    const QByteArray report_before = painted_report();
    const problem_document settings_before = problem_of(doc_->settings, std::nullopt);
    const QString path = directory_->file(name);
    write(path, contents);

    // Open asks about the changes first; No keeps them in the window, unsaved.
    QString message;
    // An empty message_start marks the rows without a message box; for these no second handler is
    // armed and the status bar is checked instead.
    const bool refused = !message_start.isEmpty();
    // Up to three dialogs come in turn: the question, the file chooser and the refusal. The
    // handlers of the later two are armed before No is clicked, as the opening continues from that
    // click.
    when_shown<QMessageBox>([&message, &path, refused](QMessageBox& box) {
        when_shown<QFileDialog>(
            [&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
        if (refused) {
            when_shown<QMessageBox>([&message](QMessageBox& refusal) {
                message = refusal.text();
                refusal.button(QMessageBox::Ok)->click();
            });
        }
        box.button(QMessageBox::No)->click();
    });
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    QTest::keyClick(frame_.get(), Qt::Key_O, Qt::ControlModifier);
    if (!refused) {
        QCOMPARE(status_text(), name + " holds no problem; nothing was loaded.");
    } else {
        // replace changes the row's fetched copy in place and leaves a text without %1 as it is,
        // so the same line serves the messages about the function, which name no file.
        QVERIFY2(message.startsWith(message_start.replace("%1", path)), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }
    QVERIFY(!frame_->runs().running());
    QCOMPARE(frame_->document_path(), QFileInfo(kept).absoluteFilePath());
    QCOMPARE(frame_->windowTitle(), title_of("kept.lumora*"));
    QVERIFY(frame_->is_modified());
    QVERIFY(problem_of(doc_->settings, std::nullopt) == settings_before);
    QVERIFY(frame_->shown_problem() == shown_before);
    QCOMPARE(doc_->runs().size(), runs_before);
    QCOMPARE(painted_report(), report_before);

    // Save writes the document it was, never the refused file.
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
    // Compared with the row's contents to show that Ctrl+S did not write over the file that was
    // just refused.
    QCOMPARE(testing::file_bytes(path), contents);
    QVERIFY(testing::file_bytes(kept) != kept_before);
    QCOMPARE(frame_->windowTitle(), title_of("kept.lumora"));
}

void document_test::a_formula_that_cannot_run_is_refused_as_the_cli_refuses_it_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("contents");
    const QByteArray unread(R"({"format":"lumora-problem","version":1,)"
                            R"("function":{"index":-1,"text":"(1-x)^2+100*(y-x^2"},)"
                            R"("extremum":"min"})");
    const QByteArray lacking(R"({"format":"lumora-problem","version":1,)"
                             R"("function":{"index":-1,"text":"x*y*z"},"first_corner":"-1 -1"})");
    // Three ways in times two formulas make six rows, named for instance "open, formula that does
    // not read".
    for (const QString way : {"open", "drop", "command line"}) {
        QTest::addRow("%s, formula that does not read", qPrintable(way)) << way << unread;
        QTest::addRow("%s, variable the points lack", qPrintable(way)) << way << lacking;
    }
}

// What lumora-cli writes to its standard error is the expected text, so the window's message box
// must say the same, whichever way the document came in. The wording is not repeated here.
void document_test::a_formula_that_cannot_run_is_refused_as_the_cli_refuses_it() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    QFETCH(QString, way);
    QFETCH(QByteArray, contents);
    const QString path = directory_->file("formula.lumora");
    write(path, contents);
    const testing::cli_outcome cli = testing::run_cli(directory_->path(), {"--open", path});
    QVERIFY(!cli.succeeded);
    const QString cli_message = QString::fromUtf8(cli.errors).trimmed();
    QVERIFY(!cli_message.isEmpty());

    QString message;
    // Kept as a function because the moment to arm it differs: at once for the command line, where
    // no question comes first, and inside the question's handler for the other two ways.
    const auto take_refusal = [&message] {
        when_shown<QMessageBox>([&message](QMessageBox& box) {
            message = box.text();
            box.button(QMessageBox::Ok)->click();
        });
    };
    if (way == "command line") {
        take_refusal();
        // Started with it, the program ends after the message, without a window.
        ClumoraApp app;
        QVERIFY(!app.InitInstance({"lumora", path}));
        QVERIFY(app.main_frame() == nullptr);
        QCOMPARE(message, cli_message);
        return;
    }
    // The window's unsaved run stays.
    QVERIFY(run_problem({"-1 -1", "1 1", "0.5 0.5"}, 1));
    const QByteArray report_before = painted_report();
    const problem_document settings_before = problem_of(doc_->settings, std::nullopt);
    // The question about the unsaved run comes first; No goes on without saving.
    when_shown<QMessageBox>([&path, &way, &take_refusal](QMessageBox& box) {
        if (way == "open") {
            // Just Open needs the chooser; a drop already carries the file's path.
            when_shown<QFileDialog>(
                [&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
        }
        take_refusal();
        box.button(QMessageBox::No)->click();
    });
    if (way == "open") {
        action("&Open...\tCtrl+O")->trigger();
    } else {
        // The events hold a pointer to this object and do not own it, so it must outlive them
        // both. The window gets the enter event before the drop, as in a real drag, and sendEvent
        // returns after each was handled.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(frame_.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame_.get(), &drop);
    }
    QCOMPARE(message, cli_message);
    QVERIFY(!frame_->runs().running());
    QCOMPARE(frame_->windowTitle(), title_of("Untitled*"));
    QVERIFY(problem_of(doc_->settings, std::nullopt) == settings_before);
    QCOMPARE(painted_report(), report_before);
}

// Every way into a run refuses such a formula first; the run itself refuses one that got past
// them, with the same message, instead of ending the program.
void document_test::a_run_refuses_a_formula_that_slipped_through() {
    QVERIFY(run_problem({"-1 -1", "1 1", "0.5 0.5"}, 1));
    const QByteArray report_before = painted_report();
    // Kept as a pointer to compare identity: afterwards the document must still hold this very
    // run, not an equal one made anew.
    const optimization_run* result = doc_->first_run();
    // Puts the formula straight into the settings, past the setup dialog, which is how it gets as
    // far as the run.
    doc_->settings.commit_settings("-1 -1", "1 1", "0.5 0.5", "(1-x)^2+100*(y-x^2");
    QString message;
    when_shown<QMessageBox>([&message](QMessageBox& box) {
        message = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    frame_->runs().run_committed_settings();
    // The formula has 18 characters and its second parenthesis is still open at the end, so the
    // missing one is reported at position 19, just behind the last character.
    QCOMPARE(message,
             QString("Cannot read the function: a closing parenthesis is missing at position 19."));
    QVERIFY(!frame_->runs().running());
    QCOMPARE(doc_->first_run(), result);
    QCOMPARE(painted_report(), report_before);
}

void document_test::unsaved_changes_are_offered_to_be_saved() {
    // Nothing has changed yet, so the window must close without a question; no handler is armed
    // for one. Closing hides the window and keeps the object, which is why it can be shown again.
    QVERIFY(frame_->close());
    frame_->show();
    QVERIFY(run_function_from_setup(1));
    QVERIFY(frame_->is_modified());

    // Cancel keeps the window.
    when_shown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
    QVERIFY(!frame_->close());
    QVERIFY(frame_->isVisible());

    // Yes saves through Save As, then closes.
    const QString path = directory_->file("kept");
    // Yes on a document without a name leads on to the file chooser, so that handler is armed
    // before the click, and close returns true after the file was written.
    when_shown<QMessageBox>([&path](QMessageBox& box) {
        when_shown<QFileDialog>(
            [&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
        box.button(QMessageBox::Yes)->click();
    });
    QVERIFY(frame_->close());
    // A name typed without an extension gets the documents' one.
    QCOMPARE(read_problem_document((path + ".lumora").toStdString()).found,
             opened_document::kind::problem);

    // A change of settings marks a named document; the same settings again clear the mark.
    frame_->show();
    QCOMPARE(frame_->windowTitle(), title_of("kept.lumora"));
    // The saved problem uses function 1. Running function 2 sets the star, and running function 1
    // again takes it away: the mark follows from comparing with what was saved, not from a run
    // having been made.
    QVERIFY(run_function_from_setup(2));
    QCOMPARE(frame_->windowTitle(), title_of("kept.lumora*"));
    QVERIFY(run_function_from_setup(1));
    QCOMPARE(frame_->windowTitle(), title_of("kept.lumora"));
    QVERIFY(frame_->close());
}

// The document is written by lumora-cli, dropped on a window without unsaved changes, so no
// question comes, and run there at once.
void document_test::a_dropped_document_is_opened() {
    LUMORA_SKIP_CLI_UNDER_TSAN();
    QVERIFY(cli_report({"--function", "1", "--initial", "0.5 0.5", "--save", "dropped.lumora"})
                .startsWith("Results:"));
    const QString path = directory_->file("dropped.lumora");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &enter);
    // A window that does not accept the enter event would get no drop from a real drag, so the
    // acceptance is checked apart from the drop sent below.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &drop);
    QVERIFY(testing::wait_for_run_end(*frame_));
    QCOMPARE(frame_->windowTitle(), title_of("dropped.lumora"));
    QCOMPARE(painted_report(), cli_report({"--open", path}));
}

void document_test::a_failed_save_says_so_and_keeps_the_name() {
    // The folder chosen in the dialog is gone by the time the file is written.
    const QString folder = directory_->file("gone");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/problem.lumora";
    QString message;
    // Both handlers can be armed side by side because they wait for different types of dialog; the
    // chooser comes first, the message after the write has failed.
    when_shown<QMessageBox>([&message](QMessageBox& box) {
        message = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    // The order matters: the chooser has to accept the path while the folder exists, and the
    // folder must be gone before the handler returns and the write begins.
    when_shown<QFileDialog>([&path, &folder](QFileDialog& chooser) {
        testing::choose_file(chooser, path);
        QDir(folder).removeRecursively();
    });
    action("Save &As...")->trigger();
    QCOMPARE(message, "Cannot save the file " + path + ".");
    QCOMPARE(frame_->windowTitle(), title_of("Untitled"));
    QVERIFY(!QFile::exists(path));
}

// Follows a zoom through Save, New and Open, then compares the plot with the picture lumora-cli
// draws of the same file.
void document_test::the_zoom_is_kept_in_the_document() {
    QVERIFY(run_problem({"-2 -2", "2 2", "-1 -1"}, 2));
    const QString path = directory_->file("zoomed.lumora");
    when_shown<QFileDialog>([&path](QFileDialog& chooser) { testing::choose_file(chooser, path); });
    action("&Save\tCtrl+S")->trigger();
    QCOMPARE(frame_->windowTitle(), title_of("zoomed.lumora"));
    QVERIFY(!read_problem_document(path.toStdString()).problem.view);

    // A zoom is a change to save, and the document keeps it.
    action("&Zoom to the Path's End")->trigger();
    QVERIFY(frame_->view().shown_view() != nullptr);
    // Copied, because the view's own rectangle changes with the commands below and the value is
    // needed after the document was opened again.
    const view_rectangle zoom = *frame_->view().shown_view();
    QVERIFY(frame_->is_modified());
    action("&Save\tCtrl+S")->trigger();
    QVERIFY(!frame_->is_modified());
    QCOMPARE(read_problem_document(path.toStdString()).problem.view, std::optional(zoom));
    const QImage zoomed = painted_view().copy(0, 0, 500, 500);

    // Opened again, the zoom shows once the run has ended; lumora-cli --open draws it too.
    action("&New\tCtrl+N")->trigger();
    // Takes the zoom off the view first, so that the one found after opening must have come from
    // the file and not have been left over.
    action("&Whole Rectangle")->trigger();
    QVERIFY(frame_->open_document(path));
    QVERIFY(testing::wait_for_run_end(*frame_));
    QVERIFY(frame_->view().shown_view() != nullptr);
    QCOMPARE(*frame_->view().shown_view(), zoom);
    QVERIFY(!frame_->is_modified());
    QCOMPARE(painted_view().copy(0, 0, 500, 500), zoomed);
    // Stands here and not at the top, so that the checks of the window above still run where
    // lumora-cli is skipped.
    LUMORA_SKIP_CLI_UNDER_TSAN();
    const testing::cli_outcome cli = testing::run_cli(
        directory_->path(), {"--open", path, "--image", "cli.png", "--report", "cli_results.txt"});
    QVERIFY2(cli.succeeded, cli.errors.constData());
    const QImage from_cli(directory_->file("cli.png"));
    // The sizes must agree before the loop, which reads both pictures at the same coordinates.
    QCOMPARE(from_cli.size(), zoomed.size());
    int differing = 0;
    for (int y = 0; y < zoomed.height(); ++y) {
        for (int x = 0; x < zoomed.width(); ++x) {
            differing += from_cli.pixel(x, y) != zoomed.pixel(x, y) ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);
}

}  // namespace lumora

namespace lumora {

// A row lists the signals one act must cause, no more and no fewer. "new" tells the name but no
// modified state, because the document was unmodified before and stays so; "a run" tells "true"
// once and no name.
void document_test::the_session_tells_the_window_its_changes_data() {
    QTest::addColumn<QString>("act");
    QTest::addColumn<QStringList>("names");  // the names told, in order
    QTest::addColumn<QString>("modified");   // the modified states told: "", "true", ...
    QTest::addColumn<QString>("title");
    QTest::newRow("new") << "new" << QStringList{"Untitled"} << ""
                         << "Untitled";
    QTest::newRow("open") << "open" << QStringList{"other.lumora"} << ""
                          << "other.lumora";
    QTest::newRow("save as") << "save as" << QStringList{"again.lumora"} << ""
                             << "again.lumora";
    QTest::newRow("a run") << "run" << QStringList{} << "true"
                           << "kept.lumora*";
    QTest::newRow("a failed open") << "failed open" << QStringList{} << ""
                                   << "kept.lumora";
}

void document_test::the_session_tells_the_window_its_changes() {
    QFETCH(QString, act);
    QFETCH(QStringList, names);
    QFETCH(QString, modified);
    QFETCH(QString, title);
    // A named document, saved as it is shown.
    const QString kept = directory_->file("kept.lumora");
    QVERIFY(run_problem({"-1 -1", "1 1", "0.5 0.5"}, 1));
    when_shown<QFileDialog>([&kept](QFileDialog& chooser) { testing::choose_file(chooser, kept); });
    action("Save &As...")->trigger();
    QCOMPARE(frame_->windowTitle(), title_of("kept.lumora"));

    auto* session = frame_->findChild<document_signals*>();
    QVERIFY(session != nullptr);
    // The spies are made after the first run and its Save As, so they record the signals of the
    // act alone.
    QSignalSpy named(session, &document_signals::name_changed);
    QSignalSpy marked(session, &document_signals::modified_changed);
    if (act == "new") {
        frame_->OnFileNew();
    } else if (act == "open") {
        const QString other = directory_->file("other.lumora");
        // A copy has the same problem under another name, so the name is the one change the window
        // has to be told.
        QVERIFY(QFile::copy(kept, other));
        QVERIFY(frame_->open_document(other));
        QVERIFY(testing::wait_for_run_end(*frame_));
    } else if (act == "save as") {
        const QString again = directory_->file("again.lumora");
        when_shown<QFileDialog>(
            [&again](QFileDialog& chooser) { testing::choose_file(chooser, again); });
        frame_->OnFileSaveAs();
    } else if (act == "run") {
        QVERIFY(run_problem({"-2 -1", "1 2", "0.3 0.4"}, 0));
    } else {
        const QString bad = directory_->file("bad.lumora");
        write(bad, R"({"format": "lumora-problem", "version": 3})");
        when_shown<QMessageBox>(
            [](QMessageBox& refusal) { refusal.button(QMessageBox::Ok)->click(); });
        QVERIFY(!frame_->open_document(bad));
        QCOMPARE(frame_->document_path(), QFileInfo(kept).absoluteFilePath());
    }

    QStringList names_told;
    for (const QList<QVariant>& told : named) {
        names_told.push_back(told.front().toString());
    }
    QCOMPARE(names_told, names);
    QStringList modified_told;
    for (const QList<QVariant>& told : marked) {
        modified_told.push_back(told.front().toBool() ? "true" : "false");
    }
    // Joined with commas, no signal gives an empty text and a state told twice would give
    // "true,true", so superfluous signals fail the comparison too.
    QCOMPARE(modified_told.join(","), modified);
    QCOMPARE(frame_->windowTitle(), title_of(title));
    // The star in the expected title also gives the expected state, so title and is_modified
    // cannot disagree unnoticed.
    QCOMPARE(frame_->is_modified(), title.endsWith('*'));
}

}  // namespace lumora

// The class with Q_OBJECT is defined in a .cpp file, so moc's file for it has to be included after
// the class; through it QtTest finds the slots to run.
LUMORA_QTEST_MAIN(lumora::document_test)
#include "document_test.moc"
