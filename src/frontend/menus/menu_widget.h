// The one place where a menu's description becomes widgets.
#pragma once

#include "frontend/menus/menu.h"

class QMenu;

namespace kesh {

// Replaces what the widget holds. Choosing an item posts its command.
void menu_fill(QMenu& widget, Menu menu);

} // namespace kesh
