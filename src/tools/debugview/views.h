// The views that the debug screens are made of. Most take a quarter of the screen:
//
//     disassembly   registers of a chip
//     memory        status of the processor
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cpu/sh2/sh2.h"

namespace kesh::debugview {

using Lines = std::vector<std::string>;

// One below the other, in white.
void draw_lines(const Lines& lines, int x, int y);

// cpu_views.cpp: disassembly, memory and status.
constexpr u32 memory_line_size = 12;
void draw_main_68000();
void draw_sub_68000();
void draw_z80();
void draw_sh2(const Sh2Context& cpu);

// chip_views.cpp
void draw_vdp_status();
void draw_vdp_control();
void draw_cdc_status();
void draw_segacd_status();
void draw_32x_status();

// pattern_views.cpp. A pattern view shows this much of its memory.
constexpr u32 pattern_view_size = 0x3000;
void draw_vdp_patterns();
void draw_word_ram_patterns();
void draw_palette();

} // namespace kesh::debugview
