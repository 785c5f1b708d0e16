/*
 * Puts a text in a modal warning box and returns to the caller once the user closes it.
 */
#include "ui/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "ui/qt_text.h"

namespace lumora {

void show_warning_box(QWidget* parent, std::string_view text) {
    QMessageBox::warning(parent, QApplication::applicationName(), to_qstring(text),
                         QMessageBox::Ok);
}

}  // namespace lumora
