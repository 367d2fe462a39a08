#include "32x/system_32x.h"

#include <algorithm>
#include <cmath>

#include "32x/bus_m68k.h"
#include "32x/bus_sh2.h"
#include "32x/pwm.h"
#include "32x/sys32x.h"
#include "32x/vdp32x.h"
#include "32x/vdp32x_render.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"

namespace kesh {

namespace {

constexpr double ntsc_line_cycles = 1463.8270174482006;
constexpr double pal_line_cycles = 1461.6325274725275;
static_assert(sh2_highest_speed * ntsc_line_cycles / 100 - sys32x_max_line_cycles < 0.5 &&
              sh2_highest_speed * ntsc_line_cycles / 100 > sys32x_max_line_cycles);

// The console's boot ROM compares the cartridge's start-up code with a copy of its own, and goes no
// further if they differ. Giving it the cartridge's lets every cartridge pass.
constexpr u32 startup_code_in_cartridge = 0x400;
constexpr u32 startup_code_in_boot_rom = 0x36C;
constexpr u32 startup_code_size = 0x400;

void load_memory(std::span<u8> memory, ByteView contents) {
    const std::size_t size = std::min(memory.size(), contents.size());
    std::copy_n(contents.begin(), size, memory.begin());
    std::ranges::fill(memory.subspan(size), 0);
}

// To the nearest cycle, with a half going down.
u32 line_cycles(int speed) {
    const double exact = speed * (system_pal ? pal_line_cycles : ntsc_line_cycles) / 100;
    return static_cast<u32>(std::clamp<double>(std::ceil(exact - 0.5), 0, sys32x_max_line_cycles));
}

void show_video_standard() {
    vdp32x_regs.bitmap_mode &= ~vdp32x_mode_ntsc;
    if (!system_pal)
        vdp32x_regs.bitmap_mode |= vdp32x_mode_ntsc;
}

void apply_region() {
    sys32x_regs.master.line_cycles = line_cycles(sh2_master_speed);
    sys32x_regs.slave.line_cycles = line_cycles(sh2_slave_speed);
    show_video_standard();
}

// SDRAM, the palette and most on-chip registers survive a hard reset. The master's reset takes the
// adapter's registers with it, the slave's its own mask and the 68000's the ROM bank; the write
// image of the VDP registers, the frame's targets and the cycles of a line stay, as only a start
// sets them.
void reset_adapter() {
    for (Sh2Context* cpu : {&sh2_master, &sh2_slave}) {
        cpu->status = 0; // ends the stop at an undefined opcode, which the CPU's own reset keeps
        sh2_reset(*cpu, Sh2Reset::power_on);
    }
    const Sys32xRegs kept = sys32x_regs;
    sys32x_regs = {};
    sys32x_regs.vdp_write_image = kept.vdp_write_image;
    sys32x_regs.master.target = kept.master.target;
    sys32x_regs.slave.target = kept.slave.target;
    sys32x_regs.master.line_cycles = kept.master.line_cycles;
    sys32x_regs.slave.line_cycles = kept.slave.line_cycles;
    sys32x_rom_bank = 0;
    vdp32x_reset();
    vdp32x_regs.control = vdp32x_control_pen;
    show_video_standard();
    pwm_reset();
    std::copy_n(&sh2_rom_image[startup_code_in_cartridge], startup_code_size,
                &sh2_master_bios[startup_code_in_boot_rom]);
}

SystemProfile make_profile() {
    SystemProfile profile = system_genesis_profile;
    profile.mode = SystemMode::sega32x;
    profile.pages = &bus_main_32x_set();
    profile.frame = [] { system_emulate_32x_frame(false); };
    profile.frame_fast = [] { system_emulate_32x_frame(true); };
    profile.reset_add_on = reset_adapter;
    profile.apply_region = apply_region;
    profile.render_line = vdp_render_line_32x;
    profile.skip_line = vdp_skip_line_progressive;
    profile.convert_frame = vdp_convert_frame;
    profile.checksum_fixed = [](u16 checksum) {
        store_be<u16>(&sh2_rom_image[rom_checksum_address], checksum);
    };
    return profile;
}

} // namespace

void system_start_32x(const Sys32xBios& bios, BatteryRam battery) {
    load_memory(m68k_32x_bios, bios.m68k);
    copy_swapping_words(m68k_32x_bios.data(), m68k_32x_bios.data(), m68k_32x_bios.size());
    load_memory(sh2_master_bios, bios.master);
    load_memory(sh2_slave_bios, bios.slave);
    load_memory(sh2_rom_image, rom_file_image());
    sh2_sdram.fill(0);
    vdp32x_palette.fill(0);
    sys32x_regs = {};

    system_init_sh2_master();
    system_init_sh2_slave();
    // A game finds every on-chip register at 0, but for the bit that tells the CPUs apart.
    for (Sh2Context* cpu : {&sh2_master, &sh2_slave})
        cpu->onchip.bus_control &= sh2_bus_control_slave;

    // Nobody pays for these tables before a game needs them.
    machine_hooks.color_tables_rebuilt = vdp32x_rebuild_color_tables;
    vdp32x_rebuild_color_tables();

    system_start(make_profile(), battery);
}

} // namespace kesh
