#pragma once

#include <QDialog>

#include "study/study_progress.h"

class QLabel;
class QPushButton;

namespace lumora {

// The modeless progress of a study, "Study - lumora": the runs done of all, the runs per
// second, the elapsed time, an estimate of the time left and the steps of the longest run
// still going, with "Stop". It stands aside from the main window, whose menus and readout keep
// working. Escape and the title bar's close button press Stop. The dialog does not close
// itself: its owner closes it when the study has ended.
class study_progress_dialog : public QDialog {
    Q_OBJECT

  public:
    explicit study_progress_dialog(QWidget* parent = nullptr);

    void show_progress(const study_figures& figures);

    void reject() override;

  signals:
    // Stop was pressed (or Escape, or the close button); emitted once per dialog.
    void stop_requested();

  private:
    QLabel* runs_ = nullptr;
    QLabel* rate_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* remaining_ = nullptr;
    QLabel* longest_ = nullptr;
    QPushButton* stop_ = nullptr;
    bool stopping_ = false;
};

}  // namespace lumora
