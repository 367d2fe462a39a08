/*
 * Lists the hotkeys with their keys and changes them through the input code, reading the keys back
 * from the shared table afterwards. Row numbers serve as indices into hotkey_table, which ties the
 * list, reassign() and edit() together. Reassigning works on one row and ends later in a callback,
 * while the other edits take the whole selection and finish at once.
 */
#include "frontend/dialogs/hotkey_editor.h"

#include <QHeaderView>

#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/key_catcher.h"

namespace kesh {

namespace {

constexpr int name_column = 0;
constexpr int key_column = 1;

constexpr std::pair<const char*, HotkeyEdit> edits[] = {
    {"Revert", HotkeyEdit::revert},
    {"Use Default", HotkeyEdit::use_default},
    {"Disable", HotkeyEdit::disable},
};

} // namespace

HotkeyEditor::HotkeyEditor()
    : QGroupBox("Hotkeys"), list_(new QTreeWidget), status_(make_label()),
      reassign_(make_button("Reassign...", [this] { reassign(); })) {
    list_->setHeaderLabels({"Command", "Key"});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->header()->setSectionResizeMode(name_column, QHeaderView::ResizeToContents);
    list_->setMinimumWidth(fontMetrics().averageCharWidth() * 58);
    // The rows are added in table order and must stay so: sorting the list would make the buttons
    // change the wrong hotkeys.
    for (const HotkeyBinding& hotkey : hotkey_table)
        list_->addTopLevelItem(new QTreeWidgetItem({qt_text(hotkey.name)}));
    connect(list_, &QTreeWidget::itemSelectionChanged, [this] { enable_buttons(); });

    auto* const row = new QHBoxLayout;
    row->addWidget(reassign_);
    for (const auto& [text, kind] : edits) {
        // The button holds its own copy of the kind, since the loop's variable is gone by the time
        // of a click.
        edit_buttons_.append(make_button(text, [this, kind = kind] { edit(kind); }));
        row->addWidget(edit_buttons_.back());
    }
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(row);
    layout->addWidget(status_);
    show_keys();
    // No selection signal has come yet, so the buttons are set by hand. With nothing selected they
    // are all off.
    enable_buttons();
}

// All of them, since one change can move a whole row of slots.
void HotkeyEditor::show_keys() {
    for (int row = 0; const HotkeyBinding& hotkey : hotkey_table)
        list_->topLevelItem(row++)->setText(key_column, qt_text(input_binding_text(hotkey.key)));
}

void HotkeyEditor::enable_buttons() {
    const qsizetype selected = list_->selectedItems().size();
    reassign_->setEnabled(selected == 1);
    for (QPushButton* const button : edit_buttons_)
        button->setEnabled(selected > 0);
}

void HotkeyEditor::reassign() {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // Keeps front() from being called on an empty list, whatever state the button is in.
    if (selected.size() != 1)
        return;
    const int row = list_->indexOfTopLevelItem(selected.front());
    status_->setText("SETTING KEY: " + qt_text(hotkey_table[row].name));
    // Returns before a key is chosen, so the row is captured rather than looked up again later. If
    // the window loses its focus first, there is no key: the binding stays, and only the prompt is
    // cleared.
    catch_key(*list_, KeyWait::Purpose::hotkey, [this, row](const std::optional<KeyBinding>& key) {
        if (key)
            input_reassign_hotkey(row, *key);
        status_->clear();
        show_keys();
    });
}

void HotkeyEditor::edit(HotkeyEdit edit) {
    for (QTreeWidgetItem* const item : list_->selectedItems())
        input_edit_hotkey(list_->indexOfTopLevelItem(item), edit);
    show_keys();
}

} // namespace kesh
