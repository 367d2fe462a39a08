#include "platform/input/autofire.h"

#include "machine/frame.h"
#include "platform/input/hotkey_table.h"
#include "platform/input/pads.h"

namespace kesh {
namespace {

// Sets of buttons. A button is in one of them at most.
struct Toggles {
    u16 autohold = 0;
    std::array<u16, 2> autofire{}; // by phase

    void remove(u16 buttons) {
        autohold &= ~buttons;
        autofire[0] &= ~buttons;
        autofire[1] &= ~buttons;
    }
};

std::array<Toggles, io_player_count> input_pad_toggles;
std::array<u16, io_player_count> previous_keys;

// Lag frames don't count, so that the game sees the button alternate.
u32 phase() {
    return (video_frame_count - video_lag_count_total) % 2;
}

void toggle(Toggles& toggles, u16 pressed) {
    const Toggles before = toggles;
    toggles.remove(pressed);
    if (input_held_autofire)
        toggles.autofire[phase()] |= pressed & ~(before.autofire[0] | before.autofire[1]);
    else
        toggles.autohold |= pressed & ~before.autohold;
}

} // namespace

void input_poll_pad_edges() {
    for (int player = 0; player < io_player_count; ++player) {
        const u16 keys = input_held_buttons(player);
        if (input_held_autofire || input_held_autohold)
            toggle(input_pad_toggles[player], keys & ~previous_keys[player]);
        previous_keys[player] = keys;
    }
    if (input_held_autoclear)
        input_pad_toggles = {};
}

u16 input_inverted_buttons(int player) {
    const Toggles& toggles = input_pad_toggles[player];
    return toggles.autohold | toggles.autofire[phase()];
}

} // namespace kesh
