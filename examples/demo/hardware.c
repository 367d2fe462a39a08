#include "hardware.h"

static volatile u8* const z80_ram = (u8*)0xA00000;
static volatile u8* const pad_data = (u8*)0xA10003;    // two bytes apart
static volatile u8* const pad_control = (u8*)0xA10009; // likewise
static volatile u16* const z80_bus_request = (u16*)0xA11100;
static volatile u16* const z80_reset = (u16*)0xA11200;
static volatile u32* const vdp_data = (u32*)0xC00000;
static volatile u16* const vdp_control = (u16*)0xC00004;

enum {
    mode_running = 0x34, // vertical interrupts and DMA
    mode_display = 0x40,

    // The code bits of a command, as they lie in its two words.
    write_vram = 0x4000,
    write_cram = 0xC000,
    second_vsram = 0x0010,
    second_dma = 0x0080,

    pad_select = 0x40,
    z80_line = 0x0100,
};

static void set_register(u8 number, u8 value) {
    *vdp_control = 0x8000 | number << 8 | value;
}

void video_init(void) {
    static const u8 registers[] = {
        [0] = 0x04,
        [1] = mode_running,
        [2] = vram_plane_a >> 10,
        [4] = vram_plane_b >> 13,
        [5] = vram_sprites >> 9,
        [11] = 0x03, // scroll each line
        [12] = 0x81, // 40 cells
        [13] = vram_hscroll >> 10,
        [15] = 2,    // step by words
        [16] = 0x01, // 64 by 32 cells
        [18] = 0,    // no window
    };
    for (u8 number = 0; number < sizeof registers; ++number)
        set_register(number, registers[number]);

    // No vertical scrolling.
    *vdp_control = write_vram;
    *vdp_control = second_vsram;
    *vdp_data = 0;
}

void video_show(void) {
    set_register(1, mode_running | mode_display);
}

static void transfer(u16 code, u16 address, const void* from, u16 size) {
    const u32 source = (u32)from >> 1;
    set_register(19, size >> 1);
    set_register(20, size >> 9);
    set_register(21, source);
    set_register(22, source >> 8);
    set_register(23, source >> 16 & 0x7F);
    __asm__ volatile("" ::: "memory"); // the VDP is about to read what C has written
    *vdp_control = code | (address & 0x3FFF);
    *vdp_control = second_dma | address >> 14;
}

void video_copy_to_vram(u16 address, const void* from, u16 size) {
    transfer(write_vram, address, from, size);
}

void video_copy_to_cram(const void* from, u16 size) {
    transfer(write_cram, 0, from, size);
}

void pads_init(void) {
    pad_control[0] = pad_select;
    pad_control[2] = pad_select;
}

// The select line chooses which half of its buttons a pad shows. A held button reads as 0.
static u8 pad_read_half(int pad, u8 select) {
    pad_data[2 * pad] = select;
    __asm__ volatile("nop; nop");
    return ~pad_data[2 * pad];
}

u8 pad_read(int pad) {
    const u8 directions_b_c = pad_read_half(pad, pad_select) & 0x3F;
    const u8 a_start = pad_read_half(pad, 0) & 0x30;
    return directions_b_c | a_start << 2;
}

void z80_run(const u8* program, const u8* end) {
    *z80_bus_request = z80_line;
    *z80_reset = z80_line;
    while (*z80_bus_request & z80_line) {
    }
    for (volatile u8* to = z80_ram; program != end;)
        *to++ = *program++;
    *z80_reset = 0;
    *z80_bus_request = 0;
    *z80_reset = z80_line;
}
