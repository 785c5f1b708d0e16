#pragma once

#include <functional>

#include "problem/examples.h"

class QMenu;
class QWidget;

namespace lumora {

// The File menu's "Examples" submenu: one item per gallery example, in the gallery's order,
// each calling choose with its example.
QMenu* make_examples_menu(QWidget* parent,
                          const std::function<void(const example_problem&)>& choose);

}  // namespace lumora
