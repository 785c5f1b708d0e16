#include "ui/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace lumora {

void show_warning_box(QWidget* parent, std::string_view text) {
    QMessageBox::warning(parent, QApplication::applicationName(),
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                         QMessageBox::Ok);
}

}  // namespace lumora
