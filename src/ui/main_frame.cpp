#include "ui/main_frame.h"
#include "ui/step_bar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <stdexcept>

#include "numeric/random_source.h"
#include "problem/clumora_doc.h"
#include "ui/about_dialog.h"
#include "ui/application_icon.h"
#include "ui/clumora_view.h"
#include "ui/command_table.h"
#include "ui/compare_methods_dialog.h"
#include "ui/document_signals.h"
#include "ui/examples_menu.h"
#include "ui/function_method_dialog.h"
#include "ui/guides_margin.h"
#include "ui/lock_key_panes.h"
#include "ui/message_box_sink.h"
#include "ui/qt_text.h"
#include "ui/quick_guide.h"
#include "ui/run_controller.h"
#include "ui/screen_fit.h"
#include "ui/study_controller.h"

namespace lumora {

namespace {

// The file dialogs offer problem documents first, and every file.
const QStringList document_filters = {QStringLiteral("lumora problems (*.lumora)"),
                                      QStringLiteral("All Files (*)")};

// The first local file of a drag, or an empty text.
QString dragged_file(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() && urls.front().isLocalFile() ? urls.front().toLocalFile() : QString();
}

// The client area: the view in a scroll area that scrolls, in each direction, whenever the
// window is smaller than what the view draws. It asks for the view's full size, where a plain
// scroll area would ask for less.
class view_scroll_area final : public QScrollArea {
  public:
    explicit view_scroll_area(QWidget* view) {
        setFrameShape(QFrame::NoFrame);
        setBackgroundRole(QPalette::Base);
        setWidgetResizable(true);
        setWidget(view);
    }
    [[nodiscard]] QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

}  // namespace

CMainFrame::CMainFrame(ClumoraDoc& doc, QWidget* parent) : QMainWindow(parent), doc_(doc) {
    setWindowIcon(application_icon());
    view_ = new ClumoraView(doc_);
    setCentralWidget(new view_scroll_area(with_guides_margin(*view_)));
    runs_ = std::make_unique<run_controller>(doc_, *view_, *this);
    studies_ = std::make_unique<study_controller>(doc_, *view_, *runs_, *this,
                                                  [this] { return doc_.session.seed(); });
    // A restart waits, as every command that starts a run does, while a study goes on.
    connect(view_, &ClumoraView::restart_requested, this, [this](int x, int y) {
        if (!studies_->running()) {
            runs_->restart_at(x, y);
        }
    });
    // A zoom changes what a saved document would hold: the title's mark follows.
    connect(view_, &ClumoraView::guides_changed, this, [this] { refresh_session(); });
    connect(view_, &ClumoraView::study_requested, studies_.get(), &study_controller::start_study);
    connect(view_, &ClumoraView::study_run_requested, studies_.get(), &study_controller::show_run);
    connect(view_, &ClumoraView::study_curve_requested, studies_.get(),
            &study_controller::show_curve);

    create_actions();
    create_menus();
    create_toolbar();
    // The replay's step control, under the picture once a run has ended.
    auto* steps = new step_bar(*view_, this);
    addDockWidget(Qt::BottomDockWidgetArea, steps);
    create_status_bar();

    setAcceptDrops(true);
    // The title follows the document's name and modified state.
    session_signals_ = new document_signals(doc_.session, this);
    connect(session_signals_, &document_signals::name_changed, this, &CMainFrame::update_title);
    connect(session_signals_, &document_signals::modified_changed, this, &CMainFrame::update_title);
    doc_.session.start_new(doc_.current_problem());
    update_title();
    // The first size is made for a result, which needs more than the empty view: the map with
    // its axes and legend, the results, the chart and the run details. It fits the screen,
    // however large the fonts or the scale; the window stands in the middle of it, so that the
    // dialogs centred on the window are on the screen too.
    // The step control, hidden until then, shows below the view with the result.
    const QSize for_result =
        sizeHint() + (view_->result_size_hint() - view_->sizeHint()).expandedTo({0, 0}) +
        QSize(0, steps->sizeHint().height() +
                     style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this));
    const QRect available = screen()->availableGeometry();
    setGeometry(centred_in(first_window_size(for_result, available.size()), available));
}

// The run is stopped while the view and the bars still exist.
CMainFrame::~CMainFrame() {
    runs_.reset();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!maybe_save()) {
        event->ignore();
        return;
    }
    runs_->stop_and_wait();
    QMainWindow::closeEvent(event);
}

