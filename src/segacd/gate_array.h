// The gate array: the registers through which the two 68000s reach each other and the CD hardware.
// `segacd_prg_bank` and `segacd_sub_bus_state` belong here too, but are declared in
// machine/system.h.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

// Why the sub 68000 is interrupted. The value is the level, and the bit in the mask.
enum class SubInterrupt : u32 { graphics = 1, main_cpu, timer, drive, controller };

// `segacd_sub_bus_state` while the sub 68000 is out of reset and has its bus.
constexpr u32 segacd_sub_running = 1;

constexpr u8 segacd_priority_underwrite = 0x08;
constexpr u8 segacd_priority_overwrite = 0x10;

constexpr u16 segacd_cdd_host_clock = 0x004;
constexpr u16 segacd_cdd_data_track = 0x100; // also set while the drive is muted

inline u8 segacd_led = 0;           // bit 0 the red light, bit 1 the green one
inline u8 segacd_write_protect = 0; // so many times 256 bytes of program RAM
inline u8 segacd_priority_mode = 0;
inline u8 segacd_interrupt_mask = 0;

// RET, DMNA and MODE as they read in each WordRamMode.
inline std::array<u8, 4> segacd_memory_status{};

// In 65536ths of a count.
inline u32 segacd_timer_reload = 0;
inline u32 segacd_timer_count = 0;
inline u32 segacd_stopwatch = 0;

// Tenths of a line since the drive's last tick.
inline u16 segacd_cdd_tick_counter = 0;

inline u16 segacd_comm_flags = 0; // the main 68000 writes the high byte, the sub 68000 the low one
inline std::array<u16, 8> segacd_comm_command{};
inline std::array<u16, 8> segacd_comm_status{};

inline u16 segacd_fader = 0;
inline u16 segacd_cdd_control = 0;
inline std::array<u8, 10> segacd_cdd_status_regs{};
inline std::array<u8, 10> segacd_cdd_command_regs{};

inline u8 segacd_font_colors = 0; // for a 0 in the low nibble, for a 1 in the high one
inline u16 segacd_font_bits = 0;

constexpr u32 segacd_main_registers = 0xA12000;
constexpr u32 segacd_main_registers_size = 0x30;
constexpr u32 segacd_sub_registers = 0xFF8000;
constexpr u32 segacd_sub_registers_size = 0x80;

// The word at an even offset from either base, without side effects. The two registers whose reads
// have some, the controller's register port and its data port, give 0.
u16 segacd_main_peek_register(u32 offset);
u16 segacd_sub_peek_register(u32 offset);

// The processors' own accesses, by offset.
u8 segacd_main_read_register_byte(u32 offset);
u16 segacd_main_read_register_word(u32 offset);
void segacd_main_write_register_byte(u32 offset, u8 value);
void segacd_main_write_register_word(u32 offset, u16 value);

u8 segacd_sub_read_register_byte(u32 offset);
u16 segacd_sub_read_register_word(u32 offset);
void segacd_sub_write_register_byte(u32 offset, u8 value);
void segacd_sub_write_register_word(u32 offset, u16 value);

// Raises the interrupt if the mask lets it through, and says whether it did.
bool segacd_interrupt(SubInterrupt source);

// Power-on does what a reset leaves out: it restores `segacd_memory_status`.
void segacd_gate_array_power_on();
void segacd_gate_array_reset();

// At the end of every line: the stopwatch, the timer, the drive and the graphics co-processor.
void segacd_tick();

} // namespace kesh
