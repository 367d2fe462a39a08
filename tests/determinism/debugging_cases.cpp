// The ways of playing in which traces are written and debug screens looked at.
#include "determinism/determinism.h"
#include "support/platform_rig.h"
#include "tools/debugview/debugview.h"
#include "tools/trace/trace_log.h"

namespace kesh::test {

void traced_and_logged(const Game& game) {
    const PlatformRig rig;
    tools_init();
    for (const char* name : {"Logs/hook_log.txt", "Logs/hook_log_cd.txt"})
        rig.write(name, "hook_pc1 4 0 100\nhook_rd1 7 A00000 DFFFFF\nhook_wr1 5 FF0000 FF80FF\n");

    game.start();
    trace_toggle_instruction_logging();
    trace_toggle_ram_logging();
    play_to(run_length);
    trace_toggle_ram_logging();
    trace_toggle_instruction_logging();
}

void with_debug_screens_between_frames(const Game& game) {
    const PlatformRig rig;
    tools_init();
    game.start();
    for (u32 frame = 1; frame <= run_length; ++frame) {
        play_to(frame);
        // The Z80's memory view lies over the VDP's ports and the start of the window.
        const Override offset(debugview_mem_offset, frame % 2 == 0 ? 0x7F00 : 0x8000);
        for (const int mode : {1, 2, 3, 4, 5, 6, 7, 8, 9, 1 + debugview_game_picture}) {
            const Override shown(debugview_mode, mode);
            if (debugview_available(static_cast<DebugScreen>(mode & ~debugview_game_picture)))
                debugview_draw_screen();
        }
    }
}

} // namespace kesh::test
