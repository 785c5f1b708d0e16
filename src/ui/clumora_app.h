#pragma once

#include <memory>

#include <QStringList>

namespace lumora {

class ClumoraDoc;
class CMainFrame;

// The application: sets up the Qt application object, seeds the random source, then builds the
// one document and its main window and carries out the command line.
class ClumoraApp {
  public:
    // Seeds the random source from the clock, once, as the program starts.
    ClumoraApp();
    ~ClumoraApp();
    ClumoraApp(const ClumoraApp&) = delete;
    ClumoraApp& operator=(const ClumoraApp&) = delete;

    // Names the application "lumora" and gives it its icon.
    static void configure();

    // Creates the document and the main window, opens the document file named in arguments
    // (the program's arguments, program name first) if there is one, and shows the window.
    // Returns false, with the window closed, when the command line cannot be carried out.
    bool InitInstance(const QStringList& arguments);

    [[nodiscard]] CMainFrame* main_frame() const { return frame_.get(); }
    [[nodiscard]] ClumoraDoc* document() const { return doc_.get(); }

  private:
    // The document outlives the window, whose view reads it.
    std::unique_ptr<ClumoraDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace lumora
