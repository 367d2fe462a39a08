// The test disc's program on the main 68000: its half of the word RAM checks, a level 2 request
// and a host read of the CD controller, and then a picture that it keeps redrawing.
#include "test_disc.h"

#define GATE(offset) REG8(main_gate + (offset))
#define GATE16(offset) REG16(main_gate + (offset))

enum {
    word_ram = 0x200000,
    cell_view = 0x220000,
    memory_mode = 0x03,
    cdc_mode = 0x04,
    host_data = 0x08,
};

static volatile u16* const command_words = (u16*)(main_gate + 0x10);
static volatile u16* const status_words = (u16*)(main_gate + 0x20);
static volatile u16* const vdp_data = (u16*)0xC00000;
static volatile u16* const vdp_control = (u16*)0xC00004;

static u16 results;
static u8 sector[2048];
volatile u16 frames; // counted by the vertical interrupt

static void wait_for_sub(u16 step) {
    while (status_words[1] != step) {
    }
}

static void done(u16 step) {
    command_words[0] = step;
}

static void pass(u16 check, int passed) {
    if (passed)
        results |= check;
}

static void check_word_ram(void) {
    volatile u16* const shared = (u16*)(word_ram + 0x10000);
    for (u16 i = 0; i < 256; ++i)
        shared[i] = i * 3 + 1;
    GATE(memory_mode) = 2; // DMNA: to the sub 68000
    done(step_2m_given);

    wait_for_sub(step_2m_returned);
    while (!(GATE(memory_mode) & 1)) {
    }
    int same = 1;
    for (u16 i = 0; i < 256; ++i)
        same &= shared[i] == (u16)(i * 5 + 2);
    pass(main_word_ram_2m, same);
    done(step_2m_returned);

    wait_for_sub(step_1m_drawn);
    REG16(word_ram) = 0x2468;
    REG16(word_ram + 0x100) = 0xCAFE;
    pass(main_cell_view, REG16(cell_view + 4) == 0xCAFE);
    GATE(memory_mode) = 0; // asks for the banks to be swapped
    done(step_1m_drawn);

    wait_for_sub(step_1m_swapped);
    pass(main_word_ram_swap, REG16(word_ram) == 0x0123 && REG16(word_ram + 0x100) == 0x1357);
    done(step_1m_swapped);
}

static void check_host_read(void) {
    wait_for_sub(step_main_host_read);
    while (!(GATE(cdc_mode) & 0x40)) {
    }
    for (u16 i = 0; i < sizeof sector; i += 2) {
        const u16 word = GATE16(host_data);
        sector[i] = word >> 8;
        sector[i + 1] = (u8)word;
    }
    pass(main_host_read, sector[1] == 'C' && sector[2] == 'D' && sector[3] == '0' &&
                             sector[4] == '0' && sector[5] == '1');
    done(step_main_host_read);
}

static void set_register(u8 number, u8 value) {
    *vdp_control = 0x8000 | number << 8 | value;
}

// Plane A shows tiles 1 to 64 over and over, with a colour for each of their pixels.
static void show_picture(void) {
    set_register(0, 0x04);
    set_register(1, 0x24); // vertical interrupts, no picture yet
    set_register(2, 0xC000 >> 10);
    set_register(4, 0xE000 >> 13);
    set_register(12, 0x81);
    set_register(15, 2);
    set_register(16, 0x01);

    *vdp_control = 0xC000; // CRAM
    *vdp_control = 0;
    for (u16 i = 0; i < 16; ++i)
        *vdp_data = i * 0x111;
    *vdp_control = 0x4020; // tiles from 1
    *vdp_control = 0;
    for (u16 i = 0; i < 64 * 16; ++i)
        *vdp_data = i * 0x1357;
    *vdp_control = 0x4000; // plane A at 0xC000
    *vdp_control = 3;
    for (u16 i = 0; i < 64 * 32; ++i)
        *vdp_data = 1 + (i & 63);
    set_register(1, 0x64);
}

void on_vertical_blank(void) {
    ++frames;
    set_register(0x13, 0); // a little work for the VDP in every frame
}

extern void install_vertical_blank(void);

void main_main(void) {
    install_vertical_blank();
    show_picture();
    __asm__ volatile("move.w #0x2000, %sr");

    check_word_ram();
    wait_for_sub(step_level2);
    GATE(0) = 1;
    done(step_level2);
    check_host_read();
    command_words[7] = results;

    // The main 68000 keeps busy while the sub 68000 plays and draws.
    u16 scroll = 0;
    for (;;) {
        const u16 frame = frames;
        while (frame == frames)
            ++scroll;
        *vdp_control = 0x7C00; // horizontal scroll, 0xFC00
        *vdp_control = 3;
        *vdp_data = scroll;
    }
}
