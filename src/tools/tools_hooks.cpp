/*
 * Fills the hook pointers of the machine, media and platform layers, so that they reach the tools
 * without including them.
 */
#include "tools/tools_hooks.h"

#include "machine/machine_hooks.h"
#include "media/media_hooks.h"
#include "media/report.h"
#include "platform/frames/frame_driver.h"
#include "platform/platform_hooks.h"
#include "tools/debugview/debugview.h"
#include "tools/patch/table.h"
#include "tools/ram_search/control.h"
#include "tools/ram_watch/list.h"
#include "tools/trace/cpu_hooks.h"

namespace kesh {

void tools_init() {
    trace_install_hooks();

    machine_hooks.frame_began = cheat_apply_all;
    machine_hooks.bus_written = cheat_reapply_range;
    // The new game's candidates appear outside of a frame, so the search windows are told here.
    media_hooks.game_opened = [] {
        cheat_load_pat();
        ramsearch_reset();
        tools_hooks.search_changed();
    };
    // The result of the report is dropped, so a failed save of the patches doesn't hold up the
    // closing.
    media_hooks.game_closing = [] { media_report(cheat_save_pat()); };
    media_hooks.memory_replaced = video_update_ram_tools;
    platform_hooks.memory_changed = ramsearch_update;
    platform_hooks.ram_tools_open = [] { return ramsearch_window_open || ramwatch_window_open; };
    platform_hooks.draw_debug_screen = debugview_draw_screen;
    platform_hooks.debug_key_pressed = debugview_handle_key;
}

} // namespace kesh