QAction* CMainFrame::make_action(int id, const QString& menu_text,
                                 const QList<QKeySequence>& shortcuts) {
    auto* action = new QAction(menu_text, this);
    action->setShortcuts(shortcuts);
    const command_prompt prompt = command_prompt_of(id);
    action->setStatusTip(to_qstring(prompt.status_tip));
    if (!prompt.tool_tip.empty()) {
        action->setToolTip(to_qstring(prompt.tool_tip));
    }
    action->setData(id);
    return action;
}

void CMainFrame::create_actions() {
    create_file_actions();
    create_edit_actions();
    create_view_actions();
    create_command_actions();
    create_pane_actions();
    create_stop_action();
    create_context_menu_action();
}

void CMainFrame::create_file_actions() {
    using QKS = QKeySequence;
    actions_.file_new = make_action(command::file_new, "&New\tCtrl+N", {QKS(Qt::CTRL | Qt::Key_N)});
    actions_.file_new->setIcon(toolbar_icon("document-new", "new"));
    connect(actions_.file_new, &QAction::triggered, this, &CMainFrame::OnFileNew);

    actions_.file_open =
        make_action(command::file_open, "&Open...\tCtrl+O", {QKS(Qt::CTRL | Qt::Key_O)});
    actions_.file_open->setIcon(toolbar_icon("document-open", "open"));
    connect(actions_.file_open, &QAction::triggered, this, &CMainFrame::OnFileOpen);

    actions_.file_save =
        make_action(command::file_save, "&Save\tCtrl+S", {QKS(Qt::CTRL | Qt::Key_S)});
    actions_.file_save->setIcon(toolbar_icon("document-save", "save"));
    connect(actions_.file_save, &QAction::triggered, this, &CMainFrame::OnFileSave);

    actions_.file_save_as = make_action(command::file_save_as, "Save &As...", {});
    connect(actions_.file_save_as, &QAction::triggered, this, &CMainFrame::OnFileSaveAs);

    actions_.app_exit = make_action(command::app_exit, "E&xit", {});
    connect(actions_.app_exit, &QAction::triggered, this, &QWidget::close);
}

void CMainFrame::create_edit_actions() {
    using QKS = QKeySequence;
    // Undo, Cut, Copy, Paste and Print have nothing to act on in this program: they stay
    // disabled, accelerators included.
    actions_.edit_undo = make_action(command::edit_undo, "&Undo\tCtrl+Z",
                                     {QKS(Qt::CTRL | Qt::Key_Z), QKS(Qt::ALT | Qt::Key_Backspace)});
    actions_.edit_cut = make_action(command::edit_cut, "Cu&t\tCtrl+X",
                                    {QKS(Qt::CTRL | Qt::Key_X), QKS(Qt::SHIFT | Qt::Key_Delete)});
    actions_.edit_cut->setIcon(toolbar_icon("edit-cut", "cut"));
    actions_.edit_copy = make_action(command::edit_copy, "&Copy\tCtrl+C",
                                     {QKS(Qt::CTRL | Qt::Key_C), QKS(Qt::CTRL | Qt::Key_Insert)});
    actions_.edit_copy->setIcon(toolbar_icon("edit-copy", "copy"));
    actions_.edit_paste = make_action(command::edit_paste, "&Paste\tCtrl+V",
                                      {QKS(Qt::CTRL | Qt::Key_V), QKS(Qt::SHIFT | Qt::Key_Insert)});
    actions_.edit_paste->setIcon(toolbar_icon("edit-paste", "paste"));
    actions_.file_print = make_action(command::file_print, "&Print", {});
    actions_.file_print->setIcon(toolbar_icon("document-print", "print"));
    for (QAction* idle : {actions_.edit_undo, actions_.edit_cut, actions_.edit_copy,
                          actions_.edit_paste, actions_.file_print}) {
        idle->setEnabled(false);
    }
}

