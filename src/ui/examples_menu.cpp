/*
 * Builds a submenu from the example gallery and hands the picked example to a callback; the parent
 * widget owns the menu.
 */
#include "ui/examples_menu.h"

#include <QAction>
#include <QMenu>

#include "ui/qt_text.h"

namespace lumora {

QMenu* make_examples_menu(QWidget* parent,
                          const std::function<void(const example_problem&)>& choose) {
    auto* menu = new QMenu(QStringLiteral("&Examples"), parent);
    menu->setObjectName(QStringLiteral("examples_menu"));
    menu->menuAction()->setStatusTip(
        QStringLiteral("Set up and run a classic test problem with its known minima"));
    for (const example_problem& example : example_gallery()) {
        QAction* item = menu->addAction(to_qstring(example.title));
        item->setStatusTip(to_qstring(example.formula));
        // The connection copies choose but refers to the example, so the gallery's elements must
        // outlive the menu.
        QObject::connect(item, &QAction::triggered, menu, [&example, choose] { choose(example); });
    }
    return menu;
}

}  // namespace lumora
