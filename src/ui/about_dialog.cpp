/*
 * Lays out a fixed-size dialog in dialog units, converted to pixels through the dialog's own font
 * so that the layout follows its text.
 */
#include "ui/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "ui/application_icon.h"
#include "ui/dialog_units.h"

namespace lumora {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About lumora"));
    const dialog_base_units base = base_units_of(font());
    setFixedSize(to_pixels({0, 0, 170, 62}, base).size());

    auto* icon = new QLabel(this);
    const QRect icon_rect = to_pixels({14, 14, 21, 20}, base);
    icon->setGeometry(icon_rect);
    // At most 32 pixels each way, however large the font makes the label; the top-left alignment
    // keeps a smaller image in the label's corner.
    icon->setPixmap(application_icon().pixmap(icon_rect.size().boundedTo(QSize(32, 32))));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* text = new QLabel(QStringLiteral("lumora, Version 1.0"), this);
    place_in_dialog_units(*text, {42, 14, 114, 8}, base);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    place_in_dialog_units(*ok, {113, 41, 50, 14}, base);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace lumora