void CMainFrame::create_view_actions() {
    actions_.view_toolbar = make_action(command::view_toolbar, "&Toolbar", {});
    actions_.view_toolbar->setCheckable(true);
    actions_.view_status_bar = make_action(command::view_status_bar, "&Status Bar", {});
    actions_.view_status_bar->setCheckable(true);
    // Off at first; the view keeps the choice for every later result.
    actions_.mark_path_ends = new QAction(QStringLiteral("&Mark Start and End"), this);
    actions_.mark_path_ends->setCheckable(true);
    actions_.mark_path_ends->setStatusTip(QStringLiteral(
        "Ring the start of the path in white and its end in black, in the plot and its pictures"));
    connect(actions_.mark_path_ends, &QAction::toggled, view_, &ClumoraView::set_path_ends_marked);
    actions_.contour_lines = new QAction(QStringLiteral("&Contour Lines"), this);
    actions_.contour_lines->setCheckable(true);
    actions_.contour_lines->setStatusTip(QStringLiteral(
        "Draw white lines where the colours of the map change, at the legend's values"));
    connect(actions_.contour_lines, &QAction::toggled, view_, &ClumoraView::set_contours);
    actions_.log_colours = new QAction(QStringLiteral("&Logarithmic Colours"), this);
    actions_.log_colours->setCheckable(true);
    actions_.log_colours->setStatusTip(QStringLiteral(
        "Spread the colours of the map over the logarithm of the height above its lowest value"));
    connect(actions_.log_colours, &QAction::toggled, view_, &ClumoraView::set_log_colours);
    // The wheel and Shift+drag zoom too; these two need no pointer.
    actions_.zoom_to_path_end = new QAction(QStringLiteral("&Zoom to the Path's End"), this);
    actions_.zoom_to_path_end->setStatusTip(
        QStringLiteral("Show a tenth of the rectangle around the end of the path"));
    // A study's picture shows the whole rectangle: the map it hides is not zoomed meanwhile.
    connect(actions_.zoom_to_path_end, &QAction::triggered, view_, [this] {
        if (!view_->shows_study()) {
            view_->zoom_to_path_end();
        }
    });
    actions_.whole_rectangle = new QAction(QStringLiteral("&Whole Rectangle"), this);
    actions_.whole_rectangle->setStatusTip(QStringLiteral("Show the problem's whole rectangle"));
    connect(actions_.whole_rectangle, &QAction::triggered, view_, [this] {
        if (!view_->shows_study()) {
            view_->show_whole_rectangle();
        }
    });
}

void CMainFrame::create_command_actions() {
    actions_.app_about = make_action(command::app_about, "&About lumora...", {});
    actions_.app_about->setIcon(toolbar_icon("help-about", "about"));
    connect(actions_.app_about, &QAction::triggered, this, &CMainFrame::OnAbout);

    actions_.quick_guide = new QAction(QStringLiteral("&Quick Guide"), this);
    actions_.quick_guide->setStatusTip(
        QStringLiteral("Read how to set up a run and how to read the picture and the chart"));
    connect(actions_.quick_guide, &QAction::triggered, this, &CMainFrame::OnQuickGuide);

    actions_.function_and_method = make_action(command::function_and_method, "Function and Method",
                                               {QKeySequence(Qt::Key_F5)});
    connect(actions_.function_and_method, &QAction::triggered, this,
            &CMainFrame::OnFunctionAndMethod);
    actions_.compare_methods = new QAction(QStringLiteral("&Compare Methods..."), this);
    actions_.compare_methods->setShortcut(QKeySequence(Qt::Key_F7));
    actions_.compare_methods->setStatusTip(
        QStringLiteral("Run the problem from its start with several methods, one after the other"));
    connect(actions_.compare_methods, &QAction::triggered, this, &CMainFrame::OnCompareMethods);
    // One run at a time: the commands wait while a run or a study goes on (never both).
    for (QAction* action : {actions_.function_and_method, actions_.compare_methods}) {
        const auto enable = [action](bool running) { action->setEnabled(!running); };
        connect(runs_.get(), &run_controller::running_changed, action, enable);
        connect(studies_.get(), &study_controller::running_changed, action, enable);
    }
}

void CMainFrame::create_pane_actions() {
    using QKS = QKeySequence;
    // F6 and Shift+F6 move between the panes of a split window; the frame has only one pane,
    // so the two commands stay disabled.
    actions_.next_pane = make_action(command::next_pane, "Next Pane", {QKS(Qt::Key_F6)});
    actions_.prev_pane =
        make_action(command::prev_pane, "Previous Pane", {QKS(Qt::SHIFT | Qt::Key_F6)});
    for (QAction* pane : {actions_.next_pane, actions_.prev_pane}) {
        pane->setEnabled(false);
        addAction(pane);
    }
}

