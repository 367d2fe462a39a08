// The platform layer at work on the fake host, as the front end would run it.
#pragma once

#include "machine/machine_hooks.h"
#include "platform/command_id.h"
#include "platform/input/hotkey_table.h"
#include "platform/platform_hooks.h"
#include "segacd/segacd_hooks.h"
#include "support/game_folder.h"

namespace kesh::test {

// Starts with the video output open, no game and no key down. Messages go to the picture: see
// osd_message. It puts back the hooks, the hotkeys and what a run leaves behind, but no setting.
class PlatformRig : public GameFolder {
public:
    PlatformRig();
    ~PlatformRig();

    // One pass of the main loop. Its commands are only collected.
    void pass();
    void pass_for(int milliseconds);

    // Holds the keys of exactly these buttons, given as the bits of Pad::held.
    void hold_pad_keys(u16 buttons, int player = 0);
    void hold_pad_keys(std::initializer_list<PadButton> buttons, int player = 0);

    void set_key(u32 virtual_key, bool down) { host.input.state.virtual_keys[virtual_key] = down; }

    // Presses the Frame Advance key for one pass, and waits while lag is skipped.
    void advance_frame();

    std::vector<CommandId> commands;

private:
    Override<MachineHooks> machine_hooks_{machine_hooks, machine_hooks};
    Override<PlatformHooks> platform_hooks_{platform_hooks, {}};
    Override<SegaCdHooks> segacd_hooks_{segacd_hooks, segacd_hooks};
    Override<HotkeyTable> hotkeys_{hotkey_table, hotkey_defaults};
};

u16 button_bits(std::initializer_list<PadButton> buttons);

} // namespace kesh::test
