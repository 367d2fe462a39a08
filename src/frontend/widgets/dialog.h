// What every dialog and tool window has in common: it belongs to the main window and counts in
// `gui_dialog_depth` while it exists.
#pragma once

#include <string_view>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>

#include "host/dialogs.h"

namespace kesh {

// The owner of every dialog, set by the main window. Null in tests of a single dialog.
inline QWidget* gui_main_window = nullptr;

class Dialog : public QDialog {
public:
    // Without an owner it stands over the modal dialog that is open, or else the main window.
    explicit Dialog(std::string_view title, QWidget* owner = nullptr);

    // Shows it modally, with the sound silenced. Returns whether it was accepted.
    bool run();

protected:
    // Those of `buttons` that accept or reject are connected, and OK and Cancel are translated.
    QDialogButtonBox*
    make_buttons(QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok |
                                                             QDialogButtonBox::Cancel);

private:
    DialogCount counted_;
};

// A window that stays open beside the running game, and deletes itself when it is closed.
class ToolWindow : public Dialog {
public:
    explicit ToolWindow(std::string_view title);

    // Shows it or brings it to the front.
    void present();

    // Shows it and leaves the keyboard where it is.
    void present_behind();
};

// The one window of a kind, or null while that is closed.
template <typename Window>
inline QPointer<Window> tool_window;

template <typename Window>
Window& open_tool_window() {
    // A window that was closed lives on, hidden, until the main loop next deletes objects.
    if (!tool_window<Window> || tool_window<Window>->isHidden())
        tool_window<Window> = new Window;
    tool_window<Window>->present();
    return *tool_window<Window>;
}

} // namespace kesh
