// The list of hotkeys in Input Settings, with its buttons. Changes take effect at once.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/input/hotkey_settings.h"

namespace kesh {

class HotkeyEditor : public QGroupBox {
public:
    HotkeyEditor();

private:
    void show_keys();
    void enable_buttons();
    void reassign();
    void edit(HotkeyEdit edit);

    QTreeWidget* list_;
    QLabel* status_;
    QPushButton* reassign_;
    QList<QPushButton*> edit_buttons_;
};

} // namespace kesh
