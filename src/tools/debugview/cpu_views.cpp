/*
 * Draws a processor as three blocks: disassembly at the upper left, memory below it and registers
 * at the lower right. The upper right stays free for a chip view drawn along with it. The helpers
 * own the layout and call back for each line of text. A disassembly callback carries its own copy
 * of the program counter from one call to the next, so the listing moves on while the processor's
 * context stays as it was.
 */
#include "32x/bus_sh2.h"
#include "32x/sys32x.h"
#include "base/text.h"
#include "cpu/m68k/m68k.h"
#include "cpu/sh2/sh2_disassembler.h"
#include "cpu/z80/z80.h"
#include "machine/bus_z80.h"
#include "machine/system.h"
#include "platform/video/osd_text.h"
#include "segacd/memory.h"
#include "tools/bus_peek.h"
#include "tools/debugview/debugview.h"
#include "tools/debugview/views.h"
#include "tools/disasm/m68k_disassembler.h"
#include "tools/disasm/z80_disassembler.h"

namespace kesh::debugview {
namespace {

// The 13 lines of disassembly end with one at y 109, so the lower half starts clear of them. Eight
// status lines from 146 reach 202.
constexpr int lower_title_y = 130;
constexpr int lower_lines_y = 146;

// The instruction that runs next comes first, in red.
void draw_disassembly(std::string_view title, auto next_line) {
    constexpr int line_count = 13;
    constexpr std::size_t width = 39;

    osd_draw_text(title, 24, 1, osd_style_green);
    for (int line = 0; line < line_count; ++line) {
        // The callback must run exactly once for each row, from the top down, since every call
        // also steps to the next instruction.
        osd_draw_text(next_line().substr(0, width), 1, 13 + 8 * line,
                      line == 0 ? osd_style_red : osd_style_white);
    }
}

void draw_memory(std::string_view title, auto line_at) {
    constexpr u32 line_count = 7;
    constexpr std::size_t width = 35;

    Lines lines;
    // The offset is passed on unwrapped and may be huge after scrolling back past 0, so `line_at`
    // has to bring it into range.
    for (u32 line = 0; line < line_count; ++line)
        lines.push_back(line_at(debugview_mem_offset + line * memory_line_size).substr(0, width));
    osd_draw_text(title, 24, lower_title_y, osd_style_green);
    draw_lines(lines, 1, lower_lines_y);
}

void draw_words(std::string_view title, ByteView memory, u16 (*load)(const u8*)) {
    // Works as a wrap only if the size is a power of two. For 0x10000 bytes the mask is 0xFFFE,
    // which also keeps words aligned: offset 0xFFFFFFF0 becomes 0xFFF0. For 0x20000 bytes it is
    // 0x1FFFE, and the address gets five digits.
    const u32 mask = memory.size() - 2;
    draw_memory(title, [&](u32 offset) {
        std::string line = text_format("%.*X", mask > 0xFFFF ? 5 : 4, offset & mask);
        // Masked again for each word, so that a line that crosses the end goes on from the start
        // of the memory.
        for (u32 i = 0; i < memory_line_size; i += 2)
            line += text_format("%c%.4X", i == 0 ? ':' : ' ', load(&memory[(offset + i) & mask]));
        return line;
    });
}

void draw_status(std::string_view title, const Lines& lines) {
    osd_draw_text(title, 196, lower_title_y, osd_style_green);
    draw_lines(lines, 162, lower_lines_y);
}

void draw_68000(const char* name, const M68kContext& cpu, u16 (*peek_word)(u32),
                const std::string& bank_line) {
    // `next` is a copy, and advancing it leaves `cpu.pc` alone. The code is fetched through
    // `peek_word`, so that listing it does not set off a port.
    draw_disassembly(text_format("** %s 68000 DEBUG **", name), [&, next = cpu.pc]() mutable {
        const M68kDisassembly instruction = disasm_m68k(disasm_m68k_fetch(peek_word, next));
        std::string line = text_format("%.4X   %s", next, instruction.text.c_str());
        next += instruction.length;
        return line;
    });

    const auto& a = cpu.addr_regs;
    const auto& d = cpu.data_regs;
    const auto flag = [&](u16 bit) { return (cpu.sr & bit) != 0; };
    draw_status(text_format("** %s 68000 STATUS **", name),
                {
                    text_format("A0=%.8X A1=%.8X A2=%.8X X=%d", a[0], a[1], a[2], flag(m68k_sr_x)),
                    text_format("A3=%.8X A4=%.8X A5=%.8X N=%d", a[3], a[4], a[5], flag(m68k_sr_n)),
                    text_format("A6=%.8X A7=%.8X D0=%.8X Z=%d", a[6], a[7], d[0], flag(m68k_sr_z)),
                    text_format("D1=%.8X D2=%.8X D3=%.8X V=%d", d[1], d[2], d[3], flag(m68k_sr_v)),
                    text_format("D4=%.8X D5=%.8X D6=%.8X C=%d", d[4], d[5], d[6], flag(m68k_sr_c)),
                    text_format("D7=%.8X PC=%.8X SR=%.4X", d[7], cpu.pc, cpu.sr),
                    text_format("Cycles=%.10u", cpu.cycle_count),
                    bank_line,
                });
}

} // namespace

void draw_main_68000() {
    // The addresses in this view are offsets into work RAM, read straight from the array, while
    // the disassembly uses bus addresses.
    draw_words("** MAIN 68000 MEM **", m68k_work_ram, load_le<u16>);
    draw_68000("MAIN", m68k_main_context, bus_main_peek_word,
               text_format("Bank for Z80 = %.8X", z80_bank));
}

void draw_sub_68000() {
    draw_words("** SUB 68000 MEM **", segacd_word_ram_1m, load_le<u16>);
    draw_68000("SUB", m68k_sub_context, bus_sub_peek_word,
               text_format("Bank for main 68K = %.8X", segacd_prg_bank));
}

void draw_z80() {
    const Z80Context& cpu = z80_context;
    // The u16 parameter does the wrapping: 0xFFFFFFF0 arrives as 0xFFF0. The peek takes a u16 too,
    // so a line that passes 0xFFFF continues at 0.
    draw_memory("***** Z80 MEM *****", [](u16 address) {
        std::string line = text_format("%.4X", address);
        for (u32 i = 0; i < memory_line_size; ++i)
            line += text_format("%c%.2X", i == 0 ? ':' : ' ', bus_z80_peek_byte(address + i));
        return line;
    });
    // Nothing here adds a length, so it is left to `disasm_z80` to move `next` on.
    draw_disassembly("***** Z80 DEBUG *****",
                     [next = cpu.pc]() mutable { return disasm_z80(next); });

    const int af = z80_get_af(cpu);
    std::string flags;
    // The string is indexed by bit number, with C at bit 0, and is walked downwards to print S
    // first. An F of 0x41 gives S=0 Z=1, then zeros up to C=1.
    for (int bit = 7; bit >= 0; --bit)
        flags += text_format("%c=%d ", "CNPXHYZS"[bit], af >> bit & 1);
    draw_status(
        "***** Z80 STATUS *****",
        {
            text_format("AF =%.4X BC =%.4X DE =%.4X HL =%.4X", af, cpu.bc, cpu.de, cpu.hl),
            text_format("AF2=%.4X BC2=%.4X DE2=%.4X HL2=%.4X", z80_get_af2(cpu), cpu.bc2, cpu.de2,
                        cpu.hl2),
            text_format("IX =%.4X IY =%.4X SP =%.4X PC =%.4X", cpu.ix, cpu.iy, cpu.sp, cpu.pc),
            text_format("IFF1=%d IFF2=%d I=%.2X R=%.2X IM=%.2X", cpu.iff1 != 0, cpu.iff2 != 0,
                        cpu.i, cpu.r_base, cpu.im),
            flags,
            text_format("Status=%.2X ILine=%.2X IVect=%.2X", cpu.status & 0xFF, cpu.int_line,
                        cpu.int_vector),
            text_format("Bank68K=%.8X State=%.2X", z80_bank, system_z80_state),
        });
}

void draw_sh2(const Sh2Context& cpu) {
    // Told apart by address, so `cpu` must be one of the two global contexts; a copy of the master
    // would be titled SLAVE.
    const char* const name = &cpu == &sh2_master ? "MASTER" : "SLAVE";
    draw_words("*** SH2 CPU MEM ***", sh2_sdram, load_be<u16>);
    draw_disassembly(text_format("** %s SH2 DEBUG **", name), [&, next = cpu.pc]() mutable {
        const u32 address = next;
        // Every SH2 instruction is two bytes long, so the step needs no decoding.
        next += 2;
        return sh2_disassemble(address, bus_sh2_peek_word(cpu, address));
    });

    const auto& r = cpu.r;
    draw_status(
        text_format("** %s SH2 STATUS **", name),
        {
            text_format("R0=%.8X R1=%.8X R2=%.8X T=%d", r[0], r[1], r[2], cpu.t),
            text_format("R3=%.8X R4=%.8X R5=%.8X S=%d", r[3], r[4], r[5], cpu.s),
            text_format("R6=%.8X R7=%.8X R8=%.8X Q=%d", r[6], r[7], r[8], cpu.q),
            text_format("R9=%.8X RA=%.8X RB=%.8X M=%d", r[9], r[10], r[11], cpu.m),
            text_format("RC=%.8X RD=%.8X RE=%.8X I=%.1X", r[12], r[13], r[14], cpu.interrupt_mask),
            text_format("RF=%.8X PC=%.8X SR=%.4X St=%.4X", r[15], sh2_get_pc(cpu), sh2_get_sr(cpu),
                        cpu.status),
            text_format("GBR=%.8X VBR=%.8X PR=%.8X", cpu.gbr, cpu.vbr, cpu.pr),
            text_format("MACH=%.8X MACL=%.8X IL=%.2X IV=%.2X", cpu.mach, cpu.macl,
                        cpu.pending_level, sh2_pending_vector(cpu)),
        });
}

} // namespace kesh::debugview
