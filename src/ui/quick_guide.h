#pragma once

#include <QDialog>

namespace lumora {

// Help > "Quick Guide": a short page on the methods (the Cauchy step limit among them),
// formulas, the gallery, documents and studies, the picture, the restart by double-click, the
// results and the chart, and where results.txt goes.
class quick_guide_dialog : public QDialog {
    Q_OBJECT

  public:
    explicit quick_guide_dialog(QWidget* parent = nullptr);
};

}  // namespace lumora
