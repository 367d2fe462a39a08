// The debug screens, which show one processor or chip in place of the game while no frames run.
// `debugview_mode` of platform_hooks.h says which.
#pragma once

#include "base/types.h"
#include "platform/platform_hooks.h"

namespace kesh {

enum class DebugScreen {
    off,
    main_68000,
    z80,
    vdp,
    sub_68000,
    cd_controller,
    word_ram,
    master_sh2,
    slave_sh2,
    frame_32x,
};

// Added to a mode, this shows the game's picture in the screen's place.
constexpr int debugview_game_picture = 0x100;

// These last from visit to visit and from game to game.
inline u32 debugview_mem_offset = 0; // each memory view wraps it in its own way
inline u32 debugview_pattern_offset = 0;
inline u32 debugview_wordram_offset = 0;
inline u32 debugview_palette_select = 0; // the line in bits 0-1, shadow and highlight in bits 2-3
inline bool debugview_32x_frame = false;

// Whether the machine that runs has what the screen shows.
bool debugview_available(DebugScreen screen);

// Paints into the screen buffer. It changes nothing in the machine.
void debugview_draw_screen();

// Steps, interrupts and scrolls. The key is given by its scan code.
void debugview_handle_key(u32 scan_code);

} // namespace kesh
