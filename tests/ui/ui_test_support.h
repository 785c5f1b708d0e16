#pragma once

// Shared pieces of the GUI tests: a main() that runs on the offscreen platform unless another
// is chosen, a temporary working directory for "results.txt", and the driving of modal dialogs
// as Qt's own dialog tests do it: a timer finds the dialog once it is shown and acts on it.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "problem/clumora_doc.h"
#include "ui/clumora_app.h"
#include "ui/dialog_builder.h"
#include "ui/function_method_dialog.h"
#include "ui/main_frame.h"
#include "ui/run_controller.h"

// Under the thread sanitizer QProcess cannot start a program: the sanitizer's runtime fails its
// own check in the child. The tests that compare the window with lumora-cli skip there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUMORA_SKIP_CLI_UNDER_TSAN() \
    QSKIP("QProcess cannot start a program under the thread sanitizer")
#endif
#endif
#ifndef LUMORA_SKIP_CLI_UNDER_TSAN
#define LUMORA_SKIP_CLI_UNDER_TSAN() static_cast<void>(0)
#endif

namespace lumora::testing {

// Closes the open popup menus and rejects every dialog that is shown, the modal one on top
// first, so that no exec() waits for a user who is not there.
inline void reject_shown_dialogs() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close()) {
            break;
        }
    }
    while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        modal->reject();
        if (modal->isVisible()) {
            break;  // it refuses to close; the loops below cannot do better
        }
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
            dialog->reject();
        }
    }
}

// Runs action on the next modal dialog of type Dialog that is shown over the current one (or
// over none), or, while no dialog is modal, on a shown modeless one of that type. Gives up after
// twenty seconds: then the test fails and every dialog that is shown is rejected, so that the
// test cannot hang.
template <typename Dialog>
void when_shown(std::function<void(Dialog&)> action) {
    const QPointer<QWidget> outer = QApplication::activeModalWidget();
    auto* poll = new QTimer(qApp);
    const QDeadlineTimer deadline(20000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, outer, deadline, action] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal);
        // A modeless dialog (the progress of a run) is found among the top-level windows.
        if (dialog == nullptr && modal == nullptr) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* shown = qobject_cast<Dialog*>(window); shown && shown->isVisible()) {
                    dialog = shown;
                    modal = shown;
                }
            }
        }
        if (dialog != nullptr && modal != outer.data() && dialog->isVisible()) {
            poll->deleteLater();
            poll->stop();
            action(*dialog);
            return;
        }
        if (deadline.hasExpired()) {
            poll->deleteLater();
            poll->stop();
            QTest::qFail("the expected modal dialog was not shown", __FILE__, __LINE__);
            reject_shown_dialogs();
        }
    });
    poll->start(5);
}

// Lets the event loop turn until the frame's run, which goes on in the background, has ended
// and its end has been handled (the result is the document's, the views are told to repaint).
// Returns false when the run is still going after a minute.
inline bool wait_for_run_end(const CMainFrame& frame) {
    return QTest::qWaitFor([&frame] { return !frame.runs().running(); }, 60000);
}

// A control's text as shown: without the "&" that marks its mnemonic ("&&" shows one "&").
inline QString shown_text(QString text) {
    const QChar kept(0x1);
    return text.replace(QStringLiteral("&&"), kept).remove(u'&').replace(kept, u'&');
}

// The push button of parent with this text, as shown (mnemonic marks left out).
inline QAbstractButton* button_with_text(const QWidget& parent, const QString& text) {
    for (auto* button : parent.findChildren<QAbstractButton*>()) {
        if (shown_text(button->text()) == text) {
            return button;
        }
    }
    return nullptr;
}

// Picks path in a file dialog and confirms it (the dialog's own accept, through its base).
// Waits until window is the active window and holds the keyboard focus: only then does a
// mnemonic or a shortcut typed into it reach it. False after five seconds without.
inline bool ready_for_keys(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitFor(
        [&window] {
            QWidget* focused = QApplication::focusWidget();
            return QApplication::activeWindow() == &window && focused != nullptr &&
                   (focused == &window || window.isAncestorOf(focused));
        },
        5000);
}

inline void choose_file(QFileDialog& chooser, const QString& path) {
    chooser.selectFile(path);
    // selectFile leaves the name box alone once it has the focus, which the shown dialog gives
    // it sooner or later; accept reads the name from that box, so it gets the path here.
    if (auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setText(path);
    }
    static_cast<QDialog&>(chooser).accept();
}

