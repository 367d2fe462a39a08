/*
 * Turns the state of the VDP, the CD data controller, the Sega CD gate array and the 32X registers
 * into lines of text. The VDP and the controller are formatted straight from their state
 * structures. The two register maps are instead tables of labels, which are parsed to find what to
 * peek and printed again beside the value. Nearly all of it ends in one helper that fills the
 * upper right of the screen, while the VDP control view places its own text lower down.
 */
#include "32x/bus_sh2.h"
#include "32x/sys32x.h"
#include "base/text.h"
#include "machine/vdp/sprite_list.h"
#include "machine/vdp/vdp.h"
#include "platform/video/osd_text.h"
#include "segacd/cdc.h"
#include "segacd/gate_array.h"
#include "tools/debugview/views.h"

namespace kesh::debugview {
namespace {

// Lines are 8 apart, so the 14 that the longest views have run from y 14 to 118. A fifteenth would
// stand at 126 and crowd the titles that the processor views put at 130.
void draw_registers(std::string_view title, const Lines& lines) {
    osd_draw_text(title, 200, 1, osd_style_green);
    draw_lines(lines, 162, 14);
}

// Rows of labels, each of which is some letters for the bus and then an offset in hexadecimal.
void draw_labelled_words(std::string_view title, std::initializer_list<std::string_view> rows,
                         std::size_t letters, u16 (*peek)(std::string_view bus, u32 offset)) {
    Lines lines;
    for (const std::string_view row : rows) {
        std::string line;
        for (const std::string_view label : text_split(row, ' ')) {
            // The result is used unchecked, so a label must have valid hexadecimal digits after
            // its letters. With two letters, "GE0A" gives the bus "GE" and the offset 0x0A.
            const auto offset = static_cast<u32>(*text_to_integer(label.substr(letters), 16));
            line += line.empty() ? "" : " ";
            line += label;
            line += text_format("=%.4X", peek(label.substr(0, letters), offset));
        }
        lines.push_back(line);
    }
    draw_registers(title, lines);
}

} // namespace

void draw_vdp_status() {
    const auto& r = vdp_state.registers;
    // The status is peeked once and kept in the lambda, so that all the flags below belong to the
    // same moment.
    const auto bit = [status = vdp_peek_status()](u16 mask) { return (status & mask) != 0; };
    draw_registers(
        "**** VDP STATUS ****",
        {
            text_format("Setting register: 1=%.2X 2=%.2X 3=%.2X 4=%.2X", r[0], r[1], r[11], r[12]),
            text_format("Pattern Adr: ScrA=%.2X ScrB=%.2X Win=%.2X", r[2], r[4], r[3]),
            text_format("Sprite Attribut Adr: Low=%.2X High=%.2X", r[5], r[6]),
            text_format("H Scroll Adr: Low=%.2X High=%.2X", r[13], r[14]),
            text_format("H Interrupt=%.2X    Auto Inc=%.2X", r[10], r[15]),
            text_format("BG Color: Low=%.2X Med=%.2X High=%.2X", r[7], r[8], r[9]),
            text_format("Scroll Size=%.2X    Window Pos: H=%.2X V=%.2X", r[16], r[17], r[18]),
            text_format("DMA Length: Low=%.2X High=%.2X", r[19], r[20]),
            text_format("DMA Source Adr: Low=%.2X Med=%.2X High=%.2X", r[21], r[22], r[23]),
            text_format("V Int Happened %d  Sprite overflow %d", bit(vdp_status_vint),
                        bit(vdp_status_overflow)),
            text_format("Collision Spr  %d  Odd Frame in IM %d", bit(vdp_status_collision),
                        bit(vdp_status_odd_frame)),
            text_format("During V Blank %d  During H Blank  %d", bit(vdp_status_vblank),
                        bit(vdp_status_hblank)),
            text_format("DMA Busy %d  PAL Mode %d Line Num %d", bit(vdp_status_dma_busy),
                        bit(vdp_status_pal), vdp_state.current_line),
            text_format("VDP Int =%.2X DMA_Length=%.4X", vdp_state.pending_irq,
                        vdp_state.dma_remaining),
        });
}

// The values are those of a state file, where "Write" is unused and a waiting fill is 5.
void draw_vdp_control() {
    constexpr int x = 176;
    constexpr std::size_t sprites_shown = 10;

    const VdpState& vdp = vdp_state;
    osd_draw_text("******** VDP CONTROL ********", 180, 60, osd_style_white);
    // Six lines, from y 70 to 110, which leaves a gap before the sprites at 126. The second
    // latched word is printed before the first, as the upper half of one 32-bit number.
    draw_lines(
        {
            text_format("Status : %.4X", vdp_peek_status()),
            text_format("Flag : %.2X       Data : %.4X%.4X", vdp.latch_pending,
                        vdp.latch_second_word, vdp.latch_first_word),
            text_format("Write : 00      Access : %.2X", static_cast<int>(vdp.access_code)),
            text_format("Address : %.4X  DMA_Mode : %.2X", vdp.access_address,
                        static_cast<int>(vdp.dma_mode)),
            text_format("DMA adr: %.8X  DMA len: %.4X", vdp.dma_source, vdp.dma_length),
            text_format("DMA : %.2X", vdp.dma_fill_armed ? 5 : 0),
        },
        x, 70);

    Lines sprites{"Sprite Liste :"};
    // Takes the first ten entries as they stand, without asking how many sprites are in use. The
    // list must therefore hold at least ten.
    for (const VdpSprite& sprite : std::span(vdp_sprite_list).first(sprites_shown)) {
        sprites.push_back(text_format("%d %d %d %d %d", sprite.x, sprite.y, sprite.width_cells,
                                      sprite.height_code, sprite.pattern));
    }
    draw_lines(sprites, x, 126);
}

// Where several registers make one value, the first is its low byte.
void draw_cdc_status() {
    const CdcState& cdc = cdc_state;
    // HEAD and STAT are four bytes each and load as one number: 01 02 03 04 shows as 04030201.
    // CTRL has only three bytes here, so it is put together by hand, last byte first, behind a
    // fixed 00.
    draw_registers(
        "** CDC STATUS **",
        {
            text_format("COMIN=00 IFSTAT=%.2X DBC=%.4X", cdc.ifstat, cdc.dbc & 0xFFFF),
            text_format("HEAD=%.8X PT=%.4X WA=%.4X", load_le<u32>(cdc.head.data()), cdc.pt, cdc.wa),
            text_format("STAT=%.8X CTRL=00%.2X%.2X%.2X", load_le<u32>(cdc.stat.data()), cdc.ctrl[2],
                        cdc.ctrl[1], cdc.ctrl[0]),
            text_format("DAC=%.4X IFCTRL=%.2X", cdc.dac, cdc.ifctrl),
        });
}

// As the main 68000 reads them (GE) and as the sub 68000 does (CD, and GD for the words that the
// two share). The controller's register port, which moves on when it is read, shows as 0.
void draw_segacd_status() {
    draw_labelled_words("** SEGACD STATUS **",
                        {"GE00 GE02 CD00 CD02", "GE04 GE06 CD04 CD06", "GE0A GE0C CD0A CD0C",
                         "GD0E", "GD10 GD12 GD14 GD16", "GD18 GD1A GD1C GD1E",
                         "GD20 GD22 GD24 GD26", "GD28 GD2A GD2C GD2E", "CD30 CD32 CD34 CD36",
                         "CD38 CD3A CD3E CD40", "CD42 CD44 CD48 CD4A", "CD4C CD4E CD50 CD52",
                         "CD58 CD5A CD5C CD5E", "CD60 CD62 CD64 CD66"},
                        2, [](std::string_view bus, u32 offset) {
                            // Only "GE" is tested for, so "CD" and "GD" both read the sub side:
                            // "GD0E" peeks its register 0x0E.
                            return bus == "GE" ? segacd_main_peek_register(offset)
                                               : segacd_sub_peek_register(offset);
                        });
}

// As the master or the slave reads them.
void draw_32x_status() {
    // As a constant it can be used in the lambda without being captured. A lambda with captures
    // would not convert to the plain function pointer that `peek` is.
    constexpr u32 registers = 0x4000;
    draw_labelled_words("*** 32X STATUS ***",
                        {"M000 S000 M004 M006", "M008 M00A M00C M00E", "M010 M012 M014 M016",
                         "M020 M022 M024 M026", "M028 M02A M02C M02E", "M030 M032 M034 M036",
                         "M100 M102 M104 M106", "M108 M10A M10C M10E"},
                        1, [](std::string_view cpu, u32 offset) {
                            // "M100" reads 0x4100 as the master, and "S000" reads 0x4000 as the
                            // slave.
                            return bus_sh2_peek_word(cpu == "M" ? sh2_master : sh2_slave,
                                                     registers + offset);
                        });
}

} // namespace kesh::debugview
