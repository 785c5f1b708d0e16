#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "problem/problem_document.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QToolBar;

namespace lumora {

class ClumoraDoc;
class ClumoraView;
class document_signals;
class run_controller;
class study_controller;

// The main window: menu, toolbar, status bar and the view of the one document.
class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    explicit CMainFrame(ClumoraDoc& doc, QWidget* parent = nullptr);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    [[nodiscard]] ClumoraView& view() const { return *view_; }
    // The runs of the document's method, on a worker thread.
    [[nodiscard]] run_controller& runs() const { return *runs_; }
    // The studies from many starts, asked for in the menu bar and the plot's context menu.
    [[nodiscard]] study_controller& studies() const { return *studies_; }

    // Opens a problem document: its problem is committed as the setup dialog's OK would and
    // run at once, after its seed, if it has one, has seeded the random source. A file that
    // holds no problem (an empty one, a file of another kind) loads nothing and changes
    // nothing, the document's name, title and modified state included; the status bar says
    // so. A document that cannot be used (its formula does not read for its points, too), or
    // a file that cannot be read, changes nothing either: a message names the reason, and the
    // result is false.
    bool open_document(const QString& path);
    // The document's file, as its session holds it; empty for a document without a name.
    [[nodiscard]] QString document_path() const;
    // True when the settings changed since the last save or open; a document that never had
    // a name, once a problem has run in it (the document's session decides).
    [[nodiscard]] bool is_modified() const;
    // The problem as a document would hold it now: the settings' problem, the seed and the
    // zoom shown.
    [[nodiscard]] problem_document shown_problem() const;

    // The commands of the menus and the toolbar.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnAbout();
    void OnQuickGuide();
    void OnFunctionAndMethod();
    // "Compare Methods": the methods to run from the problem's start, with their parameters;
    // OK runs them one after the other and keeps their runs as the document's.
    void OnCompareMethods();

  protected:
    // Unsaved changes are offered to be saved first; then a run going on is stopped, and its
    // result so far becomes the result.
    void closeEvent(QCloseEvent* event) override;
    // A file dropped on the window is opened as Open would.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // No context menu of bars: the View menu shows and hides them.
    QMenu* createPopupMenu() override { return nullptr; }

  private:
    // Every action, in the order of the menus: File, Edit (and Print), View, About and
    // "Function and Method", then the pane commands that only have accelerators.
    void create_actions();
    void create_file_actions();
    void create_edit_actions();
    void create_view_actions();
    void create_command_actions();
    void create_pane_actions();
    // Escape in the main window stops the run that goes on.
    void create_stop_action();
    // Shift+F10 and the Menu key open the view's context menu, as a right click does.
    void create_context_menu_action();
    void create_menus();
    void create_toolbar();
    void create_status_bar();

    // An action for command id with the menu text (mnemonic and accelerator text included),
    // its shortcuts, and the status tip and tool tip of the command's string.
    QAction* make_action(int id, const QString& menu_text, const QList<QKeySequence>& shortcuts);
    // Writes the document all or nothing; "Cannot save the file <path>." when that fails.
    bool save_document_to(const QString& path);
    bool save();
    bool save_as();
    // With unsaved changes, asks "Save changes to <name>?": false when the user cancels or the
    // save fails, so the command that asked does not go on.
    bool maybe_save();
    // Hands the problem shown to the document's session, whose modified state the title follows.
    void refresh_session();
    // The title: the document's name, "*" when it is modified, and the application's title.
    void update_title();
    [[nodiscard]] QString document_name() const;

    ClumoraDoc& doc_;
    ClumoraView* view_ = nullptr;
    document_signals* session_signals_ = nullptr;
    std::unique_ptr<run_controller> runs_;
    std::unique_ptr<study_controller> studies_;
    QLabel* message_pane_ = nullptr;
    QString readout_shown_;  // the readout in the status bar, empty when none

    struct actions {
        QAction* file_new = nullptr;
        QAction* file_open = nullptr;
        QAction* file_save = nullptr;
        QAction* file_save_as = nullptr;
        QAction* file_print = nullptr;
        QAction* app_exit = nullptr;
        QAction* edit_undo = nullptr;
        QAction* edit_cut = nullptr;
        QAction* edit_copy = nullptr;
        QAction* edit_paste = nullptr;
        QAction* view_toolbar = nullptr;
        QAction* view_status_bar = nullptr;
        QAction* mark_path_ends = nullptr;
        QAction* contour_lines = nullptr;
        QAction* log_colours = nullptr;
        QAction* zoom_to_path_end = nullptr;
        QAction* whole_rectangle = nullptr;
        QAction* app_about = nullptr;
        QAction* quick_guide = nullptr;
        QAction* function_and_method = nullptr;
        QAction* compare_methods = nullptr;
        QAction* stop_run = nullptr;
        QAction* context_menu = nullptr;
        QAction* next_pane = nullptr;
        QAction* prev_pane = nullptr;
    } actions_;
    QToolBar* toolbar_ = nullptr;
};

}  // namespace lumora
