/*
 * Builds a dialog that shows an HTML page from the program's Qt resources in a text browser, with
 * a Close button below it.
 */
#include "ui/quick_guide.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/application_icon.h"

namespace lumora {

quick_guide_dialog::quick_guide_dialog(QWidget* parent) : QDialog(parent) {
    ensure_image_resources();
    setWindowTitle(QStringLiteral("Quick Guide - lumora"));
    auto* page = new QTextBrowser(this);
    page->setObjectName(QStringLiteral("quick_guide"));
    page->setSource(QUrl(QStringLiteral("qrc:/lumora/help/quick_guide.html")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a QDialogButtonBox, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(buttons);
    resize(560, 520);
}

}  // namespace lumora
