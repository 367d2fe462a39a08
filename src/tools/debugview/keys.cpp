// The keys of the debug screens, by their places on an American keyboard.
//
//     W E R, S D F    scroll the memory view up and down, by 144, 12 and 1 lines
//     T Y U I O P     run 1 to 100000 instructions
//     H, J            raise an interrupt          N       skip an instruction
//     Space           the next screen             Z       the same, after a tick of the CD drive
//     X               the game's picture          L ;     the VDP's line number
//     C, V, /         the VDP's V-blank, H-blank and DMA bits
//     keypad * + -    choose the palette, and scroll the patterns
#include <algorithm>

#include "32x/sys32x.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "machine/vdp/vdp.h"
#include "segacd/cdd.h"
#include "segacd/memory.h"
#include "tools/debugview/debugview.h"
#include "tools/debugview/views.h"

namespace kesh {
namespace {

using enum DebugScreen;

enum class Key : u32 {
    w = 17,
    e = 18,
    r = 19,
    t = 20,
    y = 21,
    u = 22,
    i = 23,
    o = 24,
    p = 25,
    s = 31,
    d = 32,
    f = 33,
    h = 35,
    j = 36,
    l = 38,
    semicolon = 39,
    z = 44,
    x = 45,
    c = 46,
    v = 47,
    n = 49,
    slash = 53,
    keypad_star = 55,
    space = 57,
    keypad_minus = 74,
    keypad_plus = 78,
};

// While the game's picture is shown, no processor or chip listens.
DebugScreen shown_screen() {
    const auto screen = static_cast<DebugScreen>(debugview_mode);
    return debugview_available(screen) ? screen : off;
}

Sh2Context& sh2_of(DebugScreen screen) {
    return screen == slave_sh2 ? sh2_slave : sh2_master;
}

bool shows_cd_drive() {
    return shown_screen() == sub_68000 || shown_screen() == cd_controller;
}

// A slice of one cycle is one instruction.
void run_instruction(DebugScreen screen) {
    switch (screen) {
    case main_68000:
    case vdp:
        m68k_main_reset_cycle_count();
        m68k_main_exec(1);
        break;
    case z80:
        z80_clear_odometer(z80_context);
        z80_exec(z80_context, 1);
        break;
    case sub_68000:
    case cd_controller:
    case word_ram:
        m68k_sub_reset_cycle_count();
        m68k_sub_exec(1);
        break;
    case master_sh2:
    case slave_sh2:
    case frame_32x:
        sh2_clear_odometer(sh2_of(screen));
        sh2_exec(sh2_of(screen), 1);
        break;
    case off: break;
    }
}

void run_instructions(int count) {
    const DebugScreen screen = shown_screen();
    if (screen == off || system_in_frame)
        return;
    // As in a frame, a script's memory hook must not start the emulation anew.
    system_in_frame = true;
    for (int done = 0; done < count; ++done)
        run_instruction(screen);
    system_in_frame = false;
    system_screen_stale = true;
}

void interrupt(u8 main_level, u32 sub_level, int sh2_level) {
    switch (const DebugScreen screen = shown_screen()) {
    case main_68000: m68k_main_set_irq_level(main_level); break;
    case z80: z80_interrupt(z80_context, 0xFF); break;
    case sub_68000:
    case cd_controller:
    case word_ram: m68k_sub_raise_interrupt(sub_level); break;
    case master_sh2:
    case slave_sh2: sh2_interrupt(sh2_of(screen), sh2_level); break;
    default: break;
    }
}

void skip() {
    switch (const DebugScreen screen = shown_screen()) {
    case main_68000: m68k_main_context.pc += 2; break;
    case z80: z80_set_pc(z80_context, z80_context.pc + 1); break;
    case sub_68000:
    case cd_controller: m68k_sub_context.pc += 2; break;
    case master_sh2:
    case slave_sh2: sh2_skip_instruction(sh2_of(screen)); break;
    default: break;
    }
}

void next_screen() {
    for (int mode = debugview_mode + 1; mode <= static_cast<int>(frame_32x); ++mode) {
        if (debugview_available(static_cast<DebugScreen>(mode))) {
            debugview_mode = mode;
            return;
        }
    }
    debugview_mode = static_cast<int>(main_68000);
}

void scroll_memory(int lines) {
    debugview_mem_offset += lines * debugview::memory_line_size;
}

void scroll_patterns(u32& offset, int by, int memory_size) {
    offset = std::clamp<int>(static_cast<int>(offset) + by, 0,
                             memory_size - static_cast<int>(debugview::pattern_view_size));
}

void scroll_patterns(int direction) {
    scroll_patterns(debugview_pattern_offset, direction * 0x200, sizeof vdp_vram);
    if (system_segacd_started())
        scroll_patterns(debugview_wordram_offset, direction * 0x800, segacd_word_ram_size);
}

void move_line(int by) {
    vdp_state.current_line = std::clamp(vdp_state.current_line + by, 0, vdp_last_line_number);
}

} // namespace

void debugview_handle_key(u32 scan_code) {
    switch (static_cast<Key>(scan_code)) {
    case Key::w: scroll_memory(-144); break;
    case Key::e: scroll_memory(-12); break;
    case Key::r: scroll_memory(-1); break;
    case Key::s: scroll_memory(144); break;
    case Key::d: scroll_memory(12); break;
    case Key::f: scroll_memory(1); break;
    case Key::t: run_instructions(1); break;
    case Key::y: run_instructions(10); break;
    case Key::u: run_instructions(100); break;
    case Key::i: run_instructions(1000); break;
    case Key::o: run_instructions(10000); break;
    case Key::p: run_instructions(100000); break;
    case Key::h: interrupt(4, 5, 8); break;
    case Key::j: interrupt(6, 4, 12); break;
    case Key::n: skip(); break;
    case Key::l: move_line(-1); break;
    case Key::semicolon: move_line(1); break;
    case Key::z:
        // The drive's screens can follow it one tick at a time.
        if (shows_cd_drive())
            cdd_update();
        next_screen();
        break;
    case Key::space: next_screen(); break;
    case Key::x: debugview_mode ^= debugview_game_picture; break;
    case Key::c:
        if (shows_cd_drive())
            ++cdd_position;
        vdp_state.status ^= vdp_status_vblank;
        break;
    case Key::v:
        vdp_state.status ^= vdp_status_hblank;
        debugview_32x_frame = !debugview_32x_frame;
        break;
    case Key::slash: vdp_state.status &= ~vdp_status_dma_busy; break;
    case Key::keypad_star: debugview_palette_select = (debugview_palette_select + 1) & 15; break;
    case Key::keypad_plus: scroll_patterns(1); break;
    case Key::keypad_minus: scroll_patterns(-1); break;
    default: break;
    }
}

} // namespace kesh
