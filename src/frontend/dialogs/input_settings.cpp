// Input Settings. The kinds of the pads wait for OK; keys change as soon as they are chosen.
#include <QComboBox>

#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/dialogs.h"
#include "frontend/dialogs/hotkey_editor.h"
#include "frontend/dialogs/redefine_keys.h"
#include "platform/frames/lag_skip.h"
#include "platform/input/input.h"
#include "platform/input/pads.h"

namespace kesh {

namespace {

// A controller port, the player of its own pad and the three more that a teamplayer adds. The
// numbers count from 0 and are what io_pad() and input_player_name() take. Each player belongs to
// one port only, so no two rows edit the same pad.
struct Port {
    const char* name;
    int player;
    std::array<int, 3> teamplayers;
};

constexpr Port ports[] = {{"Port 1", 0, {2, 3, 4}}, {"Port 2", 1, {5, 6, 7}}};

// Pad types and the two "Allow" boxes are stored by OK, so closing the window another way drops
// them. Lag skipping, hotkeys and redefined keys don't wait for it.
class InputDialog : public SettingsDialog {
public:
    InputDialog() : SettingsDialog("Input Settings") {
        auto* const layout = new QVBoxLayout(this);
        auto* const columns = new QHBoxLayout;
        auto* const left = new QVBoxLayout;
        layout->addLayout(columns);
        columns->addLayout(left);

        for (const Port& port : ports)
            add_port(*left, port);
        left->addWidget(make_check_box("Allow L+R/U+D", input_left_right_enabled));
        left->addWidget(make_check_box("Allow Background Input", gui_background_input));
        auto* const skip_lag = new QCheckBox("Frame Advance skips lag frames");
        skip_lag->setChecked(gui_skip_lag);
        // Bypasses on_ok(), so the change holds even if the dialog is closed without OK.
        connect(skip_lag, &QCheckBox::toggled, [](bool on) { gui_skip_lag = on; });
        left->addWidget(skip_lag);
        left->addStretch();

        columns->addWidget(new HotkeyEditor, 1);
        layout->addWidget(make_buttons_with_help("helpjoypads.html", QDialogButtonBox::Ok));
    }

private:
    // Chooses between two texts for a bit of the player's type.
    QComboBox* make_type_box(int player, u32 bit, const QStringList& clear_and_set) {
        auto* const box = new QComboBox;
        box->addItems(clear_and_set);
        // Index 0 stands for a clear bit and 1 for a set one, so the texts have to be given in
        // that order.
        box->setCurrentIndex((io_pad(player).type & bit) != 0 ? 1 : 0);
        // The type is read afresh on OK because two boxes can edit it: player 0 has one for the
        // teamplayer bit and one for the six-button bit. Writing back a copy taken at opening
        // would let the second step undo the first.
        on_ok([box, player, bit] {
            u32& type = io_pad(player).type;
            type = box->currentIndex() == 1 ? type | bit : type & ~bit;
        });
        return box;
    }

    void add_port(QBoxLayout& column, const Port& port) {
        auto* const grid = add_group<QGridLayout>(column, port.name);
        QComboBox* const device =
            make_type_box(port.player, pad_type_teamplayer, {"pad", "teamplayer"});
        device->setAccessibleName(port.name);
        grid->addWidget(device, 0, 0, 1, 2);
        add_player(*grid, port.player);

        QWidgetList extra_pads;
        for (const int player : port.teamplayers)
            extra_pads += add_player(*grid, player);
        const auto enable_extra_pads = [extra_pads](int teamplayer) {
            for (QWidget* const widget : extra_pads)
                widget->setEnabled(teamplayer == 1);
        };
        // The device was chosen before the connection below, so the first state has to be set by
        // hand. Disabled pads keep their choice, and OK still stores it.
        enable_extra_pads(device->currentIndex());
        connect(device, &QComboBox::currentIndexChanged, enable_extra_pads);
    }

    QWidgetList add_player(QGridLayout& grid, int player) {
        const QString name = qt_text(input_player_name(player));
        QComboBox* const kind =
            make_type_box(player, pad_type_six_button, {"3 buttons", "6 buttons"});
        kind->setAccessibleName(name);
        // Goes by the kind shown now, not the stored one: after choosing "6 buttons", the user can
        // redefine all the keys before pressing OK.
        const auto redefine = [kind, player] {
            input_open_redefine_dialog(kind->currentIndex() == 1, player);
        };

        QWidgetList widgets{make_label(name), kind, make_button("Redefine Keys", redefine)};
        // Read once, before anything is added, because the first widget makes the count grow and
        // the others would land a row lower. With the device in row 0, the port's own player gets
        // row 1 and the extra ones rows 2 to 4.
        const int row = grid.rowCount();
        for (int column = 0; QWidget* const widget : widgets)
            grid.addWidget(widget, row, column++);
        return widgets;
    }
};

} // namespace

void gui_input_dialog() {
    InputDialog().run();
}

} // namespace kesh
