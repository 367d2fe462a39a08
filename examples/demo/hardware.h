// As much of the console as the demo needs.
#pragma once

typedef unsigned char u8;
typedef signed char s8;
typedef unsigned short u16;
typedef short s16;
typedef unsigned long u32;
typedef long s32;

// Where the VDP's tables lie. The tiles begin at 0.
enum {
    vram_plane_a = 0xC000,
    vram_sprites = 0xD800,
    vram_hscroll = 0xDC00,
    vram_plane_b = 0xE000,
};

// An entry of the sprite table.
typedef struct {
    s16 y;
    u8 size; // (width - 1) * 4 + height - 1, in cells
    u8 link; // the next entry, or 0 for none
    u16 pattern;
    s16 x;
} Sprite;

enum {
    sprite_count = 80,
    sprite_origin = 128, // the coordinates of the screen's top left corner
    pattern_in_front = 0x8000,
};

// 320 pixels, planes of 64 by 32 cells scrolled by the line, vertical interrupts, no picture yet.
void video_init(void);
void video_show(void);

// Both by DMA, which holds the 68000 until it is done. Sizes are in bytes.
void video_copy_to_vram(u16 address, const void* from, u16 size);
void video_copy_to_cram(const void* from, u16 size);

void pads_init(void);

// The buttons held on pad 0 or 1, from bit 0: up, down, left, right, B, C, A, Start.
u8 pad_read(int pad);

// Copies a program into the Z80's RAM and lets it run.
void z80_run(const u8* program, const u8* end);

static inline void interrupts_enable(void) {
    __asm__ volatile("move.w #0x2000, %%sr" ::: "memory");
}
