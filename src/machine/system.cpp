/*
 * Starts, resets and stops the emulated console, and changes its region while it runs. A
 * SystemProfile supplies what differs between machines; power_on copies it into system_profile,
 * through which resets, timing and drawing then go. A start clears the CPU state and battery RAM
 * and then does the same chip reset as system_reset, while a change of region only sets timing and
 * sound again. machine_init has to run first, since it installs the 68000's bus handlers and
 * builds its table. system_mode is empty while no game runs, even though the chips are powered on.
 */
#include "machine/system.h"

#include <algorithm>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/bus_io.h"
#include "machine/bus_z80.h"
#include "machine/cartridge.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "machine/machine_hooks.h"
#include "machine/sram.h"
#include "machine/vdp/colors.h"
#include "machine/vdp/screen.h"
#include "sound/sound.h"
#include "sound/ym2612.h"

namespace kesh {
namespace {

constexpr std::size_t boot_rom_size = 2048;

struct Timing {
    u32 m68k_line_cycles;
    u32 z80_line_cycles;
    int total_lines;
};

// A frame has 262 x 488 = 127,856 cycles of the 68000 at 60 Hz, and 312 x 487 = 151,944 at 50 Hz.
constexpr Timing ntsc_timing{488, 228, 262};
constexpr Timing pal_timing{487, 227, 312};

void system_genesis_frame() {
    system_emulate_genesis_frame(false);
}

void system_genesis_frame_fast() {
    system_emulate_genesis_frame(true);
}

// Work RAM is mirrored all over the top of the address space, but code runs from only three places.
void map_genesis_fetch_regions() {
    m68k_main_fetch_regions = {{
        {0x000000, rom_words()},
        {0xFF0000, m68k_work_ram},
        {0xF00000, m68k_work_ram},
        {0xEF0000, m68k_work_ram},
    }};
}

// The plain console has no add-on, so those hooks are empty functions and callers needn't test for
// null.
constexpr SystemProfile genesis_profile{
    .mode = SystemMode::genesis,
    .pages = &bus_main_genesis_set,
    .busreq_busy_cycles = 16,
    .frame = system_genesis_frame,
    .frame_fast = system_genesis_frame_fast,
    .map_fetch_regions = map_genesis_fetch_regions,
    .reset_add_on = [] {},
    .detect_region = system_detect_country,
    .apply_region = [] {},
    .render_line = vdp_render_line,
    .skip_line = vdp_skip_line,
    .convert_frame = vdp_convert_frame_md,
    .checksum_fixed = [](u16) {},
};

bool has_cartridge() {
    return system_profile.mode != SystemMode::segacd;
}

void system_init_m68k_main() {
    m68k_main_bus = {
        .read_byte = bus_main_read_byte,
        .read_word = bus_main_read_word,
        .write_byte = bus_main_write_byte,
        .write_word = bus_main_write_word,
        .acknowledge_interrupt = vdp_acknowledge_interrupt,
    };
    m68k_main_build_table();
}

void system_reset_m68k_main() {
    m68k_work_ram.fill(0);
    system_profile.map_fetch_regions();
    m68k_main_reset();
    bus_main_select_map(*system_profile.pages);
}

// All that a hard reset leaves alone.
void system_clear_cpu_state() {
    m68k_main_context = {};
    m68k_clear_run_state(m68k_sub_context);
    z80_clear_registers(z80_context);
    io_power_on();
    vdp_power_on();
    bus_main_busreq_low_byte = 0;
    system_m68k_target = system_z80_target = 0;
    system_sub_line_cycles = system_sub_target = 0;
    segacd_prg_bank = segacd_sub_bus_state = 0;
    system_frame_reg1 = system_frame_reg12 = 0;
}

void show_video_standard() {
    vdp_state.status = (vdp_state.status & ~vdp_status_pal) | (system_pal ? vdp_status_pal : 0);
}

// A start and a change of country set the timing, and a reset keeps it: a change of the SH-2
// speeds made since the start waits for the next.
void apply_timing() {
    const Timing& timing = system_pal ? pal_timing : ntsc_timing;
    system_m68k_line_cycles = timing.m68k_line_cycles;
    system_z80_line_cycles = timing.z80_line_cycles;
    vdp_state.total_lines = timing.total_lines;
    show_video_standard();
    system_profile.apply_region();
}

void reset_chips() {
    for (PadPort& port : io_controllers.ports)
        port.control = 0;
    system_reset_m68k_main();
    system_reset_z80();
    vdp_reset();
    ym2612_reset();
    system_screen_stale = true;
    system_profile.reset_add_on();
    // vdp_reset has run by now, so the PAL bit is written again to match system_pal.
    show_video_standard();
    if (rom_auto_fix_checksum && has_cartridge())
        rom_fix_checksum();
}

void power_on(const SystemProfile& profile, Region region) {
    // The profile and region come first, because the reset and the timing below read them through
    // the globals.
    system_profile = profile;
    system_overseas = region.overseas;
    system_pal = region.pal;
    system_clear_cpu_state();
    sram_buffer.fill(0);
    sram_remove_window();
    sound_init(system_pal);
    reset_chips();
    apply_timing();
}

} // namespace

constinit const SystemProfile system_genesis_profile = genesis_profile;
constinit SystemProfile system_profile = genesis_profile;

void machine_init() {
    system_init_m68k_main();
    system_init_z80();
    vdp_rebuild_color_tables();
    // An empty file still powers on a Japanese Genesis, so the chips have a defined state before
    // the first start.
    system_load_boot_rom({});
}

void system_start(const SystemProfile& profile, BatteryRam battery) {
    const std::optional<Region> fixed = system_fixed_region();
    system_mode = profile.mode;
    system_frame_routine = profile.frame;
    system_frame_routine_fast = profile.frame_fast;
    power_on(profile, fixed ? *fixed : profile.detect_region());
    // power_on has removed the window, so it can be placed only now. Without battery RAM it stays
    // removed.
    if (battery == BatteryRam::present && has_cartridge())
        sram_set_up_window();
}

void system_start_genesis(BatteryRam battery) {
    system_start(system_genesis_profile, battery);
}

void system_reset() {
    // The window and its contents survive; only the switches return to their power-on state.
    if (has_cartridge())
        sram_reset_switches();
    reset_chips();
}

void system_stop() {
    system_mode.reset();
    rom_loaded.reset();
    system_frame_routine = system_frame_routine_fast = nullptr;
}

void system_load_boot_rom(ByteView file) {
    rom_insert(file.first(std::min(file.size(), boot_rom_size)));
    // The size is fixed whatever the file holds: 3000 bytes are cut to 2048, and 100 still count
    // as 2048.
    rom_size = boot_rom_size;
    // Forgets the mode and the header, so the console below is powered on without a running game.
    system_stop();
    power_on(system_genesis_profile, region_japan);
}

void system_set_country(int country) {
    system_country = country;
    // A named region applies even with no game, but automatic detection needs one; otherwise the
    // region stays as it is.
    if (const std::optional<Region> fixed = system_fixed_region())
        system_set_region(*fixed);
    else if (system_mode)
        system_set_region(system_profile.detect_region());
}

void system_set_region(Region region) {
    system_overseas = region.overseas;
    system_pal = region.pal;
    apply_timing();
    sound_reconfigure(system_pal);
}

void system_redraw_screen() {
    // A stale screen needs its lines rendered again, while after a drawn frame it is enough to
    // convert the existing picture.
    if (system_mode)
        vdp_redraw(system_screen_stale ? system_profile.render_line : nullptr,
                   system_profile.convert_frame);
    else
        vdp_clear_screens();
    machine_hooks.frame_drawn();
    machine_hooks.screen_redrawn();
}

} // namespace kesh
