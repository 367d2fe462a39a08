/*
 * Lets the user bind a key to each button of one player's pad, working on a copy of the bindings
 * that is stored only through on_ok. A click leads to redefine, which hands a callback to
 * catch_key and returns at once; the callback later puts the key into the copy. Meanwhile a timer
 * polls the mouse to show the key of the button beneath it. Both write to the same status line,
 * and waiting_ keeps the polling from replacing the prompt.
 */
#include "frontend/dialogs/redefine_keys.h"

#include <optional>

#include <QCursor>
#include <QTimer>

#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/key_catcher.h"
#include "platform/input/pads.h"

namespace kesh {

namespace {

using enum PadButton;

// Column by column. A pad of three buttons lacks the last one.
constexpr std::array buttons{up, down, left, right, a, b, c, start, x, y, z, mode};
constexpr int column_height = 4;
constexpr int hover_check_ms = 50;

QString button_name(int index) {
    return qt_text(input_button_name(buttons[index]));
}

class RedefineDialog : public SettingsDialog {
public:
    RedefineDialog(bool six_buttons, int player)
        : SettingsDialog(six_buttons ? "Redefine 6 Button Input" : "Redefine 3 Button Input"),
          scratch_(input_pad_bindings[player]) {
        auto* const layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* const grid = add_group<QGridLayout>(*layout, qt_text(input_player_name(player)));
        // Gives 12 buttons or the first 8. The four that a smaller pad lacks must therefore stay
        // at the end of the array.
        for (int index = 0; index < column_height * (six_buttons ? 3 : 2); ++index)
            add_button(*grid, index);
        // Sized for a long sample text, so that the fixed-size window does not change its width as
        // the status changes.
        status_->setMinimumWidth(fontMetrics().horizontalAdvance(
            "Current Key for Start Button is:    Pad1Povhat1Right"));
        layout->addWidget(status_);
        dialog_buttons_ = make_buttons();
        layout->addWidget(dialog_buttons_);
        on_ok([this, player] { input_pad_bindings[player] = scratch_; });
        connect(&hover_timer_, &QTimer::timeout, [this] { follow_mouse(); });
        hover_timer_.start(hover_check_ms);
    }

private:
    // An index counts in display order, but the bindings are ordered by the value of PadButton.
    // Every access to scratch_ by index has to go through this conversion.
    KeyCode& binding(int index) { return scratch_[static_cast<int>(buttons[index])]; }
    QString key_name(int index) { return qt_text(input_scancode_name(binding(index))); }

    void add_button(QGridLayout& grid, int index) {
        QPushButton* const button = make_button("Redefine " + button_name(index) + " Key",
                                                [this, index] { redefine(index); });
        redefine_buttons_.append(button);
        // Fills the grid downwards: index 5 goes to row 1 of column 1.
        grid.addWidget(button, index % column_height, index / column_height);
    }

    // The focus then moves on, so that a whole pad takes only Space and a key for each button.
    void redefine(int index) {
        // After the last button there is no further entry, and the list gives OK instead. On a pad
        // of 8 buttons that happens at index 7.
        QPushButton* const next =
            redefine_buttons_.value(index + 1, dialog_buttons_->button(QDialogButtonBox::Ok));
        status_->setText("Please Input Key for: " + button_name(index) + " Button");
        // Set before catch_key is called, so that the callback's reset cannot be overwritten.
        waiting_ = true;
        catch_key(*next, KeyWait::Purpose::pad,
                  [this, index](const std::optional<KeyBinding>& key) {
                      // Without a key the old binding stays, but the status and the flag must
                      // still be reset, or follow_mouse would remain silent.
                      if (key)
                          binding(index) = key->key_code;
                      status_->clear();
                      // So that the new key shows at once when the mouse is over its button.
                      mouse_at_.reset();
                      waiting_ = false;
                  });
    }

    // The key of a button shows while the mouse is over it.
    void follow_mouse() {
        const QPoint mouse = QCursor::pos();
        // The exchange must stand last. While waiting or inactive it is skipped, so mouse_at_
        // keeps the old point and a move made in the meantime is noticed afterwards. An empty
        // mouse_at_ differs from every point, which forces a new look even if the mouse has not
        // moved.
        if (waiting_ || !isActiveWindow() || std::exchange(mouse_at_, mouse) == mouse)
            return;
        for (int index = 0; index < redefine_buttons_.size(); ++index) {
            const QPushButton& button = *redefine_buttons_[index];
            // Off all buttons nothing matches, and the text shown last stays.
            if (button.rect().contains(button.mapFromGlobal(mouse)))
                status_->setText("Current Key for " + button_name(index) +
                                 " Button is:    " + key_name(index));
        }
    }

    PadBindings scratch_;
    QList<QPushButton*> redefine_buttons_;
    QLabel* status_ = make_label();
    QDialogButtonBox* dialog_buttons_;
    QTimer hover_timer_;
    std::optional<QPoint> mouse_at_; // at the last check
    bool waiting_ = false;
};

} // namespace

void input_open_redefine_dialog(bool six_buttons, int player) {
    RedefineDialog(six_buttons, player).run();
}

} // namespace kesh
