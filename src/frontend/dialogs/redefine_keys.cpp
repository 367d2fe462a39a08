#include "frontend/dialogs/redefine_keys.h"

#include <QEvent>

#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/key_catcher.h"
#include "platform/input/pads.h"

namespace kesh {

namespace {

using enum PadButton;

// Column by column. A pad of three buttons lacks the last one.
constexpr std::array buttons{up, down, left, right, a, b, c, start, x, y, z, mode};
constexpr int column_height = 4;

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
        for (int index = 0; index < column_height * (six_buttons ? 3 : 2); ++index)
            add_button(*grid, index);
        layout->addWidget(status_);
        dialog_buttons_ = make_buttons();
        layout->addWidget(dialog_buttons_);
        on_ok([this, player] { input_pad_bindings[player] = scratch_; });
    }

private:
    KeyCode& binding(int index) { return scratch_[static_cast<int>(buttons[index])]; }
    QString key_name(int index) { return qt_text(input_scancode_name(binding(index))); }

    void add_button(QGridLayout& grid, int index) {
        QLabel* const key = make_label(key_name(index));
        key->setMinimumWidth(fontMetrics().horizontalAdvance("Pad1Povhat1Right"));
        QPushButton* const button = make_button("Redefine " + button_name(index) + " Key",
                                                [this, index, key] { redefine(index, *key); });
        button->installEventFilter(this);
        redefine_buttons_.append(button);
        grid.addWidget(button, index % column_height, index / column_height * 2);
        grid.addWidget(key, index % column_height, index / column_height * 2 + 1);
    }

    // The focus then moves on, so that a whole pad takes only Space and a key for each button.
    void redefine(int index, QLabel& key_label) {
        QPushButton* const next =
            redefine_buttons_.value(index + 1, dialog_buttons_->button(QDialogButtonBox::Ok));
        status_->setText("Please Input Key for: " + button_name(index) + " Button");
        catch_key(*next, KeyWait::Purpose::pad,
                  [this, index, &key_label](const std::optional<KeyBinding>& key) {
                      if (key)
                          binding(index) = key->key_code;
                      key_label.setText(key_name(index));
                      describe(index);
                  });
    }

    void describe(int index) {
        status_->setText("Current Key for " + button_name(index) +
                         " Button is:    " + key_name(index));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto index = static_cast<int>(redefine_buttons_.indexOf(watched));
        if (event->type() == QEvent::Enter && index >= 0)
            describe(index);
        return SettingsDialog::eventFilter(watched, event);
    }

    PadBindings scratch_;
    QList<QPushButton*> redefine_buttons_;
    QLabel* status_ = make_label();
    QDialogButtonBox* dialog_buttons_;
};

} // namespace

void input_open_redefine_dialog(bool six_buttons, int player) {
    RedefineDialog(six_buttons, player).run();
}

} // namespace kesh
