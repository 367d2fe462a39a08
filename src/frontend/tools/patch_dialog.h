// The "Game Genie / Patch" dialog. The codes that are selected in it are the active ones.
#pragma once

#include <QLineEdit>
#include <QListWidget>

#include "frontend/dialogs/controls.h"
#include "tools/patch/table.h"

namespace kesh {

class PatchDialog : public SettingsDialog {
public:
    PatchDialog();

private:
    QLayout* make_entry();
    QLayout* make_list_buttons();
    void store();
    void append(PatchCode entry);
    void add_typed();
    void remove_selected();

    std::vector<PatchCode> codes_; // one for each row
    QLineEdit* code_ = new QLineEdit;
    QLineEdit* name_ = new QLineEdit;
    QListWidget* list_ = new QListWidget;
    QPushButton* add_ = nullptr;
};

} // namespace kesh
