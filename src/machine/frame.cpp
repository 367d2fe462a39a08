/*
 * Runs one frame of the plain Genesis line by line, in the order that system_emulate_frame sets.
 * FrameSteps first moves the shared cycle targets to the end of the new line, and FrameSchedule
 * then runs the 68000 in stages to points counted back from that target, so advance_line has to
 * come before any run in a line. The Z80 catches up afterwards. Line number, blanking bits and
 * pending interrupts are kept in vdp_state.
 */
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/bus_z80.h"
#include "machine/controllers.h"
#include "machine/frame_steps.h"
#include "machine/machine_hooks.h"
#include "machine/system.h"
#include "machine/vdp/dma.h"

namespace kesh {
namespace {

// frame_vint_point in the Z80's cycles.
constexpr u32 z80_vint_point = 168;

// Nothing drives the Z80's data bus during the interrupt, and this is RST 38h.
constexpr u8 z80_vint_data = 0xFF;

// So early that no request of the previous frame still reads as busy.
constexpr u32 long_before_frame = static_cast<u32>(-1000);

} // namespace

void FrameSchedule::run_hblank(bool) {
    // The target is already the end of this line, so at 488 cycles a line the 68000 stops 488 -
    // 404 = 84 cycles in.
    m68k_main_exec(system_m68k_target - frame_hblank_end);
}

void FrameSchedule::run_to_vint() {
    m68k_main_exec(system_m68k_target - frame_vint_point);
}

void FrameSchedule::run_line() {
    m68k_main_exec(system_m68k_target);
}

FrameSteps::FrameSteps(bool skip_drawing) : skip_drawing_(skip_drawing) {
    system_in_frame = true;
}

FrameSteps::~FrameSteps() {
    system_in_frame = false;
}

void FrameSteps::begin_frame() {
    vdp_state.visible_lines = vdp_lines_to_show(system_pal);
    sound_begin_frame();

    system_m68k_target = 0;
    system_z80_target = 0;
    system_z80_busreq_time = long_before_frame;
    m68k_main_reset_cycle_count();
    z80_clear_odometer(z80_context);

    // Patch codes are written once the clocks are at zero, but before the registers are latched
    // and the H-interrupt counter is loaded.
    machine_hooks.frame_began();

    system_frame_reg1 = vdp_state.registers[vdp_reg_mode2];
    system_frame_reg12 = vdp_state.registers[vdp_reg_mode4];
    hint_counter_ = vdp_state.registers[vdp_reg_hint_period];
    vdp_state.status &= ~vdp_status_vblank;
    if (system_frame_reg12 & vdp_mode4_interlace)
        vdp_state.status ^= vdp_status_odd_frame;
    vdp_state.sprite_dirty = vdp_sprites_changed;
    vdp_state.current_line = 0;

    if (skip_drawing_)
        system_screen_stale = true;
}

bool FrameSteps::in_picture() const {
    return vdp_state.current_line < vdp_state.visible_lines;
}

bool FrameSteps::in_frame() const {
    return vdp_state.current_line < vdp_state.total_lines;
}

SoundLine FrameSteps::begin_line() {
    return sound_begin_line(vdp_state.current_line);
}

void FrameSteps::advance_line() {
    io_phase_timeout();
    system_m68k_target += system_m68k_line_cycles;
    system_z80_target += system_z80_line_cycles;
    // The stall counts as cycles already spent, so the 68000 executes less before it reaches the
    // same target.
    if (vdp_state.dma_remaining != 0)
        m68k_main_add_cycle_count(vdp_dma_timing());
    vdp_state.status |= vdp_status_hblank;
}

void FrameSteps::end_hblank() {
    vdp_state.status &= ~vdp_status_hblank;
}

void FrameSteps::count_hint() {
    // A period of N fires on every line N + 1: with 2 the counter goes 1, 0, -1, and the third
    // call raises the interrupt. A changed register counts only from the next reload.
    if (--hint_counter_ >= 0)
        return;
    hint_counter_ = vdp_state.registers[vdp_reg_hint_period];
    vdp_state.pending_irq |= vdp_irq_hint;
    vdp_update_irq();
}

void FrameSteps::draw_line() {
    if (skip_drawing_)
        system_profile.skip_line();
    else
        system_profile.render_line();
}

void FrameSteps::run_z80() {
    system_run_z80(system_z80_target);
}

void FrameSteps::next_line() {
    ++vdp_state.current_line;
}

void FrameSteps::end_picture() {
    if (skip_drawing_)
        return;
    system_screen_stale = false;
    system_profile.convert_frame();
}

void FrameSteps::begin_vblank() {
    vdp_state.status |= vdp_status_vblank;
}

void FrameSteps::raise_m68k_vint() {
    // Brings the Z80 level with the 68000 first: 360 of 488 cycles before the line's end is about
    // 168 of 228.
    system_run_z80(system_z80_target - z80_vint_point);
    // This line has no run_hblank stage, so the blanking bit has stayed set until here.
    end_hblank();
    vdp_state.status |= vdp_status_vint;
    vdp_state.pending_irq |= vdp_irq_vint;
    vdp_update_irq();
}

void FrameSteps::raise_z80_vint() {
    z80_interrupt(z80_context, z80_vint_data);
}

void FrameSteps::end_sound() {
    sound_end_frame();
}

void FrameSteps::end_frame() {
    if (!video_sound_discard)
        machine_hooks.sound_completed();
    if (!skip_drawing_)
        machine_hooks.frame_drawn();
}

void system_emulate_genesis_frame(bool skip_drawing) {
    system_emulate_frame<FrameSchedule>(skip_drawing);
}

} // namespace kesh
