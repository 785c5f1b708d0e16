#include <QApplication>

#include "ui/clumora_app.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    lumora::ClumoraApp::configure();
    // Declared after the Qt application object, so its window is gone before that object.
    lumora::ClumoraApp app;
    if (!app.InitInstance(QApplication::arguments())) {
        return 1;
    }
    return QApplication::exec();
}
