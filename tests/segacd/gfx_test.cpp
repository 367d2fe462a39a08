#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "cpu/m68k/m68k_context.h"
#include "segacd/gate_array.h"
#include "segacd/gfx.h"
#include "segacd/memory.h"

namespace kesh {
namespace {

// The registers by their offsets among the sub 68000's.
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

// Word RAM by the 68000's byte addresses.
void poke(u32 address, u8 value) {
    segacd_word_ram[(address % segacd_word_ram_size) ^ 1] = value;
}

u8 peek(u32 address) {
    return segacd_word_ram[(address % segacd_word_ram_size) ^ 1];
}

void poke_word(u32 address, u16 value) {
    poke(address, static_cast<u8>(value >> 8));
    poke(address + 1, static_cast<u8>(value));
}

// Dots are nibbles, the left one of a pair high.
u8 dot(u32 address, u32 column) {
    return column % 2 == 0 ? peek(address) >> 4 : peek(address) & 0xF;
}

void set_dot(u32 address, u32 column, u8 value) {
    const u8 pair = peek(address);
    poke(address, column % 2 == 0 ? static_cast<u8>((pair & 0x0F) | value << 4)
                                  : static_cast<u8>((pair & 0xF0) | value));
}

void write(u32 offset, u16 value) {
    gfx_write_register_word(offset, value);
}

bool busy() {
    return (gfx_read_register(stamp_size) & gfx_busy) != 0;
}

bool level_1_pending() {
    return (m68k_sub_context.irq_state[0] >> 1 & 1) != 0;
}

// The lines of the frame that pass until the operation ends, as segacd_tick steps it.
int lines_until_done() {
    int lines = 0;
    for (; busy() && lines < 100000; ++lines)
        gfx_step();
    return lines;
}

// Each test begins as a start leaves the Sega CD.
class Gfx : public testing::Test {
protected:
    Gfx() {
        segacd_word_ram.fill(0);
        segacd_memory_mode = WordRamMode::main_2m;
        segacd_priority_mode = 0;
        segacd_interrupt_mask = 0;
        m68k_sub_context.irq_state = {};
        gfx_registers = {};
        gfx_operation = {};
    }
};

struct TraceLine {
    u16 x, y;   // 13.3
    s16 dx, dy; // 5.11
};

void poke_trace(u32 address, const std::vector<TraceLine>& lines) {
    for (const TraceLine& line : lines) {
        poke_word(address, line.x);
        poke_word(address + 2, line.y);
        poke_word(address + 4, static_cast<u16>(line.dx));
        poke_word(address + 6, static_cast<u16>(line.dy));
        address += 8;
    }
}

// A picture of dots by row and column, worked out here without the co-processor's tables.
using Grid = std::vector<std::vector<u8>>;

// A quarter turn counter-clockwise: the top right corner comes to the top left.
Grid turned(const Grid& grid) {
    const std::size_t size = grid.size();
    Grid out(size, std::vector<u8>(size));
    for (std::size_t row = 0; row < size; ++row)
        for (std::size_t column = 0; column < size; ++column)
            out[row][column] = grid[column][size - 1 - row];
    return out;
}

Grid mirrored(Grid grid) {
    for (std::vector<u8>& row : grid)
        std::ranges::reverse(row);
    return grid;
}

// A map entry: bits 13 and 14 the turns, bit 15 the flip after them.
Grid oriented(Grid grid, u16 entry) {
    for (int turn = 0; turn < (entry >> 13 & 3); ++turn)
        grid = turned(grid);
    return entry & 0x8000 ? mirrored(grid) : grid;
}

Grid noise(std::size_t size, u32 seed) {
    Grid grid(size, std::vector<u8>(size));
    for (std::vector<u8>& row : grid)
        for (u8& value : row) {
            seed = seed * 1103515245 + 12345;
            value = seed >> 16 & 0xF;
        }
    return grid;
}

// A stamp is columns of eight dots, each of its rows four bytes, the columns one after another.
void poke_stamp(u32 number, const Grid& grid) {
    const u32 size = static_cast<u32>(grid.size());
    for (u32 row = 0; row < size; ++row)
        for (u32 column = 0; column < size; ++column)
            set_dot(number * 128 + column / 8 * size * 4 + row * 4 + column % 8 / 2, column,
                    grid[row][column]);
}

struct Plane {
    u16 sizes = 0; // as in the register
    std::map<u32, Grid> stamps;
    std::map<std::pair<u32, u32>, u16> entries; // by the stamp's column and row in the map

    u32 dots() const { return sizes & gfx_large_map ? 4096 : 256; }
    u32 stamp_dots() const { return sizes & gfx_large_stamps ? 32 : 16; }

