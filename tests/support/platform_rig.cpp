/*
 * Runs the platform layer's main loop pass by pass on the fake host, with keys set straight into
 * the host's input state. The constructor opens the video output, and the destructor clears the
 * global state that a test leaves, so that the next rig starts afresh.
 */
#include "support/platform_rig.h"

#include "machine/cartridge.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_dumps.h"
#include "platform/audio/sound_output.h"
#include "platform/command_queue.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/frame_search.h"
#include "platform/frames/lag_skip.h"
#include "platform/frames/main_pass.h"
#include "platform/frames/pacing.h"
#include "platform/input/autofire.h"
#include "platform/input/input.h"
#include "platform/input/virtual_keys.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"

namespace kesh::test {
PlatformRig::PlatformRig() {
    platform_init();
    video_open();
    video_restart_pacing();
}

// The members that put the hooks and hotkeys back are destroyed after this body, so the last pass
// still runs with the rig's own.
PlatformRig::~PlatformRig() {
    sound_stop_dumps();
    if (gym_playing)
        gym_stop_playing();
    sound_close();
    video_close();
    osd_show_message_for("", 0);

    // A last pass, paused and with no key down, ends what the keys had begun.
    lag_skip_forget();
    frame_search_abandon();
    host.input = {};
    host.display.is_active = true;
    video_paused = true;
    if (rom_loaded)
        pass();
    input_poll();
    input_held_autoclear = true;
    input_poll_pad_edges();
    input_held_autoclear = false;
    input_drop_override();
    while (command_take()) {
    }

    video_paused = video_fast_forward = false;
    video_seek_target = 0;
    video_force_render = video_latency_hold = 0;
}

void PlatformRig::pass() {
    input_poll();
    // Emptied between the poll and the pass, so that what the keys asked for ends up in `commands`
    // for the test to look at.
    while (const std::optional<CommandId> command = command_take())
        commands.push_back(*command);
    platform_run_pass();
}

void PlatformRig::pass_for(int milliseconds) {
    const s64 end = host.clock.milliseconds() + milliseconds;
    while (host.clock.milliseconds() < end)
        pass();
}

void PlatformRig::hold_pad_keys(u16 buttons, int player) {
    // Writes both states, so 0x05 presses buttons 0 and 2 and releases the others.
    for (int button = 0; button < pad_button_count; ++button)
        host.input.state.scan_codes[input_pad_bindings[player][button]] = buttons >> button & 1;
}

void PlatformRig::hold_pad_keys(std::initializer_list<PadButton> buttons, int player) {
    hold_pad_keys(button_bits(buttons), player);
}

void PlatformRig::advance_frame() {
    set_key(vkey_backslash, true);
    pass();
    set_key(vkey_backslash, false);
    // The first of these passes sees the key up, which makes the next call a new press. It runs
    // even when no lag is being skipped.
    do {
        pass();
    } while (lag_skip_active());
}

u16 button_bits(std::initializer_list<PadButton> buttons) {
    Pad pad;
    for (const PadButton button : buttons)
        pad.set_pressed(button, true);
    return pad.held;
}

} // namespace kesh::test
