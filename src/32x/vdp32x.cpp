/*
 * Answers the CPUs' accesses to the video registers, runs fills and switches the two frame
 * buffers. Word writes are passed on as writes of the low byte, except for the fill address and
 * data, which are taken only as whole words. A frame selection can wait in frame_select until
 * vdp32x_begin_vblank moves it into the control word.
 */
#include "32x/vdp32x.h"

namespace kesh {

namespace {

enum Register : u32 {
    bitmap_mode = 0x0,
    screen_shift = 0x2,
    fill_length = 0x4,
    fill_address = 0x6,
    fill_data = 0x8,
    frame_control = 0xA,
};

// Only the low byte of the address counts up, so a fill wraps inside its block of 256 words.
void vdp32x_auto_fill() {
    Vdp32xRegs& regs = vdp32x_regs;
    // Writes one word more than the length says. From address 0x12FE with length 3 it fills
    // 0x12FE, 0x12FF, 0x1200 and 0x1201, and leaves 0x1202 for the next fill to go on from.
    for (int i = 0; i <= regs.fill_length; ++i) {
        vdp32x_buffer_word(2 * regs.fill_address) = regs.fill_data;
        regs.fill_address = (regs.fill_address & 0xFF00) | ((regs.fill_address + 1) & 0xFF);
    }
}

void select_frame(u8 value) {
    Vdp32xRegs& regs = vdp32x_regs;
    regs.frame_select = value;
    // During display the buffers must not change places, so the value only waits. In blank mode or
    // vertical blanking it replaces the low byte of the control word at once.
    if (regs.mode() == Vdp32xMode::blank || (regs.control & vdp32x_control_vblank))
        regs.control = (regs.control & 0xFF00) | value;
}

} // namespace

void vdp32x_reset() {
    vdp32x_regs = {};
    for (Vdp32xFrameBuffer& buffer : vdp32x_frame_buffers)
        buffer.fill(0);
}

void vdp32x_begin_vblank() {
    Vdp32xRegs& regs = vdp32x_regs;
    regs.control &= ~vdp32x_control_fs;
    regs.control |= (regs.frame_select & vdp32x_control_fs) | vdp32x_control_vblank |
                    vdp32x_control_hblank | vdp32x_control_pen;
}

u16 vdp32x_peek_word(u32 offset) {
    switch (offset) {
    case bitmap_mode: return vdp32x_regs.bitmap_mode;
    case screen_shift: return vdp32x_regs.screen_shift;
    case fill_length: return vdp32x_regs.fill_length;
    case fill_address: return vdp32x_regs.fill_address;
    case fill_data: return vdp32x_regs.fill_data;
    case frame_control: return vdp32x_regs.control;
    default: return 0;
    }
}

// FEN is in the low byte, so reading 0xB inverts it and reading 0xA does not.
u8 vdp32x_read_byte(u32 offset) {
    return bus_byte_of_word((offset & 1) ? vdp32x_read_word(offset - 1) : vdp32x_peek_word(offset),
                            offset);
}

u16 vdp32x_read_word(u32 offset) {
    if (offset == frame_control)
        vdp32x_regs.control ^= vdp32x_control_fen;
    return vdp32x_peek_word(offset);
}

void vdp32x_write_byte(u32 offset, u8 value) {
    switch (offset) {
    // The high byte can't be written, so the NTSC bit survives.
    case bitmap_mode + 1:
        vdp32x_regs.bitmap_mode = bus_word_with_byte(vdp32x_regs.bitmap_mode, offset, value);
        break;
    case screen_shift + 1: vdp32x_regs.screen_shift = value; break;
    case fill_length + 1: vdp32x_regs.fill_length = value; break;
    case frame_control + 1: select_frame(value); break;
    default: break;
    }
}

void vdp32x_write_word(u32 offset, u16 value) {
    switch (offset) {
    case fill_address: vdp32x_regs.fill_address = value; break;
    case fill_data:
        vdp32x_regs.fill_data = value;
        vdp32x_auto_fill();
        break;
    default: vdp32x_write_byte(offset + 1, value & 0xFF);
    }
}

} // namespace kesh
