/*
 * Creates the buttons and fields of the tool windows with common settings, and places such a
 * window next to the main one.
 */
#include "frontend/tools/tool_widgets.h"

#include <QScreen>

#include "frontend/widgets/dialog.h"

namespace kesh {

QPushButton* tool_button(const QString& text, std::function<void()> pressed) {
    auto* const button = new QPushButton(text);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, std::move(pressed));
    return button;
}

QLineEdit* tool_field(const QString& name, int digits) {
    auto* const field = new QLineEdit;
    field->setAccessibleName(name);
    field->setFixedWidth(field->fontMetrics().horizontalAdvance('0') * (digits + 2));
    return field;
}

void tool_place_beside_main_window(QWidget& window) {
    // The size has to be settled first, since the choice of a side below depends on the window's
    // width.
    window.adjustSize();
    if (!gui_main_window)
        return;
    const QRect main = gui_main_window->frameGeometry();
    const QRect screen = gui_main_window->screen()->availableGeometry();
    // QRect::right() is the last column inside: with a main window from 100 to 899, the tool
    // starts at 900.
    int x = main.left();
    if (main.right() + window.width() <= screen.right())
        x = main.right() + 1;
    else if (main.left() - window.width() > screen.left())
        x = main.left() - window.width();
    window.move(x, main.top());
}

} // namespace kesh
