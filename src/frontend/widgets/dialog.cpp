/*
 * Gives dialogs their owner, title and translated buttons, and shows them either modally through
 * run() or beside the game through ToolWindow.
 */
#include "frontend/widgets/dialog.h"

#include <QApplication>
#include <QPushButton>

#include "frontend/widgets/qt_text.h"
#include "host/host.h"

namespace kesh {

namespace {

QWidget* topmost_window() {
    QWidget* const modal = QApplication::activeModalWidget();
    return modal ? modal : gui_main_window;
}

} // namespace

Dialog::Dialog(std::string_view title, QWidget* owner) : QDialog(owner ? owner : topmost_window()) {
    setWindowTitle(qt_text(title));
}

bool Dialog::run() {
    // The sound ring loops by itself, so its last segments would repeat for as long as exec()
    // blocks.
    host().audio.clear();
    return exec() == Accepted;
}

QDialogButtonBox* Dialog::make_buttons(QDialogButtonBox::StandardButtons buttons) {
    auto* const box = new QDialogButtonBox(buttons, this);
    if (QPushButton* const ok = box->button(QDialogButtonBox::Ok))
        ok->setText(qt_translate("OK", "&OK"));
    if (QPushButton* const cancel = box->button(QDialogButtonBox::Cancel))
        cancel->setText(qt_translate("Cancel", "&Cancel"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return box;
}

ToolWindow::ToolWindow(std::string_view title) : Dialog(title, gui_main_window) {
    // Closing deletes the object, so a ToolWindow has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
}

void ToolWindow::present() {
    show();
    raise();
    activateWindow();
}

void ToolWindow::present_behind() {
    // The attribute stays set, but a later present() still takes the keyboard, as it calls
    // activateWindow() itself.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
}

} // namespace kesh
