#include "segacd/gfx.h"

#include <array>
#include <utility>

#include "base/byte_order.h"
#include "segacd/gate_array.h"
#include "segacd/memory.h"

namespace kesh {
namespace {

enum Register : u32 {
    stamp_size = 0x58,
    map_base = 0x5A,
    v_cells = 0x5C,
    image_start = 0x5E,
    image_offset = 0x60,
    h_dots = 0x62,
    v_dots = 0x64,
    trace_base = 0x66,
};

constexpr u16 size_bits = gfx_repeat | gfx_large_stamps | gfx_large_map;
constexpr u32 priority_bits = segacd_priority_underwrite | segacd_priority_overwrite;

// Everything the co-processor reads or writes lies in the 2M layout, and wraps within it: tables
// and buffers placed near its end run on at its start.
constexpr u32 word_ram_mask = segacd_word_ram_size - 1;

[[gnu::always_inline]] inline u8& word_ram_byte(u32 address) {
    return segacd_word_ram[(address & word_ram_mask) ^ 1];
}

[[gnu::always_inline]] inline u16 word_ram_word(u32 address) {
    return load_le<u16>(&segacd_word_ram[address & word_ram_mask & ~1U]);
}

// Image lines per line of the frame, in 65536ths, by the line's width in dots over 8.
constexpr auto gfx_speed_table = [] {
    constexpr std::array<u32, 20> narrow = {
        0x54000, 0x48000, 0x40000, 0x36000, 0x2E000, 0x28000, 0x24000, 0x22000, 0x21000, 0x20000,
        0x1E000, 0x1B800, 0x19800, 0x17A00, 0x15C00, 0x13E00, 0x12000, 0x11800, 0x11000, 0x10800};
    std::array<u32, 64> table{};
    for (u32 i = 0; i < table.size(); ++i) {
        if (i < narrow.size())
            table[i] = narrow[i];
        else if (i < 32)
            table[i] = 0x10000 - 0x800 * (i - 20);
        else
            table[i] = 0xA000 - 0x100 * (i - 32);
    }
    return table;
}();

enum class Priority { off, underwrite, overwrite };

// How the map entry's top three bits, the rotation in quarter turns counter-clockwise and then the
// flip, find the stamp's dot that shows at (x, y) within it: the two are exchanged, and either may
// count from the stamp's far side. Below, column and row, with s the stamp's width less one.
struct StampTurn {
    u32 exchanged; // each 0 or 1
    u32 column_from_end;
    u32 row_from_end;
};

constexpr std::array<StampTurn, 8> stamp_turns = {{
    {0, 0, 0}, // x, y
    {1, 1, 0}, // s - y, x
    {0, 1, 1}, // s - x, s - y
    {1, 0, 1}, // y, s - x
    {0, 1, 0}, // s - x, y
    {1, 1, 1}, // s - y, s - x
    {0, 0, 1}, // x, s - y
    {1, 0, 0}, // y, x
}};

template <bool large_map, bool large_stamps, bool repeat>
[[gnu::always_inline]] inline u8 plane_pixel(u32 map, u32 px, u32 py) {
    constexpr u32 plane = large_map ? 4096 : 256;
    constexpr u32 stamp_shift = large_stamps ? 5 : 4;
    constexpr u32 stamp = 1U << stamp_shift;
    constexpr u32 last = stamp - 1;
    constexpr u32 map_mask = plane / stamp - 1;
    if (!repeat && (px >= plane || py >= plane))
        return 0;

    const u32 entry_index =
        ((py >> stamp_shift) & map_mask) * (map_mask + 1) + ((px >> stamp_shift) & map_mask);
    const u16 entry = word_ram_word(map + 2 * entry_index);
    const u32 number = entry & 0x7FF;
    if (number == 0)
        return 0;
    // Counting from the far side is an exclusive or, the stamp's size being a power of two. The
    // turn changes from stamp to stamp, too often to be guessed, so nothing here branches on it.
    const StampTurn turn = stamp_turns[entry >> 13];
    const u32 x = px & last, y = py & last;
    const u32 exchange = (x ^ y) & (0 - turn.exchanged);
    const u32 column = x ^ exchange ^ (last & (0 - turn.column_from_end));
    const u32 row = y ^ exchange ^ (last & (0 - turn.row_from_end));
    const u8 pair =
        word_ram_byte(number * 128 + (column >> 3) * stamp * 4 + row * 4 + ((column & 7) >> 1));
    return column & 1 ? pair & 0xF : pair >> 4;
}

void gfx_end_operation() {
    gfx_registers.stamp_size &= ~gfx_busy;
    gfx_registers.v_dots = 0;
    segacd_interrupt(SubInterrupt::graphics);
}

template <bool large_map, bool large_stamps, bool repeat, Priority priority>
void gfx_draw_lines(u32 lines) {
    GfxRegisters& regs = gfx_registers;
    GfxOperation& op = gfx_operation;
    while (lines-- > 0) {
        // The offset, the start and the width count from the next line on when they change.
        u32 in_cell = regs.image_offset & 7;
        u32 destination = regs.image_start * 4 + op.line * 4;
        const u32 trace = op.trace_position;
        u32 x = u32{word_ram_word(trace)} << 8;
        u32 y = u32{word_ram_word(trace + 2)} << 8;
        const u32 dx = static_cast<u32>(static_cast<s16>(word_ram_word(trace + 4)));
        const u32 dy = static_cast<u32>(static_cast<s16>(word_ram_word(trace + 6)));
        op.trace_position = (trace + 8) & word_ram_mask;

        for (u32 left = regs.h_dots; left > 0; --left) {
            const u8 pixel = plane_pixel<large_map, large_stamps, repeat>(
                op.map_base, (x & 0xFFFFFF) >> 11, (y & 0xFFFFFF) >> 11);
            u8& pair = word_ram_byte(destination + (in_cell >> 1));
            const u32 shift = in_cell & 1 ? 0 : 4;
            const bool write = priority == Priority::off ||
                               (priority == Priority::underwrite && (pair >> shift & 0xF) == 0) ||
                               (priority == Priority::overwrite && pixel != 0);
            if (write)
                pair = static_cast<u8>((pair & ~(0xF << shift)) | pixel << shift);

            x += dx;
            y += dy;
            if (++in_cell == 8) {
                destination += (regs.v_cells & 0x1F) * 32 + 32;
                in_cell = 0;
            }
        }

        ++op.line;
        regs.v_dots = static_cast<u16>((regs.v_dots - 1) & 0xFF);
        if (regs.v_dots == 0) {
            gfx_end_operation();
            return;
        }
    }
}

using DrawLines = void (*)(u32 lines);

template <u32 variant>
constexpr DrawLines gfx_variant() {
    constexpr bool large_map = (variant & gfx_large_map) != 0;
    constexpr bool large_stamps = (variant & gfx_large_stamps) != 0;
    constexpr bool repeat = (variant & gfx_repeat) != 0;
    constexpr u32 mode = variant >> 3 & 3;
    constexpr Priority priority = mode == 1   ? Priority::underwrite
                                  : mode == 2 ? Priority::overwrite
                                              : Priority::off;
    return gfx_draw_lines<large_map, large_stamps, repeat, priority>;
}

template <u32... variants>
constexpr std::array<DrawLines, gfx_variant_count>
make_gfx_render_table(std::integer_sequence<u32, variants...>) {
    return {gfx_variant<variants>()...};
}

// By the size bits and the priority mode. The mode that sets both draws like neither.
constexpr auto gfx_render_table =
    make_gfx_render_table(std::make_integer_sequence<u32, gfx_variant_count>());

u32 gfx_map_base() {
    const u16 sizes = gfx_registers.stamp_size;
    const u32 base = gfx_registers.map_base;
    if (sizes & gfx_large_map)
        return sizes & gfx_large_stamps ? (base & 0xE000) * 4 : 0x20000;
    return sizes & gfx_large_stamps ? (base & 0xFFE0) * 4 : (base & 0xFF80) * 4;
}

// Writing the trace table's address starts an operation, or starts the running one afresh.
void gfx_start() {
    if (segacd_word_ram_split())
        return;
    GfxOperation& op = gfx_operation;
    op.variant = (gfx_registers.stamp_size & size_bits) | (segacd_priority_mode & priority_bits);
    op.trace_position = (gfx_registers.trace_base * 4) & word_ram_mask;
    op.line = (gfx_registers.image_offset >> 3) & 7;
    op.step = op.accumulator = gfx_speed_table[gfx_registers.h_dots >> 3];
    gfx_registers.stamp_size |= gfx_busy;
    op.map_base = gfx_map_base();
    gfx_step();
}

u16 doubled(u8 value) {
    return static_cast<u16>(value * 0x101);
}

} // namespace

u16 gfx_read_register(u32 offset) {
    const GfxRegisters& regs = gfx_registers;
    switch (offset & ~1U) {
    case stamp_size: return regs.stamp_size;
    case map_base: return regs.map_base;
    case v_cells: return regs.v_cells;
    case image_start: return regs.image_start;
    case image_offset: return regs.image_offset;
    case h_dots: return regs.h_dots;
    case v_dots: return regs.v_dots;
    default: return 0; // the trace table's address can't be read back
    }
}

// A byte goes into both halves of the register before the mask, so that either address of a
// two-byte register takes it alike. Where the high half holds nothing, a byte there is dropped.
void gfx_write_register_byte(u32 offset, u8 value) {
    GfxRegisters& regs = gfx_registers;
    switch (offset) {
    case stamp_size + 1:
        regs.stamp_size = static_cast<u16>((regs.stamp_size & gfx_busy) | (value & size_bits));
        break;
    case v_cells + 1: regs.v_cells = value & 0x1F; break;
    case image_offset + 1: regs.image_offset = value & 0x3F; break;
    case v_dots:
    case v_dots + 1: regs.v_dots = value; break;
    case stamp_size:
    case v_cells:
    case image_offset: break;
    default: gfx_write_register_word(offset & ~1U, doubled(value)); break;
    }
}

void gfx_write_register_word(u32 offset, u16 value) {
    GfxRegisters& regs = gfx_registers;
    switch (offset & ~1U) {
    case stamp_size: regs.stamp_size = value & size_bits; break; // which stops an operation
    case map_base: regs.map_base = value & 0xFFE0; break;
    case v_cells: regs.v_cells = value & 0x1F; break;
    case image_start: regs.image_start = value & 0xFFF8; break;
    case image_offset: regs.image_offset = value & 0x3F; break;
    case h_dots: regs.h_dots = value & 0x1FF; break;
    case v_dots: regs.v_dots = value & 0xFF; break;
    case trace_base:
        regs.trace_base = value & 0xFFFE;
        gfx_start();
        break;
    default: break;
    }
}

void gfx_reset() {
    gfx_registers = {};
}

void gfx_step() {
    GfxOperation& op = gfx_operation;
    if (gfx_registers.v_dots == 0) {
        gfx_end_operation();
        return;
    }
    if (op.accumulator < 0x10000) {
        op.accumulator += op.step;
        return;
    }
    const u32 lines = op.accumulator >> 16;
    op.accumulator = (op.accumulator & 0xFFFF) + op.step;
    gfx_render_table[op.variant % gfx_variant_count](lines);
}

} // namespace kesh
