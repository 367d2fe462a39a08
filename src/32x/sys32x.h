// The 32X adapter: its two SH-2s, their memories, and the registers that they share with the 68000.
#pragma once

#include <array>

#include "cpu/sh2/sh2.h"

namespace kesh {

// "Main SH2 Speed" and "Slave SH2 Speed", in percent. They take effect when a game starts and
// when the country changes; a reset keeps the cycles of a line that they gave.
inline int sh2_master_speed = 100;
inline int sh2_slave_speed = 100;

inline Sh2Context sh2_master;
inline Sh2Context sh2_slave;

// These are in the SH-2's big-endian order.
constexpr u32 sh2_sdram_address = 0x06000000;
alignas(64) inline std::array<u8, 0x40000> sh2_sdram;
alignas(64) inline std::array<u8, 0x400000> sh2_rom_image; // the SH-2s' copy of the cartridge
inline std::array<u8, 2048> sh2_master_bios;
inline std::array<u8, 1024> sh2_slave_bios;

// The 68000's vectors while the adapter is enabled, as host words.
inline std::array<u8, 256> m68k_32x_bios;

// An SH-2's interrupt sources, as the bits of its mask register that enable them.
constexpr u8 sys32x_int_pwm = 0x01;
constexpr u8 sys32x_int_command = 0x02;
constexpr u8 sys32x_int_h = 0x04;
constexpr u8 sys32x_int_v = 0x08;
constexpr u8 sys32x_int_h_in_vblank = 0x80;

// The highest "Main SH2 Speed" and "Slave SH2 Speed": ten times the console's clock, and still a
// small part of a second for a frame.
constexpr int sh2_highest_speed = 1000;

// The cycles per line at the highest speed on NTSC's longer line: no state can hold more.
constexpr u32 sys32x_max_line_cycles = 14638;

// The cycle target that a frame can reach at most: 312 lines at the highest speed.
constexpr u32 sys32x_max_frame_cycles = 312 * sys32x_max_line_cycles;

// What the adapter keeps for each SH-2.
struct Sys32xCpuRegs {
    u8 interrupt_mask = 0;
    u32 line_cycles = 0;
    u32 target = 0; // the end of the line that the frame has come to; a state holds it
};

constexpr u8 dreq_fifo_empty = 0x40;
constexpr u8 dreq_fifo_full = 0x80;

// The channel from the 68000 to the master's DMA. The 68000 fills one bank of the FIFO while the
// SH-2 drains the other.
struct Sys32xDreq {
    std::array<std::array<u16, 4>, 2> fifo{};
    u8 write_bank = 0;
    u8 read_index = 0;
    u8 write_index = 0;
    u8 status = 0;
    bool active = false; // 68S
    u32 source = 0;      // the two addresses are only passed on
    u32 destination = 0;
    u16 length = 0; // in words
};

struct Sys32xRegs {
    std::array<u8, 16> vdp_write_image{}; // the last byte that an SH-2 wrote to each VDP register
    std::array<u16, 8> communication{};
    bool adapter_enabled = false; // ADEN
    bool sh2_released = false;    // RES
    bool sh2_owns_vdp = false;    // FM
    bool rom_to_vram = false;     // RV
    Sys32xDreq dreq;
    Sys32xCpuRegs master;
    Sys32xCpuRegs slave;
    u8 h_count = 0;

    // The first of the two 512 KB pages that 0x900000 shows. It follows the bank register only
    // while the adapter is enabled and RV is clear.
    u8 window_page = 1;
};

inline Sys32xRegs sys32x_regs;
inline u8 sys32x_rom_bank = 0;

inline Sys32xCpuRegs& sys32x_cpu_regs(const Sh2Context& cpu) {
    return &cpu == &sh2_master ? sys32x_regs.master : sys32x_regs.slave;
}

// Interrupts an SH-2, or each of them, if its mask has all the bits of `source`.
void sys32x_interrupt(Sh2Context& cpu, u8 source);
void sys32x_interrupt_both(u8 source);

// The two ends of the FIFO.
void dreq_set_active(bool active);
void dreq_write_fifo(u16 value);
u16 dreq_read_fifo();
u16 dreq_peek_fifo();

} // namespace kesh
