// The debug screens and the trace logs.
#include "frontend/commands/command_table.h"
#include "platform/audio/sound_output.h"
#include "platform/platform_hooks.h"
#include "platform/video/video_output.h"
#include "tools/trace/trace_log.h"

namespace kesh {

namespace {

// Choosing the screen that is shown leads back to the game.
void gui_toggle_debug_screen(int mode) {
    sound_clear_buffer();
    debugview_mode = debugview_mode == mode ? 0 : mode;
    if (debugview_mode == 0)
        video_redraw();
}

} // namespace

Commands debug_commands() {
    using enum CommandId;
    return {
        {{debug_screen_first, debug_screen_last},
         [](int index) { gui_toggle_debug_screen(index + 1); },
         needs_game},
        {toggle_instruction_log, trace_toggle_instruction_logging},
        {toggle_ram_log, trace_toggle_ram_logging},
    };
}

} // namespace kesh
