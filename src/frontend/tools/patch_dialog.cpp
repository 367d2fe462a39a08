/*
 * Edits a copy of the patch codes and hands it back when the user confirms. `codes_` and the rows
 * of `list_` must match index for index, so append() and remove_selected() change both together.
 * While the dialog is open the selection alone says which codes are active; store() copies it into
 * the entries at the end.
 */
#include "frontend/tools/patch_dialog.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>

#include "base/text.h"
#include "frontend/tools/tool_widgets.h"
#include "frontend/widgets/qt_text.h"

namespace kesh {

namespace {

constexpr int typed_code_limit = 13;

QWidget* make_information() {
    constexpr const char* lines[] = {
        "Both Game Genie code and Patch code are supported.",
        "Highlight a code to activate it.",
        "Syntax for Game Genie code :  XXXX-XXXX",
        "Syntax for Patch code :  XXXXXX:YYYY    (address:data)",
    };
    auto* const box =
        new QGroupBox(qt_translate("Informations GG", "Informations about GG/Patch codes"));
    auto* const layout = new QVBoxLayout(box);
    for (int number = 1; const char* const line : lines)
        layout->addWidget(
            new QLabel(qt_translate(text_format("Game Genie info %d", number++), line)));
    return box;
}

} // namespace

PatchDialog::PatchDialog() : SettingsDialog("Game Genie / Patch") {
    // append() pads the code with spaces, which lines up the names only in a font of fixed width.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // In this mode a click toggles one row and leaves the others as they are, so several codes can
    // be active together.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const PatchCode& entry : patch_codes())
        append(entry);
    cheat_restore_rom();

    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(make_information());
    // make_entry() also creates `add_`, which is null until then and which the handler of the text
    // below makes the default button.
    layout->addLayout(make_entry());
    layout->addWidget(list_);
    layout->addLayout(make_list_buttons());
    QDialogButtonBox* const buttons = make_buttons_with_help("helpgamegenie.html");
    layout->addWidget(buttons);
    on_ok([this] { store(); });

    // While a code is being typed, Return adds it rather than close the dialog without it.
    QPushButton* const ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    connect(code_, &QLineEdit::textChanged, this,
            [this, ok](const QString& text) { (text.isEmpty() ? ok : add_)->setDefault(true); });
    code_->setFocus();
}

// Codes that aren't selected are kept too, marked as inactive.
void PatchDialog::store() {
    for (int row = 0; row < list_->count(); ++row)
        codes_[row].active = list_->item(row)->isSelected();
    cheat_set_codes(codes_);
}

QLayout* PatchDialog::make_entry() {
    code_->setMaxLength(typed_code_limit);
    name_->setMaxLength(cheat_name_limit);
    add_ = tool_button(qt_translate("Add code", "Add &code"), [this] { add_typed(); });

    auto* const grid = new QGridLayout;
    // The label goes in row 0 and its field under it; `column` moves on only after both are
    // placed. The button then takes the third column, level with the fields.
    for (int column = 0; const auto& [label, field] : {std::pair("CODE", code_), {"NAME", name_}}) {
        field->setAccessibleName(label);
        grid->addWidget(new QLabel(label), 0, column);
        grid->addWidget(field, 1, column++);
    }
    grid->addWidget(add_, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    return grid;
}

QLayout* PatchDialog::make_list_buttons() {
    auto* const row = new QHBoxLayout;
    row->addWidget(tool_button(qt_translate("Remove selected codes", "&Remove selected codes"),
                               [this] { remove_selected(); }));
    row->addWidget(tool_button(qt_translate("Deactivate all codes", "&Deactivate all codes"),
                               [this] { list_->clearSelection(); }));
    row->addStretch();
    return row;
}

void PatchDialog::append(PatchCode entry) {
    // Giving the list as parent inserts the item at once. It must be in the list before
    // setSelected(), since the list holds the selection. A code of nine characters is followed by
    // eleven spaces.
    auto* const item = new QListWidgetItem(
        qt_text(text_format("%-20s%s", entry.code.c_str(), entry.name.c_str())), list_);
    item->setSelected(entry.active);
    codes_.push_back(std::move(entry));
}

void PatchDialog::add_typed() {
    std::optional<PatchCode> entry =
        cheat_typed_code(code_->text().toStdString(), name_->text().toStdString());
    // The fields keep their text when it yields no code or the table is full, so it can be
    // corrected.
    if (!entry || codes_.size() >= cheat_capacity)
        return;
    append(std::move(*entry));
    list_->scrollToBottom();
    // Clearing the code also runs the textChanged handler, which makes OK the default button
    // again.
    code_->clear();
    name_->clear();
    code_->setFocus();
}

void PatchDialog::remove_selected() {
    // Goes from the last row to the first, so a removal shifts only rows already visited. With
    // rows 1 and 3 selected, 3 goes first and 1 is still at 1.
    for (int row = list_->count(); row-- > 0;) {
        if (list_->item(row)->isSelected()) {
            // takeItem() hands the item over to the caller, who must delete it.
            delete list_->takeItem(row);
            codes_.erase(codes_.begin() + row);
        }
    }
}

} // namespace kesh
