// The 32X's video chip as the CPUs see it: its registers, two frame buffers and the palette.
#pragma once

#include <array>

#include "machine/bus_main.h"

namespace kesh {

enum class Vdp32xMode { blank, packed_pixel, direct_color, run_length };

constexpr u16 vdp32x_mode_priority = 0x0080; // inverts the priority of every pixel
constexpr u16 vdp32x_mode_ntsc = 0x8000;

constexpr u16 vdp32x_control_fs = 0x0001;  // the buffer on display
constexpr u16 vdp32x_control_fen = 0x0002; // a fill takes no time, so every read inverts this
constexpr u16 vdp32x_control_pen = 0x2000;
constexpr u16 vdp32x_control_hblank = 0x4000;
constexpr u16 vdp32x_control_vblank = 0x8000;

struct Vdp32xRegs {
    u16 bitmap_mode = 0;
    u8 screen_shift = 0;
    u16 control = 0;
    u8 frame_select = 0; // as last written; vertical blanking takes FS from it
    u16 fill_data = 0;
    u16 fill_address = 0;
    u8 fill_length = 0;

    Vdp32xMode mode() const { return static_cast<Vdp32xMode>(bitmap_mode & 3); }
    u32 displayed_buffer() const { return control & vdp32x_control_fs; }
};

// A buffer starts with the line table: for each line, the index of its first word.
using Vdp32xFrameBuffer = std::array<u16, 0x10000>;

inline Vdp32xRegs vdp32x_regs;
alignas(64) inline std::array<Vdp32xFrameBuffer, 2> vdp32x_frame_buffers;

// A colour word has red in bits 0-4, green in 5-9 and blue in 10-14.
constexpr u16 vdp32x_color_priority = 0x8000;
inline std::array<u16, 256> vdp32x_palette;

// Clears the registers and the frame buffers, but not the palette.
void vdp32x_reset();

// Puts the buffer that was last selected on display.
void vdp32x_begin_vblank();

// The registers, by their offset below 0x10. Peeking leaves FEN alone.
u16 vdp32x_peek_word(u32 offset);
u8 vdp32x_read_byte(u32 offset);
u16 vdp32x_read_word(u32 offset);
void vdp32x_write_byte(u32 offset, u8 value);
void vdp32x_write_word(u32 offset, u16 value);

inline u16& vdp32x_palette_entry(u32 address) {
    return vdp32x_palette[address >> 1 & 0xFF];
}

// The CPUs reach the buffer that is not on display.
inline u16& vdp32x_buffer_word(u32 address) {
    return vdp32x_frame_buffers[vdp32x_regs.displayed_buffer() ^ 1][address >> 1 & 0xFFFF];
}

// In the image of the buffer that has this address bit, bytes of 0 are not written.
constexpr u32 vdp32x_overwrite_image = 0x20000;

inline void vdp32x_write_buffer(u32 address, u8 value) {
    if (value != 0 || !(address & vdp32x_overwrite_image)) {
        u16& word = vdp32x_buffer_word(address);
        word = bus_word_with_byte(word, address, value);
    }
}

inline void vdp32x_write_buffer(u32 address, u16 value) {
    u16& word = vdp32x_buffer_word(address);
    if (address & vdp32x_overwrite_image) {
        const u16 kept = ((value & 0xFF00) ? 0 : 0xFF00) | ((value & 0x00FF) ? 0 : 0x00FF);
        value |= word & kept;
    }
    word = value;
}

} // namespace kesh
