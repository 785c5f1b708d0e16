#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;
class QLabel;
class QToolBar;

namespace lumora {

class ClumoraDoc;
class ClumoraView;
class run_controller;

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

    // The document's file: it holds no data, so opening only checks that the file can be read
    // and takes its name as the title. Shows a message and returns false when it cannot.
    bool open_document(const QString& path);
    [[nodiscard]] const QString& document_path() const { return document_path_; }

    // The commands of the menus and the toolbar.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnAbout();
    void OnQuickGuide();
    void OnFunctionAndMethod();

  protected:
    // A run going on is stopped first; its result so far becomes the result.
    void closeEvent(QCloseEvent* event) override;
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
    void create_menus();
    void create_toolbar();
    void create_status_bar();

    // An action for command id with the menu text (mnemonic and accelerator text included),
    // its shortcuts, and the status tip and tool tip of the command's string.
    QAction* make_action(int id, const QString& menu_text, const QList<QKeySequence>& shortcuts);
    bool save_document_to(const QString& path);
    void set_document_path(const QString& path);

    ClumoraDoc& doc_;
    ClumoraView* view_ = nullptr;
    QString document_path_;
    std::unique_ptr<run_controller> runs_;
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
        QAction* app_about = nullptr;
        QAction* quick_guide = nullptr;
        QAction* function_and_method = nullptr;
        QAction* stop_run = nullptr;
        QAction* next_pane = nullptr;
        QAction* prev_pane = nullptr;
    } actions_;
    QToolBar* toolbar_ = nullptr;
};

}  // namespace lumora
