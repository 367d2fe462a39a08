// The graphics co-processor. It draws a rotated and scaled view of a plane of stamps into an image
// buffer, all in word RAM, a few image lines in each line of the frame.
#pragma once

#include "base/types.h"

namespace kesh {

// In `stamp_size`.
constexpr u16 gfx_repeat = 0x0001;
constexpr u16 gfx_large_stamps = 0x0002; // 32 dots square, not 16
constexpr u16 gfx_large_map = 0x0004;    // 4096 dots square, not 256
constexpr u16 gfx_busy = 0x8000;

// In the order of their addresses. Those that point into word RAM hold a quarter of the offset.
struct GfxRegisters {
    u16 stamp_size = 0;
    u16 map_base = 0;
    u16 v_cells = 0; // in a column of the image buffer, less one
    u16 image_start = 0;
    u16 image_offset = 0;
    u16 h_dots = 0;
    u16 v_dots = 0; // counts down while an operation runs
    u16 trace_base = 0;
};

constexpr u32 gfx_variant_count = 32;

// What an operation keeps from one line of the frame to the next.
struct GfxOperation {
    u32 map_base = 0;       // an offset in word RAM
    u32 trace_position = 0; // likewise
    u32 variant = 0;        // the size bits and the priority mode, as they were at the start
    u32 accumulator = 0;    // image lines owed, in 65536ths
    u32 step = 0;           // what each line of the frame adds to that
    u32 line = 0;
};

inline GfxRegisters gfx_registers;
inline GfxOperation gfx_operation;

// The registers' place among those of the sub 68000, by which the next three take their offsets.
constexpr u32 gfx_first_register = 0x58;
constexpr u32 gfx_last_register = 0x67;

u16 gfx_read_register(u32 offset);
void gfx_write_register_byte(u32 offset, u8 value);
void gfx_write_register_word(u32 offset, u16 value);

void gfx_reset();

// One line's share of the work, while the busy bit is set.
void gfx_step();

} // namespace kesh
