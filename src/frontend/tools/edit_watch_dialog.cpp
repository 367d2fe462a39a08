/*
 * Fills a form from one watch and hands what the user typed to the RAM watch list. The header
 * creates the fields, the constructor fills and arranges them, and make_advanced() adds those that
 * can turn one entry into many. Numbers stay text throughout: accept() passes them on as typed,
 * and the result of ramwatch_apply_edit() decides whether the dialog closes.
 */
#include "frontend/tools/edit_watch_dialog.h"

#include <QBoxLayout>
#include <QFormLayout>

#include "base/text.h"
#include "frontend/dialogs/controls.h"
#include "host/host.h"
#include "tools/ram_watch/edit.h"

namespace kesh {

namespace {

void show_help() {
    host().dialogs.tell(
        "Edit Watch Help\n-----------------\nBasic Usage:\n"
        "Enter an Address to watch. Example: FF1234. Select the size of the data: 1, 2, or 4 "
        "bytes.  Select the display type of the data: signed, unsigned, or hexadecimal.  "
        "Optionally, add a note.\n\nAdvanced Usage:\n"
        "Note that all the advanced options are specified in decimal values, not hexadecimal.\n"
        "There are 3 other ways to add watches.\n"
        "1) Specify an Offset, and a watch will be created for the address at Address+Offset.\n"
        "2) Specify a Range Length, and multiple watches will be created, covering all memory "
        "from Address to Address+Length-1.\n"
        "3) Specify a Step, Step Count, and (optionally) an Offset, and Step Count watches will "
        "be created, the first at Address+Offset+(1*Step), the second at "
        "Address+Offset+(2*Step), and so on.  This is useful for watching arrays of structures.",
        "Help", MessageIcon::information);
}

std::string typed(const QLineEdit* field) {
    return field->text().toStdString();
}

} // namespace

EditWatchDialog::EditWatchDialog(std::size_t index, const RamWatchEntry& entry, QWidget* owner)
    : Dialog(" Edit Watch", owner), index_(index) {
    // Eight digits with leading zeros, so 0xFF1234 appears as "00FF1234". It is all selected, so
    // the first key typed replaces the whole address.
    address_->setText(qt_text(text_format("%08X", entry.address)));
    address_->selectAll();
    // The loop below takes each row's label from the field's accessible name, so this plain
    // QLineEdit must have one by then.
    note_->setAccessibleName("Notes:");
    note_->setMaxLength(ramwatch_note_limit);
    note_->setText(qt_text(entry.note));

    type_->add("&Signed", DataType::signed_int);
    type_->add("&Unsigned", DataType::unsigned_int);
    type_->add("&Hexadecimal", DataType::hex);
    type_->choose(entry.type);
    size_->add("&1 byte", DataSize::byte);
    size_->add("&2 bytes", DataSize::word);
    size_->add("&4 bytes", DataSize::dword);
    size_->choose(entry.size);

    auto* const form = new QFormLayout;
    for (QLineEdit* const field : {address_, note_})
        form->addRow(field->accessibleName(), field);

    auto* const choices = new QHBoxLayout;
    choices->addWidget(type_);
    choices->addWidget(size_);
    choices->addWidget(make_advanced());

    auto* const layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addLayout(choices);
    QDialogButtonBox* const buttons = make_buttons();
    buttons->addButton(tool_button("&Help", show_help), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    address_->setFocus();
    move_to_window_corner(*this);
}

// Hides the plain accept() so that a refused edit leaves the dialog open, with the fields as they
// were typed.
void EditWatchDialog::accept() {
    if (ramwatch_apply_edit(index_, {.address = typed(address_),
                                     .note = typed(note_),
                                     .size = size_->chosen(),
                                     .type = type_->chosen(),
                                     .length = typed(length_),
                                     .offset = typed(offset_),
                                     .step = typed(step_),
                                     .step_count = typed(step_count_)}))
        Dialog::accept();
}

QWidget* EditWatchDialog::make_advanced() {
    auto* const box = new QGroupBox("Advanced");
    auto* const form = new QFormLayout(box);
    // With ten watches in the list, index 9 is an existing row and leaves just Offset usable,
    // while index 10 appends and enables all four fields.
    for (QLineEdit* const field : {length_, offset_, step_, step_count_}) {
        form->addRow(field->accessibleName(), field);
        // One row can't become several.
        const bool usable = field == offset_ || index_ >= ramwatch_entries().size();
        field->setEnabled(usable);
        // The label is greyed together with its field. The form can find it because addRow() has
        // already made it from the name.
        form->labelForField(field)->setEnabled(usable);
    }
    return box;
}

} // namespace kesh