// The controls that Tab visits in dialog, in order: a button by its text, any other control by
// its object name.
inline QStringList tab_order(const QWidget& dialog) {
    QStringList order;
    for (QWidget* widget = dialog.nextInFocusChain(); widget != &dialog;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) == 0 || !widget->isVisibleTo(&dialog)) {
            continue;
        }
        // The edit part of a combo box is reached through the box.
        if (qobject_cast<QComboBox*>(widget->parentWidget()) != nullptr) {
            continue;
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        order << (button != nullptr ? shown_text(button->text()) : widget->objectName());
    }
    return order;
}

// The row of image (a picture of the group's dialog) where group's top frame line runs, found
// near the group's right edge, where no title stands; -1 when there is none.
inline int frame_line_row(const QImage& image, const QGroupBox& group) {
    const int x = group.geometry().right() - 3;
    const QRgb background = image.pixel(x, group.y());
    for (int y = group.y() + 1; y < group.y() + group.height() / 2; ++y) {
        if (image.pixel(x, y) != background) {
            return y;
        }
    }
    return -1;
}

// Titles of groups that stand inside another group and reach down to that group's top frame
// line, or below it.
inline QStringList titles_over_frame_lines(QWidget& dialog) {
    const QImage image = dialog.grab().toImage();
    QStringList covering;
    const auto groups = dialog.findChildren<QGroupBox*>();
    for (const QGroupBox* outer : groups) {
        const int line = frame_line_row(image, *outer);
        for (const QGroupBox* inner : groups) {
            if (inner != outer && outer->geometry().contains(inner->geometry()) &&
                inner->y() <= line) {
                covering << inner->title();
            }
        }
    }
    return covering;
}

// A fresh temporary directory made the working directory while it lives.
class temporary_working_directory {
  public:
    temporary_working_directory() : previous_(QDir::currentPath()) {
        QDir::setCurrent(directory_.path());
    }
    ~temporary_working_directory() { QDir::setCurrent(previous_); }
    temporary_working_directory(const temporary_working_directory&) = delete;
    temporary_working_directory& operator=(const temporary_working_directory&) = delete;

    [[nodiscard]] QString path() const { return directory_.path(); }
    [[nodiscard]] QString file(const QString& name) const { return directory_.filePath(name); }

  private:
    QTemporaryDir directory_;
    QString previous_;
};

// The base of tests that drive a shown main window over a fresh document, each test in a
// temporary working directory of its own (where the window writes "results.txt").
class main_window_test : public QObject {
  protected:
    // Called from a test class's init() and cleanup().
    void open_window() {
        directory_ = std::make_unique<temporary_working_directory>();
        doc_ = std::make_unique<ClumoraDoc>();
        frame_ = std::make_unique<CMainFrame>(*doc_);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }
    void close_window() {
        frame_.reset();
        doc_.reset();
        directory_.reset();
    }

    [[nodiscard]] QByteArray report() const {
        QFile file(directory_->file("results.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    // Triggers the command "Function and Method" from the menu bar; the setup dialog it opens
    // is driven by a when_shown set up before.
    void trigger_setup_command() const {
        for (QAction* action : frame_->menuBar()->actions()) {
            if (action->text() == "Function and Method") {
                action->trigger();
            }
        }
    }
    // The menu bar's "Function and Method".
    [[nodiscard]] QAction* setup_command() const {
        for (QAction* action : frame_->menuBar()->actions()) {
            if (action->text() == "Function and Method") {
                return action;
            }
        }
        return nullptr;
    }
    // Runs function `index` of the setup dialog's function box with the other settings as
    // they are; false when the run is still going after a minute.
    [[nodiscard]] bool run_function_from_setup(int index) const {
        when_shown<Function_Method_dialog>([index](Function_Method_dialog& dialog) {
            dialog.findChild<QComboBox*>(control_name(1015))->setCurrentIndex(index);
            button_with_text(dialog, "OK")->click();
        });
        trigger_setup_command();
        return wait_for_run_end(*frame_);
    }
    // The message pane: the status bar's first label.
    [[nodiscard]] QString status_text() const {
        const auto labels = frame_->statusBar()->findChildren<QLabel*>();
        return labels.isEmpty() ? QString() : labels.front()->text();
    }

    std::unique_ptr<temporary_working_directory> directory_;
    std::unique_ptr<ClumoraDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace lumora::testing

// A test main() that selects the offscreen platform unless QT_QPA_PLATFORM is set.
#define LUMORA_QTEST_MAIN(TestClass)                          \
    int main(int argc, char* argv[]) {                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) { \
            qputenv("QT_QPA_PLATFORM", "offscreen");          \
        }                                                     \
        QApplication application(argc, argv);                 \
        lumora::ClumoraApp::configure();                      \
        TestClass test;                                       \
        return QTest::qExec(&test, argc, argv);               \
    }