    u8 at(s64 x, s64 y) const {
        // Positions wrap at 8192 dots whatever the plane's size.
        x = (x % 8192 + 8192) % 8192;
        y = (y % 8192 + 8192) % 8192;
        if (!(sizes & gfx_repeat) && (x >= dots() || y >= dots()))
            return 0;
        x %= dots();
        y %= dots();
        const auto entry = entries.find({x / stamp_dots(), y / stamp_dots()});
        if (entry == entries.end() || (entry->second & 0x7FF) == 0)
            return 0;
        return oriented(stamps.at(entry->second & 0x7FF),
                        entry->second)[y % stamp_dots()][x % stamp_dots()];
    }

    void poke(u32 map_address) const {
        const u32 per_row = dots() / stamp_dots();
        for (const auto& [place, entry] : entries)
            poke_word(map_address + 2 * (place.second * per_row + place.first), entry);
        for (const auto& [number, grid] : stamps)
            poke_stamp(number, grid);
    }
};

struct ImageBuffer {
    u32 address = 0x10000;
    u32 cells = 8; // to a column
    u32 h_offset = 3, v_offset = 5;

    u8 at(u32 line, u32 column) const {
        return dot(address + line * 4 + column / 8 * cells * 32 + column % 8 / 2, column);
    }
};

struct PictureCase {
    const char* name;
    u16 sizes;
    u16 map_register;
    u32 map_address; // where that puts the map
    s64 origin_x, origin_y;
};

// A path turned by 30 degrees, 1.7 dots a step, line after line.
std::vector<TraceLine> turned_path(s64 x, s64 y, int lines) {
    constexpr double scale = 1.7;
    std::vector<TraceLine> trace;
    for (int line = 0; line < lines; ++line) {
        const double along = scale * line;
        trace.push_back({static_cast<u16>(std::lround((x - along * 0.5) * 8)),
                         static_cast<u16>(std::lround((y + along * std::sqrt(0.75)) * 8)),
                         static_cast<s16>(std::lround(scale * std::sqrt(0.75) * 2048)),
                         static_cast<s16>(std::lround(scale * 0.5 * 2048))});
    }
    return trace;
}

TEST_F(Gfx, DrawsTheTurnedAndScaledPlaneOfEachSize) {
    for (const PictureCase& c : {
             PictureCase{"one screen of small stamps", 0, 0x1FE0, 0x7E00, 230, 20},
             PictureCase{"one repeating screen", gfx_repeat, 0x1FE0, 0x7E00, 230, 20},
             PictureCase{"one screen of large stamps", gfx_large_stamps, 0x1FE0, 0x7F80, 200, 4},
             PictureCase{"small stamps on sixteen screens", gfx_large_map, 0x1FE0, 0x20000, 4070,
                         8150},
             PictureCase{"large stamps on sixteen repeating screens", 7, 0xE0E0, 0x38000, 4070,
                         8180},
         }) {
        segacd_word_ram.fill(0);
        gfx_reset();

        Plane plane;
        plane.sizes = c.sizes;
        const u32 step = plane.stamp_dots() == 32 ? 4 : 1; // a large stamp takes four numbers
        for (u32 n = 1; n <= 8; ++n)
            plane.stamps[n * step] = noise(plane.stamp_dots(), n);
        // Every orientation, empty stamps among them, and now and then the bits that don't count.
        // Rows of eleven entries put all eight orientations into any three by three.
        const s64 cells = plane.dots() / plane.stamp_dots();
        int i = 0;
        for (s64 my = -2; my < 10; ++my)
            for (s64 mx = -2; mx < 9; ++mx, ++i) {
                const u32 number = i % 9 * step;
                const u32 turn = i % 8 << 13 | (i % 5 == 0 ? 0x1800 : 0);
                const s64 x = c.origin_x / plane.stamp_dots() + mx + cells;
                const s64 y = c.origin_y / plane.stamp_dots() + my + cells;
                plane.entries[{static_cast<u32>(x % cells), static_cast<u32>(y % cells)}] =
                    static_cast<u16>(number | turn);
            }
        plane.poke(c.map_address);

        const ImageBuffer image;
        constexpr int width = 64, height = 48;
        const std::vector<TraceLine> trace = turned_path(c.origin_x, c.origin_y, height);
        poke_trace(0xC000, trace);

        write(stamp_size, c.sizes);
        write(map_base, c.map_register);
        write(v_cells, static_cast<u16>(image.cells - 1));
        write(image_start, static_cast<u16>(image.address / 4));
        write(image_offset, static_cast<u16>(image.v_offset << 3 | image.h_offset));
        write(h_dots, width);
        write(v_dots, height);
        write(trace_base, 0xC000 / 4);
        lines_until_done();

        int wrong = 0, shown = 0;
        for (int line = 0; line < height; ++line) {
            const TraceLine& t = trace[line];
            for (int column = 0; column < width; ++column) {
                // Positions in 2048ths of a dot.
                const s64 x = s64{t.x} * 256 + s64{t.dx} * column;
                const s64 y = s64{t.y} * 256 + s64{t.dy} * column;
                const u8 expected = plane.at(x >> 11, y >> 11);
                const u8 drawn = image.at(image.v_offset + line, image.h_offset + column);
                shown += drawn != 0;
                if (drawn != expected && wrong++ < 5)
                    ADD_FAILURE() << c.name << ": line " << line << " dot " << column << " is "
                                  << int{drawn} << ", not " << int{expected};
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_GT(shown, width * height / 4) << c.name;
    }
}

TEST_F(Gfx, TheLineWidthSetsThePace) {
    struct Case {
        u16 width, height;
        int drawn_at_start; // while the trace table's address is written
        int lines;          // of the frame, after that, until it ends
    };
    // 160 dots draw a line a line; 100 draw 1.59375, 216 draw 0.78125, 256 draw 0.625, and fewer
    // than 8 draw 5.25.
    for (const Case c : {Case{160, 160, 1, 159}, Case{100, 100, 1, 62}, Case{216, 1, 0, 1},
                         Case{256, 255, 0, 407}, Case{0, 10, 5, 1}, Case{100, 0, 0, 0}}) {
        gfx_reset();
        m68k_sub_context.irq_state = {};
        segacd_interrupt_mask = 0x02;
        write(h_dots, c.width);
        write(v_dots, c.height);
        write(trace_base, 0);
        EXPECT_EQ(gfx_read_register(v_dots), c.height - c.drawn_at_start) << c.width;
        EXPECT_EQ(busy(), c.lines > 0) << c.width;
        EXPECT_EQ(level_1_pending(), c.lines == 0) << c.width;
        EXPECT_EQ(lines_until_done(), c.lines) << c.width;
        EXPECT_TRUE(level_1_pending()) << c.width;
        EXPECT_EQ(gfx_operation.trace_position, 8U * c.height) << "a trace entry a line";
    }
}

TEST_F(Gfx, AnOperationCanBeStoppedAndStartedAfresh) {
    m68k_sub_context.irq_state = {};
    segacd_interrupt_mask = 0x02;
    write(h_dots, 160);
    write(v_dots, 100);
    write(trace_base, 0);
    gfx_step();
    write(stamp_size, 0); // a word stops it at once, without an interrupt
    EXPECT_FALSE(busy());
    EXPECT_EQ(gfx_read_register(v_dots), 98);
    EXPECT_FALSE(level_1_pending());

    // The running variant is the one that the start found.
    write(v_dots, 3);
    write(trace_base, 0x100);
    gfx_write_register_byte(stamp_size + 1, 0xFF);
    EXPECT_EQ(gfx_read_register(stamp_size), gfx_busy | 7);
    EXPECT_EQ(gfx_operation.variant, 0U);
    write(trace_base, 0x200); // writing the address again starts over from there, with the rest
    EXPECT_EQ(gfx_operation.trace_position, 0x808U);
    EXPECT_EQ(gfx_operation.variant, 7U);
    EXPECT_EQ(gfx_read_register(v_dots), 1);
    EXPECT_EQ(lines_until_done(), 1);
    EXPECT_TRUE(level_1_pending());

    // Unless the mask says otherwise.
    m68k_sub_context.irq_state = {};
    segacd_interrupt_mask = 0;
    write(v_dots, 3);
    write(trace_base, 0);
    lines_until_done();
    EXPECT_FALSE(level_1_pending());

    // Nothing starts while word RAM is split in two.
    segacd_memory_mode = WordRamMode::main_has_bank_1;
    write(v_dots, 3);
    write(trace_base, 0x40);
    EXPECT_FALSE(busy());
    EXPECT_EQ(gfx_read_register(v_dots), 3);
    EXPECT_EQ(gfx_registers.trace_base, 0x40);
    EXPECT_EQ(gfx_read_register(trace_base), 0);
}

TEST_F(Gfx, RegistersKeepTheirBitsAndTakeBytesInBothHalves) {
    struct Case {
        u32 offset;
        bool byte;
        u16 value;
        u16 reads;
    };
    for (const Case c : {
             Case{stamp_size, false, 0xFFFF, 0x0007},   Case{stamp_size, true, 0xFF, 0},
             Case{stamp_size + 1, true, 0xFF, 0x0007},  Case{map_base, false, 0xFFFF, 0xFFE0},
             Case{map_base, true, 0x3F, 0x3F20},        Case{map_base + 1, true, 0x3F, 0x3F20},
             Case{v_cells, false, 0xFFFF, 0x001F},      Case{v_cells, true, 0xFF, 0},
             Case{v_cells + 1, true, 0xFF, 0x001F},     Case{image_start, false, 0xFFFF, 0xFFF8},
             Case{image_start + 1, true, 0x1F, 0x1F18}, Case{image_offset, false, 0xFFFF, 0x003F},
             Case{image_offset, true, 0xFF, 0},         Case{image_offset + 1, true, 0xFF, 0x003F},
             Case{h_dots, false, 0xFFFF, 0x01FF},       Case{h_dots, true, 0x81, 0x0181},
             Case{h_dots + 1, true, 0x81, 0x0181},      Case{v_dots, false, 0xFFFF, 0x00FF},
             Case{v_dots, true, 0x81, 0x0081},          Case{v_dots + 1, true, 0x81, 0x0081},
         }) {
        gfx_reset();
        if (c.byte)
            gfx_write_register_byte(c.offset, static_cast<u8>(c.value));
        else
            gfx_write_register_word(c.offset, c.value);
        EXPECT_EQ(gfx_read_register(c.offset & ~1U), c.reads) << std::hex << c.offset;
    }

    gfx_write_register_byte(trace_base + 1, 0x81);
    EXPECT_EQ(gfx_registers.trace_base, 0x8180);
}

TEST_F(Gfx, PriorityDecidesWhichDotsAreWritten) {
    // A line of six dots, the last two outside the plane, over what the image held.
    const std::vector<u8> stamp_dots = {0, 5, 0, 5, 0, 0};
    const std::vector<u8> image_dots = {0, 0, 3, 3, 3, 0};
    struct Case {
        u8 mode;
        std::vector<u8> result;
    };
    for (const Case& c : {
             Case{0x00, {0, 5, 0, 5, 0, 0}},
             Case{segacd_priority_underwrite, {0, 5, 3, 3, 3, 0}},
             Case{segacd_priority_overwrite, {0, 5, 3, 5, 3, 0}},
             Case{0x18, {0, 5, 0, 5, 0, 0}},
         }) {
        segacd_word_ram.fill(0);
        Grid stamp(16, std::vector<u8>(16));
        std::copy(stamp_dots.begin(), stamp_dots.begin() + 4, stamp[0].begin() + 12);
        poke_stamp(1, stamp);
        poke_word(15 * 2, 1); // the map's top right corner, at 0
        poke_trace(0x1000, {{252 * 8, 0, 0x800, 0}});
        for (u32 i = 0; i < image_dots.size(); ++i)
            set_dot(0x2000 + i / 2, i, image_dots[i]);

        segacd_priority_mode = c.mode;
        write(image_start, 0x2000 / 4);
        write(h_dots, static_cast<u16>(image_dots.size()));
        write(v_dots, 1);
        write(trace_base, 0x1000 / 4);
        lines_until_done();
        std::vector<u8> result;
        for (u32 i = 0; i < image_dots.size(); ++i)
            result.push_back(dot(0x2000 + i / 2, i));
        EXPECT_EQ(result, c.result) << int{c.mode};
    }
}

TEST_F(Gfx, TablesAndBuffersThatRunPastTheEndOfWordRamWrap) {
    // The last stamp, when it is a large one, the trace table's second entry and the image's
    // second column all lie past the end.
    Grid stamp(32, std::vector<u8>(32));
    stamp[0][31] = 9;
    poke_stamp(0x7FF, stamp); // its last column at 0x3FF80 + 0x180
    poke_word(0x30000, 0x7FF);
    poke_trace(0x3FFF8, {{0, 0, 0, 0}, {31 * 8, 0, 0, 0}});
    for (const u32 line : {0x3FFE0, 0x3E0})
        for (u32 i = 0; i < 8; ++i)
            poke(line + i, 0xFF);

    write(stamp_size, gfx_large_stamps);
    write(map_base, 0x30000 / 4);
    write(v_cells, 31);
    write(image_start, 0xFFF8); // the last cell of word RAM
    write(h_dots, 16);
    write(v_dots, 2);
    write(trace_base, 0xFFFE);
    lines_until_done();
    for (u32 column = 0; column < 8; ++column) {
        const u32 byte = column / 2;
        EXPECT_EQ(dot(0x3FFE0 + byte, column), 0) << column;
        EXPECT_EQ(dot(0x3E0 + byte, column), 0) << column;
        EXPECT_EQ(dot(0x3FFE4 + byte, column), 9) << column;
        EXPECT_EQ(dot(0x3E4 + byte, column), 9) << column;
    }
}

} // namespace
} // namespace kesh
