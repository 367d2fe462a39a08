// The ways of playing in which traces are written, debug screens looked at and RAM searched.
#include <gtest/gtest.h>

#include "determinism/determinism.h"
#include "support/platform_rig.h"
#include "tools/debugview/debugview.h"
#include "tools/ram_search/control.h"
#include "tools/ram_watch/list.h"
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

// The search follows every frame and narrows down now and then; a watch reads what it finds.
void with_ram_tools_open(const Game& game) {
    const PlatformRig rig;
    tools_init();
    game.start();
    const Override window_open(ramsearch_window_open, true);
    const Override size(ramsearch_data_size, DataSize::word);
    const Override kind(ramsearch_compare_kind, SearchKind::previous);
    const Override comparison(ramsearch_operator, SearchOperator::not_equal);
    ramsearch_open();
    for (u32 frame = 1; frame <= run_length; ++frame) {
        play_to(frame);
        if (frame % 8 == 0 && ramsearch_item_count() > 0) {
            ramsearch_run_search();
            ramwatch_append({ramsearch_item(0).address, DataSize::dword, DataType::hex, ""});
        }
    }
    // It has followed the frames, or else nothing would be left to watch.
    EXPECT_LT(ramsearch_item_count(), 1000U);
    EXPECT_FALSE(ramwatch_entries().empty());
    ramwatch_remove(0, ramwatch_capacity);
    ramwatch_changed = false;
    ramsearch_reset();
}

} // namespace kesh::test
