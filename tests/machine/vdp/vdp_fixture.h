// A VDP with its display on, 40 cells wide, its tables apart and all 64 colours different.
#pragma once

#include <initializer_list>
#include <utility>

#include <gmock/gmock.h>

#include "machine/vdp/render.h"
#include "support/machine.h"
#include "support/picture.h"

namespace kesh::test {

class VdpFixture : public testing::Test {
protected:
    static constexpr u16 plane_a = 0xC000;
    static constexpr u16 plane_b = 0xE000;
    static constexpr u16 window = 0xB000;
    static constexpr u16 sprite_table = 0xA800;
    static constexpr u16 hscroll_table = 0xAC00;

    // Bits of a name word.
    static constexpr u16 high = 0x8000;
    static constexpr u16 last_palette = 0x6000;
    static constexpr u16 vflip = 0x1000;
    static constexpr u16 hflip = 0x0800;

    // Codes of the control port.
    static constexpr int read_vram = 0x00;
    static constexpr int write_vram = 0x01;
    static constexpr int write_cram = 0x03;
    static constexpr int read_vsram = 0x04;
    static constexpr int write_vsram = 0x05;
    static constexpr int read_cram = 0x08;
    static constexpr int dma = 0x20;

    VdpFixture() { start(); }
    static void start();

    // These three go through the ports.
    static void set_registers(std::initializer_list<std::pair<int, int>> values);
    static void command(int code, u16 address);
    static void poke(u16 address, std::initializer_list<u16> words);

    // Makes each of the tiles 1 to 15 all of the colour with its number.
    static void make_solid_tiles();

    // Of VRAM, and of the other two memories as well.
    static void fill_with_noise(u32 seed);

    static u8 vram_byte(u16 address) { return vdp_vram_bytes()[address ^ 1]; }

    // Runs a routine for one line, and returns the collision and overflow bits that it sets.
    static u16 run_line(int line, void (*routine)() = vdp_render_line);

    // Draws a line and gives some of its pixels: the CRAM index in hexadecimal or ".." for the
    // backdrop, followed by "-" in shadow and "+" in highlight.
    static std::string pixels(int line, std::initializer_list<int> columns);
};

} // namespace kesh::test
