/*
 * Sets the application-wide names and icon, and turns the command line into a document and its
 * window.
 */
#include "ui/clumora_app.h"

#include <QApplication>
#include <QCommandLineParser>

#include "numeric/random_source.h"
#include "problem/clumora_doc.h"
#include "ui/application_icon.h"
#include "ui/main_frame.h"

namespace lumora {

ClumoraApp::ClumoraApp() {
    seed_random_state_from_clock();
}

ClumoraApp::~ClumoraApp() = default;

void ClumoraApp::configure() {
    QApplication::setApplicationName(QStringLiteral("lumora"));
    QApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("lumora"));
    QApplication::setWindowIcon(application_icon());
}

bool ClumoraApp::InitInstance(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Explore numerical optimization."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A problem document (.lumora) to open and run."),
                                 QStringLiteral("[file]"));
    // Ends the process itself after printing the help or on an unknown option, so nothing below
    // runs then.
    parser.process(arguments);

    // The document comes first because the frame is built on a reference to it.
    doc_ = std::make_unique<ClumoraDoc>();
    frame_ = std::make_unique<CMainFrame>(*doc_);
    const QStringList files = parser.positionalArguments();
    // Only the first file is opened; if that fails, the window is destroyed before it was ever
    // shown.
    if (!files.isEmpty() && !frame_->open_document(files.front())) {
        frame_.reset();
        return false;
    }
    frame_->show();
    return true;
}

}  // namespace lumora
