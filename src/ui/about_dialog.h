#pragma once

#include <QDialog>

namespace lumora {

// The About box: the application icon, "lumora, Version 1.0" and an OK button.
class CAboutDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace lumora
