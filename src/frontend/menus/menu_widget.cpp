/*
 * Builds Qt actions and submenus from a described menu, recursing into nested items, and has the
 * action of a plain item post its command to the queue when triggered.
 */
#include "frontend/menus/menu_widget.h"

#include <QMenu>

#include "frontend/widgets/qt_text.h"
#include "platform/command_queue.h"

namespace kesh {

namespace {

void add_items(QMenu& widget, const Menu& menu) {
    for (const MenuItem& item : menu) {
        if (item.is_separator()) {
            widget.addSeparator();
        } else if (!item.items.empty()) {
            QMenu* const submenu = widget.addMenu(qt_text(item.text));
            submenu->setDisabled(item.greyed);
            add_items(*submenu, item.items);
        } else {
            QAction* const action = widget.addAction(qt_text(item.text));
            action->setCheckable(item.marked.has_value());
            action->setChecked(item.marked.value_or(false));
            action->setDisabled(item.greyed);
            QObject::connect(action, &QAction::triggered,
                             [command = item.command] { command_post(command); });
        }
    }
}

} // namespace

void menu_fill(QMenu& widget, Menu menu) {
    widget.clear();
    // clear() deletes only the actions. The submenus made by addMenu are child widgets of the menu
    // and would pile up with every refill if they were not deleted here.
    qDeleteAll(widget.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    add_items(widget, menu_visible(std::move(menu)));
}

} // namespace kesh