void CMainFrame::create_stop_action() {
    actions_.stop_run = new QAction(QStringLiteral("Stop the Run"), this);
    actions_.stop_run->setShortcut(QKeySequence(Qt::Key_Escape));
    actions_.stop_run->setShortcutContext(Qt::WindowShortcut);
    actions_.stop_run->setStatusTip(
        QStringLiteral("Stop the run that goes on; its result so far is kept"));
    actions_.stop_run->setEnabled(false);
    addAction(actions_.stop_run);
    connect(actions_.stop_run, &QAction::triggered, runs_.get(), &run_controller::request_stop);
    connect(runs_.get(), &run_controller::running_changed, actions_.stop_run, &QAction::setEnabled);
}

void CMainFrame::create_context_menu_action() {
    actions_.context_menu = new QAction(QStringLiteral("Context Menu"), this);
    actions_.context_menu->setShortcuts(
        {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    actions_.context_menu->setShortcutContext(Qt::WindowShortcut);
    addAction(actions_.context_menu);
    connect(actions_.context_menu, &QAction::triggered, view_,
            &ClumoraView::open_context_menu_from_keyboard);
}

void CMainFrame::create_menus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(actions_.file_new);
    file->addAction(actions_.file_open);
    file->addAction(actions_.file_save);
    file->addAction(actions_.file_save_as);
    file->addAction(view_->save_figure_action());
    connect(file, &QMenu::aboutToShow, view_, &ClumoraView::refresh_figure_action);
    // Choosing an example sets up its problem and runs it, as OK in the setup dialog would.
    QMenu* examples = make_examples_menu(this, [this](const example_problem& example) {
        if (!runs_->running() && !studies_->running()) {
            apply_example(doc_.settings, example);
            runs_->run_committed_settings();
        }
    });
    const auto enable = [examples](bool running) { examples->setEnabled(!running); };
    connect(runs_.get(), &run_controller::running_changed, examples, enable);
    connect(studies_.get(), &study_controller::running_changed, examples, enable);
    file->addMenu(examples);
    file->addSeparator();
    file->addAction(actions_.app_exit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(actions_.edit_undo);
    edit->addSeparator();
    edit->addAction(actions_.edit_cut);
    edit->addAction(actions_.edit_copy);
    edit->addAction(actions_.edit_paste);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(actions_.view_toolbar);
    view->addAction(actions_.view_status_bar);
    view->addSeparator();
    view->addAction(actions_.mark_path_ends);
    view->addAction(actions_.contour_lines);
    view->addAction(actions_.log_colours);
    view->addSeparator();
    view->addAction(actions_.zoom_to_path_end);
    view->addAction(actions_.whole_rectangle);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(actions_.quick_guide);
    help->addAction(actions_.app_about);

    menuBar()->addAction(actions_.function_and_method);
    // After "Function and Method", so that the menu bar's first items stay where they were.
    QMenu* methods = menuBar()->addMenu(QStringLiteral("&Methods"));
    methods->addAction(actions_.compare_methods);
    methods->addAction(studies_->action());
}

void CMainFrame::create_toolbar() {
    toolbar_ = addToolBar(QStringLiteral("Standard"));
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->addAction(actions_.file_new);
    toolbar_->addAction(actions_.file_open);
    toolbar_->addAction(actions_.file_save);
    toolbar_->addSeparator();
    toolbar_->addAction(actions_.edit_cut);
    toolbar_->addAction(actions_.edit_copy);
    toolbar_->addAction(actions_.edit_paste);
    toolbar_->addSeparator();
    toolbar_->addAction(actions_.file_print);
    toolbar_->addAction(actions_.app_about);
    toolbar_->addSeparator();
    // The toolbar's button for "Function and Method" has an icon; the menu-bar item keeps its
    // text, which a menu bar would replace by the icon of an action that has one.
    QAction* const command = actions_.function_and_method;
    auto* const button = new QAction(
        QIcon::fromTheme(QStringLiteral("system-run"), style()->standardIcon(QStyle::SP_MediaPlay)),
        command->text(), this);
    button->setStatusTip(command->statusTip());
    button->setToolTip(command->toolTip());
    button->setEnabled(command->isEnabled());
    connect(button, &QAction::triggered, command, &QAction::trigger);
    connect(command, &QAction::enabledChanged, button, &QAction::setEnabled);
    toolbar_->addAction(button);

    actions_.view_toolbar->setChecked(true);
    connect(actions_.view_toolbar, &QAction::toggled, toolbar_, &QWidget::setVisible);
    // Keeps the check mark right however the bar is hidden or shown.
    connect(toolbar_, &QToolBar::visibilityChanged, actions_.view_toolbar, &QAction::setChecked);
}

void CMainFrame::create_status_bar() {
    // The message pane shows "Ready" while no command's prompt is shown over it.
    message_pane_ = new QLabel(to_qstring(string_resource(string_id::idle_message)));
    statusBar()->addWidget(message_pane_, 1);
    // After a run it says how the run ended, until the next run ends.
    connect(runs_.get(), &run_controller::run_ended, message_pane_, &QLabel::setText);
    // While a run goes on the pane says so; the previous run's ending no longer applies.
    connect(runs_.get(), &run_controller::running_changed, this, [this](bool running) {
        if (running) {
            statusBar()->clearMessage();
            message_pane_->setText(QStringLiteral("Running…"));
        }
    });
    new lock_key_panes(*statusBar());
    // The readout under the pointer stands in the message pane while it lasts.
    connect(view_, &ClumoraView::readout_changed, this, [this](const QString& text) {
        if (!text.isEmpty()) {
            statusBar()->showMessage(text);
        } else if (!readout_shown_.isEmpty() && statusBar()->currentMessage() == readout_shown_) {
            statusBar()->clearMessage();
        }
        readout_shown_ = text;
    });
    actions_.view_status_bar->setChecked(true);
    connect(actions_.view_status_bar, &QAction::toggled, statusBar(), &QWidget::setVisible);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!dragged_file(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = dragged_file(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    if (maybe_save()) {
        open_document(path);
    }
}

QString CMainFrame::document_name() const {
    return QString::fromStdString(doc_.session.name());
}

QString CMainFrame::document_path() const {
    return QString::fromStdString(doc_.session.path());
}

bool CMainFrame::is_modified() const {
    return doc_.session.modified_given(shown_problem());
}

problem_document CMainFrame::shown_problem() const {
    problem_document problem = doc_.current_problem();
    // The zoom is kept in the document, also while a study's picture hides it; it changes
    // nothing of the problem.
    if (const view_rectangle* view = view_->kept_view()) {
        problem.view = *view;
    }
    return problem;
}

void CMainFrame::refresh_session() {
    doc_.session.refresh(shown_problem());
}

void CMainFrame::update_title() {
    setWindowTitle(document_name() + (doc_.session.modified() ? QStringLiteral("*") : QString()) +
                   QStringLiteral(" - ") +
                   to_qstring(string_resource(string_id::application_title)));
}

bool CMainFrame::maybe_save() {
    if (!is_modified()) {
        return true;
    }
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, to_qstring(string_resource(string_id::application_title)),
        QStringLiteral("Save changes to %1?").arg(document_name()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        return save();
    }
    return answer == QMessageBox::No;
}

void CMainFrame::OnFileNew() {
    if (!maybe_save()) {
        return;
    }
    // A run or a study of the old document ends in it: the new one starts with neither.
    runs_->stop_and_wait();
    studies_->discard();
    // The one document is reused with its settings and result; its name and seed go.
    doc_.session.start_new(doc_.current_problem());
    view_->update();
}

bool CMainFrame::open_document(const QString& path) {
    const opened_document opened = read_problem_document(QFile::encodeName(path).toStdString());
    switch (opened.found) {
        case opened_document::kind::refused:
            show_warning_box(this,
                             refused_document_message(QDir::toNativeSeparators(path).toStdString(),
                                                      opened.reason));
            return false;
        case opened_document::kind::no_problem:
            // Nothing of the document changes, its name included, so that Save cannot write
            // over a file that holds something else.
            message_pane_->setText(
                to_qstring(no_problem_note(QFileInfo(path).fileName().toStdString())));
            return true;
        case opened_document::kind::problem:
            break;
    }
    // A problem that cannot run is refused before anything changes, as the setup dialog's OK
    // refuses it.
    if (const std::optional<std::string> refusal = unrunnable_problem(opened.problem)) {
        show_warning_box(this, *refusal);
        return false;
    }
    runs_->stop_and_wait();
    studies_->discard();
    load_problem(doc_.settings, opened.problem);
    if (opened.problem.seed) {
        seed_random_state(*opened.problem.seed);
    }
    // A zoom shows a part of the map of two variables; a problem of another number of
    // variables has no map, and its document's zoom is ignored (and not written again).
    const std::optional<view_rectangle> zoom =
        doc_.settings.first_corner.size() == 2 ? opened.problem.view : std::nullopt;
    problem_document saved = problem_of(doc_.settings, opened.problem.seed);
    saved.view = zoom;
    doc_.session.opened(QFileInfo(path).absoluteFilePath().toStdString(), saved);
    refresh_session();
    runs_->run_committed_settings();
    // The document's zoom, for the problem just committed: shown once the run has ended.
    view_->set_view(zoom);
    return true;
}

void CMainFrame::OnFileOpen() {
    if (!maybe_save()) {
        return;
    }
    const QString path =
        QFileDialog::getOpenFileName(this, {}, {}, document_filters.join(QStringLiteral(";;")));
    if (!path.isEmpty()) {
        open_document(path);
    }
}

bool CMainFrame::save_document_to(const QString& path) {
    const problem_document problem = shown_problem();
    // A run going on holds its runs itself; the document then has no result to write.
    const optimization_run* last = doc_.first_run();
    // Written to a temporary file beside the target and renamed over it once complete, so a
    // failure leaves the old file as it was.
    QSaveFile file(path);
    bool written = false;
    try {
        const std::string text = write_problem_document(problem, last);
        written = file.open(QIODevice::WriteOnly) &&
                  file.write(text.data(), static_cast<qint64>(text.size())) ==
                      static_cast<qint64>(text.size()) &&
                  file.commit();
    } catch (const std::invalid_argument&) {
        written = false;
    }
    if (!written) {
        file.cancelWriting();
        show_warning_box(this, QStringLiteral("Cannot save the file %1.")
                                   .arg(QDir::toNativeSeparators(path))
                                   .toStdString());
        return false;
    }
    doc_.session.saved_to(QFileInfo(path).absoluteFilePath().toStdString(), problem);
    return true;
}

bool CMainFrame::save() {
    if (doc_.session.path().empty()) {
        return save_as();
    }
    return save_document_to(document_path());
}

bool CMainFrame::save_as() {
    QFileDialog chooser(this);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setNameFilters(document_filters);
    // A name typed without an extension gets the documents' one.
    chooser.setDefaultSuffix(
        QString::fromLatin1(problem_document_extension.substr(1).data(),
                            static_cast<qsizetype>(problem_document_extension.size() - 1)));
    chooser.selectFile(doc_.session.path().empty()
                           ? QStringLiteral("Untitled") + to_qstring(problem_document_extension)
                           : document_path());
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return false;
    }
    return save_document_to(chooser.selectedFiles().front());
}

void CMainFrame::OnFileSave() {
    save();
}

void CMainFrame::OnFileSaveAs() {
    save_as();
}

void CMainFrame::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::OnQuickGuide() {
    quick_guide_dialog guide(this);
    guide.exec();
}

void CMainFrame::OnFunctionAndMethod() {
    if (runs_->running() || studies_->running()) {
        return;
    }
    Function_Method_dialog dialog(doc_.settings, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A property dialog may have changed the settings even when the setup was cancelled.
    if (accepted) {
        doc_.session.ran();
        runs_->run_committed_settings();
    }
    refresh_session();
}

}  // namespace lumora

namespace lumora {

void CMainFrame::OnCompareMethods() {
    // One run at a time, and none while a study goes on, as for "Function and Method".
    if (runs_->running() || studies_->running()) {
        return;
    }
    compare_methods_dialog dialog(doc_.settings, this);
    if (dialog.exec() == QDialog::Accepted) {
        doc_.session.ran();
        runs_->run_committed_settings();
    }
    refresh_session();
}

}  // namespace lumora
